// The create-game mode. Not built yet: a placeholder that shows a cleared screen.
#pragma once

#include "shell/DDModePlaceholder.h"
#include "shell/MultiHostInfo.h"

class CDDModeMULTICREATEGAME : public CDDModePlaceholder
{
public:
    explicit CDDModeMULTICREATEGAME(CPrevModeData* prevModeData);
    const CMultiHostInfo& GetInfo() const { return m_Info; }

private:
    CMultiHostInfo m_Info; // what the command line or the previous mode asked for
};
