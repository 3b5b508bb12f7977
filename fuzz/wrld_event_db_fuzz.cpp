// Fuzz target: the world event database reader (the .edb file and the part of campaign records that
// holds it). On failure the reader promises nothing but a clean failure (and an empty database for an
// unknown version); on success the database is written back as a save would, and the written bytes
// must read into an equal database that writes the same bytes again.
#include "base/MyFile.h"
#include "campaign/WrldEventDB.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
std::vector<uint8_t> WriteDB(const CWrldEventDB& db)
{
    CMyFile out;
    if (!out.OpenMemoryWrite() || !db.Write(out))
        std::abort();
    return out.TakeBytes();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    CMyFile file;
    if (!file.OpenMemoryRead(data, static_cast<uint32_t>(size)))
        return 0;
    CWrldEventDB db;
    if (!db.Read(file))
    {
        const bool bUnknownVersion = size >= 4 && !(data[0] == 1 && data[1] == 0 && data[2] == 0 && data[3] == 0);
        if (bUnknownVersion && (db.m_listEvents.GetCount() != 0 || db.m_listTriggers.GetCount() != 0))
            std::abort(); // an unknown version leaves the database empty
        // The older, unversioned form of campaign records must fail as cleanly.
        CMyFile again;
        if (again.OpenMemoryRead(data, static_cast<uint32_t>(size)))
            (void)db.ReadUnversioned(again);
        return 0;
    }

    // Use the data as the game does: build a message with its tags, then save it.
    std::u16string out;
    db.SubstituteTags(u"[P1] of [C1] in [WSTR3", out);
    for (const CWrldEvent* pEvent : db.m_listEvents)
        (void)db.m_listEvents.FindById(pEvent->m_nId);

    const std::vector<uint8_t> first = WriteDB(db);
    CMyFile back;
    if (!back.OpenMemoryRead(first.data(), static_cast<uint32_t>(first.size())))
        std::abort();
    CWrldEventDB copy;
    if (!copy.Read(back) || !(copy == db) || WriteDB(copy) != first)
        std::abort();
    return 0;
}
