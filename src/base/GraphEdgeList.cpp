/*
 * Looks up, empties and stores the edges of one vertex, which lie in a single vector. Lookup is a
 * linear scan by both indices. Read builds the merged list in a separate vector and swaps it in at
 * the end, so a failure at any edge leaves the held ones untouched.
 */
#include "base/GraphEdgeList.h"

#include "base/MyFile.h"
#include "base/RecordLimits.h"
#include "base/wlib_sys.h"

CGraphEdge* CGraphEdgeList::Find(int32_t nFrom, int32_t nTo)
{
    for (CGraphEdge& edge : m_edges)
    {
        if (edge.m_nFrom == nFrom && edge.m_nTo == nTo)
            return &edge;
    }
    return nullptr;
}

const CGraphEdge* CGraphEdgeList::Find(int32_t nFrom, int32_t nTo) const
{
    // The cast only shares the scan above, which changes nothing; the result goes back out as
    // const.
    return const_cast<CGraphEdgeList*>(this)->Find(nFrom, nTo);
}

void CGraphEdgeList::DeleteAll(bool /*bDeleteEdges*/)
{
    m_edges.clear();
}

bool CGraphEdgeList::Write(CMyFile& file) const
{
    bool ok = file.Write(RECORD_VERSION);
    ok = file.Write(static_cast<int32_t>(m_edges.size())) && ok;
    for (const CGraphEdge& edge : m_edges)
        ok = edge.Write(file) && ok;
    return ok;
}

bool CGraphEdgeList::Read(CMyFile& file)
{
    int32_t nVersion = 0;
    if (!file.Read(nVersion))
    {
        WLIB_Log(75, "CGraphEdgeList::Read: record ends early\n");
        return false;
    }
    if (nVersion != RECORD_VERSION)
    {
        WLIB_Log(75, "CGraphEdgeList::Read: unknown version %d\n", nVersion);
        return false;
    }
    int32_t nCount = 0;
    if (!file.Read(nCount) || nCount > MAX_RECORD_COUNT ||
        !WLIB_CountFits(file, nCount, CGraphEdge::RECORD_SIZE))
    {
        WLIB_Log(75, "CGraphEdgeList::Read: bad edge count %d\n", nCount);
        return false;
    }
    // Each edge read goes to the front: the file's last edge ends up first.
    std::vector<CGraphEdge> edges(static_cast<size_t>(nCount) + m_edges.size());
    for (int32_t i = 0; i < nCount; ++i)
    {
        CGraphEdge edge;
        if (!edge.Read(file))
        {
            WLIB_Log(75, "CGraphEdgeList::Read: edge %d of %d does not read\n", i, nCount);
            return false;
        }
        // Of three edges, number 0 lands in slot 2 and number 2 in slot 0.
        edges[static_cast<size_t>(nCount - 1 - i)] = edge;
    }
    // Edges held before the read keep their order and move behind the new ones.
    for (size_t i = 0; i < m_edges.size(); ++i)
        edges[static_cast<size_t>(nCount) + i] = m_edges[i];
    m_edges.swap(edges);
    return true;
}
