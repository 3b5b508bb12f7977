/*
 * Puts up a still picture through a static scene and asks for mode 0 on a key, a character or a
 * left click.
 */
#include "shell/DDModeExit.h"

#include "base/wlib_sys.h"
#include "engine/DDStaticScene.h"
#include "shell/filedefs.h"

namespace
{
constexpr int MODE_ID = 15;
constexpr int MODE_QUIT = 0;
} // namespace

CDDModeExit::CDDModeExit(CPrevModeData* prevModeData)
{
    delete prevModeData; // no payload is read
    SetModeId(MODE_ID);
}

CDDModeExit::~CDDModeExit()
{
    delete m_pScene;
    m_pScene = nullptr;
}

HRESULT CDDModeExit::Init()
{
    auto* scene = new CDDStaticScene();
    m_pScene = scene;
    return scene->NewBackground(FILE_GetFileName(BACKGROUND_FILE_ID)) ? S_OK : E_FAIL;
}

HRESULT CDDModeExit::SpecificAction()
{
    return S_OK;
}

LRESULT CDDModeExit::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WLIB_Log(25, "CDDModeExit::HandleMessage\n");
    if (message == WM_KEYDOWN || message == WM_CHAR || message == WM_LBUTTONDOWN)
        SignalModeChange(MODE_QUIT);
    // The message goes on to the default window procedure even when it has asked for the mode
    // change, so its normal handling still takes place.
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void CDDModeExit::Release()
{
    delete m_pScene;
    m_pScene = nullptr;
}
