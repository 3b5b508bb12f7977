// CNationMilitaryPlan: a nation's monthly view of the balance of power.
//
// Once a month the nation's assessment fills the power table with the military strength, nearby
// armies, economic power and soldiers of the nation itself and of every other nation, summed by the
// relation level each has toward this nation, sorts the campaign's world armies into all / enemy /
// allied lists, and derives a posture code (1 most favourable .. 16 least) from two force ratios.
// The plan also keeps the nation's war target and its situation word (posture in the low five bits,
// situation flags above).
//
// Record (version 2, little-endian int32 throughout):
//   version, reserved A, reserved B[0..3], strongest strength, weakest strength, strongest id,
//   weakest id, reserved C, reserved H, reserved B[3] again, target id, reserved I, reserved D,
//   reserved F, reserved E, reserved H again, reserved G[1], reserved G[0], reserved G[2..4],
//   situation word, power table column by column (columns 0..6, rows 0..4 each),
//   enemy armies, allied armies, all armies (world-army id lists, see people/LinkList.h).
// A field stored twice is read twice; the second value stands.
// Version 1 has the same fields but its three army lists hold whole world-army records; they are
// read and dropped (the lists stay empty until the next assessment).
// The fields are declared once (VisitRecord, base/RecordFields.h).
#pragma once

#include "base/RecordFields.h"
#include "people/LinkList.h"

#include <cstdint>
#include <map>

class CMyFile;
class CWorldArmy;
class CPersonList;
class CNationList;
class CDerivedCastleList;
class CCastleList;

class CNationMilitaryPlan
{
public:
    static constexpr int32_t VERSION = 2;

    // Rows of the power table.
    static constexpr int ROW_MILITARY = 0;
    static constexpr int ROW_NEARBY_ARMIES = 1;
    static constexpr int ROW_ECONOMY = 2;
    static constexpr int ROW_SOLDIERS = 3;
    static constexpr int ROW_COMBINED = 4;
    static constexpr int ROWS = 5;
    // Columns are relation levels: 0 at war, 1 hostile, 2 neutral, 3 allied, 4 military treaty,
    // 5 the nation itself; column 6 is never filled.
    static constexpr int COL_WAR = 0;
    static constexpr int COL_HOSTILE = 1;
    static constexpr int COL_NEUTRAL = 2;
    static constexpr int COL_ALLIED = 3;
    static constexpr int COL_MILITARY_TREATY = 4;
    static constexpr int COL_SELF = 5;
    static constexpr int COLUMNS = 7;

    static constexpr int32_t INIT_WEAKEST = 9999999;
    static constexpr int32_t POSTURE_MASK = 0x1f;

    using ArmyLinks = CLinkList<CWorldArmy>;

    CNationMilitaryPlan(); // clears the campaign links and runs Init
    virtual ~CNationMilitaryPlan();

    CNationMilitaryPlan(const CNationMilitaryPlan&) = delete;
    CNationMilitaryPlan& operator=(const CNationMilitaryPlan&) = delete;

    // The values after Init: figures and ids as documented, power table 0, army lists emptied
    // (armies are not deleted), target id -1, situation word 0. Reserved H and I are left alone.
    void Init();
    void Reset() { Init(); }

    // The campaign's lists, set by the campaign after every reset; not saved.
    void SetCampaignLinks(CPersonList* pPersons, CNationList* pNations, CDerivedCastleList* pDerivedCastles,
                          CCastleList* pCastles);
    CPersonList* GetCampaignPersons() const { return m_pPersons; }
    CNationList* GetCampaignNations() const { return m_pNations; }
    CDerivedCastleList* GetCampaignDerivedCastles() const { return m_pDerivedCastles; }
    CCastleList* GetCampaignCastles() const { return m_pCastles; }

    // Row 4 (combined power) for columns 0 to 5: (w0 * row 0 + w2 * row 2 + w3 * row 3) / (w0 + w2 + w3),
    // truncated toward zero. The assessment passes 1.5, 1.0 and 0.7. Weights that sum to 0 or less
    // leave row 4 at 0.
    void ComputeCombinedPower(double w0, double w2, double w3);

    // Sets the situation word to the posture code from the strengths of row 0: own (column 5) against
    // the nations at war (column 0), and allies (column 3) against the hostile (column 1).
    void UpdatePosture(int level, double aggressiveness);
    int32_t GetPosture() const { return m_nSituationWord & POSTURE_MASK; }

    // Power table. Out-of-range cells read 0 and ignore writes.
    int32_t GetPower(int row, int column) const;
    void SetPower(int row, int column, int32_t value);
    void AddPower(int row, int column, int32_t value);

    // The nation's own figures (column 5) and its military-treaty partners' strength.
    int32_t GetOwnMilitaryStrength() const { return GetPower(ROW_MILITARY, COL_SELF); }
    int32_t GetOwnEconomicPower() const { return GetPower(ROW_ECONOMY, COL_SELF); }
    int32_t GetOwnSoldiers() const { return GetPower(ROW_SOLDIERS, COL_SELF); }
    int32_t GetOwnCombinedPower() const { return GetPower(ROW_COMBINED, COL_SELF); }
    int32_t GetTreatyPartnersMilitaryStrength() const { return GetPower(ROW_MILITARY, COL_MILITARY_TREATY); }

    int32_t GetStrongestStrength() const { return m_nStrongestStrength; }
    int32_t GetWeakestStrength() const { return m_nWeakestStrength; }
    int32_t GetStrongestId() const { return m_nStrongestId; }
    int32_t GetWeakestId() const { return m_nWeakestId; }
    void SetStrongest(int32_t strength, int32_t id)
    {
        m_nStrongestStrength = strength;
        m_nStrongestId = id;
    }
    void SetWeakest(int32_t strength, int32_t id)
    {
        m_nWeakestStrength = strength;
        m_nWeakestId = id;
    }

    int32_t GetTargetId() const { return m_nTargetId; }
    void SetTargetId(int32_t id) { m_nTargetId = id; }
    int32_t GetSituationWord() const { return m_nSituationWord; }
    void SetSituationWord(int32_t word) { m_nSituationWord = word; }
    int32_t GetVersion() const { return m_nVersion; }

    ArmyLinks& GetAllArmies() { return m_allArmies; }
    ArmyLinks& GetEnemyArmies() { return m_enemyArmies; }
    ArmyLinks& GetAlliedArmies() { return m_alliedArmies; }
    const ArmyLinks& GetAllArmies() const { return m_allArmies; }
    const ArmyLinks& GetEnemyArmies() const { return m_enemyArmies; }
    const ArmyLinks& GetAlliedArmies() const { return m_alliedArmies; }

    // Takes a deleted world army out of the three lists.
    void RemoveWorldArmy(const CWorldArmy* pArmy);
    // Binds the three lists' pending ids through the campaign's world-army id map (unknown ids dropped).
    void ConvertLinkIDsToRealPointers(const std::map<int32_t, CWorldArmy*>& armyMap);

    // Writes version 2. True when everything was written.
    bool Write(CMyFile& file);
    // Reads versions 1 and 2: the army lists read replace those held (a version-1 plan's are left
    // empty). False, with a log line, for any other version or a short/damaged record; the plan is then
    // unchanged but for its version, which is the version word found.
    bool Read(CMyFile& file);

    static constexpr const char* RECORD_NAME = "CNationMilitaryPlan";
    template <class V, class... Self> static void VisitRecord(V& v, Self&... self)
    {
        v.Version(VERSION, 1, self.m_nVersion...);
        v("reserved A", self.m_nReservedA...);
        for (int i = 0; i < 4; ++i)
            v("reserved B", self.m_anReservedB[i]...);
        v("strongest strength", self.m_nStrongestStrength...);
        v("weakest strength", self.m_nWeakestStrength...);
        v("strongest id", self.m_nStrongestId...);
        v("weakest id", self.m_nWeakestId...);
        v("reserved C", self.m_nReservedC...);
        v("reserved H", self.m_nReservedH...);
        v("reserved B", self.m_anReservedB[3]...); // again: the second value stands
        v("target id", self.m_nTargetId...);
        v("reserved I", self.m_nReservedI...);
        v("reserved D", self.m_nReservedD...);
        v("reserved F", self.m_nReservedF...);
        v("reserved E", self.m_nReservedE...);
        v("reserved H", self.m_nReservedH...); // again: the second value stands
        for (int i : {1, 0, 2, 3, 4})
            v("reserved G", self.m_anReservedG[i]...);
        v("situation word", self.m_nSituationWord...);
        for (int column = 0; column < COLUMNS; ++column)
            for (int row = 0; row < ROWS; ++row)
                v("power", self.m_anPower[row][column]...);
        if (!v.Since(2))
        {
            for (const char* pszList : {"enemy armies", "allied armies", "all armies"})
                v.Record(pszList, self.m_droppedArmies...);
            return;
        }
        v.Record("enemy armies", self.m_enemyArmies...);
        v.Record("allied armies", self.m_alliedArmies...);
        v.Record("all armies", self.m_allArmies...);
    }

private:
    // A whole world-army list of a version-1 plan: read and dropped; a version-1 write gives an empty
    // list.
    struct SDroppedArmies
    {
        bool Read(CMyFile& file);
        bool Write(CMyFile& file) const;
    };

    CPersonList* m_pPersons = nullptr;
    CNationList* m_pNations = nullptr;
    CDerivedCastleList* m_pDerivedCastles = nullptr;
    CCastleList* m_pCastles = nullptr;

    int32_t m_nReservedA = 0;
    int32_t m_anReservedB[4] = {};
    int32_t m_nStrongestStrength = 0;
    int32_t m_nWeakestStrength = INIT_WEAKEST;
    int32_t m_nStrongestId = 0;
    int32_t m_nWeakestId = INIT_WEAKEST;
    int32_t m_nReservedC = 0;
    int32_t m_nTargetId = -1;
    int32_t m_nReservedD = -1;
    int32_t m_nReservedE = 0;
    int32_t m_nReservedF = -1;
    int32_t m_anReservedG[5] = {};
    int32_t m_nReservedH = 0;
    int32_t m_nReservedI = 0;
    int32_t m_nSituationWord = 0;
    int32_t m_anPower[ROWS][COLUMNS] = {};
    ArmyLinks m_allArmies;
    ArmyLinks m_enemyArmies;
    ArmyLinks m_alliedArmies;
    int32_t m_nVersion = 0;
    [[no_unique_address]] SDroppedArmies m_droppedArmies;
};
