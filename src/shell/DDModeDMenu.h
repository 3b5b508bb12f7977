// The dmenu picture mode: a picture; the character 'q' quits, any other character or a left click goes
// on to the tactical mode. Key presses do nothing. No mode of the game asks for it.
#pragma once

#include "shell/DDModePicture.h"
#include "shell/ModeIds.h"
#include "shell/filedefs.h"

class CDDModeDMenu : public CDDModePicture
{
public:
    static constexpr int BACKGROUND_FILE_ID = FILEID_DMENU_PICTURE;

    explicit CDDModeDMenu(CPrevModeData* prevModeData)
        : CDDModePicture(prevModeData, MODE_DMENU, BACKGROUND_FILE_ID, MODE_TCTC, "CDDModeDMenu")
    {
    }

protected:
    // 'q' (lower case only): quit; another character or a left click: the tactical mode.
    int NextModeFor(UINT message, WPARAM wParam) const override
    {
        if (message == WM_CHAR && wParam == 'q')
            return MODE_QUIT;
        if (message == WM_CHAR || message == WM_LBUTTONDOWN)
            return MODE_TCTC;
        return -1;
    }
};
