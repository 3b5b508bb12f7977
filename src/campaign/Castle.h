// CCastle: one city of the campaign map — identity and place, owner nation and governor, generals
// and residents, seven building slots, population, treasury and unit reserves (CCastleResource),
// philosophy, happiness and culture, budget settings and the world armies that belong to it or move
// towards it. CCastleBuilding is one building slot.
//
// Ownership: the campaign's city list (campaign/CastleList.h) owns every city. A city owns only its
// embedded members: it deletes no person, nation, world army or campaign. The person lists and the
// army lists hold plain pointers to objects the campaign owns.
//
// Links: a city read from a file holds its owner nation, governor and generals as stored ids until
// ConvertLinkIDsToRealPointers binds them (after the whole campaign has been read).
//
// Record: version 45 written, 20 to 45 read (campaign/Castle.cpp gives the field order and the older
// layouts). Every read repairs the barracks shares and the building budgets afterwards.
//
// Determinism: the constructor draws the promoted philosophy and the philosophy shares from the counted
// random stream 0 — every city read from a file and every scratch city draws.
#pragma once

#include "base/Counted.h"
#include "base/Date.h"
#include "base/IntList.h"
#include "base/Pt2i.h"
#include "base/RecordFields.h"
#include "base/wlib_string.h"
#include "campaign/CastleResource.h"
#include "campaign/CastleRules.h"
#include "campaign/CampaignCaches.h"
#include "people/CampaignRevisions.h"
#include "people/PersonLinks.h"
#include "people/PersonList.h"

#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CCastleList;
class CCityMonthArmies;
class CMyFile;
class CNation;
class CPerson;
class CTable;
class CWorldArmy;
class CWorldArmyRoutes;
class CCampaignData;
class CPathMapInformation;

// One building slot. Plain record; the city's file format stores every field (with the slot's budget
// share, which the city keeps beside the slots).
class CCastleBuilding
{
public:
    static constexpr int32_t MAX_BUDGET = 1000000;

    int32_t m_nRequirement = 500;         // gold per month the building can use this month
    int32_t m_nBudget = 0;                // gold assigned this month
    int32_t m_nPreviousBudget = 0;        // the budget of the turn before
    int32_t m_nPreviousRequirement = 500; // the requirement of the turn before
    int32_t m_nSpare = 0;                 // kept and saved
    uint8_t m_bUnderConstruction = 0;     // construction in progress
    CDate m_ConstructionStart;            // month in which construction began
    int32_t m_nConstructionMonths = 3;    // duration in months; also the cost multiplier
    int32_t m_nLevel = 0;                 // 0 absent, 100 built; the progress in percent meanwhile

    bool IsUnderConstruction() const { return m_bUnderConstruction != 0; }
    // Budget within 0..MAX_BUDGET, requirement within max(budget, 1)..MAX_BUDGET; the previous
    // budget and requirement become the current ones.
    void Repair();
};

class CCastle
{
public:
    // ---- sizes and versions ----------------------------------------------------------------------
    static constexpr int32_t WRITE_VERSION = 45;
    static constexpr int32_t OLDEST_VERSION = 20;
    static constexpr int SPENDING_CATEGORY_COUNT = 14;
    static constexpr int BUILDING_SLOT_COUNT = 7;
    static constexpr int NATION_NAME_SET_COUNT = 2;
    static constexpr int NATION_NAME_SET_TEXTS = 4;
    static constexpr int BARRACKS_SHARE_COUNT = 4;

    // Building slots.
    enum EBuildingSlot
    {
        SLOT_BARRACKS = 0,
        SLOT_MARKET = 1,
        SLOT_STABLE = 2,
        SLOT_ARENA = 3,
        SLOT_LIBRARY = 4,
        SLOT_RESERVED = 5, // the slot without a building rule
        SLOT_SHIPYARD = 6,
    };
    // Barracks shares.
    enum EBarracksShare
    {
        BARRACKS_SUPPLY = 0,
        BARRACKS_HEAVY_INFANTRY = 1,
        BARRACKS_LIGHT_INFANTRY = 2,
        BARRACKS_ARCHERS = 3,
    };
    // Control flags.
    static constexpr int32_t CONTROL_MILITARY = 0x1;
    static constexpr int32_t CONTROL_ECONOMIC = 0x2;
    static constexpr int32_t CONTROL_CULTURE = 0x4;
    static constexpr int32_t CONTROL_SELF = 0x80000;          // the governor runs the city
    static constexpr int32_t CONTROL_NOT_PLAYER = 0x100000;   // the owner is not the player's nation

    static constexpr int32_t DEFAULT_ARMY_COMPOSITION_FLAGS = 0x423;
    static constexpr int32_t NO_HARBOUR = -1;

    // Construction months of the slots at construction.
    static constexpr int32_t INITIAL_CONSTRUCTION_MONTHS[BUILDING_SLOT_COUNT] = {3, 3, 6, 6, 12, 6, 12};

    using ArmyList = std::vector<CWorldArmy*>;

    // Builds a city with the documented values; draws the promoted philosophy and the philosophy shares
    // from the counted stream 0 (DrawInitialPhilosophy).
    CCastle();
    virtual ~CCastle(); // deletes no person, nation or army

    CCastle(const CCastle&) = delete;
    CCastle& operator=(const CCastle&) = delete;

    // ---- record ---------------------------------------------------------------------------------
    // Writes version 45. False when a write of the file failed.
    bool Write(CMyFile& file);
    // Empties the general list, reads versions 20 to 45 and repairs (RepairAfterRead). A version
    // outside 20..45 logs one line, reads nothing further, repairs and fails; so does a record cut
    // short, a count the file cannot hold or a nested record that fails (the members read before the
    // failure keep what was read). The owner, governor and generals stay stored ids until
    // ConvertLinkIDsToRealPointers.
    bool Read(CMyFile& file);
    // The repairs every read ends with: barracks shares clamped to 0..1, every slot repaired.
    void RepairAfterRead();

    // ---- links ----------------------------------------------------------------------------------
    // Binds the stored owner nation, governor and generals: unknown ids give null / are dropped; the
    // governor stays only when based here and of the owner nation; a general whose job is not officer
    // is dropped with a log line. The city is appended to its owner's own-city list.
    void ConvertLinkIDsToRealPointers(const std::function<CPerson*(int32_t)>& findPerson,
                                      const std::function<CNation*(int32_t)>& findNation);
    // Ids of the stored links (before binding) or of the bound objects: -1 for none.
    int32_t GetOwnerNationId() const;
    int32_t GetGovernorId() const;
    CNation* GetOwnerNation() const { return m_pOwnerNation; }
    CPerson* GetGovernor() const { return m_pGovernor; }
    // Set the bound links directly (new cities, change of owner or governor). The owner is a counted
    // field: every change of it (here, reading a record, binding the links) is counted in the city's
    // campaign's revisions (CCampaignRevisions::GetOwnerChanges): what is kept from the cities' owners
    // stays valid while the count stands. Another campaign's counters do not move.
    void SetOwnerNation(CNation* pNation);
    void SetGovernor(CPerson* pPerson);
    // The stored ids of the general list while it is not bound (empty afterwards).
    const CIntList& GetStoredGeneralIds() const { return m_StoredGeneralIds; }
    bool HasUnboundLinks() const { return m_bLinksStored; }

    // ---- plain access ---------------------------------------------------------------------------
    int32_t GetId() const { return m_nId; }
    void SetId(int32_t nId) { m_nId = nId; }
    CMyString GetName() const { return m_strName; } // a copy
    const char* GetNameText() const { return m_strName.GetString(); }
    void SetName(const char* psz) { m_strName.Assign(psz); }
    const CPt2i& GetPosition() const { return m_Position; }
    int32_t GetPopulation() const { return m_ResourceStore.m_nPopulation; }
    int32_t GetHappiness() const { return m_nHappiness; }
    int32_t GetUnrest() const { return m_nUnrest; }
    int32_t GetCulturePoints() const { return m_nCulturePoints; }
    bool IsInRevolt() const { return m_bInRevolt != 0; }
    bool HasHarbour() const { return m_nHarbour != NO_HARBOUR; }
    // The resources (supplies, reserves, treasury, population, ...). Every non-const access counts as
    // a write: it moves the city's resources revision (GetResourcesRevision), whatever it then does;
    // const access is free. What is kept from a city's resources stays valid while the revision
    // stands. The city's own members write through WriteResources and read through Resources.
    CCastleResource& GetResources() { return WriteResources(); }
    const CCastleResource& GetResources() const { return m_ResourceStore; }
    // A stamp of the last write of the resources: taken from the campaign's revisions
    // (CCampaignRevisions::StampResourcesAfter), so no two writes of the campaign's cities share one
    // and a city's stamps only grow (a city joining a campaign is stamped anew there).
    uint64_t GetResourcesRevision() const { return m_nResourcesRevision; }
    // The income per head as the economy queries store it (UpdateIncomePerCapita, GetKeptWealth):
    // counted as a write only when its bits change.
    void StoreIncomePerHead(double d)
    {
        if (std::bit_cast<uint64_t>(d) != std::bit_cast<uint64_t>(m_ResourceStore.m_dIncomePerHead))
            WriteResources().m_dIncomePerHead = d;
    }
    CTable& GetTable() { return *m_pTable; }
    const CTable& GetTable() const { return *m_pTable; }
    CPersonList& GetGeneralList() { return m_GeneralList; }
    CPersonList& GetResidentList() { return m_ResidentList; }
    const CPersonList& GetGeneralList() const { return m_GeneralList; }
    const CPersonList& GetResidentList() const { return m_ResidentList; }
    CCampaignData* GetCampaign() const { return m_pCampaign; }
    // The city's resources are stamped anew in the new campaign's revisions; a campaign it leaves
    // counts its owner and civilisation as changed (their later changes are counted elsewhere).
    void SetCampaign(CCampaignData* p)
    {
        if (p == m_pCampaign)
            return;
        if (m_pCampaign)
        {
            GetRevisions().NoteOwnerChange();
            GetRevisions().NoteCivilizationChange();
        }
        m_pCampaign = p;
        m_nResourcesRevision = GetRevisions().StampResourcesAfter(m_nResourcesRevision);
    }
    // The revisions its changes are counted in: its campaign's, else the detached ones.
    CCampaignRevisions& GetRevisions() const { return CCampaignRevisions::Of(m_pCampaign); }

    // ---- rule tables (campaign/CastleRules.h) ---------------------------------------------------
    // The stored civilisation when in 1..8, otherwise 0.
    int GetCivilization() const { return CASTLE_NormalizeCivilization(m_nCivilization); }
    // The stored civilisation (not normalised). A counted field: every change of it is counted in the
    // campaign's revisions (CCampaignRevisions::GetCivilizationChanges).
    int32_t GetStoredCivilization() const { return m_nCivilization; }
    void SetStoredCivilization(int32_t n)
    {
        if (m_nCivilization.Store(n))
            GetRevisions().NoteCivilizationChange();
    }
    static int GetUnitSupplyCostForCivilization(int nUnitType, int nCivilization);
    int GetUnitSupplyCost(int nUnitType) const;
    bool CanRecruitUnitType(int nUnitType) const;
    static int GetDivisionSize(int nUnitType);
    static int GetNormalDivisionSize() { return CASTLE_NORMAL_DIVISION_SIZE; }
    static double GetArmyFlagsFactor(int32_t nFlags);
    double GetArmySupplyFactor() const;
    static double GetPhilosophyAspectFactor(int nPhilosophy, int nAspect);
    double GetPhilosophyFactor(int nAspect) const;
    static int GetQuarterOf(int nValue);
    // The refill of a list of generals paid from a purse (the network lobby's refill button): each
    // general's division grows by at most max(1, division size x nPercent / 100) soldiers of his unit
    // type and never beyond the division size, each soldier paid at the civilisation's supply cost of
    // the type. Two passes in list order: first each general with an equal share of the purse as it
    // was (nBudget / number of generals), then each with whatever is left. nBudget is lowered by what
    // was spent; an empty list, or a purse of 0 or less, changes nothing. Draws nothing.
    // Without a screen: CCastle::RefillDivisions(generals, nGold, 25, nCivilization);
    static void RefillDivisions(CPersonList& persons, int32_t& nBudget, int32_t nPercent, int32_t nCivilization);

    // ---- philosophy -----------------------------------------------------------------------------
    // The constructor's draws: promoted philosophy 1..10, then three distinct philosophies 1..10
    // with shares b, d and 1 - b - d (percent draws 1..99, d redrawn until b + d <= 100).
    void DrawInitialPhilosophy();
    // The monthly drift: every share i is multiplied by (1 + m_i), m_p = dPromotedGain for the
    // promoted philosophy and m_i = random(-1, 1) * 0.07 (one draw per other philosophy, in order)
    // for the rest; then the shares are divided by their sum; a promoted share that gained less than
    // 0.01 and is below 1 receives 0.01 more and the shares are divided by their sum again. Shares
    // whose sum is not positive are left as they are (no division by zero).
    void UpdatePhilosophyShares(double dPromotedGain);
    // Raises the promoted share by x (0 <= x <= 1, otherwise nothing), at most to 1, and scales the
    // others so that the sum stays 1.
    void PromotePhilosophy(double dAmount);
    // Raises the share of the philosophy (0 .. 10) by x (0 <= x <= 1, otherwise nothing), at most to 1,
    // and scales the others so that the sum stays 1 (a philosopher's teaching).
    void AddPhilosophyShare(int nPhilosophy, double dAmount);
    // Divides the shares by their sum; false (shares unchanged) when the sum is not positive.
    bool NormalizePhilosophyShares();
    double GetPhilosophyShareSum() const;

    // ---- what persons read of their city ---------------------------------------------------------
    // Culture points per head of population, at most 1 (0 without population).
    double GetCultureIndex() const;
    // Fills the view that random persons read of a city (people/PersonLinks.h): id, region, stored
    // civilisation, owner nation id, happiness, harbour, philosophy shares, the general-skill and
    // general-honour philosophy factors, the culture index, the name, the owner's ruler and the
    // governor. The campaign's person links answer GetCityView with it.
    void FillPersonCityView(SPersonCityView& view) const;

    // ---- world armies ---------------------------------------------------------------------------
    // Removes the army from the three army lists.
    void RemoveWorldArmy(const CWorldArmy* pArmy);
    // Total strength (CWorldArmy::GetStrength) of an army list, summed in 64 bits and kept within
    // the int32 range.
    static int32_t GetArmyListStrength(const ArmyList& armies);

    // ---- residents, generals and nearby armies (CastleLinks.cpp) ---------------------------------
    // Makes the city the person's home: general list (officers), campaign list, resident list,
    // nation and base city.
    bool RegisterPerson(CPerson* pPerson);
    // Moves a person's base to another city, with travel time in his status.
    bool SendPersonTo(CPerson* pPerson, CCastle* pDestination);
    // A person based here first loses every post; then he leaves the resident list.
    void RemovePerson(CPerson* pPerson);
    // Makes a person a general of this city; non-zero when he already is one or the registering
    // succeeded.
    int32_t AddGeneral(CPerson* pPerson);
    // Sends a general's soldiers back to the reserves (the general keeps one figure, except for
    // elephants and ships).
    void ReturnDivisionToReserves(CPerson* pGeneral);
    void CollectJoblessResidents(CPersonList& out) const;
    void CollectPersonsWithJob8(CPersonList& out) const;
    void CollectResidents(CPersonList& out, bool bAdultsOnly) const;
    void CollectResidentsWithoutJobs(CPersonList& out, int32_t nJobMask) const;
    void CollectLivingPersons(CPersonList& out, int32_t nJobMask) const;
    int32_t GetPersonnelPayroll() const;
    int32_t GetTotalExpenses() const;
    void MoveGeneralToArmy(CWorldArmy* pArmy, CPerson* pPerson);
    void FillArmyFromReserves(CWorldArmy* pArmy, int32_t nPercent);
    // Tops up the nation's armies (in the capital) and then the city's own armies at 25 % while the
    // weighted land reserves stay above 1.1 x the required garrison.
    void MoveExcessReservesToArmies();
    // The land garrison the city wants to keep (kind 0; any other kind 0).
    int32_t GetRequiredGarrison(int32_t nKind) const;
    void ChooseArmyCommanders(CPersonList& out, int nCount, bool bFromGovernment) const;
    // The owner's armies and the armies at war with the owner whose move cost from the city is at
    // most 600, in army-list order (m_OwnArmiesInReach, m_EnemyArmiesInReach); cleared without a
    // campaign or an owner. While a turn runs the candidates come from the campaign's reach index
    // (campaign/ArmyReachIndex.h).
    void UpdateNearbyArmies();
    // Appends the armies of the owner's all-armies list whose relation to the owner is within the mask,
    // whose move cost to the point is at most nMaxCost and, with a positive limit, that fewer than
    // nLimit world armies of the owner's cities have as their target.
    void CollectArmiesNear(ArmyList& out, int32_t nMask, const CPt2i& pt, int32_t nMaxCost, int32_t nLimit) const;
    // Own strength over enemy strength + 1 around the city: radius 2 over the nearby-army lists
    // (refreshed), any other radius over the armies within move cost 300 x radius; the own side adds
    // the land reserve strength.
    double GetForceRatio(int32_t nRadius);
    // Reserve strength: kind 0 land (heavy and light infantry, cavalry, archers, elephants), 1 naval,
    // weighed by the best candidate person's unit strength (plain counts without one); other kinds 0.
    // While the campaign's kept look-ups answer, the land strength is kept and found again only when
    // the best candidate, his counted fields (CPerson::GetMilitaryRevision: skills, base city, campaign),
    // a reserve count, a city's civilisation or the person links changed (across scopes too); in
    // check mode every kept answer is compared with the sum.
    int32_t GetReserveStrength(int32_t nKind) const;
    int32_t GetReserveStrengthLiterally(int32_t nKind) const; // the sum
    // Among the residents with a post here that are neither ruling family nor palace post holders, the
    // one of the highest job rank (the first of equals); null for none. While the campaign's kept
    // look-ups answer (CArmyReachIndex::IsAnswering) the answer is kept and found again only when the
    // resident list or a counted field of any person (CPerson::GetMilitaryChangeCount: the job and
    // base city it reads) changed, or the scope was opened again; in check mode every kept answer is
    // compared with the walk.
    CPerson* GetBestCandidatePerson() const;
    CPerson* FindBestCandidatePerson() const; // the walk over the residents
    // 16 x the city's stored influence cost at the cell of a world point.
    int32_t GetMoveCost(const CPt2i& pt) const;
    // The stored 16-bit influence cost of this city at the cell of a world point, as the city's
    // campaign answers it (CCampaignWorldQueries::GetInfluenceCost: its influence map once it is set
    // up, else 0); 0 without a campaign.
    int32_t GetInfluenceCost(const CPt2i& pt) const;
    // Every resident dies (cause 10, personnel of a captured city put to death). The walk goes over a
    // copy of the resident list, from which each death removes the person.
    void ExecuteAllPersons(bool bNotify);

    // ---- generals, raising world armies (CastleArmies.cpp); owner, governor, control and new
    //      persons (CastleOwner.cpp) ----
    // Stores the army-composition word; true when its size factor is 0 or more.
    bool SetArmyCompositionFlags(int32_t nWord);
    // Appends generals of the general list to out (present only: alive, active and older than 14;
    // holding back the best: after one general of leadership 80 or more, up to five more such are
    // skipped) while nMax is -1 or out holds fewer than nMax; then creates new officers until out
    // holds nMax.
    void CollectAvailableGenerals(CPersonList& out, bool bPresentOnly, int32_t nMax, bool bHoldBackBest);
    // Divisions of a unit type in an army raised with the composition word.
    int32_t GetDivisionCount(int nUnitType, int32_t nWord) const;
    // Computer raising of a land army from the composition word; null when nothing was raised.
    CWorldArmy* RaiseWorldArmy(int32_t nKind, int32_t nWord, int32_t nMaxArmies, bool bNational, int32_t nKeptBack);
    CWorldArmy* CreateWorldArmy(int32_t nKind, int32_t nMaxArmies, double dFraction, int32_t nHeavyInfantry,
                                int32_t nLightInfantry, int32_t nCavalry, int32_t nArchers, int32_t nElephants,
                                bool bNational, int32_t nKeptBack);
    CWorldArmy* RaiseFleet(int32_t nKind, int32_t nWord, int32_t nMaxFleets, bool bNational);
    CWorldArmy* CreateFleet(int32_t nKind, int32_t nMaxFleets, double dFraction, int32_t nShips, bool bNational,
                            int32_t nShipsKept);
    // Staffs an army (or fleet) from the present generals and fills it from the reserves at 100 %.
    void AssignGeneralsToArmy(CWorldArmy* pArmy);
    bool IsGeneralOnDuty(int32_t nPersonId) const;
    // Every based army without bit 0x10000 in its orders takes the city's army orders (without it).
    void PassOrdersToArmies();
    // PassOrdersToArmies, then the army AI of every based army whose AI flag is set.
    void UpdateArmiesAI();
    // The computer's army raising of the end of turn: land armies while the city can raise one and holds
    // fewer than four, then fleets likewise. A failed raising stops each loop. With pCare (armies move)
    // each new army gets its care at once: control, reach, supply path, three months of supplies.
    void RaiseComputerArmies(CWorldArmyRoutes* pCare);

    bool IsDirectControl() const { return (m_nControlFlags & CONTROL_SELF) == 0; }
    bool IsSelfControl() const { return (m_nControlFlags & CONTROL_SELF) != 0; }
    // With 0x80000: self control with the balanced style; without it: direct control. Always true.
    bool SetControlMode(int32_t nFlags);
    bool IsGovernor(int32_t nPersonId) const;
    // The campaign's person with the id becomes governor (null for -1 or an unknown id); his superior
    // becomes the owner's prime minister.
    void SetGovernorById(int32_t nPersonId);
    // 0 the candidate already governs, 1 appointed, 2 the old governor refused his new job, 4 the
    // candidate refused.
    int32_t AppointGovernor(CPerson* pCandidate, int32_t nRefusalJob, int32_t nOldGovernorJob, CCastle* pOldGovernorCity);
    void AppointGovernorAutomatically();
    // Change of owner (conquest with bByForce, defection or annexation): loss of the fraction in
    // buildings, happiness, culture and resources, the fall of a capital, removal of a nation left
    // without cities. Returns the city, or null when the player's nation lost its last capital.
    CCastle* ChangeOwner(CNation* pNation, double dLossFraction, bool bByForce);
    // A new random person of the campaign based in this city, with the given job (id -1: the next
    // free id); with a positive fraction he receives a division of his unit type at that fraction.
    CPerson* CreatePerson(int32_t nId, int32_t nJob, double dFraction);
    // Null when the treasury is negative; otherwise a new officer.
    CPerson* RecruitGeneral();
    // A random person arriving in the city; null when the random generation fails.
    CPerson* CreateVisitor(int32_t nRoyalChance, const char* pszDataFolder, int32_t nCivilization, bool bSexOdds,
                           const char* pszPortraitFolder, int32_t nSex, int32_t nAge);
    // Governors become generals here and lose 100 loyalty; every other resident dies (cause 10).
    void ExecuteAllButGovernors(bool bNotify);
    int32_t GetGovernorPayrollUnits() const;
    int32_t GetGovernmentPayrollUnits() const;
    int32_t GetOfficerPayrollUnits() const;
    bool IsUnrestDangerous() const;

    // ---- buildings (CastleBuildings.cpp) --------------------------------------------------------
    // Base cost of a slot: barracks 100, arena 200, shipyard 800, the others 300; a slot outside 0..6
    // gives 0. The cost is the base cost times the slot's construction months.
    static int32_t GetBuildingBaseCost(int nSlot);
    int32_t GetBuildingCost(int nSlot) const;
    // Pays the cost (the whole treasury and reserved gold when it is larger) and starts the slot at
    // the date, level 0. The barracks resets its four shares to 0.25, 0.25, 0.35, 0.15.
    void StartBuildingConstruction(int nSlot, const CDate& start, int32_t nCost);
    bool IsBuildingSlotEmpty(int nSlot) const;
    // Base (arena 0.4 built / 0.2, others 0.1 built / 0) plus the share of last month's requirement
    // the budget covered; 0 for a slot outside 0..6.
    double GetBuildingEfficiency(int nSlot) const;
    // The seven requirements of the month and, for a player-run city, the budgets from the shares;
    // a computer-run city gives unbuilt slots nothing and returns budget beyond requirement.
    void UpdateBuildingCapacities();
    int32_t GetTotalBuildingBudget(bool bWithPayroll, bool bPrevious) const;
    // round(100 x n / 5), n the built slots among 0..4.
    int32_t GetBuildingCompletionPercent() const;
    // After loading: a slot whose completion counter is positive is built. Returns 100.
    int32_t FixBuildingLevels();
    // Month-end progress of the slots under construction (0, 3, 1, 4, 2; slots 5 and 6 never).
    void AdvanceConstruction();
    // A city the player runs himself: owner is the player's nation and not self-governed.
    bool IsComputerControlled() const;

    // ---- economy, strength and cost queries (CastleEconomy.cpp) --------------------------------
    double GetGovernmentEfficiency(int nAspect, int32_t nJob = 0) const;
    double GetEconomyEfficiency() const;
    // 0.07 x economy efficiency, stored as the income per head; every query below that needs the
    // income per head computes and stores it this way.
    double UpdateIncomePerCapita();
    int32_t GetTaxIncome(bool bWithTrade, double dRate);
    int32_t GetWealth();
    int32_t GetOverallValue();
    int32_t GetTotalIncome();
    double GetEconomyScore();
    // The trade route cost to another city, as the city's campaign answers it
    // (CCampaignWorldQueries::GetTradeRouteCost: the stored route once the influence map is set up,
    // else the other city's move cost at this city's position); without a campaign that move cost.
    double GetTradeRouteCost(const CCastle& other) const;
    int32_t GetTradeIncomeWith(CCastle& other);
    int32_t GetTradeIncome();
    double GetCulturePerHead() const;
    int32_t GetStrength();
    // The same with the strength of the owner's national armies given (the sum GetStrength forms:
    // NationalArmiesStrength), for callers that weigh many cities of one nation at once.
    int32_t GetStrength(int64_t nNationalArmies);
    int32_t GetStrength(int64_t nNationalArmies, const std::function<int32_t(const CWorldArmy&)>& requirement);
    static int64_t NationalArmiesStrength(const CNation* pNation);
    double GetStrengthScore();
    double GetMoveCostFromCity(const CCastle& other) const;
    // 16 x the cost at point b's cell in the table of the city that owns point a's cell; 0 when no
    // city owns it or the influence map is not set up.
    int32_t GetMoveCostBetween(const CPt2i& a, const CPt2i& b) const;
    bool MatchesRelation(const CNation* pNation, int32_t nMask, int32_t& nOutBits, const CNation* pOther) const;
    // Seven warning bits recomputed (0x10, 0x20, 0x80, 0x100, 0x200, 0x400, 0x800); the other bits
    // pass. A zero divisor counts as "not below 1". Nothing changes without an advisor.
    int32_t GetWarningFlags(const CPerson* pAdvisor, int32_t nFlags);

    // ---- recruitment, reserves and garrison (CastleRecruit.cpp) --------------------------------
    // Adds to the population, kept within 100..9,999,999.
    void AddPopulation(int32_t nDelta);
    void UpdateReserveLimits();
    void TopUpMilitia();
    // TopUpMilitia, then BuyFromBudgets.
    void RecruitFromBudgets();
    // The budget part of the recruitment: soldiers, supplies and ships bought with the barracks,
    // stable and shipyard budgets, each within its reserve limit.
    void BuyFromBudgets();
    void ResetUnitShares();
    int32_t GetReserveCount(int nUnitType) const;
    bool FillDivisionFromReserves(CPerson* pGeneral, double dFraction, int nUnitType, bool bPartial);
    static int32_t FillDivisionsFromPool(CPersonList& persons, int32_t nPool, int32_t nPercent, int nCivilization);
    static int32_t FillDivisionsFromPoolFully(CPersonList& persons, int32_t nPool, int nCivilization);
    bool HasReservesFor(int32_t nWord, double dMissing, int32_t nKeptBack) const;
    bool HasShipsFor(int32_t nWord, double dMissing, int32_t nKeptBack) const;
    bool CanRaiseArmy(bool bWithGarrison, bool bNational) const;
    bool CanRaiseFleet() const;
    int32_t GetSupplyNeedForRaising() const;
    double GetSupplyRatio() const;
    int32_t GetMilitaryUnitTotal() const;
    // Supply need of the world armies based here (and, for a capital, the nation's national armies).
    int32_t GetArmiesSupplyNeed() const;
    // The same two with each army's route supply requirement answered by the caller (the value
    // CWorldArmy::GetRouteSupplyRequirement gives), for callers that weigh many cities at once and
    // keep each army's while nothing changes.
    using RouteRequirement = std::function<int32_t(const CWorldArmy&)>;
    int32_t GetArmiesSupplyNeed(const RouteRequirement& requirement) const;
    double GetSupplyRatio(const RouteRequirement& requirement) const;
    // round(clamp(75 / temperament, 0.25, 1.75)) of the owner's ruler; 1 without one. Temperament 0
    // takes the upper clamp.
    int32_t GetRulerTemperamentFactor() const;
    bool IsCapital() const;

    // ---- monthly expenses and automatic budget (CastleExpenses.cpp) ----------------------------
    void PaySalaries();
    void RunMonthlyExpenses(int32_t nStyleFlags);
    // The month's gross income (trunc(income per head x population)) and, outside a revolt, the
    // city's tax of it into the treasury.
    void CollectCityIncome();
    // Budget and requirement of every slot become the previous ones (end of the computer turn).
    void KeepPreviousBudgets();
    // False with the first figure that is not a finite number named in strWhat.
    bool CheckFiniteFigures(std::string& strWhat) const;

    // ---- city month (CastleMonth.cpp) ----
    // Growth and taxes of the month (skipped in revolt): 1 % growth, the city tax into the treasury,
    // the national tax into the owner's capital and the owner's national tax income of the month.
    void GrowAndTax(double dFactor);
    // The nine monthly steps of one city, in order: unrest and revolt, philosophy drift, happiness,
    // culture, education, officers' honour, building requirements, reserve limits, recruitment.
    void RunMonthlySteps(double dFactor);
    // The same within a pass over the cities (CCastleList::RunMonthlyTurn) that groups the armies
    // near each city once for all of them (see CCityMonthArmies in CastleMonth.cpp); null: each city
    // finds them alone.
    void RunMonthlySteps(double dFactor, CCityMonthArmies* pPassArmies);
    // Unrest from unhappiness and the unrest of the owner's cities around, its fall under the garrison,
    // the outbreak, losses and end of a revolt.
    void UpdateUnrest();
    void UpdateUnrest(CCityMonthArmies* pPassArmies);
    // The month's drift: the promoted philosophy gains G(recruitment aspect) x (library efficiency + 1)
    // x 0.5 x 0.2; the others drift at random (see UpdatePhilosophyShares(double)).
    void UpdatePhilosophyShares();
    // Basic, entertainment and spiritual happiness, the target and the new happiness (3/4 old, 1/4
    // target), the happiness change and the leaders' popularity. The factor is not used.
    void UpdateHappiness(double dFactor);
    // Culture points += round(library efficiency x P(culture) x G(recruitment aspect) x factor x 0.001 x
    // population), kept within 0..5,000,000.
    void AccumulateCulture(double dFactor);
    // Residents gain political skill (up to their resolve) when the city's culture reaches them.
    void EducateResidents();
    // Officers' honour drifts toward the governor's honour and the city's honour philosophy.
    void InfluenceOfficersHonour();
    // Supplies lose supplies / 100.
    void SpoilSupplies();
    // The three parts of happiness as the month computes them.
    double GetBasicHappiness() const;
    double GetEntertainmentHappiness() const;
    double GetSpiritualHappiness() const;
    // Happiness kept within 0.01..100, times 0.010001000100010001 (0..1).
    double GetHappinessScore() const;
    static constexpr int32_t MAX_CULTURE_POINTS = 5000000;

    // ---- computer-run city management (CastleManagement.cpp) ----
    // For a computer-run city: orders, automatic governor, the style's tax and building, the tax
    // limit; for every city: surplus reserves to the armies.
    void ManageComputerCity();
    // Reserved gold becomes min(treasury, reserved gold); returns the treasury.
    int32_t ClampReservedGold();
    void ManageMilitaryStyle();
    void ManageEconomicStyle();
    void ManageCultureStyle();
    void ManageBalancedStyle();

    // ---- members, in declaration order ----------------------------------------------------------
    int32_t m_nSpareA = 0;
    int32_t m_nVersion = -1;
    int32_t m_nSpareB = 1;
    double m_adSpendingWeights[SPENDING_CATEGORY_COUNT] = {};
    // Two name sets for a nation founded at this city (first to fourth text each).
    CMyString m_aNationNameSets[NATION_NAME_SET_COUNT][NATION_NAME_SET_TEXTS];
    CCastleBuilding m_aBuildings[BUILDING_SLOT_COUNT];
    double m_adPhilosophyShares[PHILOSOPHY_COUNT] = {};
    int32_t m_nPromotedPhilosophy = 1;
    double m_dSpareA = 0.0;
    int32_t m_nBuildingSpendingTally = 0;
    double m_dShareC = 0.0;
    double m_dShareD = 0.0;
    double m_dShareE = 0.0;
    double m_dCavalryShare = 0.85;
    double m_dElephantShare = 0.15;
    double m_adBarracksShares[BARRACKS_SHARE_COUNT] = {0.25, 0.25, 0.25, 0.25};
    int32_t m_nRegion = -1;
    int32_t m_nHarbour = NO_HARBOUR; // not saved
    CCounted<int32_t, CCastle> m_nCivilization{-1}; // SetStoredCivilization
    double m_dSpareB = 1.0;
    uint8_t m_nSpareC = 80;
    uint8_t m_nSpareD = 75;
    int32_t m_nUnrest = 0;
    uint8_t m_bInRevolt = 0;
    std::unique_ptr<CTable> m_pTable;
    CPt2i m_Position{200, 200};
    CCounted<CNation*, CCastle> m_pOwnerNation; // SetOwnerNation
    int32_t m_nControlFlags = 0;
    int32_t m_nSpareE = 0;
    int32_t m_nRaisedArmyOrders = 2;
    int32_t m_nArmyOrders = 0;
    int32_t m_nSpareF = 0;
    CPersonList m_GeneralList;  // saved as ids
    CPersonList m_ResidentList; // not saved
    int32_t m_nId = 0;
    CMyString m_strName;
    CMyString m_strTextG;
    CMyString m_strTextH;
    uint8_t m_bFlagI = 1;
    uint8_t m_nSpareJ = 0;
    CPerson* m_pGovernor = nullptr;
    int32_t m_nSpareK = 0;
    int32_t m_nSpareL = 0;
    int32_t m_nArmyCompositionFlags = DEFAULT_ARMY_COMPOSITION_FLAGS;
    CIntList m_IdListM;
    CIntList m_IdListN; // not saved
private:
    // The resources: every non-const access stamps them (WriteResources). A city made stamps them in
    // the detached revisions (it has no campaign yet).
    CCastleResource m_ResourceStore;
    uint64_t m_nResourcesRevision = CCampaignRevisions::Detached().StampResourcesAfter(0);
    CCastleResource& WriteResources()
    {
        m_nResourcesRevision = GetRevisions().StampResourcesAfter(m_nResourcesRevision);
        return m_ResourceStore;
    }
    const CCastleResource& Resources() const { return m_ResourceStore; }
    void StoreOwnerNation(CNation* pNation)
    {
        if (m_pOwnerNation.Store(pNation))
            GetRevisions().NoteOwnerChange();
    }

public:
    double m_adBudgetShares[BUILDING_SLOT_COUNT] = {};
    double m_dPayrollFactor = 1.0;
    double m_dTaxRate = 0.3;
    int32_t m_nSpareO = 0;
    int32_t m_nGrossIncome = 0;
    int32_t m_nTradeIncome = 0;
    int32_t m_nMigration = 0;
    int32_t m_nHappiness = 0;
    double m_dBasicHappiness = 0.0;
    double m_dEntertainmentHappiness = 0.0;
    double m_dSpiritualHappiness = 0.0;
    int32_t m_nHappinessChange = 0;
    int32_t m_nCulturePoints = 0;
    int32_t m_anSpending[SPENDING_CATEGORY_COUNT] = {};
    CPathMapInformation* m_pLandPathMap = nullptr; // not owned, not saved
    ArmyList m_BasedArmies;        // world armies based here; not saved
    ArmyList m_EnemyArmiesInReach; // not saved
    ArmyList m_OwnArmiesInReach;   // not saved
    CCampaignData* m_pCampaign = nullptr;

    // The kept best candidate (GetBestCandidatePerson) and what it was found from; not saved.
    struct SCandidateKey
    {
        uint64_t nPersonChanges = 0;
        uint64_t nResidentRewrites = 0;
        size_t nResidents = 0;
        uint64_t nOpenings = 0;
        int32_t nCityId = 0;
        bool operator==(const SCandidateKey&) const = default;
    };
    mutable CMemo<SCandidateKey, CPerson*> m_KeptCandidate;
    // The kept land reserve strength (GetReserveStrength(0)) and what it was found from besides the
    // candidate's revision (its nSince); not saved.
    struct SReserveKey
    {
        const CPerson* pPerson = nullptr;
        uint64_t nPersonEpoch = 0;
        uint64_t nCivilizationChanges = 0;
        int32_t anCounts[5] = {};
        bool operator==(const SReserveKey&) const = default;
    };
    mutable CMemo<SReserveKey, int32_t> m_KeptReserve;

    // Stored links of a city read from a file, until ConvertLinkIDsToRealPointers.
    int32_t m_nStoredOwnerNationId = -1;
    int32_t m_nStoredGovernorId = -1;
    CIntList m_StoredGeneralIds;
    bool m_bLinksStored = false;

    // ---- the military assessment's figures of the city, kept (CastleRecruit.cpp, CastleEconomy.cpp)
    // The army sums behind its strength and soldiers: the route supply requirement of the armies
    // based here and, in a capital, of the nation's armies (GetArmiesSupplyNeed, clamped), and the
    // soldiers of the based armies and, in a capital, of the nation's national armies (the armies'
    // part of GetMilitaryUnitTotal, unclamped).
    struct SArmySums
    {
        int32_t nNeed = 0;
        int64_t nUnits = 0;
        bool operator==(const SArmySums&) const = default;
    };
    // The sums kept while the look-ups answer and nothing they read changed (the armies listed, their
    // generals' lists, revisions, homes, positions and camps, the owners, the civilisations, the
    // scope); false (nothing kept) when the look-ups do not answer or an army has a route to cost or
    // no campaign: the caller weighs the armies itself. Check mode compares with ArmySumsLiterally.
    bool GetKeptArmySums(SArmySums& sums) const;
    SArmySums ArmySumsLiterally() const;
    // GetStrength and GetMilitaryUnitTotal from the sums: the same arithmetic.
    int32_t GetStrengthForNeed(int64_t nNationalArmies, int32_t nNeed);
    int32_t GetMilitaryUnitTotalFor(int64_t nArmyUnits) const;
    double GetSupplyRatioForNeed(int32_t nNeed) const;
    // GetWealth with the owner's GetGovernmentEfficiency(5) given (0.01 without an owner: see
    // OwnerEconomyEfficiency), its economy efficiency kept while the look-ups answer and its inputs
    // (philosophy shares, the market's level, budget and requirement of the turn before, the
    // governor and his political skill, the owner's efficiency, bit for bit) stand; the income per
    // head is stored as GetWealth stores it.
    int32_t GetKeptWealth(double dOwnerEfficiency);
    static double OwnerEconomyEfficiency(const CNation* pOwner);
    double GetEconomyEfficiencyWith(double dOwnerEfficiency) const;
    // How often the kept army sums and economy efficiency were found afresh (tests, profiles).
    uint64_t GetArmySumsFinds() const { return m_nArmySumsFinds; }
    uint64_t GetEconomyFinds() const { return m_nEconomyFinds; }

private:
    bool ReadVersioned(CMyFile& file, int32_t nVersion);

    // ---- the runs of plain fields Read and Write share (RECORD_ReadRun / RECORD_WriteRun) -------------
    // In file order; Since gives the layouts of older versions (listed at the top of Castle.cpp), bytes
    // they hold that nothing keeps are skipped. The links between the runs (the general list) and the
    // nested table and resource records are read and written by hand.
    static constexpr int OLD_BLOCK_COUNT = 8; // versions 20 to 37 store eight building blocks

    // From the raised-army orders to id list M. The owner and governor go out as the stored ids, which
    // Write sets from the links first.
    template <class V> static void VisitHead(V& v, CCastle& self)
    {
        v("raised-army orders", self.m_nRaisedArmyOrders);
        v("army orders", self.m_nArmyOrders);
        v("spare K", self.m_nSpareK);
        v("spare L", self.m_nSpareL);
        if (!v.Since(30))
            v.Skip("old word", 4);
        if (v.Since(28))
            v("control flags", self.m_nControlFlags);
        v("spare E", self.m_nSpareE);
        v.Record("position", self.m_Position);
        v("id", self.m_nId);
        v("spare B", self.m_nSpareB);
        v("owner nation id", self.m_nStoredOwnerNationId);
        v("spare A", self.m_nSpareA);
        v("governor id", self.m_nStoredGovernorId);
        if (!v.Since(39))
            v.Skip("old words", 12);
        v("spare double B", self.m_dSpareB);
        v("spare C", self.m_nSpareC);
        v("spare D", self.m_nSpareD);
        v("unrest", self.m_nUnrest);
        v.Text("text H", CMyString::MAX_READ_LENGTH, self.m_strTextH);
        v.Text("text G", CMyString::MAX_READ_LENGTH, self.m_strTextG);
        v.Text("name", CMyString::MAX_READ_LENGTH, self.m_strName);
        v.Record("id list M", self.m_IdListM);
    }

    // From the region to the payroll factor (behind the resource record).
    template <class V> static void VisitBody(V& v, CCastle& self)
    {
        v("region", self.m_nRegion);
        v("tax rate", self.m_dTaxRate);
        v("gross income", self.m_nGrossIncome);
        v("trade income", self.m_nTradeIncome);
        v("migration", self.m_nMigration);
        v("happiness", self.m_nHappiness);
        v("happiness change", self.m_nHappinessChange);
        v("culture points", self.m_nCulturePoints);
        if (!v.Since(44))
            v.Skip("old word", 4);
        v("spending element 13", self.m_anSpending[SPENDING_CATEGORY_COUNT - 1]);
        v("army composition flags", self.m_nArmyCompositionFlags);
        if (v.Since(21))
            v("spending", self.m_anSpending);
        else // 13 elements: the last keeps the value of its own field
            for (int i = 0; i < SPENDING_CATEGORY_COUNT - 1; ++i)
                v("spending", self.m_anSpending[i]);
        v("flag I", self.m_bFlagI);
        v("spare J", self.m_nSpareJ);
        v("civilisation", self.m_nCivilization.Raw());
        v("barracks shares", self.m_adBarracksShares);
        v("spare double A", self.m_dSpareA);
        v("building-spending tally", self.m_nBuildingSpendingTally);
        v("share E", self.m_dShareE);
        v("cavalry share", self.m_dCavalryShare);
        v("elephant share", self.m_dElephantShare);
        v("share C", self.m_dShareC);
        v("share D", self.m_dShareD);
        if (!v.Since(38))
            v.Skip("old doubles", 40);
        v("promoted philosophy", self.m_nPromotedPhilosophy);
        v("philosophy shares", self.m_adPhilosophyShares);
        VisitBuildings(v, self);
        if (v.Since(21) && !v.Since(45))
            v.Skip("old words", 28);
        if (v.Since(21))
            v("spare O", self.m_nSpareO);
        if (v.Since(25) && !v.Since(35))
            RECORD_Drop<CIntList>(v, "old id list");
        if (v.Since(26))
        {
            v("basic happiness", self.m_dBasicHappiness);
            v("entertainment happiness", self.m_dEntertainmentHappiness);
            v("spiritual happiness", self.m_dSpiritualHappiness);
        }
        if (v.Since(27) && !v.Since(37))
        {
            RECORD_Drop<CIntList>(v, "old id list");
            RECORD_Drop<CIntList>(v, "old id list");
        }
        if (v.Since(29))
            v("in revolt", self.m_bInRevolt);
        if (v.Since(31))
            v("spare F", self.m_nSpareF);
        if (v.Since(32) && !v.Since(33))
            RECORD_Drop<CStringList>(v, "old string list");
        if (v.Since(33))
            for (auto& set : self.m_aNationNameSets)
                for (CMyString& text : set)
                    v.Text("nation name", CMyString::MAX_READ_LENGTH, text);
        if (v.Since(34))
            v("spending weights", self.m_adSpendingWeights);
        if (v.Since(41))
            v("payroll factor", self.m_dPayrollFactor);
    }

    // The building blocks: the slots in order and each slot's budget share. Versions 20 to 37 store
    // eight blocks: block 7 is dropped, and so is block 3 in version 37 (slot 3 keeps its values).
    template <class V> static void VisitBuildings(V& v, CCastle& self)
    {
        const bool bEightBlocks = !v.Since(38);
        const bool bDropArena = bEightBlocks && v.Since(37);
        for (int i = 0; i < (bEightBlocks ? OLD_BLOCK_COUNT : BUILDING_SLOT_COUNT); ++i)
        {
            if (i >= BUILDING_SLOT_COUNT || (bDropArena && i == SLOT_ARENA))
            {
                CCastleBuilding dropped;
                double dDroppedShare = 0.0;
                VisitBuildingBlock(v, dropped, dDroppedShare);
            }
            else
                VisitBuildingBlock(v, self.m_aBuildings[i], self.m_adBudgetShares[i]);
        }
    }
    // Versions 38 and 39 hold no share (Read computes it); older ones neither the share nor the
    // previous values.
    template <class V> static void VisitBuildingBlock(V& v, CCastleBuilding& block, double& dShare)
    {
        v("budget", block.m_nBudget);
        v("under construction", block.m_bUnderConstruction);
        v.Record("construction start", block.m_ConstructionStart);
        v("construction months", block.m_nConstructionMonths);
        v("level", block.m_nLevel);
        v("spare", block.m_nSpare);
        v("requirement", block.m_nRequirement);
        if (v.Since(42))
            v("previous budget", block.m_nPreviousBudget);
        if (v.Since(43))
            v("previous requirement", block.m_nPreviousRequirement);
        if (v.Since(40))
            v("budget share", dShare);
    }
    // The nearby-army lists and the force ratio of a radius other than 2, looking at every army of
    // the campaign (the reach index's check compares with these).
    void CollectNearbyArmiesLiterally(ArmyList& own, ArmyList& enemy) const;
    double GetForceRatioLiterally(int32_t nRadius) const;
    // The owner's own cities within the month's neighbour cost (CastleMonth.cpp); needs the campaign
    // and the owner.
    void CollectNeighbours(CCastleList& out) const;
    // The owner's and its military allies' armies near the city that hold the garrison down
    // (CollectArmiesNear at the city's position), from the pass's table when there is one.
    void CollectGarrisonArmies(ArmyList& out, CCityMonthArmies* pPassArmies) const;

    // The kept army sums (GetKeptArmySums): the counters and links they were found at, each army's
    // list, home, position and camp (in the order summed), and the generals' revisions (nSince).
    struct SArmyStamp
    {
        const CWorldArmy* pArmy = nullptr;
        uint64_t nGeneralRewrites = 0;
        size_t nGenerals = 0;
        const CCastle* pHome = nullptr;
        CPt2i ptPosition;
        uint8_t bEncamped = 0;
        uint8_t bNational = 0;
        bool operator==(const SArmyStamp&) const = default;
    };
    struct SArmySumsHead
    {
        uint64_t nPersonEpoch = 0;
        uint64_t nOwnerChanges = 0;
        uint64_t nCivilizationChanges = 0;
        uint64_t nOpenings = 0;
        const CCastle* pFirstCity = nullptr; // prices the units of an army without a home
        const CNation* pOwner = nullptr;
        bool bCapital = false;
        bool operator==(const SArmySumsHead&) const = default;
    };
    struct SArmySumsKey
    {
        SArmySumsHead head;
        size_t nBased = 0;               // the based armies first, then a capital's nation's
        std::vector<SArmyStamp> armies;
        bool operator==(const SArmySumsKey&) const = default;
    };
    mutable CMemo<SArmySumsKey, SArmySums> m_KeptArmySums;
    mutable SArmySumsKey m_ArmySumsScratch; // a key made afresh (its room kept)
    // The kept economy efficiency (GetKeptWealth); doubles as their bits.
    struct SEconomyKey
    {
        uint64_t anShares[PHILOSOPHY_COUNT] = {};
        int32_t nMarketLevel = 0;
        int32_t nMarketBudget = 0;
        int32_t nMarketRequirement = 0;
        const CPerson* pGovernor = nullptr;
        int32_t nGovernorSkill = 0;
        uint64_t nOwnerEfficiency = 0;
        bool operator==(const SEconomyKey&) const = default;
    };
    CMemo<SEconomyKey, uint64_t> m_KeptEconomy; // the efficiency's bits
    mutable uint64_t m_nArmySumsFinds = 0;
    uint64_t m_nEconomyFinds = 0;
};
