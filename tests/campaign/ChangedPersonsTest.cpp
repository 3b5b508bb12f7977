// The campaign's changed persons: every step that changes what a screen shows of a person lists him,
// whatever game mode is current (there is no screen here at all), and what a step writes into the
// campaign does not depend on what the screens have taken out of that list. A person whose making
// fails is never listed.
#include "support/InSampleTree.h"
#include "support/RecordTest.h"

#include "base/MyFile.h"
#include "base/RandomStreams.h"
#include "base/wlib_math.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignDataList.h"
#include "campaign/CampaignRunner.h"
#include "campaign/CampaignShell.h"
#include "campaign/CampaignStart.h"
#include "campaign/CampaignSuccession.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/PostAppointments.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "people/IntSet.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// The persons a step works on, found in the campaign after loading.
struct SCourt
{
    CCampaignData& c;
    CNation* nation = nullptr;
    CCastle* capital = nullptr;
    CPerson* ruler = nullptr;
    CPerson* general = nullptr; // an officer of the capital in no army
    CWorldArmy* army = nullptr; // an army of the campaign

    explicit SCourt(CCampaignData& campaign) : c(campaign)
    {
        for (CNation* n : c.GetNations())
            if (n && n->GetRuler() && n->GetCapital() && !nation)
            {
                nation = n;
                capital = n->GetCapital();
                ruler = n->GetRuler();
            }
        if (!capital)
            return;
        for (CPerson* p : capital->GetGeneralList())
            if (p && p != ruler && p->GetJob() == PERSON_JOB_OFFICER && p->m_nWorldArmyId == -1 &&
                p->IsAlive())
            {
                general = p;
                break;
            }
        for (CWorldArmy* a : c.GetWorldArmies())
            if (a && !army)
                army = a;
    }
};

// One step: what it does and the person it should list (null: the step could not be made here).
struct SStep
{
    const char* name;
    CPerson* (*run)(SCourt& court);
};

CPerson* SetUnitType(SCourt& k)
{
    k.general->SetUnitType(k.general->GetUnitType() == 1 ? 2 : 1);
    return k.general;
}

CPerson* SetSoldierCount(SCourt& k)
{
    k.general->SetSoldierCount(k.general->GetSoldierCount() + 7);
    return k.general;
}

CPerson* GenerateRandom(SCourt& k)
{
    CPerson* p = k.c.NewPerson();
    const bool ok =
        p->GenerateRandom(p->GetId(), "data\\cmn", k.capital, &k.c, -1, true, nullptr, -1, -1, nullptr);
    return ok ? p : nullptr;
}

CPerson* CreatePerson(SCourt& k)
{
    return k.capital->CreatePerson(-1, PERSON_JOB_OFFICER, 0.0);
}

CPerson* SetBodyguard(SCourt& k)
{
    k.nation->SetBodyguard(k.general);
    return k.general;
}

CPerson* FirePerson(SCourt& k)
{
    k.nation->SetBodyguard(k.general);
    k.c.GetChangedPersons().Clear(false);
    k.general->m_nPhilosophyFlag = 1; // let go, not removed
    CPerson* p = k.general;
    return k.nation->FirePerson(p) == 0 ? p : nullptr;
}

CPerson* SetRuler(SCourt& k)
{
    k.nation->SetRuler(k.ruler, false);
    return k.ruler;
}

CPerson* RemoveFromAllPosts(SCourt& k)
{
    k.general->RemoveFromAllPosts();
    return k.general;
}

CPerson* CreateChild(SCourt& k)
{
    if (k.ruler->m_nSpouseId == -1)
        CAMPAIGN_CreateRulerSpouse(k.ruler, &k.c);
    return k.ruler->CreateChild(16);
}

CPerson* CreateRulerSpouse(SCourt& k)
{
    k.ruler->m_nSpouseId = -1;
    return CAMPAIGN_CreateRulerSpouse(k.ruler, &k.c);
}

CPerson* CreateRulerChild(SCourt& k)
{
    CPerson* pSpouse = k.c.GetPersons().FindById(k.ruler->m_nSpouseId);
    if (!pSpouse)
        pSpouse = CAMPAIGN_CreateRulerSpouse(k.ruler, &k.c);
    k.c.GetChangedPersons().Clear(false);
    // A child under 15 is the one marked: ages are drawn until one is.
    for (int i = 0; i < 50; ++i)
        if (CPerson* pChild = CAMPAIGN_CreateRulerChild(k.ruler, pSpouse, &k.c);
            pChild && pChild->GetAge() < 15)
            return pChild;
    return nullptr;
}

CPerson* CreateSuccessorSpouse(SCourt& k)
{
    k.general->m_nSpouseId = -1;
    return CAMPAIGN_CreateSuccessorSpouse(k.general, &k.c);
}

CPerson* TransferIntoArmy(SCourt& k)
{
    STransfer t;
    t.pCity = k.capital;
    t.pPerson = k.general;
    t.bIntoArmy = true;
    t.nSelectedArmyId = k.army->m_nId;
    return CAMPAIGN_TransferPerson(k.c, *k.nation, t).nResult == TRANSFER_DONE ? k.general : nullptr;
}

// The link fix-up run again: a ruler whose job says otherwise is given his job back.
CPerson* RepairRulerJob(SCourt& k)
{
    k.ruler->SetJob(PERSON_JOB_OFFICER);
    k.c.ConvertLinkIDsToRealPointers();
    return k.ruler->GetJob() == PERSON_JOB_RULER ? k.ruler : nullptr;
}

// The link fix-up run again: an officer whom no list of his city holds is made one of its generals.
CPerson* RepairOfficerJob(SCourt& k)
{
    k.capital->GetGeneralList().Remove(k.general, false);
    k.c.ConvertLinkIDsToRealPointers();
    return k.capital->GetGeneralList().Contains(k.general) ? k.general : nullptr;
}

const SStep STEPS[] = {
    {"SetUnitType", SetUnitType},
    {"SetSoldierCount", SetSoldierCount},
    {"GenerateRandom", GenerateRandom},
    {"CreatePerson", CreatePerson},
    {"SetBodyguard", SetBodyguard},
    {"FirePerson", FirePerson},
    {"SetRuler", SetRuler},
    {"RemoveFromAllPosts", RemoveFromAllPosts},
    {"CreateChild", CreateChild},
    {"CreateRulerSpouse", CreateRulerSpouse},
    {"CreateRulerChild", CreateRulerChild},
    {"CreateSuccessorSpouse", CreateSuccessorSpouse},
    {"TransferIntoArmy", TransferIntoArmy},
    {"RepairRulerJob", RepairRulerJob},
    {"RepairOfficerJob", RepairOfficerJob},
};

// Shell services as a game installs them: the model asks them for texts only.
class CGameLikeShell : public CCampaignShellServices
{
public:
    std::u16string GetPersonText(const char* pszName, const CPerson*, const CCastleList*) const override
    {
        std::u16string out;
        for (const char* p = pszName; p && *p; ++p)
            out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*p)));
        return out;
    }
};

class ChangedPersons : public testdata::InSampleTree
{
protected:
    struct SRun
    {
        std::vector<uint8_t> bytes;
        bool bListed = false;        // the step's person is in the changed persons
        bool bAllOfCampaign = false; // every person listed is one of the campaign
        bool bMade = false;          // the step could be made
    };

    // Sample campaign 0 of the master list, read with stream 0 seeded 2026 (its own random set).
    static std::unique_ptr<CCampaignData> Load(CRandomStreams& streams)
    {
        CRandomScope scope(streams);
        WLIB_SeedRandom(0, 2026);
        CMyFile file;
        CIntSet wanted;
        wanted.Insert(0);
        CCampaignDataList list;
        if (!file.Open(CAMPAIGN_MASTER_LIST_FILE, "rb") || !list.Read(file, &wanted) || !list.GetCampaign(0))
            return nullptr;
        std::unique_ptr<CCampaignData> c(list.GetCampaign(0));
        list.RemoveById(0, false);
        return c;
    }

    // The step on sample campaign 0 with the campaign's random set current. bAsShown: as under the world
    // map (shell services installed, the list emptied as the map's first pass does); otherwise as
    // without any screen (default services, every person of the campaign listed before).
    static SRun Run(const SStep& step, bool bAsShown)
    {
        SRun r;
        CRandomStreams streams;
        std::unique_ptr<CCampaignData> c = Load(streams);
        EXPECT_NE(c, nullptr);
        if (!c)
            return r;
        CGameLikeShell shell;
        if (bAsShown)
            CAMPAIGN_SetShell(&shell);
        {
            CRandomScope scope(streams);
            SCourt court(*c);
            EXPECT_TRUE(court.nation && court.general && court.army) << "sample campaign 0 has changed";
            if (court.nation && court.general && court.army)
            {
                if (bAsShown)
                    c->GetChangedPersons().Clear(false);
                else
                    for (CPerson* p : c->GetPersons())
                        if (p != court.ruler && p != court.general)
                            c->GetChangedPersons().AddTail(p);
                CPerson* pListed = step.run(court);
                r.bMade = pListed != nullptr;
                r.bListed = pListed && c->GetChangedPersons().Contains(pListed);
                r.bAllOfCampaign = true;
                for (CPerson* p : c->GetChangedPersons())
                    r.bAllOfCampaign = r.bAllOfCampaign && p && c->GetPersons().Contains(p);
            }
        }
        CAMPAIGN_SetShell(nullptr);
        CRandomScope scope(streams);
        bool ok = false;
        r.bytes = rt::WriteWith([&](CMyFile& f) { return c->Write(f); }, &ok);
        EXPECT_TRUE(ok);
        return r;
    }
};

// Each step lists the person it changes with no screen at all, and writes the same campaign whether
// it runs as under the map or without any screen.
TEST_F(ChangedPersons, EveryStepListsHisPersonAndWritesTheSameWhateverTheScreen)
{
    for (const SStep& step : STEPS)
    {
        const SRun shown = Run(step, true);
        const SRun headless = Run(step, false);
        ASSERT_TRUE(shown.bMade) << step.name;
        ASSERT_TRUE(headless.bMade) << step.name;
        EXPECT_TRUE(shown.bListed) << step.name;
        EXPECT_TRUE(headless.bListed) << step.name;
        EXPECT_TRUE(shown.bAllOfCampaign && headless.bAllOfCampaign)
            << step.name << ": a person not of the campaign is listed";
        ASSERT_FALSE(shown.bytes.empty()) << step.name;
        EXPECT_EQ(shown.bytes, headless.bytes) << step.name;
    }
}

// A person whose making fails (no name list for his civilisation) is never listed: his maker deletes
// him, and the list must not name a deleted person.
TEST_F(ChangedPersons, APersonWhoseMakingFailsIsNeverListed)
{
    CRandomStreams streams;
    std::unique_ptr<CCampaignData> c = Load(streams);
    ASSERT_NE(c, nullptr);
    CRandomScope scope(streams);
    c->GetChangedPersons().Clear(false);
    CPerson* p = c->NewPerson();
    ASSERT_FALSE(
        p->GenerateRandom(p->GetId(), "data\\cmn", nullptr, c.get(), 0, true, nullptr, -1, 30, nullptr));
    EXPECT_EQ(c->GetChangedPersons().GetCount(), 0);
    c->GetPersons().Remove(p, true);
}
} // namespace
