// CBattleSession: one battle and all its state. It owns the battlefield (and through it the armies,
// divisions, battalions, figures and terrain objects), the battle context (the battle frame counter and
// the local player slot), and the battle's random set (stream 0 with its draw counter, and stream 1).
// Nothing of a battle lives in a global, so two sessions run side by side in one process, each exactly
// as it runs alone.
//
// The session keeps the battle's pending orders (COrderInformationList, sorted by start frame, army
// and division); the frame hands those that are due to their armies and journals each entry with the
// frames it was queued and ran in (CBattleJournal), so a battle is given by its description, seed and
// journal.
//
// The session makes its random set current (CRandomScope) for exactly as long as it works: during each
// set-up call and during one frame. Whatever is called then, person operations included, draws from
// the battle's stream 0.
//
// RunFrame is the battle frame in its documented order; the battle mode, the headless runner and the
// tests all call it. State that changes the simulation changes only there (and in set-up). Drawing goes
// through a CBattleView (a null view unless one is set) and never changes the simulation.
#pragma once

#include "base/RandomStreams.h"
#include "battle/BattleContext.h"
#include "battle/BattleJournal.h"
#include "battle/BattleMonster.h"
#include "battle/BattleView.h"
#include "battle/Battlefield.h"
#include "battle/Order.h"
#include "battle/SimState.h"
#include "battle/Weather.h"

#include <cstdint>
#include <functional>
#include <string>

class CArmy;
class CBattleDrawTrace;

class CFnv1a64;

class CBattleSession
{
public:
    // A session with an empty battlefield of BATTLEFIELD_SIZE x BATTLEFIELD_SIZE world units in cells
    // of BATTLEFIELD_CELL_SIZE, frame 0, local player slot 1, its random set as a new set (both streams
    // seeded with 1, no draw counted).
    CBattleSession();
    ~CBattleSession();
    CBattleSession(const CBattleSession&) = delete;
    CBattleSession& operator=(const CBattleSession&) = delete;

    // ---- the random set ----------------------------------------------------------------------------
    // Seeds the battle's stream 0 (its counter starts again at 0); stream 1 is left alone.
    void Seed(uint32_t nSeed);
    // A battle inside a campaign starts from the campaign's set (both streams and the counter) and hands
    // it back at its end, so the campaign goes on drawing as from one stream. The attached draw trace
    // stays the session's and is not handed out.
    void CopyStreamsIn(const CRandomStreams& streams);
    void CopyStreamsOut(CRandomStreams& streams) const;
    const CRandomStreams& GetRandomStreams() const { return m_Streams; }
    // Counted draws of stream 0 since its last seeding (or as handed in).
    uint32_t GetDraws() const { return m_Streams.nCount; }
    // Attaches a draw trace (not owned; null detaches): every counted draw of stream 0 is recorded with
    // the battle frame it was made in.
    void SetDrawTrace(CBattleDrawTrace* pTrace);

    // ---- set-up: each call works inside the session's random scope ------------------------------
    // An open field without a description (CBattlefield::InitOpenField).
    void InitOpenField();
    // The battlefield of the description "data\bttl3d\terrain\<name>.ted" (CBattlefield::Init); false
    // when it cannot be read (the field then stays cleared).
    bool InitField(const char* pszName);
    // Registers the army with the battlefield, which places its figures (counted draws); the
    // battlefield owns it from now on.
    void AddArmy(CArmy* pArmy);
    // Any other set-up work (building armies, person operations) inside the session's random scope.
    void SetUp(const std::function<void(CBattleSession&)>& work);

    // ---- timing --------------------------------------------------------------------------------------
    // Whoever times the frame's steps (a benchmark) gets each step's name at its start and end. It only
    // observes: nothing of the battle depends on it.
    class CPhaseTimer
    {
    public:
        virtual ~CPhaseTimer() = default;
        virtual void Begin(const char* pszPhase) = 0;
        virtual void End(const char* pszPhase) = 0;
    };
    void SetPhaseTimer(CPhaseTimer* pTimer) { m_pPhaseTimer = pTimer; }

    // The army-order dispatcher: army order codes 0..2 to CArmy::HandlePointOrder (which does nothing),
    // 3..6 to Advance (not in formation, divisions 0, 7 and 11 left alone, every free division moved by
    // the order's target as an offset), 7 Halt, 8 FallBack, 9 UseMoraleDrum, 10 SetFormationAt (a
    // formation id of -1: the army's current formation), 12..18 StorePlayerOrder; 11 and any other code
    // is logged (level 75) and dropped.
    static void ExecuteArmyOrder(CArmy& army, const COrder& order);
    // The popup that acknowledges a player order to the army it was given to (the player-order
    // feedback, shown when that army is the local one): order types 13..17 (the ally's primary attack,
    // secondary attack, primary defence, secondary defence and retreat) give popups 37..41; -1 for any
    // other type.
    static int32_t PlayerOrderPopup(int32_t nOrderType);

    // ---- the frame ------------------------------------------------------------------------------------
    // One simulated battle frame, inside the session's random scope: the frame counter step; the
    // weather; the terrain objects; the due orders; the projectiles; then, unless paused, the army,
    // division and battalion passes, the figures' proximity flags and the figure pass.
    void RunFrame();
    // A paused battle runs the frame counter, weather, terrain, orders and projectiles only.
    void SetPaused(bool bPaused) { m_bPaused = bPaused; }
    bool IsPaused() const { return m_bPaused; }

    // ---- the battle context -----------------------------------------------------------------------------
    // The battle frame counter: 0 before the first frame, advanced by RunFrame alone.
    int32_t GetBattleFrame() const { return m_Context.nBattleFrame; }
    // The network slot of this machine's player: 1 until a lobby sets it.
    int32_t GetLocalPlayerSlot() const { return m_Context.nLocalPlayerSlot; }
    void SetLocalPlayerSlot(int32_t nSlot) { m_Context.nLocalPlayerSlot = nSlot; }
    // The battle-wide drum switch (CBattleContext::bDrumAfterFlagsLost); every peer sets it alike.
    bool GetDrumSwitch() const { return m_Context.bDrumAfterFlagsLost; }
    void SetDrumSwitch(bool bOn) { m_Context.bDrumAfterFlagsLost = bOn; }
    const CBattleContext& GetContext() const { return m_Context; }

    CBattlefield& GetBattlefield() { return m_Field; }
    const CBattlefield& GetBattlefield() const { return m_Field; }

    // The battle's weather (Weather.h): started in the set-up (BATTLE_StartWeather), advanced by the
    // frame's weather step (UpdateWeather). It never feeds back into the battle, so it is no part of
    // the hash or of CopyStateFrom.
    // Whether weather effects are drawn (a local option: it changes only the weather's stream-1 work).
    void SetWeatherEffects(bool b) { m_bWeatherEffects = b; }
    // The local effects' own stream: the weather's work after its start (particles and fog in flight,
    // the dust) draws its stream-1 numbers from it, never from the battle's stream 1, which a campaign
    // battle hands back to the campaign. So the campaign after a battle is the same whatever the local
    // weather option. The weather's start (BATTLE_StartWeather) takes it from stream 1 as it then stands,
    // so the effects run as they always did.
    void StartEffectsStream() { m_EffectsStream = m_Streams.s1; }
    const CRandStream& GetEffectsStream() const { return m_EffectsStream; }
    CWeatherParams& GetWeather() { return m_Weather; }
    const CWeatherParams& GetWeather() const { return m_Weather; }

    // The pending orders: they enter through QueueOrder (fed by the frame driver's order source,
    // battle/BattleDriver.h), the frame's due-order step takes them off.
    const COrderInformationList& GetPendingOrders() const { return m_PendingOrders; }
    // Takes the entry into the pending orders (sorted insert) with the battle frame counter as its
    // queued frame. An entry without an order is refused (deleted, logged): it could never run. Orders
    // enter between frames, never from inside one (a step of the frame that queued would queue again in
    // a replay, besides the journal's copy).
    bool QueueOrder(COrderInformation* pEntry);
    // Every entry the due-order step took off, in that order, with the frames it was queued and ran in.
    // Not battle state: no part of the hash or of CopyStateFrom.
    const CBattleJournal& GetJournal() const { return m_Journal; }

    // ---- the hidden monster ----------------------------------------------------------------------------
    // Spawns the monster at a field point (CBattleMonster); it acts from the next frame. False, with
    // the log line "CBattleSession::SpawnMonster - refused: ...", while spawning is forbidden (a
    // recorded battle, a replay, a network battle: the mode sets it, so no record ever holds the
    // monster), and false when it exists already.
    bool SpawnMonster(const CPt2i& ptField);
    // Not battle state: set by the mode before the first frame.
    void SetMonsterForbidden(bool bForbidden) { m_bMonsterForbidden = bForbidden; }
    bool IsMonsterForbidden() const { return m_bMonsterForbidden; }
    const CBattleMonster& GetMonster() const { return m_Monster; }
    CBattleMonster& GetMonster() { return m_Monster; }

    // ---- the view -------------------------------------------------------------------------------------
    // The view the battle is drawn through (not owned; null: the null view).
    void SetView(CBattleView* pView) { m_pView = pView != nullptr ? pView : &m_NullView; }
    CBattleView& GetView() const { return *m_pView; }
    // A drawn frame: every figure's display step (CUnit::UpdateDisplay: its mini-map dot through the
    // view). Reads the battle and draws nothing from its streams.
    void Draw() const;

    // ---- state -----------------------------------------------------------------------------------------
    // The simulated state, declared once (battle/SimState.h): the frame, the path requests, the drum
    // switch, stream 0 with its draw counter, the pause, the pending orders in list order, then the
    // battlefield (CBattlefield::VisitSimState: figures, terrain objects, projectiles, shooting
    // figures, cells, armies, divisions, battalions), then the hidden monster while it exists
    // (CBattleMonster::VisitSimState). Not state: the local player slot, stream 1, the local
    // effects' own stream, the weather, the view, the draw trace and the phase timer.
    template <class V, class... Self> static void VisitSimState(V& v, Self&... self)
    {
        v("frame", self.m_Context.nBattleFrame...);
        v("path requests", self.m_Context.nPathRequests...);
        v("drum switch", self.m_Context.bDrumAfterFlagsLost...);
        v("stream 0", self.m_Streams.s0...);
        v("draws", self.m_Streams.nCount...);
        v("paused", self.m_bPaused...);
        v("pending orders", self.m_PendingOrders...);
        v("battlefield", self.m_Field...);
        // The hidden monster, once it exists (in either battle, for a copy): until then it adds nothing.
        if ((self.m_Monster.Exists() || ...))
            v("monster", self.m_Monster...);
    }

    // The hash of every declared field in the order of the declarations (references as ids;
    // CSimHash). AddToHash adds the value to a running hash.
    uint64_t Hash() const;
    void AddToHash(CFnv1a64& hash) const;
    // The state as text, one line per declared field ("battlefield.figure 12.hit points = 180"), for
    // a desync report: two sessions that part differ first at the line of the field that parted.
    void DumpState(std::string& out) const;

    // Takes over another session's state onto this one, whose battle was built alike
    // (CBattlefield::IsBuiltAlike: the same figures, terrain objects, armies, divisions and battalions
    // in the same order; and the same make-up, CBattlefield::HashMakeUp as it was before each battle's
    // first frame: the persons the set-up drew from the seed or the campaign's random set): every
    // declared field, references to the corresponding objects of this battle (a battalion formation
    // the other battle added while it ran is added to this one's set), the projectiles in flight made
    // anew, the cells' lists in their order. This session's local player slot, stream 1, weather,
    // view and trace stay. False, with nothing changed and a log line, when the battles are not built
    // alike.
    bool CopyStateFrom(const CBattleSession& other);

private:
    // The steps of the frame, in their order; the empty ones belong to later work.
    void StepFrameCounter();
    void RunWeather();           // the weather step: the weather's update, faded timed objects removed
    void RunTerrainObjects();    // the terrain pass over the battlefield's terrain objects
    void DispatchDueOrders();    // the pending orders whose start frame has come go to their armies
    void RunProjectiles();       // each projectile in flight, then the shooting figures' release
    // Holds each shooting figure on the last frame of its first strike range for its release-hold
    // frames, then releases the shot: the figure's projectile in flight is cleared and it leaves the
    // shooting list.
    void ReleaseShots();
    void RunMonster();           // the hidden monster's step (nothing until it is spawned)
    void RunArmies();            // the army pass
    void RunDivisions();         // the division pass over the battlefield's divisions
    void RunBattalions();        // the battalion pass over the battlefield's battalions
    void UpdateProximityFlags(); // the figures' close-to-enemies flags
    void RunFigures();           // the figure pass over the battlefield's figures

    // Carries due orders to the armies: army orders to the army-order dispatcher, division orders to
    // CArmy::IssueOrder; journals each entry taken off with the frame it runs in.
    class COrderDelivery final : public COrderRouter
    {
    public:
        COrderDelivery(CBattlefield& field, CBattleJournal& journal, const CBattleContext& context)
            : m_Field(field), m_Journal(journal), m_Context(context)
        {
        }
        void ExecuteArmyOrder(int32_t nArmyId, const COrder& order) override;
        int32_t GetDivisionFormationId(int32_t nArmyId, int32_t nDivision) const override;
        void IssueOrder(int32_t nArmyId, int32_t nDivision, const COrder& order) override;
        void NoteTakenOff(const COrderInformation& entry) override;

    private:
        CBattlefield& m_Field;
        CBattleJournal& m_Journal;
        const CBattleContext& m_Context;
    };

    CRandomStreams m_Streams;
    CLiveRandomSet m_LiveStreams; // live for the session's life
    CBattleContext m_Context;
    CBattlefield m_Field{BATTLEFIELD_SIZE, BATTLEFIELD_SIZE, BATTLEFIELD_CELL_SIZE};
    COrderInformationList m_PendingOrders;
    CBattleJournal m_Journal;
    COrderDelivery m_OrderDelivery{m_Field, m_Journal, m_Context};
    // The hidden monster: state while it exists (declared after the battlefield).
    CBattleMonster m_Monster;
    bool m_bMonsterForbidden = false;
    CNullBattleView m_NullView;
    CBattleView* m_pView = &m_NullView;
    bool m_bPaused = false;
    CWeatherParams m_Weather;
    bool m_bWeatherEffects = true;
    CRandStream m_EffectsStream;
    CPhaseTimer* m_pPhaseTimer = nullptr;
    // The battlefield's make-up print, taken before the first frame or the first copy onto this
    // session, whichever comes first (until then the battlefield gives it as it is).
    bool m_bMakeUpTaken = false;
    uint64_t m_nMakeUp = 0;
    uint64_t GetMakeUp() const { return m_bMakeUpTaken ? m_nMakeUp : m_Field.HashMakeUp(); }
    void TakeMakeUp();
    // The ballistic table and the launch-speed set live on the battlefield (the figures reach them
    // there); RunFrame builds the table before the first frame.
};
