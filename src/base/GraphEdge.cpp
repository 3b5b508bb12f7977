/*
 * Stores one edge as a version number, two vertex indices and two costs, and reads them back in
 * the same order. The indices are taken as they stand; CGraph::Read checks them against its vertex
 * count.
 */
#include "base/GraphEdge.h"

#include "base/MyFile.h"
#include "base/wlib_sys.h"

bool CGraphEdge::Write(CMyFile& file) const
{
    bool ok = file.Write(RECORD_VERSION);
    ok = file.Write(m_nFrom) && ok;
    ok = file.Write(m_nTo) && ok;
    ok = file.Write(m_dFirstCost) && ok;
    ok = file.Write(m_dSecondCost) && ok;
    return ok;
}

bool CGraphEdge::Read(CMyFile& file)
{
    int32_t nVersion = 0;
    if (!file.Read(nVersion))
    {
        WLIB_Log(75, "CGraphEdge::Read: record ends early\n");
        return false;
    }
    if (nVersion != RECORD_VERSION)
    {
        WLIB_Log(75, "CGraphEdge::Read: unknown version %d\n", nVersion);
        return false;
    }
    // The fields are read into locals first, so a record that breaks off halfway leaves the edge
    // as it was.
    int32_t nFrom = 0;
    int32_t nTo = 0;
    double dFirst = 0.0;
    double dSecond = 0.0;
    if (!file.Read(nFrom) || !file.Read(nTo) || !file.Read(dFirst) || !file.Read(dSecond))
    {
        WLIB_Log(75, "CGraphEdge::Read: record ends early\n");
        return false;
    }
    m_nFrom = nFrom;
    m_nTo = nTo;
    m_dFirstCost = dFirst;
    m_dSecondCost = dSecond;
    return true;
}
