// Formations of every level, their lists and formation sets: defaults, slot geometry, records and the
// list rules the computer player relies on.
#include "army/ArmyFormation.h"
#include "base/FileProblems.h"
#include "base/MyFile.h"
#include "base/RandomStreams.h"
#include "base/wlib_math.h"
#include "battle/Formation.h"
#include "battle/FormationRecords.h"
#include "battle/FormationSet.h"
#include "command/BattFormation.h"
#include "command/DivFormation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
// A failed write is reported but does not stop the test; the caller then gets whatever bytes were
// written.
template <class R> std::vector<uint8_t> FormationBytes(const R& rec)
{
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(RecordToBytes(rec, bytes));
    return bytes;
}

template <class R> bool FormationFromBytes(R& rec, const std::vector<uint8_t>& bytes)
{
    return RecordLoadFromBuffer(rec, bytes.data(), static_cast<int32_t>(bytes.size()));
}

class FormationRandomTest : public ::testing::Test
{
protected:
    // The scope is made from the streams, so they must be declared first. The fixed seed makes the
    // draws the same in each run.
    FormationRandomTest() : m_Scope(m_Streams) { WLIB_SeedRandom(0, 99); }
    CRandomStreams m_Streams;
    CRandomScope m_Scope;
};

// A base id of -1 means the formation has no base and is itself the root of its chain.
CArmyFormation* NewArmyFormation(int32_t nId, int32_t nBase = -1, uint8_t nPhase = 0, uint32_t nMask = 0)
{
    auto* p = new CArmyFormation(nId);
    p->SetBaseId(nBase);
    p->SetPhase(nPhase);
    p->SetCategoryMask(nMask);
    return p;
}

struct SOwnedArmyList
{
    CArmyFormationList list;
    // The formations added are made with new, and the destructor frees them even when a failed
    // ASSERT leaves the test early.
    ~SOwnedArmyList() { list.Clear(true); }
};
} // namespace

TEST(Formation, DefaultsAndRecordSize)
{
    CFormation f(3);
    EXPECT_STREQ(f.GetName(), "Unnamed Formation");
    EXPECT_EQ(f.GetReadyFraction(), 0.9f);
    EXPECT_EQ(f.GetBaseId(), -1);
    EXPECT_EQ(f.GetPhase(), 0);
    EXPECT_TRUE(f.IsSelectable());
    EXPECT_FALSE(f.IsInCategory(0));
    f.SetName("Wing");
    // The record's size depends on the name, which is stored with its closing zero: 5 bytes for
    // "Wing". The default name takes 18 and would give 59, so the name is set before the size is
    // checked.
    EXPECT_EQ(FormationBytes(f).size(), 46u);
}

TEST(Formation, RecordRoundTripsEveryField)
{
    CFormation f(17);
    f.SetName("Hammer");
    f.SetPhase(3);
    f.SetReadyFraction(0.75f);
    f.SetCategoryMask(0x1234);
    f.SetSecondCategoryMask(0x80000001u);
    f.SetReserved(-5, 9);
    f.SetBaseId(4);
    f.GetValues().PushBack(11);
    f.GetValues().PushBack(-2);
    const std::vector<uint8_t> bytes = FormationBytes(f);
    CFormation g(0);
    CMyFile file;
    ASSERT_TRUE(file.OpenMemoryRead(bytes.data(), static_cast<uint32_t>(bytes.size())));
    ASSERT_TRUE(g.Read(file));
    // Writing the read formation again and comparing the bytes covers fields that get no check of
    // their own below, such as the reserved pair.
    EXPECT_EQ(FormationBytes(g), bytes);
    EXPECT_STREQ(g.GetName(), "Hammer");
    EXPECT_EQ(g.GetValues().GetCount(), 2);
}

TEST(Formation, VersionSevenKeepsTheSecondMaskAndStopsAfterTheValues)
{
    CFormation f(5);
    f.SetName("Old");
    f.SetSecondCategoryMask(0xFFFF);
    std::vector<uint8_t> bytes = FormationBytes(f);
    // The second mask is the last 4 bytes of the current record. Cutting them and setting the
    // version's low byte to 7 turns the record into one of the older layout.
    bytes.resize(bytes.size() - 4);
    bytes[0] = 7;
    bytes.push_back(0xAB); // the next record's first byte
    CFormation g(0);
    // A value that is not in the record: finding it again after the read proves that the mask was
    // left alone, and not set to 0 or to the written 0xFFFF.
    g.SetSecondCategoryMask(0x42);
    CMyFile file;
    ASSERT_TRUE(file.OpenMemoryRead(bytes.data(), static_cast<uint32_t>(bytes.size())));
    ASSERT_TRUE(g.Read(file));
    EXPECT_EQ(g.GetSecondCategoryMask(), 0x42u);
    // The read must stop before the added byte. Taking a second mask here as well would run into
    // the next record.
    EXPECT_EQ(file.GetPosition(), bytes.size() - 1);
    // Version 6 is refused, so 7 is the oldest of the versions tried here that still reads.
    bytes[0] = 6;
    ASSERT_TRUE(file.OpenMemoryRead(bytes.data(), static_cast<uint32_t>(bytes.size())));
    EXPECT_FALSE(g.Read(file));
}

TEST(Formation, LongNamesAreCutToFit)
{
    const std::string strLong(140, 'n');
    CFormation f(1);
    f.SetName(strLong.c_str());
    // 127 characters and the closing zero fill 128 bytes.
    EXPECT_EQ(std::strlen(f.GetName()), 127u);
    CFormation copy(2);
    copy.CopyFrom(f);
    const std::string strCopy = copy.GetName();
    EXPECT_EQ(strCopy.size(), 127u);
    // The suffix is kept whole and the name gives way: 124 characters of the source and 3 of "-V2"
    // make 127. The id is taken over from the source.
    EXPECT_EQ(strCopy.substr(124), "-V2");
    EXPECT_EQ(copy.GetId(), 1);

    // A record whose name does not end within 128 bytes fails the read.
    std::vector<uint8_t> bytes = {8, 0, 0, 0, 1, 0, 0, 0};
    // The closing zero follows 200 characters, too late for the limit of 128 bytes, though the
    // record holds it.
    bytes.insert(bytes.end(), 200, 'x');
    bytes.push_back(0);
    CMyFile file;
    ASSERT_TRUE(file.OpenMemoryRead(bytes.data(), static_cast<uint32_t>(bytes.size())));
    CFormation g(0);
    EXPECT_FALSE(g.Read(file));
}

TEST(BattFormation, DefaultLayoutAndExtents)
{
    CBattFormation f(4);
    EXPECT_STREQ(f.GetName(), "Formation 4");
    // The slots' span plus 10: the rows lie at -30 and 30, so the depth is 60 + 10. The width is
    // 540 + 10 in the same way.
    EXPECT_EQ(f.GetDepth(), 70);
    EXPECT_EQ(f.GetWidth(), 550);
    EXPECT_EQ(f.GetSlotPosition(0, COrientation(), 1.0f), CPt2i(0, -30));
    EXPECT_EQ(f.GetSlotPosition(19, COrientation(), 1.0f), CPt2i(-270, 30));
    // Puts all 20 slots at negative y, from -5 down to -24. The search for the largest y starts at
    // -1, so -5 does not replace it and the depth is 33, where the slots' own span would give 29.
    for (int i = 0; i < BATT_FORMATION_SLOTS; ++i)
        f.SetSlot(i, CPt2i(i, -5 - i), COrientation());
    f.UpdateExtents();
    EXPECT_EQ(f.GetDepth(), -1 - (-24) + 10); // the maximum starts at -1
}

// Slot offsets turned by the facing and scaled in single precision, truncated toward zero.
TEST(BattFormation, SlotPositionsAtEveryScale)
{
    struct SCase
    {
        int nSlot;
        float fDegrees;
        float fScale;
        CPt2i expected;
    };
    // A facing of 90 takes (x, y) to (-y, x). Slot 2 at (30, 30) becomes (-30, 30) and at scale
    // 2.7 (-81, 81). Because the result is truncated, a product a hair under 81 would come out as
    // 80, which is why the scale of 2.7 is worth testing.
    const SCase cases[] = {
        {2, 90.0f, 2.7f, {-81, 81}},  {0, 90.0f, 1.0f, {30, 0}},     {2, 0.0f, 1.0f, {30, 30}},
        {2, 0.0f, 3.0f, {90, 90}},    {2, 90.0f, 5.0f, {-150, 150}}, {1, 0.0f, 2.7f, {0, 81}},
        {3, 180.0f, 2.7f, {81, -81}},
    };
    CBattFormation f(1);
    for (const SCase& c : cases)
        EXPECT_EQ(f.GetSlotPosition(c.nSlot, COrientation::FromDegrees(c.fDegrees), c.fScale), c.expected)
            << "slot " << c.nSlot << " at " << c.fDegrees << " scale " << c.fScale;
    f.SetSlot(5, CPt2i(0, 0), COrientation(4, 1));
    // One quarter turn for the slot and three for the facing sum to 360 degrees, which must come
    // back as 0.
    EXPECT_EQ(f.GetSlotOrientation(5, COrientation(4, 3)).GetDegrees(), 0.0f);
}

// A battalion's slots turned with the facing's cosine and sine taken once give, bit for bit, what the
// turn of each slot by itself gave (the slot rotated by the facing's angle with CPt2i::Rotate and
// scaled, kept here as the reference), for random offsets, facings (whole, half and odd degrees) and
// scales, and (0, 0) outside the slots.
TEST(BattFormation, SlotPositionsWithTheTurnTakenOnceMatchTheTurnOfEachSlot)
{
    std::mt19937 random(130);
    auto draw = [&random](int nLow, int nHigh) { return std::uniform_int_distribution<int>(nLow, nHigh)(random); };
    CBattFormation f(1);
    CPt2i slots[BATT_FORMATION_SLOTS];
    for (int nRound = 0; nRound < 400; ++nRound)
    {
        for (int i = 0; i < BATT_FORMATION_SLOTS; ++i)
        {
            slots[i] = CPt2i(draw(-400, 400), draw(-400, 400));
            f.SetSlot(i, slots[i], COrientation());
        }
        // The rounds take turns between whole degrees, half degrees and thousandths of a degree,
        // so that angles with no exact binary value are covered too.
        const float fDegrees = nRound % 3 == 0   ? static_cast<float>(draw(0, 359))
                               : nRound % 3 == 1 ? static_cast<float>(draw(0, 719)) * 0.5f
                                                 : static_cast<float>(draw(0, 359999)) * 0.001f;
        const COrientation facing = COrientation::FromDegrees(fDegrees);
        const float fScale = static_cast<float>(draw(1, 500)) * 0.01f;
        const CBattFormation::STurn turn = CBattFormation::GetSlotTurn(facing);
        // Runs one index past each end, so -1 and BATT_FORMATION_SLOTS must give (0, 0) and not
        // read beside the slots.
        for (int nSlot = -1; nSlot <= BATT_FORMATION_SLOTS; ++nSlot)
        {
            CPt2i reference(0, 0);
            if (nSlot >= 0 && nSlot < BATT_FORMATION_SLOTS)
            {
                CPt2i pt = slots[nSlot];
                // The reference turns in double precision, from degrees to radians, and scales
                // only afterwards. Changing this order or precision would change the truncated
                // results it stands for.
                pt.Rotate(static_cast<double>(facing.GetDegrees()) * (3.141592653589793 / 180.0), false);
                reference = pt * fScale;
            }
            EXPECT_EQ(f.GetSlotPosition(nSlot, turn, fScale), reference) << "slot " << nSlot << " at " << fDegrees;
            // The form that takes the facing must agree with the one that takes the prepared turn,
            // so callers may use either.
            EXPECT_EQ(f.GetSlotPosition(nSlot, facing, fScale), reference) << "slot " << nSlot << " at " << fDegrees;
        }
    }
}

TEST(DivFormation, DefaultLayoutAndFirstValue)
{
    CDivFormation f(2);
    const int expectedX[] = {0, -100, 100, -200};
    for (int i = 0; i < DIV_FORMATION_SLOTS; ++i)
    {
        EXPECT_EQ(f.GetSlotPosition(i, COrientation(), 1.0f), CPt2i(expectedX[i], 0));
        EXPECT_EQ(f.GetSlotFormationId(i), 1);
    }
    // A quarter turn takes (-100, 0) to (0, -100).
    EXPECT_EQ(f.GetSlotPosition(1, COrientation(4, 1), 1.0f), CPt2i(0, -100));
    // With no values the first value is 0, so a caller cannot tell an empty list from a stored 0.
    EXPECT_EQ(f.GetFirstValue(), 0);
    f.GetValues().PushBack(12);
    EXPECT_EQ(f.GetFirstValue(), 12);
}

TEST_F(FormationRandomTest, DivFormationListPicksAndSteps)
{
    CDivFormationlist list;
    for (int id : {3, 5, 8})
        list.Add(new CDivFormation(id));
    (*list.begin())->SetCategoryMask(0x10);
    // Stepping wraps at both ends: after 8 comes 3, and before 3 comes 8. An unknown id steps back
    // to the last formation.
    EXPECT_EQ(list.GetNextId(8), 3);
    EXPECT_EQ(list.GetNextId(3), 5);
    EXPECT_EQ(list.GetPreviousId(3), 8);
    EXPECT_EQ(list.GetPreviousId(99), 8);
    const int nBefore = WLIB_GetRandomCount();
    // No formation has this category, so the first one is returned and no random number is drawn.
    // The count is checked because an extra draw would shift all later ones from the same stream.
    EXPECT_EQ(list.GetRandomInCategory(0x2)->GetId(), 3);
    EXPECT_EQ(WLIB_GetRandomCount(), nBefore);
    EXPECT_EQ(list.GetRandomInCategory(0x10)->GetId(), 3);
    // A single candidate still costs one draw.
    EXPECT_EQ(WLIB_GetRandomCount(), nBefore + 1);
    list.Clear(true);
    // An empty list answers with id 0 or nullptr, so callers must be ready for both.
    EXPECT_EQ(list.GetNextId(1), 0);
    EXPECT_EQ(list.GetRandom(), nullptr);
}

TEST(ArmyFormation, DefaultsAndRecordSize)
{
    CArmyFormation f(7);
    EXPECT_STREQ(f.GetName(), "Formation 7");
    EXPECT_EQ(f.GetReadyFraction(), 1.0f);
    // The slots go out from the centre in turn, left before right, 100 apart. Twelve slots end at
    // -600 with no partner on the right.
    const int expectedX[] = {0, -100, 100, -200, 200, -300, 300, -400, 400, -500, 500, -600};
    for (int i = 0; i < ARMY_FORMATION_SLOTS; ++i)
    {
        EXPECT_EQ(f.GetSlotPosition(i, COrientation(), 1.0f), CPt2i(expectedX[i], 0));
        EXPECT_EQ(f.GetSlotOrderType(i), 512);
    }
    EXPECT_EQ(f.GetSlotPosition(2, COrientation(4, 1), 1.0f), CPt2i(0, 100));
    EXPECT_EQ(f.GetSlotPosition(3, COrientation(), 0.5f), CPt2i(-100, 0));
    f.SetName("Wing");
    CFormation base(7);
    base.SetName("Wing");
    // The base formation gets the same name, since its length is part of both sizes. The army's
    // own part is then 4 + 12 * 41 + 4 = 500 bytes.
    EXPECT_EQ(FormationBytes(f).size(), FormationBytes(base).size() + 4 + 12 * 41 + 4);
    EXPECT_EQ(f.FindSlotByTag(3), -1);
    f.SetSlotTag(4, 3);
    EXPECT_EQ(f.FindSlotByTag(3), 4);
}

TEST(ArmyFormation, AWholeCopyWritesTheSameRecord)
{
    CArmyFormation source(12);
    source.SetName("Crescent");
    source.SetBaseId(3);
    source.SetCategoryMask(0x1004);
    source.SetSecondCategoryMask(0x8);
    source.GetValues().PushBack(42);
    source.SetInsertAfterId(5);
    // Each slot gets its own offset and tag, so a slot left out or copied to the wrong index would
    // change the record.
    for (int i = 0; i < ARMY_FORMATION_SLOTS; ++i)
    {
        source.SetSlotOffset(i, CPt2i(10 * i - 60, 7 * i));
        source.SetSlotOrientation(i, COrientation(8, i % 8));
        source.SetSlotDivFormationId(i, 2 + i % 3);
        source.SetSlotTag(i, static_cast<uint8_t>(i + 1));
        source.SetSlotPreferredUnitType(i, i % 4, i);
    }
    CArmyFormation copy(1);
    copy.CopyWholeFrom(source);
    // The records match in name and id as well, unlike CopyFrom, which puts "-V2" behind the name.
    EXPECT_EQ(FormationBytes(copy), FormationBytes(source));
    EXPECT_EQ(copy.GetInsertAfterId(), 5);
}

TEST(ArmyFormationList, StepsSortsAndTypes)
{
    SOwnedArmyList owned;
    CArmyFormationList& list = owned.list;
    list.Add(NewArmyFormation(1));
    list.Add(NewArmyFormation(5));
    list.Add(NewArmyFormation(-990));
    list.InsertSorted(NewArmyFormation(3));
    list.InsertSorted(NewArmyFormation(-999));
    std::vector<int32_t> ids;
    for (const CArmyFormation* p : list)
        ids.push_back(p->GetId());
    // InsertSorted puts 3 between 1 and 5, but -999 goes behind the positive ids and before -990:
    // negative ids form a sorted group of their own at the end.
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 3, 5, -999, -990}));
    // GetNext and GetPrevious do not wrap: the last formation is its own next and the first its
    // own previous. An unknown id gives the last one. GetNextID below does wrap, from -990 back to
    // 1.
    EXPECT_EQ(list.GetNext(-990, 0)->GetId(), -990);
    EXPECT_EQ(list.GetNext(77, 0)->GetId(), -990);
    EXPECT_EQ(list.GetNext(3, 0)->GetId(), 5);
    EXPECT_EQ(list.GetPrevious(1, 0)->GetId(), 1);
    EXPECT_EQ(list.GetMaxID(), 5);
    EXPECT_EQ(list.GetNextID(-990), 1);

    // A chain of base ids ends at its root; a loop or a missing link has no type.
    list.Add(NewArmyFormation(20, 5));
    list.Add(NewArmyFormation(21, 20));
    list.Add(NewArmyFormation(30, 31));
    list.Add(NewArmyFormation(31, 30));
    list.Add(NewArmyFormation(40, 404));
    // Goes from 21 to 20 to 5, which has no base, so the type is 5.
    EXPECT_EQ(list.GetTypeByID(21), 5);
    // 30 and 31 name each other as base; the search has to notice this and end, or it would run
    // forever.
    EXPECT_EQ(list.GetTypeByID(30), -1);
    EXPECT_EQ(list.GetTypeByID(40), -1);
    EXPECT_EQ(list.GetType(nullptr), -1);
    CArmyFormationList empty;
    EXPECT_EQ(empty.GetNextID(3), -1);
    // An empty list gives -1 as the next id but 0 as the largest.
    EXPECT_EQ(empty.GetMaxID(), 0);
}

TEST_F(FormationRandomTest, RandomPicksSkipOpeningPlansAndEnd)
{
    SOwnedArmyList owned;
    CArmyFormationList& list = owned.list;
    list.Add(NewArmyFormation(ARMY_FORMATION_OPENING_A));
    list.Add(NewArmyFormation(ARMY_FORMATION_OPENING_B));
    int nBefore = WLIB_GetRandomCount();
    // With only opening plans in the list there is nothing to pick, and this must be found out
    // without a draw.
    EXPECT_EQ(list.GetRandom(), nullptr);
    EXPECT_EQ(WLIB_GetRandomCount(), nBefore);
    list.Add(NewArmyFormation(9));
    for (int k = 0; k < 20; ++k)
    {
        nBefore = WLIB_GetRandomCount();
        EXPECT_EQ(list.GetRandom()->GetId(), 9);
        // The list holds three formations, two of them opening plans, so a pick may need several
        // draws but not more than one for each entry.
        EXPECT_LE(WLIB_GetRandomCount() - nBefore, 3); // at most a full pass of draws
    }
    // Id -2 also leads to formation 9, and neither to an opening plan nor to nullptr.
    EXPECT_EQ(list.FindByID(-2)->GetId(), 9);
}

// The phase the next formation must have, by the current phase and the situation mask.
TEST(ArmyFormationList, NextPhaseFormationTable)
{
    constexpr uint32_t OWN = 0x1000;       // the formations' own category
    constexpr uint32_t GENERAL = 0x800000; // a general-attack bit
    struct SCase
    {
        uint8_t nCurrent;
        uint32_t nMask;
        int nExpectedPhase; // -1: none
    };
    // Reading by row: in phase 2 a general attack goes back to 1, the own category alone goes on
    // to 3, and the own category with 0x2000 stays at 2. Phase 4 is the last step and repeats
    // itself, unless a general attack starts again at 0. Phase 5 has no successor.
    const SCase cases[] = {
        {0, GENERAL | OWN, 1}, {1, OWN, 2},          {1, OWN | 0x2000, 2},  {2, GENERAL | OWN, 1},
        {2, OWN, 3},           {2, OWN | 0x2000, 2}, {3, GENERAL | OWN, 0}, {3, OWN, 4},
        {3, OWN | 0x2000, 3},  {4, OWN, 4},          {4, GENERAL | OWN, 0}, {5, OWN, -1},
    };
    for (const SCase& c : cases)
    {
        SOwnedArmyList owned;
        CArmyFormationList& list = owned.list;
        list.Add(NewArmyFormation(10, -1, 0, OWN | 0x2000));
        // Formations 11 to 15 name 10 as their base and carry phases 1 to 5, so an id less 10 is
        // its phase.
        for (uint8_t nPhase = 1; nPhase <= 5; ++nPhase)
            list.Add(NewArmyFormation(10 + nPhase, 10, nPhase, OWN | 0x2000));
        list.Add(NewArmyFormation(50, -1, 1, OWN)); // another type
        CArmyFormation* pCurrent = c.nCurrent == 0 ? list.GetFirst() : list.FindByID(10 + c.nCurrent);
        // The current formation loses the 0x2000 bit that the others keep, so a mask with that bit
        // names a category the current one does not serve.
        pCurrent->SetCategoryMask(OWN);
        const CArmyFormation* pNext = list.GetNextPhaseFormation(pCurrent, c.nMask);
        // A row with -1 expects nullptr, and the continue keeps the phase check below from reading
        // through it.
        if (c.nExpectedPhase < 0)
        {
            EXPECT_EQ(pNext, nullptr) << "phase " << int(c.nCurrent);
            continue;
        }
        ASSERT_NE(pNext, nullptr) << "phase " << int(c.nCurrent) << " mask " << c.nMask;
        EXPECT_EQ(pNext->GetPhase(), c.nExpectedPhase) << "phase " << int(c.nCurrent) << " mask " << c.nMask;
    }
}

TEST(FormationSet, RecordRoundTripsThroughTheBufferForm)
{
    CFormationSet set;
    set.GetBattFormations().Add(new CBattFormation(1));
    auto* pWide = new CBattFormation(2);
    pWide->SetSlot(3, CPt2i(90, 60), COrientation(4, 1));
    set.GetBattFormations().Add(pWide);
    set.GetDivFormations().Add(new CDivFormation(1));
    auto* pArmy = new CArmyFormation(1);
    pArmy->SetName("Line");
    set.GetArmyFormations().Add(pArmy);
    // SaveToBuffer gets exactly the size GetSaveSize reports, so a size that is too small would
    // fail the save.
    const int32_t nSize = set.GetSaveSize();
    std::vector<uint8_t> buffer(static_cast<size_t>(nSize));
    ASSERT_TRUE(set.SaveToBuffer(buffer.data(), nSize));
    CFormationSet again;
    ASSERT_TRUE(again.LoadFromBuffer(buffer.data(), nSize));
    EXPECT_EQ(again.GetBattFormations().GetCount(), 2);
    EXPECT_EQ(again.GetBattFormations().FindById(2)->GetSlotPosition(3, COrientation(), 1.0f), CPt2i(90, 60));
    EXPECT_STREQ(again.GetArmyFormations().GetFirst()->GetName(), "Line");
    // The buffer form and the stream form of the record must be the same bytes.
    EXPECT_EQ(FormationBytes(again), buffer);

    buffer[0] = 2; // version 2: every list ends empty
    // The set still holds the formations of the successful load. The refused one must drop them
    // too, so a failed load never leaves the earlier content in place.
    EXPECT_FALSE(again.LoadFromBuffer(buffer.data(), nSize));
    EXPECT_EQ(again.GetBattFormations().GetCount(), 0);
    EXPECT_EQ(again.GetArmyFormations().GetCount(), 0);
}

TEST(FormationSet, UnknownIdsGetDefaultFormations)
{
    CFormationSet set;
    auto* pArmy = new CArmyFormation(1);
    // No division formation 66 is ever added, so the slot refers to an id the record does not
    // contain. Loading has to fill the gap, or a lookup by the slot's id would find nothing.
    pArmy->SetSlotDivFormationId(4, 66);
    set.GetArmyFormations().Add(pArmy);
    set.GetDivFormations().Add(new CDivFormation(1));
    set.GetBattFormations().Add(new CBattFormation(1));
    const std::vector<uint8_t> bytes = FormationBytes(set);
    CFormationSet read;
    ASSERT_TRUE(read.LoadFromBuffer(bytes.data(), static_cast<int32_t>(bytes.size())));
    ASSERT_NE(read.GetDivFormations().FindById(66), nullptr);
    EXPECT_EQ(read.GetDivFormations().FindById(66)->GetSlotPosition(1, COrientation(), 1.0f), CPt2i(-100, 0));
    // Nothing is added among the battalions: the division formations' slots name battalion
    // formation 1 by default, and that one is in the record.
    EXPECT_EQ(read.GetBattFormations().GetCount(), 1);
    CBattFormation* pMissing = read.FindOrAddBattFormation(12);
    EXPECT_EQ(pMissing->GetId(), 12);
    EXPECT_EQ(pMissing->GetWidth(), 550);
    // The second request finds what the first one added, so asking again does not pile up
    // formations with the same id.
    EXPECT_EQ(read.FindOrAddBattFormation(12), pMissing);
}

TEST(FormationSet, TruncatedRecordsFailCleanly)
{
    CFormationSet set;
    set.GetBattFormations().Add(new CBattFormation(1));
    set.GetDivFormations().Add(new CDivFormation(1));
    set.GetArmyFormations().Add(new CArmyFormation(1));
    const std::vector<uint8_t> bytes = FormationBytes(set);
    // Tries every seventh length from 0 up, which cuts the record inside each of its lists and
    // also offers an empty buffer.
    for (size_t n = 0; n < bytes.size(); n += 7)
    {
        CFormationSet cut;
        EXPECT_FALSE(cut.LoadFromBuffer(bytes.data(), static_cast<int32_t>(n))) << n;
    }
    std::vector<uint8_t> huge = bytes;
    // Bytes 0 to 3 are the set's version, 4 to 7 the list's version and 8 to 11 its count. With
    // both low bytes at 0xFF the count is 65,535 while one formation follows, and the load must
    // fail on it.
    huge[8] = 0xFF; // the battalion list's count
    huge[9] = 0xFF;
    CFormationSet bad;
    EXPECT_FALSE(bad.LoadFromBuffer(huge.data(), static_cast<int32_t>(huge.size())));
}

// A refused read takes nothing: a list keeps what it held (none of the formations read before the bad
// one are added), a set ends empty; a peer's long name is cut where a file's refuses the formation.
TEST(FormationSet, ARefusedReadAddsNothing)
{
    CBattFormationList two;
    two.Add(new CBattFormation(4));
    two.Add(new CBattFormation(5));
    std::vector<uint8_t> bytes = FormationBytes(two);
    two.Clear(true);
    bytes.pop_back(); // the second formation ends early

    CBattFormationList held;
    held.Add(new CBattFormation(9));
    EXPECT_FALSE(FormationFromBytes(held, bytes));
    // Still one formation: the complete first one from the bytes, id 4, was not added when the
    // second failed.
    ASSERT_EQ(held.GetCount(), 1);
    EXPECT_EQ((*held.begin())->GetId(), 9);
    held.Clear(true);

    CFormationSet set;
    set.GetBattFormations().Add(new CBattFormation(1));
    set.GetDivFormations().Add(new CDivFormation(1));
    set.GetArmyFormations().Add(new CArmyFormation(1));
    std::vector<uint8_t> setBytes = FormationBytes(set);
    // The army formations come last in the set, so the battalion and division lists were already
    // read in full when the load fails. They must end empty all the same.
    setBytes.pop_back(); // the army formation ends early
    CFormationSet read;
    EXPECT_FALSE(read.LoadFromBuffer(setBytes.data(), static_cast<int32_t>(setBytes.size())));
    EXPECT_EQ(read.GetBattFormations().GetCount(), 0);
    EXPECT_EQ(read.GetDivFormations().GetCount(), 0);
    EXPECT_EQ(read.GetArmyFormations().GetCount(), 0);

    // A 200-character name: a file's formation is refused, a peer's is cut to 127 characters.
    CFormation named(3);
    std::vector<uint8_t> longName = FormationBytes(named);
    // The name follows the record's version and id, 4 bytes each.
    const size_t nNameAt = 8;
    const size_t nNameEnd = nNameAt + std::strlen(named.GetName());
    // Only the characters are exchanged; the closing zero stays behind the new name, so the rest
    // of the record is still in its place.
    longName.erase(longName.begin() + nNameAt, longName.begin() + nNameEnd);
    longName.insert(longName.begin() + nNameAt, 200, 'n');
    for (const EFormationNames eNames : {FORMATION_NAMES_WHOLE, FORMATION_NAMES_CUT})
    {
        CFormation f(0);
        CMyFile file;
        ASSERT_TRUE(file.OpenMemoryRead(longName.data(), static_cast<uint32_t>(longName.size())));
        const bool bRead = f.Read(file, eNames);
        EXPECT_EQ(bRead, eNames == FORMATION_NAMES_CUT);
        // A refused read leaves the formation as it was made, with its default name and id 0,
        // although the id stands before the name in the record.
        EXPECT_EQ(std::string(f.GetName()), bRead ? std::string(127, 'n') : std::string("Unnamed Formation"));
        EXPECT_EQ(f.GetId(), bRead ? 3 : 0);
        if (bRead)
        {
            // Cutting shortens only what is kept. All 200 characters are still consumed, otherwise
            // the fields after the name would be read from its tail.
            EXPECT_EQ(file.GetPosition(), longName.size());
        }
    }
}

// A slot offset beyond the battlefield's size on either axis refuses the formation, of every kind; a
// slot at the size reads. (An offset of 2,147,483,000 overflowed int where a battalion placed its
// figures.) Slot facings are read into [0, 360): a facing of -90.00001 on a formation facing 90 summed
// to a hair below 0, which became 360.
TEST(Formation, SlotsBeyondTheBattlefieldAreRefused)
{
    // The first offset lies exactly on the limit, on both axes and with both signs; the next two
    // are one step beyond it on a single axis, and the last two are at the far ends of int.
    const CPt2i offsets[] = {{FORMATION_MAX_SLOT_OFFSET, -FORMATION_MAX_SLOT_OFFSET},
                             {FORMATION_MAX_SLOT_OFFSET + 1, 0},
                             {0, -FORMATION_MAX_SLOT_OFFSET - 1},
                             {2147483000, 30},
                             {-30, INT32_MIN}};
    for (const CPt2i& offset : offsets)
    {
        // Compares both signs and takes no absolute value, since INT32_MIN has no positive
        // counterpart in int.
        const bool bReads = offset.x >= -FORMATION_MAX_SLOT_OFFSET && offset.x <= FORMATION_MAX_SLOT_OFFSET &&
                            offset.y >= -FORMATION_MAX_SLOT_OFFSET && offset.y <= FORMATION_MAX_SLOT_OFFSET;
        CBattFormation batt(1);
        batt.SetSlot(3, offset, COrientation());
        CDivFormation div(1);
        div.SetSlot(2, offset, COrientation(), 1);
        CArmyFormation army(1);
        army.SetSlotOffset(11, offset);
        CBattFormation battIn(0);
        CDivFormation divIn(0);
        CArmyFormation armyIn(0);
        (void)WLIB_TakeReadFailure();
        EXPECT_EQ(FormationFromBytes(battIn, FormationBytes(batt)), bReads) << offset.x << "," << offset.y;
        // Taken directly after the battalion's read, before the division and army reads below can
        // leave reasons of their own.
        const std::string strReason = WLIB_TakeReadFailure();
        if (!bReads)
        {
            // The reason names formation 1 although battIn was made with id 0, so the id comes
            // from the record being read.
            EXPECT_NE(strReason.find("Battalion formation 1: slot 3 lies at (" + std::to_string(offset.x) + ", " +
                                     std::to_string(offset.y) + "), beyond the battlefield's size 8960"),
                      std::string::npos)
                << strReason;
        }
        EXPECT_EQ(FormationFromBytes(divIn, FormationBytes(div)), bReads) << offset.x << "," << offset.y;
        EXPECT_EQ(FormationFromBytes(armyIn, FormationBytes(army)), bReads) << offset.x << "," << offset.y;
        if (bReads)
        {
            // Without a turn and at scale 1 the position is the stored offset itself, so the limit
            // value has come through unchanged.
            EXPECT_EQ(battIn.GetSlotPosition(3, COrientation(), 1.0f), offset);
        }
    }

    CFormationSet set;
    auto* pBatt = new CBattFormation(1);
    pBatt->SetSlot(0, CPt2i(0, -30), COrientation::FromDegrees(0.0f));
    set.GetBattFormations().Add(pBatt);
    std::vector<uint8_t> bytes = FormationBytes(set);
    // Slot 0's facing angle: set version, list version and count, the base record, the version, the
    // slot's point and its facing's version.
    CFormation base(1);
    // A plain formation with the same name measures the base record, whose length changes with the
    // name.
    base.SetName(pBatt->GetName());
    const size_t nBase = FormationBytes(base).size();
    // For the name "Formation 1" the base record has 53 bytes, so the angle lies at 12 + 53 + 4 +
    // 8 + 4 = 81. A change to the record's layout has to be followed here, or the angle would
    // overwrite another field.
    const size_t nAngle = 12 + nBase + 4 + 8 + 4;
    const float fFacing = -90.00001f;
    std::memcpy(&bytes[nAngle], &fFacing, sizeof fFacing);
    CFormationSet read;
    ASSERT_TRUE(read.LoadFromBuffer(bytes.data(), static_cast<int32_t>(bytes.size())));
    const CBattFormation* pRead = read.GetBattFormations().FindById(1);
    ASSERT_NE(pRead, nullptr);
    // -90.00001 + 360 is so close to 270 that a float holds exactly 270.
    EXPECT_EQ(pRead->GetSlotOrientation(0, COrientation()).GetDegrees(), 270.0f);
    // 270 + 90 makes 360, which has to wrap to 0, the range being [0, 360).
    EXPECT_EQ(pRead->GetSlotOrientation(0, COrientation::FromDegrees(90.0f)).GetDegrees(), 0.0f);
}
