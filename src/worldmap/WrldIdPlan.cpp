/*
 * Registers the map's sprite id ranges in one plan and its text block ranges in another, and
 * checks whether a campaign's ids fit them. A sprite's id is its range's base plus the object's
 * id, so the spans are what keeps two kinds of object apart. CheckCampaign has to pass before
 * sprites are made from a campaign's ids.
 */
#include "worldmap/WrldIdPlan.h"

#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "campaign/WrldInfluenceMap.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"

CWrldIdPlan::CWrldIdPlan()
{
    // Neighbouring ranges may touch without a gap: castle 500 has its flag at 503 + 500 = 1003,
    // and the flag backgrounds begin at 1004. Widening a span therefore means moving the bases
    // after it.
    const SEntry plan[] = {
        {"minimap", MINIMAP},
        {"castle", CASTLE_SPRITE},
        {"castle flag", CASTLE_FLAG},
        {"castle flag background", CASTLE_FLAG_BKGND},
        {"army figure", ARMY_FIGURE},
        {"army banner", ARMY_BANNER},
        {"embarked army", ARMY_EMBARKED},
        {"embarked army banner", ARMY_EMBARKED_BANNER},
        {"fleet", FLEET_FIGURE},
        {"army panel", ARMY_PANEL},
        {"button bar", BUTTON_BAR},
        {"army stack counter", ARMY_STACK_COUNTER},
        {"army control marker", ARMY_CONTROL_MARKER},
        {"stack buttons", STACK_BUTTONS},
        {"army minimap dot", ARMY_MINIMAP_DOT},
        {"castle minimap dot", CASTLE_MINIMAP_DOT},
        {"marker", MARKER},
        {"way-point markers", WAYPOINT_MARKERS},
        {"step markers", STEP_MARKERS},
        {"map points", MAP_POINTS},
        {"nation emblem", NATION_EMBLEM},
        {"nation flag background", NATION_FLAG_BKGND},
        {"castle unrest", CASTLE_UNREST},
        {"castle alert", CASTLE_ALERT},
        {"castle exclamation", CASTLE_EXCLAMATION},
        {"castle information", CASTLE_INFO},
        {"castle production", CASTLE_PRODUCTION},
        {"castle army status", CASTLE_ARMY_STATUS},
        {"army panel icons", PANEL_ICONS},
        {"overlay legend", OVERLAY_LEGEND},
    };
    for (const SEntry& entry : plan)
        Add(entry.strName, entry.range);
}

const CUiIdPlan& CWrldIdPlan::TextPlan()
{
    // Built on the first call and shared by later ones, so the returned reference stays valid.
    static const CUiIdPlan plan = {
        {"date texts", DATE_TEXTS},
        {"overlay legend texts", LEGEND_TEXTS},
        {"loading text", LOADING_TEXT},
        {"army panel texts", ARMY_PANEL_TEXTS},
    };
    return plan;
}

namespace
{
// Returns false so that a check can report and leave in one statement; city 501 gives "city id 501
// lies outside 0..500".
bool Fail(std::string& strReason, const char* what, int32_t id, int32_t max)
{
    strReason = std::string(what) + " " + std::to_string(id) + " lies outside 0.." + std::to_string(max);
    return false;
}
} // namespace

// Stops at the first id that does not fit, and leaves strReason untouched when all fit. Null list
// entries are skipped.
bool CWrldIdPlan::CheckCampaign(CCampaignData& campaign, std::string& strReason)
{
    for (const CCastle* castle : campaign.GetCastles())
        if (castle && (castle->GetId() < 0 || castle->GetId() > MAX_CASTLE_ID))
            return Fail(strReason, "city id", castle->GetId(), MAX_CASTLE_ID);
    // Army 10001 would get the figure id 1505 + 10001 = 11506, which is the banner of army 0.
    for (const CWorldArmy* army : campaign.GetWorldArmies())
        if (army && (army->m_nId < 0 || army->m_nId > MAX_ARMY_ID))
            return Fail(strReason, "army id", army->m_nId, MAX_ARMY_ID);
    for (const CNation* nation : campaign.GetNations())
        if (nation && (nation->GetId() < 0 || nation->GetId() > MAX_NATION_ID))
            return Fail(strReason, "nation id", nation->GetId(), MAX_NATION_ID);
    // No range of the plan is sized by person ids; this bound stands by itself.
    for (const CPerson* person : campaign.GetPersons())
        if (person && (person->GetId() < 0 || person->GetId() > MAX_PERSON_ID))
            return Fail(strReason, "person id", person->GetId(), MAX_PERSON_ID);
    // Here the number of sites is tested, not their ids: 302 pass, 303 are refused.
    if (campaign.GetMapSites().GetCount() > MAX_MAP_POINTS)
    {
        strReason = std::to_string(campaign.GetMapSites().GetCount()) + " map points (at most " +
                    std::to_string(MAX_MAP_POINTS) + ")";
        return false;
    }
    return true;
}
