/*
 * Float rectangle operations that build a complete result before assigning it, so a failed
 * Intersect or Read keeps the old sides. Only Normalize works in place, and Intersect does not
 * call it: reversed sides must be put in order first.
 */
#include "base/FloatRect.h"

#include "base/MyFile.h"
#include "base/SideRecord.h"
#include "base/Vector2d.h"
#include "base/wlib_sys.h"

#include <algorithm>
#include <utility>

void CFloatRect::SetEmpty()
{
    *this = CFloatRect();
}

void CFloatRect::Set(float fLeft, float fTop, float fRight, float fBottom)
{
    *this = CFloatRect(fLeft, fTop, fRight, fBottom);
}

void CFloatRect::Normalize()
{
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
}

bool CFloatRect::Intersect(const CFloatRect& a, const CFloatRect& b)
{
    // All sides are computed before the assignment, so a or b may be this rectangle. Spans 0..10
    // and 10..20 give 10..10, which passes as a zero-width overlap.
    const float fLeft = std::max(a.left, b.left);
    const float fTop = std::max(a.top, b.top);
    const float fRight = std::min(a.right, b.right);
    const float fBottom = std::min(a.bottom, b.bottom);
    if (fRight < fLeft || fBottom < fTop)
        return false;
    *this = CFloatRect(fLeft, fTop, fRight, fBottom);
    return true;
}

bool CFloatRect::Intersects(const CFloatRect& other) const
{
    // Intersect overwrites its object on success, hence the scratch.
    CFloatRect scratch;
    return scratch.Intersect(*this, other);
}

CVector2d CFloatRect::GetCenter() const
{
    const float fX = (left + right) / 2.0f;
    const float fY = (top + bottom) / 2.0f;
    return CVector2d(fX, fY);
}

bool CFloatRect::Write(CMyFile& file) const
{
    return WLIB_WriteSides(file, left, top, right, bottom);
}

bool CFloatRect::Read(CMyFile& file)
{
    std::array<float, 4> sides{}; // left, top, right, bottom
    if (!WLIB_ReadSides(file, sides, "CFloatRect"))
        return false;
    *this = CFloatRect(sides[0], sides[1], sides[2], sides[3]);
    return true;
}
