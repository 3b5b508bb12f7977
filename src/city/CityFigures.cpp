/*
 * Turns a city's raw figures into display numbers, lists of its armies and control texts. The
 * functions keep no state of their own; each works from its arguments at the moment of the call.
 */
#include "city/CityFigures.h"

#include "base/TextConv.h"
#include "base/wlib_math.h"
#include "campaign/Castle.h"
#include "campaign/CastleResource.h"
#include "campaign/WorldArmy.h"
#include "people/UnitTypes.h"
#include "ui/Texts.h"

#include <algorithm>

int32_t CITY_Percent(double dValue) { return WLIB_Round(100.0 * dValue); }

int32_t CITY_PhilosophyBonus(const CCastle& city, int nAspect)
{
    // A factor of 1.15 gives 15 and one of 0.9 gives -10. Rounding absorbs the binary error of the
    // subtraction.
    return WLIB_Round(100.0 * (city.GetPhilosophyFactor(nAspect) - 1.0));
}

int32_t CITY_MilitaryStrength(CCastle& city)
{
    return WLIB_RoundF(static_cast<float>(city.GetStrength()) / UNITS_GetDefaultSkillFactor());
}

int32_t CITY_Wealth(const CCastle& city)
{
    // With efficiency 1, 100,000 people and a treasury of 5,000 this is 7,000 + 2,500 = 9,500.
    const double d = 0.07 * city.GetEconomyEfficiency() * city.GetPopulation() +
                     static_cast<double>(city.GetResources().m_nTreasury) * 0.5;
    // Clamped first, because converting a double outside the int32_t range is undefined.
    return static_cast<int32_t>(std::clamp(d, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

int32_t CITY_UnitsOnDuty(const CCastle& city)
{
    // Summed in 64 bits, so that many large armies cannot overflow before the clamp.
    int64_t n = 0;
    for (const CWorldArmy* army : city.m_BasedArmies)
        if (army)
            n += army->GetUnitCount();
    return static_cast<int32_t>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
}

std::vector<CWorldArmy*> CITY_ArmiesOfKind(const CCastle& city, int32_t nKind)
{
    std::vector<CWorldArmy*> out;
    // Any negative kind takes every army; null entries are skipped.
    for (CWorldArmy* army : city.m_BasedArmies)
        if (army && (nKind < 0 || army->m_nKind == nKind))
            out.push_back(army);
    return out;
}

// "Direct control", "direct control, automatic" or "self control".
std::u16string CITY_ControlText(const CCastle& city)
{
    const bool automatic = (city.m_nControlFlags & CCastle::CONTROL_NOT_PLAYER) != 0;
    // Direct control is tested first, so the automatic bit has no effect on a self-governed city.
    const char* key = !city.IsDirectControl() ? "LOCALTEXT_GCITYPOPUP_CITY_SELF_CTRL"
                      : automatic             ? "LOCALTEXT_GCITYPOPUP_DIRECT_CTRL_AUTO"
                                              : "LOCALTEXT_GCITYPOPUP_CITY_DIRECT_CTRL";
    return WLIB_JoinWide({u" ", UI_GetLocalText(key)});
}

std::u16string CITY_PolicyText(const CCastle& city)
{
    const int32_t flags = city.m_nControlFlags;
    const char* key = "LOCALTEXT_GCITYPOPUP_NOT_APPLICABLE";
    // Both conditions are needed: the focus bits are read only for a directly controlled city that
    // runs automatically.
    if (city.IsDirectControl() && (flags & CCastle::CONTROL_NOT_PLAYER) != 0)
        key = (flags & CCastle::CONTROL_ECONOMIC) != 0   ? "LOCALTEXT_GCITYPOPUP_GOV_POLICY_ECO"
              : (flags & CCastle::CONTROL_MILITARY) != 0 ? "LOCALTEXT_GCITYPOPUP_GOV_POLICY_MILITARY"
              : (flags & CCastle::CONTROL_CULTURE) != 0  ? "LOCALTEXT_GCITYPOPUP_GOV_POLICY_CULTURE"
                                                         : "LOCALTEXT_GCITYPOPUP_GOV_POLICY_BALANCED";
    return WLIB_JoinWide({u" ", UI_GetLocalText(key)});
}
