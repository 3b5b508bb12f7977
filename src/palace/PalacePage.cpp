/*
 * Records whether a page is on screen and gives the list pages shared helpers for their sprites
 * and text blocks. Showing presses the tab, sets the flag and raises the count; hiding leaves the
 * count alone. The helpers keep no state: a pressed button is simply a sprite in column 1, so
 * Pressed, Release and ShowRowState must agree on it.
 */
#include "palace/PalacePage.h"

#include "engine/DDDialog.h"
#include "engine/DDSprite.h"
#include "engine/TextBlock.h"

#include <algorithm>
#include <utility>

CPalacePage::CPalacePage(CDDDialog& palace, int nTab, std::string strName, const IdRange& ids)
    : m_Palace(palace), m_nTab(nTab), m_strName(std::move(strName)), m_Ids(ids)
{
}

void CPalacePage::Show(bool bShow)
{
    if (CDDSprite* tab = m_Palace.GetSprite(m_nTab))
        tab->SetCol(bShow ? 1 : 0);
    m_bShown = bShow;
    if (bShow)
        ++m_nShowCount;
}

namespace PalacePageKit
{
void ShowSprite(CDDDialog& d, int id, bool show)
{
    if (CDDSprite* sprite = d.GetSprite(id))
        sprite->Show(show);
}

void ShowBlock(CDDDialog& d, int id, bool show)
{
    if (CTextBlock* block = d.GetTextBlock(id))
        block->SetVisible(show);
}

bool Pressed(const CDDDialog& d, int id)
{
    const CDDSprite* sprite = d.GetSprite(id);
    return sprite && sprite->GetCol() == 1;
}

void Release(CDDDialog& d, int id)
{
    if (CDDSprite* sprite = d.GetSprite(id))
        sprite->SetCol(0);
}

// The value offsets are added to the base without the row, so they must already belong to this
// row: base 1000, row 3 and offset 40 hide bar and name 1003 and value 1040.
void HideListRow(CDDDialog& d, int nBase, int nRow, std::span<const int> valueBlocks)
{
    ShowSprite(d, nBase + nRow, false);
    ShowBlock(d, nBase + nRow, false);
    for (int block : valueBlocks)
        ShowBlock(d, nBase + block, false);
}

void ShowRowState(CDDSprite& row, bool bPickable, const std::vector<int>& selected, int nIndex)
{
    row.SetTranslucent(!bPickable);
    row.SetOpacity(bPickable ? 1.0f : 0.5f);
    const bool bSelected = std::find(selected.begin(), selected.end(), nIndex) != selected.end();
    row.SetCol(bSelected && bPickable ? 1 : 0);
}
} // namespace PalacePageKit
