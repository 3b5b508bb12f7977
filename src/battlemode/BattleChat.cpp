/*
 * Keeps the typed entry and the chat lines as ids of scene text blocks, which are looked up again
 * at each use, so a block that is gone is skipped. The line ids are split between m_FreeIds and
 * m_Lines: AddLine moves one over and RemoveOldestLine gives it back. OnChar edits m_Text and lets
 * ShowEntry lay it out again. Lines are placed and shown by Step alone, so a new one stays hidden
 * until the next pass with the entry closed.
 */
#include "battlemode/BattleChat.h"

#include "engine/FontManager.h"
#include "engine/GameFont.h"
#include "engine/Scene.h"
#include "engine/TextBlock.h"

#include <algorithm>

namespace
{
// A font the game lacks is measured at this width a character, so that the screen's edge still holds.
constexpr int FALLBACK_CHAR_WIDTH = 8;
} // namespace

CBattleChat::CBattleChat(CDDScene& scene) : m_Scene(scene)
{
    // Pushed in rising order, which the binary search in RemoveOldestLine relies on.
    for (int id = FIRST_LINE_ID; id < FIRST_LINE_ID + LINE_COUNT; ++id)
        m_FreeIds.push_back(id);
}

CBattleChat::~CBattleChat() = default;

void CBattleChat::Attach()
{
    for (const auto& [nId, pszText] : {std::pair<int, const char16_t*>{ENTRY_TEXT_ID, u""}, {CURSOR_TEXT_ID, u"_"}})
    {
        CTextBlock* block = m_Scene.GetTextBlock(nId);
        if (!block)
            block = m_Scene.NewTextBlock(nId, FONT, pszText, CPt2i(LINE_X, 0));
        if (block)
        {
            block->m_nZ = DEPTH;
            block->SetVisible(false);
        }
    }
}

int CBattleChat::TextWidth(const std::u16string& strText) const
{
    const CTextBlock* entry = m_Scene.GetTextBlock(ENTRY_TEXT_ID);
    const CGameFont* font = g_FontManager.FindFont(entry ? entry->m_nFont : FONT);
    if (!font)
        return FALLBACK_CHAR_WIDTH * static_cast<int>(strText.size());
    return font->GetTextExtent(strText.c_str(), FONT_EXTENT_LAST_LINE).cx;
}

int CBattleChat::EntryX() const
{
    const CTextBlock* entry = m_Scene.GetTextBlock(ENTRY_TEXT_ID);
    return entry ? entry->GetX() : LINE_X;
}

void CBattleChat::Open(const std::u16string& strPlayerName, DWORD dwNow)
{
    // The cut leaves room for ": ", so a 300-character name keeps 253 and the prompt fills
    // MAX_CHARS exactly.
    m_Text = strPlayerName.substr(0, MAX_CHARS - 2) + u": ";
    m_bActive = true;
    m_dwLastBlink = dwNow;
    ShowEntry();
}

void CBattleChat::ShowEntry()
{
    CTextBlock* entry = m_Scene.GetTextBlock(ENTRY_TEXT_ID);
    CTextBlock* cursor = m_Scene.GetTextBlock(CURSOR_TEXT_ID);
    const int x = EntryX();
    // Drops characters from the front until the rest ends left of the edge. At x 5 and 8 pixels a
    // character, 127 characters end at 1021 and fit, so a text of 130 loses its first 3.
    size_t nFrom = 0;
    while (nFrom < m_Text.size() && x + TextWidth(m_Text.substr(nFrom)) >= SCREEN_RIGHT)
        ++nFrom;
    const std::u16string strShown = m_Text.substr(nFrom);
    if (entry)
    {
        entry->SetText(strShown);
        entry->SetVisible(true);
    }
    if (cursor)
    {
        cursor->m_nX = x + TextWidth(strShown);
        cursor->m_nY = entry ? entry->GetY() : 0;
        cursor->SetVisible(true);
    }
}

void CBattleChat::CloseEntry()
{
    for (int nId : {ENTRY_TEXT_ID, CURSOR_TEXT_ID})
        if (CTextBlock* block = m_Scene.GetTextBlock(nId))
            block->SetVisible(false);
    m_bActive = false;
}

bool CBattleChat::OnChar(int ch, DWORD dwNow, std::u16string& strSend)
{
    if (!m_bActive)
        return false;
    if (ch == 8)
    {
        if (!m_Text.empty())
        {
            m_Text.pop_back();
            ShowEntry();
        }
        return false;
    }
    if (ch >= 32 && ch <= 126)
    {
        const std::u16string strLonger = m_Text + static_cast<char16_t>(ch);
        // Measured with the cursor's "_" added, so the cursor fits too; a refused character leaves
        // m_Text as it was.
        if (strLonger.size() <= MAX_CHARS && EntryX() + TextWidth(strLonger + u"_") <= SCREEN_RIGHT)
        {
            m_Text = strLonger;
            ShowEntry();
        }
        return false;
    }
    if (ch != 10 && ch != 13)
        return false;
    // Taken before m_Text is cleared below. The prompt counts as text, so Enter straight after
    // Open sends "name: " alone.
    const bool bSend = !m_Text.empty();
    if (bSend)
    {
        strSend = m_Text.substr(0, MAX_CHARS);
        AddLine(strSend, dwNow);
    }
    CloseEntry();
    m_Text.clear();
    return bSend;
}

void CBattleChat::RemoveOldestLine()
{
    if (m_Lines.empty())
        return;
    const int nId = m_Lines.front();
    m_Lines.erase(m_Lines.begin());
    m_Scene.RemoveTextBlock(nId, true);
    // Put back in sorted place, so AddLine takes the lowest free id next. Age is therefore told by
    // the order of m_Lines, not by the ids.
    m_FreeIds.insert(std::lower_bound(m_FreeIds.begin(), m_FreeIds.end(), nId), nId);
}

void CBattleChat::AddLine(const std::u16string& strText, DWORD dwNow)
{
    std::u16string strClean;
    for (char16_t c : strText)
        if (c >= 0x20 && !(c >= 0x7F && c <= 0x9F) && strClean.size() < MAX_CHARS)
            strClean.push_back(c);
    if (static_cast<int>(m_Lines.size()) >= LINE_COUNT || m_FreeIds.empty())
        RemoveOldestLine();
    if (m_FreeIds.empty())
        return;
    const int nId = m_FreeIds.front();
    CTextBlock* block = m_Scene.NewTextBlock(nId, FONT, strClean.c_str(), CPt2i(-1, -1));
    // The id leaves the free list only once its block exists, so a failure here loses no id.
    if (!block)
        return;
    m_FreeIds.erase(m_FreeIds.begin());
    block->m_nZ = DEPTH;
    block->SetVisible(false);
    m_Lines.push_back(nId);
    // Only a line joining an empty list restarts the clock. Lines added at 0 and 1900 ms go at
    // 2000 and 4000.
    if (m_Lines.size() == 1)
        m_dwLastRemoval = dwNow;
}

void CBattleChat::Step(DWORD dwNow)
{
    if (m_bActive)
    {
        // The unsigned difference stays right when the tick count wraps round to zero.
        if (dwNow - m_dwLastBlink >= CURSOR_BLINK_MS)
        {
            m_dwLastBlink = dwNow;
            if (CTextBlock* cursor = m_Scene.GetTextBlock(CURSOR_TEXT_ID))
                cursor->SetVisible(cursor->IsHidden());
        }
        for (int nId : m_Lines)
            if (CTextBlock* line = m_Scene.GetTextBlock(nId))
                line->SetVisible(false);
        // No line expires while the entry is open, but the clock runs on, so an overdue line goes
        // on the first pass after closing.
        return;
    }
    if (!m_Lines.empty() && dwNow - m_dwLastRemoval >= LINE_LIFE_MS)
    {
        RemoveOldestLine();
        m_dwLastRemoval = dwNow;
    }
    for (size_t i = 0; i < m_Lines.size(); ++i)
        if (CTextBlock* line = m_Scene.GetTextBlock(m_Lines[i]))
        {
            line->m_nX = LINE_X;
            line->m_nY = LINE_SPACING * static_cast<int>(i);
            line->SetVisible(true);
        }
}
