/*
 * Shows one picture and turns each message into a next mode through the virtual NextModeFor, so a
 * derived mode can change the rule for leaving without touching HandleMessage.
 */
#include "shell/DDModePicture.h"

#include "base/wlib_sys.h"
#include "engine/DDStaticScene.h"
#include "shell/filedefs.h"

CDDModePicture::CDDModePicture(CPrevModeData* prevModeData, int modeId, int pictureFileId, int nextModeId,
                               const char* pszClassName)
    : m_nPictureFileId(pictureFileId), m_nNextModeId(nextModeId), m_pszClassName(pszClassName)
{
    delete prevModeData; // no payload is read
    SetModeId(modeId);
}

HRESULT CDDModePicture::Init()
{
    auto* scene = new CDDStaticScene();
    // Stored before the picture loads, so a failed load still leaves the scene to Release.
    m_pScene = scene;
    return scene->NewBackground(FILE_GetFileName(m_nPictureFileId)) ? S_OK : E_FAIL;
}

int CDDModePicture::NextModeFor(UINT message, WPARAM) const
{
    if (message == WM_KEYDOWN || message == WM_CHAR || message == WM_LBUTTONDOWN)
        return m_nNextModeId;
    return -1;
}

LRESULT CDDModePicture::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WLIB_Log(25, "%s::HandleMessage\n", m_pszClassName);
    const int next = NextModeFor(message, wParam);
    // Only negative values mean staying; a next mode of 0 would be asked for.
    if (next >= 0)
        SignalModeChange(next);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
