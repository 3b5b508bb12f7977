/*
 * Keeps one 16-bit vertex per grid cell in a flat vector and converts it to and from signed
 * indices and a little-endian file record. Init sizes the vector and must run before entries can
 * be stored or loaded, since Read compares a record's count with that size. Owner, grid size and
 * vector are set and cleared together, so without an owner the bounds checks turn every cell away.
 */
#include "base/NearbyVertexTable.h"

#include "base/MyFile.h"
#include "base/PathMapInformation.h"
#include "base/RecordLimits.h"
#include "base/wlib_sys.h"

void CNearbyVertexTable::Init(const CPathMapInformation& map)
{
    Init(&map, map.GetGridSize());
}

void CNearbyVertexTable::Init(const CPathMapInformation* pOwner, const CSize2i& gridSize)
{
    // Freeing first means a refused grid leaves an empty table, not the previous owner's entries.
    Free();
    // The product is taken in 64 bits because 65536 x 65536 would overflow an int; the limit keeps
    // every linear index and GetCount within int32.
    if (pOwner == nullptr || gridSize.cx <= 0 || gridSize.cy <= 0 ||
        static_cast<int64_t>(gridSize.cx) * gridSize.cy > INT32_MAX)
    {
        if (pOwner != nullptr)
            WLIB_Log(75, "CNearbyVertexTable::Init: unusable grid %d x %d\n", gridSize.cx, gridSize.cy);
        return;
    }
    m_pOwner = pOwner;
    m_gridSize = gridSize;
    m_entries.assign(static_cast<size_t>(gridSize.cx) * static_cast<size_t>(gridSize.cy), NEARBY_VERTEX_NONE);
}

void CNearbyVertexTable::Free()
{
    m_entries.clear();
    m_entries.shrink_to_fit();
    m_pOwner = nullptr;
    m_gridSize = CSize2i();
}

uint16_t CNearbyVertexTable::GetEntry(int32_t nIndex) const
{
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_entries.size())
        return NEARBY_VERTEX_NONE;
    return m_entries[static_cast<size_t>(nIndex)];
}

bool CNearbyVertexTable::SetEntry(int32_t nIndex, uint16_t nVertex)
{
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_entries.size())
    {
        WLIB_Log(75, "CNearbyVertexTable::SetEntry: cell %d outside the table of %d\n", nIndex, GetCount());
        return false;
    }
    m_entries[static_cast<size_t>(nIndex)] = nVertex;
    return true;
}

bool CNearbyVertexTable::SetVertex(int32_t nIndex, int32_t nVertex)
{
    // 65535 would fit in 16 bits but equals NEARBY_VERTEX_NONE, so it would read back as -1.
    if (nVertex < -1 || nVertex >= NEARBY_VERTEX_NONE)
    {
        WLIB_Log(75, "CNearbyVertexTable::SetVertex: vertex %d does not fit an entry\n", nVertex);
        return false;
    }
    return SetEntry(nIndex, nVertex < 0 ? NEARBY_VERTEX_NONE : static_cast<uint16_t>(nVertex));
}

int32_t CNearbyVertexTable::GetVertex(const CPt2i& cell) const
{
    // Both coordinates are tested before they are flattened: in a grid 10 columns wide, (12, 0)
    // would otherwise give index 12, the entry of cell (2, 1).
    if (cell.x < 0 || cell.y < 0 || cell.x >= m_gridSize.cx || cell.y >= m_gridSize.cy)
        return -1;
    const uint16_t entry = GetEntry(cell.y * m_gridSize.cx + cell.x);
    return entry == NEARBY_VERTEX_NONE ? -1 : static_cast<int32_t>(entry);
}

bool CNearbyVertexTable::Write(CMyFile& file) const
{
    bool ok = file.Write(RECORD_VERSION);
    const uint8_t present = m_pOwner != nullptr ? 1 : 0;
    // The write stands before && ok, so it is still attempted after an earlier failure, while ok
    // stays false.
    ok = file.Write(present) && ok;
    if (present == 0)
        return ok;
    ok = file.Write(static_cast<int32_t>(m_entries.size())) && ok;
    // One block write of the little-endian entries.
    std::vector<uint8_t> bytes(m_entries.size() * 2);
    // Splitting by value makes the record independent of the host's byte order: 0x1234 is stored
    // as 0x34, 0x12.
    for (size_t i = 0; i < m_entries.size(); ++i)
    {
        bytes[2 * i] = static_cast<uint8_t>(m_entries[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>(m_entries[i] >> 8);
    }
    ok = file.Write(bytes.data(), static_cast<uint32_t>(bytes.size())) && ok;
    return ok;
}

bool CNearbyVertexTable::Read(CMyFile& file)
{
    int32_t nVersion = 0;
    if (!file.Read(nVersion))
    {
        WLIB_Log(75, "CNearbyVertexTable::Read: record ends early\n");
        return false;
    }
    if (nVersion != 1 && nVersion != 2)
    {
        WLIB_Log(75, "CNearbyVertexTable::Read: unknown version %d\n", nVersion);
        return false;
    }
    if (nVersion == 2)
    {
        uint8_t present = 0;
        if (!file.Read(present))
        {
            WLIB_Log(75, "CNearbyVertexTable::Read: record ends early\n");
            return false;
        }
        if (present > 1)
        {
            WLIB_Log(75, "CNearbyVertexTable::Read: bad presence byte %u\n", static_cast<unsigned>(present));
            return false;
        }
        if (present == 0)
            return true;
    }
    int32_t nCount = 0;
    if (!file.Read(nCount) || !WLIB_CountFits(file, nCount, 2))
    {
        WLIB_Log(75, "CNearbyVertexTable::Read: bad entry count %d\n", nCount);
        return false;
    }
    // This match also keeps the decoding loop below, which runs over m_entries, inside the buffer
    // sized from nCount.
    if (m_pOwner != nullptr && nCount != GetCount())
    {
        WLIB_Log(75, "CNearbyVertexTable::Read: %d entries for a grid of %d x %d cells\n", nCount,
                 m_gridSize.cx, m_gridSize.cy);
        return false;
    }
    // Unsigned because twice the largest int32 count, 4294967294, fits uint32 but not int32.
    const uint32_t nBytes = static_cast<uint32_t>(nCount) * 2u;
    if (m_pOwner == nullptr)
    {
        // Nothing to keep them for: step over the entries.
        if (file.Seek(file.GetPosition() + nBytes) == MYFILE_INVALID_POSITION)
        {
            WLIB_Log(75, "CNearbyVertexTable::Read: record ends early\n");
            return false;
        }
        return true;
    }
    // The whole block is read before any entry changes, so a short file leaves the table as it
    // was.
    std::vector<uint8_t> bytes(nBytes);
    if (nBytes > 0 && !file.Read(bytes.data(), nBytes))
    {
        WLIB_Log(75, "CNearbyVertexTable::Read: record ends early\n");
        return false;
    }
    for (size_t i = 0; i < m_entries.size(); ++i)
        m_entries[i] = static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return true;
}
