#include "shell/DDModeOpeningVideo.h"

#include "engine/DDStaticScene.h"

namespace
{
constexpr int OPENING_VIDEO_FILE_ID = 1;
constexpr int MODE_OPENING_VIDEO = 1;
constexpr int MODE_INTRO = 2;
} // namespace

CDDModeOpeningVideo::CDDModeOpeningVideo(CPrevModeData* prevModeData)
{
    delete prevModeData; // no payload is read
    SetModeId(MODE_OPENING_VIDEO);
}

CDDModeOpeningVideo::~CDDModeOpeningVideo()
{
    delete m_pScene;
    m_pScene = nullptr;
}

HRESULT CDDModeOpeningVideo::Init()
{
    // An empty screen under the clip: the frame drawing needs a scene to draw, and a blank one is
    // what shows where the clip does not cover the screen.
    m_pScene = new CDDStaticScene();
    PlayVideo(OPENING_VIDEO_FILE_ID, true);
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
