// The input-parameter file. Start-up reads it; its values are not used further.
#pragma once

class CInputParams
{
public:
    bool Read(int fileId);
};
