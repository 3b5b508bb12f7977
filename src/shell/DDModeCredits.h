// The credits picture mode: a picture; any key, character or left click returns to the main menu.
#pragma once

#include "shell/DDModePicture.h"
#include "shell/ModeIds.h"
#include "shell/filedefs.h"

class CDDModeCredits : public CDDModePicture
{
public:
    static constexpr int BACKGROUND_FILE_ID = FILEID_CREDITS_PICTURE;

    explicit CDDModeCredits(CPrevModeData* prevModeData)
        : CDDModePicture(prevModeData, MODE_CREDITS, BACKGROUND_FILE_ID, MODE_MENU, "CDDModeCredits")
    {
    }
};
