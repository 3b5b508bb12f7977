#include "battlemode/BattleChat.h"

#include "battlemode/BattleNetPass.h"
#include "battlemode/DDModeBattle3D.h"
#include "engine/Scene.h"
#include "engine/TextBlock.h"

#include <algorithm>

CBattleChatLines::CBattleChatLines()
{
    for (int nId = FIRST_LINE_ID; nId <= LAST_LINE_ID; ++nId)
        m_FreeIds.push_back(nId);
}

void CBattleChatLines::RemoveOldest()
{
    if (m_Lines.empty())
        return;
    m_FreeIds.push_back(m_Lines.front().nId);
    m_RemovedIds.push_back(m_Lines.front().nId);
    m_Lines.pop_front();
}

void CBattleChatLines::Add(const std::u16string& text, DWORD dwNow)
{
    if (m_Lines.size() >= MAX_LINES || m_FreeIds.empty())
        RemoveOldest();
    SLine line;
    line.nId = m_FreeIds.front();
    m_FreeIds.erase(m_FreeIds.begin());
    std::erase(m_RemovedIds, line.nId); // reused before the scene saw it go: the block is rewritten
    line.text = text;
    m_Lines.push_back(std::move(line));
    if (m_Lines.size() == 1)
        m_dwLastRemoval = dwNow;
}

void CBattleChatLines::Step(DWORD dwNow, bool bEntryOpen)
{
    if (bEntryOpen != m_bEntryOpen)
    {
        m_bEntryOpen = bEntryOpen;
        m_bCursorShown = bEntryOpen;
        m_dwCursorToggled = dwNow;
    }
    if (bEntryOpen)
    {
        m_bLinesShown = false;
        if (dwNow - m_dwCursorToggled >= CURSOR_MS)
        {
            m_bCursorShown = !m_bCursorShown;
            m_dwCursorToggled = dwNow;
        }
        return;
    }
    m_bLinesShown = true;
    if (!m_Lines.empty() && dwNow - m_dwLastRemoval >= REMOVE_MS)
    {
        RemoveOldest();
        m_dwLastRemoval = dwNow;
    }
}

void CBattleChatLines::ShowOn(CDDScene& scene)
{
    for (int nId : m_RemovedIds)
        scene.RemoveTextBlock(nId, true);
    m_RemovedIds.clear();
    int nPlace = 0;
    for (const SLine& line : m_Lines)
    {
        CTextBlock* block = scene.GetTextBlock(line.nId);
        if (!block)
            block = scene.NewTextBlock(line.nId, 0, line.text.c_str(), CPt2i(LINE_X, 0));
        else if (block->GetText() != line.text)
            block->SetText(line.text);
        if (block)
        {
            block->m_nX = LINE_X;
            block->m_nY = LINE_HEIGHT * nPlace;
            block->m_nZ = DEPTH;
            block->SetVisible(m_bLinesShown);
        }
        ++nPlace;
    }
    if (CTextBlock* cursor = scene.GetTextBlock(CURSOR_ID))
        cursor->SetVisible(m_bEntryOpen && m_bCursorShown);
}

void BATTLE_SetChatEntryOpen(CDDModeBattle3D& mode, bool bOpen)
{
    if (CBattleNetPass* pNet = mode.GetNetPass())
        pNet->SetChatEntryOpen(bOpen);
}

bool BATTLE_SendChatLine(CDDModeBattle3D& mode, const std::u16string& text)
{
    CBattleNetPass* pNet = mode.GetNetPass();
    return pNet != nullptr && pNet->SendChatLine(text, GetTickCount());
}
