#include "shell/DDModeOpeningVideo.h"

HRESULT CDDModeOpeningVideo::Init()
{
    // No video can be shown yet: go on as after the clip.
    HandleVideoEnded();
    return S_OK;
}
