#include "shell/DDModePlaceholder.h"

#include "base/MyImage.h"
#include "engine/DDStaticScene.h"
#include "engine/Renderer.h"
#include "shell/gamedefs.h"

namespace
{
constexpr int MODE_MENU = 14;
} // namespace

CDDModePlaceholder::CDDModePlaceholder(CPrevModeData* prevModeData, int modeId)
{
    delete prevModeData;
    SetModeId(modeId);
}

CDDModePlaceholder::~CDDModePlaceholder()
{
    delete m_pScene;
    m_pScene = nullptr;
}

const char* CDDModePlaceholder::GetScreenTitle(int modeId)
{
    switch (modeId)
    {
    case 4: return "The 3-D battle";
    case 5: return "The battle set-up";
    case 6: return "The world map";
    case 7: return "The battle results";
    case 8: return "Load campaign";
    case 11: return "Historical battles";
    case 12: return "New campaign";
    case 16: return "The campaign's end";
    case 17: return "Multiplayer";
    case 18: return "The new multiplayer game";
    case 19: return "The multiplayer lobby";
    default: return "This screen";
    }
}

std::string CDDModePlaceholder::GetNotice(int modeId)
{
    return std::string(GetScreenTitle(modeId)) +
           " is not built yet. Press Escape or click to return to the main menu.";
}

HRESULT CDDModePlaceholder::Init()
{
    delete m_pScene;
    auto* scene = new CDDStaticScene();
    m_pScene = scene;
    const std::string notice = GetNotice(GetModeId());
    std::u16string text(notice.begin(), notice.end()); // plain ASCII
    CTextBlock* block = scene->NewTextBlock(TEXT_BLOCK_ID, TEXT_FONT, text.c_str(), CPt2i(0, TEXT_Y));
    if (block)
    {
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
        if (!IsChangeRequested())
            SignalModeChange(MODE_MENU);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void CDDModePlaceholder::Release()
{
    delete m_pScene;
    m_pScene = nullptr;
}
