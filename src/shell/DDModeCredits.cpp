/*
 * Shows one still picture until a key, a character or a left click asks for mode 14; the scene is
 * built in Init and freed by Release or the destructor.
 */
#include "shell/DDModeCredits.h"

#include "base/wlib_sys.h"
#include "engine/DDStaticScene.h"
#include "shell/filedefs.h"

namespace
{
constexpr int MODE_ID = 10;
constexpr int MODE_MENU = 14;
} // namespace

CDDModeCredits::CDDModeCredits(CPrevModeData* prevModeData)
{
    delete prevModeData; // no payload is read
    SetModeId(MODE_ID);
}

CDDModeCredits::~CDDModeCredits()
{
    delete m_pScene;
    m_pScene = nullptr;
}

HRESULT CDDModeCredits::Init()
{
    auto* scene = new CDDStaticScene();
    m_pScene = scene;
    // The scene is already in m_pScene here, so a failed load returns E_FAIL and leaves it for
    // Release or the destructor to delete.
    return scene->NewBackground(FILE_GetFileName(BACKGROUND_FILE_ID)) ? S_OK : E_FAIL;
}

HRESULT CDDModeCredits::SpecificAction()
{
    return S_OK;
}

LRESULT CDDModeCredits::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WLIB_Log(25, "CDDModeCredits::HandleMessage\n");
    if (message == WM_KEYDOWN || message == WM_CHAR || message == WM_LBUTTONDOWN)
        SignalModeChange(MODE_MENU);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void CDDModeCredits::Release()
{
    delete m_pScene;
    m_pScene = nullptr;
}
