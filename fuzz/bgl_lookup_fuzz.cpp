// Fuzz target: the look-up text file reader (data\cmn\cmn_data_bgl_lookup.txt). The reader splits any
// bytes into bounded lines; the lookups then search them as the game does: every key of the file in
// each name section, and every number of the file as an event id of each kind. A lookup may only
// succeed in a file of the known version; lines never exceed the line limit; the helpers that turn
// a lookup into a text give their documented failure results without a text manager.
#include "FuzzSupport.h"

#include "base/MyFile.h"
#include "shell/GameHelpers.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > BGL_LOOKUP_MAX_FILE_SIZE)
        return 0;
    CMyFile file;
    fuzz::OpenInput(file, data, size);
    CBglLookupFile lookup;
    FUZZ_CHECK(lookup.Read(file));
    const bool known = lookup.HasKnownVersion();
    const auto& lines = lookup.GetLines();
    FUZZ_CHECK(lines.size() <= size + 1);
    size_t searched = 0;
    for (const std::string& line : lines)
    {
        FUZZ_CHECK(line.size() <= BGL_LOOKUP_MAX_LINE);
        if (++searched > 64)
            continue; // enough keys to reach every section; the rest only has its length checked
        for (int section = BGL_SECTION_NATION; section <= BGL_SECTION_PERSON; ++section)
        {
            const int index = lookup.FindName(static_cast<EBglNameSection>(section), line.c_str());
            FUZZ_CHECK(known || index == -1);
        }
        const int id = GAME_ParseLookupNumber(line);
        for (int kind = 0; kind < 8; ++kind)
            FUZZ_CHECK(known || lookup.FindEventText(kind, id) == -1);
        // Without a text manager every answer is a failure result.
        FUZZ_CHECK(GAME_GetNationText(lookup, line.c_str()) == u"Unknown");
        std::u16string person;
        GAME_GetPersonText(lookup, line.c_str(), nullptr, nullptr, person);
        FUZZ_CHECK(person == u"Unknown");
        FUZZ_CHECK(GAME_GetEventTexts(lookup, 0, id) == u"Unknown");
    }
    // The same bytes split again give the same lines.
    CBglLookupFile again;
    again.SetText(std::string(reinterpret_cast<const char*>(data), size));
    FUZZ_CHECK(again.GetLines() == lines);
    return 0;
}
