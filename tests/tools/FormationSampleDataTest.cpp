// The sample formation sets: the default and the current set read back whole, and an army laid out by
// each of their army formations stands on the field with no two figures' places overlapping, at the
// scales 1.0 and 2.7; and every army formation, deployed where the sample battles deploy armies, puts
// every figure of its divisions on the field.
#include "base/MyFile.h"
#include "battle/BattleDeployment.h"
#include "battle/FormationSet.h"
#include "shell/SMenuBattleInfo.h"
#include "support/SampleDataCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace
{
std::vector<uint8_t> ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
} // namespace

TEST(FormationSampleData, SetsReadWholeAndPlaceFiguresApart)
{
    fs::path tree;
    ASSERT_EQ(testdata::SharedSampleData(tree), 0);
    const fs::path defaults = tree / "data/cmn/cmn_data_DefaultFormationLists.fed";
    const fs::path current = tree / "data/cmn/cmn_data_CurrentFormationLists.fed";
    const std::vector<uint8_t> bytes = ReadBytes(defaults);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(ReadBytes(current), bytes);

    CFormationSet set;
    ASSERT_TRUE(set.Load(defaults.string().c_str()));
    EXPECT_EQ(set.CheckReferences(), 0);
    EXPECT_EQ(set.GetBattFormations().GetCount(), 2);
    std::vector<uint8_t> written;
    ASSERT_TRUE(set.GetBytes(written));
    EXPECT_EQ(written, bytes);

    // Formation 1 first (campaign battles stand in it), then the planned types' formations: each lays its
    // figures out apart.
    ASSERT_NE(set.GetArmyFormations().GetFirst(), nullptr);
    EXPECT_EQ(set.GetArmyFormations().GetFirst()->GetId(), 1);
    EXPECT_GT(set.GetArmyFormations().GetCount(), 1);
    for (const CArmyFormation* pArmy : set.GetArmyFormations())
        for (float fScale : {1.0f, 2.7f})
        {
            std::vector<CPt2i> places;
            const CPt2i centre(4480, 4000);
            for (int d = 0; d < ARMY_FORMATION_SLOTS; ++d)
            {
                const CDivFormation* pDiv = set.GetDivFormations().FindById(pArmy->GetSlotDivFormationId(d));
                ASSERT_NE(pDiv, nullptr);
                const CPt2i division = centre + pArmy->GetSlotPosition(d, COrientation(), 1.0f);
                for (int b = 0; b < DIV_FORMATION_SLOTS; ++b)
                {
                    const CBattFormation* pBatt = set.GetBattFormations().FindById(pDiv->GetSlotFormationId(b));
                    ASSERT_NE(pBatt, nullptr);
                    const CPt2i battalion = division + pDiv->GetSlotPosition(b, COrientation(), 1.0f);
                    for (int i = 0; i < BATT_FORMATION_SLOTS; ++i)
                        places.push_back(battalion + pBatt->GetSlotPosition(i, COrientation(), fScale));
                }
            }
            // Sorted by x, each place meets only the following ones less than 6 to its right.
            std::sort(places.begin(), places.end(),
                      [](const CPt2i& a, const CPt2i& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
            for (size_t i = 0; i < places.size(); ++i)
            {
                EXPECT_TRUE(places[i].x > 0 && places[i].x < 8960 && places[i].y > 0 && places[i].y < 8960);
                for (size_t j = i + 1; j < places.size() && places[j].x - places[i].x < 6; ++j)
                {
                    // Figures' footprints are 6 wide: places closer than that on both axes overlap.
                    ASSERT_FALSE(std::abs(places[i].y - places[j].y) < 6)
                        << "formation " << pArmy->GetId() << " scale " << fScale << ": places " << places[i].x << ","
                        << places[i].y << " and " << places[j].x << "," << places[j].y;
                }
            }
        }
}

// The player chooses among the division formations in the battle's formation panel: nine of them, each
// placing its battalions' figures apart (footprints 6 wide) at the foot's scale and the riders' 2.7.
TEST(FormationSampleData, EveryDivisionFormationPlacesItsFiguresApart)
{
    fs::path tree;
    ASSERT_EQ(testdata::SharedSampleData(tree), 0);
    CFormationSet set;
    ASSERT_TRUE(set.Load((tree / "data/cmn/cmn_data_DefaultFormationLists.fed").string().c_str()));
    EXPECT_EQ(set.GetDivFormations().GetCount(), 9);
    for (const CDivFormation* pDiv : set.GetDivFormations())
        for (float fScale : {1.0f, 2.7f})
        {
            std::vector<CPt2i> places;
            for (int b = 0; b < DIV_FORMATION_SLOTS; ++b)
            {
                const CBattFormation* pBatt = set.GetBattFormations().FindById(pDiv->GetSlotFormationId(b));
                ASSERT_NE(pBatt, nullptr) << pDiv->GetId();
                const CPt2i battalion = pDiv->GetSlotPosition(b, COrientation(), 1.0f);
                for (int i = 0; i < BATT_FORMATION_SLOTS; ++i)
                    places.push_back(battalion + pBatt->GetSlotPosition(i, COrientation(), fScale));
            }
            for (size_t i = 0; i < places.size(); ++i)
                for (size_t j = i + 1; j < places.size(); ++j)
                    ASSERT_FALSE(std::abs(places[i].x - places[j].x) < 6 &&
                                 std::abs(places[i].y - places[j].y) < 6)
                        << "division formation " << pDiv->GetId() << " scale " << fScale;
        }
}

// Where the sample battles deploy an army: every side of the single-battle presets, and a campaign
// battle's sides (attackers facing 90 with code 6 alone, 7 and 5 when two; defenders facing 270 with 2,
// 3 and 1). The battle places division d at the army's point plus the formation's slot turned by the
// facing, its battalions at the division formation's slots; their figures stand at up to scale 2.7.
TEST(FormationSampleData, EveryFormationPutsItsDivisionsOnTheFieldOfTheSampleBattles)
{
    fs::path tree;
    ASSERT_EQ(testdata::SharedSampleData(tree), 0);
    CFormationSet set;
    ASSERT_TRUE(set.Load((tree / "data/cmn/cmn_data_DefaultFormationLists.fed").string().c_str()));

    std::vector<std::pair<int32_t, float>> deployments;
    for (int n = 0; n < CSMenuBattleInfo::PRESET_COUNT; ++n)
    {
        const CSMenuBattleInfo::SPreset* preset = CSMenuBattleInfo::GetPreset(n);
        ASSERT_NE(preset, nullptr);
        for (int k = 0; k < preset->sideCount; ++k)
            deployments.emplace_back(preset->sides[k].position, preset->sides[k].facing);
    }
    for (int32_t nCode : {6, 7, 5})
        deployments.emplace_back(nCode, 90.0f);
    for (int32_t nCode : {2, 3, 1})
        deployments.emplace_back(nCode, 270.0f);

    int nChecked = 0;
    for (const auto& [nCode, fFacing] : deployments)
    {
        COrientation facing;
        facing.SetDegrees(fFacing);
        const CPt2i point = BATTLE_GetDeploymentPoint(nCode, facing);
        // A position code that names the edge in front of the army has no point on the field (pinned
        // by the deployment's own tests); no formation can stand there.
        if (point == CPt2i(DEPLOYMENT_INVALID_COORD, DEPLOYMENT_INVALID_COORD))
            continue;
        ++nChecked;
        for (const CArmyFormation* pArmy : set.GetArmyFormations())
            for (int d = 0; d < ARMY_FORMATION_SLOTS; ++d)
            {
                const CDivFormation* pDiv = set.GetDivFormations().FindById(pArmy->GetSlotDivFormationId(d));
                ASSERT_NE(pDiv, nullptr);
                const COrientation divFacing = pArmy->GetSlotOrientation(d, facing);
                const CPt2i division = point + pArmy->GetSlotPosition(d, facing, 1.0f);
                for (int b = 0; b < DIV_FORMATION_SLOTS; ++b)
                {
                    const CBattFormation* pBatt = set.GetBattFormations().FindById(pDiv->GetSlotFormationId(b));
                    ASSERT_NE(pBatt, nullptr);
                    const CPt2i battalion = division + pDiv->GetSlotPosition(b, divFacing, 1.0f);
                    const COrientation battFacing = pDiv->GetSlotOrientation(b, divFacing);
                    for (int i = 0; i < BATT_FORMATION_SLOTS; ++i)
                    {
                        const CPt2i place = battalion + pBatt->GetSlotPosition(i, battFacing, 2.7f);
                        ASSERT_TRUE(place.x > 0 && place.x < DEPLOYMENT_FIELD_SIZE && place.y > 0 &&
                                    place.y < DEPLOYMENT_FIELD_SIZE)
                            << "formation " << pArmy->GetId() << " at code " << nCode << " facing " << fFacing
                            << ": division " << d << " battalion " << b << " stands at " << place.x << ","
                            << place.y;
                    }
                }
            }
    }
    // Most sample deployments have a point on the field.
    EXPECT_GT(nChecked, static_cast<int>(deployments.size()) / 2);
}
