// The multiplayer connection mode. Not built yet: a placeholder that shows a cleared screen.
#pragma once

#include "shell/DDModePlaceholder.h"
#include "shell/MultiJoinInfo.h"

class CDDModeMultiConnect : public CDDModePlaceholder
{
public:
    explicit CDDModeMultiConnect(CPrevModeData* prevModeData);
    const CMultiJoinInfo& GetInfo() const { return m_Info; }

private:
    CMultiJoinInfo m_Info; // what the command line or the previous mode asked for
};
