#include "shell/DDModeOpeningVideo.h"

#include "engine/DDStaticScene.h"
#include "shell/ModeIds.h"
#include "shell/filedefs.h"


CDDModeOpeningVideo::CDDModeOpeningVideo(CPrevModeData* prevModeData)
{
    delete prevModeData; // no payload is read
    SetModeId(MODE_OPENING_VIDEO);
}

CDDModeOpeningVideo::~CDDModeOpeningVideo()
{
    ReleaseScene();
}

HRESULT CDDModeOpeningVideo::Init()
{
    // An empty screen under the clip: the frame drawing needs a scene to draw, and a blank one is
    // what shows where the clip does not cover the screen.
    m_pScene = new CDDStaticScene();
    PlayVideo(FILEID_OPENING_VIDEO, true);
    return S_OK;
}

HRESULT CDDModeOpeningVideo::SpecificAction()
{
    return S_OK;
}

LRESULT CDDModeOpeningVideo::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void CDDModeOpeningVideo::HandleVideoEnded()
{
    SignalModeChange(MODE_INTRO);
}

void CDDModeOpeningVideo::Release()
{
}
