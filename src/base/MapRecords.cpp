/*
 * Turns keyed maps into versioned records and back. Both writers put out version 1 and the count,
 * then walk the map, whose order gives the ascending keys. Both readers pass through ReadHeader
 * and fill a plain vector, not a map, so the caller can apply the entries once the whole record
 * has proved good.
 */
#include "base/MapRecords.h"

#include "base/MyFile.h"
#include "base/RecordLimits.h"
#include "base/wlib_sys.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{

// Tests the count against the smallest size an entry can have before the caller reserves memory
// for it, so a damaged count fails here and not in a huge allocation.
bool ReadHeader(CMyFile& file, int32_t& count, uint32_t minEntryBytes, const char* who)
{
    int32_t version = 0;
    if (!file.Read(version) || version != 1)
    {
        WLIB_Log(75, "%s::Read: unknown version %d\n", who, version);
        return false;
    }
    if (!file.Read(count) || !WLIB_CountFits(file, count, minEntryBytes))
    {
        WLIB_Log(75, "%s::Read: bad count %d\n", who, count);
        return false;
    }
    return true;
}

void LogBadText(const char* who, int32_t index)
{
    WLIB_Log(75, "%s::Read: text of entry %d unterminated or longer than %u characters\n", who, index,
             MAPRECORD_TEXT_BUFFER_SIZE - 1);
}

} // namespace

bool MAPRECORD_WriteTextToInt(CMyFile& file, const TextToIntMap& map)
{
    bool ok = file.Write(int32_t{1});
    // The write stands left of && so that it runs even after an earlier failure; one failed write
    // keeps the result false to the end.
    ok = file.Write(static_cast<int32_t>(map.size())) && ok;
    for (const auto& [key, value] : map)
    {
        ok = file.WriteString(key) && ok;
        ok = file.Write(value) && ok;
    }
    return ok;
}

bool MAPRECORD_WriteIntToText(CMyFile& file, const IntToTextMap& map)
{
    bool ok = file.Write(int32_t{1});
    ok = file.Write(static_cast<int32_t>(map.size())) && ok;
    for (const auto& [key, value] : map)
    {
        ok = file.Write(key) && ok;
        ok = file.WriteString(value) && ok;
    }
    return ok;
}

bool MAPRECORD_ReadTextToInt(CMyFile& file, std::vector<std::pair<std::string, int32_t>>& entries,
                             const char* who)
{
    int32_t count = 0;
    if (!ReadHeader(file, count, 5, who)) // a 0 byte and a 4-byte value at least
        return false;
    // A bad header leaves the caller's vector as it was; from here on a failure leaves it holding
    // the entries read so far.
    entries.clear();
    entries.reserve(static_cast<size_t>(count));
    auto buffer = std::make_unique<char[]>(MAPRECORD_TEXT_BUFFER_SIZE);
    for (int32_t i = 0; i < count; ++i)
    {
        if (!file.ReadString(buffer.get(), MAPRECORD_TEXT_BUFFER_SIZE))
        {
            LogBadText(who, i);
            return false;
        }
        int32_t value = 0;
        if (!file.Read(value))
        {
            WLIB_Log(75, "%s::Read: record ends early\n", who);
            return false;
        }
        entries.emplace_back(buffer.get(), value);
    }
    return true;
}

bool MAPRECORD_ReadIntToText(CMyFile& file, std::vector<std::pair<int32_t, std::string>>& entries,
                             const char* who)
{
    int32_t count = 0;
    if (!ReadHeader(file, count, 5, who)) // a 4-byte key and a 0 byte at least
        return false;
    entries.clear();
    entries.reserve(static_cast<size_t>(count));
    auto buffer = std::make_unique<char[]>(MAPRECORD_TEXT_BUFFER_SIZE);
    for (int32_t i = 0; i < count; ++i)
    {
        int32_t key = 0;
        if (!file.Read(key))
        {
            WLIB_Log(75, "%s::Read: record ends early\n", who);
            return false;
        }
        if (!file.ReadString(buffer.get(), MAPRECORD_TEXT_BUFFER_SIZE))
        {
            LogBadText(who, i);
            return false;
        }
        entries.emplace_back(key, buffer.get());
    }
    return true;
}

bool MAPRECORD_CopyText(const IntToTextMap& map, int32_t key, char* pszDest, int nSize)
{
    if (!pszDest || nSize <= 0)
        return false;
    auto it = map.find(key);
    if (it == map.end())
        return false;
    size_t size = static_cast<size_t>(nSize);
    // One byte is held back for the terminator. "hello" into 4 bytes copies 3 and adds one 0 byte;
    // into 8 bytes it copies 5 and adds three.
    size_t n = std::min(it->second.size(), size - 1);
    std::memcpy(pszDest, it->second.data(), n);
    std::memset(pszDest + n, 0, size - n);
    return true;
}
