/*
 * Keeps the campaign's grid cost tables on disk, one file per distinct set of inputs. The key
 * function hashes the land grid and the city positions into a 64-bit key, which goes into both the
 * file name and the header. Reading accepts a file only when version, key, size and every city's
 * tables agree, so a changed map or city list leads to another file instead of stale tables. The
 * removal function bounds how many such files a folder holds, dropping the oldest by write time.
 */
#include "campaign/WorldGridCosts.h"

#include "base/Hash.h"
#include "base/MyFile.h"
#include "base/PathMapInformation.h"
#include "base/PathResolver.h"
#include "base/wlib_sys.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WorldMapData.h"
#include "campaign/WrldInfluenceMap.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace
{

constexpr const char* FILE_PREFIX = "wrld_data_GridCosts";
// Four 32-bit fields: version, low half of the key, high half, and the byte count of the record
// that follows.
constexpr uint32_t HEADER_BYTES = 16;

} // namespace

uint64_t WORLDGRIDCOSTS_KeyOf(const CPathMapInformation& landMap, const CCastleList& castles)
{
    CFnv1a64 hash;
    hash.Add(WORLDGRIDCOSTS_VERSION);
    hash.Add(CWrldInfluenceMap::FILE_VERSION);
    hash.Add(CWrldInfluenceMap::FLOOD_BOUND);
    // The grid's record folded as it is written, never held in memory.
    CMyFile grid;
    uint64_t gridHash = 0;
    // A grid that fails to write still yields a key; the failure is folded in through ok.
    const bool ok = grid.OpenHashWrite() && landMap.Write(grid) && grid.TakeHash(gridHash);
    hash.Add(static_cast<int32_t>(ok));
    hash.Add(gridHash);
    hash.Add(static_cast<int32_t>(castles.GetCount()));
    for (const CCastle* pCity : castles)
    {
        // A null entry adds its 0 flag, so a list with a hole hashes differently from one without.
        // List order counts too.
        const int32_t present = pCity != nullptr;
        hash.Add(present);
        if (pCity)
        {
            hash.Add(static_cast<int32_t>(pCity->GetPosition().x));
            hash.Add(static_cast<int32_t>(pCity->GetPosition().y));
        }
    }
    return hash.Get();
}

std::string WORLDGRIDCOSTS_FileName(uint64_t nKey)
{
    char sz[96];
    // The key is padded to 16 hex digits: key 0x1f ends the name in 000000000000001f.tbl.
    std::snprintf(sz, sizeof sz, "%s\\%s%016llx.tbl", WORLDGRIDCOSTS_FOLDER, FILE_PREFIX,
                  static_cast<unsigned long long>(nKey));
    return sz;
}

bool WORLDGRIDCOSTS_Write(CMyFile& file, uint64_t nKey, const CWrldInfluenceMap& map)
{
    // The record goes straight into the file (tens of megabytes for a hundred cities, which a buffer in
    // memory would hold twice while it grows); the header's byte count, known once the record is
    // written, is filled in then.
    const DWORD nStart = file.GetPosition();
    // The call stands left of && so that later fields are still written after a failure, while ok
    // remembers it.
    bool ok = file.Write(WORLDGRIDCOSTS_VERSION);
    ok = file.Write(static_cast<uint32_t>(nKey & 0xFFFFFFFFu)) && ok;
    ok = file.Write(static_cast<uint32_t>(nKey >> 32)) && ok;
    ok = file.Write(uint32_t{0}) && ok;
    ok = map.Write(file) && ok;
    const DWORD nEnd = file.GetPosition();
    if (!ok || nStart == MYFILE_INVALID_POSITION || nEnd == MYFILE_INVALID_POSITION || nEnd < nStart + HEADER_BYTES)
        return false;
    // The count is the header's last field: a record of 1000 bytes starting at 0 ends at 1016, and
    // 1000 is written at offset 12.
    ok = file.Seek(nStart + HEADER_BYTES - 4) != MYFILE_INVALID_POSITION;
    ok = ok && file.Write(static_cast<uint32_t>(nEnd - nStart - HEADER_BYTES));
    // Returns to the end even when the patch failed, so the caller's position lies behind the
    // record.
    return file.Seek(nEnd) != MYFILE_INVALID_POSITION && ok;
}

bool WORLDGRIDCOSTS_Read(CMyFile& file, uint64_t nKey, CWrldInfluenceMap& map)
{
    int32_t version = 0;
    uint32_t low = 0;
    uint32_t high = 0;
    uint32_t bytes = 0;
    if (!file.Read(version) || !file.Read(low) || !file.Read(high) || !file.Read(bytes))
    {
        WLIB_Log(75, "WORLDGRIDCOSTS_Read - the file ends in its header\n");
        return false;
    }
    if (version != WORLDGRIDCOSTS_VERSION)
    {
        WLIB_Log(75, "WORLDGRIDCOSTS_Read - unknown version %d\n", version);
        return false;
    }
    if ((static_cast<uint64_t>(high) << 32 | low) != nKey)
    {
        WLIB_Log(75, "WORLDGRIDCOSTS_Read - the file was written for other inputs\n");
        return false;
    }
    // The sum is 64-bit so that a huge count cannot wrap. The record must fill the whole file.
    if (static_cast<uint64_t>(bytes) + HEADER_BYTES != file.GetSize())
    {
        WLIB_Log(75, "WORLDGRIDCOSTS_Read - the file holds %u bytes, its header names %u\n",
                 static_cast<unsigned>(file.GetSize()), static_cast<unsigned>(bytes + HEADER_BYTES));
        return false;
    }
    if (!map.Read(file) || file.GetPosition() != file.GetSize())
    {
        WLIB_Log(75, "WORLDGRIDCOSTS_Read - the cost tables do not read\n");
        return false;
    }
    // The map is already filled here, so after a false return its contents must not be used.
    for (int k = 0; k < map.GetCityCount(); ++k)
        if (!CWorldMapData::CityTablesFit(map, k))
        {
            WLIB_Log(75, "WORLDGRIDCOSTS_Read - the tables of city #%d do not fit it\n", k);
            return false;
        }
    return true;
}

int WORLDGRIDCOSTS_RemoveOldest(const std::string& strHostFolder)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<std::pair<fs::file_time_type, fs::path>> files;
    const std::string prefix = CPathResolver::FoldName(FILE_PREFIX, true);
    for (fs::directory_iterator it(strHostFolder.empty() ? "." : strHostFolder, ec), end; !ec && it != end;
         it.increment(ec))
    {
        const std::string name = it->path().filename().string();
        // Matches only at the start of the name, with both sides folded alike.
        if (CPathResolver::FoldName(name, true).rfind(prefix, 0) != 0)
            continue;
        std::error_code timeError;
        const fs::file_time_type when = it->last_write_time(timeError);
        // A file whose time cannot be read is neither counted nor removed.
        if (!timeError)
            files.emplace_back(when, it->path());
    }
    if (static_cast<int>(files.size()) <= WORLDGRIDCOSTS_MAX_FILES)
        return 0;
    std::sort(files.begin(), files.end());
    int removed = 0;
    // Adding the limit avoids unsigned underflow. With 10 files and a limit of 8, indices 0 and 1
    // go.
    for (size_t i = 0; i + WORLDGRIDCOSTS_MAX_FILES < files.size(); ++i)
    {
        std::error_code removeError;
        if (fs::remove(files[i].second, removeError))
        {
            WLIB_Log(25, "WORLDGRIDCOSTS_RemoveOldest - removed %s\n", files[i].second.string().c_str());
            ++removed;
        }
    }
    if (removed > 0)
        CPathResolver::Get().NotifyChanged(files.front().second.string());
    return removed;
}
