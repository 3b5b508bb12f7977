/*
 * Does the arithmetic of an integer rectangle on four plain sides, plus its random point, text and
 * record forms. Sides change in place and are not put back in order, so a Deflate by more than
 * half the width leaves right below left until Normalize runs. Intersect and Union hold the real
 * set logic, and the Get, With and Has forms call them on a temporary.
 */
#include "base/Rect.h"

#include "base/MyFile.h"
#include "base/SideRecord.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"

#include <algorithm>
#include <cstdio>
#include <utility>

void CRect::Normalize()
{
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
}

void CRect::Inflate(int dx, int dy)
{
    left -= dx;
    right += dx;
    top -= dy;
    bottom += dy;
}

void CRect::Deflate(int dx, int dy)
{
    left += dx;
    right -= dx;
    top += dy;
    bottom -= dy;
}

void CRect::InflateSides(int nLeft, int nRight, int nTop, int nBottom)
{
    left -= nLeft;
    right += nRight;
    top -= nTop;
    bottom += nBottom;
}

CPt2i CRect::ClampPoint(const CPt2i& pt) const
{
    CPt2i result;
    // With left 0 and right 10, an x of 12 becomes 9 and -3 becomes 0. The result lies inside only
    // when right > left.
    result.x = pt.x >= right ? right - 1 : std::max(pt.x, left);
    result.y = pt.y >= bottom ? bottom - 1 : std::max(pt.y, top);
    return result;
}

bool CRect::ClampPoint(CPt2i* pPt) const
{
    if (pPt == nullptr)
        return false;
    const CPt2i clamped = ClampPoint(*pPt);
    const bool bMoved = clamped != *pPt;
    *pPt = clamped;
    return bMoved;
}

CPt2i CRect::ClampPointWithMargin(const CPt2i& pt, int nMargin) const
{
    CPt2i result = pt;
    // Unlike ClampPoint, the far bound itself can be returned: with margin 0 an x beyond right
    // becomes right, which Contains rejects. With left 0, right 10 and margin 6, an x of 5 first
    // becomes 4 and then 6.
    if (result.x >= right - nMargin)
        result.x = right - nMargin;
    if (result.x < left + nMargin)
        result.x = left + nMargin;
    if (result.y >= bottom - nMargin)
        result.y = bottom - nMargin;
    if (result.y < top + nMargin)
        result.y = top + nMargin;
    return result;
}

bool CRect::Intersect(const CRect& a, const CRect& b)
{
    // Held in locals until the test below has passed, so a miss changes nothing. Spans 0..10 and
    // 10..20 give left = right = 10, which still counts as meeting.
    const int nLeft = std::max(a.left, b.left);
    const int nTop = std::max(a.top, b.top);
    const int nRight = std::min(a.right, b.right);
    const int nBottom = std::min(a.bottom, b.bottom);
    if (nRight < nLeft || nBottom < nTop)
        return false;
    *this = CRect(nLeft, nTop, nRight, nBottom);
    return true;
}

CRect CRect::GetIntersection(const CRect& other) const
{
    CRect result;
    if (!result.Intersect(*this, other))
        return CRect();
    return result;
}

void CRect::IntersectWith(const CRect& other)
{
    *this = GetIntersection(other);
}

bool CRect::Union(const CRect& a, const CRect& b)
{
    // Both dimensions must be zero: a flat line such as (0,0,10,0) still widens the result, while
    // (5,5,5,5) is ignored wherever it lies.
    const bool bEmptyA = a.left == a.right && a.top == a.bottom;
    const bool bEmptyB = b.left == b.right && b.top == b.bottom;
    if (bEmptyA && bEmptyB)
    {
        *this = a;
        return false;
    }
    if (bEmptyA)
    {
        *this = b;
        return true;
    }
    if (bEmptyB)
    {
        *this = a;
        return true;
    }
    *this = CRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                  std::max(a.bottom, b.bottom));
    return true;
}

CRect CRect::GetUnion(const CRect& other) const
{
    CRect result;
    result.Union(*this, other);
    return result;
}

bool CRect::HasUnion(const CRect& other) const
{
    CRect result;
    // False only when both rectangles are empty; it says nothing about overlap.
    return result.Union(*this, other);
}

void CRect::MoveCenterTo(const CPt2i& pt)
{
    // Taken once before any side moves, because GetCenter depends on the sides. Span 0..5 has
    // centre 2; moving it to 10 adds 8, giving 8..13.
    const CPt2i offset = pt - GetCenter();
    left += offset.x;
    right += offset.x;
    top += offset.y;
    bottom += offset.y;
}

CPt2i CRect::GetRandomPoint(int nStream, const char* pszCallerFile, int nCallerLine) const
{
    // y first, then x: one draw per statement so that every peer draws in this order.
    const int nY = WLIB_RandomInt(top, bottom, nStream, pszCallerFile, nCallerLine);
    const int nX = WLIB_RandomInt(left, right, nStream, pszCallerFile, nCallerLine);
    return CPt2i(nX, nY);
}

const char* CRect::ToString() const
{
    // The longest text, four sides of 11 characters each, needs 57 characters and the terminator,
    // so it fits. Two results used in one log call would show the same text.
    static char s_szBuffer[64];
    std::snprintf(s_szBuffer, sizeof(s_szBuffer), "(l:%d,t:%d,r:%d,b:%d)", left, top, right, bottom);
    return s_szBuffer;
}

bool CRect::Write(CMyFile& file) const
{
    return WLIB_WriteSides(file, left, top, right, bottom);
}

bool CRect::Read(CMyFile& file)
{
    std::array<int32_t, 4> sides{}; // left, top, right, bottom
    if (!WLIB_ReadSides(file, sides, "CRect"))
        return false;
    *this = CRect(sides[0], sides[1], sides[2], sides[3]);
    return true;
}
