// The court campaign's content for the palace's pages, as the generator builds it and a read gives it
// back: the player's nation's cities, persons and armies for the lists and the army page.
#include "base/RandomStreams.h"
#include "base/wlib_math.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignDataList.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "palace/PalaceLists.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include "sampledata/CampaignSampleData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
// The court as read back, with its world set up (move costs, the influence map and the trade routes), built
// once for the suite.
class CourtSampleData : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_pList = new CCampaignDataList;
        CRandomStreams set;
        CRandomScope scope(set);
        std::string error;
        ASSERT_TRUE(BuildSampleCampaignAsRead(SAMPLE_COURT_CAMPAIGN, *s_pList, error)) << error;
        ComputeSampleMoveCosts(Court());
    }
    static void TearDownTestSuite()
    {
        delete s_pList;
        s_pList = nullptr;
    }
    static CCampaignData& Court() { return **s_pList->begin(); }
    static CNation& Player() { return *Court().GetNations().FindById(Court().GetPlayerNationId()); }
    static CCastle& Capital() { return *Player().GetCapital(); }
    static CNation* OwnerOf(int32_t nCityId) { return Court().GetCastles().FindById(nCityId)->GetOwnerNation(); }

    static CCampaignDataList* s_pList;
};
CCampaignDataList* CourtSampleData::s_pList = nullptr;

// Thirteen of the sixteen cities are the player's (the city list's thirteen rows scroll); Hesperon stays the
// Hesperians', Nisapur and Orchon the Nisapuri's; every person of a city is of its owner's nation.
TEST_F(CourtSampleData, ThePlayersNationHoldsThirteenCitiesWithTheirPeople)
{
    EXPECT_EQ(Player().GetCityCount(), 13);
    ASSERT_NE(OwnerOf(8), &Player());
    EXPECT_EQ(OwnerOf(8)->GetCapital()->GetId(), 8);
    EXPECT_EQ(OwnerOf(8)->GetCityCount(), 1);
    ASSERT_NE(OwnerOf(14), &Player());
    EXPECT_EQ(OwnerOf(15), OwnerOf(14));
    EXPECT_EQ(OwnerOf(14)->GetCapital()->GetId(), 14);
    for (const CPerson* p : Court().GetPersons())
    {
        const CCastle* city = p->GetBaseCity();
        if (city && city->GetOwnerNation())
        {
            EXPECT_EQ(p->GetNationId(), city->GetOwnerNationId()) << p->GetFullName() << " of " << city->GetId();
        }
    }
}

// The personnel list of the capital holds more than thirteen rows (the adults it lists).
TEST_F(CourtSampleData, TheCapitalListsMoreThanThirteenPersons)
{
    const int32_t year = Court().GetDate().GetYear();
    int listed = 0;
    for (CPerson* p : Capital().GetResidentList())
        listed += p && PALACE_IsListedPerson(*p, Player().GetRuler(), year) ? 1 : 0;
    EXPECT_GE(listed, 14);
}

// Eleven free generals at the capital: one full page of ten and one on the second.
TEST_F(CourtSampleData, TheCapitalHasElevenFreeGenerals)
{
    CPersonList free;
    Capital().CollectAvailableGenerals(free, true, -1, false);
    EXPECT_EQ(free.GetCount(), 11);
}

// Four land armies of the player's, the most the army page takes; one exactly 40 units from the capital.
TEST_F(CourtSampleData, ThePlayerLeadsFourArmiesOneFortyUnitsFromTheCapital)
{
    int armies = 0, at40 = 0;
    for (const CWorldArmy* army : Court().GetWorldArmies())
    {
        if (!army || army->GetNationId() != Player().GetId())
            continue;
        ++armies;
        EXPECT_EQ(army->m_nKind, CWorldArmy::KIND_LAND);
        for (const CPerson* general : army->m_Generals)
            EXPECT_EQ(general->m_nWorldArmyId, army->m_nId);
        const double dx = army->GetPosition().x - Capital().GetPosition().x;
        const double dy = army->GetPosition().y - Capital().GetPosition().y;
        at40 += std::hypot(dx, dy) == 40.0 ? 1 : 0;
    }
    EXPECT_EQ(armies, 4);
    EXPECT_EQ(at40, 1);
}
} // namespace
