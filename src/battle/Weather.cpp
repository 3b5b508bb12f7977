/*
 * Runs a battle's rain or snow, fog banks and short-lived dust clouds, all driven by one timeline
 * of keyframes. Start builds the pools and places what is active at once; after that UpdateWeather
 * steps the weather each frame. Update first blends the timeline into the current keyframe, then
 * sizes the active particle range and sets the wind and fog flag, and only then lets the objects
 * move, because they read those shared values. A dust cloud takes a number, fades over several
 * updates, passes through the faded list, gives its number back and is kept as a spare object for
 * the next cloud.
 */
#include "battle/Weather.h"

#include "base/MyImage.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "battle/BattleSession.h"
#include "battle/Battlefield.h"
#include "battle/BattlefieldInfo.h"
#include "battle/Unit.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// The square around the viewer that precipitation falls in.
const CRect PRECIPITATION_SQUARE(-500, -500, 500, 500);

// Each comparison counts as 0 or 1, so the result is -1, 0 or 1 without a branch: -7 gives 0 - 1 =
// -1.
int Sign(int n)
{
    return (n > 0) - (n < 0);
}
} // namespace

// ---- area objects -----------------------------------------------------------------------------------------

CAreaWeatherObj::CAreaWeatherObj(int32_t nId, int32_t nStartFrame, int32_t nValueP, uint8_t nFlagQ)
    : m_nStartFrame(nStartFrame), m_nValueP(nValueP), m_nFlagQ(nFlagQ)
{
    // The id is a member of the base class, so it can't stand in the initializer list.
    m_nId = nId;
}

// The threshold is tested against the intensity already reduced in this step. With intensity 0.5,
// decay 0.8 and threshold 0.1, seven steps leave about 0.105 and the eighth leaves about 0.084,
// which deactivates the object.
void CAreaWeatherObj::AreaStep()
{
    m_fIntensity = m_fDecay * m_fIntensity;
    m_fScale = m_fGrowth * m_fScale;
    // SetActive is virtual: for a fog bank this call also lowers the active fog count of its
    // weather.
    if (m_fIntensity <= m_fThreshold)
        SetActive(false);
}

void CAreaWeatherObj::Update(CWeatherParams&, int32_t)
{
    AreaStep();
}

CTimedWeatherObj::CTimedWeatherObj(int32_t nId, int32_t nStartFrame, int32_t nValueP, uint8_t nFlagQ)
    : CAreaWeatherObj(nId, nStartFrame, nValueP, nFlagQ)
{
    m_nKind = WEATHER_KIND_TIMED;
    // Left at these values, the first step gives 0.05, which is below 0.2, so the object ends at
    // once. AddTimedObject overwrites them for that reason.
    m_fIntensity = 1.0f;
    m_fDecay = 0.05f;
    m_fThreshold = 0.2f;
}

// ---- fog
// ----------------------------------------------------------------------------------------------------

CFogObj::CFogObj(CWeatherParams& weather, int32_t nId, const CPt2i& position, int32_t nStartFrame,
                 int32_t nValueP, uint8_t nFlagQ)
    : CAreaWeatherObj(nId, nStartFrame, nValueP, nFlagQ), m_pWeather(&weather)
{
    m_nKind = WEATHER_KIND_FOG;
    // The random place comes from the weather's field, so the field must be set before the banks
    // are built.
    m_Position = position == PT2I_NONE ? weather.GetField().GetRandomPoint(1, __FILE__, __LINE__) : position;
}

void CFogObj::SetActive(bool bActive)
{
    // The count follows the banks that are active: a bank switched to the state it has counts nothing.
    if (bActive != IsActive())
        m_pWeather->ChangeActiveFogCount(bActive ? 1 : -1);
    // The stored state changes only after the comparison above; the other way round, no change
    // would be noticed and the count would stand still.
    CWeatherObj::SetActive(bActive);
}

void CFogObj::Update(CWeatherParams& weather, int32_t nFrame)
{
    if (IsActive())
    {
        // A copy, because Inflate must not widen the field that the weather keeps.
        CRect area = weather.GetField();
        area.Inflate(CWeatherParams::FOG_MARGIN, CWeatherParams::FOG_MARGIN);
        // The drift uses integer division, which cuts towards zero: a wind of 25 moves the bank by
        // 2, and one between -9 and 9 doesn't move it on that axis.
        if (!area.Contains(m_Position))
            SetActive(false);
        else
            m_Position = m_Position + CPt2i(weather.GetWind().x / 10, weather.GetWind().y / 10);
    }
    else if (weather.IsFogRespawnAllowed() && nFrame - weather.GetLastFogRespawnFrame() > 10)
    {
        // The gap has to exceed 10 frames: after an entry at frame 100 the next can come at 111.
        // Storing the frame right away also stops the banks that follow in the same pass from
        // entering with this one.
        m_Position = GetEntryPoint();
        weather.SetLastFogRespawnFrame(nFrame);
        SetActive(true);
    }
    AreaStep();
}

// The ranges run from 0 to W and from 0 to H without adding the field's left and top, so the
// result lies outside the field as described only when the field's corner is at the origin.
CPt2i CFogObj::GetEntryPoint() const
{
    const int W = m_pWeather->GetFieldWidth();
    const int H = m_pWeather->GetFieldHeight();
    const int nSide = WLIB_RandomInt(0, 3, 1, __FILE__, __LINE__);
    int y = 0;
    int x = 0;
    switch (nSide)
    {
    // The two draws of each case are separate statements because C++ leaves the order of
    // evaluating function arguments open; inside the CPt2i call, y and x could swap their draws.
    case 0:
        y = WLIB_RandomInt(-300, -100, 1, __FILE__, __LINE__);
        x = WLIB_RandomInt(-300, W + 300, 1, __FILE__, __LINE__);
        break;
    case 1:
        y = WLIB_RandomInt(-300, H + 300, 1, __FILE__, __LINE__);
        x = WLIB_RandomInt(W + 100, W + 300, 1, __FILE__, __LINE__);
        break;
    case 2:
        y = WLIB_RandomInt(H + 100, H + 300, 1, __FILE__, __LINE__);
        x = WLIB_RandomInt(-300, W + 300, 1, __FILE__, __LINE__);
        break;
    default:
        y = WLIB_RandomInt(-300, H + 300, 1, __FILE__, __LINE__);
        x = WLIB_RandomInt(-300, -100, 1, __FILE__, __LINE__);
        break;
    }
    return CPt2i(x, y);
}

// ---- precipitation
// ------------------------------------------------------------------------------------------

CRainObj::CRainObj(int32_t nId, const CPt2i& position)
{
    m_nId = nId;
    m_nKind = WEATHER_KIND_RAIN;
    m_Position =
        position == PT2I_NONE ? PRECIPITATION_SQUARE.GetRandomPoint(1, __FILE__, __LINE__) : position;
}

// The wrap takes the place of that frame's fall. A drop at -500 still falls to -550, the next
// update lifts it to 450, and from there one round takes 21 updates.
void CRainObj::Update(CWeatherParams&, int32_t)
{
    if (m_nHeight < -500)
    {
        // Adding 1000 instead of setting a fixed height keeps the differences between drops, so
        // they don't gather in one layer: -510 becomes 490, and -550 becomes 450.
        m_nHeight += 1000;
        m_Position = PRECIPITATION_SQUARE.GetRandomPoint(1, __FILE__, __LINE__);
    }
    else
    {
        m_nHeight -= 50;
    }
}

CSnowObj::CSnowObj(int32_t nId, const CPt2i& position)
{
    m_nId = nId;
    m_nKind = WEATHER_KIND_SNOW;
    // The height is drawn before the place; swapping the two would change which random values each
    // one gets.
    m_nHeight = WLIB_RandomInt(0, 500, 1, __FILE__, __LINE__);
    m_Position =
        position == PT2I_NONE ? PRECIPITATION_SQUARE.GetRandomPoint(1, __FILE__, __LINE__) : position;
}

void CSnowObj::Update(CWeatherParams& weather, int32_t nFrame)
{
    if (m_nHeight < -500)
    {
        m_nHeight += 1000;
        m_Position = PRECIPITATION_SQUARE.GetRandomPoint(1, __FILE__, __LINE__);
    }
    else
    {
        // Comparing remainders spreads the work over five frames: at frame 12 the flakes 2, 7, 12
        // and so on move. Only the wind's direction counts here, so a wind of (30, -4) moves a
        // flake by (1, -1).
        if (m_nId % 5 == nFrame % 5)
            m_Position = m_Position + CPt2i(Sign(weather.GetWind().x), Sign(weather.GetWind().y));
        m_nHeight -= 5;
    }
    // This stands outside the branches above, so a flake can jitter even in the frame in which it
    // wraps. Flakes 7 and 32, for example, both do so at frames 7, 27 and 47.
    if (m_nId % 25 == nFrame % 20)
    {
        const int dx = WLIB_RandomInt(-3, 3, 1, __FILE__, __LINE__);
        const int dy = WLIB_RandomInt(-3, 3, 1, __FILE__, __LINE__);
        m_Position = m_Position + CPt2i(dx, dy);
    }
}

// ---- keyframes
// ----------------------------------------------------------------------------------------------

void CWeatherKeyframe::Lerp(const CWeatherKeyframe& other, float t)
{
    // With t = 0.25, an own value of 0.2 and a target of 0.6 give 0.15 + 0.15 = 0.3. The object
    // itself is overwritten, so a second call would blend from the result of the first. Its frame
    // number isn't blended and stays its own.
    const auto blend = [t](float own, float theirs) { return t * theirs + (1.0f - t) * own; };
    m_fValueV = blend(m_fValueV, other.m_fValueV);
    m_fValueW = blend(m_fValueW, other.m_fValueW);
    m_fFogShare = blend(m_fFogShare, other.m_fFogShare);
    m_fPrecipitationShare = blend(m_fPrecipitationShare, other.m_fPrecipitationShare);
    const double u = static_cast<double>(t);
    m_Wind = CPt2i(WLIB_Round((1.0 - u) * m_Wind.x + u * other.m_Wind.x),
                   WLIB_Round((1.0 - u) * m_Wind.y + u * other.m_Wind.y));
    m_nColorA = static_cast<int32_t>(
        LerpColor(static_cast<uint32_t>(m_nColorA), static_cast<uint32_t>(other.m_nColorA), u));
    m_nColorB = static_cast<int32_t>(
        LerpColor(static_cast<uint32_t>(m_nColorB), static_cast<uint32_t>(other.m_nColorB), u));
}

// ---- the weather
// ----------------------------------------------------------------------------------------------

CWeatherParams::CWeatherParams()
{
    WLIB_Log(25, "Entering CWeatherParams::CWeatherParams()\n");
    Reset();
    WLIB_Log(25, "Exiting CWeatherParams::CWeatherParams()\n");
}

CWeatherParams::~CWeatherParams()
{
    Reset();
}

// The timed objects, faded and spare lists, dust numbers, wind, field and last respawn frame are
// not touched here.
void CWeatherParams::Reset()
{
    WLIB_Log(25, "Entering CWeatherParams::Reset()\n");
    m_nPrecipitationKind = WEATHER_KIND_RAIN;
    m_nActivePrecipitation = 0;
    m_Precipitation.clear();
    // The fog banks count themselves out as they go: drop them before the count is cleared.
    m_Fog.clear();
    m_nActiveFog = 0;
    m_Current.Reset();
    m_From.Reset();
    m_To.Reset();
    m_Keyframes.clear();
}

void CWeatherParams::CreatePrecipitationPool(int32_t nKind)
{
    m_nPrecipitationKind = nKind;
    // The count has to fall together with the pool: Update uses it as an index bound and would
    // reach past the end of a smaller pool if it were stale.
    m_nActivePrecipitation = 0;
    m_Precipitation.clear();
    m_Precipitation.reserve(PRECIPITATION_POOL_SIZE);
    // Each id equals the particle's index, which is what spreads the snow's steps and jitter
    // evenly over the frames.
    for (int32_t i = 0; i < PRECIPITATION_POOL_SIZE; ++i)
    {
        if (nKind == WEATHER_KIND_SNOW)
            m_Precipitation.push_back(std::make_unique<CSnowObj>(i, PT2I_NONE));
        else
            m_Precipitation.push_back(std::make_unique<CRainObj>(i, PT2I_NONE));
    }
}

void CWeatherParams::Start(int32_t nKind, const CWeatherKeyframe& initial, const CRect& field)
{
    m_Field = field;
    CreatePrecipitationPool(nKind);
    // With all three alike, the first queued keyframe blends from the initial one. If that holds
    // at frame 0 and one is queued for 100, frame 1 moves the queued one into m_To and blends with
    // t = 0.01.
    m_From.CopyFrom(initial);
    m_To.CopyFrom(initial);
    m_Current.CopyFrom(initial);
    m_Fog.clear();
    m_nActiveFog = 0;
    m_Fog.reserve(FOG_POOL_SIZE);
    for (int32_t i = 0; i < FOG_POOL_SIZE; ++i)
        m_Fog.push_back(std::make_unique<CFogObj>(*this, i, PT2I_NONE, 0, 2147483647, 1));
    // The banks and particles that start active are placed on the counted stream.
    const int nFog = std::clamp(static_cast<int>(FOG_POOL_SIZE * initial.m_fFogShare), 0, FOG_POOL_SIZE);
    // A share of 0.35 gives 17.5, cut to 17, so banks 0 to 16 start active. Activating them
    // through SetActive brings the fog count, cleared above, to the same 17.
    for (int i = 0; i < nFog; ++i)
    {
        m_Fog[static_cast<size_t>(i)]->SetPosition(m_Field.GetRandomPoint(0, __FILE__, __LINE__));
        m_Fog[static_cast<size_t>(i)]->SetActive(true);
    }
    const int nEnd = std::clamp(static_cast<int>(PRECIPITATION_POOL_SIZE * initial.m_fPrecipitationShare), 0,
                                PRECIPITATION_POOL_SIZE);
    for (int i = m_nActivePrecipitation; i < nEnd; ++i)
    {
        CPrecipitationObj& particle = *m_Precipitation[static_cast<size_t>(i)];
        particle.SetActive(true);
        // Height first, then place: these draws are on the counted stream, so their order and
        // number have to be the same on every peer.
        particle.SetHeight(WLIB_RandomInt(-500, 500, 0, __FILE__, __LINE__));
        particle.SetPosition(PRECIPITATION_SQUARE.GetRandomPoint(0, __FILE__, __LINE__));
    }
    // From here on, particles below this count are active and the others inactive; Update only
    // touches the difference between the old and new counts.
    m_nActivePrecipitation = nEnd;
}

// Takes ownership and keeps the queue sorted by frame, which InterpolateKeyframes needs because it
// only looks at the front. With 100 and 200 queued, 150 goes between them; a null pointer is
// ignored.
void CWeatherParams::AddKeyframe(std::unique_ptr<CWeatherKeyframe> pKeyframe)
{
    if (pKeyframe == nullptr)
        return;
    const int32_t nFrame = pKeyframe->m_nFrame;
    auto it =
        std::find_if(m_Keyframes.begin(), m_Keyframes.end(),
                     [nFrame](const std::unique_ptr<CWeatherKeyframe>& p) { return p->m_nFrame >= nFrame; });
    m_Keyframes.insert(it, std::move(pKeyframe));
}

int32_t CWeatherParams::GetFieldWidth() const
{
    // The absolute value allows for a rectangle whose edges are given in reverse order.
    return std::abs(m_Field.right - m_Field.left);
}

int32_t CWeatherParams::GetFieldHeight() const
{
    return std::abs(m_Field.bottom - m_Field.top);
}

// Moves forward only: keyframes passed are removed from the queue, so a frame before m_From yields
// m_From itself. Several keyframes can be passed in one call when frames were skipped.
void CWeatherParams::InterpolateKeyframes(int32_t nFrame)
{
    while (nFrame > m_From.m_nFrame)
    {
        if (nFrame <= m_To.m_nFrame)
        {
            // The divisor can't be zero: nFrame is above the frame of m_From and not above that of
            // m_To, so the two differ. Between 100 and 200, frame 150 gives 0.5.
            const float t = static_cast<float>(nFrame - m_From.m_nFrame) /
                            static_cast<float>(m_To.m_nFrame - m_From.m_nFrame);
            // Starts again from m_From each time, since Lerp overwrites its object and blending
            // the previous result would add up the steps.
            m_Current.CopyFrom(m_From);
            m_Current.Lerp(m_To, t);
            return;
        }
        if (m_Keyframes.empty())
        {
            // Past the last keyframe its values hold. One queued later blends from the frame of
            // m_To, not from the frame of queueing: with m_To at 100, a keyframe for 200 added
            // before frame 150's update is already half in effect at 150.
            m_Current.CopyFrom(m_To);
            return;
        }
        m_From.CopyFrom(m_To);
        m_To.CopyFrom(*m_Keyframes.front());
        m_Keyframes.pop_front();
    }
    m_Current.CopyFrom(m_From);
}

void CWeatherParams::Update(bool bRun, int32_t nFrame)
{
    // The frame and the timeline advance even with effects off, so the current keyframe is right
    // when they come back on.
    m_nFrame = nFrame;
    InterpolateKeyframes(nFrame);
    if (!bRun)
        return;
    // A share above 1 keeps the whole pool active, never more.
    const int32_t nPool = GetPrecipitationPoolSize();
    const int32_t n = std::clamp(
        static_cast<int32_t>(static_cast<float>(nPool) * m_Current.m_fPrecipitationShare), 0, nPool);
    // At most one of the two loops runs. Going from 500 active to 625 switches on 500 to 624;
    // going from 500 to 400 switches off 400 to 499.
    for (int32_t i = m_nActivePrecipitation; i < n; ++i)
        m_Precipitation[static_cast<size_t>(i)]->SetActive(true);
    for (int32_t i = n; i < m_nActivePrecipitation; ++i)
        m_Precipitation[static_cast<size_t>(i)]->SetActive(false);
    m_nActivePrecipitation = n;
    // Decided once, before the banks move, so a bank that leaves during this pass makes room only
    // from the next frame on.
    m_bFogRespawn = m_nActiveFog < static_cast<int32_t>(FOG_POOL_SIZE * m_Current.m_fFogShare);
    m_Wind = m_Current.m_Wind;
    for (int32_t i = 0; i < n; ++i)
        m_Precipitation[static_cast<size_t>(i)]->Update(*this, nFrame);
    for (const std::unique_ptr<CFogObj>& pFog : m_Fog)
        pFog->Update(*this, nFrame);
    for (const std::unique_ptr<CTimedWeatherObj>& pObj : m_AreaObjects)
        pObj->Update(*this, nFrame);
    // Faded objects move to the faded list in their order, the others keep theirs (in place: riders
    // raise hundreds of clouds a frame).
    size_t nKept = 0;
    // Example with A, B, C where B has faded: A stays at 0, B goes to the faded list, and C moves
    // from 2 to 1. The nKept test skips moving an object onto itself.
    for (size_t i = 0; i < m_AreaObjects.size(); ++i)
    {
        if (!m_AreaObjects[i]->IsActive())
            m_Faded.push_back(std::move(m_AreaObjects[i]));
        else if (nKept++ != i)
            m_AreaObjects[nKept - 1] = std::move(m_AreaObjects[i]);
    }
    // The slots cut off here hold only empty pointers, as their objects have been moved out.
    m_AreaObjects.resize(nKept);
}

CTimedWeatherObj* CWeatherParams::AddTimedObject(int32_t nId, const CPt2i& position, float fIntensity,
                                                 float fDecay, int32_t nValueP, uint8_t nFlagQ, float fGrowth,
                                                 float fScale, float fThreshold)
{
    std::unique_ptr<CTimedWeatherObj> pObj;
    if (m_Spare.empty())
        pObj = std::make_unique<CTimedWeatherObj>(nId, m_nFrame, nValueP, nFlagQ);
    else
    {
        // The whole object is then assigned afresh, so nothing of its last use, such as the
        // picture, carries over.
        pObj = std::move(m_Spare.back());
        m_Spare.pop_back();
        *pObj = CTimedWeatherObj(nId, m_nFrame, nValueP, nFlagQ);
    }
    pObj->SetPosition(position);
    // A new or reassigned object is inactive; without this, the next Update would send it to the
    // faded list.
    pObj->SetActive(true);
    pObj->m_fIntensity = fIntensity;
    pObj->m_fDecay = fDecay;
    pObj->m_fGrowth = fGrowth;
    pObj->m_fScale = fScale;
    pObj->m_fThreshold = fThreshold;
    m_AreaObjects.push_back(std::move(pObj));
    // The list owns the object. The pointer survives growth of the list, since only the owning
    // pointers move, but it must not be kept once the object has faded.
    return m_AreaObjects.back().get();
}

CWeatherAreaObjList CWeatherParams::TakeFadedObjects()
{
    CWeatherAreaObjList out;
    out.swap(m_Faded);
    return out;
}

CPrecipitationObj* CWeatherParams::GetParticle(int i) const
{
    return i >= 0 && i < GetPrecipitationPoolSize() ? m_Precipitation[static_cast<size_t>(i)].get() : nullptr;
}

CFogObj* CWeatherParams::GetFogBank(int i) const
{
    return i >= 0 && i < GetFogPoolSize() ? m_Fog[static_cast<size_t>(i)].get() : nullptr;
}

void CWeatherParams::KeepForReuse(CWeatherAreaObjList&& objects)
{
    for (std::unique_ptr<CTimedWeatherObj>& pObj : objects)
        if (pObj && m_Spare.size() < static_cast<size_t>(DUST_POOL_SIZE))
            m_Spare.push_back(std::move(pObj));
    // Destroys whatever exceeded the limit and leaves the caller's list empty.
    objects.clear();
}

int32_t CWeatherParams::TakeDustId()
{
    int32_t nId = -1;
    if (!m_FreeDustIds.empty())
    {
        // Freed numbers go first, last in, first out. On a new weather the counter gives 19999,
        // then 19998, down to 0.
        nId = m_FreeDustIds.back();
        m_FreeDustIds.pop_back();
    }
    else if (m_nDustIdsUnused > 0)
        nId = --m_nDustIdsUnused;
    else
        return -1;
    if (m_DustIdTaken.empty())
        m_DustIdTaken.assign(DUST_POOL_SIZE, 0);
    m_DustIdTaken[static_cast<size_t>(nId)] = 1;
    return nId;
}

bool CWeatherParams::GiveDustId(int32_t nId)
{
    // The taken mark keeps a number from entering the free stack twice, which would later give two
    // clouds the same number. An empty table means that none has been taken yet.
    if (nId < 0 || nId >= DUST_POOL_SIZE || m_DustIdTaken.empty() || m_DustIdTaken[static_cast<size_t>(nId)] == 0)
        return false;
    m_DustIdTaken[static_cast<size_t>(nId)] = 0;
    m_FreeDustIds.push_back(nId);
    return true;
}

void UpdateWeather(CWeatherParams& weather, int32_t nBattleFrame, bool bEffectsOn)
{
    weather.Update(bEffectsOn, nBattleFrame);
    // Deleted here (the view finds their pictures gone from the area objects); their numbers are free.
    CWeatherAreaObjList faded = weather.TakeFadedObjects();
    for (const std::unique_ptr<CTimedWeatherObj>& pFaded : faded)
        if (!weather.GiveDustId(pFaded->GetId()))
            WLIB_Log(100, "UpdateWeather - timed object %d had no dust number\n", pFaded->GetId());
    weather.KeepForReuse(std::move(faded));
}

namespace
{
// Whether the field point (battle coordinates) lies in one of the description's water boxes (their
// areas are in scene coordinates, the field centred on the origin) with the water above the ground.
bool IsInWater(const CBattlefield& field, const CPt2i& pt)
{
    const CWaterBoxList& boxes = field.GetInfo().m_WaterBoxes;
    if (boxes.GetCount() == 0)
        return false;
    // Moves the origin to the field's centre: on a field 2000 wide, x = 1500 becomes 500.
    const float x = static_cast<float>(pt.x) - static_cast<float>(field.GetWidth()) / 2.0f;
    const float z = static_cast<float>(pt.y) - static_cast<float>(field.GetHeight()) / 2.0f;
    for (size_t i = 0; i < boxes.GetCount(); ++i)
    {
        const CWaterBox* box = boxes.Get(i);
        if (box == nullptr)
            continue;
        const CFloatRect& a = box->m_Area;
        // The smaller edge belongs to the box and the larger does not, so a point on an edge
        // shared by two neighbours is in just one of them. The min and max allow for reversed
        // edges.
        if (x < std::min(a.left, a.right) || x >= std::max(a.left, a.right) || z < std::min(a.top, a.bottom) ||
            z >= std::max(a.top, a.bottom))
            continue;
        // Ground level with the water counts as dry, and the search then goes on, as another box
        // may cover the same point.
        if (field.GetAltitude(pt, true) < static_cast<double>(box->m_fWaterLevel))
            return true;
    }
    return false;
}
} // namespace

int32_t CreateDustAndUnitSplashes(CWeatherParams& weather, const CBattlefield& field)
{
    WLIB_Log(25, "Entering CDDModeBattle3D::CreateDustAndUnitSplashes()\n");
    const int32_t nClimate = field.GetInfo().m_nClimateType;
    const bool bDustGround = (nClimate & 1) != 0;
    // Bit 0 wins when both are set: a climate value of 3 is treated like 1.
    const bool bDarkGround = !bDustGround && (nClimate & 2) != 0;
    int32_t nMade = 0;
    for (const CUnit* unit : field.GetUnits())
    {
        if (unit->GetHitPoints() <= 0 || !unit->IsPresent())
            continue;
        if (WLIB_RandomInt(0, 2, 1, __FILE__, __LINE__) == 0)
            continue;
        const CPt2i& pt = unit->GetPosition();
        // Tested before the kind of ground, since water counts in every climate.
        if (IsInWater(field, pt))
        {
            WLIB_Log(25, "CDDModeBattle3D::CreateUnitSplash\n");
            continue;
        }
        if (!bDustGround && !bDarkGround)
            continue;
        float fSize = 1.0f;
        if (unit->GetKind() == UNITKIND_MOUNTED_CAPTAIN)
        {
            const double dSpeed = unit->GetSpeed();
            if (dSpeed <= 2.0)
                continue;
            // On dust ground a speed of 5 gives 0.9 and the cap is reached at 6; on dark ground a
            // speed of 3 gives 0.99, just under its cap.
            fSize = bDustGround ? static_cast<float>(std::min(dSpeed * 0.18, 1.08))
                                : static_cast<float>(std::min(dSpeed * 0.33, 1.0));
        }
        else if (unit->GetKind() != UNITKIND_CAVALRY)
            continue;
        // Drawn before a number is requested, so the draw is used up even when no number is free.
        const int32_t nPicture = (bDustGround ? 0 : 8) + WLIB_RandomInt(0, 3, 1, __FILE__, __LINE__);
        WLIB_Log(25, "CDDModeBattle3D::CreateDust\n");
        const int32_t nId = weather.TakeDustId();
        if (nId < 0)
            continue;
        WLIB_Log(25, " Creating dust obj with id %d\n", nId);
        CTimedWeatherObj* pDust = weather.AddTimedObject(nId, pt, SDustFade::INTENSITY, SDustFade::DECAY, 0, 0,
                                                         SDustFade::GROWTH, fSize, SDustFade::THRESHOLD);
        // Has to follow AddTimedObject, which hands the object back with picture 0.
        pDust->m_nPicture = nPicture;
        ++nMade;
    }
    return nMade;
}

void BATTLE_StartWeather(CBattleSession& session, int32_t nKind, const CWeatherKeyframe& initial)
{
    // The lambda holds nKind and initial by reference, so it may only run while this call is still
    // in progress.
    session.SetUp(
        [&](CBattleSession& s)
        {
            s.GetWeather().Start(nKind, initial, s.GetBattlefield().GetRect());
            s.StartEffectsStream();
        });
}
