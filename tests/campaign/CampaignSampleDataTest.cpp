// The sample campaigns the generator writes: the master list reads, every campaign reads back to the
// same bytes, the campaigns are well formed, and the move-cost file holds exactly the documented cost
// flood's costs over the sample world.
#include "base/PathFinderTestReference.h"
#include "base/PathMapInformation.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignDataList.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "campaign/WrldEventDB.h"
#include "campaign/WrldInfluenceMap.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "support/RecordTest.h"
#include "support/SampleDataCache.h"

#include "sampledata/CampaignSampleData.h"
#include "sampledata/SampleWorldMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

namespace
{
namespace fs = std::filesystem;

struct SGenerated
{
    rt::Bytes masterList;
    rt::Bytes moveCosts;
};

rt::Bytes Slurp(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return rt::Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The files of the build's shared sample tree, read once for every test of this file.
const SGenerated& Generated()
{
    static const SGenerated generated = [] {
        SGenerated g;
        fs::path tree;
        if (testdata::SharedSampleData(tree) == 0)
        {
            g.masterList = Slurp(tree / "data" / "wrld" / "wrld_data_CampaignStartMasterList.ste");
            g.moveCosts = Slurp(tree / "data" / "wrld" / "CampaignLong" / "wrld_data_MoveCostTable0.tbl");
        }
        return g;
    }();
    return generated;
}

} // namespace

TEST(CampaignSampleData, MasterListReadsAndWritesBackToTheSameBytes)
{
    const rt::Bytes& bytes = Generated().masterList;
    ASSERT_FALSE(bytes.empty());
    CCampaignDataList list;
    ASSERT_TRUE(rt::ReadFromBytes(list, bytes));
    ASSERT_EQ(list.GetCount(), SAMPLE_CAMPAIGN_COUNT);
    int32_t id = 0;
    for (CCampaignData* c : list)
        EXPECT_EQ(c->GetCampaignId(), id++);
    EXPECT_EQ(rt::WriteToBytes(list), bytes);
}

TEST(CampaignSampleData, EveryCampaignRoundTripsAlone)
{
    CCampaignDataList list;
    ASSERT_TRUE(rt::ReadFromBytes(list, Generated().masterList));
    for (CCampaignData* c : list)
    {
        SCOPED_TRACE(c->GetCampaignId());
        const rt::Bytes first = rt::WriteToBytes(*c);
        CCampaignData back;
        ASSERT_TRUE(rt::ReadFromBytes(back, first));
        EXPECT_EQ(rt::WriteToBytes(back), first);
    }
}

TEST(CampaignSampleData, CampaignsAreWellFormed)
{
    CCampaignDataList list;
    ASSERT_TRUE(rt::ReadFromBytes(list, Generated().masterList));
    for (CCampaignData* c : list)
    {
        SCOPED_TRACE(c->GetCampaignId());
        EXPECT_EQ(c->GetCastles().GetCount(), 16);
        EXPECT_GE(c->GetNations().GetCount(), 2);
        EXPECT_EQ(c->GetHintQueue().GetCount(), 14);
        EXPECT_TRUE(c->GetWorldArmies().Validate());
        // A land army for every nation; the three roads give the player's nation a fleet besides, at
        // the harbour of one of its cities; in the border war every nation has a fleet and the computer's
        // nation a second land army; in the court the player's nation has four land armies (one before a
        // foreign city).
        const bool bThreeRoads = c->GetCampaignId() == SAMPLE_THREE_ROADS_CAMPAIGN;
        const bool bBorderWar = c->GetCampaignId() == SAMPLE_BORDER_WAR_CAMPAIGN;
        const bool bCourt = c->GetCampaignId() == SAMPLE_COURT_CAMPAIGN;
        EXPECT_EQ(c->GetWorldArmies().GetCount(), c->GetNations().GetCount() * (bBorderWar ? 2 : 1) +
                                                      (bCourt ? 3 : bThreeRoads || bBorderWar ? 1 : 0));
        for (CNation* n : c->GetNations())
        {
            int nLand = 0, nFleets = 0;
            for (const CWorldArmy* army : c->GetWorldArmies())
                if (army->GetNation() == n)
                    ++(army->m_nKind == CWorldArmy::KIND_FLEET ? nFleets : nLand);
            const bool bSecondLand = bBorderWar && n->GetId() != c->GetPlayerNationId();
            const bool bCourtPlayer = bCourt && n->GetId() == c->GetPlayerNationId();
            EXPECT_EQ(nLand, bCourtPlayer ? 4 : bSecondLand ? 2 : 1) << n->GetName();
            EXPECT_EQ(nFleets, bBorderWar || (bThreeRoads && n->GetId() == c->GetPlayerNationId()) ? 1 : 0)
                << n->GetName();
        }
        for (const CWorldArmy* army : c->GetWorldArmies())
        {
            if (army->m_nKind == CWorldArmy::KIND_FLEET)
            {
                EXPECT_TRUE(IsSampleWater(army->GetPosition().x / 15, army->GetPosition().y / 15));
            }
        }
        EXPECT_NE(c->GetNations().FindById(c->GetPlayerNationId()), nullptr);
        EXPECT_GT(c->GetEventDB().m_listEvents.GetCount(), 0);
        // Nations told apart by name and colour (two may be of one people: the republic's factions);
        // each ruler of a menu campaign (0-2) is of his capital's people.
        std::set<std::string> names;
        std::set<int32_t> colours;
        for (CNation* n : c->GetNations())
        {
            ASSERT_NE(n->GetRuler(), nullptr) << n->GetName();
            EXPECT_EQ(n->GetRuler()->GetJob(), PERSON_JOB_RULER);
            ASSERT_NE(n->GetCapital(), nullptr);
            EXPECT_EQ(n->GetRuler()->GetBaseCityLink(), n->GetCapital());
            EXPECT_EQ(n->GetRuler()->GetHistoryList().size(), 1u);
            EXPECT_NE(n->GetPrimeMinister(), nullptr);
            if (c->GetCampaignId() < 3)
            {
                EXPECT_EQ(n->GetRuler()->m_nCivilization, n->GetCapital()->GetStoredCivilization()) << n->GetName();
            }
            names.insert(n->GetName());
            colours.insert(n->m_nColour);
        }
        EXPECT_EQ(names.size(), static_cast<size_t>(c->GetNations().GetCount()));
        EXPECT_EQ(colours.size(), static_cast<size_t>(c->GetNations().GetCount()));
        for (CCastle* city : c->GetCastles())
        {
            ASSERT_NE(city->GetOwnerNation(), nullptr);
            // The court's capital holds the army page's eleven free generals.
            const bool bCourtCapital = bCourt && city == c->GetNations().FindById(c->GetPlayerNationId())->GetCapital();
            EXPECT_EQ(city->GetGeneralList().GetCount(), bCourtCapital ? 11 : 2);
            if (city != city->GetOwnerNation()->GetCapital())
            {
                EXPECT_NE(city->GetGovernor(), nullptr);
            }
        }
        for (CPerson* p : c->GetPersons())
            EXPECT_NE(p->GetBaseCityLink(), nullptr);
    }
}

// A nation's rulers carry names of their own people: over every sample campaign no personal or family
// name is worn by persons of two peoples, every person of a nation is of its ruler's people, and a
// ruler's names (personal, known-as, full) are one name.
TEST(CampaignSampleData, RulersCarryTheNamesOfTheirOwnPeople)
{
    CCampaignDataList list;
    ASSERT_TRUE(rt::ReadFromBytes(list, Generated().masterList));
    std::map<std::string, int32_t> peopleOfName;
    for (CCampaignData* c : list)
    {
        SCOPED_TRACE(c->GetCampaignId());
        for (CPerson* p : c->GetPersons())
        {
            const CNation* nation = c->GetNations().FindById(p->m_nNationId);
            ASSERT_NE(nation, nullptr);
            ASSERT_NE(nation->GetRuler(), nullptr);
            EXPECT_EQ(p->m_nCivilization, nation->GetRuler()->m_nCivilization) << p->GetFullName();
            for (const char* name : {p->GetPersonalName(), p->GetFamilyName()})
            {
                const auto [it, added] = peopleOfName.emplace(name, p->m_nCivilization);
                EXPECT_EQ(it->second, p->m_nCivilization) << name << " is worn by two peoples";
            }
        }
        for (CNation* n : c->GetNations())
        {
            CPerson* ruler = n->GetRuler();
            ASSERT_NE(ruler, nullptr);
            EXPECT_STREQ(ruler->GetKnownAsName(), ruler->GetPersonalName());
            EXPECT_EQ(std::string(ruler->GetFullName()),
                      std::string(ruler->GetPersonalName()) + " " + ruler->GetFamilyName());
        }
    }
}

// The combined move-cost file belongs to the sixteen cities of every sample campaign, and each city's
// table is exactly the documented flood's costs over the sample world (the literal flood, taking cells
// in index order and reopening them, on the whole grid).
TEST(CampaignSampleData, MoveCostsAreTheDocumentedFloodsOnTheSampleWorld)
{
    CCampaignDataList list;
    ASSERT_TRUE(rt::ReadFromBytes(list, Generated().masterList));
    CCampaignData& c = **list.begin();
    CPathMapInformation world;
    MakeSampleWorldLandMap(world);
    CWrldInfluenceMap map;
    map.Init(world, c.GetNations(), c.GetCastles());
    ASSERT_TRUE(rt::ReadFromBytes(map, Generated().moveCosts));
    EXPECT_EQ(rt::WriteToBytes(map), Generated().moveCosts);
    map.Update();
    for (int i = 0; i < map.GetCityCount(); ++i)
    {
        const CPt2i cell = world.WorldToCell(map.GetCity(i)->GetPosition());
        EXPECT_EQ(map.GetMoveCost(map.GetCity(i)->GetId(), cell), 0);
        EXPECT_EQ(map.GetCityAt(cell), map.GetCity(i));
        EXPECT_EQ(map.GetPath(i, i).size(), 1u);
    }
    // The city beside the ridge and its pass, against the literal flood (slow: one city only).
    for (int i : {10})
    {
        SCOPED_TRACE(i);
        const CPt2i start = world.WorldToCell(map.GetCity(i)->GetPosition());
        const auto ref = pathref::Flood(world, start, CWrldInfluenceMap::FLOOD_BOUND);
        EXPECT_GT(ref.size(), 30000u);
        for (const auto& [index, e] : ref)
            ASSERT_EQ(map.GetMoveCostByIndex(i, index),
                      static_cast<uint16_t>(std::min(static_cast<uint32_t>(e.cost), uint32_t{CWrldInfluenceMap::NO_COST})))
                << index;
    }
}

// The Western Sea's promised first battle is a fight, not a rout: Rome's and Carthage's field armies,
// at war and one march apart, carry as many soldiers each and strengths of the same order.
TEST(CampaignSampleData, TheWesternSeasFieldArmiesAtWarAreOfASize)
{
    CCampaignDataList list;
    ASSERT_TRUE(rt::ReadFromBytes(list, Generated().masterList));
    CCampaignData* c = nullptr;
    for (CCampaignData* each : list)
        if (each->GetCampaignId() == SAMPLE_WESTERN_SEA_CAMPAIGN)
            c = each;
    ASSERT_NE(c, nullptr);
    c->PrepareWorld();
    std::map<std::string, const CWorldArmy*> field;
    for (const CWorldArmy* army : c->GetWorldArmies())
        if (army && army->m_nKind == CWorldArmy::KIND_LAND && army->GetNation())
            field.emplace(army->GetNation()->GetName(), army);
    ASSERT_TRUE(field.count("Rome") && field.count("Carthage"));
    const CWorldArmy& rome = *field["Rome"];
    const CWorldArmy& carthage = *field["Carthage"];
    EXPECT_TRUE(rome.GetNation()->IsAtWarWithId(carthage.GetNationId()));
    EXPECT_LE(std::abs(rome.GetPosition().x - carthage.GetPosition().x), 6 * 15) << "one march apart";
    EXPECT_EQ(rome.GetUnitCount(), carthage.GetUnitCount());
    EXPECT_GT(rome.GetUnitCount(), 500);
    const double ratio = static_cast<double>(rome.GetStrength()) / std::max(1, carthage.GetStrength());
    EXPECT_GT(ratio, 0.67) << "Rome " << rome.GetStrength() << ", Carthage " << carthage.GetStrength();
    EXPECT_LT(ratio, 1.5) << "Rome " << rome.GetStrength() << ", Carthage " << carthage.GetStrength();
}

// The court's end-of-turn and end-of-reign questions have what they need: 300 in the player's civil
// reward fund in a year's first month; a ruler past 60 with three grown children, one married and one
// with a child of his own; a foreign city at war with the player, without reserves, with an army of the
// player's a few cells from it.
TEST(CampaignSampleData, TheCourtHasWhatItsPersonnelQuestionsNeed)
{
    CCampaignDataList list;
    ASSERT_TRUE(rt::ReadFromBytes(list, Generated().masterList));
    CCampaignData* c = nullptr;
    for (CCampaignData* each : list)
        if (each->GetCampaignId() == SAMPLE_COURT_CAMPAIGN)
            c = each;
    ASSERT_NE(c, nullptr);
    c->PrepareWorld();
    CNation* player = c->GetNations().FindById(c->GetPlayerNationId());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->m_nRewardFund, 300);
    EXPECT_EQ(c->GetDate().GetMonth(), 0);
    const CPerson* ruler = player->GetRuler();
    ASSERT_NE(ruler, nullptr);
    const int32_t year = c->GetDate().GetYear();
    EXPECT_GT(year - ruler->m_nBirthYear, 60);
    int adults = 0, married = 0, parents = 0;
    for (const CPerson* child : c->GetPersons())
    {
        if (!child || child->m_nFatherId != ruler->GetId() || year - child->m_nBirthYear < 18)
            continue;
        ++adults;
        married += child->m_nSpouseId != -1 ? 1 : 0;
        for (const CPerson* grandchild : c->GetPersons())
            if (grandchild && grandchild->m_nFatherId == child->GetId())
            {
                ++parents;
                break;
            }
    }
    EXPECT_EQ(adults, 3);
    EXPECT_GE(married, 1);
    EXPECT_GE(parents, 1);
    const CCastle* beside = nullptr;
    for (const CWorldArmy* army : c->GetWorldArmies())
    {
        if (!army || army->GetNationId() != player->GetId() || army->m_nKind != CWorldArmy::KIND_LAND)
            continue;
        for (const CCastle* city : c->GetCastles())
        {
            if (!city || !city->GetOwnerNation() || !player->IsAtWarWithId(city->GetOwnerNationId()))
                continue;
            const int64_t dx = army->GetPosition().x - city->GetPosition().x;
            const int64_t dy = army->GetPosition().y - city->GetPosition().y;
            if (dx * dx + dy * dy <= int64_t{4 * 15} * (4 * 15))
                beside = city;
        }
    }
    ASSERT_NE(beside, nullptr) << "no army of the player's beside a city at war with him";
    EXPECT_EQ(beside->GetReserveStrength(0), 0);
    for (const CWorldArmy* army : c->GetWorldArmies())
        if (army && army->GetHomeCity() == beside)
            ADD_FAILURE() << "an army based at the undefended city";
}

// The campaign menu shares a ruler's portrait among rulers of the same id, so the three menu campaigns
// look alike unless their rulers differ: every ruler of campaigns 0..2 has an id and a portrait of his
// own, and each portrait is a picture of the tree (with its small button picture).
TEST(CampaignSampleData, TheMenuCampaignsRulersHaveIdsAndPortraitsOfTheirOwn)
{
    CCampaignDataList list;
    ASSERT_TRUE(rt::ReadFromBytes(list, Generated().masterList));
    fs::path tree;
    ASSERT_EQ(testdata::SharedSampleData(tree), 0);
    std::set<int32_t> ids;
    std::set<std::string> portraits;
    int rulers = 0;
    for (CCampaignData* c : list)
    {
        if (c->GetCampaignId() > 2)
            continue;
        for (const CNation* nation : c->GetNations())
        {
            const CPerson* ruler = c->GetPersons().FindById(nation->GetRulerId());
            ASSERT_NE(ruler, nullptr) << nation->GetName();
            ++rulers;
            EXPECT_TRUE(ids.insert(ruler->GetId()).second)
                << "campaign " << c->GetCampaignId() << ", " << nation->GetName() << ": ruler id " << ruler->GetId();
            std::string file = ruler->GetPortraitFile(true);
            portraits.insert(file);
            std::replace(file.begin(), file.end(), '\\', '/');
            EXPECT_TRUE(fs::exists(tree / file)) << file;
            EXPECT_TRUE(fs::exists(tree / (file.substr(0, file.size() - 4) + "Mini.bmp"))) << file;
        }
    }
    EXPECT_EQ(rulers, 6 + 5 + 4);
    EXPECT_EQ(static_cast<int>(ids.size()), rulers);
    EXPECT_EQ(static_cast<int>(portraits.size()), rulers);
}
