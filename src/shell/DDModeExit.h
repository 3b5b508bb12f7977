// The exit picture mode: the picture shown after the player confirmed leaving the game; any key,
// character or left click quits. Escape does not open the options here.
#pragma once

#include "shell/DDModePicture.h"
#include "shell/ModeIds.h"
#include "shell/filedefs.h"

class CDDModeExit : public CDDModePicture
{
public:
    static constexpr int BACKGROUND_FILE_ID = FILEID_CREDITS_PICTURE;

    explicit CDDModeExit(CPrevModeData* prevModeData)
        : CDDModePicture(prevModeData, MODE_EXIT, BACKGROUND_FILE_ID, MODE_QUIT, "CDDModeExit")
    {
    }
};
