/*
 * Checks the battle services reached through BATTLE_GetServices: the silent defaults while nothing
 * is installed, then the hand-over to an installed object and back, so the first test relies on no
 * installation being left behind.
 */
#include "battle/BattleServices.h"

#include "base/MyFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class CRecordingServices final : public CBattleServices
{
public:
    void PlaySound(int nSound, int nSecond, int nThird, int nVolume) override
    {
        m_played.push_back({nSound, nSecond, nThird, nVolume});
    }
    // Doubling sets the answer apart from the default -1: type 4 gives 8.
    int GetOrderSoundId(int nOrderType) const override { return nOrderType * 2; }
    std::vector<std::vector<int>> m_played;
};

TEST(BattleServicesTest, DefaultsAreSilenceAndTheDocumentedPaths)
{
    CBattleServices& services = BATTLE_GetServices();
    services.PlaySound(9, 0, 3, 10000);
    services.CountSoundEvent(BATTLE_NOISE_MELEE);
    for (int nType : {-1, 0, 5, 256})
        EXPECT_EQ(services.GetOrderSoundId(nType), -1) << "type " << nType;
    EXPECT_STREQ(BATTLE_GetDefaultFilePath(BATTLE_FILEID_TERRAIN_OBJECT_DB),
                 "data\\bttl\\bttl_data_TerrainObjDB.tom");
    EXPECT_STREQ(BATTLE_GetDefaultFilePath(BATTLE_FILEID_DEFAULT_FORMATIONS),
                 "data\\cmn\\cmn_data_DefaultFormationLists.fed");
    EXPECT_STREQ(BATTLE_GetDefaultFilePath(BATTLE_FILEID_CURRENT_FORMATIONS),
                 "data\\cmn\\cmn_data_CurrentFormationLists.fed");
    EXPECT_EQ(BATTLE_GetDefaultFilePath(3724), nullptr);
    CMyFile file;
    // Id 3724 has no default path, so the open fails and the file stays closed.
    EXPECT_FALSE(services.OpenFileById(file, 3724, "rb"));
    EXPECT_FALSE(file.IsOpen());
}

TEST(BattleServicesTest, InstalledServicesAnswerUntilRemoved)
{
    CRecordingServices recording;
    BATTLE_SetServices(&recording);
    BATTLE_GetServices().PlaySound(0, 0, 7, 10000);
    EXPECT_EQ(BATTLE_GetServices().GetOrderSoundId(4), 8);
    // The installed object is a local, so it must be removed before the test returns; the check
    // above is an EXPECT, so its failure still lets this line run.
    BATTLE_SetServices(nullptr);
    EXPECT_EQ(BATTLE_GetServices().GetOrderSoundId(4), -1);
    EXPECT_EQ(recording.m_played, (std::vector<std::vector<int>>{{0, 0, 7, 10000}}));
}

} // namespace
