#include "base/FloatRect.h"

#include "base/MyFile.h"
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
    bool ok = file.Write(int32_t{1});
    ok = file.Write(left) && ok;
    ok = file.Write(top) && ok;
    ok = file.Write(right) && ok;
    ok = file.Write(bottom) && ok;
    return ok;
}

bool CFloatRect::Read(CMyFile& file)
{
    int32_t nVersion = 0;
    if (!file.Read(nVersion) || nVersion != 1)
    {
        WLIB_Log(75, "CFloatRect::Read: unknown version %d\n", nVersion);
        return false;
    }
    float fSides[4] = {0.0f, 0.0f, 0.0f, 0.0f}; // left, top, right, bottom
    for (float& fSide : fSides)
    {
        if (!file.Read(fSide))
        {
            WLIB_Log(75, "CFloatRect::Read: record ends early\n");
            return false;
        }
    }
    *this = CFloatRect(fSides[0], fSides[1], fSides[2], fSides[3]);
    return true;
}
