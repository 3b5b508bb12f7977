/*
 * Shows one centred line of text that names the screen, and leaves for the main menu on Escape or
 * a left click. The mode id given to the constructor picks the wording, which Init turns into a
 * text block, while Render clears the screen image before the scene is drawn over it.
 */
#include "shell/DDModePlaceholder.h"

#include "base/MyImage.h"
#include "engine/DDStaticScene.h"
#include "engine/Renderer.h"
#include "shell/ModeIds.h"
#include "shell/gamedefs.h"

CDDModePlaceholder::CDDModePlaceholder(CPrevModeData* prevModeData, int modeId)
{
    delete prevModeData;
    SetModeId(modeId);
    // Escape leads back to the main menu here; a mode that is partly built turns the options back on.
    SetOptionsAllowed(false);
}

CDDModePlaceholder::~CDDModePlaceholder() = default;

const char* CDDModePlaceholder::GetScreenTitle(int modeId)
{
    switch (modeId)
    {
    case MODE_TCTC: return "The battle set-up";
    case MODE_WORLD: return "The world map";
    case MODE_AFBT: return "The battle results";
    case MODE_CLOAD: return "Load campaign";
    case MODE_SMENU: return "Historical battles";
    case MODE_CMENU: return "New campaign";
    case MODE_CMPGNEND: return "The campaign's end";
    case MODE_MULTI_CONNECT: return "Multiplayer";
    case MODE_MULTI_CREATE: return "The new multiplayer game";
    case MODE_MULTI_SETUP: return "The multiplayer lobby";
    default: return "This screen";
    }
}

std::string CDDModePlaceholder::GetNotice(int modeId)
{
    if (modeId == MODE_WORLD)
        return std::string(GetScreenTitle(modeId)) +
               " is not built yet. Escape opens the options: save the campaign, or return to the main menu.";
    return std::string(GetScreenTitle(modeId)) +
           " is not built yet. Press Escape or click to return to the main menu.";
}

HRESULT CDDModePlaceholder::Init()
{
    // Drops a scene left from an earlier Init before the pointer is overwritten.
    ReleaseScene();
    auto* scene = new CDDStaticScene();
    m_pScene = scene;
    const std::string notice = GetNotice(GetModeId());
    // Widens byte by byte, which is right only while the titles and notices stay ASCII.
    std::u16string text(notice.begin(), notice.end()); // plain ASCII
    CTextBlock* block = scene->NewTextBlock(TEXT_BLOCK_ID, TEXT_FONT, text.c_str(), CPt2i(0, TEXT_Y));
    if (block)
    {
        // Centred in a box that starts at x 0 and is 1024 wide, so the middle of the line falls at
        // x 512.
        block->m_nAlignment = TEXTBLOCK_ALIGN_CENTRE;
        block->m_nWidth = 1024;
    }
    return S_OK;
}

HRESULT CDDModePlaceholder::Render()
{
    if (!g_pRenderer)
        return E_FAIL;
    // The scene has no background picture: the screen image is cleared before the line is drawn.
    if (CMyImage* screen = g_pRenderer->GetScreenImage())
        screen->Clear();
    return CDDMode::Render();
}

LRESULT CDDModePlaceholder::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if ((message == WM_KEYDOWN && wParam == VK_ESCAPE) || message == WM_LBUTTONDOWN)
    {
        // A further click or Escape must not replace a change that is already asked for; it is
        // swallowed all the same.
        if (!IsChangeRequested())
            SignalModeChange(MODE_MENU);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void CDDModePlaceholder::Release()
{
    ReleaseScene();
}
