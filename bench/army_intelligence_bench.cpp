// The armies' intelligence phase: one battle frame's refreshes (each of four armies rebuilds one
// division's perimeters and those of its battalions and sorts the figures into their bands), and an
// army's first think step (all twelve divisions at once), with 768 and 3,840 figures. Each is timed
// twice: through the cell grid under the union of the bands (what the battle runs) and by testing
// every figure of the battle (the full scan it must match).
//
// Four armies face the middle of the open field from its four sides, twelve divisions each in two
// lines of six, four battalions to a division side by side, each battalion in ranks of five 20 apart.
#include "army/Army.h"
#include "battle/BattleSession.h"
#include "battle/Unit.h"
#include "command/Battalion.h"
#include "command/Division.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr int kDivisions = 12;
constexpr int kBattalions = 4;
constexpr int kColumns = 5;
constexpr int kSpacing = 20;

void SetUpFourArmies(CBattleSession& session, int nFiguresPerBattalion)
{
    session.Seed(2026);
    session.InitOpenField();
    session.SetUp(
        [nFiguresPerBattalion](CBattleSession& s)
        {
            CBattlefield& field = s.GetBattlefield();
            const float afFacing[4] = {180.0f, 0.0f, 90.0f, 270.0f};
            for (int a = 0; a < 4; ++a)
            {
                CArmy* pArmy = new CArmy(a, &field);
                pArmy->SetCivilization(1);
                COrientation facing;
                facing.SetDegrees(afFacing[a]);
                pArmy->SetFacing(facing);
                const int nBattalionWidth = kColumns * kSpacing + 40;
                for (int d = 0; d < kDivisions; ++d)
                {
                    CDivision* pDivision = pArmy->CreateDivision(d);
                    pDivision->SetFacing(facing);
                    // Along the army's front (u) and into the field (v), then onto the field's axes.
                    const int u0 = 1100 + (d % 6) * kBattalions * nBattalionWidth;
                    const int v0 = 900 + (d / 6) * 400;
                    for (int b = 0; b < kBattalions; ++b)
                    {
                        CBattalion* pBattalion = pDivision->CreateBattalion();
                        pBattalion->SetFacing(facing);
                        for (int i = 0; i < nFiguresPerBattalion; ++i)
                        {
                            const int u = u0 + b * nBattalionWidth + (i % kColumns) * kSpacing;
                            const int v = v0 + (i / kColumns) * kSpacing;
                            const CPt2i pt = a == 0   ? CPt2i(u, v)
                                             : a == 1 ? CPt2i(u, 8960 - v)
                                             : a == 2 ? CPt2i(v, u)
                                                      : CPt2i(8960 - v, u);
                            const int nKind =
                                i > 0    ? UNITKIND_HEAVY_INFANTRY
                                : b == 0 ? (d == 0 ? UNITKIND_ARMY_GENERAL : UNITKIND_DIVISION_GENERAL)
                                         : UNITKIND_FOOT_CAPTAIN;
                            pBattalion->CreateUnit(&field, pt, facing, nKind);
                        }
                    }
                }
                field.AddArmy(pArmy);
            }
            for (CArmy* pArmy : field.GetArmies())
                for (CDivision* pDivision : pArmy->GetDivisions())
                {
                    const CPt2i pt = CBattalion::GetUnitListCentre(
                        &pDivision->GetBattalions().GetAt(0)->GetUnits(), false);
                    pDivision->SetPosition(pt);
                    pDivision->SetCurrentOrder(
                        COrder(DIV_ORDER_STAND, pt, ORDER_FORMATION_NONE, pDivision->GetFacing()));
                }
        });
}

// One frame's phase: one division of each army, in turn.
void BM_ArmyIntelligenceFrame(benchmark::State& state)
{
    const bool bFullScan = state.range(0) != 0;
    const int nPerBattalion = static_cast<int>(state.range(1)) / (4 * kDivisions * kBattalions);
    CBattleSession session;
    SetUpFourArmies(session, nPerBattalion);
    int nDivision = 0;
    size_t nListed = 0;
    for (auto _ : state)
    {
        for (CArmy* pArmy : session.GetBattlefield().GetArmies())
        {
            if (bFullScan)
                pArmy->UpdateIntelligenceFullScan(nDivision);
            else
                pArmy->UpdateIntelligence(nDivision);
            const CDivision* pDivision = pArmy->FindDivision(nDivision);
            nListed +=
                static_cast<size_t>(pDivision->CountPerimeterUnits(CDivision::PERIMETER_REGION_OWN_AREA + 6));
        }
        nDivision = (nDivision + 1) % kDivisions;
    }
    benchmark::DoNotOptimize(nListed);
    state.counters["figures"] = static_cast<double>(session.GetBattlefield().GetUnits().GetSize());
}
BENCHMARK(BM_ArmyIntelligenceFrame)
    ->ArgNames({"full_scan", "figures"})
    ->Args({0, 768})
    ->Args({1, 768})
    ->Args({0, 3840})
    ->Args({1, 3840})
    ->Unit(benchmark::kMicrosecond);

// The first think step: every division of army 0 at once.
void BM_ArmyIntelligenceAllDivisions(benchmark::State& state)
{
    const bool bFullScan = state.range(0) != 0;
    const int nPerBattalion = static_cast<int>(state.range(1)) / (4 * kDivisions * kBattalions);
    CBattleSession session;
    SetUpFourArmies(session, nPerBattalion);
    CArmy* pArmy = session.GetBattlefield().GetArmies().GetAt(0);
    for (auto _ : state)
    {
        if (bFullScan)
            pArmy->UpdateIntelligenceFullScan(-1);
        else
            pArmy->UpdateIntelligence(-1);
    }
    state.counters["figures"] = static_cast<double>(session.GetBattlefield().GetUnits().GetSize());
}
BENCHMARK(BM_ArmyIntelligenceAllDivisions)
    ->ArgNames({"full_scan", "figures"})
    ->Args({0, 768})
    ->Args({1, 768})
    ->Args({0, 3840})
    ->Args({1, 3840})
    ->Unit(benchmark::kMicrosecond);
} // namespace
