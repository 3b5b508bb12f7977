// Fuzz target: the person list reader in its full form (person records of every version).
// A failed read may keep the persons read before the damage (they are whole and valid), never more;
// a successful read is written back, read again and written again, and the two writes must agree.
#include "base/MyFile.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    CMyFile file;
    if (!file.OpenMemoryRead(data, static_cast<uint32_t>(size)))
        return 0;
    CPersonList list;
    const bool bOk = list.Read(file, false);
    for (CPerson* p : list)
        if (!p)
            std::abort(); // the full form never leaves an unbound entry
    if (bOk)
    {
        CMyFile out;
        out.OpenMemoryWrite();
        if (!list.Write(out, false))
            std::abort();
        const std::vector<uint8_t> first = out.TakeBytes();
        CPersonList again;
        CMyFile in;
        in.OpenMemoryRead(first.data(), static_cast<uint32_t>(first.size()));
        if (!again.Read(in, false) || again.GetCount() != list.GetCount())
            std::abort();
        CMyFile out2;
        out2.OpenMemoryWrite();
        again.Write(out2, false);
        if (out2.TakeBytes() != first)
            std::abort();
        again.Clear(true);
        // The ids-only form of the same list reads back as many unbound entries.
        CMyFile ids;
        ids.OpenMemoryWrite();
        list.Write(ids, true);
        const std::vector<uint8_t> idBytes = ids.TakeBytes();
        CMyFile idsIn;
        idsIn.OpenMemoryRead(idBytes.data(), static_cast<uint32_t>(idBytes.size()));
        CPersonList unbound;
        if (!unbound.Read(idsIn, true) || unbound.GetCount() != list.GetCount())
            std::abort();
    }
    list.Clear(true);
    return 0;
}
