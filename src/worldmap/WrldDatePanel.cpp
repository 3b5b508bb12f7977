/*
 * Builds and refreshes the flag and date texts of the world map panel from the campaign's state.
 * Build makes a background and an emblem sprite per nation and four empty text blocks, then has
 * UpdateDatePanel fill the texts. Later calls find those sprites and blocks again by id, so the
 * panel holds no pointers to them. The campaign's active nation id decides which flag is visible,
 * and SetActingNation changes both together. It leaves the texts alone; they change only through
 * UpdateDatePanel.
 */
#include "worldmap/WrldDatePanel.h"

#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "engine/DDRenderObject.h"
#include "engine/DDScrollScene.h"
#include "engine/DDSprite.h"
#include "engine/TextBlock.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "shell/GameHelpers.h"
#include "worldmap/DDModeWrld.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

void CWrldDatePanel::Build()
{
    CDDScrollScene* scene = Scene();
    // The bottom panel's nation flags; only the acting nation's shows.
    for (CNation* nation : Campaign()->GetNations())
        if (nation)
            UpdateNationFlag(nation);
    // The date texts.
    const struct
    {
        int nId, x, y;
    } dates[] = {{DATE_TEXT_YEAR, DATE_COLUMN_X, DATE_FIRST_LINE_Y},
                 {DATE_TEXT_ERA, DATE_COLUMN_X, DATE_FIRST_LINE_Y},
                 {DATE_TEXT_MONTH, DATE_MONTH_X, DATE_MONTH_Y},
                 {DATE_TEXT_TURN, DATE_COLUMN_X, DATE_FIRST_LINE_Y + DATE_LINE_STEP}};
    // Year and era start at the same x; UpdateDatePanel moves the year once the era's width is
    // known.
    for (const auto& d : dates)
        if (CTextBlock* block = scene->NewTextBlock(d.nId, 0, u"", CPt2i(d.x, d.y)))
        {
            block->m_dwFlags |= DDRO_OVERLAY;
            block->m_nZ = BUTTON_Z;
        }
    UpdateDatePanel();
}

bool CWrldDatePanel::OnBarDown(CDDSprite& sprite, const CPt2i& point)
{
    (void)point;
    if (!OwnsSprite(sprite.GetID()))
        return false;
    // With no acting nation, or one without a capital, the view stays where it is.
    if (const CNation* acting = Campaign()->GetNations().FindById(Campaign()->GetActiveNationId()))
        if (const CCastle* capital = acting->GetCapital())
            m_Mode.GetMiniMap().CentreViewAt(capital->GetPosition());
    return false;
}

const char* CWrldDatePanel::GetYearPrefixKey(int32_t nYear)
{
    return nYear < 0 ? "LOCALTEXT_WRLD_GAMEMENU_BCE_PREFIX" : "LOCALTEXT_WRLD_GAMEMENU_AD_PREFIX";
}

void CWrldDatePanel::UpdateDatePanel()
{
    CDDScrollScene* scene = Scene();
    if (!scene || !Campaign())
        return;
    const CDate& date = Campaign()->GetDate();
    char key[64];
    // Months count from 0 while the keys count from 1: month 0 gives MONTH1, 11 gives MONTH12, and
    // an out-of-range 12 is held at MONTH12.
    std::snprintf(key, sizeof key, "LOCALTEXT_WRLD_GAMEMENU_MONTH%d", std::clamp(date.GetMonth(), 0, 11) + 1);
    if (CTextBlock* b = scene->GetTextBlock(DATE_TEXT_MONTH))
        b->SetText(KeyText(key));
    // The era must be set before the year, whose position is measured from this text.
    if (CTextBlock* b = scene->GetTextBlock(DATE_TEXT_ERA))
        b->SetText(KeyText(GetYearPrefixKey(date.GetYear())));
    if (CTextBlock* b = scene->GetTextBlock(DATE_TEXT_YEAR))
    {
        // Widening to 64 bits first keeps the absolute value defined even for the lowest 32-bit
        // year.
        b->SetText(Widen(std::to_string(std::abs(static_cast<int64_t>(date.GetYear())))));
        // The year follows the era on its line.
        const CTextBlock* era = scene->GetTextBlock(DATE_TEXT_ERA);
        const int eraWidth = era ? GAME_GetTextWidth(era->m_nFont, era->GetText()) : 0;
        // An era 20 wide puts the year at 948 + 20 + 5 = 973; a missing or zero-width era leaves
        // it at 948.
        b->m_nX = DATE_COLUMN_X + (eraWidth > 0 ? eraWidth + DATE_YEAR_GAP : 0);
    }
    if (CTextBlock* b = scene->GetTextBlock(DATE_TEXT_TURN))
        b->SetText(KeyText(m_Mode.IsEndTurnInProgress() ? "LOCALTEXT_WRLD_GAMEMENU_COMPUTER_TURN"
                                                        : "LOCALTEXT_WRLD_GAMEMENU_PLAYERS_TURN"));
}

void CWrldDatePanel::UpdateNationFlag(CNation* pNation)
{
    CDDScrollScene* scene = Scene();
    if (!scene || !pNation || !Campaign())
        return;
    const int n = pNation->GetId();
    // The background set follows the nation's colour, the emblem set its id: colour 3 and nation 4
    // give sets 19672 and 19692.
    const int bkgndSet = m_Mode.GetArt().GetNationColor(n) + 19669;
    const int emblemSet = n + 19688;
    if (!scene->GetImageSet(emblemSet))
        m_Mode.GetArt().CreateNationFlagImageSets(pNation);
    const bool acting = Campaign()->GetActiveNationId() == n;
    CDDSprite* bkgnd = scene->GetSprite(CWrldIdPlan::NATION_FLAG_BKGND.Encode(n));
    // An existing sprite only changes its picture; visibility is set at creation and afterwards by
    // SetActingNation.
    if (bkgnd)
        bkgnd->SetImageSet(scene->GetImageSet(bkgndSet));
    else if ((bkgnd = scene->NewOverlaySprite1(bkgndSet, CWrldIdPlan::NATION_FLAG_BKGND.Encode(n), FLAG_POS.x,
                                               FLAG_POS.y, -1)))
        bkgnd->Show(acting);
    // A new emblem goes one z step above its background, so that it isn't covered.
    CDDSprite* emblem = scene->GetSprite(CWrldIdPlan::NATION_EMBLEM.Encode(n));
    if (emblem)
        emblem->SetImageSet(scene->GetImageSet(emblemSet));
    else if ((emblem = scene->NewOverlaySprite1(emblemSet, CWrldIdPlan::NATION_EMBLEM.Encode(n), FLAG_POS.x,
                                                FLAG_POS.y, bkgnd ? bkgnd->GetZ() + 1 : -1)))
        emblem->Show(acting);
}

void CWrldDatePanel::SetActingNation(int32_t nNationId)
{
    CCampaignData* campaign = Campaign();
    if (!campaign)
        return;
    CDDScrollScene* scene = Scene();
    // Read before the id is overwritten below, or the old flag could no longer be found to hide.
    // If both ids are equal, the flag is hidden and shown again.
    const int32_t previous = campaign->GetActiveNationId();
    if (scene && previous != -1)
    {
        ShowSprite(scene->GetSprite(CWrldIdPlan::NATION_FLAG_BKGND.Encode(previous)), false);
        ShowSprite(scene->GetSprite(CWrldIdPlan::NATION_EMBLEM.Encode(previous)), false);
    }
    campaign->SetActiveNationId(nNationId);
    if (scene && nNationId != -1)
    {
        ShowSprite(scene->GetSprite(CWrldIdPlan::NATION_FLAG_BKGND.Encode(nNationId)), true);
        ShowSprite(scene->GetSprite(CWrldIdPlan::NATION_EMBLEM.Encode(nNationId)), true);
    }
}
