/*
 * Builds the whole help once in the constructor and afterwards moves, shows and hides what was
 * built. BuildPages makes the pictures first, because the counter, the paragraphs and the next
 * button take their start position from picture 0. Update then carries page 0 and the items tied
 * to it into place, while HandleMessage turns pages through TurnTo or asks to close. The current
 * page index and the paragraph ids recorded at build time link these steps: ShowPage finds a
 * picture by the index and its texts by those ids.
 */
#include "ui/DlgHelp.h"

#include "base/PathResolver.h"
#include "base/TextConv.h"
#include "base/wlib_sys.h"
#include "engine/DDSprite.h"
#include "engine/FontManager.h"
#include "engine/GameFont.h"
#include "engine/TextBlock.h"
#include "ui/LabelValue.h"
#include "ui/Texts.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace
{
// The low 16 bits hold x and the high 16 bits y. HandleMessage unpacks every message this way but
// uses the point only for the two mouse messages.
CPt2i HelpPointOf(LPARAM lParam)
{
    const auto bits = static_cast<uintptr_t>(lParam);
    return CPt2i(LOWORD(bits), HIWORD(bits));
}

std::string HelpKey(const char* format, int n)
{
    char key[96];
    std::snprintf(key, sizeof(key), format, n);
    return key;
}

// The keys first .. last of a format, in order.
void AppendHelpKeys(std::vector<std::string>& keys, const char* format, int first, int last)
{
    for (int n = first; n <= last; ++n)
        keys.push_back(HelpKey(format, n));
}

// The height a paragraph takes: its lines, wrapped to its width, in its font.
int HelpParagraphHeight(const CTextBlock& block)
{
    const CGameFont* font = g_FontManager.GetFont(block.m_nFont);
    // Without a font nothing can be measured; a fixed 16 pixels still moves the next paragraph
    // down.
    if (!font)
        return 16;
    const std::u16string& text = block.GetText();
    std::u16string wrapped(text.size() + 1, u'\0');
    font->WordWrap(text.c_str(), wrapped.data(), static_cast<int>(text.size()), block.m_nWidth);
    const int height = font->GetTextExtent(wrapped.c_str(), FONT_EXTENT_WIDEST).cy;
    // The block's own height is a lower bound, so a block set taller than its text keeps its room.
    return std::max(height, block.m_nHeight);
}

// A null or hidden sprite is never hit, so a button that was not built, or is hidden, lets the
// click fall through to the closing branch.
bool HelpHit(const CDDSprite* sprite, const CPt2i& point)
{
    return sprite && !sprite->IsHidden() && sprite->HitTest(point, true);
}
} // namespace

CDlgHelp::CDlgHelp(int32_t nKind) : CDDDialog(CPt2i(0, 0), DDDLG_TYPE_HELP, false), m_nKind(nKind)
{
    // The kind has to be in range before BuildPages, which derives the prefix, the keys and the
    // first id from it.
    if (m_nKind < 0 || m_nKind > 2)
    {
        WLIB_Log(100, "CDlgHelp: unknown help kind %d, the world map's help is shown\n", m_nKind);
        m_nKind = 0;
    }
    BuildPages();
    // Taken after the build, so the time spent loading pictures does not use up the slide.
    m_dwSlideStart = GetTickCount();
}

const char* CDlgHelp::GetPrefix(int32_t nKind)
{
    return nKind == 1 ? "palace_mode_pg" : nKind == 2 ? "city_mode_pg" : "wrld_mode_pg";
}

int CDlgHelp::GetParagraphBase(int32_t nKind)
{
    return nKind == 1 ? 10007 : nKind == 2 ? 20008 : 6;
}

std::vector<std::vector<std::string>> CDlgHelp::GetParagraphKeys(int32_t nKind)
{
    std::vector<std::vector<std::string>> pages;
    if (nKind == 1)
    {
        // Last text number of each page, counted from 00: the first page gets its title and 19
        // texts, the third 11 less the one left out.
        const int last[7] = {18, 4, 10, 10, 4, 3, 4};
        for (int p = 0; p < 7; ++p)
        {
            std::vector<std::string> keys;
            if (p == 0)
                keys.push_back("LOCALTEXT_HELP_PALCE_MAIN_TITLE");
            // The page number is written in first and "%.2d" is left for HelpKey: p = 0 and n = 7
            // give LOCALTEXT_HELP_PALACE_PG1_TEXT07.
            const std::string format = "LOCALTEXT_HELP_PALACE_PG" + std::to_string(p + 1) + "_TEXT%.2d";
            for (int n = 0; n <= last[p]; ++n)
                if (p != 2 || n != 2) // the third page has no text 02
                    keys.push_back(HelpKey(format.c_str(), n));
            pages.push_back(keys);
        }
    }
    else if (nKind == 2)
    {
        std::vector<std::string> keys{"LOCALTEXT_HELP_CITY_MAIN_TITLE"};
        AppendHelpKeys(keys, "LOCALTEXT_HELP_CITY_PG1_TEXT%.2d", 0, 23);
        pages.push_back(keys);
    }
    else
    {
        std::vector<std::string> first{"LOCALTEXT_HELP_WRLD_MAIN_TITLE"};
        AppendHelpKeys(first, "LOCALTEXT_HELP_WRLD_PG1_TEXT%.2d", 0, 15);
        // With the title this makes 30 keys, ids 6 to 35, well clear of the second page, which
        // starts at 106.
        AppendHelpKeys(first, "LOCALTEXT_HELP_WRLD_PG1_TEXT%d", 16, 28);
        std::vector<std::string> second{"LOCALTEXT_HELP_WRLD_MAIN_TITLE"};
        AppendHelpKeys(second, "LOCALTEXT_HELP_WRLD_PG2_TEXT%.2d", 0, 11);
        pages.push_back(first);
        pages.push_back(second);
    }
    return pages;
}

// Only the number of matches is returned, so the pictures must be numbered from 1 without gaps:
// with 1 and 3 present the count is 2 and BuildPages asks for 1 and 2.
int CDlgHelp::CountPages(const char* prefix)
{
    const std::string folder = CPathResolver::Get().Resolve("images\\help");
    const std::string head = CPathResolver::FoldName(prefix, false);
    const std::string tail = CPathResolver::FoldName(".jpg", false);
    std::error_code error;
    int count = 0;
    // Errors go into the code instead of being thrown: a folder that cannot be opened gives 0, and
    // a failure midway keeps the count so far.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        const std::string name = CPathResolver::FoldName(it->path().filename().string(), true);
        // The length test comes first so that the subtraction below cannot wrap and the prefix and
        // the ending cannot share characters.
        if (name.size() >= head.size() + tail.size() && name.compare(0, head.size(), head) == 0 &&
            name.compare(name.size() - tail.size(), tail.size(), tail) == 0)
            ++count;
    }
    // The cap keeps picture ids within 0 to 99, below the button sprites 101 and 102.
    return std::min(count, MAX_PAGES);
}

void CDlgHelp::BuildPages()
{
    const char* prefix = GetPrefix(m_nKind);
    m_nPageCount = CountPages(prefix);
    char path[260];
    for (int n = 1; n <= m_nPageCount; ++n)
    {
        std::snprintf(path, sizeof(path), "images\\help\\%s%d.jpg", prefix, n);
        // The sprite id is the page index, which ShowPage relies on. A picture that cannot be made
        // is skipped, but its page still counts.
        CDDSprite* page = NewImageSetAndSprite(path, n - 1, n - 1, 1, 1, PAGE_X, PAGE_Y, 10, false);
        if (!page)
            continue;
        if (n == 1)
        {
            page->SetPos(PAGE_X - SLIDE_DISTANCE, PAGE_Y, false);
            if (CTextBlock* hotKey =
                    UI_AddTitle(*this, HOTKEY_ID, "LOCALTEXT_HELP_HOTKEY", HOTKEY_POSITION - CPt2i(SLIDE_DISTANCE, 0)))
                hotKey->m_nZ = 32667;
        }
        else
            page->Show(false);
    }
    // The counter and the next button start beside page 0: at x = -888 the counter begins at -488.
    // Without that picture they start at rest, since Update would not move them.
    const CDDSprite* first = GetSprite(0);
    const CPt2i origin = first ? first->GetPos() : CPt2i(PAGE_X, PAGE_Y);
    if (CTextBlock* counter = NewTextBlock(COUNTER_ID, 0, nullptr, origin + COUNTER_OFFSET))
        counter->m_nZ = 32667;
    m_nCurrentPage = 0;
    SetCounter();
    BuildParagraphs();
    if (m_nPageCount > 1)
    {
        CDDImageSet* set = NewImageSet(BUTTON_IMAGE, BUTTON_SET_ID, 1, 2, true);
        const struct
        {
            int id;
            CPt2i position;
            const char* up;
            const char* down;
            bool shown;
        } buttons[2] = {
            {PREVIOUS_ID, CPt2i(PAGE_X, PAGE_Y) + PREVIOUS_OFFSET, "LOCALTEXT_HELP_PREV_UP",
             "LOCALTEXT_HELP_PREV_DN", false},
            {NEXT_ID, origin + NEXT_OFFSET, "LOCALTEXT_HELP_NEXT_UP", "LOCALTEXT_HELP_NEXT_DN", true},
        };
        // The previous button is built hidden at its resting place, x = 112 - 80 = 32, because the
        // slide moves only the next button.
        for (const auto& b : buttons)
        {
            CDDCmbSprite* button = NewCmb1(set, b.id, b.position.x, b.position.y, 32667);
            if (!button)
                continue;
            for (CTextBlock** label : {&button->m_pClearTextBlock, &button->m_pSetTextBlock})
            {
                *label = new CTextBlock();
                // The member's address tells the two labels apart: the clear one takes the up
                // text, the set one the down text. A key without text leaves an empty label.
                if (const CTextBlock* source =
                        UI_GetLocalBlock(label == &button->m_pClearTextBlock ? b.up : b.down))
                {
                    (*label)->m_nFont = source->m_nFont;
                    (*label)->m_nAlignment = source->m_nAlignment;
                    (*label)->m_nWidth = source->m_nWidth;
                    (*label)->SetText(source->GetText());
                }
                (*label)->m_nX = 5;
                (*label)->m_nY = 5;
            }
            button->SetState(false);
            button->Show(b.shown);
        }
    }
}

void CDlgHelp::BuildParagraphs()
{
    const std::vector<std::vector<std::string>> pages = GetParagraphKeys(m_nKind);
    const int base = GetParagraphBase(m_nKind);
    m_ParagraphIds.assign(pages.size(), {});
    for (size_t p = 0; p < pages.size(); ++p)
    {
        // Page 0 starts where its picture starts, off screen, and slides in with it. Without a first
        // picture nothing slides (Update waits for one), so its texts stand in place from the start.
        const CPt2i origin =
            p == 0 && GetSprite(0) ? CPt2i(PAGE_X - SLIDE_DISTANCE, PAGE_Y) : CPt2i(PAGE_X, PAGE_Y);
        int y = origin.y + PARAGRAPH_OFFSET.y;
        for (size_t k = 0; k < pages[p].size() && k < 100; ++k)
        {
            // The id follows the position in the list, not the text number: on the third palace
            // page text 03 sits at k = 2 and gets 10007 + 200 + 2 = 10209. The limit of 100 keeps
            // a page inside its own hundred.
            const int id = base + 100 * static_cast<int>(p) + static_cast<int>(k);
            CTextBlock* block =
                UI_AddTitle(*this, id, pages[p][k].c_str(), CPt2i(origin.x + PARAGRAPH_OFFSET.x, y));
            if (!block)
                continue;
            block->m_nZ = 32667;
            // The width must be settled before the height is measured, because the wrapping
            // depends on it.
            if (block->m_nWidth <= 0 || block->m_nWidth > PARAGRAPH_WIDTH)
                block->m_nWidth = PARAGRAPH_WIDTH;
            block->SetVisible(p == 0);
            // Paragraphs stack downwards: heights of 16 put them at y = 40, 58, 76.
            y += HelpParagraphHeight(*block) + PARAGRAPH_GAP;
            m_ParagraphIds[p].push_back(id);
        }
    }
}

void CDlgHelp::SetCounter()
{
    if (CTextBlock* counter = GetTextBlock(COUNTER_ID))
        counter->SetText(WLIB_FormatWString(u"%d / %d", m_nCurrentPage + 1, m_nPageCount));
}

void CDlgHelp::ShowPage(int page, bool show)
{
    // Picture and texts are looked up separately, so a page that has only one of them still turns.
    if (CDDSprite* picture = GetSprite(page))
        picture->Show(show);
    if (page >= 0 && page < static_cast<int>(m_ParagraphIds.size()))
        for (int id : m_ParagraphIds[static_cast<size_t>(page)])
            if (CTextBlock* block = GetTextBlock(id))
                block->SetVisible(show);
}

// The index is not checked here; HandleMessage keeps it in range by hiding the button that would
// leave it. The old page must be hidden before the index changes.
void CDlgHelp::TurnTo(int page)
{
    ShowPage(m_nCurrentPage, false);
    m_nCurrentPage = page;
    ShowPage(m_nCurrentPage, true);
    SetCounter();
}

HRESULT CDlgHelp::Update()
{
    CDDSprite* first = GetSprite(0);
    if (!first || m_bSlideFinished)
        return S_OK;
    // The slide counts as finished one call after the picture arrives; only from then on can a
    // click close the help.
    if (first->GetX() == PAGE_X)
    {
        m_bSlideFinished = true;
        return S_OK;
    }
    // The unsigned difference stays right when the tick counter wraps.
    const DWORD t = GetTickCount() - m_dwSlideStart;
    // One pixel per millisecond: t = 250 gives 112 + 250 - 1000 = -638. From 1000 on x is exactly
    // PAGE_X, which the equality test above needs.
    const int x = t >= SLIDE_MS ? PAGE_X : PAGE_X + static_cast<int>(t) - SLIDE_DISTANCE;
    // Taken before the picture moves. The texts shift by this step and keep their own offsets,
    // while the button and the counter are placed from x.
    const int dx = x - first->GetX();
    if (!m_ParagraphIds.empty())
        for (int id : m_ParagraphIds.front())
            if (CTextBlock* block = GetTextBlock(id))
                block->m_nX += dx;
    first->SetPos(x, first->GetY(), false);
    // The hot-key line slides with its page, so it never crosses the page's title on the way in.
    if (CTextBlock* hotKey = GetTextBlock(HOTKEY_ID))
        hotKey->m_nX += dx;
    if (CDDSprite* next = GetSprite(NEXT_ID))
        next->SetPos(x + NEXT_OFFSET.x, next->GetY(), false);
    if (CTextBlock* counter = GetTextBlock(COUNTER_ID))
        counter->m_nX = x + COUNTER_OFFSET.x;
    return S_OK;
}

LRESULT CDlgHelp::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn)
{
    if (passOn)
        *passOn = false;
    auto* next = dynamic_cast<CDDCmbSprite*>(GetSprite(NEXT_ID));
    auto* previous = dynamic_cast<CDDCmbSprite*>(GetSprite(PREVIOUS_ID));
    const CPt2i point = HelpPointOf(lParam);
    if (message == WM_MOUSEMOVE)
    {
        for (CDDCmbSprite* button : {next, previous})
            if (button && !button->IsHidden())
                button->SetState(button->HitTest(point, true));
    }
    else if (message == WM_LBUTTONDOWN)
    {
        if (HelpHit(next, point))
        {
            // Tested before turning, hence the 2: of 7 pages, index 5 gives 5 + 2 >= 7, so the
            // turn reaches the last page and the button goes.
            if (m_nCurrentPage + 2 >= m_nPageCount)
                next->Show(false);
            TurnTo(m_nCurrentPage + 1);
            if (previous)
                previous->Show(true);
        }
        else if (HelpHit(previous, point))
        {
            // From index 1 the turn reaches page 0, which has nothing before it.
            if (m_nCurrentPage <= 1)
                previous->Show(false);
            TurnTo(m_nCurrentPage - 1);
            if (next)
                next->Show(true);
        }
        else if (m_bSlideFinished || !GetSprite(0))
            RequestClose(); // a help without pictures has no slide to wait for
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
