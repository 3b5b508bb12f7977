// CWorldArmy: one army on the campaign map: a band of generals (persons, each commanding soldiers of one
// unit type) that marches over the world grid from its home city, carries supplies and keeps a morale.
// A fleet is the same record with kind 1 and moves on the sea grid.
//
// The campaign creates every army (CCampaignData::NewWorldArmy), owns it through its world army list
// and deletes it; cities and nations hold further lists of army pointers without owning them.
//
// Record, version 12 (written): int32 version, flags A and B, raised, flag C (one byte each),
// float64 movement per turn, float64 movement points, int32 march mode, the remaining route
// (CPt2iList), the reach map (CUIntMap), int32 home city id, int32 status word, int32 id, int32 word D,
// move target (int32 x, y), position (int32 x, y), int32 leader id, int32 kind, one byte encamped,
// int32 supplies, int32 morale, the planned route (CPt2iList), order destination (int32 x, y),
// int32 orders, int32 value E, int32 target army id, int32 target city id, one byte national,
// float64 raising fraction, one byte automatic, the generals (CPersonList, ids only). Versions 1 to 11
// are read as their table in the docs describes (docs/campaign-world-armies.md).
#pragma once

#include "base/IntList.h"
#include "base/Pt2i.h"
#include "base/Pt2iList.h"
#include "base/UIntMap.h"
#include "base/Counted.h"
#include "campaign/CampaignCaches.h"
#include "people/CampaignRevisions.h"
#include "people/PersonList.h"

#include <cstdint>
#include <functional>
#include <type_traits>

class CCampaignData;
class CCastle;
class CCastleList;
class CMyFile;
class CNation;
class CPathMapInformation;
class CPerson;
class CWorldArmyList;

class CWorldArmy
{
public:
    static constexpr int32_t CURRENT_VERSION = 12;

    // Kinds.
    static constexpr int32_t KIND_LAND = 0;
    static constexpr int32_t KIND_FLEET = 1;

    // Order bits.
    static constexpr int32_t ORDERS_LAND_RAISED = 2;
    static constexpr int32_t ORDERS_TURNED_OUT = 0x10000; // turned out of its city to meet an attack
    static constexpr int32_t ORDERS_FLEET = 0x20000;

    CWorldArmy();
    // Destroys the member lists and maps; deletes no person and leaves every list of armies alone.
    ~CWorldArmy();
    CWorldArmy(const CWorldArmy&) = delete;
    CWorldArmy& operator=(const CWorldArmy&) = delete;

    // ---- id ------------------------------------------------------------------------------------
    // Every change of the id of an army numbered already (an id other than -1) is counted in its
    // campaign's revisions (CCampaignRevisions::GetArmyIdChanges): an army list keeps its largest id
    // while no listed army was renumbered (CWorldArmyList::GetMaxId). Numbering a new army (from -1)
    // is not counted.
    void SetId(int32_t nId)
    {
        const int32_t nOld = m_nId;
        if (m_nId.Store(nId) && nOld != -1)
            GetRevisions().NoteArmyIdChange();
    }
    // The revisions its changes are counted in: its campaign's, else the detached ones.
    CCampaignRevisions& GetRevisions() const { return CCampaignRevisions::Of(m_pCampaign); }
    // A number no other army object of the process had or will have (the address a deleted army
    // leaves can be taken by a new one): what is kept by an army's address reads it too.
    uint64_t GetSerial() const { return m_nSerial; }

    // ---- raising -------------------------------------------------------------------------------
    // Called by the city's army raising right after creation: status word 5, home city, raised, flag C
    // cleared, kind; a land army stands at the city on the city's land grid with orders 2, a fleet at
    // the city's harbour site on the campaign's sea grid with orders 0x20000; value E 16. Then the army
    // is added to the campaign's army-cell map at its own cell. False, with the army untouched, for a
    // null city or a fleet whose city has no harbour site (the caller then deletes the army). The
    // army's campaign, else the city's, answers where the site is (CCampaignWorldQueries::
    // FindHarbourSite); without a campaign there is none.
    bool RaiseAtCity(CCastle* pCity, int32_t nKind);

    // ---- generals and leader (WorldArmyLeaders.cpp) ----
    // The person joins the generals: as leader at the front (every general then reports to him), or
    // by job rank / at the end under the current leader (the first general becomes leader).
    void AddGeneral(CPerson* pPerson, bool bAsLeader, bool bByRank);
    // Makes the general with the id leader; -1 chooses one (highest job rank, or the best leadership
    // when no general ranks as a governor).
    void SetLeader(int32_t nPersonId);

    // ---- queries -------------------------------------------------------------------------------
    CPt2i GetPosition() const { return m_ptPosition; }
    // Sets x and y (the army-cell map is the caller's business) and tells the campaign's army reach
    // index (campaign/ArmyReachIndex.h).
    void SetPosition(const CPt2i& pt);
    // The home city's owner nation, or null without a home city or owner.
    CNation* GetNation() const;
    // That nation's id; -1 when the army has no nation.
    int32_t GetNationId() const;
    // The other nation's relation toward the army's nation as the bit 1 << relation; flags receive
    // that bit when the mask (low 8 bits) holds it, else 0; the result is flags != 0. False with flags
    // untouched when the army has no nation (or the other nation is null).
    bool GetRelationFlags(const CNation* pOther, int32_t nMask, int32_t& nFlags) const;

    int32_t GetMorale() const { return m_nMorale; }
    // Adds delta and keeps the morale within 0..100.
    void AdjustMorale(int32_t nDelta);
    // 0 without generals; otherwise trunc(S * (L * 0.01f + 0.5) * m) in double precision, with S the
    // generals' total unit strength, L the leader's leadership (0 when the leader id names no general)
    // and m = morale * 0.01f + 0.5 rounded to single precision.
    int32_t GetStrength() const;
    // The leader, when the leader id names one of the generals; else null.
    CPerson* GetLeader() const;
    // Sum of the generals' soldier counts.
    int32_t GetUnitCount() const;
    // The cell under the position on the army's path map (row * grid width + column); -1 without one.
    int32_t GetCellIndex() const;
    // A fleet always; a land army when its campaign's world queries report water at its cell
    // (CCampaignWorldQueries::IsWater: the influence map's terrain codes); never without a campaign.
    bool IsAtSea() const;

    // ---- reach (WorldArmyReach.cpp) ----
    // Whether the point lies within the army's reach: its cell on the army's path map is in the reach
    // map with a cost (low 12 bits) below 3.8, or 6.2 while encamped. False without a path map.
    bool IsInReach(const CPt2i& pt) const;

    // ---- links ---------------------------------------------------------------------------------
    // The home city's id: the city's own id once linked, the stored id before.
    int32_t GetHomeCityId() const;
    CCastle* GetHomeCity() const { return m_pHomeCity; }
    // Sets the home city (null for none); the stored id follows it. The home city is a counted field,
    // written only here and by the link fix-up below, and every change of it is counted in the
    // campaign's revisions (CCampaignRevisions::GetHomeCityChanges): what is kept from the armies'
    // nations (an army's nation is its home city's owner; CNationArmies) stays valid while the count
    // stands.
    void SetHomeCity(CCastle* pCity);
    // After a whole campaign is read: the home city becomes the city the look-up gives for the stored
    // id (null when it has none); then the generals' ids become persons.
    void ConvertLinkIDsToRealPointers(const std::function<CCastle*(int32_t)>& findCity,
                                      const std::function<CPerson*(int32_t)>& findPerson);

    // ---- record --------------------------------------------------------------------------------
    // Writes version 12 (an army without a home city writes -1 as its id). True when everything was
    // written.
    bool Write(CMyFile& file) const;
    // Reads versions 1 to 12. An unknown version leaves the army as constructed and answers true
    // (older lists go on with the next record, as stored files expect); a record that ends early or is
    // damaged answers false (the list stops).
    bool Read(CMyFile& file);

    // The record's fields, declared once (base/RecordFields.h; defined in WorldArmy.cpp, the only walker).
    static constexpr const char* RECORD_NAME = "CWorldArmy";
    template <class V, class... Self> static void VisitRecord(V& v, Self&... self);

private:
    // The home city as the record holds it: the linked city's id to write, the stored id to read into.
    static int32_t HomeCityIdField(const CWorldArmy& army) { return army.GetHomeCityId(); }
    static int32_t& HomeCityIdField(CWorldArmy& army) { return army.m_nHomeCityId; }
    // The id as the record holds it (the read goes through SetId afterwards, see Read).
    static const int32_t& IdField(const CWorldArmy& army) { return army.m_nId.Get(); }
    static int32_t& IdField(CWorldArmy& army) { return army.m_nId.Raw(); }
    // The generals as the record holds them: a person list of ids only.
    template <class Army> struct SGeneralIds
    {
        static constexpr uint32_t RECORD_MIN_SIZE = 8; // version and a count of 0
        std::conditional_t<std::is_const_v<Army>, const CPersonList*, CPersonList*> pList;
        bool Write(CMyFile& file) const { return pList->Write(file, true); }
        bool Read(CMyFile& file) { return pList->Read(file, true); }
    };

public:

    // ---- generals, battle rewards and disbanding (WorldArmyRewards.cpp) ----
    // Takes a general out of the army (the person is not deleted; his world army id becomes -1); a
    // leader who leaves is replaced by SetLeader(-1). True while generals remain. When the last one
    // leaves and bDeleteWhenEmpty is set the campaign deletes the army: do not touch it afterwards.
    // A person who is not a general changes nothing (the result says whether generals remain).
    bool RemoveGeneral(CPerson* pPerson, bool bDeleteWhenEmpty);
    // The leader's superior: the given id, or for -1 the best candidate of the nation's capital (a
    // national army) or of the home city; -1 without either. Nothing unless the leader is a general.
    void UpdateLeaderSuperior(int32_t nPersonId);
    // After a battle: the leader's reward record counts the enemy losses inflicted; generals gain
    // achievement and popularity, the office holders of the nation (or the home city's governor)
    // popularity, by the losses on both sides, the factor and the outcome.
    void AwardBattleGlory(double dFactor, int32_t nSuffered, int32_t nInflicted, bool bWon);
    // The army dissolves into its home city: supplies go back (scaled by the move cost home), the
    // generals with soldiers go home (the governor and government members stay in the army), the
    // others die with the cause. The army is usually deleted: do not touch it afterwards.
    void Disband(double dLossFraction, bool bApplyLoss, int32_t nCause);

    // ---- movement, supplies and threat zones (WorldArmyMovement.cpp, WorldArmySupply.cpp) ----
    // Appends to out (expected empty) the enemy armies, at sea exactly when this army is, whose reach
    // covers the point; true when out is not empty.
    bool GetThreateningEnemyArmies(const CPt2i& pt, CWorldArmyList& out) const;
    // ---- armies at a spot (WorldArmyNeighbours.cpp) ----
    // Appends (campaign army list order) the other armies standing on the point's cell, at sea exactly
    // when this army is, whose nation is at war with this army's nation; true when any was appended.
    // Without a campaign or a nation nothing is found. Without a path map the point itself is the spot.
    bool FindEnemiesAt(const CPt2i& pt, CWorldArmyList& out) const;
    // The same for armies of this army's own nation or of a military-treaty partner.
    bool FindAlliesAt(const CPt2i& pt, CWorldArmyList& out) const;
    // GetThreateningEnemyArmies with a list of its own.
    bool IsPointThreatened(const CPt2i& pt) const;
    // Appends the nation's other armies (same sea state) whose reach covers the point.
    bool HasFriendlyArmiesInReach(const CPt2i& pt, CWorldArmyList& out) const;
    // Cost of the planned route: the path map's step costs, x4 inside an enemy threat zone, x2 on
    // another nation's ground, summed and scaled by 1/15 x 15. 0 for a route of at most one point.
    double GetRouteTravelCost() const;
    // Makes camp (not at sea) when a full turn's movement points are saved; move target and order
    // destination become the position.
    bool TryEncamp();
    // False when not encamped; otherwise keeps the army in place (breaking camp once a full turn's
    // points are saved again) and answers true.
    bool CheckCamp();
    // Order to march to the point of a city; puts the army into the city's army lists.
    void SetDestination(const CPt2i& pt, CCastle* pCity);
    bool MoveToCity(CCastle* pCity);
    bool ReturnToBase();
    bool GoToNearestFriendlyCity();
    // Supplies eaten per turn (at least 1).
    int32_t GetSupplyNeed() const;
    // The city of the nation that feeds the army where it stands: the least 16 x move cost below 60
    // at its position (the first of equals in the campaign's city list); null for none. Needs the
    // army's campaign.
    const CCastle* FindSupplyingCity(const CNation& nation) const;
    // Supplies in turns of need, at most 3.
    double GetSupplyLevel() const;
    void ConsumeMonthlySupplies();
    void ResupplyFromHomeCity(CCastle* pHomeCity);
    void RefillFromNearbyCity(double dFactor, CCastle* pCity);
    // 0 without generals; else round(route travel cost) + need.
    int32_t GetRouteSupplyRequirement() const;
    // The route supply requirement kept from one call to the next while the campaign's kept look-ups
    // answer (CArmyReachIndex::IsAnswering): false (nothing written) otherwise and for an army whose
    // route has a stretch to cost (its cost weighs threats and foreign ground along the way). Found
    // again when anything it reads changed: the generals list (CPersonList::GetRewriteCount and its
    // length), a general's soldiers or unit type (CPerson::GetMilitaryRevision), a city's owner
    // (CCastle::GetOwnerChangeCount), the pricing city and its civilisation, the nation, the position,
    // the camp, or the scope was opened again. In check mode a kept answer is compared with the
    // literal one.
    bool GetKeptRouteSupplyRequirement(int32_t& nRequirement) const;
    // GetUnitCount kept while the look-ups answer (literal otherwise), found again when the generals
    // list or a general's counted fields changed. Everything it reads is counted, so the answer
    // outlives the scope (a turn) it was found in.
    int32_t GetKeptUnitCount() const;
    // GetStrength kept the same way (also across scopes), found again also when a person's id (the
    // leader is found by id), a general's alive flag, skills or campaign, a city's civilisation
    // (CCastle::GetCivilizationChangeCount: the base cities price the units) or the person links
    // (CPerson::GetMilitaryEpoch) changed, or the leader id or morale differ.
    int32_t GetKeptStrength() const;
    // Supplies and every general's soldiers lose the fraction; true when a general keeps soldiers.
    bool SufferLosses(double dFraction, bool bMayDie);

    // ---- orders by the computer (WorldArmyOrders.cpp) ----
    // Gives an automatic army its target (a city, an army or a camp).
    void ThinkAI();
    bool DefendCity(CCastle* pCity, int32_t nReach, double dThreshold);
    bool DefendAlliedCities(const CCastleList& cities, int32_t nReach, double dThreshold);
    bool EngageThreat(const CCastleList& cities, int32_t nLimit);
    bool MoveToCityInRevolt(int32_t nLimit);
    void AggressiveRule();
    void DefensiveRule();
    void GuardRule();
    void PursueOrders();

    // ---- members (declaration order) -----------------------------------------------------------
    CCampaignData* m_pCampaign = nullptr;           // not stored
    const CPathMapInformation* m_pPathMap = nullptr; // not stored; set when raised
    int32_t m_nKind = KIND_LAND;
    int32_t m_nStatusWord = 0; // 5 when raised; kept only
    uint8_t m_bFlagA = 0;
    uint8_t m_bFlagB = 0;
    uint8_t m_bFlagC = 0;
    uint8_t m_bNational = 0; // listed by its nation rather than by its home city
    int32_t m_nWordD = 0;
    int32_t m_nLeaderId = -1;
    uint8_t m_bRaised = 0;
    uint8_t m_bEncamped = 0;
    CPt2iList m_WorkingRoute;        // not stored
    CPt2iList m_RemainingRoute;      // first point next
    CPt2iList m_PlannedRoute;        // the whole route of the current move order
    CIntList m_RouteSupplyProjection; // not stored
    CUIntMap m_ReachMap;             // cell index -> cost in the low 12 bits
    int32_t m_nMarchMode = 1;
    double m_dMovementPoints = 0.0;
    double m_dMovementPerTurn = 15.0;
    CPt2i m_ptMoveTarget;
    CPt2i m_ptOrderDestination;
    int32_t m_nOrders = ORDERS_LAND_RAISED;
    int32_t m_nValueE = 16;
    int32_t m_nTargetArmyId = -1;
    int32_t m_nTargetCityId = -1;
    // The home city, written through SetHomeCity (counted).
    CCounted<CCastle*, CWorldArmy> m_pHomeCity;
    int32_t m_nHomeCityId = -1; // the stored id until the links are restored
    double m_dRaisingFraction = 0.75;
    uint8_t m_bAutomatic = 1;
    bool m_bActed = false; // not stored: has taken its move in the turn running now
    CPersonList m_Generals; // the leader first; owns no person
    // The army's id, written through SetId (counted).
    CCounted<int32_t, CWorldArmy> m_nId{-1};
    int32_t m_nMorale = 60;
    int32_t m_nSupplies = 0;
    CPt2i m_ptPosition;
    int32_t m_nVersionRead = CURRENT_VERSION; // the version of the record last read

private:
    void StoreHomeCity(CCastle* pCity)
    {
        if (m_pHomeCity.Store(pCity))
            GetRevisions().NoteHomeCityChange();
    }

    // What the kept figures below were found from besides their own generals (whose revisions each
    // figure checks against its nSince, CPerson::UnchangedSince); not stored.
    // GetKeptRouteSupplyRequirement: the generals' list, the pricing city and its civilisation, the
    // nation, the owners of the cities near the position, the position and the camp.
    struct SRequirementKey
    {
        uint64_t nPersonEpoch = 0;
        uint64_t nOwnerChanges = 0;
        uint64_t nGeneralRewrites = 0;
        size_t nGenerals = 0;
        uint64_t nOpenings = 0;
        const CCastle* pPricingCity = nullptr;
        int nCivilization = 0;
        const CNation* pNation = nullptr;
        CPt2i ptPosition;
        uint8_t bEncamped = 0;
        bool operator==(const SRequirementKey&) const = default;
    };
    mutable CMemo<SRequirementKey, int32_t> m_KeptRequirement;
    // GetKeptUnitCount: the generals' list.
    struct SUnitCountKey
    {
        uint64_t nPersonEpoch = 0;
        uint64_t nGeneralRewrites = 0;
        size_t nGenerals = 0;
        bool operator==(const SUnitCountKey&) const = default;
    };
    mutable CMemo<SUnitCountKey, int32_t> m_KeptUnitCount;
    // GetKeptStrength: the generals' list, their ids and base cities' civilisations, the leader, the morale.
    struct SStrengthKey
    {
        uint64_t nPersonEpoch = 0;
        uint64_t nIdChanges = 0;
        uint64_t nCivilizationChanges = 0;
        uint64_t nGeneralRewrites = 0;
        size_t nGenerals = 0;
        int32_t nLeaderId = 0;
        int32_t nMorale = 0;
        bool operator==(const SStrengthKey&) const = default;
    };
    mutable CMemo<SStrengthKey, int32_t> m_KeptStrength;

public:
    // What CWorldArmyList::ValidateArmyKept last found of the army (only a sound army is kept) and
    // from what besides its own generals' counted fields (CPerson::UnchangedSince); not stored.
    struct SValidityKey
    {
        uint64_t nPersonEpoch = 0;
        uint64_t nIdChanges = 0;
        uint64_t nGeneralRewrites = 0;
        size_t nGenerals = 0;
        const CCastle* pHome = nullptr;
        uint64_t nResidentRewrites = 0;
        size_t nResidents = 0;
        int32_t nId = 0;
        int32_t nLeaderId = 0;
        bool operator==(const SValidityKey&) const = default;
    };
    mutable CMemo<SValidityKey, bool> m_KeptValidity;

    static uint64_t NextSerial();
    const uint64_t m_nSerial = NextSerial(); // not stored
};
