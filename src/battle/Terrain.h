// CTerrain: a terrain object of the battlefield (a wall, a building, a gate), placed from the
// description and shaped by its type's record in the terrain object database. It has up to five states,
// each with its own ground rectangles and animation frames; it moves between them (opening, being
// destroyed, lying in ruins), keeps the battlefield's cells up to date when its rectangles change, can
// take damage and fall, and, for gates (kind 2), counts the friends and enemies crowding round it.
//
// CFlag: a terrain object that belongs to an army; each army plants two, and losing both costs the
// army morale.
//
// CTerrainList: terrain objects in insertion order; the battlefield's own list owns them, every other
// list (the cells', the terrain views) is a view.
//
// States: 0 is the initial state; 1 and 2 belong to the type (for a gate 1 is open); 3 is the
// destruction, entered by damage and followed by 4 when its animation ends; 4 is final. A state the
// type lacks has no rectangles and the frame range 0..0, and asking for it is ignored (logged): an
// object without states 3 and 4 keeps standing at 0 hit points.
//
// Record (version 9; 7 and 8 read alike): int32 version; int32 type id; int32 object id; int32 x, y;
// int32 direction = WLIB_RoundF(degrees / 45) mod 8. The reader sets the facing to direction x 45.
// List record (version 1): int32 version; int32 count; count object records.
#pragma once

#include "base/Orientation.h"
#include "base/Pt2i.h"
#include "base/Pt2iList.h"
#include "base/Rect.h"
#include "base/RectList.h"
#include "battle/AttackableObj.h"

#include <cstdint>
#include <cstddef>
#include <memory>
#include <vector>

class CArmy;
class CBattlefield;
class CMyFile;
class CTerrainRectRecord;
class CTerrainState;
class CUnit;

class CTerrain : public CAttackableObj
{
public:
    // The flags word: kind bits from the type record, and marks.
    static constexpr int32_t FLAG_KIND_1 = 0x80;
    static constexpr int32_t FLAG_KIND_2 = 0x4; // a gate
    static constexpr int32_t FLAG_KIND_3 = 0x8;
    static constexpr int32_t FLAG_KIND_4 = 0x10;
    static constexpr int32_t FLAG_KIND_5 = 0x2000;
    static constexpr int32_t FLAG_SEARCH_MARK = 0x200;   // used by the army's terrain search
    static constexpr int32_t FLAG_CROWDED = 0x800;       // friends crowd the gate
    static constexpr int32_t FLAG_ENEMIES_NEAR = 0x1000; // enemies are near the gate
    static constexpr int32_t STATE_COUNT = 5;
    static constexpr int32_t STATE_DESTROYING = 3;
    static constexpr int32_t STATE_DESTROYED = 4;
    static constexpr int32_t RECORD_VERSION = 9;
    // The most objects a list record may announce.
    static constexpr int32_t MAX_LIST_COUNT = 65536;

    // An empty object at (-1000, -1000), reset.
    CTerrain();
    // An object of the description: type id, object id, facing, position and explicit approach point
    // ((-1000, -1000): none); directional.
    CTerrain(int nTypeId, int nObjectId, const COrientation& facing, const CPt2i& position,
             const CPt2i& approachPoint);
    // An object set up without the database (built-in scenarios and tests): the kind bit of nKind
    // (1..5), blocking and directional; its states come from SetStateRects.
    CTerrain(int nTypeId, int nKind, const CPt2i& position, const COrientation& facing);
    ~CTerrain() override;

    // 0 while being destroyed or destroyed (target state 3 or 4), else 50.
    int GetTargetPriority() const override;
    int GetMaxAttackers() const override { return 50; }
    // Damage from an attacker (or null). Nothing unless attackable with hit points above 0. Damage
    // below the hit points is subtracted; otherwise the object falls: hit points 0, target state 3,
    // attackers released, and a gate felled by an attacker costs the attacker's enemies its morale
    // value.
    virtual void TakeDamage(int nDamage, CUnit* pAttacker);
    virtual bool Write(CMyFile& file) const;
    // False (logged) on a version outside 7..9 or a short record; the object is then unchanged.
    virtual bool Read(CMyFile& file);

    // Attackable, blocking, frame, states, animated flag and flags to 0; hit points, morale value,
    // owner and version to -1; facing 0 degrees, not directional; the states destroyed.
    void Reset();
    // Builds the states from the type record for this object's position (a rectangle more than 400
    // outside the field is logged and kept), takes the record's flags, kind bit, hit points, morale
    // value and origin, and starts in state 0 at its end frame.
    void Init(const CTerrainRectRecord& record, CBattlefield* pField);
    // For objects set up without the database: state nState (0..4) with the rectangles (world units)
    // and block chance (out of 1500), frame range 0..0. The object is placed on the field too (its
    // battlefield pointer), when one is given.
    void SetStateRects(int nState, const CRectList& rects, int nBlockChance);
    void SetBattlefield(CBattlefield* pField) { m_pField = pField; }

    // Sets the target state. Once the target is 3 only 4 may follow. A state the object lacks is
    // ignored.
    void SetState(int nState);
    // The per-frame step (the terrain pass of the battle frame); nothing unless animated.
    void Action();
    // Counts the friends and enemies within 150 of the bounding rectangle (gates).
    void UpdateOccupancy();
    // Whether any figure stands inside a rectangle of the target state.
    bool IsTargetStateBlocked() const;

    bool IsKind2() const { return (m_nFlags & FLAG_KIND_2) != 0; }
    // Types 500..503: the flags.
    bool IsSpecialType() const { return m_nTypeId >= 500 && m_nTypeId <= 503; }
    bool IsAnimated() const { return m_bAnimated; }
    bool IsAttackable() const { return m_bAttackable; }
    bool IsBlocking() const { return m_bBlocking; }
    void SetBlocking(bool b) { m_bBlocking = b; }
    bool IsDirectional() const { return m_bDirectional; }
    void SetDirectional(bool b) { m_bDirectional = b; }
    int GetType() const { return m_nTypeId; }
    int GetObjectId() const { return m_nObjectId; }
    const COrientation& GetFacing() const { return m_Facing; }
    int GetFrame() const { return m_nFrame; }
    int GetState() const { return m_nState; }
    int GetTargetState() const { return m_nTargetState; }
    int GetHitPoints() const { return m_nHitPoints; }
    int GetMoraleValue() const { return m_nMoraleValue; }
    int32_t GetFlags() const { return m_nFlags; }
    void SetFlags(int32_t n) { m_nFlags = n; }
    int GetOwnerArmyId() const { return m_nOwnerArmyId; }
    void SetOwnerArmyId(int n) { m_nOwnerArmyId = n; }
    int GetFriendCount() const { return m_nFriendCount; }
    int GetEnemyCount() const { return m_nEnemyCount; }
    int GetHoldCounter() const { return m_nHoldCounter; }
    void SetHoldCounter(int n) { m_nHoldCounter = n; }
    const CPt2i& GetRecordPoint() const { return m_RecordPoint; }
    CBattlefield* GetBattlefield() const { return m_pField; }
    // Whether the object has the state (0..4).
    bool HasState(int nState) const;
    const CTerrainState* GetStateObject(int nState) const;

    // The explicit approach point, or the position 10 units behind the facing.
    CPt2i GetApproachPoint() const;
    void SetApproachPoint(const CPt2i& pt) { m_ApproachPoint = pt; }
    CPt2iList& GetDefensePoints() { return m_DefensePoints; }
    const CPt2iList& GetDefensePoints() const { return m_DefensePoints; }

    // The rectangles of a state (-1: the current one); none for a state the object lacks.
    const CRectList& GetStateRects(int nState) const;
    // Appends copies of them to the list.
    void GetStateRects(CRectList& out, int nState) const { out.AppendList(GetStateRects(nState)); }
    // Gate: the rectangles of state 0; any other object: those of the current state.
    const CRectList& GetClosedRects() const;
    // Gate: the rectangles of state 1; any other object: those of the current state.
    const CRectList& GetOpenRects() const;
    // The union of the current state's rectangles (with the flag, state 0's for a gate); four zeros
    // when there are none.
    CRect GetBoundingRect(bool bUseClosedForKind2 = false) const;
    // The block chance (out of 1500) of the current state against shots; 0 without the state.
    int GetBlockChance() const;

    // The simulated state (battle/SimState.h): position and attackers (CAttackableObj), frame, current
    // and target state, hit points, the flags word (the marks change), the gate's counts and hold
    // counter. The type, the states' rectangles, the owner, the approach and defence points are the
    // object's make-up; its registration in the cells is the cells' (CBattlefieldCell).
    template <class V, class... Self> static void VisitSimState(V& v, Self&... self)
    {
        CAttackableObj::VisitSimState(v, self...);
        v("frame", self.m_nFrame...);
        v("state", self.m_nState...);
        v("target state", self.m_nTargetState...);
        v("hit points", self.m_nHitPoints...);
        v("flags", self.m_nFlags...);
        v("friends near", self.m_nFriendCount...);
        v("enemies near", self.m_nEnemyCount...);
        v("hold counter", self.m_nHoldCounter...);
    }

protected:
    struct SFrames
    {
        int32_t nStart = 0;
        int32_t nEnd = 0;
        bool bLoop = false;
    };
    SFrames GetFrames(int nState) const;
    // Moves the cell registration from the current state's rectangles to the target state's.
    void SwitchToTargetState();

    int32_t m_nVersion = -1;
    bool m_bAnimated = false;
    int32_t m_nTypeId = 0;
    int32_t m_nObjectId = 0;
    bool m_bBlocking = false;
    COrientation m_Facing;
    bool m_bDirectional = false;
    int32_t m_nFrame = 0;
    bool m_bAttackable = false;
    int32_t m_nMoraleValue = -1;
    int32_t m_nHitPoints = -1;
    int32_t m_nState = 0;
    int32_t m_nTargetState = 0;
    std::unique_ptr<CTerrainState> m_States[STATE_COUNT];
    CBattlefield* m_pField = nullptr;
    CPt2i m_RecordPoint;
    int32_t m_nFriendCount = 0;
    int32_t m_nEnemyCount = 0;
    int32_t m_nHoldCounter = 0;
    int32_t m_nOwnerArmyId = -1;
    int32_t m_nFlags = 0;
    CPt2i m_ApproachPoint{-1000, -1000};
    CPt2iList m_DefensePoints;
};

class CFlag : public CTerrain
{
public:
    // A flag of the army at the position: directional, facing 0 degrees, no approach point.
    CFlag(int nTypeId, int nObjectId, const CPt2i& position, CArmy* pOwner);
    ~CFlag() override = default;

    // A hit on the flag: the first hit on either of the owner's flags tells the local army once; the
    // fall releases the attackers and rewards the attacker's battalion; when both flags have fallen
    // the owner loses 1100 morale in every division, once, and the local army is told.
    void TakeDamage(int nDamage, CUnit* pAttacker) override;
    // Hit within the last 100 frames and not falling or fallen.
    bool IsUnderAttack() const;
    // Under attack, and the last two hits at most 100 frames apart.
    bool IsUnderSustainedAttack() const;

    CArmy* GetOwner() const { return m_pOwner; }
    int GetLastHitFrame() const { return m_nLastHitFrame; }
    int GetPreviousHitFrame() const { return m_nPreviousHitFrame; }

    // The simulated state (battle/SimState.h): the terrain object's, and the last two hit frames.
    template <class V, class... Self> static void VisitSimState(V& v, Self&... self)
    {
        CTerrain::VisitSimState(v, self...);
        v("previous hit frame", self.m_nPreviousHitFrame...);
        v("last hit frame", self.m_nLastHitFrame...);
    }

private:
    int32_t m_nPreviousHitFrame = -2000;
    int32_t m_nLastHitFrame = -1000;
    CArmy* m_pOwner = nullptr;
};

class CTerrainList
{
public:
    using List = std::vector<CTerrain*>;

    CTerrainList() = default;
    virtual ~CTerrainList() = default;
    CTerrainList(const CTerrainList&) = delete;
    CTerrainList& operator=(const CTerrainList&) = delete;

    void Add(CTerrain* pTerrain) { m_List.push_back(pTerrain); }
    // Appends unless already in the list; true when added.
    bool AddUnique(CTerrain* pTerrain);
    // Removes every occurrence of the pointer; deletes the object when asked.
    void Remove(CTerrain* pTerrain, bool bDelete = false);
    bool Contains(const CTerrain* pTerrain) const;
    // Empties the list; with bDelete every object is destroyed first (the owning list only).
    void Clear(bool bDelete);

    // The object nearest to the point by squared distance of positions (64 bits), among those whose
    // flags share no bit with the mask and whose squared distance is below the limit; the first wins a
    // tie; null when none.
    CTerrain* FindNearest(const CPt2i& pt, int64_t nLimit, int32_t nExcludeMask) const;
    // The same among gates (kind 2) only.
    CTerrain* FindNearestKind2(const CPt2i& pt, int64_t nLimit, int32_t nExcludeMask) const;
    // The objects whose position lies inside the rectangle.
    int CountInRect(const CRect& rect) const;
    // The defence points of all objects inside the rectangle.
    int CountObjectsInRect(const CRect& rect) const;
    // Clears the search mark on every object.
    void ClearMarks();
    // CTerrain::Action for every object in list order.
    void Action();

    // Writes version 1 with every object's record.
    bool Write(CMyFile& file) const;
    // Appends the objects of a list record (created empty and read); false (logged) on a count outside
    // 0..MAX_LIST_COUNT or an object that fails, after which the objects read so far stay appended and
    // are owned by the caller through this list.
    bool Read(CMyFile& file);

    int GetSize() const { return static_cast<int>(m_List.size()); }
    bool IsEmpty() const { return m_List.empty(); }
    CTerrain* GetAt(int i) const { return m_List[static_cast<std::size_t>(i)]; }
    List::const_iterator begin() const { return m_List.begin(); }
    List::const_iterator end() const { return m_List.end(); }

private:
    List m_List;
};
