/*
 * Lays out one panel's sprites and text blocks around a movable origin, through pointers it does
 * not own. Objects are registered first with SetSprite and AddTextLine; SetPosition then places
 * them and shows or hides them, skipping empty slots. An object or name offset set later takes
 * effect only at the next SetPosition or Show.
 */
#include "worldmap/WrldArmyMenuPanel.h"

#include "engine/DDSprite.h"
#include "engine/TextBlock.h"

#include <algorithm>

namespace
{
// Where slots 0 .. 8 stand for the standard origin.
constexpr CPt2i SLOT_POSITIONS[9] = {{702, 700}, {811, 701}, {775, 700}, {737, 699}, {706, 730},
                                     {744, 730}, {781, 730}, {819, 730}, {640, 702}};
// Text line offsets from the origin by line type 1 .. 7.
constexpr CPt2i LINE_OFFSETS[8] = {{0, 0},    {100, 19}, {100, 32}, {160, 32},
                                   {100, 45}, {160, 45}, {100, 58}, {160, 58}};
} // namespace

void CWrldArmyMenuPanel::SetSprite(int nSlot, CDDSprite* pSprite)
{
    if (nSlot >= 0 && nSlot < SLOTS)
        m_apSprites[static_cast<size_t>(nSlot)] = pSprite;
}

CDDSprite* CWrldArmyMenuPanel::GetSprite(int nSlot) const
{
    return nSlot >= 0 && nSlot < SLOTS ? m_apSprites[static_cast<size_t>(nSlot)] : nullptr;
}

CTextBlock* CWrldArmyMenuPanel::GetTextLine(int nType) const
{
    // If two blocks share a type, the one added first is returned.
    for (const SLine& line : m_TextBlocks)
        if (line.nType == nType)
            return line.pBlock;
    return nullptr;
}

void CWrldArmyMenuPanel::SetPosition(const CPt2i& origin, bool bVisible)
{
    // The slot table holds screen positions for the standard origin, so only the difference is
    // added: origin (632, 612) puts slot 0 at (712, 700).
    const CPt2i shift = origin - STANDARD_ORIGIN;
    for (int slot = 0; slot <= SLOT_CONTROL; ++slot)
        if (CDDSprite* s = m_apSprites[static_cast<size_t>(slot)])
        {
            s->SetPosPt(SLOT_POSITIONS[slot] + shift, false);
            s->Show(bVisible);
        }
    CDDSprite* emblem = m_apSprites[SLOT_EMBLEM];
    const CPt2i flagPos = origin + CPt2i(25, 22);
    if (emblem)
    {
        emblem->Show(bVisible);
        emblem->SetPosPt(flagPos, false);
    }
    if (CDDSprite* bkgnd = m_apSprites[SLOT_FLAG_BKGND])
    {
        bkgnd->Show(bVisible);
        bkgnd->SetPosPt(flagPos, false);
    }
    if (CDDSprite* portrait = m_apSprites[SLOT_PORTRAIT])
    {
        portrait->Show(bVisible);
        // Read after the emblem has been moved, so its right edge is current; without an emblem
        // the portrait starts at origin.x + 30.
        const int right = emblem ? emblem->GetX() + emblem->GetWidth() : flagPos.x;
        portrait->SetPos(right + 5, flagPos.y, false);
    }
    for (const SLine& line : m_TextBlocks)
        if (line.pBlock && line.nType >= 1 && line.nType <= 7)
        {
            CPt2i pos = origin + LINE_OFFSETS[line.nType];
            if (line.nType == 1)
            {
                pos.x = origin.x + m_nNameDx;
                // An offset of 100 leaves a width of 160.
                line.pBlock->m_nWidth = NAME_RIGHT - m_nNameDx;
            }
            line.pBlock->m_nX = pos.x;
            line.pBlock->m_nY = pos.y;
            line.pBlock->SetVisible(bVisible);
        }
    m_ptOrigin = origin;
    m_bVisible = bVisible;
}

void CWrldArmyMenuPanel::SetNameLeft(int nDx)
{
    // The upper bound keeps the name's width from going negative; at 260 it is 0.
    m_nNameDx = std::clamp(nDx, LINE_OFFSETS[1].x, NAME_RIGHT);
}

void CWrldArmyMenuPanel::Clear()
{
    // Drops the pointers without deleting; origin and name offset stay for the next layout.
    m_apSprites.fill(nullptr);
    m_TextBlocks.clear();
    m_bVisible = false;
}
