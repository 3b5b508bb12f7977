// The sample world event database the generator writes: it reads, writes back to the same bytes, and
// every id it uses names something that exists.
#include "campaign/WrldEventDB.h"
#include "support/RecordTest.h"
#include "support/SampleDataCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
namespace fs = std::filesystem;

// Loads the shared generated database, checks that it serialises back to identical bytes, then
// walks events and triggers to resolve the ids they hold against the database's own tables.
TEST(WrldEventSampleData, GeneratedDatabaseReadsAndIsConsistent)
{
    fs::path tree;
    ASSERT_EQ(testdata::SharedSampleData(tree), 0);

    const fs::path file = tree / "data" / "wrld" / "event" / "wrld_event_db.edb";
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in.good());
    // The parentheses around the first iterator stop this from parsing as a function declaration;
    // stream-buffer iterators also keep whitespace bytes.
    const rt::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    CWrldEventDB db;
    ASSERT_TRUE(rt::ReadFromBytes(db, bytes));
    EXPECT_EQ(rt::WriteToBytes(db), bytes);
    ASSERT_GE(db.m_listEvents.GetCount(), 3);
    // Compares totals only; two triggers naming one event would still pass.
    EXPECT_EQ(db.m_listTriggers.GetCount(), db.m_listEvents.GetCount());

    bool kinds[3] = {false, false, false};
    for (const CWrldEvent* pEvent : db.m_listEvents)
    {
        // Fatal checks, because the kind indexes the three-element array below.
        ASSERT_GE(pEvent->m_nSubjectKind, 0);
        ASSERT_LE(pEvent->m_nSubjectKind, 2);
        kinds[pEvent->m_nSubjectKind] = true;
        for (int32_t id : pEvent->m_anConditionIds)
        {
            // -1 marks an empty slot here, and later slots are still checked.
            if (id != -1)
            {
                EXPECT_NE(db.m_setPreconds.m_mapInfo.Find(id), nullptr) << "condition " << id;
            }
        }
        // Unlike conditions, an action list ends at its first -1: {4, 9, -1, 7} checks 4 and 9
        // only.
        auto checkActions = [&](const int32_t* pIds) {
            for (int i = 0; i < CWrldEvent::ACTION_COUNT && pIds[i] != -1; ++i)
                EXPECT_NE(db.m_setActions.m_mapInfo.Find(pIds[i]), nullptr) << "action " << pIds[i];
        };
        checkActions(pEvent->m_anMandatoryActionIds.data());
        // Options are numbered from 1.
        for (int n = 1; n <= pEvent->GetChoiceCountClamped(); ++n)
            checkActions(pEvent->GetOptionActionIds(n));
    }
    EXPECT_TRUE(kinds[0] && kinds[1] && kinds[2]) << "every subject kind has an event";
    for (const CWrldEventTrigger* pTrigger : db.m_listTriggers)
    {
        EXPECT_NE(db.m_listEvents.FindById(pTrigger->m_nEventId), nullptr);
        // Zero is excluded, while exactly 1.0 is accepted.
        EXPECT_GT(pTrigger->m_dChance, 0.0);
        EXPECT_LE(pTrigger->m_dChance, 1.0);
    }
}
} // namespace
