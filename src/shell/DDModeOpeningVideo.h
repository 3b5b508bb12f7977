// The opening video mode (mode 1): the first mode of a plain start. It plays the opening clip and goes
// on to the intro picture when the clip ends, is clicked away or skipped with Escape.
#pragma once

#include "shell/DDMode.h"

class CDDModeOpeningVideo : public CDDMode
{
public:
    explicit CDDModeOpeningVideo(CPrevModeData* prevModeData);
    ~CDDModeOpeningVideo() override;

    // Plays the opening clip (file id 1), skippable with a click.
    HRESULT Init() override;
    HRESULT SpecificAction() override;
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    // On to the intro (mode 2).
    void HandleVideoEnded() override;
    void Release() override;
};
