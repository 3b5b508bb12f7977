// CTerrain: a terrain object of the battlefield (a wall, a tower, a gate, a flag), as far as the
// battlefield's grid and queries need it: its kind, its facing, its flags and the rectangles of each
// of its states. The object's own behaviour (damage, state changes, flags being taken) and its set-up
// from the terrain object database come with the terrain objects' own work.
//
// CTerrainList: a list of terrain objects in insertion order; the battlefield's own list owns them,
// every other list (the cells', the terrain views) is a view.
#pragma once

#include "base/Orientation.h"
#include "base/Pt2i.h"
#include "base/Rect.h"
#include "base/RectList.h"
#include "battle/AttackableObj.h"

#include <cstdint>
#include <cstddef>
#include <vector>

class CTerrain : public CAttackableObj
{
public:
    // A terrain object of the given type (its record's type id) and kind at the position.
    CTerrain(int nType, int nKind, const CPt2i& position, const COrientation& facing);
    ~CTerrain() override = default;

    int GetTargetPriority() const override { return 0; }
    int GetMaxAttackers() const override { return 50; }

    int GetType() const { return m_nType; }
    int GetKind() const { return m_nKind; }
    // Objects of kind 2 (gates) have an open state 1 and a closed state 0.
    bool IsKind2() const { return m_nKind == 2; }
    const COrientation& GetFacing() const { return m_Facing; }

    bool IsBlocking() const { return m_bBlocking; }
    void SetBlocking(bool b) { m_bBlocking = b; }
    bool IsDirectional() const { return m_bDirectional; }
    void SetDirectional(bool b) { m_bDirectional = b; }

    // The states' rectangles (absolute world rectangles) and block chances (of 1500).
    void SetStateRects(int nState, const CRectList& rects, int nBlockChance);
    int GetStateCount() const { return static_cast<int>(m_States.size()); }
    int GetState() const { return m_nState; }
    // Selects the current state (ignored outside the states set); the caller re-registers the cells.
    void SetState(int nState);
    // The rectangles of a state; -1 (or a state without rectangles) gives those of the current state.
    const CRectList& GetStateRects(int nState) const;
    // Kind 2: the rectangles of state 0; any other kind: those of the current state.
    const CRectList& GetClosedRects() const;
    // Kind 2: the rectangles of state 1; any other kind: those of the current state.
    const CRectList& GetOpenRects() const;
    // The bounding rectangle of the current state's rectangles (four zeros when there are none).
    CRect GetBoundingRect() const;
    // The block chance of the current state (0 when there are no states).
    int GetBlockChance() const;

private:
    struct SState
    {
        CRectList rects;
        int32_t nBlockChance = 0;
    };

    int32_t m_nType = 0;
    int32_t m_nKind = 0;
    COrientation m_Facing;
    bool m_bBlocking = true;
    bool m_bDirectional = true;
    int32_t m_nState = 0;
    std::vector<SState> m_States;
    CRectList m_NoRects;
};

class CTerrainList
{
public:
    using List = std::vector<CTerrain*>;

    CTerrainList() = default;
    virtual ~CTerrainList() = default;

    void Add(CTerrain* pTerrain) { m_List.push_back(pTerrain); }
    // Appends unless already in the list; true when added.
    bool AddUnique(CTerrain* pTerrain);
    // Removes the first occurrence; nothing when absent.
    void Remove(CTerrain* pTerrain);
    bool Contains(const CTerrain* pTerrain) const;
    // Empties the list; with bDelete every object is destroyed first (the owning list only).
    void Clear(bool bDelete);

    int GetSize() const { return static_cast<int>(m_List.size()); }
    bool IsEmpty() const { return m_List.empty(); }
    CTerrain* GetAt(int i) const { return m_List[static_cast<std::size_t>(i)]; }
    List::const_iterator begin() const { return m_List.begin(); }
    List::const_iterator end() const { return m_List.end(); }

private:
    List m_List;
};
