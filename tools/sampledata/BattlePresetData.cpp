/*
 * Fits the sample battle campaigns to the single-battle presets of the menu. PresetOf turns a
 * campaign id into its preset, and the count and kind functions read from it how many nations to
 * build and of which people. DressSampleBattleCampaign then works on the built campaign, putting a
 * new lord above each named army's leader. Without a preset the three answer 0, the fallback kind
 * and plain success, so callers need not tell battles from other campaigns.
 */
#include "BattlePresetData.h"

#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "shell/SMenuBattleInfo.h"

#include <cstdio>
#include <set>
#include <string>

namespace
{
constexpr int FIRST_BATTLE_CAMPAIGN = 3;
constexpr int32_t ALLY = 1;

// The commanders' given names, by civilisation 1..8 (our own).
const char* const COMMANDER_NAMES[8][2] = {{"Tarquin", "Servius"}, {"Hamilcar", "Bostar"}, {"Arsaces", "Vahram"},
                                           {"Ramose", "Horemheb"}, {"Vikram", "Ashvin"},  {"Zhao", "Tian"},
                                           {"Kublan", "Orda"},     {"Vercin", "Ategnat"}};
constexpr int PORTRAIT_COUNT = 12;

const CSMenuBattleInfo::SPreset* PresetOf(int nId)
{
    // Campaign 3 maps to preset 0 and 11 to preset 8; callers test the result for null.
    return CSMenuBattleInfo::GetPreset(nId - FIRST_BATTLE_CAMPAIGN);
}
} // namespace

std::vector<std::string> SampleBattleCommanderNames()
{
    std::vector<std::string> names;
    for (const auto& pair : COMMANDER_NAMES)
        for (const char* pszName : pair)
            names.push_back(pszName);
    return names;
}

int SampleBattleNationCount(int nId)
{
    const CSMenuBattleInfo::SPreset* preset = PresetOf(nId);
    if (!preset)
        return 0;
    int count = 0;
    // The largest army id counts, not the number of sides: armies 2 and 5 need five nations, since
    // army n belongs to nation n.
    for (int k = 0; k < preset->sideCount; ++k)
        count = std::max(count, static_cast<int>(preset->sides[k].army));
    return count;
}

int SampleBattleNationKind(int nId, int n, int fallbackKind)
{
    const CSMenuBattleInfo::SPreset* preset = PresetOf(nId);
    if (!preset)
        return fallbackKind;
    const CSMenuBattleInfo info(nId - FIRST_BATTLE_CAMPAIGN);
    // Army ids start at 1 and nation indices at 0, hence n + 1; the final - 1 turns a civilisation
    // into a kind.
    for (int k = 0; k < preset->sideCount; ++k)
        if (preset->sides[k].army == n + 1)
            return (preset->sides[k].relations[0] == ALLY ? info.m_nCivilization1 : info.m_nCivilization2) - 1;
    return fallbackKind;
}

// Changes are made side by side and not undone, so after a false return the campaign may be partly
// dressed and should not be used.
bool DressSampleBattleCampaign(int nId, CCampaignData& c, std::string& error)
{
    const CSMenuBattleInfo::SPreset* preset = PresetOf(nId);
    if (!preset)
        return true;
    const CSMenuBattleInfo info(nId - FIRST_BATTLE_CAMPAIGN);
    std::set<std::string> given; // the lords' given names so far: two lords of one people differ
    for (int k = 0; k < preset->sideCount; ++k)
    {
        const CSMenuBattleInfo::SSide& row = preset->sides[k];
        CWorldArmy* army = c.GetWorldArmies().FindById(row.army);
        CCastle* home = army ? army->GetHomeCity() : nullptr;
        CPerson* leader = army ? c.GetPersons().FindById(army->m_nLeaderId) : nullptr;
        if (!home || !leader)
        {
            error = "battle campaign " + std::to_string(nId) + " lacks world army " + std::to_string(row.army);
            return false;
        }
        // The first side's allies fight for the civilisation shown first, the others for the second.
        const int32_t civilization = row.relations[0] == ALLY ? info.m_nCivilization1 : info.m_nCivilization2;
        home->SetStoredCivilization(civilization);

        // The lord takes the command; the army's former leader serves under him.
        CPerson* lord = c.NewPerson(row.lord);
        // The preset refers to its lord by this exact id, so a person created under another id is
        // a failure too.
        if (!lord || lord->GetId() != row.lord)
        {
            error = "battle campaign " + std::to_string(nId) + ": lord id " + std::to_string(row.lord) + " is taken";
            return false;
        }
        lord->SetFamilyName(leader->GetFamilyName());
        // The table has rows for civilisations 1 to 8 only. Sides 0 and 2 of one people would both
        // pick name 0, so the second of them takes name 1; two names cover two lords a people.
        const char* pszGiven = COMMANDER_NAMES[civilization - 1][k % 2];
        if (given.count(pszGiven))
            pszGiven = COMMANDER_NAMES[civilization - 1][(k + 1) % 2];
        given.insert(pszGiven);
        lord->SetPersonalName(pszGiven);
        lord->SetKnownAsName(lord->GetPersonalName());
        const std::string full = std::string(lord->GetPersonalName()) + " " + lord->GetFamilyName();
        lord->SetFullName(full.c_str());
        lord->UpdateShortName();
        lord->m_szPortraitFile.Set(
            ("images\\cmn\\portraits\\cmn_icon_Portrait" + std::to_string(1 + row.lord % PORTRAIT_COUNT) + ".bmp").c_str());
        lord->m_nMale = 1;
        lord->m_nBirthYear = leader->m_nBirthYear - 6;
        // Year 0 is skipped: a leader born in year 6 gives 0, which becomes -1.
        if (lord->m_nBirthYear == 0)
            lord->m_nBirthYear = -1;
        lord->SetJob(PERSON_JOB_OFFICER);
        lord->m_nNationId = leader->m_nNationId;
        lord->SetBaseCityId(home->GetId());
        lord->m_nHomeCityId = home->GetId();
        lord->SetBaseCityLink(home);
        lord->m_nCivilization = civilization;
        // The skills come from the lord's id, not from chance, so each run writes the same values:
        // id 100 gets leadership 70 and combat skill 75. Leadership ends at 89, within int8_t.
        lord->SetLeadership(static_cast<int8_t>(60 + row.lord % 30));
        lord->SetCombatSkill(55 + row.lord % 40);
        lord->m_nPoliticalSkill = 30 + row.lord % 50;
        lord->SetNavalSkill(10 + row.lord % 30);
        lord->m_nPopularity = 500 + row.lord % 1000;
        lord->m_nLoyalty = 80;
        lord->m_nPhilosophyFlag = leader->m_nPhilosophyFlag;
        lord->m_JoinDate = leader->m_JoinDate;
        lord->StoreUnitType(row.lord % 5);
        lord->StoreSoldierCount(300 + row.lord % 300);
        lord->m_nWorldArmyId = army->m_nId;
        // The former leader's superior and the army's leader id must both name the lord, or the
        // chain of command disagrees with the army.
        leader->m_nSuperiorId = lord->GetId();
        army->m_Generals.AddHead(lord);
        army->m_nLeaderId = lord->GetId();
    }
    return true;
}
