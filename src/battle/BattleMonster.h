// CBattleMonster: the battle's hidden monster. It exists only once spawned (a hidden key of the
// battle mode, refused in recorded, replayed and network battles: see CBattleSession::SpawnMonster);
// the mesh and its animation are the view's, its place, heading, whether it found figures last frame
// and its strike count are battle state, declared once (VisitSimState): the session's hash, desync
// dump and copy walk it while it exists, so a battle without it hashes as before.
//
// Its step (once per frame, after the projectiles and before the armies' pass): the search square is
// +-100 about its ground point (its rounded position), widened to +-300 when the last step found
// figures. Figures found: each is struck down (hit points -10) when a draw of 1..100 from stream 0 is
// at most 5. None found: it walks 8 units toward the nearest division within 10,000 whose position is
// more than 8 away in x or y, facing its way.
#pragma once

#include "base/Orientation.h"
#include "base/Pt2i.h"

#include <cstdint>

class CBattlefield;

class CBattleMonster
{
public:
    static constexpr int32_t SEARCH_HALF = 100;
    static constexpr int32_t SEARCH_WIDENED_HALF = 300;
    static constexpr int32_t STRIKE_CHANCE = 5; // in 100, per figure and frame
    static constexpr int32_t STRUCK_HIT_POINTS = -10;
    static constexpr int32_t WALK_STEP = 8;
    static constexpr int32_t WALK_RADIUS = 10000;

    bool Exists() const { return m_bExists; }
    // Puts the monster at a field point (it exists from then on).
    void Spawn(const CPt2i& ptField);
    // One frame's step (random draws from the current stream: stream 0 inside the frame).
    void Step(CBattlefield& field);

    CPt2i GetGroundPoint() const;
    double GetX() const { return m_dX; }
    double GetY() const { return m_dY; }
    const COrientation& GetHeading() const { return m_Heading; }
    bool FoundFiguresLastStep() const { return m_bFound; }
    int32_t GetStruckCount() const { return m_nStruck; }

    // The simulated state (battle/SimState.h): whether it exists, its place, heading, whether the last
    // step found figures and how many it struck. The session walks it after the battlefield while it
    // exists (in either battle, for a copy).
    template <class V, class... Self> static void VisitSimState(V& v, Self&... self)
    {
        v("exists", self.m_bExists...);
        v("x", self.m_dX...);
        v("y", self.m_dY...);
        v("heading", self.m_Heading...);
        v("found", self.m_bFound...);
        v("struck", self.m_nStruck...);
    }

private:
    bool m_bExists = false;
    double m_dX = 0.0;
    double m_dY = 0.0;
    COrientation m_Heading;
    bool m_bFound = false;
    int32_t m_nStruck = 0;
};
