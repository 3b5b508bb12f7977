#include "palace/PalacePage.h"

#include "engine/DDDialog.h"
#include "engine/DDSprite.h"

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
