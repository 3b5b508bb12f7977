// Fuzz target: a name-list file as person generation reads it. The bytes are split into lines as the
// list loader does, and every section is picked in the order the names of a Roman man and woman are
// drawn; a picked name is one line of at most 256 characters without its line break (and without the
// carriage returns before it).
#include "base/wlib_math.h"
#include "people/PersonNameLists.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > CPersonNameLists::MAX_FILE_SIZE)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto lines = CPersonNameLists::SplitLines(text);
    for (const std::string& line : lines)
        if (line.size() > CPersonNameLists::MAX_LINE_LENGTH || line.find('\n') != std::string::npos)
            std::abort();
    WLIB_SeedRandom(0, static_cast<uint32_t>(size));
    for (const auto& titles : {std::initializer_list<const char*>{"Personal Name Male", "Family Name Male", "Other Name Male"},
                               std::initializer_list<const char*>{"Personal Name Female", "Family Name Female"}})
    {
        CNameListReader reader(lines);
        for (const char* pszTitle : titles)
        {
            std::string name;
            const auto result = reader.Pick(pszTitle, name);
            if (result == CNameListReader::EResult::Empty)
                break;
            if (result == CNameListReader::EResult::Picked &&
                (name.size() > CPersonNameLists::MAX_LINE_LENGTH || name.find('\n') != std::string::npos ||
                 (!name.empty() && name.back() == '\r')))
                std::abort();
        }
    }
    return 0;
}
