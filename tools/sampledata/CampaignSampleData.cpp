#include "CampaignSampleData.h"

#include "BattlePresetData.h"
#include "PersonData.h"

#include "SampleWorldMap.h"
#include "WorldEventData.h"

#include "base/MyFile.h"
#include "base/PathMapInformation.h"
#include "base/RandStream.h"
#include "base/wlib_math.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignDataList.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/CityArmyActions.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "campaign/WrldEventDB.h"
#include "campaign/WrldInfluenceMap.h"
#include "people/HistoryList.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace
{

const char* const MASTER_LIST_FILE = "data\\wrld\\wrld_data_CampaignStartMasterList.ste";

// ---- cities ---------------------------------------------------------------------------------------------

struct SCity
{
    int32_t nId;
    const char* pszName;
    int32_t nRegion;
    int32_t nCivilization;
    int32_t nPopulation;
};

// Regions match the civilisations' name lists (5 Roman, 13-15 Carthaginian, 24-34 Persian, 16 and 21
// Egyptian, 35-42 Indian and steppe, 43-52 Chinese, 0-4 Celtic). The cells are the sample world's
// (SAMPLE_CITY_CELLS, in the same order).
const SCity CITIES[SAMPLE_CITY_COUNT] = {
    {1, "Aventia", 5, 1, 42000},   {2, "Brundis", 5, 1, 18000},    {3, "Carthalo", 13, 2, 38000},
    {4, "Dunmere", 1, 8, 12000},   {5, "Elbaris", 2, 8, 15000},    {6, "Ferrox", 4, 8, 9000},
    {7, "Gadira", 14, 2, 21000},   {8, "Hesperon", 16, 4, 30000},  {9, "Istra", 21, 4, 14000},
    {10, "Jorvan", 24, 3, 26000},  {11, "Karsa", 25, 3, 33000},    {12, "Lumeth", 43, 6, 16000},
    {13, "Marakand", 37, 7, 11000}, {14, "Nisapur", 41, 5, 28000}, {15, "Orchon", 38, 7, 8000},
    {16, "Pataliva", 40, 5, 24000},
};
static_assert(SAMPLE_CITY_COUNT == SAMPLE_WORLD_CITY_COUNT);
// Every city starts about as content as the month's rule keeps it under the starting taxes (city 0.3 and
// national 0.2: a target of about 60 to 65). A city at 0 would start in unrest, and its nation's reign
// record would start from a happiness score of 0. The border war's cities are the exception: they start
// in unrest, so that the weak city beside the front raises no garrison before the rash army reaches it
// (the campaign shows every kind of engagement, a city taken without a battle among them).
constexpr int32_t SAMPLE_CITY_HAPPINESS = 60;

// ---- nations --------------------------------------------------------------------------------------------

struct SNationKind
{
    const char* pszName;
    const char* pszPlural;
    const char* pszSingular;
    int32_t nCivilization;
};

const SNationKind NATION_KINDS[8] = {
    {"Aventine Republic", "Aventines", "Aventine", 1}, {"Carthalan League", "Carthalans", "Carthalan", 2},
    {"Karsan Empire", "Karsans", "Karsan", 3},         {"Kingdom of Hesperon", "Hesperians", "Hesperian", 4},
    {"Nisapuri Realm", "Nisapuri", "Nisapuri", 5},     {"Middle Dominion", "Dominions", "Dominion", 6},
    {"Steppe Horde", "Riders", "Rider", 7},            {"Tribes of Dunmere", "Dunmerians", "Dunmerian", 8},
};

// The name list of each people (data\cmn), in the order of NATION_KINDS (Roman, Carthaginian, Persian,
// Egyptian, Indian, Chinese, steppe, Celtic): a nation's persons carry names of its own people's list.
const char* const PEOPLE_NAME_LISTS[8] = {
    "name list roman.txt",  "name list carthage.txt", "name list persian.txt", "name list egyptian.txt",
    "name list indian.txt", "name list chinese.txt",  "name list huns.txt",    "name list celtic.txt"};

// One sample campaign: how many nations, which kinds, the year and the player's nation.
struct SCampaign
{
    const char* pszTitle;
    int nNations;
    int nFirstKind;
    int32_t nYear;
    int nPlayer; // index among the campaign's nations
};

const SCampaign CAMPAIGNS[SAMPLE_CAMPAIGN_COUNT] = {
    {"The Age of Kingdoms", 6, 0, -270, 0},    {"The Western Sea", 5, 0, -260, 0},
    {"The Last Republic", 4, 0, -220, 0},     {"Battle of the Pass", 2, 2, -300, 1},
    {"Battle of the Gulf", 2, 7, -280, 0},     {"Battle of the Inland Sea", 3, 1, -260, 0},
    {"Battle of Carthalo", 2, 1, -240, 1},     {"Battle of the Steppe", 2, 6, -230, 0},
    {"Battle of Nisapur", 3, 4, -210, 1},      {"Battle of Aventia", 2, 0, -200, 0},
    {"Battle of the Ridge", 3, 3, -190, 2},    {"Battle of the Coast", 2, 5, -180, 1},
    {"The Three Roads", 3, 0, -240, 0},
    {"The Client Kingdom", 2, 0, -170, 0},
    {"The Border War", 2, 1, -160, 0},
    {"The Court", 3, 0, -150, 0},
};
// The client kingdom's small nation (its second) holds this city alone; the player's nation the rest.
constexpr int32_t CLIENT_KINGDOM_CITY = 6;
constexpr int CLIENT_KINGDOM_KIND = 7;
// The border war: the Carthalans of the west (the player's, cities 1-7, capital Brundis) against the
// Hesperians of the east (cities 8-16, capital Hesperon). The border runs from Ferrox in the north to
// Gadira on the inland sea. Ferrox holds reserves enough for a garrison; Gadira holds none and no army.
// Each nation's fleet lies in a harbour of the inland sea (Gadira's, Hesperon's).
constexpr int BORDER_WAR_KINDS[2] = {1, 3};
constexpr int32_t BORDER_WAR_LAST_WESTERN_CITY = 7;
constexpr int32_t BORDER_WAR_CAPITALS[2] = {2, 8};
constexpr int32_t BORDER_WAR_PORTS[2] = {7, 8};
constexpr int32_t BORDER_WAR_GARRISON_CITY = 6;
constexpr int32_t BORDER_WAR_WEAK_CITY = 7;
// Where the land armies stand at the start: the western in the field east of Gadira, the eastern 12
// cells further east; the second eastern army 6 cells east of Ferrox.
constexpr CPt2i BORDER_WAR_FIELD_CELLS[2] = {CPt2i(280, 125), CPt2i(292, 125)};
constexpr CPt2i BORDER_WAR_SIEGE_CELL(246, 40);
// The court's nations: the player's Aventines, the Hesperians (a political treaty with the player) and
// the Nisapuri (none); its cities' owners by city index, and the cities the city screens tell apart.
constexpr int COURT_KINDS[3] = {0, 3, 4};
constexpr size_t COURT_OWNERS[SAMPLE_CITY_COUNT] = {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 2, 2, 2};
constexpr int32_t COURT_INLAND_CITY = 2;         // Brundis: direct control, no harbour
constexpr int32_t COURT_MARKET_CITY = 3;         // Carthalo: a market that stands, to read its production
constexpr int32_t COURT_SELF_CONTROL_CITY = 4;   // Dunmere: run by its governor
constexpr int32_t COURT_UNREST_CITY = 5;         // Elbaris: in unrest
constexpr int32_t COURT_NO_CIVILISATION_CITY = 6; // Ferrox: civilisation 0
constexpr int32_t COURT_PORT_CITY = 7;           // Gadira: direct control, a harbour on the inland sea
constexpr int32_t COURT_PORT_SHIP_TYPE = 8; // the ships' unit type
constexpr int32_t COURT_PORT_SHIPS = 3;
constexpr int32_t COURT_PORT_GOLD = 1000;  // the market (900) and the barracks (300) are within reach
constexpr int32_t COURT_INLAND_GOLD = 100; // below every building's price
// The Western Sea opens at war: Rome (its first nation) against Carthage (its second), without the trade
// treaty the other large campaigns give their first two nations. Their field armies stand on the road
// between Brundis and Carthalo, one march apart, so that whichever of the two the player leads, his army
// reaches the enemy's in his first turn.
constexpr int WESTERN_SEA_WAR[2] = {0, 1};
constexpr CPt2i WESTERN_SEA_FRONT_CELLS[2] = {CPt2i(128, 118), CPt2i(134, 118)};
// The two field armies are of a size, so that the first battle is a fight and not a rout: the leader's
// division and the sub-commander's carry these soldiers in both (the generated spread gave Rome 374
// and Carthage 1,062).
constexpr int32_t WESTERN_SEA_FRONT_SOLDIERS[2] = {420, 300};

// The three campaigns of the campaign menu (ids 0-2) tell one story each: their nations carry names of
// the menu's selectable lists, and each is of the people its name promises (its persons' names, its
// civilisation) with its capital in that people's region. The menu's texts (title, description) name
// the same year and the same number of nations (checked by the sample data tests).
struct SMenuNation
{
    const char* pszName;
    int nKind;      // index into NATION_KINDS
    int32_t nCapital; // city id
};

constexpr int MENU_CAMPAIGN_COUNT = 3;
constexpr int MENU_NATIONS_MAX = 6;
const SMenuNation MENU_NATIONS[MENU_CAMPAIGN_COUNT][MENU_NATIONS_MAX] = {
    // The Age of Kingdoms, 270 BC: six nations from the western shores to the eastern rivers.
    {{"Rome", 0, 1}, {"Carthage", 1, 3}, {"Egypt", 3, 8}, {"Persia", 2, 11}, {"Qin", 5, 12}, {"Gaul", 7, 4}},
    // The Western Sea, 250 BC: two sea powers and three nations on the shores around them.
    {{"Rome", 0, 1}, {"Carthage", 1, 3}, {"Gaul", 7, 4}, {"Egypt", 3, 8}, {"Persia", 2, 11}, {nullptr, 0, 0}},
    // The Last Republic, 220 BC: the republic's two factions, the river kingdom and the eastern empire.
    {{"Caesarians", 0, 1}, {"Antonians", 0, 2}, {"Egypt", 3, 8}, {"Parthia", 2, 11}, {nullptr, 0, 0}, {nullptr, 0, 0}},
};

// Each menu ruler's biography: a text key of the sample texts (shown on the ruler card).
const char* const MENU_RULER_DESCRIPTIONS[MENU_CAMPAIGN_COUNT][MENU_NATIONS_MAX] = {
    {"LOCALTEXT_CMENU_RULER_DESC_0_1", "LOCALTEXT_CMENU_RULER_DESC_0_2", "LOCALTEXT_CMENU_RULER_DESC_0_3",
     "LOCALTEXT_CMENU_RULER_DESC_0_4", "LOCALTEXT_CMENU_RULER_DESC_0_5", "LOCALTEXT_CMENU_RULER_DESC_0_6"},
    {"LOCALTEXT_CMENU_RULER_DESC_1_1", "LOCALTEXT_CMENU_RULER_DESC_1_2", "LOCALTEXT_CMENU_RULER_DESC_1_3",
     "LOCALTEXT_CMENU_RULER_DESC_1_4", "LOCALTEXT_CMENU_RULER_DESC_1_5", nullptr},
    {"LOCALTEXT_CMENU_RULER_DESC_2_1", "LOCALTEXT_CMENU_RULER_DESC_2_2", "LOCALTEXT_CMENU_RULER_DESC_2_3",
     "LOCALTEXT_CMENU_RULER_DESC_2_4", nullptr, nullptr},
};

// The menu shows each campaign's rulers with their own portraits (their buttons on the map and the
// card's portrait), so that the three campaigns do not look alike. The menu shares one portrait among
// rulers of the same person id in different campaigns: the persons of campaigns 1 and 2 take ids from
// a range of their own (MENU_PERSON_ID_BASE x campaign id), and their rulers portraits of their own
// (SAMPLE_PORTRAIT_COUNT's pictures beyond the twelve the other persons wear; campaign 0 keeps the
// portraits it had).
constexpr int32_t MENU_PERSON_ID_BASE = 1000;
constexpr int MENU_RULER_PORTRAITS[MENU_CAMPAIGN_COUNT][MENU_NATIONS_MAX] = {
    {0, 0, 0, 0, 0, 0}, {13, 14, 15, 16, 17, 0}, {18, 19, 20, 21, 0, 0}};

// A small deterministic spread for person figures.
int32_t Spread(int32_t seed, int32_t lo, int32_t hi)
{
    const uint32_t h = static_cast<uint32_t>(seed) * 2654435761u;
    return lo + static_cast<int32_t>((h >> 8) % static_cast<uint32_t>(hi - lo + 1));
}

struct SBuilder
{
    CCampaignData& c;
    int32_t nYear;
    int nSerial = 0;
    int32_t nFirstPersonId = 0; // above 0: the persons take the ids from here on, in the order made

    // The names given so far. No two persons of a campaign share a full name, and each people's persons
    // of one sex take its given names in turn, the given name changing first, so that persons made
    // together (an army's commanders, a family) are told apart by the name their cards show.
    std::set<std::string> usedNames;
    int anNamed[8][2] = {};
    std::map<int32_t, int> personKinds; // person id -> people, for the persons named here

    // Given names longer than this are passed over while others are free: the name under a general's
    // card on the deployment screen has the width of the card's column.
    static constexpr size_t CARD_NAME_CHARACTERS = 9;

    // Names the person from the name list of the people nKind (it indexes NATION_KINDS): the next pair
    // of given and family name whose full name is free, whose given name is not a single battle's lord's
    // (they take the family of the army's leader), not in `avoid` and fits under a card; failing that
    // the next such pair of any length, then one that may share a lord's given name.
    void Name(CPerson& p, bool bMale, int nKind, const std::set<std::string>* avoid = nullptr)
    {
        const SSampleNameList names = SampleNameList(PEOPLE_NAME_LISTS[nKind], bMale);
        if (names.given.empty() || names.family.empty())
            return;
        static const std::vector<std::string> lords = SampleBattleCommanderNames();
        int& nNext = anNamed[nKind][bMale ? 1 : 0];
        const int nGiven = static_cast<int>(names.given.size());
        const int nPairs = nGiven * static_cast<int>(names.family.size());
        int nPick = nNext;
        bool bFound = false;
        for (int nPass = 0; nPass < 3 && !bFound; ++nPass)
            for (int t = 0; t < nPairs && !bFound; ++t)
            {
                const int n = nNext + t;
                const char* pszGiven = names.given[static_cast<size_t>(n % nGiven)];
                const std::string full =
                    std::string(pszGiven) + " " + names.family[static_cast<size_t>((n / nGiven) % (nPairs / nGiven))];
                const bool bLord = std::find(lords.begin(), lords.end(), pszGiven) != lords.end();
                const bool bAvoided = avoid && avoid->count(pszGiven);
                if (!usedNames.count(full) && !bAvoided && (nPass == 2 || !bLord) &&
                    (nPass >= 1 || std::strlen(pszGiven) <= CARD_NAME_CHARACTERS))
                {
                    nPick = n;
                    bFound = true;
                }
            }
        nNext = nPick + 1;
        const char* pszGiven = names.given[static_cast<size_t>(nPick % nGiven)];
        const char* pszFamily = names.family[static_cast<size_t>((nPick / nGiven) % (nPairs / nGiven))];
        p.SetFamilyName(pszFamily);
        p.SetPersonalName(pszGiven);
        p.SetKnownAsName(pszGiven);
        const std::string full = std::string(pszGiven) + " " + pszFamily;
        usedNames.insert(full);
        p.SetFullName(full.c_str());
        p.UpdateShortName();
        personKinds[p.GetId()] = nKind;
    }

    // The commanders of each world army, in the army list's order, show distinct given names: a
    // commander whose given name an earlier one of his army shows is named anew (the lords of the
    // single battles, named elsewhere, keep theirs).
    void MakeArmyNamesDistinct()
    {
        for (CWorldArmy* pArmy : c.GetWorldArmies())
        {
            if (pArmy == nullptr)
                continue;
            std::set<std::string> shown;
            for (CPerson* p : pArmy->m_Generals)
            {
                if (p == nullptr)
                    continue;
                const auto kind = personKinds.find(p->GetId());
                if (shown.count(p->GetKnownAsName()) && kind != personKinds.end())
                    Name(*p, p->m_nMale != 0, kind->second, &shown);
                shown.insert(p->GetKnownAsName());
            }
        }
    }

    // The campaign was cleared first (BuildSampleCampaign): its few hundred persons and few armies lie
    // far inside the id plan, so neither id allocator refuses one.
    CPerson* MakePerson(CNation& nation, CCastle& city, int32_t nJob, bool bMale, int32_t nAge, int nKind)
    {
        const int k = nSerial++;
        CPerson* p = c.NewPerson(nFirstPersonId > 0 ? nFirstPersonId + k : -1);
        Name(*p, bMale, nKind);
        p->m_szPortraitFile.Set(("images\\cmn\\portraits\\cmn_icon_Portrait" + std::to_string(1 + k % 12) + ".bmp").c_str());
        p->m_nMale = bMale ? 1 : 0;
        p->m_nBirthYear = nYear - nAge;
        if (p->m_nBirthYear == 0)
            p->m_nBirthYear = -1;
        p->SetJob(nJob);
        p->m_nNationId = nation.GetId();
        p->SetBaseCityId(city.GetId());
        p->m_nHomeCityId = city.GetId();
        p->SetBaseCityLink(&city);
        p->m_nCivilization = NATION_KINDS[nKind].nCivilization;
        p->SetLeadership(static_cast<int8_t>(Spread(k * 7 + 1, 30, 90)));
        p->SetCombatSkill(Spread(k * 11 + 2, 20, 95));
        p->m_nPoliticalSkill = Spread(k * 13 + 3, 20, 95);
        p->SetNavalSkill(Spread(k * 17 + 4, 5, 60));
        p->m_nPopularity = Spread(k * 19 + 5, 100, 2000);
        p->m_nLoyalty = Spread(k * 23 + 6, 50, 95);
        p->m_nAchievement = Spread(k * 29 + 7, 0, 300);
        static const int32_t PHILOSOPHIES[] = {1, 8, 64, 512, 1024, 2048};
        p->m_nPhilosophyFlag = PHILOSOPHIES[k % 6];
        p->m_JoinDate = CDate(nYear - std::min(std::max(nAge - 15, 0), 10), 0);
        if (nJob == PERSON_JOB_OFFICER)
        {
            p->StoreUnitType(k % 5);
            p->StoreSoldierCount(Spread(k * 31 + 8, 120, 600));
        }
        return p;
    }
};

// The harbour cell of the city: the sample world's harbour beside it (two cells off); null for an inland
// city.
const CPt2i* FindHarbourOf(const CCastle& city, const std::vector<CPt2i>& harbours)
{
    const CPt2i cell(city.GetPosition().x / 15, city.GetPosition().y / 15);
    const CPt2i* pBest = nullptr;
    int64_t nBest = 0;
    for (const CPt2i& h : harbours)
    {
        const int64_t dx = h.x - cell.x, dy = h.y - cell.y;
        if (dx * dx + dy * dy <= 3 * 3 && (!pBest || dx * dx + dy * dy < nBest))
        {
            pBest = &h;
            nBest = dx * dx + dy * dy;
        }
    }
    return pBest;
}

// A fleet of two admirals (6 and 4 ships) of the nation at the harbour cell, based at the city.
CWorldArmy* AddFleet(SBuilder& b, CNation& nation, CCastle& city, const CPt2i& harbour, int nKind)
{
    CCampaignData& c = b.c;
    CWorldArmy* pFleet = c.NewWorldArmy();
    CPerson* pAdmiral = b.MakePerson(nation, city, PERSON_JOB_OFFICER, true, 44, nKind);
    CPerson* pCaptain = b.MakePerson(nation, city, PERSON_JOB_OFFICER, true, 31, nKind);
    pAdmiral->StoreUnitType(8);
    pAdmiral->StoreSoldierCount(6);
    pCaptain->StoreUnitType(8);
    pCaptain->StoreSoldierCount(4);
    pCaptain->m_nSuperiorId = pAdmiral->GetId();
    pFleet->SetHomeCity(&city);
    pFleet->m_nKind = CWorldArmy::KIND_FLEET;
    pFleet->m_nOrders = CWorldArmy::ORDERS_FLEET;
    pFleet->m_nStatusWord = 5;
    pFleet->m_bRaised = 1;
    pFleet->m_nLeaderId = pAdmiral->GetId();
    pFleet->m_Generals.AddTail(pAdmiral);
    pFleet->m_Generals.AddTail(pCaptain);
    pFleet->m_nMorale = 70;
    pFleet->m_nSupplies = 200;
    pFleet->m_pPathMap = &c.GetSeaPathMap();
    pFleet->SetPosition(CPt2i(harbour.x * 15 + 7, harbour.y * 15 + 7));
    pAdmiral->m_nWorldArmyId = pFleet->m_nId;
    pCaptain->m_nWorldArmyId = pFleet->m_nId;
    city.m_BasedArmies.push_back(pFleet);
    return pFleet;
}

// The player's fleet of the three roads: at the harbour of the nation's first city that has one.
bool AddPlayersFleet(SBuilder& b, CNation& nation, int nKind, std::string& error)
{
    const std::vector<CPt2i> harbours = SampleHarbourCells();
    for (const auto& e : nation.GetOwnCities())
        if (const CPt2i* pHarbour = FindHarbourOf(*e.pObject, harbours))
        {
            AddFleet(b, nation, *e.pObject, *pHarbour, nKind);
            return true;
        }
    error = "the player's nation of the three roads has no port city";
    return false;
}

// A land army of the nation based at the city, standing at the cell: a rash leader (he marches on a
// city whatever its reserves) and one sub-commander.
CWorldArmy* AddRashArmy(SBuilder& b, CNation& nation, CCastle& city, const CPt2i& cell, int nKind)
{
    CCampaignData& c = b.c;
    CWorldArmy* pArmy = c.NewWorldArmy();
    CPerson* pLeader = b.MakePerson(nation, city, PERSON_JOB_OFFICER, true, 39, nKind);
    CPerson* pSub = b.MakePerson(nation, city, PERSON_JOB_OFFICER, true, 27, nKind);
    pLeader->m_nTemperament = 95;
    pLeader->m_nResolve = 50;
    pSub->m_nSuperiorId = pLeader->GetId();
    pArmy->SetHomeCity(&city);
    pArmy->m_nStatusWord = 5;
    pArmy->m_bRaised = 1;
    pArmy->m_bAutomatic = 1;
    pArmy->m_nLeaderId = pLeader->GetId();
    pArmy->m_Generals.AddTail(pLeader);
    pArmy->m_Generals.AddTail(pSub);
    pArmy->m_nMorale = 75;
    pArmy->m_nSupplies = 300;
    pArmy->m_pPathMap = &c.GetLandPathMap();
    pArmy->SetPosition(CPt2i(cell.x * 15 + 7, cell.y * 15 + 7));
    pLeader->m_nWorldArmyId = pArmy->m_nId;
    pSub->m_nWorldArmyId = pArmy->m_nId;
    city.m_BasedArmies.push_back(pArmy);
    return pArmy;
}

// Every land army takes the field with its leader and ARMY_SUB_COMMANDERS sub-commanders under him: the
// computer's battle deployment gives the lord's sub-commanders the divisions, and a formation plan is
// kept only while six or more divisions stand in the battle. The sub-commanders a dressing added are put
// under the leader; the others are made last, after every other person, so that those keep their
// figures, and each brings one full division (80 soldiers), so that the armies' strength on the world
// map grows little.
constexpr int ARMY_SUB_COMMANDERS = 7;
constexpr int32_t SUB_COMMANDER_SOLDIERS = 80;

void FillArmyCommands(SBuilder& b, const std::vector<CNation*>& nations, const std::vector<int>& kinds)
{
    for (CWorldArmy* pArmy : b.c.GetWorldArmies())
    {
        if (pArmy == nullptr || pArmy->m_nKind != CWorldArmy::KIND_LAND)
            continue;
        CPerson* pLeader = pArmy->GetLeader();
        CCastle* pHome = pArmy->GetHomeCity();
        size_t n = 0;
        while (n < nations.size() && (pLeader == nullptr || nations[n]->GetId() != pLeader->m_nNationId))
            ++n;
        if (pLeader == nullptr || pHome == nullptr || n == nations.size())
            continue;
        int nSubs = 0;
        for (CPerson* p : pArmy->m_Generals)
            if (p != nullptr && p != pLeader)
            {
                p->m_nSuperiorId = pLeader->GetId();
                ++nSubs;
            }
        for (; nSubs < ARMY_SUB_COMMANDERS; ++nSubs)
        {
            CPerson* p = b.MakePerson(*nations[n], *pHome, PERSON_JOB_OFFICER, true, 24 + 2 * nSubs, kinds[n]);
            p->StoreSoldierCount(SUB_COMMANDER_SOLDIERS);
            p->m_nSuperiorId = pLeader->GetId();
            p->m_nWorldArmyId = pArmy->m_nId;
            pArmy->m_Generals.AddTail(p);
        }
    }
}

// The border war's armies: each nation's port on the inland sea puts a fleet to sea, the eastern one
// run by the computer. The western army stands in the field east of Gadira; the eastern army east of
// it; a second eastern army, led as rashly, stands before Ferrox, which holds reserves enough for a
// garrison.
bool DressBorderWar(SBuilder& b, const std::vector<CNation*>& nations, std::string& error)
{
    CCampaignData& c = b.c;
    const std::vector<CPt2i> harbours = SampleHarbourCells();
    for (size_t n = 0; n < nations.size(); ++n)
    {
        CCastle* pCapital = nations[n]->GetCapital();
        CCastle* pPort = c.GetCastles().FindById(BORDER_WAR_PORTS[n]);
        const CPt2i* pHarbour = pPort ? FindHarbourOf(*pPort, harbours) : nullptr;
        if (!pCapital || !pHarbour || pPort->GetOwnerNation() != nations[n])
        {
            error = "a port of the border war has no harbour";
            return false;
        }
        CWorldArmy* pFleet = AddFleet(b, *nations[n], *pPort, *pHarbour, BORDER_WAR_KINDS[n]);
        for (CWorldArmy* pArmy : pCapital->m_BasedArmies)
            if (pArmy->m_nKind == CWorldArmy::KIND_LAND)
            {
                const CPt2i cell = BORDER_WAR_FIELD_CELLS[n];
                pArmy->SetPosition(CPt2i(cell.x * 15 + 7, cell.y * 15 + 7));
                if (n == 1)
                {
                    pArmy->m_bAutomatic = 1;
                    if (CPerson* pLeader = pArmy->GetLeader())
                    {
                        pLeader->m_nTemperament = 95;
                        pLeader->m_nResolve = 50;
                    }
                }
            }
        if (n == 1)
        {
            pFleet->m_bAutomatic = 1;
            pCapital->m_nControlFlags |= CCastle::CONTROL_MILITARY;
            AddRashArmy(b, *nations[n], *pCapital, BORDER_WAR_SIEGE_CELL, BORDER_WAR_KINDS[n]);
        }
    }
    if (CCastle* pGarrison = c.GetCastles().FindById(BORDER_WAR_GARRISON_CITY))
    {
        pGarrison->GetResources().m_nHeavyInfantryCount = 20;
        pGarrison->GetResources().m_nLightInfantryCount = 30;
    }
    if (CCastle* pWeak = c.GetCastles().FindById(BORDER_WAR_WEAK_CITY))
        pWeak->GetResources().m_nPopulation = 3000;
    return true;
}

// The court's cities as the city screens tell them apart; false when the sample world no longer gives
// the port its harbour or the inland city none.
bool DressCourt(CCampaignData& c, std::string& error)
{
    const std::vector<CPt2i> harbours = SampleHarbourCells();
    CCastle* pPort = c.GetCastles().FindById(COURT_PORT_CITY);
    CCastle* pInland = c.GetCastles().FindById(COURT_INLAND_CITY);
    if (!pPort || !FindHarbourOf(*pPort, harbours) || !pInland || FindHarbourOf(*pInland, harbours))
    {
        error = "the court's port has no harbour or its inland city has one";
        return false;
    }
    c.GetCastles().FindById(COURT_SELF_CONTROL_CITY)->m_nControlFlags = CCastle::CONTROL_SELF;
    CCastle* pUnrest = c.GetCastles().FindById(COURT_UNREST_CITY);
    pUnrest->m_bInRevolt = 1;
    pUnrest->m_nHappiness = 0;
    c.GetCastles().FindById(COURT_NO_CIVILISATION_CITY)->SetStoredCivilization(0);
    // The buildings page: the inland city builds its market and can afford none of its missing buildings;
    // the port can afford its barracks and market (the capital, dressed below, its market).
    CNation* pPlayer = pPort->GetOwnerNation();
    CCastle* pCapital = pPlayer ? pPlayer->GetCapital() : nullptr;
    if (!pCapital || pCapital == pPort || pCapital == pInland)
    {
        error = "the court's capital is missing or is its port or inland city";
        return false;
    }
    if (pInland->m_aBuildings[CCastle::SLOT_MARKET].m_nLevel != 0 ||
        pCapital->m_aBuildings[CCastle::SLOT_MARKET].m_nLevel != 0)
    {
        error = "the court's inland city or capital already has its market";
        return false;
    }
    pInland->StartBuildingConstruction(CCastle::SLOT_MARKET, c.GetDate(), 0);
    pPort->GetResources().m_nTreasury = COURT_PORT_GOLD;
    pPort->GetResources().m_nBarracksBuilt = pPort->GetResources().m_nMarketsBuilt = 0;
    pInland->GetResources().m_nTreasury = COURT_INLAND_GOLD;
    return true;
}

// The court's buildings to look at: the capital's barracks, stable (no elephants in Rome), arena and library
// standing, its people following five philosophies, gold for a show; Carthalo's market standing; Gadira a
// Carthalan city whose stable raises elephants.
void DressCourtBuildings(CCampaignData& c, CCastle& capital)
{
    auto stand = [](CCastle& city, std::initializer_list<int> slots)
    {
        CCastleResource& r = city.GetResources();
        for (int slot : slots)
        {
            CCastleBuilding& b = city.m_aBuildings[slot];
            b.m_bUnderConstruction = 0;
            b.m_nLevel = 100;
            b.m_nRequirement = std::max(b.m_nRequirement, 300);
            b.m_nBudget = std::max(b.m_nBudget, 120);
            switch (slot)
            {
            case CCastle::SLOT_BARRACKS: r.m_nBarracksBuilt = std::max(r.m_nBarracksBuilt, 1); break;
            case CCastle::SLOT_STABLE: r.m_nStablesBuilt = std::max(r.m_nStablesBuilt, 1); break;
            case CCastle::SLOT_ARENA: r.m_nArenasBuilt = std::max(r.m_nArenasBuilt, 1); break;
            case CCastle::SLOT_LIBRARY: r.m_nLibrariesBuilt = std::max(r.m_nLibrariesBuilt, 1); break;
            case CCastle::SLOT_MARKET: r.m_nMarketsBuilt = std::max(r.m_nMarketsBuilt, 1); break;
            default: break;
            }
        }
    };
    stand(capital, {CCastle::SLOT_BARRACKS, CCastle::SLOT_STABLE, CCastle::SLOT_ARENA, CCastle::SLOT_LIBRARY});
    const double shares[PHILOSOPHY_COUNT] = {0.1, 0.3, 0.0, 0.0, 0.25, 0.0, 0.0, 0.2, 0.0, 0.0, 0.15};
    std::copy(std::begin(shares), std::end(shares), capital.m_adPhilosophyShares);
    capital.m_nPromotedPhilosophy = PHILOSOPHY_CONFUCIANISM;
    capital.GetResources().m_nTreasury = std::max(capital.GetResources().m_nTreasury, 1500); // for a show or two
    if (CCastle* pMarket = c.GetCastles().FindById(COURT_MARKET_CITY))
        stand(*pMarket, {CCastle::SLOT_MARKET});
    if (CCastle* pPort = c.GetCastles().FindById(COURT_PORT_CITY))
    {
        pPort->SetStoredCivilization(CIV_CARTHAGE);
        stand(*pPort, {CCastle::SLOT_STABLE});
        pPort->m_dCavalryShare = 0.6;
        pPort->m_dElephantShare = 0.4;
        // Ships in reserve, so that the personnel page staffs a new fleet with naval commanders.
        pPort->GetResources().SetReserveCount(COURT_PORT_SHIP_TYPE, COURT_PORT_SHIPS);
    }
}

// The court's people for the personnel page's questions: the port's last general commands ships (one
// reserve ship his, his division back in the reserves; the port keeps its three ships besides); the port's
// governor would object to becoming a general and, without resolve, refuses and founds a nation of his
// own; he is popular, and the governors of Carthalo and Marakand, disloyal and irresolute, are likely to
// side with him. Loyal enough below the month's threshold, he starts no rebellion by himself.
constexpr int32_t COURT_FOLLOWER_CITIES[2] = {3, 13};
bool DressCourtPeople(CCampaignData& c, std::string& error)
{
    CCastle* pPort = c.GetCastles().FindById(COURT_PORT_CITY);
    CPerson* pGovernor = pPort ? pPort->GetGovernor() : nullptr;
    CPerson* pSailor = nullptr;
    if (pPort)
        for (CPerson* p : pPort->GetGeneralList())
            if (p)
                pSailor = p;
    if (!pGovernor || !pSailor)
    {
        error = "the court's port has no governor or no general";
        return false;
    }
    pPort->GetResources().SetReserveCount(COURT_PORT_SHIP_TYPE, COURT_PORT_SHIPS + 1);
    if (!CAMPAIGN_MakeNavalCommander(*pPort, *pSailor))
    {
        error = "the court port's general could not take a ship";
        return false;
    }
    pGovernor->m_nLoyalty = 70;
    pGovernor->m_nResolve = 10;
    pGovernor->m_nPopularity = 6000;
    for (int32_t nCityId : COURT_FOLLOWER_CITIES)
    {
        CCastle* pCity = c.GetCastles().FindById(nCityId);
        CPerson* pFollower = pCity ? pCity->GetGovernor() : nullptr;
        if (!pFollower || pCity->GetOwnerNation() != pPort->GetOwnerNation())
        {
            error = "a court city to side with the port's governor has none or another owner";
            return false;
        }
        pFollower->m_nLoyalty = 30;
        pFollower->m_nHonour = 40;
        pFollower->m_nResolve = 20;
        pFollower->m_nPopularity = 100;
    }
    return true;
}

// The court's questions of the end of turn and of the reign's end: the player's nation has 300 in its
// civil reward fund (three tokens; the campaign opens in the first month of a year, so its first end of
// turn offers them); its ruler is past 60 with three grown children of the royal family besides the
// young one (a grown dependant would leave the campaign when it is read: the eldest married, the second
// with a child of his own, the youngest single); and it is at war with the Nisapuri,
// whose Orchon stands without reserves, no garrison to raise, with an army of the player's beside it
// (based at Marakand) that takes it by marching in. Made after every other person, so that those keep
// their figures.
constexpr int32_t COURT_REWARD_FUND = 300;
constexpr int32_t COURT_RULER_AGE = 64;
constexpr int32_t COURT_TARGET_CITY = 15;   // Orchon, the Nisapuri's
constexpr int32_t COURT_MARCH_BASE = 13;    // Marakand, the player's
constexpr CPt2i COURT_MARCH_CELL(537, 60);  // three cells west of Orchon
bool DressCourtQuestions(SBuilder& b, const std::vector<CNation*>& nations, int nPlayer, int nKind,
                         std::string& error)
{
    CCampaignData& c = b.c;
    CNation& player = *nations[static_cast<size_t>(nPlayer)];
    CNation& enemy = *nations.back();
    CPerson* pRuler = player.GetRuler();
    CCastle* pCapital = player.GetCapital();
    CPerson* pQueen = pRuler ? c.GetPersons().FindById(pRuler->m_nSpouseId) : nullptr;
    CCastle* pTarget = c.GetCastles().FindById(COURT_TARGET_CITY);
    CCastle* pBase = c.GetCastles().FindById(COURT_MARCH_BASE);
    if (!pRuler || !pCapital || !pQueen || !pTarget || !pBase || &enemy == &player ||
        pTarget->GetOwnerNation() != &enemy || pBase->GetOwnerNation() != &player ||
        enemy.GetCapital() == pTarget)
    {
        error = "the court's ruler, his queen, Orchon (the Nisapuri's, not their capital) or Marakand is amiss";
        return false;
    }
    player.m_nRewardFund = COURT_REWARD_FUND;

    pRuler->m_nBirthYear = c.GetDate().GetYear() - COURT_RULER_AGE;
    pQueen->m_nBirthYear = c.GetDate().GetYear() - (COURT_RULER_AGE - 4);
    const auto child = [&](bool bMale, int32_t nAge)
    {
        CPerson* p = b.MakePerson(player, *pCapital, PERSON_JOB_ROYAL_FAMILY, bMale, nAge, nKind);
        p->m_nFatherId = pRuler->GetId();
        p->m_nMotherId = pQueen->GetId();
        p->SetFamilyName(pRuler->GetFamilyName());
        return p;
    };
    CPerson* pEldest = child(true, 38);
    CPerson* pSecond = child(true, 34);
    child(false, 27);
    CPerson* pWife = b.MakePerson(player, *pCapital, PERSON_JOB_ROYAL_FAMILY, false, 35, nKind);
    pEldest->m_nSpouseId = pWife->GetId();
    pWife->m_nSpouseId = pEldest->GetId();
    CPerson* pGrandchild = b.MakePerson(player, *pCapital, PERSON_JOB_DEPENDANT, true, 9, nKind);
    pGrandchild->m_nFatherId = pSecond->GetId();
    pGrandchild->SetFamilyName(pRuler->GetFamilyName());

    player.GetWars().Insert(enemy.GetId());
    enemy.GetWars().Insert(player.GetId());
    player.m_Friendliness.Set(static_cast<uint32_t>(enemy.GetId()), 10);
    enemy.m_Friendliness.Set(static_cast<uint32_t>(player.GetId()), 10);
    for (int nType = 0; nType <= 8; ++nType)
        pTarget->GetResources().SetReserveCount(nType, 0);

    CWorldArmy* pArmy = c.NewWorldArmy();
    CPerson* pLeader = b.MakePerson(player, *pBase, PERSON_JOB_OFFICER, true, 36, nKind);
    CPerson* pSub = b.MakePerson(player, *pBase, PERSON_JOB_OFFICER, true, 28, nKind);
    pSub->m_nSuperiorId = pLeader->GetId();
    pArmy->SetHomeCity(pBase);
    pArmy->m_nStatusWord = 5;
    pArmy->m_bRaised = 1;
    pArmy->m_nLeaderId = pLeader->GetId();
    pArmy->m_Generals.AddTail(pLeader);
    pArmy->m_Generals.AddTail(pSub);
    pArmy->m_nMorale = 70;
    pArmy->m_nSupplies = 300;
    pArmy->m_pPathMap = &c.GetLandPathMap();
    pArmy->SetPosition(CPt2i(COURT_MARCH_CELL.x * 15 + 7, COURT_MARCH_CELL.y * 15 + 7));
    // The player's to march at once: under his hand, as an army raised in a directly governed city is,
    // with this turn's movement still to make (a saved game in the player's turn is loaded as it stands).
    pArmy->m_bAutomatic = 0;
    pArmy->m_dMovementPoints = pArmy->m_dMovementPerTurn;
    pLeader->m_nWorldArmyId = pArmy->m_nId;
    pSub->m_nWorldArmyId = pArmy->m_nId;
    pBase->m_BasedArmies.push_back(pArmy);
    return true;
}

// ---- the court for the palace's pages -------------------------------------------------------------------
// Made after every other person of the court (DressCourtQuestions included), so that those keep their ids,
// names and figures.

// The palace's city list shows twelve rows: the player's nation takes the Hesperians' Istra, Jorvan and
// Lumeth and the Nisapuri's Pataliva (cities won before the campaign opens), and holds twelve of the
// world's sixteen cities. Hesperon stays the Hesperians' (their capital, the popup of a city under a
// political treaty) and Nisapur and Orchon the Nisapuri's (Orchon, not their capital, is the city the
// player's army takes by marching in). Karsa stays the Hesperians' too, so that the nation view shows a
// city bordering two other nations: on the world map's influence map Karsa's land meets the player's
// (Istra, Jorvan, Lumeth, Marakand) and the Nisapuri's (Nisapur). (The player cannot hold thirteen
// besides: no city of his would meet both the Hesperians' and the Nisapuri's land.) The governors and
// generals of the cities taken keep their ids and figures and become the player's, of his people (a
// nation's persons are of its ruler's people and wear its names).
constexpr int32_t COURT_PROVINCES[] = {9, 10, 12, 16};
bool DressCourtProvinces(SBuilder& b, CNation& player, int nKind, std::string& error)
{
    CCampaignData& c = b.c;
    for (int32_t nId : COURT_PROVINCES)
    {
        CCastle* pCity = c.GetCastles().FindById(nId);
        CNation* pOld = pCity ? pCity->GetOwnerNation() : nullptr;
        if (!pOld || pOld == &player || pOld->GetCapital() == pCity || pOld->GetCityCount() < 2)
        {
            error = "a province of the court's player is missing, his already, or its owner's capital or last city";
            return false;
        }
        pOld->GetOwnCities().Remove(pCity);
        pCity->SetOwnerNation(&player);
        player.GetOwnCities().Add(pCity, pCity->GetId());
        for (CPerson* p : c.GetPersons())
            if (p->GetBaseCityId() == nId)
            {
                if (p->m_nWorldArmyId != -1)
                {
                    error = "a person of a province of the court's player serves in an army";
                    return false;
                }
                p->m_nNationId = player.GetId();
                p->m_nCivilization = NATION_KINDS[nKind].nCivilization;
                b.Name(*p, p->m_nMale != 0, nKind);
            }
    }
    return true;
}

// The army page's free generals: the capital's general list holds eleven officers, so that its first page
// (ten) is full and the eleventh opens the second page at its first slot.
constexpr int COURT_FREE_GENERALS = 11;
bool DressCourtFreeGenerals(SBuilder& b, CNation& player, int nKind, std::string& error)
{
    CCastle* pCapital = player.GetCapital();
    if (!pCapital || pCapital->GetGeneralList().GetCount() > COURT_FREE_GENERALS)
    {
        error = "the court's capital is missing or holds more than eleven generals";
        return false;
    }
    for (int k = pCapital->GetGeneralList().GetCount(); k < COURT_FREE_GENERALS; ++k)
        pCapital->GetGeneralList().AddTail(b.MakePerson(player, *pCapital, PERSON_JOB_OFFICER, true, 22 + 2 * k, nKind));
    return true;
}

// The army page's armies: the player's nation leads four land armies: the capital's and the one before
// Orchon (both based in their cities), and two of the nation's own, raised at the capital as the army
// page raises them (national, listed by the nation, not based in a city), one standing exactly 40 units
// north of the capital (the page counts it as away) and one beside Brundis. The page lists the nation's
// own two, so the player can raise two more there.
constexpr int COURT_PLAYER_ARMIES = 4;
constexpr int32_t COURT_NEAR_ARMY_DISTANCE = 40;
bool DressCourtArmies(SBuilder& b, CNation& player, int nKind, std::string& error)
{
    CCampaignData& c = b.c;
    CCastle* pCapital = player.GetCapital();
    CCastle* pInland = c.GetCastles().FindById(COURT_INLAND_CITY);
    int nArmies = 0;
    for (CWorldArmy* pArmy : c.GetWorldArmies())
        if (pArmy && pArmy->GetLeader() && pArmy->GetLeader()->m_nNationId == player.GetId())
            ++nArmies;
    if (!pCapital || !pInland || pInland->GetOwnerNation() != &player || nArmies != COURT_PLAYER_ARMIES - 2)
    {
        error = "the court's capital or Brundis is amiss, or the player does not lead two armies";
        return false;
    }
    const auto add = [&](CCastle& home, const CPt2i& position)
    {
        CWorldArmy* pArmy = c.NewWorldArmy();
        CPerson* pLeader = b.MakePerson(player, home, PERSON_JOB_OFFICER, true, 40, nKind);
        CPerson* pSub = b.MakePerson(player, home, PERSON_JOB_OFFICER, true, 30, nKind);
        pSub->m_nSuperiorId = pLeader->GetId();
        pArmy->SetHomeCity(&home);
        pArmy->m_nStatusWord = 5;
        pArmy->m_bRaised = 1;
        pArmy->m_nLeaderId = pLeader->GetId();
        pArmy->m_Generals.AddTail(pLeader);
        pArmy->m_Generals.AddTail(pSub);
        pArmy->m_nMorale = 65;
        pArmy->m_nSupplies = 300;
        pArmy->m_pPathMap = &c.GetLandPathMap();
        pArmy->SetPosition(position);
        pLeader->m_nWorldArmyId = pArmy->m_nId;
        pSub->m_nWorldArmyId = pArmy->m_nId;
        pArmy->m_bNational = 1;
        player.GetWorldArmies().Add(pArmy, pArmy->m_nId);
    };
    const CPt2i near(pCapital->GetPosition().x, pCapital->GetPosition().y - COURT_NEAR_ARMY_DISTANCE);
    const CPt2i beside(pInland->GetPosition().x + 30, pInland->GetPosition().y);
    for (const CPt2i& at : {near, beside})
        if (IsSampleWater(at.x / 15, at.y / 15))
        {
            error = "an army of the court's player would stand on water";
            return false;
        }
    add(*pCapital, near);
    add(*pCapital, beside);
    return true;
}

// The palace's appointments: the player's nation fills its three ministries and its bodyguard at the
// capital. The military minister resents a demotion: dishonourable (honour 30) and popular (3,000, more
// than 1.25 times the disloyal governors of Carthalo and Marakand, who follow him), he is not loyal, so a
// move down (to an officer, a governor) makes him object; the other two are honourable (95) and take any
// post. The governor who refuses a move outright is Gadira's (DressCourtPeople: resolve 10).
bool DressCourtMinisters(SBuilder& b, CNation& player, int nKind, std::string& error)
{
    CCastle* pCapital = player.GetCapital();
    if (!pCapital || !player.GetPostHolder(CNation::POST_PRIME_MINISTER))
    {
        error = "the court's capital or prime minister is missing";
        return false;
    }
    const struct
    {
        CNation::EPost post;
        int32_t nJob;
        int32_t nAge;
    } POSTS[] = {{CNation::POST_ECONOMY_MINISTER, PERSON_JOB_ECONOMY_MINISTER, 47},
                 {CNation::POST_MILITARY_MINISTER, PERSON_JOB_MILITARY_MINISTER, 52},
                 {CNation::POST_CULTURE_MINISTER, PERSON_JOB_CULTURE_MINISTER, 44},
                 {CNation::POST_BODYGUARD, PERSON_JOB_BODYGUARD, 33}};
    for (const auto& post : POSTS)
    {
        if (player.GetPostHolder(post.post))
        {
            error = "a post of the court's player is held already";
            return false;
        }
        CPerson* p = b.MakePerson(player, *pCapital, post.nJob, true, post.nAge, nKind);
        p->m_nHonour = 95;
        if (post.post == CNation::POST_MILITARY_MINISTER)
        {
            p->m_nHonour = 30;
            p->m_nLoyalty = 40;
            p->m_nPopularity = 3000;
        }
        player.SetPostHolder(post.post, p);
    }
    return true;
}

// A foreign ruler with an heir: the Hesperian ruler's eldest son is grown (19), so that he succeeds when
// his father dies (an assassination's new ruler).
bool DressCourtForeignHeir(SBuilder& b, const CNation& player, CNation& foreign, int nKind, std::string& error)
{
    CPerson* pRuler = foreign.GetRuler();
    CCastle* pCapital = foreign.GetCapital();
    if (&foreign == &player || !pRuler || !pCapital || pRuler->m_nSpouseId == -1)
    {
        error = "the court's foreign ruler, his capital or his queen is missing";
        return false;
    }
    CPerson* pHeir = b.MakePerson(foreign, *pCapital, PERSON_JOB_ROYAL_FAMILY, true, 19, nKind);
    pHeir->m_nFatherId = pRuler->GetId();
    pHeir->m_nMotherId = pRuler->m_nSpouseId;
    pHeir->SetFamilyName(pRuler->GetFamilyName());
    return true;
}

// The guests at the player's capital, one set for the visitors page and the palace's acts: a guest of
// each talent a campaign keeps (philosopher 1, assassin 8, beauty 0x200, tax collector 0x400, negotiator
// 0x800). Guests are of the court (job 8) without family: no parents, no spouse. A read keeps one talent
// of 1, 8, 64, 512, 1024 and 2048 alone and gives any other set (the thief's 2, several talents) a
// default one (CPerson::HasValidPhilosophy), so a thief or a guest of all six talents cannot be stored.
constexpr int32_t COURT_GUEST_TALENTS[] = {0x1, 0x8, 0x200, 0x400, 0x800};
bool DressCourtGuests(SBuilder& b, CNation& player, int nKind, std::string& error)
{
    CCastle* pCapital = player.GetCapital();
    if (!pCapital)
    {
        error = "the court's capital is missing";
        return false;
    }
    for (size_t k = 0; k < std::size(COURT_GUEST_TALENTS); ++k)
    {
        CPerson* p = b.MakePerson(player, *pCapital, PERSON_JOB_ROYAL_FAMILY, k != 2, 24 + 3 * static_cast<int32_t>(k), nKind);
        p->m_nPhilosophyFlag = COURT_GUEST_TALENTS[k];
    }
    return true;
}

// The palace's treaty view, the treaties dialog and an offer: the Hesperians, who hold a political treaty
// with the player's nation since last year and a trade treaty (as the first two nations of every larger
// campaign), hold its military treaty too (signed two years ago), so that one nation shows each of the
// three treaties (and the treaty view paints them the player's green); the Nisapuri are at war with it
// (DressCourtQuestions) and offer peace in the first month whatever the draws: a nation at war offers peace when a draw of 6 to 25 falls below its friendliness
// towards the other, and the Nisapuri's towards the player is 30 (the player's towards them stays 10).
constexpr int32_t COURT_ENEMY_FRIENDLINESS = 30;
bool DressCourtTreaties(CCampaignData& c, CNation& player, CNation& ally, CNation& enemy, std::string& error)
{
    if (&ally == &player || &enemy == &player || !player.IsAtWarWithId(enemy.GetId()) ||
        !player.GetPoliticalTreaties().Contains(ally.GetId()) || !player.GetTradeTreaties().Contains(ally.GetId()) ||
        player.GetMilitaryTreaties().Contains(ally.GetId()))
    {
        error = "the court's Nisapuri are not at war with the player, or the Hesperians' treaties are not political and trade";
        return false;
    }
    const CDate signed_(c.GetDate().GetYear() - 2, 4);
    for (auto [pA, pB] : {std::pair{&player, &ally}, std::pair{&ally, &player}})
    {
        pA->GetMilitaryTreaties().Insert(pB->GetId());
        pA->m_MilitaryTreatyDates[pB->GetId()] = signed_;
    }
    enemy.m_Friendliness.Set(static_cast<uint32_t>(player.GetId()), COURT_ENEMY_FRIENDLINESS);
    return true;
}

// The palace's trade layer draws its routes bright: Istra and Lumeth, the player's, with finished
// markets, trade busily on the road between them (income 46, the brightest level), which the routes of
// Carthalo and Ferrox (markets too) to them share in part at lower incomes (3 to 21). A route's income is
// the smaller city's income base times the trade share (0.7 x the trade philosophy factor x 200 / the
// route's cost, at most 0.066); in a freshly read sample campaign the routes' costs (3,500 to 10,000)
// leave a share of 0.01 to 0.03, and the cities' income bases (markets at a tenth of their efficiency
// without a budget of the month before, few trade philosophers) leave incomes of 1 to 3: every route at
// the dimmest level. So both cities follow mercantilism alone (trade factor 2: the share's cap; production
// factor 1), their markets are funded in full (budget = requirement: full efficiency), their governors are
// able (political skill 95) and they are larger (21,000 and 22,000, still the smallest size class).
constexpr int32_t COURT_TRADE_CITIES[2] = {9, 12};
constexpr int32_t COURT_TRADE_POPULATIONS[2] = {21000, 22000};
bool DressCourtTrade(CCampaignData& c, const CNation& player, std::string& error)
{
    for (size_t k = 0; k < std::size(COURT_TRADE_CITIES); ++k)
    {
        CCastle* pCity = c.GetCastles().FindById(COURT_TRADE_CITIES[k]);
        if (!pCity || pCity->GetOwnerNation() != &player || !pCity->GetGovernor() ||
            pCity->GetResources().m_nMarketsBuilt < 1)
        {
            error = "a trading city of the court is missing, not the player's, without governor or market";
            return false;
        }
        std::fill(std::begin(pCity->m_adPhilosophyShares), std::end(pCity->m_adPhilosophyShares), 0.0);
        pCity->m_adPhilosophyShares[PHILOSOPHY_MERCANTILISM] = 1.0;
        pCity->m_nPromotedPhilosophy = PHILOSOPHY_MERCANTILISM;
        // A read takes the month before's budget and requirement from the current ones.
        CCastleBuilding& market = pCity->m_aBuildings[CCastle::SLOT_MARKET];
        market.m_nRequirement = std::max(market.m_nRequirement, 300);
        market.m_nBudget = market.m_nPreviousBudget = market.m_nPreviousRequirement = market.m_nRequirement;
        pCity->GetGovernor()->m_nPoliticalSkill = 95;
        pCity->GetResources().m_nPopulation = COURT_TRADE_POPULATIONS[k];
    }
    return true;
}

// The palace's dead ruler: the Nisapuri's ruler died of natural causes in the year the campaign opens, and
// no successor has been named yet, as a campaign file may hold it. A read keeps him in his post (the
// palace remembers him as the last nation's dead ruler and shows his portrait in the nation's box); the
// first end of turn names his successor (no grown child: one of his nation's people) and his queen leaves
// with him. Only his alive flag, status, year and cause of death change, so that everyone keeps his
// figures.
constexpr int32_t COURT_NATURAL_DEATH = 7;
bool DressCourtDeadRuler(CCampaignData& c, const CNation& player, CNation& nation, std::string& error)
{
    CPerson* pRuler = nation.GetRuler();
    if (&nation == &player || !pRuler || !pRuler->IsAlive())
    {
        error = "the court's dead ruler is the player's, missing or dead already";
        return false;
    }
    pRuler->SetAliveFlag(0);
    pRuler->m_nStatus = -1;
    pRuler->m_nDeathYear = c.GetDate().GetYear();
    pRuler->m_nCauseOfDeath = COURT_NATURAL_DEATH;
    return true;
}

// ---- the nations of a campaign, by index -----------------------------------------------------------------

// A battle campaign has a nation for every world army its single-battle preset names.
bool IsBattleCampaign(int nId)
{
    return nId >= MENU_CAMPAIGN_COUNT && nId != SAMPLE_THREE_ROADS_CAMPAIGN && nId != SAMPLE_CLIENT_KINGDOM_CAMPAIGN &&
           nId != SAMPLE_BORDER_WAR_CAMPAIGN && nId != SAMPLE_COURT_CAMPAIGN;
}

int CampaignNationCount(int nId)
{
    return IsBattleCampaign(nId) ? SampleBattleNationCount(nId) : CAMPAIGNS[nId].nNations;
}

// The people (index into NATION_KINDS) of the campaign's nation n. A battle campaign's nations are of
// the peoples its single-battle preset shows.
int CampaignNationKind(int nId, int n)
{
    if (nId == SAMPLE_CLIENT_KINGDOM_CAMPAIGN)
        return n == 0 ? CAMPAIGNS[nId].nFirstKind : CLIENT_KINGDOM_KIND;
    if (nId == SAMPLE_BORDER_WAR_CAMPAIGN)
        return BORDER_WAR_KINDS[n];
    if (nId == SAMPLE_COURT_CAMPAIGN)
        return COURT_KINDS[n];
    if (nId < MENU_CAMPAIGN_COUNT)
        return MENU_NATIONS[nId][n].nKind;
    return SampleBattleNationKind(nId, n, (CAMPAIGNS[nId].nFirstKind + n) % 8);
}

// How many nations before nation n of the campaign are of its people.
int SameKindBefore(int nId, int n)
{
    int nSame = 0;
    for (int m = 0; m < n; ++m)
        nSame += CampaignNationKind(nId, m) == CampaignNationKind(nId, n) ? 1 : 0;
    return nSame;
}

// The stored name of the campaign's nation n: a menu campaign's from its table; otherwise its people's,
// two battle nations of one people (allies of a preset's side) told apart by their region.
std::string CampaignNationName(int nId, int n)
{
    if (nId < MENU_CAMPAIGN_COUNT)
        return MENU_NATIONS[nId][n].pszName;
    static const char* const REGIONS[4] = {"Northern", "Southern", "Eastern", "Western"};
    const char* pszPeople = NATION_KINDS[CampaignNationKind(nId, n)].pszName;
    const int nSame = SameKindBefore(nId, n);
    return nSame == 0 ? std::string(pszPeople) : std::string(REGIONS[(nSame - 1) % 4]) + " " + pszPeople;
}

// The name parts of the nations founded during play. A name set's four texts are the new nation's fourth
// text, name, plural and singular people names, in that order, and the set is taken only while no nation
// bears its first text as its name: set s holds "<part> League" (twice), "<part> Leaguers" and "<part>
// Leaguer".
const char* const FOUNDED_NAME_PARTS[CCampaignData::NATION_NAME_SETS] = {
    "Free", "Northern", "Southern", "Eastern", "Western", "United", "Coastal", "Highland", "River", "Golden"};

std::string FoundedNationName(int nSet, int nText)
{
    static const char* const FORMS[4] = {" League", " League", " Leaguers", " Leaguer"};
    return std::string(FOUNDED_NAME_PARTS[nSet]) + FORMS[nText];
}

} // namespace

SSampleCampaignNames SampleCampaignNames()
{
    SSampleCampaignNames names;
    auto add = [](std::vector<std::string>& list, const std::string& name) {
        if (std::find(list.begin(), list.end(), name) == list.end())
            list.push_back(name);
    };
    for (int nId = 0; nId < SAMPLE_CAMPAIGN_COUNT; ++nId)
        for (int n = 0; n < CampaignNationCount(nId); ++n)
        {
            const SNationKind& kind = NATION_KINDS[CampaignNationKind(nId, n)];
            add(names.nations, CampaignNationName(nId, n));
            add(names.nations, kind.pszPlural);
            add(names.nations, kind.pszSingular);
        }
    for (int s = 0; s < CCampaignData::NATION_NAME_SETS; ++s)
        for (int t = 0; t < 4; ++t)
            add(names.nations, FoundedNationName(s, t));
    for (const char* pszList : PEOPLE_NAME_LISTS)
        for (const bool bMale : {true, false})
        {
            const SSampleNameList list = SampleNameList(pszList, bMale);
            for (const auto* part : {&list.given, &list.family})
                for (const char* pszName : *part)
                    add(names.persons, pszName);
        }
    for (const std::string& name : SampleBattleCommanderNames())
        add(names.persons, name);
    return names;
}

bool BuildSampleCampaign(int nId, CCampaignData& c, std::string& error)
{
    if (nId < 0 || nId >= SAMPLE_CAMPAIGN_COUNT)
    {
        error = "no such sample campaign";
        return false;
    }
    const SCampaign& def = CAMPAIGNS[nId];
    const bool bClient = nId == SAMPLE_CLIENT_KINGDOM_CAMPAIGN;
    const bool bBorder = nId == SAMPLE_BORDER_WAR_CAMPAIGN;
    const bool bWesternSea = nId == SAMPLE_WESTERN_SEA_CAMPAIGN;
    const bool bCourt = nId == SAMPLE_COURT_CAMPAIGN;
    const bool bBattle = IsBattleCampaign(nId);
    const int nNations = CampaignNationCount(nId);
    // The client kingdom keeps the seed it was laid out with when it held id 12.
    WLIB_SeedRandom(0, 1000u + static_cast<uint32_t>(bClient ? 12 : nId));
    c.Clear(true);
    c.SetCampaignId(nId);
    c.GetDate() = CDate(def.nYear, 0);
    c.GetText1().Assign(def.pszTitle);
    c.GetText2().Assign(bBattle ? "battle" : "campaign");

    // The cities (the same sixteen in every campaign).
    for (size_t k = 0; k < std::size(CITIES); ++k)
    {
        const SCity& s = CITIES[k];
        const CPt2i cell = SAMPLE_CITY_CELLS[k];
        if (IsSampleWater(cell.x, cell.y))
        {
            error = std::string("sample city on water: ") + s.pszName;
            return false;
        }
        auto* pCity = new CCastle;
        pCity->SetId(s.nId);
        pCity->SetName(s.pszName);
        pCity->m_Position = CPt2i(cell.x * 15 + 7, cell.y * 15 + 7);
        pCity->m_nRegion = s.nRegion;
        pCity->SetStoredCivilization(s.nCivilization);
        pCity->GetResources().m_nPopulation = s.nPopulation;
        pCity->GetResources().m_nSupplies = 200 + s.nPopulation / 100;
        pCity->m_nHappiness = bBorder ? 0 : SAMPLE_CITY_HAPPINESS;
        if (s.nId % 3 == 0)
            pCity->GetResources().m_nMarketsBuilt = 1;
        if (s.nId % 4 == 0)
            pCity->GetResources().m_nBarracksBuilt = 1;
        pCity->SetCampaign(&c);
        pCity->m_pLandPathMap = &c.GetLandPathMap();
        c.GetCastles().Add(pCity);
    }

    // The nations. A battle campaign's nations are of the peoples its preset shows (consecutive kinds for a
    // nation no side uses) and city i goes to nation i mod n
    // (its first city is its capital); a menu campaign's nations are those of its table, each owning its
    // capital, the other cities of its civilisation, and the cities of no nation's civilisation nearest
    // to its capital.
    const bool bMenu = nId < MENU_CAMPAIGN_COUNT;
    auto kindOf = [&](int n) { return CampaignNationKind(nId, n); };
    SBuilder b{c, def.nYear, 0, 0, {}, {}, {}};
    if (bMenu && nId > 0)
    {
        // Campaign 0 keeps the ids it always had. The empty campaign's counter hands out its own first id
        // whatever is asked: that id is taken (and left unused) so that the persons get the ids asked.
        c.TakePersonId(-1);
        b.nFirstPersonId = MENU_PERSON_ID_BASE * nId;
    }
    std::vector<CNation*> nations;
    for (int n = 0; n < nNations; ++n)
    {
        const int kind = kindOf(n);
        const int nSameKindBefore = SameKindBefore(nId, n);
        CNation* pNation = c.NewNation(n + 1);
        pNation->m_strName.Assign(CampaignNationName(nId, n).c_str());
        pNation->m_strPluralName.Assign(NATION_KINDS[kind].pszPlural);
        pNation->m_strSingularName.Assign(NATION_KINDS[kind].pszSingular);
        const int colour = (kind * 2 + nId + nSameKindBefore * 5) % 18;
        pNation->m_nColour = colour == 10 ? 11 : colour;
        pNation->m_nPreferredColour = pNation->m_nColour;
        pNation->m_nFlagNumber = kind * 15 + (nId + nSameKindBefore) % 15;
        pNation->m_nPreferredFlagNumber = pNation->m_nFlagNumber;
        pNation->m_dNationalTaxRate = 0.2;
        pNation->m_strFourthText.Assign(NATION_KINDS[kind].pszSingular);
        nations.push_back(pNation);
    }
    auto menuOwnerOf = [&](const CCastle& city) -> size_t {
        for (size_t n = 0; n < nations.size(); ++n)
            if (MENU_NATIONS[nId][n].nCapital == city.GetId())
                return n;
        for (size_t n = 0; n < nations.size(); ++n)
            if (NATION_KINDS[kindOf(static_cast<int>(n))].nCivilization == city.GetStoredCivilization())
                return n;
        size_t nBest = 0;
        int64_t nBestDistance = -1;
        for (size_t n = 0; n < nations.size(); ++n)
        {
            const CCastle* pCapital = c.GetCastles().FindById(MENU_NATIONS[nId][n].nCapital);
            const int64_t dx = pCapital->GetPosition().x - city.GetPosition().x;
            const int64_t dy = pCapital->GetPosition().y - city.GetPosition().y;
            if (nBestDistance < 0 || dx * dx + dy * dy < nBestDistance)
            {
                nBest = n;
                nBestDistance = dx * dx + dy * dy;
            }
        }
        return nBest;
    };
    int i = 0;
    for (CCastle* pCity : c.GetCastles())
    {
        CNation* pNation = nations[bMenu     ? menuOwnerOf(*pCity)
                                   : bClient ? (pCity->GetId() == CLIENT_KINGDOM_CITY ? 1u : 0u)
                                   : bBorder ? (pCity->GetId() <= BORDER_WAR_LAST_WESTERN_CITY ? 0u : 1u)
                                   : bCourt  ? COURT_OWNERS[static_cast<size_t>(i)]
                                             : static_cast<size_t>((i + nId) % nNations)];
        pCity->SetOwnerNation(pNation);
        pNation->GetOwnCities().Add(pCity, pCity->GetId());
        ++i;
    }
    for (size_t n = 0; n < nations.size(); ++n)
    {
        if (bMenu)
            nations[n]->m_nCapitalId = MENU_NATIONS[nId][n].nCapital;
        else if (bBorder)
            nations[n]->m_nCapitalId = BORDER_WAR_CAPITALS[n];
        else
            for (const auto& e : nations[n]->GetOwnCities())
                if (nations[n]->m_nCapitalId == -1)
                    nations[n]->m_nCapitalId = e.pObject->GetId();
    }
    // Treaties between the first two nations of the larger campaigns, war between the first and the last.
    if (nNations >= 3 && !bWesternSea)
    {
        nations[0]->GetTradeTreaties().Insert(nations[1]->GetId());
        nations[1]->GetTradeTreaties().Insert(nations[0]->GetId());
        nations[0]->m_TradeTreatyDates[nations[1]->GetId()] = CDate(def.nYear - 2, 4);
        nations[1]->m_TradeTreatyDates[nations[0]->GetId()] = CDate(def.nYear - 2, 4);
    }
    // The client kingdom and the player's nation: all three treaties, signed two years ago, no war.
    if (bClient)
        for (auto [pA, pB] : {std::pair{nations[0], nations[1]}, std::pair{nations[1], nations[0]}})
        {
            pA->GetMilitaryTreaties().Insert(pB->GetId());
            pA->GetPoliticalTreaties().Insert(pB->GetId());
            pA->GetTradeTreaties().Insert(pB->GetId());
            pA->m_MilitaryTreatyDates[pB->GetId()] = CDate(def.nYear - 2, 4);
            pA->m_PoliticalTreatyDates[pB->GetId()] = CDate(def.nYear - 2, 4);
            pA->m_TradeTreatyDates[pB->GetId()] = CDate(def.nYear - 2, 4);
        }
    else if (bCourt)
        for (auto [pA, pB] : {std::pair{nations[0], nations[1]}, std::pair{nations[1], nations[0]}})
        {
            pA->GetPoliticalTreaties().Insert(pB->GetId());
            pA->m_PoliticalTreatyDates[pB->GetId()] = CDate(def.nYear - 1, 6);
        }
    else
    {
        CNation* pA = bWesternSea ? nations[WESTERN_SEA_WAR[0]] : nations.front();
        CNation* pB = bWesternSea ? nations[WESTERN_SEA_WAR[1]] : nations.back();
        pA->GetWars().Insert(pB->GetId());
        pB->GetWars().Insert(pA->GetId());
    }
    for (CNation* pA : nations)
        for (CNation* pB : nations)
            if (pA != pB)
                pA->m_Friendliness.Set(static_cast<uint32_t>(pB->GetId()), bClient   ? 100
                                                                           : bBorder ? 0 // bitter enemies: no peace soon
                                                                           : pA->IsAtWarWithId(pB->GetId()) ? 10
                                                                                                            : 55);

    // The people of each nation.
    for (size_t n = 0; n < nations.size(); ++n)
    {
        CNation* pNation = nations[n];
        const int kind = kindOf(static_cast<int>(n));
        CCastle* pCapital = pNation->GetCapital();
        CPerson* pRuler = b.MakePerson(*pNation, *pCapital, PERSON_JOB_RULER, true, 38 + static_cast<int>(n) * 3, kind);
        if (bMenu && MENU_RULER_PORTRAITS[nId][n] > 0)
            pRuler->m_szPortraitFile.Set(
                ("images\\cmn\\portraits\\cmn_icon_Portrait" + std::to_string(MENU_RULER_PORTRAITS[nId][n]) + ".bmp").c_str());
        CPerson* pSpouse = b.MakePerson(*pNation, *pCapital, PERSON_JOB_DEPENDANT, false, 33, kind);
        if (bMenu)
            pRuler->m_szDescription.Set(MENU_RULER_DESCRIPTIONS[nId][n]);
        pRuler->m_nSpouseId = pSpouse->GetId();
        pSpouse->m_nSpouseId = pRuler->GetId();
        CPerson* pChild = b.MakePerson(*pNation, *pCapital, PERSON_JOB_DEPENDANT, n % 2 == 0, 8, kind);
        pChild->m_nFatherId = pRuler->GetId();
        pChild->m_nMotherId = pSpouse->GetId();
        pChild->SetFamilyName(pRuler->GetFamilyName());
        pNation->SetPostHolder(CNation::POST_RULER, pRuler);
        CPerson* pPrime = b.MakePerson(*pNation, *pCapital, PERSON_JOB_PRIME_MINISTER, true, 50, kind);
        pNation->SetPostHolder(CNation::POST_PRIME_MINISTER, pPrime);


        for (const auto& e : pNation->GetOwnCities())
        {
            CCastle* pCity = e.pObject;
            if (pCity != pCapital)
                pCity->SetGovernor(b.MakePerson(*pNation, *pCity, PERSON_JOB_GOVERNOR, true, 45, kind));
            for (int g = 0; g < 2; ++g)
                pCity->GetGeneralList().AddTail(b.MakePerson(*pNation, *pCity, PERSON_JOB_OFFICER, true, 25 + g * 9, kind));
        }

        // One world army from the capital: a leader and one sub-commander (FillArmyCommands adds more).
        CWorldArmy* pArmy = c.NewWorldArmy();
        CPerson* pLeader = b.MakePerson(*pNation, *pCapital, PERSON_JOB_OFFICER, true, 41, kind);
        CPerson* pSub = b.MakePerson(*pNation, *pCapital, PERSON_JOB_OFFICER, true, 29, kind);
        pSub->m_nSuperiorId = pLeader->GetId();
        pArmy->SetHomeCity(pCapital);
        pArmy->m_nStatusWord = 5;
        pArmy->m_bRaised = 1;
        pArmy->m_nLeaderId = pLeader->GetId();
        pArmy->m_Generals.AddTail(pLeader);
        pArmy->m_Generals.AddTail(pSub);
        pArmy->m_nMorale = 60 + static_cast<int32_t>(n) * 5;
        pArmy->m_nSupplies = 300;
        pArmy->m_pPathMap = &c.GetLandPathMap();
        pArmy->SetPosition(CPt2i(pCapital->GetPosition().x + 30, pCapital->GetPosition().y));
        pLeader->m_nWorldArmyId = pArmy->m_nId;
        pSub->m_nWorldArmyId = pArmy->m_nId;
        pCapital->m_BasedArmies.push_back(pArmy);
    }

    if (!DressSampleBattleCampaign(nId, c, error))
        return false;
    for (CPerson* p : c.GetPersons()) // the lords' names are taken too
        b.usedNames.insert(p->GetFullName());
    if (nId == SAMPLE_THREE_ROADS_CAMPAIGN && !AddPlayersFleet(b, *nations[static_cast<size_t>(def.nPlayer)],
                                                                kindOf(def.nPlayer), error))
        return false;
    if (bBorder && !DressBorderWar(b, nations, error))
        return false;
    if (bCourt && !DressCourt(c, error))
        return false;
    if (bCourt)
        if (CCastle* pCapital = nations[static_cast<size_t>(def.nPlayer)]->GetCapital())
            DressCourtBuildings(c, *pCapital);
    if (bCourt && !DressCourtPeople(c, error))
        return false;
    if (bWesternSea)
        for (int n = 0; n < 2; ++n)
            for (CWorldArmy* pArmy : nations[static_cast<size_t>(WESTERN_SEA_WAR[n])]->GetCapital()->m_BasedArmies)
                if (pArmy->m_nKind == CWorldArmy::KIND_LAND)
                {
                    pArmy->SetPosition(CPt2i(WESTERN_SEA_FRONT_CELLS[n].x * 15 + 7, WESTERN_SEA_FRONT_CELLS[n].y * 15 + 7));
                    int g = 0;
                    for (CPerson* pGeneral : pArmy->m_Generals)
                        if (pGeneral && g < 2)
                            pGeneral->StoreSoldierCount(WESTERN_SEA_FRONT_SOLDIERS[g++]);
                }

    // The border war and the client kingdom keep the armies of a leader and one sub-commander: their
    // courses (the sieges, the field battle and the city that falls; the client's joining) are laid out
    // for armies of that size.
    if (!bBorder && !bClient)
    {
        std::vector<int> kinds;
        for (size_t n = 0; n < nations.size(); ++n)
            kinds.push_back(kindOf(static_cast<int>(n)));
        FillArmyCommands(b, nations, kinds);
    }
    if (bCourt && !DressCourtQuestions(b, nations, def.nPlayer, kindOf(def.nPlayer), error))
        return false;
    if (bCourt)
    {
        CNation& player = *nations[static_cast<size_t>(def.nPlayer)];
        const int nKind = kindOf(def.nPlayer);
        if (!DressCourtProvinces(b, player, nKind, error) ||
            !DressCourtFreeGenerals(b, player, nKind, error) || !DressCourtArmies(b, player, nKind, error) ||
            !DressCourtMinisters(b, player, nKind, error) ||
            !DressCourtForeignHeir(b, player, *nations[1], kindOf(1), error) ||
            !DressCourtGuests(b, player, nKind, error) ||
            !DressCourtTreaties(c, player, *nations[1], *nations.back(), error) ||
            !DressCourtTrade(c, player, error) || !DressCourtDeadRuler(c, player, *nations.back(), error))
            return false;
    }

    b.MakeArmyNamesDistinct();

    // Residents: every person in its base city's person list.
    for (CPerson* p : c.GetPersons())
        if (CCastle* pCity = p->GetBaseCityLink())
            pCity->GetResidentList().AddTail(p);
    for (CNation* pNation : nations)
        pNation->SetComputerControlled(true);
    c.SetPlayerNationId(nations[static_cast<size_t>(def.nPlayer)]->GetId());
    nations[static_cast<size_t>(def.nPlayer)]->SetComputerControlled(false);
    c.SetActiveNationId(nations.front()->GetId());

    // Name sets for nations founded during play.
    for (int s = 0; s < CCampaignData::NATION_NAME_SETS; ++s)
        for (int t = 0; t < 4; ++t)
            c.GetNationNameSet(s).m_astrText[t].Assign(FoundedNationName(s, t).c_str());
    // Each ruler's reign starts with the campaign: his record carries the date and the nation's figures
    // of the campaign's start (opened once everything above is in place), as a ruler's record opens in
    // play, so that the campaign's end compares the reign's end with where it began.
    for (CNation* pNation : nations)
        pNation->OpenReignRecord(*pNation->GetRuler());
    BuildSampleWorldEventDB(c.GetEventDB());
    c.FillAdviceQueue();
    return true;
}

bool BuildSampleCampaignAsRead(int nId, CCampaignDataList& list, std::string& error)
{
    CCampaignData built(nId);
    if (!BuildSampleCampaign(nId, built, error))
        return false;
    CMyFile first;
    first.OpenMemoryWrite();
    if (!built.Write(first))
    {
        error = "cannot write sample campaign " + std::to_string(nId);
        return false;
    }
    // Stored as it reads back: a read restores links and rebuilds derived lists.
    auto* pCampaign = new CCampaignData(-1);
    list.AddTail(pCampaign);
    CMyFile in;
    in.OpenMemoryRead(first.TakeBytes());
    if (!pCampaign->Read(in))
    {
        error = "sample campaign " + std::to_string(nId) + " does not read back";
        return false;
    }
    return true;
}

bool BuildSampleCampaigns(CCampaignDataList& list, std::string& error)
{
    list.Clear(true);
    for (int id = 0; id < SAMPLE_CAMPAIGN_COUNT; ++id)
        if (!BuildSampleCampaignAsRead(id, list, error))
            return false;
    return true;
}

void ComputeSampleMoveCosts(CCampaignData& campaign)
{
    // The sample world's grid, then the campaign's own set-up over it (the floods of every city).
    MakeSampleWorldLandMap(campaign.GetLandPathMap());
    campaign.PrepareWorld();
}

bool WriteCampaignSampleData(std::string& error)
{
    CCampaignDataList list;
    if (!BuildSampleCampaigns(list, error))
        return false;

    // The bytes must be stable: one more read and write of the list gives them again.
    CMyFile out;
    out.OpenMemoryWrite();
    if (!list.Write(out))
    {
        error = "cannot write the campaign list";
        return false;
    }
    std::vector<uint8_t> bytes = out.TakeBytes();
    {
        CCampaignDataList again;
        CMyFile in;
        in.OpenMemoryRead(bytes.data(), static_cast<uint32_t>(bytes.size()));
        again.Read(in, nullptr);
        CMyFile check;
        check.OpenMemoryWrite();
        again.Write(check);
        if (check.TakeBytes() != bytes)
        {
            error = "the sample campaigns do not read back to the same bytes";
            return false;
        }
    }
    CMyFile file;
    if (!file.Open(MASTER_LIST_FILE, "swb") || !file.Write(bytes.data(), static_cast<uint32_t>(bytes.size())) ||
        !file.Close())
    {
        error = std::string("cannot write ") + MASTER_LIST_FILE;
        return false;
    }

    return true;
}
