// The world map's shared UI layer, core: the id plan of its scene objects, the popup queue and the
// castle notice list.
//
// Scene objects of the map are found by id: a fixed base per kind plus the id of the campaign object
// they show (castle, army, nation, map point), so that a handler recovers the object from the sprite
// under the mouse. CWrldIdPlan holds every range of the plan; the ranges never overlap (asserted when
// a range is added), and the bounds of the object ids follow from the spans: castle and nation ids
// 0 .. 500, army ids 0 .. 10,000, map points 0 .. 302. A campaign outside those bounds would make
// sprite ids collide: the world map refuses it (CWrldIdPlan::CheckCampaign).
//
// At most one dialog is open on the map. Dialogs raised meanwhile wait in the popup queue (first in,
// first out), which owns them; notices that belong to a castle wait in the castle notice list until
// the castle is clicked.
#pragma once

#include "engine/DDDialog.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CCampaignData;
class CDDSprite;
class CPt2i;

struct IdRange
{
    int32_t base = 0;
    int32_t span = 0; // object ids 0 .. span - 1

    // The scene id of object `id` (which must lie in 0 .. span - 1).
    int32_t Encode(int32_t id) const { return base + id; }
    // The object id of a scene id of the range (Contains first).
    int32_t Decode(int32_t sceneId) const { return sceneId - base; }
    bool Contains(int32_t sceneId) const { return sceneId >= base && sceneId - base < span; }
    bool Overlaps(const IdRange& other) const
    {
        return base < other.base + other.span && other.base < base + span;
    }
};

class CWrldIdPlan
{
public:
    // The object id bounds of the plan (inclusive maxima).
    static constexpr int32_t MAX_CASTLE_ID = 500;
    static constexpr int32_t MAX_ARMY_ID = 10000;
    static constexpr int32_t MAX_NATION_ID = 500;
    static constexpr int32_t MAX_MAP_POINTS = 302; // fewer than 303 map points
    static constexpr int32_t MAX_PERSON_ID = 50000;

    static constexpr int32_t CASTLE_SPAN = MAX_CASTLE_ID + 1;
    static constexpr int32_t ARMY_SPAN = MAX_ARMY_ID + 1;
    static constexpr int32_t NATION_SPAN = MAX_NATION_ID + 1;
    static constexpr int32_t MAP_POINT_SPAN = MAX_MAP_POINTS + 1;

    // The world map's ranges.
    static constexpr IdRange CASTLE_SPRITE{2, CASTLE_SPAN};
    static constexpr IdRange CASTLE_FLAG{503, CASTLE_SPAN};
    static constexpr IdRange CASTLE_FLAG_BKGND{1004, CASTLE_SPAN};
    static constexpr IdRange ARMY_FIGURE{1505, ARMY_SPAN};
    static constexpr IdRange ARMY_BANNER{11506, ARMY_SPAN};
    static constexpr IdRange ARMY_EMBARKED{21507, ARMY_SPAN};
    static constexpr IdRange ARMY_EMBARKED_BANNER{31508, ARMY_SPAN};
    static constexpr IdRange FLEET_FIGURE{41509, ARMY_SPAN};
    static constexpr IdRange BUTTON_BAR{51510, 32};
    static constexpr IdRange ARMY_STACK_COUNTER{51542, ARMY_SPAN};
    static constexpr IdRange ARMY_CONTROL_MARKER{61543, ARMY_SPAN};
    static constexpr IdRange ARMY_MINIMAP_DOT{71546, ARMY_SPAN};
    static constexpr IdRange CASTLE_MINIMAP_DOT{81547, CASTLE_SPAN};
    static constexpr IdRange MARKER{82048, 1};
    static constexpr IdRange WAYPOINT_MARKERS{82049, 1000};
    static constexpr IdRange STEP_MARKERS{83050, 500};
    static constexpr IdRange MAP_POINTS{83551, MAP_POINT_SPAN};
    static constexpr IdRange NATION_EMBLEM{83854, NATION_SPAN};
    static constexpr IdRange NATION_FLAG_BKGND{84355, NATION_SPAN};
    static constexpr IdRange CASTLE_UNREST{84856, CASTLE_SPAN};
    static constexpr IdRange CASTLE_ALERT{85357, CASTLE_SPAN};
    static constexpr IdRange CASTLE_EXCLAMATION{85858, CASTLE_SPAN};
    static constexpr IdRange CASTLE_INFO{86359, CASTLE_SPAN};
    static constexpr IdRange CASTLE_PRODUCTION{86860, CASTLE_SPAN};
    static constexpr IdRange CASTLE_ARMY_STATUS{87361, CASTLE_SPAN};
    static constexpr IdRange PANEL_ICONS{87862, 3};

    struct SEntry
    {
        std::string strName;
        IdRange range;
    };

    // The plan with every range above.
    CWrldIdPlan();
    // Adds a named range; false (logged, asserted in debug builds) when it overlaps one of the plan.
    bool Add(const std::string& strName, const IdRange& range);
    // The range holding a scene id, or null.
    const SEntry* Find(int32_t sceneId) const;
    const std::vector<SEntry>& GetEntries() const { return m_Entries; }

    // Whether the campaign's ids fit the plan: castle and nation ids 0 .. 500, army ids 0 .. 10,000,
    // fewer than 303 map points, person ids 0 .. 50,000. False with the reason in `strReason`.
    static bool CheckCampaign(CCampaignData& campaign, std::string& strReason);

private:
    std::vector<SEntry> m_Entries;
};

// Dialogs waiting to be opened, first in first out; the queue owns them.
class CWrldPopupQueue
{
public:
    void Push(std::unique_ptr<CDDDialog> pDialog);
    // The oldest dialog, taken out of the queue (null when empty).
    std::unique_ptr<CDDDialog> Pop();
    bool IsEmpty() const { return m_Queue.empty(); }
    int GetCount() const { return static_cast<int>(m_Queue.size()); }
    const CDDDialog* Peek() const { return m_Queue.empty() ? nullptr : m_Queue.front().get(); }
    // Deletes every waiting dialog.
    void Clear() { m_Queue.clear(); }

private:
    std::deque<std::unique_ptr<CDDDialog>> m_Queue;
};

// Notices waiting at a castle until the castle is clicked; the list owns them.
class CWrldCastleNoticeList
{
public:
    void Add(int32_t nCastleId, std::unique_ptr<CDDDialog> pDialog);
    bool HasNoticeAt(int32_t nCastleId) const;
    int GetCount() const { return static_cast<int>(m_Entries.size()); }
    // Moves every notice of the castle, in the order they came, to the end of the popup queue; returns
    // their number.
    int MoveToQueue(int32_t nCastleId, CWrldPopupQueue& queue);
    void Clear() { m_Entries.clear(); }

private:
    struct SNotice
    {
        int32_t nCastleId = -1;
        std::unique_ptr<CDDDialog> pDialog;
    };
    std::vector<SNotice> m_Entries;
};

// A set of two-cell toggle buttons (column 0 released, column 1 pressed). A button is pressed on
// button-down and acts on button-up only when it is still pressed and still under the pointer; then
// every button the set pressed is released. A dimmed button (drawn at opacity 0.6) is inert. Which
// sprite lies under the pointer is the site's rule, given as the hit test.
class CWrldButtonSet
{
public:
    using HitTest = std::function<CDDSprite*(const CPt2i&)>;
    static constexpr float DIMMED_OPACITY = 0.6f;

    explicit CWrldButtonSet(HitTest hitTest) : m_HitTest(std::move(hitTest)) {}
    void Add(CDDSprite* pButton);
    bool Contains(const CDDSprite* pButton) const;
    // Dims (translucent at 0.6, inert) or restores a button of the set.
    void SetDimmed(CDDSprite* pButton, bool bDimmed);
    bool IsDimmed(const CDDSprite* pButton) const;
    // The set's button under the point, pressed (column 1); null when none or dimmed.
    CDDSprite* OnButtonDown(const CPt2i& point);
    // The button to act on (pressed on down and still under the point), or null; every button the set
    // pressed is released.
    CDDSprite* OnButtonUp(const CPt2i& point);
    void Clear();

private:
    HitTest m_HitTest;
    std::vector<CDDSprite*> m_Buttons;
    std::vector<const CDDSprite*> m_Dimmed;
    CDDSprite* m_pPressed = nullptr;
};
