/*
 * Estimates who would follow a person into rebellion and lays the result out on a confirmation
 * dialog. The constructor passes its arguments to the plain question and then builds once: title,
 * the person's card, the estimate, the supporters' cards and the forces. The estimate is random
 * and is kept in m_Estimate, so the screen and GetEstimate show the same draw. The text index
 * given for the message is also compared with known warning keys to choose the title and to leave
 * out the forces.
 */
#include "city/ConfirmWithPersonInfo.h"

#include "base/wlib_math.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "engine/DDImageSet.h"
#include "engine/DDSprite.h"
#include "engine/LocalTextManager.h"
#include "engine/TextBlock.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "shell/GameHelpers.h"
#include "shell/gamedefs.h"
#include "ui/LabelValue.h"
#include "ui/PersonPortrait.h"
#include "ui/Texts.h"

#include <algorithm>
#include <string>

namespace
{
constexpr int PORTRAIT_SETS = 1000; // + the person's id
constexpr int ICON_SETS = 100;      // 100 .. 107
constexpr int ICON_SPRITES = 200;   // + 10 per card
constexpr int REBEL_CHANCE_BONUS = 50;
constexpr CPt2i TITLE_AT{20, 84};
constexpr CPt2i CARD_AT{30, 104};

int BlockIndex(const char* key)
{
    return g_pLocalTextManager ? g_pLocalTextManager->GetTextBlockIndex(key) : -1;
}

// The index matches the key's block (a key without a block matches nothing).
bool IsWarning(int index, const char* key)
{
    // Without the check for a negative block, an index of -1 would match every key the catalogue
    // lacks.
    const int block = BlockIndex(key);
    return block >= 0 && block == index;
}

std::u16string Number(int32_t value)
{
    // Decimal digits and the minus sign are ASCII, so each char widens to one UTF-16 unit
    // unchanged.
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}
} // namespace

// Works in two passes. The first draws which governors are candidates; the second asks each
// candidate for his decision, which depends on the total strength of both sides. The totals must
// therefore be complete before the second pass starts.
SRebelSupportEstimate CITY_EstimateRebelSupport(CPerson& person, const CCastleList& cities)
{
    SRebelSupportEstimate estimate;
    const CNation* nation = person.GetNation();
    if (!nation)
        return estimate;
    estimate.hasNation = true;
    const CCastle* capital = nation->GetCapital();
    CCastleList candidates, royal, nationCities;
    // Null entries are dropped here, so the later loops can use each city unchecked.
    for (CCastle* city : cities)
    {
        if (!city)
            continue;
        if (city->GetOwnerNation() == nation)
            nationCities.Add(city);
        const CPerson* governor = city->GetGovernor();
        // The capital and cities without a governor are left out before a number is drawn for
        // them. If the nation owns them they are already in nationCities, so their strength still
        // counts for the royal side.
        if (city == capital || !governor)
            continue;
        const int32_t chance = governor->GetChancesToJoinRebel(&person, static_cast<float>(REBEL_CHANCE_BONUS));
        // The chance is compared with a draw from 1 to 100: a chance of 30 passes on draws 1 to
        // 30, a chance of 0 on none and a chance of 100 on every one.
        if (chance >= WLIB_RandomInt(1, 100, 1, __FILE__, __LINE__))
            candidates.Add(city);
    }
    for (CCastle* city : nationCities)
        if (!candidates.Contains(city))
            royal.Add(city);
    estimate.rebelStrength = candidates.GetTotalStrength();
    estimate.royalStrength = royal.GetTotalStrength();
    CCastleList supporters;
    for (CCastle* city : candidates)
    {
        const CPerson* governor = city->GetGovernor();
        // A city the person governs himself may stay among the candidates and add to the rebel
        // strength, but it is not listed as a supporter.
        if (governor && governor != &person &&
            governor->DecidesToJoinRebel(&person, estimate.rebelStrength, estimate.royalStrength, 1))
        {
            // The vector is what the dialog shows; the list holds the same cities so that their
            // forces can be summed.
            estimate.supporters.push_back(city);
            supporters.Add(city);
        }
    }
    estimate.opposingForces = supporters.GetTotalForces();
    if (estimate.opposingForces == 0)
        estimate.opposingForces = person.GetSoldierCount();
    // With 1000 soldiers in the nation's cities and 400 in the supporters', the royal side has
    // 600. Without supporters and with 120 soldiers of his own, it has 880.
    estimate.royalForces = nationCities.GetTotalForces() - estimate.opposingForces;
    return estimate;
}

CDDDlgConfirmWithPersonInfo::CDDDlgConfirmWithPersonInfo(CPerson* person, const CCastleList& cities,
                                                         const CPt2i& position, const char* backgroundImage,
                                                         const char* okImage, const char* cancelImage,
                                                         const CPt2i& messagePos, const CPt2i& okPos,
                                                         const CPt2i& cancelPos, int warningTextIndex)
    : CDDDlgConfirm(position, backgroundImage, okImage, cancelImage, messagePos, okPos, cancelPos, warningTextIndex,
                    -1, -1, -1, -1),
      m_pPerson(person), m_nWarning(warningTextIndex)
{
    // Build reads the person and the warning, so it runs after both are initialised. The city list
    // is used during this call and not kept.
    Build(cities);
}

CDDSprite* CDDDlgConfirmWithPersonInfo::AddCard(CPerson* person, int id, const CPt2i& at)
{
    const int setId = UI_PortraitImageSet(this, person, EUiPortraitSize::Big, PORTRAIT_SETS);
    CDDImageSet* set = setId >= 0 ? GetImageSet(setId) : nullptr;
    // A portrait that cannot be loaded gives no card; the texts around it are still placed.
    if (!set)
        return nullptr;
    const std::u16string name = UI_PortraitShortName(*person);
    CDDSprite* card = NewTextSprite(set, id, name.c_str(), GAME_PERSON_CARD_FONT, at.x, at.y, GetBaseZ() + 5);
    SUiPortraitSite site;
    site.iconSetBase = ICON_SETS;
    // Ten sprite ids are set aside for each card's icons: card 30 starts at 200, card 31 at 210
    // and card 37 at 270.
    site.iconSpriteBase = ICON_SPRITES + 10 * (id - PERSON_CARD);
    UI_DecoratePortrait(this, card, person, site);
    return card;
}

void CDDDlgConfirmWithPersonInfo::Build(const CCastleList& cities)
{
    const char* title = "LOCALTEXT_GCONFIRMINFO_REBEL_TITLE";
    if (IsWarning(m_nWarning, "LOCALTEXT_CMN_CASTLE_DEMOTION_WARNING") ||
        IsWarning(m_nWarning, "LOCALTEXT_CMN_CASTLE_NEW_GOVERNOR_WARNING"))
        title = "LOCALTEXT_GCONFIRMINFO_OLDGOVERNOR_TITLE";
    else if (IsWarning(m_nWarning, "LOCALTEXT_CMN_CASTLE_NEW_PM_DEMOTION_WARNING") ||
             IsWarning(m_nWarning, "LOCALTEXT_CMN_CASTLE_NEW_PM_REBELLION_WARNING"))
        title = "LOCALTEXT_GCONFIRMINFO_OLDPRIMEMINISTER_TITLE";
    UI_AddTitle(*this, TITLE, title, TITLE_AT);
    if (!m_pPerson)
        return;
    AddCard(m_pPerson, PERSON_CARD, CARD_AT);
    m_Estimate = CITY_EstimateRebelSupport(*m_pPerson, cities);
    if (!m_Estimate.hasNation)
        return;

    UI_AddTitle(*this, SUPPORTER_TITLE, "LOCALTEXT_CMN_CASTLE_GOVERNOR_SUPPORTER", {20, 190});
    const int count = static_cast<int>(m_Estimate.supporters.size());
    if (count > 0)
    {
        UI_AddTitle(*this, COLUMN_TITLES, "LOCALTEXT_GCONFIRMINFO_GOVERNORSTRENGTH_TITLE", {20, 295});
        UI_AddTitle(*this, COLUMN_TITLES + 1, "LOCALTEXT_GCONFIRMINFO_GOVERNORCITY_TITLE", {20, 307});
        // Cards stand three to a row, so the second pair of column titles is needed from the
        // fourth supporter on.
        if (count > 3)
        {
            UI_AddTitle(*this, COLUMN_TITLES + 2, "LOCALTEXT_GCONFIRMINFO_GOVERNORSTRENGTH_TITLE", {20, 410});
            UI_AddTitle(*this, COLUMN_TITLES + 3, "LOCALTEXT_GCONFIRMINFO_GOVERNORCITY_TITLE", {20, 422});
        }
    }
    const int style = SUPPORTER_TITLE; // the values take the supporters' title's font
    for (int i = 0; i < std::min(count, MAX_SUPPORTERS_SHOWN); ++i)
    {
        CCastle* city = m_Estimate.supporters[static_cast<size_t>(i)];
        // The fifth supporter has i = 4, which is column 1 of row 1: 65 + 120 = 185 and 210 + 115
        // = 325. His strength then stands at 325 + 85 = 410 and his city at 422, level with the
        // second pair of column titles.
        const CPt2i at{65 + (i % 3) * 120, 210 + (i / 3) * 115};
        AddCard(city->GetGovernor(), SUPPORTER_CARD + i, at);
        UI_AddValue(*this, SUPPORTER_STRENGTH + i, style, Number(city->GetStrength()), {at.x, at.y + 85});
        UI_AddValue(*this, SUPPORTER_CITY + i, style, UI_CityName(city), {at.x, at.y + 97});
    }
    if (IsWarning(m_nWarning, "LOCALTEXT_CMN_CASTLE_DEMOTION_WARNING"))
        return;
    const std::u16string forces = UI_GetLocalText("LOCALTEXT_GCONFIRMINFO_FORCESTAG");
        UI_AddTitle(*this, OPPOSING_FORCES, "LOCALTEXT_GCONFIRMINFO_OPPOSINGFORCES_TITLE", {20, 442});
    UI_AddValue(*this, OPPOSING_FORCES + 1, OPPOSING_FORCES, Number(m_Estimate.opposingForces) + u" " + forces,
                {234, 442});
    UI_AddTitle(*this, ROYAL_FORCES, "LOCALTEXT_GCONFIRMINFO_ROYALFORCES_TITLE", {20, 454});
    UI_AddValue(*this, ROYAL_FORCES + 1, ROYAL_FORCES, Number(m_Estimate.royalForces) + u" " + forces, {234, 454});
}
