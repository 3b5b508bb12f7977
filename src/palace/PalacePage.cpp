#include "palace/PalacePage.h"

#include "engine/DDDialog.h"
#include "engine/DDSprite.h"
#include "engine/TextBlock.h"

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
} // namespace PalacePageKit
