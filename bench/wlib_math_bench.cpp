// The random streams, the distance helpers and the deterministic maths module: battle frames call them
// per soldier, so their cost per call matters.
#include "base/DetMath.h"
#include "base/Pt2i.h"
#include "base/Pt2iList.h"
#include "base/RandStream.h"
#include "base/wlib_math.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{

// A fixed spread of points, so that every run measures the same work.
std::vector<CPt2i> MakePoints(size_t n)
{
    // Points depend only on `n` and the fixed seed, and a longer list begins with the same points
    // as a shorter one. Benchmarks that pair neighbours get one pair fewer than `n`.
    std::vector<CPt2i> points;
    points.reserve(n);
    CRandStream stream(4242);
    for (size_t i = 0; i < n; ++i)
    {
        // x and y are drawn in separate statements so that their order in the stream is fixed;
        // swapping or merging them would change every point.
        const int x = stream.Next() % 20000;
        const int y = stream.Next() % 20000;
        points.emplace_back(x, y);
    }
    return points;
}

void BM_RandStreamNext(benchmark::State& state)
{
    CRandStream stream(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(stream.Next());
}
BENCHMARK(BM_RandStreamNext);

void BM_RandomIntCounted(benchmark::State& state)
{
    // The library may call this function several times while it settles on an iteration count;
    // seeding first makes each call draw the same sequence from stream 0.
    WLIB_SeedRandom(0, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(WLIB_RandomInt(0, 99, 0, __FILE__, __LINE__));
    // The stream is shared by the whole process, so it is put back to its seeded start rather than
    // left wherever the iteration count took it.
    WLIB_SeedRandom(0, 1);
}
BENCHMARK(BM_RandomIntCounted);

// The simulation's path: counted draws inside the scope of an owned set, as a battle frame makes them
// (BM_RandomIntCounted above draws from the default set, the path that checks for live sets).
void BM_RandomIntCountedInScope(benchmark::State& state)
{
    CRandomStreams set;
    // Declared after the set, so the scope ends before the set it refers to is destroyed.
    CRandomScope scope(set);
    for (auto _ : state)
        benchmark::DoNotOptimize(WLIB_RandomInt(0, 99, 0, __FILE__, __LINE__));
}
BENCHMARK(BM_RandomIntCountedInScope);

void BM_RandomGaussianInScope(benchmark::State& state)
{
    CRandomStreams set;
    CRandomScope scope(set);
    for (auto _ : state)
        benchmark::DoNotOptimize(WLIB_RandomGaussian(0.0, 1.0, 0, __FILE__, __LINE__, true, -3.0, 3.0));
}
BENCHMARK(BM_RandomGaussianInScope);

void BM_RandomIntLocal(benchmark::State& state)
{
    // The seeded index and the third argument of the draw must name the same stream, here 1
    // instead of 0.
    WLIB_SeedRandom(1, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(WLIB_RandomInt(0, 99, 1, __FILE__, __LINE__));
    WLIB_SeedRandom(1, 1);
}
BENCHMARK(BM_RandomIntLocal);

void BM_RandomGaussian(benchmark::State& state)
{
    // Draws with the same arguments as BM_RandomGaussianInScope, so the two differ only in the set
    // that serves them.
    WLIB_SeedRandom(0, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(WLIB_RandomGaussian(0.0, 1.0, 0, __FILE__, __LINE__, true, -3.0, 3.0));
    WLIB_SeedRandom(0, 1);
}
BENCHMARK(BM_RandomGaussian);

// Distance helpers over a batch of point pairs (per pair in items/s).
void BM_GetDistance(benchmark::State& state)
{
    const std::vector<CPt2i> points = MakePoints(4096);
    for (auto _ : state)
    {
        // Summing keeps every call's result in use, so the compiler can't drop the calls.
        // Coordinates stay below 20000, so even dx + dy for all 4095 pairs comes to about 164
        // million, which fits an int.
        int sum = 0;
        for (size_t i = 1; i < points.size(); ++i)
            sum += WLIB_GetDistance(points[i - 1], points[i]);
        benchmark::DoNotOptimize(sum);
    }
    // 4096 points make 4095 neighbouring pairs, and each pair counts as one item.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size() - 1));
}
BENCHMARK(BM_GetDistance);

void BM_FastDistance(benchmark::State& state)
{
    const std::vector<CPt2i> points = MakePoints(4096);
    for (auto _ : state)
    {
        int sum = 0;
        // This helper takes coordinate differences, so the two subtractions are part of the
        // measured cost.
        for (size_t i = 1; i < points.size(); ++i)
            sum += WLIB_FastDistance(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size() - 1));
}
BENCHMARK(BM_FastDistance);

void BM_IsInRange(benchmark::State& state)
{
    const std::vector<CPt2i> points = MakePoints(4096);
    for (auto _ : state)
    {
        int hits = 0;
        for (size_t i = 1; i < points.size(); ++i)
            hits += WLIB_IsInRange(points[i - 1], points[i], 5000) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size() - 1));
}
BENCHMARK(BM_IsInRange);

void BM_GetNearest(benchmark::State& state)
{
    const std::vector<CPt2i> points = MakePoints(static_cast<size_t>(state.range(0)));
    // The list is filled before the timed loop, so only the search is measured.
    CPt2iList list;
    for (const CPt2i& pt : points)
        list.PushBack(pt);
    for (auto _ : state)
        benchmark::DoNotOptimize(list.GetNearest(CPt2i(10000, 10000)));
    // Items are list points, not searches, which lets the 64 and 1024 runs be compared per point.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GetNearest)->Arg(64)->Arg(1024);

void BM_GetLinePoints(benchmark::State& state)
{
    for (auto _ : state)
    {
        // A new list for each pass keeps points from piling up across iterations; its growth is
        // therefore timed too.
        CPt2iList list;
        WLIB_GetLinePoints(0, 0, 997, 411, list);
        benchmark::DoNotOptimize(list.GetCount());
    }
    // 998 is the longer axis with both ends counted: x runs from 0 to 997.
    state.SetItemsProcessed(state.iterations() * 998);
}
BENCHMARK(BM_GetLinePoints);

// detmath against the C library over the same arguments (per call in items/s): angles in -4 pi .. 4 pi,
// integer vectors of the map for the arc tangent, the Gaussian's (0, 1) and whole-number arguments for
// the logarithm. Argument 0 chooses detmath, 1 the C library.
std::vector<double> MakeArguments(size_t n, double lo, double hi)
{
    std::vector<double> values;
    values.reserve(n);
    CRandStream stream(777);
    for (size_t i = 0; i < n; ++i)
    {
        // Two draws are joined into one finer fraction: with draws below 32768, u lies in [0, 1).
        // Draws of 16384 and 0 give u = 0.5, the middle of lo .. hi.
        const double u = (stream.Next() * 32768.0 + stream.Next()) / (32768.0 * 32768.0);
        values.push_back(lo + (hi - lo) * u);
    }
    return values;
}

// The function is a template parameter so that the call can be inlined. Callers wrap it in a
// lambda because an overloaded name such as std::sin can't be deduced as F.
template <typename F> void RunUnary(benchmark::State& state, const std::vector<double>& args, F f)
{
    for (auto _ : state)
    {
        double sum = 0.0;
        for (double a : args)
            sum += f(a);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(args.size()));
}

void BM_Sin(benchmark::State& state)
{
    // The fixed seed in MakeArguments gives both variants identical arguments.
    const std::vector<double> args = MakeArguments(4096, -12.566370614359172, 12.566370614359172);
    if (state.range(0) == 0)
        RunUnary(state, args, [](double x) { return detmath::Sin(x); });
    else
        RunUnary(state, args, [](double x) { return std::sin(x); });
}
BENCHMARK(BM_Sin)->ArgName("libm")->Arg(0)->Arg(1);

void BM_Log(benchmark::State& state)
{
    // The lower bound stays above zero, where the logarithm is not finite.
    const std::vector<double> args = MakeArguments(4096, 1e-6, 40.0);
    if (state.range(0) == 0)
        RunUnary(state, args, [](double x) { return detmath::Log(x); });
    else
        RunUnary(state, args, [](double x) { return std::log(x); });
}
BENCHMARK(BM_Log)->ArgName("libm")->Arg(0)->Arg(1);

void BM_Atan2(benchmark::State& state)
{
    // 4097 points give 4096 pairs, the same number of calls per pass as BM_Sin and BM_Log.
    const std::vector<CPt2i> points = MakePoints(4097);
    const bool bLibm = state.range(0) != 0;
    for (auto _ : state)
    {
        double sum = 0.0;
        for (size_t i = 1; i < points.size(); ++i)
        {
            const double y = points[i].y - points[i - 1].y;
            const double x = points[i].x - points[i - 1].x;
            // The choice is tested for each pair in both variants, so its cost falls equally on
            // the two.
            sum += bLibm ? std::atan2(y, x) : detmath::Atan2(y, x);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size() - 1));
}
BENCHMARK(BM_Atan2)->ArgName("libm")->Arg(0)->Arg(1);

} // namespace
