/*
 * Fills a notice window once, at construction: titles and name values first, then a column of
 * figures for each nation, then the image sets, the ruler's card and the two flags. Text block ids
 * tie the parts together, since the row titles own ids 8 to 12 and the figures refer back to them.
 * The image sets have to be loaded before the card is built, because its icons name their sets by
 * number. A null nation gives a column of zeros, and a rebel without a ruler gives no card.
 */
#include "worldmap/DlgNewNation.h"

#include "base/TextConv.h"
#include "campaign/CampaignData.h"
#include "campaign/CastleList.h"
#include "engine/DDSprite.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "shell/GameHelpers.h"
#include "ui/LabelValue.h"
#include "ui/NationFlag.h"
#include "ui/NoticeSites.h"
#include "ui/Texts.h"

#include <algorithm>
#include <cmath>

CDlgNewNation::CDlgNewNation(const CNation* rebel, const CNation* oldNation)
    : CDDDlgNotice(BACKGROUND, CPt2i(213, 171))
{
    SetTypeId(DDDLG_TYPE_NEW_NATION);
    CPerson* ruler = rebel ? rebel->GetRuler() : nullptr;
    // The localised title serves as the first half of the sentence, so the block is created first
    // and its text then rewritten with the old nation's name behind it.
    if (CTextBlock* head = UI_AddTitle(*this, 0, "LOCALTEXT_WRLD_NEWNATIONDLG_MAINDESC", CPt2i(72, 22)))
        head->SetText(
            WLIB_FormatWString(u"%s %s", head->GetText().c_str(), UI_NationName(oldNation).c_str()));
    UI_AddTitle(*this, 4, "LOCALTEXT_WRLD_NEWNATIONDLG_REBELNATIONNAME_TITLE", CPt2i(58, 44));
    UI_AddValue(*this, 5, 4, UI_NationName(rebel), CPt2i(200, 44));
    UI_AddTitle(*this, 2, "LOCALTEXT_WRLD_NEWNATIONDLG_REBELRULER_TITLE", CPt2i(58, 66));
    UI_AddValue(*this, 3, 2, UI_PersonName(ruler), CPt2i(200, 66));
    UI_AddTitle(*this, 6, "LOCALTEXT_WRLD_NEWNATIONDLG_REBELNATIONDATA_TITLE", CPt2i(58, 189));
    UI_AddTitle(*this, 7, "LOCALTEXT_WRLD_NEWNATIONDLG_OLDNATIONDATA_TITLE", CPt2i(380, 189));
    static const char* const ROWS[5] = {"LOCALTEXT_WRLD_NEWNATIONDLG_REBELNATIONDATA_MILITARY_TITLE",
                                        "LOCALTEXT_WRLD_NEWNATIONDLG_REBELNATIONDATA_ECONOMY_TITLE",
                                        "LOCALTEXT_WRLD_NEWNATIONDLG_REBELNATIONDATA_POPULATION_TITLE",
                                        "LOCALTEXT_WRLD_NEWNATIONDLG_REBELNATIONDATA_CITYCOUNT_TITLE",
                                        "LOCALTEXT_WRLD_NEWNATIONDLG_REBELNATIONDATA_CAPITALCITY_TITLE"};
    // Rows stand 18 pixels apart: y is 213, 231, 249, 267 and 285 for title ids 8 to 12.
    // AddFigures uses the same step, so the two must change together.
    for (int i = 0; i < 5; ++i)
        UI_AddTitle(*this, 8 + i, ROWS[i], CPt2i(58, 213 + 18 * i));
    // Each column uses five consecutive ids, 13 to 17 and 18 to 22, so the second must start at
    // least five after the first.
    AddFigures(rebel, 13, 190);
    AddFigures(oldNation, 18, 379);

    NewImageSet("images\\cmn\\cmn_icon_GoldRewardStar.bmp", 1, 5, 1, true);
    NewImageSet("images\\cmn\\cmn_icon_JobType.bmp", 2, 1, 15, true);
    NewImageSet("images\\cmn\\cmn_icon_DivType.bmp", 3, 24, 4, true);
    // Sets 8 to 11 must stay in the order ruler, spouse, child, other relative: AddRulerCard picks
    // one as 8 + family.
    NewImageSet("images\\cmn\\cmn_icon_bigRuler.bmp", 8, 1, 1, true);
    NewImageSet("images\\cmn\\cmn_icon_bigSpouse.bmp", 9, 1, 1, true);
    NewImageSet("images\\cmn\\cmn_icon_bigChild.bmp", 10, 1, 1, true);
    NewImageSet("images\\cmn\\cmn_icon_bigOtherRoyalFamilyMember.bmp", 11, 1, 1, true);
    NewImageSet("images\\cmn\\cmn_icon_bigPortraitStatus.bmp", 12, 20, 5, true);
    AddRulerCard(ruler, rebel);

    UI_AddNationFlag(*this, rebel, SUiFlagIds{13, 1, 100, 14, 2, 101}, CPt2i(170, 170), true);
    UI_AddNationFlag(*this, oldNation, SUiFlagIds{15, 3, 200, 16, 4, 201}, CPt2i(475, 170), true);
}

double CDlgNewNation::GetPopulationScore(int32_t strength)
{
    // Strength 1 or less gives 0 and 50000 gives 49999 / 99999, shown as 49. The top is 99998 /
    // 99999, so the displayed figure stops at 99.
    return (std::clamp(strength, 1, 99999) - 1) / 99999.0;
}

void CDlgNewNation::AddFigures(const CNation* nation, int firstId, int x)
{
    int64_t population = 0;
    int cities = 0;
    std::u16string capital;
    double strength = 0.0, economy = 0.0;
    if (nation)
    {
        cities = nation->GetOwnCities().GetCount();
        // Without a campaign the population stays 0, while the other figures are still read from
        // the nation.
        if (CCampaignData* campaign = nation->GetCampaign())
            population = campaign->GetCastles().GetTotalPopulation(nation->GetId());
        capital = UI_CityName(nation->GetCapital());
        strength = GetPopulationScore(nation->GetStrength());
        economy = nation->GetEconomyScore();
    }
    // The order must match ROWS in the constructor, because value i is placed beside title 8 + i.
    // Both scores are rounded down: an economy of 0.357 shows as 35.
    const std::u16string values[5] = {
        WLIB_FormatWString(u"%d", static_cast<int>(std::floor(strength * 100.0))),
        WLIB_FormatWString(u"%d", static_cast<int>(std::floor(economy * 100.0))),
        WLIB_FormatWString(u"%d", static_cast<int>(population)),
        WLIB_FormatWString(u"%d", cities),
        capital,
    };
    for (int i = 0; i < 5; ++i)
        UI_AddValue(*this, firstId + i, 8 + i, values[i], CPt2i(x, 213 + 18 * i));
}

// Builds the portrait first and hangs the icons on it. Sprite ids are the person's id plus an
// offset, and the offsets lie 400001 apart, so person 12 gets stars 17 and job 400018 without a
// clash.
void CDlgNewNation::AddRulerCard(CPerson* ruler, const CNation* nation)
{
    if (!ruler)
        return;
    const int id = ruler->GetId();
    const std::u16string shortName = ruler->GetShortName();
    CDDSprite* portrait = NewImageSetAndTextSprite(ruler->GetPortraitFile(true), shortName.c_str(), 0, 0,
                                                   GAME_PERSON_CARD_FONT, 1, 1, 58, 92, 20, false);
    if (!portrait)
        return;
    SPersonCardIds ids;
    ids.starsSet = 1;
    ids.starsSprite = id + STAR_OFFSET;
    ids.jobSet = 2;
    ids.jobSprite = id + JOB_OFFSET;
    ids.divisionSet = 3;
    ids.divisionSprite = id + DIVISION_OFFSET;
    ids.statusSet = 12;
    ids.statusSprite = id + STATUS_OFFSET;
    // The family icon by the nation's own ruler family: this card's family test is the rebel nation's.
    const int offsets[4] = {RULER_OFFSET, SPOUSE_OFFSET, CHILD_OFFSET, FAMILY_OFFSET};
    for (int f = 0; f < 4; ++f)
    {
        // Negative ids match none of the image sets the constructor loads.
        ids.familySet[f] = -1000 - f; // placed below, not by the card
        ids.familySprite[f] = -1000 - f;
    }
    GAME_AddPersonCardIcons(this, portrait, ruler, ids);
    // Stays -1 when the person is neither a ruler by job nor in the nation's ruler family; no
    // family icon is added then.
    int family = -1;
    if (ruler->GetJob() == PERSON_JOB_RULER)
        family = 0;
    else if (nation)
    {
        CPersonList members;
        nation->GetRulerFamily(false, 0, members, false, true);
        const CPerson* head = nation->GetRuler();
        if (members.Contains(ruler))
        {
            // The first match wins: spouse, then child, and any other member of the family list
            // falls through to 3.
            if (head && head->m_nSpouseId == id)
                family = 1;
            else if (head && ruler->IsChildOf(head->GetId()))
                family = 2;
            else
                family = 3;
        }
        members.Clear(false);
    }
    // A child has family 2, which selects image set 10 and sprite id + 2400011.
    if (family >= 0)
        NewChildSprite2(portrait, GetImageSet(8 + family), id + offsets[family], 2, 2, 1);
    // The card call receives the division ids along with the others, so its icon can only be
    // hidden after that call.
    if (CDDSprite* division = GetSprite(id + DIVISION_OFFSET))
        division->Show(false);
}
