/*
 * Plays one video at a time, fitting it to a 1024 x 768 screen and hiding the mouse cursor while
 * it is up. Play builds a fresh player, learns the clip's length and picture size, and only then
 * frees the sound layer, starts the clip and creates the layer again. GetPosition also refreshes
 * the stored length, so a caller that compares the two should ask for the position first. Close
 * stops the player and restores the cursor, and a repeated call does nothing.
 */
#include "shell/VideoClip.h"

#include "base/PathResolver.h"
#include "base/wlib_sys.h"
#include "engine/Renderer.h"
#include "platform/platform.h"
#include "platform/video.h"
#include "shell/filedefs.h"
#include "shell/gamedefs.h"

#include <string>

namespace
{
constexpr int SCREEN_WIDTH = 1024;
constexpr int SCREEN_HEIGHT = 768;
} // namespace

CVideoClip::CVideoClip() = default;

CVideoClip::~CVideoClip()
{
    if (m_pWindow)
        Close();
}

RECT CVideoClip::FitToScreen(int sourceWidth, int sourceHeight)
{
    RECT rect{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
    const int64_t w = sourceWidth;
    const int64_t h = sourceHeight;
    if (w > h)
    {
        // A 320 x 200 source gives 1024 * 200 / 320 = 640 rows, so top is 64 and bottom 703.
        const auto height = static_cast<LONG>(SCREEN_WIDTH * h / w);
        rect.top = (SCREEN_HEIGHT - height) / 2;
        rect.bottom = rect.top + height - 1;
    }
    else if (w < h)
    {
        const auto width = static_cast<LONG>(SCREEN_HEIGHT * w / h);
        rect.right = width - 1;
    }
    return rect;
}

RECT CVideoClip::PictureArea(int sourceWidth, int sourceHeight)
{
    RECT rect = FitToScreen(sourceWidth, sourceHeight);
    // The fit gives the computed side as its last row or column; the picture covers that one too.
    if (sourceWidth > sourceHeight)
        rect.bottom += 1;
    else if (sourceWidth < sourceHeight)
        rect.right += 1;
    return rect;
}

HRESULT CVideoClip::Play(int fileId)
{
    WLIB_Log(25, "Entering CVideoClip::Play(%d)\n", fileId);
    if (m_pWindow)
        Close();
    m_pWindow = std::make_unique<plat::VideoPlayer>();
    m_nLength = 0;

    const char* name = FILE_GetFileName(fileId);
    if (name == nullptr || name[0] == '\0')
    {
        WLIB_Log(75, "CVideoClip::Play - no video file for id %d\n", fileId);
        return E_FAIL;
    }
    const std::string hostPath = CPathResolver::Get().Resolve(name);
    if (!m_pWindow->Open(hostPath))
    {
        WLIB_Log(75, "CVideoClip::Play - cannot open video %s: %s\n", name, m_pWindow->LastError().c_str());
        return E_FAIL;
    }

    // A failed open has returned by now, so the sound layer and the cursor are touched only for a
    // clip that opened.
    m_nLength = m_pWindow->GetLength();
    int w = 0;
    int h = 0;
    m_pWindow->GetSourceSize(&w, &h);
    const RECT area = PictureArea(w, h);

    // The sound layer is made anew around the start of the clip (GAME_InitSound sets the volumes and
    // switches of the options again).
    GAME_FreeSound();

    m_pWindow->SetFrameSize(SCREEN_WIDTH, SCREEN_HEIGHT);
    m_pWindow->SetFrameRect(area.left, area.top, area.right - area.left, area.bottom - area.top);
    ShowCursor(FALSE);
    // ShowCursor counts its calls, so this flag lets Close undo exactly one hide.
    m_bCursorHidden = true;
    m_pWindow->Play();

    HWND mainWindow = g_pRenderer ? g_pRenderer->GetWindow() : nullptr;
    if (mainWindow == nullptr)
        mainWindow = plat::GetMainWindow();
    // The clip is already started here, so a failure code from the sound layer does not stop it.
    return GAME_InitSound(mainWindow);
}

void CVideoClip::Close()
{
    if (m_pWindow)
    {
        m_pWindow->Stop();
        m_pWindow->Close();
        m_pWindow.reset();
    }
    if (m_bCursorHidden)
    {
        ShowCursor(TRUE);
        m_bCursorHidden = false;
    }
}

int32_t CVideoClip::GetLength() const
{
    return m_nLength;
}

int32_t CVideoClip::GetPosition()
{
    if (!m_pWindow || !m_pWindow->IsOpen())
        return 0;
    const int32_t position = m_pWindow->GetPosition();
    // The window learns the true end when the data runs out before the header's length.
    m_nLength = m_pWindow->GetLength();
    return position;
}
