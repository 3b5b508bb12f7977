// CProjectile: an arrow (or stone) in flight. A shooting figure makes one with a launch angle, a
// speed and a heading; the battlefield keeps it in its CProjectileList and the battle frame moves it
// once per frame, after the due orders and before the armies. It flies a ballistic arc over the
// ground heights, looks along each step for the first figure or terrain object it meets, passes
// through its shooter's allies, hurts the first other figure and ends there or on the ground.
//
// Kinematics per frame (time factor 0.1, gravity 5.886, step multiplier 5): height += 5 x vertical
// speed, position += step (the heading scaled to 5 x horizontal speed), then vertical speed -=
// 0.1 x 5.886. A projectile with a glide delay (>= 0) instead moves straight for that many frames
// (height += vertical speed) and finishes on the next.
//
// ComputeRange predicts, in single precision, how far a shot of the angle and speed reaches before it
// falls below the line rising at the slope angle through the launch point; the figures' ballistic
// table is made of it.
#pragma once

#include "base/Pt2i.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

class CBattalion;
class CUnit;

class CProjectile
{
public:
    static constexpr int32_t NO_DELAY = -1000;

    // angle in whole degrees (negative: below the horizon); direction: the heading (any length).
    CProjectile(int nKind, double dHeight, double dSpeed, int nAngle, int nDamage, const CPt2i& direction,
                const CPt2i& position, CUnit* pShooter);
    // An empty projectile for a copy to fill (CProjectileList::SetLengthForCopy).
    CProjectile() = default;
    virtual ~CProjectile() = default;
    CProjectile(const CProjectile&) = delete;
    CProjectile& operator=(const CProjectile&) = delete;

    // One frame: the hit test (allies passed through), then the step. False once finished.
    bool Action();
    // Moves the projectile; false when it has finished (landed, glided out, or already inactive).
    bool Step();
    // Looks for a hit between the position and the next; true when it hit the ground of a terrain
    // object or a figure and has finished. With bPassAllies a figure of an army the shooter's army
    // regards as allied does not stop it.
    bool CheckHit(bool bPassAllies);
    // 0 rising (vertical speed >= 0.33 x horizontal), 2 level (>= -0.33 x horizontal), 1 falling.
    int GetPitchClass() const;
    CBattalion* GetShooterBattalion() const;

    // The reach of a shot: single-precision flight steps until the arc falls below the slope line;
    // the horizontal distance rounded half up.
    static int ComputeRange(int nAngle, int nSpeed, int nSlopeAngle);

    CUnit* GetShooter() const { return m_pShooter; }
    bool IsActive() const { return m_bActive; }
    int GetDelay() const { return m_nDelay; }
    void SetDelay(int n) { m_nDelay = n; }
    const CPt2i& GetStep() const { return m_Step; }
    double GetVerticalSpeed() const { return m_dVerticalSpeed; }
    double GetHorizontalSpeed() const { return m_dHorizontalSpeed; }
    int GetDamage() const { return m_nDamage; }
    double GetHeight() const { return m_dHeight; }
    int GetKind() const { return m_nKind; }
    const CPt2i& GetPosition() const { return m_Position; }
    // The projectile's number in its battle (0, 1, ... in the order of launch; -1 until a list takes
    // it): its id in the state hash and the dump.
    int32_t GetSerial() const { return m_nSerial; }
    void SetSerial(int32_t n) { m_nSerial = n; }

    // The simulated state (battle/SimState.h): everything but the two values kept for the drawing.
    template <class V, class... Self> static void VisitSimState(V& v, Self&... self)
    {
        v("serial", self.m_nSerial...);
        v("shooter", self.m_pShooter...);
        v("active", self.m_bActive...);
        v("delay", self.m_nDelay...);
        v("step", self.m_Step...);
        v("vertical speed", self.m_dVerticalSpeed...);
        v("horizontal speed", self.m_dHorizontalSpeed...);
        v("damage", self.m_nDamage...);
        v("height", self.m_dHeight...);
        v("kind", self.m_nKind...);
        v("position", self.m_Position...);
    }

private:
    int32_t m_nSerial = -1;
    CUnit* m_pShooter = nullptr;
    int32_t m_nValueMinus1 = -1; // kept for the battle mode's drawing
    bool m_bActive = true;
    int32_t m_nDelay = NO_DELAY;
    int32_t m_nValue0 = 0; // kept for the battle mode's drawing
    CPt2i m_Step;
    double m_dVerticalSpeed = 0.0;
    double m_dHorizontalSpeed = 0.0;
    int32_t m_nDamage = 0;
    double m_dHeight = 0.0;
    int32_t m_nKind = 0;
    CPt2i m_Position;
};

// The projectiles of a battle in creation order. The list does not delete what it holds on its own;
// the battlefield that owns the projectiles deletes them (DeleteFinished each frame, DeleteAll at the
// end of the battle).
class CProjectileList
{
public:
    CProjectileList() = default;
    virtual ~CProjectileList() = default;
    CProjectileList(const CProjectileList&) = delete;
    CProjectileList& operator=(const CProjectileList&) = delete;

    // Takes the projectile, which gets the next serial number.
    void Add(CProjectile* p)
    {
        p->SetSerial(m_nNextSerial++);
        m_List.push_back(p);
    }
    int GetSize() const { return static_cast<int>(m_List.size()); }
    bool IsEmpty() const { return m_List.empty(); }
    CProjectile* GetAt(int i) const
    {
        return i >= 0 && i < GetSize() ? m_List[static_cast<size_t>(i)] : nullptr;
    }
    // Deletes the projectiles that are no longer active and no longer held by their shooter as in
    // flight, keeping the others' order.
    void DeleteFinished();
    void DeleteAll();
    // Deletes every projectile and makes n empty ones: a copy of another battle's list then takes
    // their state (the figures' arrows in flight are copied with the figures).
    void SetLengthForCopy(int n);

    // The simulated state (battle/SimState.h): the next serial number and every projectile in flight.
    template <class V, class... Self> static void VisitSimState(V& v, Self&... self)
    {
        v("next serial", self.m_nNextSerial...);
        const int n = std::min({self.GetSize()...});
        v.Count("count", n);
        for (int i = 0; i < n; ++i)
            v.Item("projectile", i, *self.GetAt(i)...);
    }
    std::vector<CProjectile*>::const_iterator begin() const { return m_List.begin(); }
    std::vector<CProjectile*>::const_iterator end() const { return m_List.end(); }

private:
    std::vector<CProjectile*> m_List;
    int32_t m_nNextSerial = 0;
};
