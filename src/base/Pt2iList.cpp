/*
 * Keeps points in a linked list, in the order given or by distance from the reference point, and
 * answers questions about the set. The appends and Read build a separate list and splice it in at
 * the end, so a Read that fails adds nothing. Changing the reference point does not reorder stored
 * points, so set it before the first InsertByDistance if the list is to stay sorted.
 */
#include "base/Pt2iList.h"

#include "base/MyFile.h"
#include "base/Rect.h"
#include "base/RecordLimits.h"
#include "base/wlib_sys.h"

#include <iterator>

namespace
{

// Squared distance in 64 bits: far-apart points cannot wrap around and compare as near.
inline int64_t SquaredDistance(const CPt2i& a, const CPt2i& b)
{
    // Widening one operand makes the subtraction and the squares 64-bit: a dx of 50000 squares to
    // 2,500,000,000, too large for int32.
    const int64_t dx = int64_t{a.x} - b.x;
    const int64_t dy = int64_t{a.y} - b.y;
    return dx * dx + dy * dy;
}

} // namespace

CPt2i CPt2iList::PopFront()
{
    if (m_list.empty())
        return CPt2i();
    // Copied because pop_front destroys the element that front() refers to.
    const CPt2i pt = m_list.front();
    m_list.pop_front();
    return pt;
}

void CPt2iList::AppendList(const CPt2iList& other)
{
    List copy = other.m_list; // also right when other is this list
    m_list.splice(m_list.end(), copy);
}

void CPt2iList::AppendReversed(const CPt2iList& other)
{
    List copy(other.m_list.rbegin(), other.m_list.rend());
    m_list.splice(m_list.end(), copy);
}

CPt2i CPt2iList::GetCenter() const
{
    if (m_list.empty())
        return CPt2i();
    int64_t nSumX = 0;
    int64_t nSumY = 0;
    for (const CPt2i& pt : m_list)
    {
        nSumX += pt.x;
        nSumY += pt.y;
    }
    // Signed, because dividing by a 64-bit size_t would turn a negative sum into a huge unsigned
    // one; a sum of -3 over 2 points gives -1.
    const int64_t n = static_cast<int64_t>(m_list.size());
    return CPt2i(static_cast<int>(nSumX / n), static_cast<int>(nSumY / n));
}

int CPt2iList::CountInRect(const CRect& rect) const
{
    int nCount = 0;
    for (const CPt2i& pt : m_list)
    {
        if (rect.Contains(pt))
            ++nCount;
    }
    return nCount;
}

CPt2i CPt2iList::GetNearest(const CPt2i& pt) const
{
    if (m_list.empty())
        return CPt2i();
    auto best = m_list.begin();
    int64_t nBest = SquaredDistance(*best, pt);
    for (auto it = std::next(best); it != m_list.end(); ++it)
    {
        const int64_t d = SquaredDistance(*it, pt);
        if (d < nBest)
        {
            nBest = d;
            best = it;
        }
    }
    return *best;
}

void CPt2iList::InsertByDistance(const CPt2i& pt)
{
    const int64_t d = SquaredDistance(pt, m_ptRef);
    auto it = m_list.begin();
    // Stops at an equal distance: with squared distances 1, 4, 9, a new 4 goes in right after the
    // 1.
    while (it != m_list.end() && SquaredDistance(*it, m_ptRef) < d)
        ++it;
    m_list.insert(it, pt);
}

void CPt2iList::InsertAllByDistance(const CPt2iList& other)
{
    const List copy = other.m_list; // also right when other is this list
    // Points of equal distance end up reversed, as each goes before the earlier one.
    for (const CPt2i& pt : copy)
        InsertByDistance(pt);
}

bool CPt2iList::Write(CMyFile& file) const
{
    bool ok = file.Write(int32_t{1});
    ok = m_ptRef.Write(file) && ok;
    ok = file.Write(static_cast<int32_t>(m_list.size())) && ok;
    for (const CPt2i& pt : m_list)
        ok = pt.Write(file) && ok;
    return ok;
}

bool CPt2iList::Read(CMyFile& file)
{
    int32_t nVersion = 0;
    if (!file.Read(nVersion) || nVersion != 1)
    {
        WLIB_Log(75, "CPt2iList::Read: unknown version %d\n", nVersion);
        return false;
    }
    CPt2i ref;
    if (!ref.Read(file))
    {
        WLIB_Log(75, "CPt2iList::Read: record ends early\n");
        return false;
    }
    int32_t nCount = 0;
    // Checked before any point is read; 8 is the bytes of one point, two int32 values.
    if (!file.Read(nCount) || nCount > MAX_RECORD_COUNT || !WLIB_CountFits(file, nCount, 8))
    {
        WLIB_Log(75, "CPt2iList::Read: bad count %d\n", nCount);
        return false;
    }
    List points;
    for (int32_t i = 0; i < nCount; ++i)
    {
        CPt2i pt;
        if (!pt.Read(file))
        {
            WLIB_Log(75, "CPt2iList::Read: record ends early\n");
            return false;
        }
        points.push_back(pt);
    }
    // Reached only after every point was read. The reference point is replaced, while the points
    // join those already present without sorting.
    m_ptRef = ref;
    m_list.splice(m_list.end(), points);
    return true;
}
