// The whole campaign record: version 118 written, 100 to 118 read (fixtures built field by field from
// the sub-records' own writers), the link fix-up and the validation pass.
#include "base/NearbyVertexTable.h"
#include "base/wlib_math.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignDataList.h"
#include "campaign/CampaignEventListener.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/DerivedCastle.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "campaign/WrldEventDB.h"
#include "people/HistoryList.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "support/RecordTest.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Fixture dates hang on this year: birth years and the reign start are counted back from it, and
// the campaign date is its month 6. It must stay different from -200, the year a version 100 read
// leaves, or the tests could not tell a stored date from a cleared one.
constexpr int32_t YEAR = -150;

// The city goes into the campaign's castle list, and the returned pointer is that same object. No
// owner is set here: the caller must link city and nation in both directions, as the SSmall
// constructor does.
CCastle* AddCity(CCampaignData& c, int32_t id, const char* name, int x, int y)
{
    auto* city = new CCastle;
    city->SetId(id);
    city->SetName(name);
    city->m_Position = CPt2i(x, y);
    city->m_nRegion = 5;
    city->SetStoredCivilization(1);
    // The reign record test relies on this figure: two cities of 5000 give the starting population
    // of 10000 it expects.
    city->GetResources().m_nPopulation = 5000;
    city->SetCampaign(&c);
    c.GetCastles().Add(city);
    return city;
}

// The id comes from NewPerson, and the base city is set both as an id and as a pointer. Only the
// resident list is filled, so a post, a place among a city's generals or a place in an army is up
// to the caller.
CPerson* AddPerson(CCampaignData& c, CNation& n, CCastle& city, int32_t job, int32_t age, const char* name)
{
    CPerson* p = c.NewPerson();
    p->SetFullName(name);
    p->SetJob(job);
    p->m_nNationId = n.GetId();
    p->SetBaseCityId(city.GetId());
    p->SetBaseCityLink(&city);
    // The age holds only while the campaign date stays in YEAR: an age of 40 gives the birth year
    // -190.
    p->m_nBirthYear = YEAR - age;
    p->m_nPhilosophyFlag = 1;
    p->m_szPortraitFile.Set("images\\cmn\\portraits\\cmn_icon_Portrait1.bmp");
    city.GetResidentList().AddTail(p);
    return p;
}

// A small consistent campaign: two cities of one nation, its ruler with a reign record, a general and
// a world army led by another general.
struct SSmall
{
    // The pointers below lead to objects held by this campaign, so they are of use only while it
    // lives and the person, city or army has not been removed from it.
    CCampaignData c{7};
    CNation* pNation = nullptr;
    CCastle* pCapital = nullptr;
    CCastle* pTown = nullptr;
    CPerson* pRuler = nullptr;
    CPerson* pGeneral = nullptr;
    CPerson* pLeader = nullptr;
    CWorldArmy* pArmy = nullptr;

    // Each flag leaves out one part so that a test can watch the reader supply it: without
    // bFilledHints the hint queue stays empty, without bReign the ruler has no reign record.
    explicit SSmall(bool bFilledHints = true, bool bReign = true)
    {
        c.GetDate() = CDate(YEAR, 6);
        pCapital = AddCity(c, 1, "Capua", 100, 100);
        pTown = AddCity(c, 2, "Tarsa", 400, 160);
        pNation = c.NewNation(1);
        pNation->m_strName.Assign("Republic");
        pNation->m_nColour = 2;
        pNation->m_nCapitalId = 1;
        // Ownership is kept on both sides, as a pointer in the city and as an entry under the
        // city's id in the nation, so the two have to be set together.
        for (CCastle* city : {pCapital, pTown})
        {
            city->SetOwnerNation(pNation);
            pNation->GetOwnCities().Add(city, city->GetId());
        }
        pRuler = AddPerson(c, *pNation, *pCapital, PERSON_JOB_RULER, 40, "Marcus Varro");
        pNation->SetPostHolder(CNation::POST_RULER, pRuler);
        pGeneral = AddPerson(c, *pNation, *pTown, PERSON_JOB_OFFICER, 30, "Lucius Cato");
        pTown->GetGeneralList().AddTail(pGeneral);
        pLeader = AddPerson(c, *pNation, *pCapital, PERSON_JOB_OFFICER, 35, "Gaius Brenn");
        pLeader->StoreSoldierCount(300);
        pArmy = c.NewWorldArmy();
        pArmy->SetHomeCity(pCapital);
        // The army knows its leader by id and also lists him among its generals, and the home city
        // lists the army in turn. The fix-up tests break one of these links and expect it to be
        // rebuilt from the others.
        pArmy->m_nLeaderId = pLeader->GetId();
        pArmy->m_Generals.AddTail(pLeader);
        pArmy->SetPosition(CPt2i(130, 100));
        pCapital->m_BasedArmies.push_back(pArmy);
        if (bReign)
        {
            // One reign record is entered in three places: the campaign's list, the ruler's
            // pointers and the ruler's ids. Its start, -153, differs from the campaign date, so a
            // stored record can be told from one made while reading.
            auto* h = new CHistory;
            h->m_nId = 0;
            h->m_nRulerId = pRuler->GetId();
            h->m_nNationId = 1;
            h->m_start = CDate(YEAR - 3, 0);
            c.GetHistories().Add(h);
            pRuler->GetHistoryList().push_back(h);
            pRuler->GetHistoryIds().PushBack(0);
        }
        c.SetPlayerNationId(1);
        c.SetActiveNationId(1);
        c.GetText1().Assign("first");
        c.GetText2().Assign("second");
        c.GetNationNameSet(9).m_astrText[3].Assign("Last");
        c.GetFreedColours().Set(4, 1200);
        // The two highest ids are not what a count over the lists would give: the only nation has
        // id 1, yet 5 is stored. A reader that recomputed them instead of taking the stored values
        // would be noticed.
        c.SetHighestPersonId(40);
        c.SetHighestNationId(5);
        c.SetPlayerDeadRulerId(-1);
        c.SetPartiesShown(true);
        c.SetOldAgeWarningGiven(true);
        if (bFilledHints)
            c.GetHintQueue().PushBack(5);
    }
};

// Runs one sub-record's writer and returns the bytes it produced. BuildVersion thus spells out
// only the order of the parts and the loose fields between them; the inside of each list is as its
// own writer makes it.
template <class F> rt::Bytes Part(F&& write)
{
    return rt::WriteWith([&](CMyFile& f) { return write(f); });
}

// The record of the given version for the small campaign, field by field.
rt::Bytes BuildVersion(int32_t v, SSmall& s)
{
    CCampaignData& c = s.c;
    // It has to come before the first Part call, since validation can remove persons and repair
    // city fields; run later, it would leave the lists already written out of step with the
    // campaign.
    c.Validate(); // as the writer does first
    rt::ByteBuilder b;
    b.I32(v).I32(c.GetCampaignId());
    // These four lists follow the version and the campaign id in every version, and version 100
    // ends after them.
    b.Raw(Part([&](CMyFile& f) { return c.GetCastles().Write(f); }));
    b.Raw(Part([&](CMyFile& f) { return c.GetPersons().Write(f, false); }));
    b.Raw(Part([&](CMyFile& f) { return c.GetNations().Write(f); }));
    b.Raw(Part([&](CMyFile& f) { return c.GetDerivedCastles().Write(f); }));
    if (v >= 101)
    {
        b.I32(c.GetPlayerNationId()).I32(c.GetActiveNationId());
        b.I32s({1, c.GetDate().GetYear(), c.GetDate().GetMonth()});
        b.Raw(Part([&](CMyFile& f) { return c.GetWorldArmies().Write(f, false); }));
    }
    // The party list exists only in this closed range. Version 115 differs from 114 just by its
    // absence: the histories then follow the armies directly.
    if (v >= 105 && v <= 114)
        b.I32s({1, 0}); // an empty party list
    if (v >= 106)
        b.Raw(Part([&](CMyFile& f) { return c.GetHistories().Write(f, false); }));
    CWrldEventDB& db = c.GetEventDB();
    // Versions 102 and 103 hold the four event lists one after another, while from 104 on the
    // database writes itself as a single record. Version 101 has no event data at all.
    if (v == 102 || v == 103)
    {
        b.Raw(Part([&](CMyFile& f) { return db.m_listEvents.Write(f); }));
        b.Raw(Part([&](CMyFile& f) { return db.m_listTriggers.Write(f); }));
        b.Raw(Part([&](CMyFile& f) { return db.m_setActions.Write(f); }));
        b.Raw(Part([&](CMyFile& f) { return db.m_setPreconds.Write(f); }));
    }
    if (v >= 104)
        b.Raw(rt::WriteToBytes(db));
    if (v >= 103)
        b.Str(c.GetText1().GetString()).Str(c.GetText2().GetString());
    // Only version 107 has this part, and it is the last one there. No test looks for the text
    // afterwards; the read just has to accept it.
    if (v == 107)
        b.I32s({1, 1}).Str("dropped");
    if (v >= 108)
        for (int i = 0; i < CCampaignData::NATION_NAME_SETS; ++i)
            for (const CMyString& t : c.GetNationNameSet(i).m_astrText)
                b.Str(t.GetString());
    if (v >= 109)
        b.I32s({1, 1, 4, 1200});
    if (v == 110 || v == 111)
    {
        // A trailing person list with a person of its own: it never joins the campaign.
        CPerson extra(true);
        // The id lies far from those of the fixture's persons, so a later search for 999 shows
        // whether the trailing person got into the campaign.
        extra.SetId(999);
        b.I32s({1, 1}).Raw(rt::WriteToBytes(extra));
    }
    // From here on the literals repeat what the SSmall constructor sets (40, 5, -1, the shown
    // flags and the single hint 5), so a change there needs the same change here. They also assume
    // an SSmall made with filled hints. Version 112 adds no field; it only loses the trailing
    // person list.
    if (v >= 111)
        b.I32(40);
    if (v >= 113)
        b.I32(5);
    if (v >= 114)
        b.I32(-1);
    if (v >= 116)
        b.U8(1);
    if (v >= 117)
        b.I32s({1, 1, 5});
    if (v >= 118)
        b.U8(1);
    return b.Get();
}

} // namespace

TEST(CampaignFile, WriterGivesTheVersion118Layout)
{
    SSmall s;
    const rt::Bytes built = BuildVersion(118, s);
    // Only the newest version can be checked against the real writer, as it writes no other. The
    // comparison also vouches for the shared steps of BuildVersion that the older fixtures use.
    // Both sides validate the same campaign, so a second validation must change nothing.
    EXPECT_EQ(rt::WriteToBytes(s.c), built);
}

TEST(CampaignFile, WholeCampaignRoundTripsByteForByte)
{
    SSmall s;
    const rt::Bytes bytes = rt::ExpectRoundTrip(s.c);
    CCampaignData back;
    ASSERT_TRUE(rt::ReadFromBytes(back, bytes));
    EXPECT_EQ(back.GetCampaignId(), 7);
    EXPECT_EQ(back.GetDate(), CDate(YEAR, 6));
    EXPECT_EQ(back.GetCastles().GetCount(), 2);
    EXPECT_EQ(back.GetPersons().GetCount(), 3);
    EXPECT_EQ(back.GetNations().GetCount(), 1);
    EXPECT_EQ(back.GetWorldArmies().GetCount(), 1);
    EXPECT_EQ(back.GetHighestPersonId(), 40);
    EXPECT_EQ(back.GetHighestNationId(), 5);
    EXPECT_TRUE(back.GetPartiesShown());
    EXPECT_TRUE(back.GetOldAgeWarningGiven());
    EXPECT_EQ(std::string(back.GetNationNameSet(9).m_astrText[3].GetString()), "Last");
    // Links restored.
    CNation* pNation = back.GetNations().FindById(1);
    ASSERT_NE(pNation, nullptr);
    ASSERT_NE(pNation->GetRuler(), nullptr);
    // The campaign read back has objects of its own, so persons are compared by id with the
    // fixture, while pointers are compared only within the new campaign.
    EXPECT_EQ(pNation->GetRuler()->GetId(), s.pRuler->GetId());
    EXPECT_EQ(pNation->GetRuler()->GetCampaign(), &back);
    EXPECT_FALSE(pNation->IsComputerControlled());
    CCastle* pCapital = back.GetCastles().FindById(1);
    EXPECT_EQ(pCapital->GetOwnerNation(), pNation);
    EXPECT_EQ(pCapital->GetCampaign(), &back);
    // The ruler and the army's leader live in the capital; the general lives in the other city and
    // is not counted.
    EXPECT_EQ(pCapital->GetResidentList().GetCount(), 2);
    CWorldArmy* pArmy = *back.GetWorldArmies().begin();
    EXPECT_EQ(pArmy->GetHomeCity(), pCapital);
    // The path map pointer is no part of the written data. It has to lead to the map of the
    // campaign just read, not to that of the campaign that was written.
    EXPECT_EQ(pArmy->m_pPathMap, &back.GetLandPathMap());
    EXPECT_EQ(pCapital->m_BasedArmies, std::vector<CWorldArmy*>{pArmy});
    std::vector<CWorldArmy*> at;
    EXPECT_TRUE(back.GetArmiesAtCell(CCampaignData::GetArmyCell(pArmy), at));
    EXPECT_EQ(at, std::vector<CWorldArmy*>{pArmy});
    // BuildVersion writes no path maps, so a campaign that has been read must have them at these
    // sizes without help from the record.
    EXPECT_EQ(back.GetLandPathMap().GetNumColumns(), 576);
    EXPECT_EQ(back.GetSeaPathMap().GetNumRows(), 167);
    EXPECT_EQ(pNation->GetRuler()->GetHistoryList().size(), 1u);
}

TEST(CampaignFile, EveryTruncationFailsAndLeavesTheCampaignEmpty)
{
    SSmall s;
    const rt::Bytes bytes = rt::WriteToBytes(s.c);
    // A sample of cut points through every part (each cut reads the whole prefix).
    for (size_t n = 0; n < bytes.size(); n += 1 + n / 7)
    {
        SCOPED_TRACE(n);
        CCampaignData back;
        EXPECT_FALSE(rt::ReadFromBytes(back, rt::Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n))));
        // The counts must be zero even when the cut falls after complete castle or person lists: a
        // failed read has to drop what it had already taken in.
        EXPECT_EQ(back.GetPersons().GetCount(), 0);
        EXPECT_EQ(back.GetCastles().GetCount(), 0);
        EXPECT_EQ(back.GetNations().GetCount(), 0);
    }
}

TEST(CampaignFile, UnknownVersionsFail)
{
    // 99 and 119 are the nearest values outside the accepted range of 100 to 118, so a bound that
    // is off by one shows up here.
    for (int32_t v : {0, 99, 119, 201})
    {
        SSmall s;
        rt::Bytes bytes = BuildVersion(118, s);
        rt::Bytes head = rt::ByteBuilder().I32(v).Get();
        // Only the leading version number is overwritten. The rest stays a valid version 118
        // record, which leaves the number as the sole reason to refuse it.
        std::copy(head.begin(), head.end(), bytes.begin());
        CCampaignData back;
        EXPECT_FALSE(rt::ReadFromBytes(back, bytes)) << v;
        EXPECT_EQ(back.GetPersons().GetCount(), 0) << v;
    }
}

// Every accepted version, built field by field: the fields it holds are read, the others keep the
// values of the reader's clearing.
TEST(CampaignFile, EveryOlderVersionReads)
{
    for (int32_t v = 100; v <= 118; ++v)
    {
        SCOPED_TRACE("Version" + std::to_string(v));
        // A new fixture for each version keeps the passes apart, because BuildVersion validates
        // the campaign and may change it.
        SSmall s;
        const rt::Bytes bytes = BuildVersion(v, s);
        CCampaignData back;
        ASSERT_TRUE(rt::ReadFromBytes(back, bytes));
        EXPECT_EQ(back.GetCastles().GetCount(), 2);
        EXPECT_EQ(back.GetPersons().GetCount(), 3);
        EXPECT_EQ(back.GetDate(), v >= 101 ? CDate(YEAR, 6) : CDate(-200, 0));
        EXPECT_EQ(back.GetWorldArmies().GetCount(), v >= 101 ? 1 : 0);
        EXPECT_EQ(back.GetPlayerNationId(), v >= 101 ? 1 : -1);
        EXPECT_EQ(std::string(back.GetText1().GetString()), v >= 103 ? "first" : "");
        EXPECT_EQ(std::string(back.GetNationNameSet(9).m_astrText[3].GetString()), v >= 108 ? "Last" : "");
        EXPECT_EQ(back.GetFreedColours().GetCount(), v >= 109 ? 1 : 0);
        const int32_t maxPersonId = s.c.GetPersons().GetMaxId();
        // Without a stored value the reader falls back on the largest id among the persons it has
        // read; the nations below work alike, giving 1 instead of 5.
        EXPECT_EQ(back.GetHighestPersonId(), v >= 111 ? 40 : maxPersonId);
        EXPECT_EQ(back.GetHighestNationId(), v >= 113 ? 5 : 1);
        EXPECT_EQ(back.GetPartiesShown(), v >= 116);
        EXPECT_EQ(back.GetOldAgeWarningGiven(), v >= 118);
        // Up to version 116 the record has no queue, so the reader finds it empty and fills it to
        // 14. From 117 on the one stored hint is enough to prevent that.
        if (v >= 117)
            EXPECT_EQ(back.GetHintQueue().GetCount(), 1);
        else
            EXPECT_EQ(back.GetHintQueue().GetCount(), 14);
        // Without stored reign records the ruler gets one, id 0, at the campaign date.
        ASSERT_EQ(back.GetHistories().GetCount(), 1);
        const CHistory* h = back.GetHistories().GetAt(0);
        EXPECT_EQ(h->m_nId, 0);
        // Versions 106 and up give the stored start, -153. Versions 101 to 105 give the campaign
        // date, -150 in month 6, and version 100 gives the cleared date, -200.
        EXPECT_EQ(h->m_start, v >= 106 ? CDate(YEAR - 3, 0) : back.GetDate());
        EXPECT_EQ(back.GetPersons().FindById(999), nullptr);
    }
}

TEST(CampaignFile, Version100Fixture)
{
    SSmall s;
    CCampaignData back;
    ASSERT_TRUE(rt::ReadFromBytes(back, BuildVersion(100, s)));
    EXPECT_EQ(back.GetDate(), CDate(-200, 0));
    EXPECT_TRUE(back.GetWorldArmies().IsEmpty());
    EXPECT_EQ(back.GetHighestPersonId(), back.GetPersons().GetMaxId());
    EXPECT_EQ(back.GetHighestNationId(), back.GetNations().GetMaxId());
    // Reading older versions then writing gives the newest version.
    const rt::Bytes again = rt::WriteToBytes(back);
    // The version is the first number of the record, and 118 fits into its lowest byte, which
    // comes first.
    EXPECT_EQ(again[0], 118);
    rt::ExpectEveryTruncationFails<CCampaignData>(BuildVersion(100, s));
}

TEST(CampaignFile, Version110FixtureDropsTheTrailingPersons)
{
    SSmall s;
    const rt::Bytes bytes = BuildVersion(110, s);
    CCampaignData back;
    ASSERT_TRUE(rt::ReadFromBytes(back, bytes));
    EXPECT_EQ(back.GetPersons().GetCount(), 3);
    EXPECT_EQ(back.GetPersons().FindById(999), nullptr);
    EXPECT_EQ(back.GetHistories().GetCount(), 1);
    // The freed colours stand just before the trailing persons in the record, so this shows that
    // dropping those persons does not cost the fields read ahead of them.
    EXPECT_EQ(back.GetFreedColours().GetCount(), 1);
}

// ---- link fix-up ----------------------------------------------------------------------------------

namespace
{

// Sends a campaign through the writer and the reader. The writer validates first, so the campaign
// passed in may itself be changed, and a repair seen in the result can come from the validation or
// from the reader's link fix-up.
std::unique_ptr<CCampaignData> ReadBack(CCampaignData& c)
{
    const rt::Bytes bytes = rt::WriteToBytes(c);
    auto back = std::make_unique<CCampaignData>();
    EXPECT_TRUE(rt::ReadFromBytes(*back, bytes));
    return back;
}

} // namespace

// A campaign counts its years from its own start record, whatever its id: campaign 1 read from a
// record of 250 BC starts in 250 BC (its type's year is 260 BC); one made in memory counts from its
// type's year; a list of campaign starts gives a saved game the year of its start.
TEST(CampaignFixUp, TheStartYearIsTheStartRecordsYear)
{
    SSmall s;
    s.c.SetCampaignId(1);
    s.c.GetDate() = CDate(-250, 0);
    EXPECT_EQ(s.c.GetStartYear(), -260) << "made in memory: its type's year";
    auto back = ReadBack(s.c);
    EXPECT_EQ(back->GetStartYear(), -250);
    EXPECT_EQ(back->GetDate().GetYear(), -250);

    rt::TempFolder temp;
    const std::string list = temp / "starts.ste";
    {
        CCampaignDataList starts;
        starts.AddTail(&s.c);
        CMyFile file;
        ASSERT_TRUE(file.Open(list.c_str(), "wb"));
        EXPECT_TRUE(starts.Write(file));
        // The campaign belongs to the fixture and is only lent to the list, so it is taken out
        // without being deleted before the list goes out of scope.
        starts.Clear(false);
    }
    back->GetDate() = CDate(-240, 6); // saved ten years on
    auto saved = ReadBack(*back);
    // The record alone cannot tell when a saved game began: its start year is simply the year it
    // was read with. Only the list of starts, looked up by campaign id below, still gives -250.
    EXPECT_EQ(saved->GetStartYear(), -240) << "the date it was read with";
    int32_t nYear = 0;
    // The list has no campaign 2. The failed lookup comes first, while the year is still 0, to
    // show that it leaves the output alone.
    EXPECT_FALSE(CAMPAIGN_ReadStartYear(list.c_str(), 2, nYear));
    EXPECT_EQ(nYear, 0);
    ASSERT_TRUE(CAMPAIGN_ReadStartYear(list.c_str(), 1, nYear));
    EXPECT_EQ(nYear, -250);
}

TEST(CampaignFixUp, RulerWithJob1BecomesRuler)
{
    SSmall s;
    // The post of ruler still points to him, so his job contradicts his post. The post wins and
    // the job is put right.
    s.pRuler->SetJob(PERSON_JOB_OFFICER);
    auto back = ReadBack(s.c);
    EXPECT_EQ(back->GetNations().FindById(1)->GetRuler()->GetJob(), PERSON_JOB_RULER);
}

TEST(CampaignFixUp, MissingReignRecordGetsTheNextIdAtTheCampaignDate)
{
    SSmall s(true, false);
    auto* other = new CHistory;
    // A record of another nation with id 4 shows how the next id is found: one above the largest
    // gives 5, whereas the number of records would give 1.
    other->m_nId = 4;
    other->m_nNationId = 3;
    s.c.GetHistories().Add(other);
    s.pCapital->m_nHappiness = 40; // the two cities hold 5,000 persons each: an average of 20
    s.pTown->m_nHappiness = 0;
    auto back = ReadBack(s.c);
    CPerson* pRuler = back->GetNations().FindById(1)->GetRuler();
    ASSERT_EQ(pRuler->GetHistoryList().size(), 1u);
    const CHistory* h = pRuler->GetHistoryList()[0];
    EXPECT_EQ(h->m_nId, 5);
    EXPECT_EQ(h->m_start, CDate(YEAR, 6));
    EXPECT_EQ(h->m_nRulerId, pRuler->GetId());
    EXPECT_EQ(h->m_nNationId, 1);
    EXPECT_EQ(h->m_anCounters[HISTORY_POPULATION_START], 10000);
    // The start figures of the day, as a new ruler's record gets them (never left 0 for the end of the
    // reign to be compared with).
    const CNation* pNation = back->GetNations().FindById(1);
    EXPECT_EQ(h->m_anCounters[HISTORY_HAPPINESS_START], 20);
    // The scores are kept as whole hundredths: a score of 0.25 would be stored as 25.
    EXPECT_EQ(h->m_anCounters[HISTORY_CULTURE_START], WLIB_Round(pNation->GetCultureScore() * 100.0));
    EXPECT_EQ(h->m_anCounters[HISTORY_ECONOMY_START], WLIB_Round(pNation->GetEconomyScore() * 100.0));
    EXPECT_EQ(back->GetHistories().GetCount(), 2);
}

TEST(CampaignFixUp, DeadNationsLeaveTreatySetsAndDateMaps)
{
    SSmall s;
    CNation* pOther = s.c.NewNation(2);
    pOther->m_nColour = 3;
    CNation* n = s.pNation;
    // Nation 2 exists and 9 was never created. Entries for 2 must survive, so a clean-up that
    // simply empties the sets would fail; for 9 the set entry and its date must both go.
    for (int32_t id : {2, 9})
    {
        n->GetTradeTreaties().Insert(id);
        n->m_TradeTreatyDates[id] = CDate(YEAR, 1);
        n->GetMilitaryTreaties().Insert(id);
        n->m_MilitaryTreatyDates[id] = CDate(YEAR, 2);
        n->GetPoliticalTreaties().Insert(id);
        n->m_PoliticalTreatyDates[id] = CDate(YEAR, 3);
        n->GetWars().Insert(id);
    }
    auto back = ReadBack(s.c);
    CNation* b = back->GetNations().FindById(1);
    for (const CIntSet* set : {&b->GetTradeTreaties(), &b->GetMilitaryTreaties(), &b->GetPoliticalTreaties(), &b->GetWars()})
    {
        EXPECT_TRUE(set->Contains(2));
        EXPECT_FALSE(set->Contains(9));
    }
    for (const CNationDateMap* m : {&b->m_TradeTreatyDates, &b->m_MilitaryTreatyDates, &b->m_PoliticalTreatyDates})
    {
        EXPECT_EQ(m->count(2), 1u);
        EXPECT_EQ(m->count(9), 0u);
    }
}

TEST(CampaignFixUp, EmptyHintQueueIsFilledWithItsDraws)
{
    SSmall s(false);
    const rt::Bytes bytes = rt::WriteToBytes(s.c);
    // Seeding just before the read makes its draws repeatable and, as the comparison after the
    // replay shows, starts the draw count afresh.
    WLIB_SeedRandom(0, 77);
    CCampaignData back;
    ASSERT_TRUE(rt::ReadFromBytes(back, bytes));
    const int drawn = WLIB_GetRandomCount();
    ASSERT_EQ(back.GetHintQueue().GetCount(), 14);
    for (int32_t v : back.GetHintQueue())
    {
        EXPECT_GE(v, 1);
        EXPECT_LE(v, 14);
    }
    // The last fourteen draws of the read are the queue's: replay them.
    WLIB_SeedRandom(0, 77);
    // Skips the draws the read made before it filled the queue. Their range does not matter, only
    // their number; this relies on a draw moving the generator on by the same amount whatever its
    // range.
    for (int i = 0; i < drawn - 14; ++i)
        WLIB_RandomInt(1, 2, 0, __FILE__, __LINE__);
    CCampaignData replay;
    replay.FillAdviceQueue();
    EXPECT_EQ(WLIB_GetRandomCount(), drawn);
    EXPECT_EQ(std::vector<int32_t>(replay.GetHintQueue().begin(), replay.GetHintQueue().end()),
              std::vector<int32_t>(back.GetHintQueue().begin(), back.GetHintQueue().end()));
}

TEST(CampaignFixUp, HintQueueFillDrawsFromAShrinkingPool)
{
    // Pool 0..13; each draw v in 1..pool size, v leaves the pool when it is there.
    WLIB_SeedRandom(0, 5);
    CCampaignData c;
    // An entry already in the queue counts towards the 14, so only 13 draws follow. It is not
    // taken out of the pool, so 9 can be drawn again.
    c.GetHintQueue().PushBack(9);
    c.FillAdviceQueue();
    EXPECT_EQ(c.GetHintQueue().GetCount(), 14);
    EXPECT_EQ(WLIB_GetRandomCount(), 13);
    WLIB_SeedRandom(0, 5);
    std::vector<int32_t> pool{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    std::vector<int32_t> expected{9};
    while (expected.size() < 14)
    {
        // The draw is the hint itself, not an index into the pool. A first draw of 3 shrinks the
        // pool to 13, so the next range is 1 to 13; a first draw of 14 is not in the pool, and the
        // range stays 1 to 14. The same hint can therefore turn up twice.
        const int32_t v = WLIB_RandomInt(1, static_cast<int>(pool.size()), 0, __FILE__, __LINE__);
        expected.push_back(v);
        std::erase(pool, v);
    }
    EXPECT_EQ(std::vector<int32_t>(c.GetHintQueue().begin(), c.GetHintQueue().end()), expected);
}

TEST(CampaignFixUp, OneHintKeepsJustThatEntry)
{
    SSmall s;
    // The reader fills only an empty queue. FillAdviceQueue itself would top up a partly filled
    // one, so the reader must not call it here.
    auto back = ReadBack(s.c);
    EXPECT_EQ(std::vector<int32_t>(back->GetHintQueue().begin(), back->GetHintQueue().end()), std::vector<int32_t>{5});
}

TEST(CampaignFixUp, ArmyWithoutGeneralsGetsItsLeaderAndSubordinates)
{
    SSmall s;
    CPerson* pSub = AddPerson(s.c, *s.pNation, *s.pCapital, PERSON_JOB_OFFICER, 25, "Sub");
    pSub->m_nSuperiorId = s.pLeader->GetId();
    // With the list empty, the leader can be found only through the army's leader id, and the
    // other officer only through his superior's id; he was never put into the army directly.
    s.pArmy->m_Generals.Clear();
    auto back = ReadBack(s.c);
    CWorldArmy* pArmy = *back->GetWorldArmies().begin();
    EXPECT_EQ(pArmy->m_Generals.GetCount(), 2);
    EXPECT_TRUE(pArmy->m_Generals.Contains(back->GetPersons().FindById(s.pLeader->GetId())));
    EXPECT_TRUE(pArmy->m_Generals.Contains(back->GetPersons().FindById(pSub->GetId())));
}

TEST(CampaignFixUp, InvalidJobsAreRepairedByAge)
{
    SSmall s;
    // A governor's job without governing: an adult becomes an officer of his city, a child a dependant.
    CPerson* pAdult = AddPerson(s.c, *s.pNation, *s.pTown, PERSON_JOB_GOVERNOR, 30, "Adult");
    CPerson* pChild = AddPerson(s.c, *s.pNation, *s.pTown, PERSON_JOB_GOVERNOR, 10, "Child");
    auto back = ReadBack(s.c);
    CPerson* a = back->GetPersons().FindById(pAdult->GetId());
    CPerson* k = back->GetPersons().FindById(pChild->GetId());
    EXPECT_EQ(a->GetJob(), PERSON_JOB_OFFICER);
    EXPECT_TRUE(back->GetCastles().FindById(2)->GetGeneralList().Contains(a));
    EXPECT_EQ(k->GetJob(), PERSON_JOB_DEPENDANT);
}

TEST(CampaignFixUp, BuildingLevelsFollowTheCompletionCounters)
{
    // The repair works on a bare city that belongs to no campaign.
    CCastle city;
    city.GetResources().m_nMarketsBuilt = 2;
    city.GetResources().m_nLibrariesBuilt = 1;
    // No completion counter is set for the shipyard, so its level of 40 must stay as it is. A
    // counter above zero means level 100, whether it is 1 or 2, and a building with neither stays
    // at 0.
    city.m_aBuildings[CCastle::SLOT_SHIPYARD].m_nLevel = 40;
    EXPECT_EQ(CCampaignData::FixBuildingLevels(city), 100);
    EXPECT_EQ(city.m_aBuildings[CCastle::SLOT_MARKET].m_nLevel, 100);
    EXPECT_EQ(city.m_aBuildings[CCastle::SLOT_LIBRARY].m_nLevel, 100);
    EXPECT_EQ(city.m_aBuildings[CCastle::SLOT_BARRACKS].m_nLevel, 0);
    EXPECT_EQ(city.m_aBuildings[CCastle::SLOT_SHIPYARD].m_nLevel, 40);
}

// ---- validation -----------------------------------------------------------------------------------

namespace
{
// Notes the id and cause of each death rather than the pointer, because the person leaves the
// campaign in the same step. The other events are ignored.
struct SDeaths : CCampaignEventListener
{
    std::vector<std::pair<int32_t, int32_t>> died;
    void OnPersonDied(CPerson* p, int32_t cause) override { died.emplace_back(p->GetId(), cause); }
    void OnPersonCameOfAge(CPerson*) override {}
    void OnChildBorn(CPerson*) override {}
    void OnWorldArmyRemoved(CWorldArmy*) override {}
};
} // namespace

TEST(CampaignValidate, GrownDependantWhoseSpouseIsNotTheRulerIsRemoved)
{
    SSmall s;
    CPerson* pWidow = AddPerson(s.c, *s.pNation, *s.pCapital, PERSON_JOB_DEPENDANT, 20, "Widow");
    // No ruler has this id, so she is removed. The second dependant is also grown but names the
    // present ruler as spouse, and stays.
    pWidow->m_nSpouseId = 77; // a former ruler
    CPerson* pSpouse = AddPerson(s.c, *s.pNation, *s.pCapital, PERSON_JOB_DEPENDANT, 33, "Spouse");
    pSpouse->m_nSpouseId = s.pRuler->GetId();
    // The id is copied beforehand because Validate takes this person out of the campaign.
    const int32_t widowId = pWidow->GetId();
    SDeaths deaths;
    s.c.SetListener(&deaths, false);
    EXPECT_TRUE(s.c.Validate());
    EXPECT_EQ(s.c.GetPersons().FindById(widowId), nullptr);
    EXPECT_NE(s.c.GetPersons().FindById(pSpouse->GetId()), nullptr);
    EXPECT_FALSE(s.pCapital->GetResidentList().Contains(pWidow));
    EXPECT_EQ(deaths.died, (std::vector<std::pair<int32_t, int32_t>>{{widowId, 0}}));
    // The listener is declared after the fixture and so is destroyed before it; it has to be
    // detached while it still exists.
    s.c.SetListener(nullptr, false);
}

TEST(CampaignValidate, RepairsSuppliesPolicyWordsSpousesAndResidents)
{
    SSmall s;
    s.pTown->GetResources().m_nSupplies = -5;
    s.pTown->m_nRaisedArmyOrders = 0x10002;
    s.pTown->m_nArmyOrders = 0x10000;
    s.pCapital->m_nArmyOrders = 0x8004;
    s.pGeneral->m_nSpouseId = 0;
    // His base city still names this town, and that is what lets the validation put him back on
    // its resident list.
    s.pTown->GetResidentList().Remove(s.pGeneral);
    EXPECT_TRUE(s.c.Validate());
    EXPECT_EQ(s.pTown->GetResources().m_nSupplies, 0);
    // An order word of 0x10000 or 0x10002 is reset to 0x8000 as a whole, so the low 2 is lost as
    // well. The capital's 0x8004 is valid and keeps its low bits.
    EXPECT_EQ(s.pTown->m_nRaisedArmyOrders, 0x8000);
    EXPECT_EQ(s.pTown->m_nArmyOrders, 0x8000);
    EXPECT_EQ(s.pCapital->m_nArmyOrders, 0x8004);
    // The value -1 stands for no spouse; a 0 is turned into it.
    EXPECT_EQ(s.pGeneral->m_nSpouseId, -1);
    EXPECT_TRUE(s.pTown->GetResidentList().Contains(s.pGeneral));
}
