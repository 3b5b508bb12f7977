/*
 * Helpers shared by the map's panels: the scene and the campaign are asked from the mode at each
 * call and not stored, so a panel follows a replaced one without being told.
 */
#include "worldmap/WrldPanel.h"

#include "engine/DDSprite.h"
#include "engine/LocalTextManager.h"
#include "engine/TextBlock.h"
#include "worldmap/DDModeWrld.h"

// The ranges are viewed, not copied, so the array behind the span must outlive the panel, as the
// minimap panel's static constexpr array does.
CWrldPanel::CWrldPanel(CDDModeWrld& mode, const char* pszName, std::span<const IdRange> spriteIds)
    : m_Mode(mode), m_pszName(pszName), m_SpriteIds(spriteIds)
{
}

bool CWrldPanel::OwnsSprite(int nSceneId) const
{
    for (const IdRange& range : m_SpriteIds)
        if (range.Contains(nSceneId))
            return true;
    return false;
}

CDDScrollScene* CWrldPanel::Scene() const
{
    return m_Mode.GetScrollScene();
}

CCampaignData* CWrldPanel::Campaign() const
{
    return m_Mode.GetCampaign();
}

void CWrldPanel::ShowSprite(CDDSprite* sprite, bool bShow)
{
    if (sprite)
        sprite->Show(bShow);
}

void CWrldPanel::SetCell(CDDSprite* sprite, int nColumn, int nRow)
{
    if (!sprite)
        return;
    sprite->SetCol(nColumn);
    sprite->SetRow(nRow);
}

std::u16string CWrldPanel::KeyText(const char* pszKey)
{
    if (!g_pLocalTextManager)
        return std::u16string();
    const int index = g_pLocalTextManager->GetTextBlockIndex(pszKey);
    const CTextBlock* block = index >= 0 ? g_pLocalTextManager->GetTextBlock(index) : nullptr;
    return block ? block->GetText() : std::u16string();
}
