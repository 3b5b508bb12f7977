/*
 * Loads way-point routes from a file and answers lookups by cell pair. The constructor opens the
 * file and hands it to Read, which checks each route against the grid before keeping it. MakeKey
 * gives Read and FindWayPoints the same key for a pair in either order, so one stored route serves
 * both directions. The routes and the index change together: DeletePaths empties both, and Read
 * fills both only after the last route has passed.
 */
#include "base/PathDB.h"

#include "base/MyFile.h"
#include "base/RecordLimits.h"
#include "base/wlib_sys.h"

#include <memory>
#include <utility>
#include <vector>

namespace
{
// The least bytes of one route: its count and three points.
constexpr uint32_t MIN_ROUTE_SIZE = 1 + 3 * 2;
} // namespace

CPathDB::CPathDB(const char* pszFileName, const CSize2i& gridSize) : m_gridSize(gridSize)
{
    if (pszFileName == nullptr || pszFileName[0] == '\0')
    {
        WLIB_Log(75, "CPathDB: no file name\n");
        return;
    }
    CMyFile file;
    if (!file.Open(pszFileName, "rb"))
    {
        WLIB_Log(75, "CPathDB: cannot open \"%s\"\n", pszFileName);
        return;
    }
    if (!Read(file))
        WLIB_Log(75, "CPathDB: cannot read \"%s\"\n", pszFileName);
}

CPathDB::~CPathDB()
{
    DeletePaths();
}

void CPathDB::DeletePaths()
{
    // The array holds plain pointers, so the routes must be deleted before RemoveAll drops them.
    for (int i = 0; i < m_paths.GetSize(); ++i)
        delete m_paths.GetAt(i);
    m_paths.RemoveAll();
    m_index.clear();
    m_bLoaded = false;
}

void CPathDB::MakeKey(const CPt2i& a, const CPt2i& b, uint64_t& key, bool& swapped) const
{
    const int64_t rows = m_gridSize.cy;
    const int64_t i = static_cast<int64_t>(a.x) * rows + a.y;
    const int64_t j = static_cast<int64_t>(b.x) * rows + b.y;
    // Equal cells count as not swapped.
    swapped = j < i;
    const int64_t low = swapped ? j : i;
    const int64_t high = swapped ? i : j;
    const uint64_t cells = static_cast<uint64_t>(static_cast<int64_t>(m_gridSize.cx) * rows);
    // The low index is below cells, so no two pairs on the grid share a key. On a 576 x 167 grid,
    // (1, 2) has index 169 and (0, 5) index 5; either order gives 5 + 96192 * 169 = 16256453.
    key = static_cast<uint64_t>(low) + cells * static_cast<uint64_t>(high);
}

bool CPathDB::Read(CMyFile& file)
{
    DeletePaths();
    int32_t nVersion = 0;
    if (!file.Read(nVersion))
    {
        WLIB_Log(75, "CPathDB::Read: record ends early\n");
        return false;
    }
    if (nVersion != RECORD_VERSION)
    {
        WLIB_Log(75, "CPathDB::Read: unknown version %d\n", nVersion);
        return false;
    }
    int32_t nCount = 0;
    if (!file.Read(nCount) || nCount > MAX_RECORD_ROUTES || !WLIB_CountFits(file, nCount, MIN_ROUTE_SIZE))
    {
        WLIB_Log(75, "CPathDB::Read: bad route count %d\n", nCount);
        return false;
    }

    // Routes and index are built in locals, so a return halfway frees them and leaves the members
    // as DeletePaths left them.
    std::vector<std::unique_ptr<CPathWayPoints>> paths(static_cast<size_t>(nCount));
    std::map<uint64_t, SIndexEntry> index;
    // The point count is one byte, so 255 points of two bytes are the most a route can need.
    uint8_t bytes[2 * 255];
    for (int32_t r = 0; r < nCount; ++r)
    {
        uint8_t nPoints = 0;
        if (!file.Read(nPoints))
        {
            WLIB_Log(75, "CPathDB::Read: route %d of %d ends early\n", r, nCount);
            return false;
        }
        if (nPoints < 3)
        {
            WLIB_Log(75, "CPathDB::Read: route %d has %u points, fewer than 3\n", r,
                     static_cast<unsigned>(nPoints));
            return false;
        }
        if (!file.Read(bytes, 2u * nPoints))
        {
            WLIB_Log(75, "CPathDB::Read: route %d of %d ends early\n", r, nCount);
            return false;
        }
        for (int p = 0; p < nPoints; ++p)
        {
            if (!IsInGrid(bytes[2 * p], bytes[2 * p + 1]))
            {
                WLIB_Log(75, "CPathDB::Read: route %d has cell (%u, %u) outside the grid of %d x %d\n", r,
                         static_cast<unsigned>(bytes[2 * p]), static_cast<unsigned>(bytes[2 * p + 1]),
                         m_gridSize.cx, m_gridSize.cy);
                return false;
            }
        }
        // The two ends go only into the key: a route of 3 points keeps 1 way point, taken from p =
        // 1.
        auto path = std::make_unique<CPathWayPoints>(nPoints - 2);
        for (int p = 1; p + 1 < nPoints; ++p)
            path->SetPoint(p - 1, CPt2i(bytes[2 * p], bytes[2 * p + 1]));
        const CPt2i start(bytes[0], bytes[1]);
        const CPt2i end(bytes[2 * (nPoints - 1)], bytes[2 * (nPoints - 1) + 1]);
        uint64_t key = 0;
        bool bSwapped = false;
        MakeKey(start, end, key, bSwapped);
        index[key] = SIndexEntry{r, bSwapped};
        paths[static_cast<size_t>(r)] = std::move(path);
    }

    m_paths.SetSize(nCount);
    for (int32_t r = 0; r < nCount; ++r)
        m_paths.SetAt(r, paths[static_cast<size_t>(r)].release());
    m_index = std::move(index);
    m_bLoaded = true;
    return true;
}

const CPathWayPoints* CPathDB::FindWayPoints(const CPt2i& a, const CPt2i& b, bool& swapped) const
{
    swapped = false;
    // Without this test a cell off the grid could take another's key: with 167 rows, (0, 167) and
    // (1, 0) both have index 167.
    if (!IsInGrid(a.x, a.y) || !IsInGrid(b.x, b.y))
        return nullptr;
    uint64_t key = 0;
    bool bAskedSwapped = false;
    MakeKey(a, b, key, bAskedSwapped);
    auto it = m_index.find(key);
    if (it == m_index.end())
        return nullptr;
    // The directions are compared, not just the asked one: a route stored from high to low and
    // asked from high to low gives true != true, so its points already run from a.
    swapped = bAskedSwapped != it->second.bStoredSwapped;
    return m_paths.GetAt(it->second.nPosition);
}
