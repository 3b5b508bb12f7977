/*
 * Shows one still picture and lets the typed character choose the next mode: 'q' asks for mode 0,
 * other characters and a left click for mode 5.
 */
#include "shell/DDModeDMenu.h"

#include "base/wlib_sys.h"
#include "engine/DDStaticScene.h"
#include "shell/filedefs.h"

namespace
{
constexpr int MODE_ID = 13;
constexpr int MODE_QUIT = 0;
constexpr int MODE_TACTICAL = 5;
} // namespace

CDDModeDMenu::CDDModeDMenu(CPrevModeData* prevModeData)
{
    delete prevModeData; // no payload is read
    SetModeId(MODE_ID);
}

CDDModeDMenu::~CDDModeDMenu()
{
    delete m_pScene;
    m_pScene = nullptr;
}

HRESULT CDDModeDMenu::Init()
{
    auto* scene = new CDDStaticScene();
    m_pScene = scene;
    return scene->NewBackground(FILE_GetFileName(BACKGROUND_FILE_ID)) ? S_OK : E_FAIL;
}

HRESULT CDDModeDMenu::SpecificAction()
{
    return S_OK;
}

LRESULT CDDModeDMenu::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WLIB_Log(25, "CDDModeDMenu::HandleMessage\n");
    // This test has to come before the general WM_CHAR one, which would also take 'q'; the match
    // is case-sensitive, so 'Q' goes to mode 5.
    if (message == WM_CHAR && wParam == 'q')
        SignalModeChange(MODE_QUIT);
    else if (message == WM_CHAR || message == WM_LBUTTONDOWN)
        SignalModeChange(MODE_TACTICAL);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void CDDModeDMenu::Release()
{
    delete m_pScene;
    m_pScene = nullptr;
}
