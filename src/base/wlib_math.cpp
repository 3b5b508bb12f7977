/*
 * Supplies numeric helpers: rounding, sines by whole degrees, distances, multiples, colour masks,
 * points and lines, and random draws. The geometry and integer helpers keep no state. The sine and
 * cosine tables are shared and filled on first use. A random draw takes the set that a
 * CRandomScope made current on its thread, or else the process's default one, and a counted draw
 * from the default set is reported while any set is registered as live.
 */
#include "base/wlib_math.h"

#include "base/DetMath.h"
#include "base/Pt2iList.h"
#include "base/RandStream.h"
#include "base/wlib_sys.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdlib>

// ---------------------------------------------------------------------------------------------------
// Rounding

namespace
{

// The processor's truncating conversion: values outside the int range and NaN give INT_MIN.
inline int TruncToInt(double x)
{
    // Written as a negated range test so that NaN, which fails both comparisons, also ends here;
    // casting such values to int would be undefined.
    if (!(x >= -2147483648.0 && x < 2147483648.0))
        return INT_MIN;
    return static_cast<int>(x);
}

} // namespace

int WLIB_RoundF(float x)
{
    // Halves go up, towards plus infinity: 2.5 gives 3 and -2.5 gives -2.
    return TruncToInt(static_cast<double>(std::floor(x + 0.5f)));
}

// ---------------------------------------------------------------------------------------------------
// Trigonometric tables

namespace
{

float g_afSinTable[360];
float g_afCosTable[360];
bool g_bTrigTablesInitialized = false;

inline int WrapDegrees(int nDegrees)
{
    // The unsigned cast turns negative angles into large numbers, so one comparison accepts 0 to
    // 359. Below, the remainder keeps the sign and may need 360 added: -90 becomes 270, and 725
    // becomes 5.
    if (static_cast<unsigned>(nDegrees) < 360u)
        return nDegrees;
    const int n = nDegrees % 360;
    return n < 0 ? n + 360 : n;
}

} // namespace

void WLIB_InitTrigTables()
{
    const double dPi = 3.141592653589793;
    const float fOneOver180 = 0.0055555557f;
    for (int i = 0; i < 360; ++i)
    {
        // The factor is a float widened to double, so the angles differ slightly from exact
        // multiples of pi / 180; changing its precision or the order of the product can change
        // table entries.
        const double a = static_cast<double>(i) * dPi * static_cast<double>(fOneOver180);
        g_afSinTable[i] = static_cast<float>(detmath::Sin(a));
        g_afCosTable[i] = static_cast<float>(detmath::Cos(a));
    }
    g_bTrigTablesInitialized = true;
}

bool WLIB_AreTrigTablesInitialized()
{
    return g_bTrigTablesInitialized;
}

float WLIB_Sin(int nDegrees)
{
    if (!g_bTrigTablesInitialized)
        WLIB_InitTrigTables();
    return g_afSinTable[WrapDegrees(nDegrees)];
}

float WLIB_Cos(int nDegrees)
{
    if (!g_bTrigTablesInitialized)
        WLIB_InitTrigTables();
    return g_afCosTable[WrapDegrees(nDegrees)];
}

// ---------------------------------------------------------------------------------------------------
// Distances

double WLIB_Distance(double x1, double y1, double x2, double y2)
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}

int WLIB_GetDistance(const CPt2i& p, const CPt2i& q)
{
    return WLIB_Round(WLIB_Distance(p.x, p.y, q.x, q.y));
}

bool WLIB_IsInRangeXY(int x1, int y1, int x2, int y2, int r)
{
    // Comparing squares avoids the root, and widening before subtracting keeps the differences
    // from overflowing. The limit is exclusive: (0,0) and (3,4) are not in range 5, as 25 < 25 is
    // false.
    const int64_t dx = int64_t{x1} - x2;
    const int64_t dy = int64_t{y1} - y2;
    return dx * dx + dy * dy < int64_t{r} * r;
}

bool WLIB_IsInRange(const CPt2i& p, const CPt2i& q, int r)
{
    return WLIB_IsInRangeXY(p.x, p.y, q.x, q.y, r);
}

int WLIB_FastDistance(int dx, int dy)
{
    const int64_t a = std::llabs(int64_t{dx});
    const int64_t b = std::llabs(int64_t{dy});
    const int64_t m = std::min(a, b);
    // Approximates the root with shifts: the larger side plus about 5/16 of the smaller one. For
    // 300 and 400 it is 700 - 150 - 75 + 18 = 493 instead of 500. Very large results saturate at
    // INT_MAX.
    const int64_t d = a + b - (m >> 1) - (m >> 2) + (m >> 4);
    return d > INT_MAX ? INT_MAX : static_cast<int>(d);
}

// ---------------------------------------------------------------------------------------------------
// Multiples

namespace
{

inline int ClampToInt(int64_t v)
{
    return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<int>(v));
}

} // namespace

int WLIB_RoundUpToMultiple(int a, int b)
{
    if (b <= 0)
        return a;
    const int64_t n = a;
    const int64_t d = b;
    if (n >= 0)
        return ClampToInt(n % d == 0 ? n : (n / d + 1) * d);
    // Integer division truncates, so the negative side works on the magnitude: -7 with 5 becomes
    // -(1 * 5) = -5, while 7 takes the branch above and becomes (1 + 1) * 5 = 10.
    return ClampToInt(-((-n / d) * d));
}

int WLIB_RoundDownToMultiple(int a, int b)
{
    if (b <= 0)
        return a;
    const int64_t n = a;
    const int64_t d = b;
    if (n >= 0)
        return ClampToInt((n / d) * d);
    // For negatives, down means away from zero: -7 with 5 gives -((1 + 1) * 5) = -10. An exact
    // multiple must be caught first, or -10 would become -15. The clamp matters near INT_MIN,
    // where the multiple may not fit.
    return ClampToInt(n % d == 0 ? n : -((-n / d + 1) * d));
}

// ---------------------------------------------------------------------------------------------------
// Colour masks

HRESULT WLIB_GetMaskShift(uint32_t nMask, int* pnShift, int* pnWidth)
{
    if (pnShift == nullptr || pnWidth == nullptr)
        return E_INVALIDARG;
    int nShift = 0;
    int nWidth = 0;
    // Only the lowest run of ones counts: 0xF800 gives shift 11 and width 5, and 0x0F0F gives 0
    // and 4. A zero mask must skip the loops, as the first would never end.
    if (nMask != 0)
    {
        while ((nMask & 1u) == 0)
        {
            nMask >>= 1;
            ++nShift;
        }
        while ((nMask & 1u) != 0)
        {
            nMask >>= 1;
            ++nWidth;
        }
    }
    *pnShift = nShift;
    *pnWidth = nWidth;
    return S_OK;
}

// ---------------------------------------------------------------------------------------------------
// Points, lines and rectangles

CPt2i WLIB_ClampPointToRect(const CRect& rect, const CPt2i& pt, int nMargin)
{
    CPt2i result = pt;
    if (result.x > rect.right - nMargin)
        result.x = rect.right - nMargin;
    else if (result.x < rect.left + nMargin)
        result.x = rect.left + nMargin;
    if (result.y > rect.bottom - nMargin)
        result.y = rect.bottom - nMargin;
    else if (result.y < rect.top + nMargin)
        result.y = rect.top + nMargin;
    return result;
}

bool WLIB_LineIntersectsRect(const CPt2i& p1, const CPt2i& p2, const CRect& rect)
{
    if (p1.x == p2.x)
        return std::max(p1.y, p2.y) > rect.top && std::min(p1.y, p2.y) < rect.bottom;

    const double m = (static_cast<double>(p1.y) - p2.y) / (static_cast<double>(p1.x) - p2.x);
    const int xa = std::max(p1.x, rect.left);
    const int xb = std::min(p2.x, rect.right);
    // Kept in double: the same values as the integer form for every sane input, and no overflow
    // for steep lines far outside the rectangle.
    const double ya = std::trunc((static_cast<double>(xa) - p1.x) * m) + p1.y;
    const double yb = std::trunc((static_cast<double>(xb) - p1.x) * m) + p1.y;
    const double top = rect.top;
    const double bottom = rect.bottom;
    if (top <= ya && ya <= bottom)
        return true;
    if (top <= yb && yb <= bottom)
        return true;
    // Neither end lies within the rectangle's height, but they are on opposite sides of it, so the
    // line passes through that height in between.
    if (ya > bottom && yb < top)
        return true;
    if (yb > bottom && ya < top)
        return true;
    return false;
}

// Steps along the longer axis with Bresenham's error term e, which says when the shorter axis
// moves too. Both ends are included, so it appends max(ax, ay) + 1 points, and equal ends give
// one. From (0,0) to (4,2), e starts at 0 and alternates with -4, and the points are (0,0), (1,1),
// (2,1), (3,2), (4,2).
void WLIB_GetLinePoints(int x0, int y0, int x1, int y1, CPt2iList& points)
{
    const int dx = x1 - x0;
    const int dy = y1 - y0;
    const int sx = dx < 0 ? -1 : 1;
    const int sy = dy < 0 ? -1 : 1;
    const int ax = std::abs(dx);
    const int ay = std::abs(dy);
    int x = x0;
    int y = y0;
    if (ay < ax)
    {
        int e = 2 * ay - ax;
        for (int i = 0; i <= ax; ++i)
        {
            points.PushBack(CPt2i(x, y));
            x += sx;
            if (e >= 0)
            {
                y += sy;
                e += 2 * ay - 2 * ax;
            }
            else
            {
                e += 2 * ay;
            }
        }
    }
    else
    {
        int e = 2 * ax - ay;
        for (int i = 0; i <= ay; ++i)
        {
            points.PushBack(CPt2i(x, y));
            if (e >= 0)
            {
                x += sx;
                e += 2 * ax - 2 * ay;
            }
            else
            {
                e += 2 * ax;
            }
            y += sy;
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Random numbers

namespace
{

// The process's default set, used while no scope is active. Constant-initialised, so it is ready
// before any other static initialiser runs.
constinit CRandomStreams g_DefaultRandomStreams;
// The set a scope made current on this thread; null: the default set.
constinit thread_local CRandomStreams* t_pCurrentRandomStreams = nullptr;

// Sets registered as live (CLiveRandomSet), on every thread.
constinit std::atomic<int> g_nLiveRandomSets{0};
// Null: the default handler.
constinit std::atomic<RandomStrayDrawHandler> g_StrayDrawHandler{nullptr};
// The default handler has written its line.
constinit std::atomic<bool> g_bStrayDrawLogged{false};

void LogStrayDrawOnce(const char* pszFile, int nLine)
{
    if (g_bStrayDrawLogged.exchange(true, std::memory_order_relaxed))
        return;
    WLIB_Log(WLIB_LOG_FAILURE,
             "A counted random draw from the process's default set at %s:%d while a simulation's set is live: "
             "simulation code drew outside its set's scope (logged once)\n",
             pszFile ? pszFile : "?", nLine);
}

// A counted draw from the default set while a set is live: out of line, off every draw's path.
[[gnu::noinline, gnu::cold]] void ReportStrayDraw(const char* pszFile, int nLine)
{
    const RandomStrayDrawHandler handler = g_StrayDrawHandler.load(std::memory_order_relaxed);
    if (handler)
        handler(pszFile, nLine);
    else
        LogStrayDrawOnce(pszFile, nLine);
}

// The set a draw takes: the current one. Only a counted draw from the default set looks at the count
// of live sets, so the draws of a simulation inside its scope never pay for the check.
inline CRandomStreams& SetForDraw(bool bCounted, const char* pszFile, int nLine)
{
    CRandomStreams* p = t_pCurrentRandomStreams;
    if (p != nullptr) [[likely]]
        return *p;
    if (bCounted && g_nLiveRandomSets.load(std::memory_order_relaxed) != 0) [[unlikely]]
        ReportStrayDraw(pszFile, nLine);
    return g_DefaultRandomStreams;
}

} // namespace

// Scopes nest by each remembering the set before it, so they must end in reverse order on the
// thread that began them. The set must outlive the scope, as only its address is kept.
CRandomScope::CRandomScope(CRandomStreams& streams) : m_pPrevious(t_pCurrentRandomStreams)
{
    t_pCurrentRandomStreams = &streams;
}

CRandomScope::CRandomScope(CRandomStreams* pStreams) : m_pPrevious(t_pCurrentRandomStreams)
{
    // Null leaves the current set in force; the destructor then puts back the same one.
    if (pStreams != nullptr)
        t_pCurrentRandomStreams = pStreams;
}

CLiveRandomSet::CLiveRandomSet(bool bLive)
{
    SetLive(bLive);
}

CLiveRandomSet::~CLiveRandomSet()
{
    SetLive(false);
}

void CLiveRandomSet::SetLive(bool bLive)
{
    // Ignoring a repeated state keeps the count balanced: SetLive(false) followed by the
    // destructor subtracts only once.
    if (bLive == m_bLive)
        return;
    m_bLive = bLive;
    g_nLiveRandomSets.fetch_add(bLive ? 1 : -1, std::memory_order_relaxed);
}

int WLIB_CountLiveRandomSets()
{
    return g_nLiveRandomSets.load(std::memory_order_relaxed);
}

RandomStrayDrawHandler WLIB_SetStrayDrawHandler(RandomStrayDrawHandler handler)
{
    if (handler == nullptr)
        g_bStrayDrawLogged.store(false, std::memory_order_relaxed);
    return g_StrayDrawHandler.exchange(handler, std::memory_order_relaxed);
}

CRandomScope::~CRandomScope()
{
    t_pCurrentRandomStreams = m_pPrevious;
}

CRandomStreams& WLIB_GetCurrentRandomStreams()
{
    CRandomStreams* p = t_pCurrentRandomStreams;
    return p ? *p : g_DefaultRandomStreams;
}

void WLIB_SeedRandom(int nStream, uint32_t nSeed)
{
    CRandomStreams& streams = WLIB_GetCurrentRandomStreams();
    if (nStream == 0)
    {
        streams.s0.Seed(nSeed);
        // The count restarts with stream 0 only, since draws from stream 1 are not counted.
        streams.nCount = 0;
    }
    else if (nStream == 1)
    {
        streams.s1.Seed(nSeed);
    }
    else
    {
        WLIB_ASSERT(false); // unknown stream: nothing changes
    }
}

int WLIB_RandomInt(int lo, int hi, int nStream, const char* pszCallerFile, int nCallerLine)
{
    WLIB_ASSERT(lo <= hi);
    // Stream 1 is the uncounted one; any other number draws from s0 and is counted.
    CRandomStreams& streams = SetForDraw(nStream != 1, pszCallerFile, nCallerLine);
    int d;
    if (nStream == 1)
    {
        d = streams.s1.Next();
    }
    else
    {
        d = streams.s0.Next();
        ++streams.nCount;
    }
    // d * n is exact and the division truncates, as the double form lo + (int)(d * n / 32768.0)
    // does; in 64 bits even the full int range cannot overflow.
    const int64_t n = int64_t{hi} - lo + 1;
    // The scaling relies on draws from 0 to 32767: for 1 to 6, a draw of 16384 adds 16384 * 6 /
    // 32768 = 3 and gives 4, and 32767 adds 5 and gives 6.
    const int64_t result = int64_t{lo} + (int64_t{d} * n) / 32768;
    WLIB_ASSERT(result <= hi);
    if (nStream != 1 && streams.pTrace != nullptr)
    {
        CRandomDraw draw;
        draw.pszFile = pszCallerFile;
        draw.nLine = nCallerLine;
        draw.dLo = lo;
        draw.dHi = hi;
        draw.dValue = static_cast<double>(result);
        draw.nCount = streams.nCount;
        streams.pTrace->OnDraw(draw);
    }
    return static_cast<int>(result);
}

// Uses the polar method: pairs of draws become points in the square from -1 to 1 until one falls
// inside the unit circle, as about 79 % do, and that one is scaled to the mean and sigma. Running
// out of attempts gives the mean.
double WLIB_RandomGaussian(double dMean, double dSigma, int nStream, const char* pszCallerFile,
                           int nCallerLine, bool bClamp, double dMin, double dMax)
{
    // Here any stream other than 0 uses s1, whereas WLIB_RandomInt sends any other than 1 to s0.
    const bool bCounted = nStream == 0;
    CRandomStreams& streams = SetForDraw(bCounted, pszCallerFile, nCallerLine);
    CRandStream& stream = bCounted ? streams.s0 : streams.s1;
    // The count is not the number of draws: one accepted pair adds 2 here, 2 in the loop and 2 at
    // the end, 6 in all, or 4 when the result was clamped. Anything that compares counts depends
    // on these steps.
    if (bCounted)
        streams.nCount += 2;

    double p = 0.0;
    double s = 0.0;
    bool bAccepted = false;
    for (int nAttempt = 0; nAttempt < RANDOM_GAUSSIAN_MAX_ATTEMPTS; ++nAttempt)
    {
        const int d1 = stream.Next();
        const int d2 = stream.Next();
        if (bCounted)
            streams.nCount += 2;
        p = 2.0 * d1 / 32767.0 - 1.0;
        const double q = 2.0 * d2 / 32767.0 - 1.0;
        s = p * p + q * q;
        if (s < 1.0)
        {
            bAccepted = true;
            break;
        }
    }

    // s is never 0: p = 0 would need a draw of 16383.5.
    double r = bAccepted ? dMean + dSigma * p * std::sqrt(-2.0 * detmath::Log(s) / s) : dMean;
    bool bClamped = false;
    if (bClamp && (r < dMin || r > dMax))
    {
        r = r < dMin ? dMin : dMax;
        bClamped = true;
    }
    if (bCounted && !bClamped)
        streams.nCount += 2;
    if (bCounted && streams.pTrace != nullptr)
    {
        CRandomDraw draw;
        draw.pszFile = pszCallerFile;
        draw.nLine = nCallerLine;
        draw.bGaussian = true;
        // For a Gaussian draw the range fields carry the mean and sigma.
        draw.dLo = dMean;
        draw.dHi = dSigma;
        draw.dValue = r;
        draw.nCount = streams.nCount;
        streams.pTrace->OnDraw(draw);
    }
    return r;
}

int WLIB_GetRandomCount()
{
    return static_cast<int32_t>(WLIB_GetCurrentRandomStreams().nCount);
}

uint32_t WLIB_GetRandomState(int nStream)
{
    // Fetches the current set directly rather than through SetForDraw, so looking at the state is
    // not reported as a stray draw.
    const CRandomStreams& streams = WLIB_GetCurrentRandomStreams();
    return nStream == 1 ? streams.s1.GetState() : streams.s0.GetState();
}
