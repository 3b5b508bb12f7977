// The dual picture mode: a picture; any key, character or left click goes on to the main menu.
// No mode of the game asks for it.
#pragma once

#include "shell/DDModePicture.h"
#include "shell/ModeIds.h"
#include "shell/filedefs.h"

class CDDModeDual : public CDDModePicture
{
public:
    static constexpr int BACKGROUND_FILE_ID = FILEID_DUAL_PICTURE;

    explicit CDDModeDual(CPrevModeData* prevModeData)
        : CDDModePicture(prevModeData, MODE_DUAL, BACKGROUND_FILE_ID, MODE_MENU, "CDDModeDual")
    {
    }
};
