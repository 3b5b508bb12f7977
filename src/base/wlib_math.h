// The base library's math helpers: rounding, distances and range tests, sine and cosine tables per
// whole degree, rounding to multiples, colour-mask analysis, clamping a point into a rectangle, a
// coarse line-against-rectangle test, Bresenham lines, and the two random streams.
//
// Determinism: battles run in lockstep, so everything here is computed exactly as written (no fused
// multiply-add, float constants at their single-precision values) and the counted random stream 0 is
// drawn exactly once per documented draw. Callers take one draw per statement: C++ leaves the order
// of function arguments open.
#pragma once

#include "base/Pt2i.h"
#include "base/RandomStreams.h"
#include "base/Rect.h"
#include "platform/win32.h"

#include <cstdint>

class CPt2iList;

// ---------------------------------------------------------------------------------------------------
// Truncation toward zero. A value outside the int range, or not a number, gives INT_MIN (what the
// processor's own conversion gives) instead of undefined behaviour; WLIB_Round and WLIB_RoundF
// convert the same way. Inline, as WLIB_Round: figures convert positions on every step.
inline int WLIB_Trunc(double x)
{
    if (!(x >= -2147483648.0 && x < 2147483648.0))
        return INT32_MIN;
    return static_cast<int>(x);
}
// Rounding: floor(x + 0.5), so halves go up (-2.5 gives -2). The floor is taken from the truncation
// (one lower for a negative value with a fraction), which is exact within the int range and needs no
// call into the C library.
inline int WLIB_Round(double x)
{
    const double y = x + 0.5;
    if (!(y >= -2147483648.0 && y < 2147483648.0))
        return INT32_MIN;
    const int n = static_cast<int>(y);
    return static_cast<double>(n) > y ? n - 1 : n;
}
// The same in single precision (x + 0.5f in float).
int WLIB_RoundF(float x);

// ---------------------------------------------------------------------------------------------------
// Sine and cosine per whole degree, stored as float. Entry i is sin/cos of i * pi * 0.0055555557 (pi
// as a double, 1/180 as a float), computed by detmath::Sin and detmath::Cos so that the tables hold the
// same bits on every C library. The shell fills the tables at start-up; WLIB_Sin and WLIB_Cos fill
// them on first use as well.
void WLIB_InitTrigTables();
bool WLIB_AreTrigTablesInitialized();
// Degrees are meant to be 0 .. 359; any other whole number is taken modulo 360 (never read outside
// the table).
float WLIB_Sin(int nDegrees);
float WLIB_Cos(int nDegrees);

// ---------------------------------------------------------------------------------------------------
// Distances and range tests.
// sqrt((x2 - x1)^2 + (y2 - y1)^2).
double WLIB_Distance(double x1, double y1, double x2, double y2);
// WLIB_Round(WLIB_Distance(p, q)).
int WLIB_GetDistance(const CPt2i& p, const CPt2i& q);
// (p.x - q.x)^2 + (p.y - q.y)^2 < r^2: strictly inside. Computed in 64 bits, so far-apart points
// cannot wrap around into range.
bool WLIB_IsInRange(const CPt2i& p, const CPt2i& q, int r);
bool WLIB_IsInRangeXY(int x1, int y1, int x2, int y2, int r);
// Integer estimate of the Euclidean distance: with a = |dx|, b = |dy|, m = min(a, b):
// a + b - (m >> 1) - (m >> 2) + (m >> 4). (3, 4) gives 6, (100, 100) gives 131.
int WLIB_FastDistance(int dx, int dy);

// ---------------------------------------------------------------------------------------------------
// Multiples (b > 0). The smallest multiple of b not below a / the largest not above a.
// (7, 5) -> 10 and 5; (-7, 5) -> -5 and -10. A b of 0 or less returns a unchanged; results beyond
// the int range are clamped to it.
int WLIB_RoundUpToMultiple(int a, int b);
int WLIB_RoundDownToMultiple(int a, int b);

// ---------------------------------------------------------------------------------------------------
// Colour masks: shift := number of zero bits below the lowest one bit, width := length of the run
// of one bits starting there (both 0 for a zero mask). E_INVALIDARG when an output is null.
HRESULT WLIB_GetMaskShift(uint32_t nMask, int* pnShift, int* pnWidth);

// ---------------------------------------------------------------------------------------------------
// Points, lines and rectangles.
// x := right - margin when x > right - margin, else left + margin when x < left + margin; y likewise
// (in a rectangle narrower than twice the margin the right and bottom bounds win, unlike
// CRect::ClampPointWithMargin).
CPt2i WLIB_ClampPointToRect(const CRect& rect, const CPt2i& pt, int nMargin);
// A coarse test whether the segment p1-p2 (p1 left of p2) crosses the rectangle, taking the segment
// as its line between max(p1.x, left) and min(p2.x, right). A vertical segment is only compared in y.
bool WLIB_LineIntersectsRect(const CPt2i& p1, const CPt2i& p2, const CRect& rect);
// Appends the Bresenham line from (x0, y0) to (x1, y1) to the list, both ends included.
void WLIB_GetLinePoints(int x0, int y0, int x1, int y1, CPt2iList& points);

// ---------------------------------------------------------------------------------------------------
// Random numbers: two streams of CRandStream (base/RandStream.h), each seeded with 1 at start.
//
// Stream 0 drives everything that must agree between network peers; its draws are counted in a
// counter that the battle modes compare between peers. Stream 1 serves local effects and is not
// counted. The caller's source file and line are for diagnostics only.
//
// The streams and the counter form one set (CRandomStreams, base/RandomStreams.h). The functions below
// draw from the set that is current for the calling thread: the one the innermost live CRandomScope
// installed, or the process's default set when no scope is active. A campaign runner, the world map
// and a battle session each own a set and make it current while they work, so two of them run
// interleaved in one process exactly as each runs alone; the shell makes the current mode's set current
// around every call into the mode. A counted draw from the default set while any of those sets is live
// is a fault that the stray-draw handler hears of (CLiveRandomSet, base/RandomStreams.h).

// Makes a set current for this thread until the scope ends; the previous set (or the default) is
// current again afterwards. Scopes nest; a scope must end on the thread that began it.
class CRandomScope
{
public:
    explicit CRandomScope(CRandomStreams& streams);
    // A set or none: with null the current set stays current (a shell entry into a mode that runs no
    // simulation).
    explicit CRandomScope(CRandomStreams* pStreams);
    ~CRandomScope();
    CRandomScope(const CRandomScope&) = delete;
    CRandomScope& operator=(const CRandomScope&) = delete;

private:
    CRandomStreams* m_pPrevious;
};

// The set the functions below draw from on this thread now.
CRandomStreams& WLIB_GetCurrentRandomStreams();

// Stream 0: state := seed (1 when 0), its draws := 0 and the global counter := 0. Stream 1: state
// := seed (1 when 0), its draws := 0; the counter is untouched. Any other stream changes nothing.
void WLIB_SeedRandom(int nStream, uint32_t nSeed);

// A uniform integer in [lo, hi] from one draw d: lo + trunc(d * (hi - lo + 1) / 32768). Stream 1
// draws from stream 1; any other stream number draws from stream 0 and adds 1 to the counter. A
// call with lo == hi still takes its draw.
int WLIB_RandomInt(int lo, int hi, int nStream, const char* pszCallerFile, int nCallerLine);

// A normally distributed number (polar method, first deviate only). Stream 0 draws from stream 0 and
// counts (4 + 2k for k attempts, 2 + 2k when the result was clamped); any other stream number draws
// from stream 1 and does not count. With bClamp the result is kept within [dMin, dMax].
// A stream caught in one of the generator's two degenerate two-state cycles would reject every
// attempt; after RANDOM_GAUSSIAN_MAX_ATTEMPTS rejected attempts the mean is taken instead (a healthy
// stream never needs more than 14 attempts from any state).
constexpr int RANDOM_GAUSSIAN_MAX_ATTEMPTS = 64;
double WLIB_RandomGaussian(double dMean, double dSigma, int nStream, const char* pszCallerFile,
                           int nCallerLine, bool bClamp, double dMin, double dMax);

// The counted draws of stream 0 since it was last seeded (wraps after 2^32).
int WLIB_GetRandomCount();

// The current state of a stream (0 or 1; any other number gives stream 0), for diagnostics and
// desync reports.
uint32_t WLIB_GetRandomState(int nStream);
