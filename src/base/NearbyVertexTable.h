// CNearbyVertexTable: for every cell of a path map's grid, the vertex of the map's highway graph
// through which a route from that cell joins the highway network.
//
// Entries are unsigned 16-bit vertex indices, one per cell in linear index order (y * columns + x);
// NEARBY_VERTEX_NONE (0xFFFF) means that no vertex is within reach of the cell. The table covers the
// grid of its owner, the path map given to Init; a table without an owner holds no entries.
//
// Record:
//   int32 version = 2 (1 in old files)
//   uint8 present: version 2 only; 1 when the table has an owner, else 0 and the record ends here
//   int32 count = columns * rows of the owner
//   count times uint16 entry
// A version 1 record has no presence byte and always holds entries.
#pragma once

#include "base/Pt2i.h"
#include "base/Size2i.h"

#include <cstdint>
#include <vector>

class CMyFile;
class CPathMapInformation;

// The entry of a cell from which no highway vertex can be reached.
constexpr uint16_t NEARBY_VERTEX_NONE = 0xFFFF;

class CNearbyVertexTable
{
public:
    static constexpr int32_t RECORD_VERSION = 2;

    CNearbyVertexTable() = default;
    ~CNearbyVertexTable() = default;
    CNearbyVertexTable(const CNearbyVertexTable&) = delete;
    CNearbyVertexTable& operator=(const CNearbyVertexTable&) = delete;

    // Makes the map the owner and allocates one entry per cell of its grid (columns * rows), each
    // NEARBY_VERTEX_NONE until the caller sets it.
    void Init(const CPathMapInformation& map);
    // The same with the owner's grid size given (the owner is only remembered, never used). A grid
    // without cells (or a null owner) leaves the table freed.
    void Init(const CPathMapInformation* pOwner, const CSize2i& gridSize);
    // Frees the entries and forgets the owner.
    void Free();

    const CPathMapInformation* GetOwner() const { return m_pOwner; }
    // The owner's grid size as given to Init ((0, 0) without an owner).
    const CSize2i& GetGridSize() const { return m_gridSize; }
    bool HasEntries() const { return m_pOwner != nullptr; }
    // Number of entries (columns * rows of the owner, 0 without one).
    int32_t GetCount() const { return static_cast<int32_t>(m_entries.size()); }

    // The entry at a linear cell index; NEARBY_VERTEX_NONE outside the table.
    uint16_t GetEntry(int32_t nIndex) const;
    // Stores an entry; false (nothing stored) outside the table.
    bool SetEntry(int32_t nIndex, uint16_t nVertex);
    // Stores a graph vertex index as an entry: -1 stores NEARBY_VERTEX_NONE; a vertex above 65,534
    // does not fit the entry and is refused (logged), as is an index outside the table.
    bool SetVertex(int32_t nIndex, int32_t nVertex);
    // The vertex of a cell as a signed index: -1 for NEARBY_VERTEX_NONE and for a cell outside the
    // owner's grid.
    int32_t GetVertex(const CPt2i& cell) const;

    // Writes the record, version 2. True when everything was written.
    bool Write(CMyFile& file) const;
    // Reads a record of version 1 or 2. A version 2 record without presence leaves the table as it
    // is. With an owner, the count must equal the owner's columns * rows and the entries replace the
    // table's; without an owner the entries are read past and the table stays empty. Fails, with a
    // log line and the table unchanged, on another version, a presence byte other than 0 or 1, a
    // wrong count or a record that ends early.
    bool Read(CMyFile& file);

private:
    std::vector<uint16_t> m_entries;
    const CPathMapInformation* m_pOwner = nullptr;
    CSize2i m_gridSize;
};
