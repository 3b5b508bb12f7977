#include "campaign/CityControl.h"

#include "campaign/Castle.h"
#include "campaign/WorldArmy.h"
#include "people/Nation.h"

#include <vector>

int32_t CAMPAIGN_ControlWordFor(int32_t current, int32_t nChoice)
{
    constexpr int32_t FOCUS = CCastle::CONTROL_MILITARY | CCastle::CONTROL_ECONOMIC | CCastle::CONTROL_CULTURE;
    constexpr int32_t ALL = FOCUS | CCastle::CONTROL_SELF | CCastle::CONTROL_NOT_PLAYER;
    const int32_t kept = current & ~ALL;
    switch (nChoice)
    {
    case CITY_CONTROL_DIRECT: return kept;
    case CITY_CONTROL_AUTO_BALANCED: return kept | CCastle::CONTROL_NOT_PLAYER;
    case CITY_CONTROL_AUTO_MILITARY: return kept | CCastle::CONTROL_NOT_PLAYER | CCastle::CONTROL_MILITARY;
    case CITY_CONTROL_AUTO_ECONOMY: return kept | CCastle::CONTROL_NOT_PLAYER | CCastle::CONTROL_ECONOMIC;
    case CITY_CONTROL_AUTO_CULTURE: return kept | CCastle::CONTROL_NOT_PLAYER | CCastle::CONTROL_CULTURE;
    case CITY_CONTROL_SELF: return kept | CCastle::CONTROL_SELF;
    default: return current;
    }
}

bool CAMPAIGN_SetCityControl(CCastle& city, int32_t nChoice)
{
    if (nChoice < CITY_CONTROL_DIRECT || nChoice > CITY_CONTROL_SELF)
        return false;
    // The armies concerned, in order: the nation's for the capital, then those based at the city.
    std::vector<CWorldArmy*> armies;
    if (city.IsCapital())
        for (const auto& e : city.GetOwnerNation()->GetWorldArmies())
            armies.push_back(e.pObject);
    armies.insert(armies.end(), city.m_BasedArmies.begin(), city.m_BasedArmies.end());
    const uint8_t automatic = nChoice != CITY_CONTROL_DIRECT ? 1 : 0;
    for (CWorldArmy* army : armies)
    {
        if (!army)
            continue;
        const bool newlyAutomatic = automatic && !army->m_bAutomatic;
        army->m_bAutomatic = automatic;
        if (newlyAutomatic)
            army->ThinkAI();
    }
    // The control word: SetControlMode for direct and self control, the policies as their bits.
    if (nChoice == CITY_CONTROL_DIRECT)
        city.SetControlMode(0);
    else if (nChoice == CITY_CONTROL_SELF)
        city.SetControlMode(CCastle::CONTROL_SELF);
    else
        city.m_nControlFlags = CAMPAIGN_ControlWordFor(city.m_nControlFlags, nChoice);
    return true;
}
