// The opening video mode. Not built yet: a placeholder that shows a cleared screen.
#pragma once

#include "shell/DDModePlaceholder.h"

class CDDModeOpeningVideo : public CDDModePlaceholder
{
public:
    explicit CDDModeOpeningVideo(CPrevModeData* prevModeData) : CDDModePlaceholder(prevModeData, 1) {}
    HRESULT Init() override;
    void HandleVideoEnded() override { SignalModeChange(2); }
};
