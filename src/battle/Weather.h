// The weather of a battle: a pool of 2,500 precipitation particles (all rain or all snow) falling in a
// square around the viewer, a pool of 50 fog banks drifting with the wind across the field, and short
// timed area objects (dust clouds) that the battle view makes where troops move. How much of each pool
// is active, the wind and the colours follow a timeline of keyframes. CWeatherParams owns all of it;
// the battle session holds one (CBattleSession::GetWeather).
//
// Random draws. The set-up (CWeatherParams::Start) places the fog banks and particles that start
// active on the counted stream 0, on every peer and whatever the local weather option says, since it
// is part of the battle's set-up draws. Everything else (the pools' first places, particles and fog
// in flight, entry points, snow jitter) draws on stream 1, which the lockstep does not count; nothing
// the weather does feeds back into the battle.
//
// The state that the weather objects share (the wind, whether fog may respawn, the frame of the last
// respawn, the active fog count) belongs to their CWeatherParams, so two battles run side by side.
#pragma once

#include "base/Pt2i.h"
#include "base/Rect.h"

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

class CBattlefield;
class CBattleSession;
class CWeatherParams;

// Kinds of weather objects.
constexpr int32_t WEATHER_KIND_NONE = 0;
constexpr int32_t WEATHER_KIND_SNOW = 1;
constexpr int32_t WEATHER_KIND_RAIN = 2;
constexpr int32_t WEATHER_KIND_FOG = 3;
constexpr int32_t WEATHER_KIND_TIMED = 4;

class CWeatherObj
{
public:
    virtual ~CWeatherObj() = default;
    virtual void SetActive(bool bActive) { m_bActive = bActive ? 1 : 0; }
    // One frame of the object in its weather at battle frame nFrame.
    virtual void Update(CWeatherParams& weather, int32_t nFrame) = 0;

    bool IsActive() const { return m_bActive != 0; }
    const CPt2i& GetPosition() const { return m_Position; }
    void SetPosition(const CPt2i& pt) { m_Position = pt; }
    int32_t GetId() const { return m_nId; }
    int32_t GetKind() const { return m_nKind; }

protected:
    CPt2i m_Position;
    int32_t m_bActive = 0;
    int32_t m_nId = -1;
    int32_t m_nKind = WEATHER_KIND_NONE;
};

// An object with an area that fades: each update multiplies its intensity by the decay and its scale
// by the growth, and deactivates it once the intensity is at or below the threshold.
class CAreaWeatherObj : public CWeatherObj
{
public:
    CAreaWeatherObj(int32_t nId, int32_t nStartFrame, int32_t nValueP, uint8_t nFlagQ);
    void Update(CWeatherParams& weather, int32_t nFrame) override;

    float m_fGrowth = 1.0f;
    float m_fScale = 1.0f;
    float m_fThreshold = 0.0f;
    float m_fDecay = 0.0f;
    float m_fIntensity = 1.0f;
    int32_t m_nStartFrame = 0;
    int32_t m_nValueP = 0;
    uint8_t m_nFlagQ = 0;

protected:
    void AreaStep();
};

// A fog bank. It drifts with a tenth of the wind while inside the field widened by 350, and leaves
// when it is outside; an inactive bank comes back at an entry point outside the field when fog may
// respawn (at most one every 10 frames). Its decay and threshold stay 0, so its area step
// deactivates it in every update. Activation and deactivation keep the weather's active fog count.
class CFogObj : public CAreaWeatherObj
{
public:
    // At a random point of the field (stream 1) for the position (-1000, -1000).
    CFogObj(CWeatherParams& weather, int32_t nId, const CPt2i& position, int32_t nStartFrame, int32_t nValueP,
            uint8_t nFlagQ);
    void SetActive(bool bActive) override;
    void Update(CWeatherParams& weather, int32_t nFrame) override;
    // A random point outside the field (stream 1): the side 0..3 (top, right, bottom, left), then y,
    // then x, 100 to 300 beyond that side and up to 300 beyond the other two.
    CPt2i GetEntryPoint() const;

private:
    CWeatherParams* m_pWeather = nullptr;
};

// A timed area object (a dust cloud): intensity 1.0, decay 0.05 and threshold 0.2 until its creator
// sets them. Its id is a dust number of its weather (CWeatherParams::TakeDustId).
class CTimedWeatherObj : public CAreaWeatherObj
{
public:
    CTimedWeatherObj(int32_t nId, int32_t nStartFrame, int32_t nValueP, uint8_t nFlagQ);

    // Which of the twelve dust pictures the view shows (0-11).
    int32_t m_nPicture = 0;
};

// A precipitation particle: its place relative to the viewer and its height.
class CPrecipitationObj : public CWeatherObj
{
public:
    int32_t GetHeight() const { return m_nHeight; }
    void SetHeight(int32_t n) { m_nHeight = n; }

protected:
    int32_t m_nHeight = 0;
};

// A raindrop falls 50 a frame; below -500 it starts again 1,000 higher at a new place of the square.
class CRainObj : public CPrecipitationObj
{
public:
    // At a random point of the square (-500, -500)-(500, 500) (stream 1) for the position (-1000, -1000).
    CRainObj(int32_t nId, const CPt2i& position);
    void Update(CWeatherParams& weather, int32_t nFrame) override;
};

// A snowflake falls 5 a frame, steps one unit with the wind every fifth frame (by its id) and jitters
// by up to 3 on either axis on one frame of 20 (ids whose remainder by 25 is 20..24 never jitter).
class CSnowObj : public CPrecipitationObj
{
public:
    // Its height in 0..500, then (for (-1000, -1000)) a random point of the square; both stream 1.
    CSnowObj(int32_t nId, const CPt2i& position);
    void Update(CWeatherParams& weather, int32_t nFrame) override;
};

// One point of the weather's timeline.
class CWeatherKeyframe
{
public:
    CWeatherKeyframe() = default;
    CWeatherKeyframe(const CWeatherKeyframe&) = default;
    CWeatherKeyframe& operator=(const CWeatherKeyframe&) = default;
    virtual ~CWeatherKeyframe() = default;
    void Reset() { *this = CWeatherKeyframe(); }
    void CopyFrom(const CWeatherKeyframe& other) { *this = other; }
    // Towards the other by t: floats t x other + (1 - t) x own; the wind rounded per coordinate; the
    // colours blended byte by byte.
    void Lerp(const CWeatherKeyframe& other, float t);

    CPt2i m_Wind = CPt2i(0, 0);
    int32_t m_nColorA = 0xFFFFFF;
    int32_t m_nColorB = 0xC1C1C1;
    float m_fValueV = 0.0f;
    float m_fValueW = 0.0f;
    // Shares of the fog and precipitation pools kept active.
    float m_fFogShare = 0.0f;
    float m_fPrecipitationShare = 0.0f;
    // The battle frame at which the keyframe holds.
    int32_t m_nFrame = -1;
};

using CWeatherAreaObjList = std::vector<std::unique_ptr<CTimedWeatherObj>>;
using CWeatherKeyframeList = std::list<std::unique_ptr<CWeatherKeyframe>>;

class CWeatherParams
{
public:
    static constexpr int32_t PRECIPITATION_POOL_SIZE = 2500;
    static constexpr int32_t FOG_POOL_SIZE = 50;
    // Fog banks leave beyond the field widened by this much; their entry points lie within it.
    static constexpr int32_t FOG_MARGIN = 350;
    // Dust numbers 0 .. DUST_POOL_SIZE - 1 name the timed objects; a faded object's number is free again.
    static constexpr int32_t DUST_POOL_SIZE = 20000;
    // The weather's two fog values, the distances where the fog begins and where it hides everything.
    // The weather's records carry none (neither its keyframes nor the battlefield's description), so
    // they are the weather's own; only the weather value (the keyframe's level) changes with the weather.
    static constexpr float FOG_START = 3500.0f;
    static constexpr float FOG_END = 14000.0f;

    CWeatherParams();
    virtual ~CWeatherParams();
    CWeatherParams(const CWeatherParams&) = delete;
    CWeatherParams& operator=(const CWeatherParams&) = delete;

    // Precipitation kind 2, no pools, no active objects, the keyframes reset and the queue emptied.
    void Reset();
    // 2,500 inactive particles, ids 0..2499 (snow for kind 1, else rain), replacing any pool.
    void CreatePrecipitationPool(int32_t nKind);
    // The battle's weather: the field, the pool of the kind, the initial keyframe as from, to and
    // current; 50 fog banks, the first trunc(50 x fog share) moved to random points of the field and
    // activated; the first trunc(2,500 x precipitation share) particles activated, each with a height
    // in -500..500 and a place in the square. The moves and heights draw on stream 0.
    void Start(int32_t nKind, const CWeatherKeyframe& initial, const CRect& field);
    // Queued before the first keyframe whose frame is not below its own (among equal frames the newest
    // comes first).
    void AddKeyframe(std::unique_ptr<CWeatherKeyframe> pKeyframe);
    int32_t GetFieldWidth() const;
    int32_t GetFieldHeight() const;
    // Moves along the timeline to battle frame nFrame (the current keyframe).
    void InterpolateKeyframes(int32_t nFrame);
    // The frame's step: the timeline; then, when bRun (weather effects on), the active particle range,
    // the fog respawn flag, the wind, the particles, the fog banks and the timed objects (those that
    // faded move to the faded list).
    void Update(bool bRun, int32_t nFrame);
    // A timed object started at the frame of the last update, active, appended to the area objects.
    CTimedWeatherObj* AddTimedObject(int32_t nId, const CPt2i& position, float fIntensity, float fDecay,
                                     int32_t nValueP, uint8_t nFlagQ, float fGrowth, float fScale,
                                     float fThreshold);
    // The timed objects that have faded, handed over (the view removes their pictures).
    CWeatherAreaObjList TakeFadedObjects();
    // Deleted timed objects kept for AddTimedObject to reuse (at most DUST_POOL_SIZE): the dust's churn
    // then allocates nothing once the battle runs.
    void KeepForReuse(CWeatherAreaObjList&& objects);
    // A free dust number (the last one freed, else the highest never used), -1 when all are in use.
    int32_t TakeDustId();
    // Frees a number taken; false (nothing changed) for a number out of range or not taken.
    bool GiveDustId(int32_t nId);
    int32_t GetFreeDustIdCount() const
    {
        return m_nDustIdsUnused + static_cast<int32_t>(m_FreeDustIds.size());
    }

    // ---- what the objects and the view read ----------------------------------------------------------
    int32_t GetPrecipitationKind() const { return m_nPrecipitationKind; }
    int32_t GetPrecipitationPoolSize() const { return static_cast<int32_t>(m_Precipitation.size()); }
    // The i-th particle of the precipitation pool, null outside 0 .. pool size - 1 (the view reads it).
    const CPrecipitationObj* GetPrecipitation(int32_t i) const
    {
        return i >= 0 && i < GetPrecipitationPoolSize() ? m_Precipitation[static_cast<size_t>(i)].get() : nullptr;
    }
    int32_t GetFogPoolSize() const { return static_cast<int32_t>(m_Fog.size()); }
    CPrecipitationObj* GetParticle(int i) const;
    CFogObj* GetFogBank(int i) const;
    int32_t GetActivePrecipitationCount() const { return m_nActivePrecipitation; }
    int32_t GetActiveFogCount() const { return m_nActiveFog; }
    void ChangeActiveFogCount(int nDelta) { m_nActiveFog += nDelta; }
    const CRect& GetField() const { return m_Field; }
    const CWeatherKeyframe& GetCurrentKeyframe() const { return m_Current; }
    const CPt2i& GetWind() const { return m_Wind; }
    bool IsFogRespawnAllowed() const { return m_bFogRespawn; }
    int32_t GetLastFogRespawnFrame() const { return m_nLastFogRespawn; }
    void SetLastFogRespawnFrame(int32_t n) { m_nLastFogRespawn = n; }
    const CWeatherAreaObjList& GetAreaObjects() const { return m_AreaObjects; }
    const CWeatherAreaObjList& GetFadedObjects() const { return m_Faded; }
    size_t GetQueuedKeyframeCount() const { return m_Keyframes.size(); }
    const CWeatherKeyframeList& GetQueuedKeyframes() const { return m_Keyframes; }
    // The fog the scene takes from the weather: the two fog values and the weather density, (the
    // current keyframe's level)^2 x 0.001.
    float GetFogStart() const { return FOG_START; }
    float GetFogEnd() const { return FOG_END; }
    float GetWeatherDensity() const { return m_Current.m_fValueW * m_Current.m_fValueW * 0.001f; }

private:
    std::vector<std::unique_ptr<CPrecipitationObj>> m_Precipitation;
    std::vector<std::unique_ptr<CFogObj>> m_Fog;
    CWeatherAreaObjList m_AreaObjects;
    CWeatherAreaObjList m_Faded;
    CRect m_Field;
    CWeatherKeyframeList m_Keyframes;
    CWeatherKeyframe m_Current;
    CWeatherKeyframe m_From;
    CWeatherKeyframe m_To;
    int32_t m_nActivePrecipitation = 0;
    int32_t m_nActiveFog = 0;
    int32_t m_nPrecipitationKind = WEATHER_KIND_RAIN;
    // Shared by the objects of this weather.
    CPt2i m_Wind = CPt2i(0, 0);
    bool m_bFogRespawn = true;
    int32_t m_nLastFogRespawn = -1000;
    int32_t m_nFrame = 0;
    // The dust numbers: those never used (DUST_POOL_SIZE - 1 down to 0 are taken in turn), then the
    // freed ones as a stack, and which are taken now.
    int32_t m_nDustIdsUnused = DUST_POOL_SIZE;
    std::vector<int32_t> m_FreeDustIds;
    std::vector<uint8_t> m_DustIdTaken;
    CWeatherAreaObjList m_Spare;
};

// The weather step of a battle frame, run first after the frame counter's step (before the terrain
// objects): CWeatherParams::Update with the session's battle frame and whether weather effects are on
// (a local option: it changes only stream-1 work), then the faded timed objects go (kept for reuse) and
// their dust numbers are freed. Runs inside the session's random scope (CBattleSession::RunFrame).
void UpdateWeather(CWeatherParams& weather, int32_t nBattleFrame, bool bEffectsOn);

// Dust and splashes of the frame, made by the weather step while weather effects are on, all draws on
// stream 1: every figure that is alive and present draws 0..2; on 0 nothing happens. Otherwise a
// figure in water (its place inside a water box of the field whose level is above the ground there)
// splashes (a log line; no object), and on land:
// - ground whose climate bit 0 is set: a mounted captain moving faster than 2 raises a cloud of size
//   speed x 0.18 (at most 1.08), a cavalryman one of size 1; the picture one of 0..3 (stream 1);
// - ground whose climate bit 1 is set (bit 0 clear): the same with the pictures 8..11, the mounted
//   captain's cloud taking the size speed x 0.33 (at most 1.0);
// - other figures and ground raise none.
// A cloud is a timed object of the weather at the figure's place, started at this frame, with the
// numbers below for its fade; none is made when every dust number is in use. Returns the clouds made.
struct SDustFade
{
    static constexpr float INTENSITY = 0.5f;
    static constexpr float DECAY = 0.8f;
    static constexpr float GROWTH = 1.02f;
    static constexpr float THRESHOLD = 0.1f;
};
int32_t CreateDustAndUnitSplashes(CWeatherParams& weather, const CBattlefield& field);
// Starts the session's weather on its field inside its random scope (a set-up step: its stream-0
// draws are the same on every peer).
void BATTLE_StartWeather(CBattleSession& session, int32_t nKind, const CWeatherKeyframe& initial);
