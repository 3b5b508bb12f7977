/*
 * Puts up a still picture through a static scene and asks for mode 14 on a key, a character or a
 * left click.
 */
#include "shell/DDModeDual.h"

#include "base/wlib_sys.h"
#include "engine/DDStaticScene.h"
#include "shell/filedefs.h"

namespace
{
constexpr int MODE_ID = 9;
constexpr int MODE_MENU = 14;
} // namespace

CDDModeDual::CDDModeDual(CPrevModeData* prevModeData)
{
    delete prevModeData; // no payload is read
    SetModeId(MODE_ID);
}

CDDModeDual::~CDDModeDual()
{
    delete m_pScene;
    m_pScene = nullptr;
}

HRESULT CDDModeDual::Init()
{
    auto* scene = new CDDStaticScene();
    m_pScene = scene;
    return scene->NewBackground(FILE_GetFileName(BACKGROUND_FILE_ID)) ? S_OK : E_FAIL;
}

HRESULT CDDModeDual::SpecificAction()
{
    return S_OK;
}

LRESULT CDDModeDual::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WLIB_Log(25, "CDDModeDual::HandleMessage\n");
    if (message == WM_KEYDOWN || message == WM_CHAR || message == WM_LBUTTONDOWN)
        SignalModeChange(MODE_MENU);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void CDDModeDual::Release()
{
    // The pointer is cleared because the destructor deletes it too: after a Release it then
    // deletes null, which does nothing, instead of the same scene twice.
    delete m_pScene;
    m_pScene = nullptr;
}
