// CArmy: one army of a battle as far as the battle world needs it yet: its id (0..3, the player index),
// its divisions (owned; null entries are slots without a division), its relations toward the four
// player indices (1 allied, 3 enemy), whether a human plays it and from which network slot, and its
// morale base. Set-up from the army record, commands, morale and the think step come with the army's
// own work.
#pragma once

#include "base/Orientation.h"
#include "base/Pt2i.h"
#include "battle/BattlefieldCell.h"
#include "command/DivList.h"
#include "people/Reward.h"

#include <cstdint>
#include <vector>

class CBattlefield;
class CDivision;
class CFlag;

// A popup message queued for the army's player: the message id, a value and a division number (-1:
// none).
struct SArmyPopupMessage
{
    int32_t nMessage = 0;
    int32_t nValue = 0;
    int32_t nDivision = -1;
};

class CArmy
{
public:
    static constexpr int32_t RELATION_ALLIED = 1;
    static constexpr int32_t RELATION_ENEMY = 3;

    // Army nArmyId (0..3) on the field: allied with itself, enemy of every other player index.
    CArmy(int nArmyId, CBattlefield* pField);
    virtual ~CArmy();
    CArmy(const CArmy&) = delete;
    CArmy& operator=(const CArmy&) = delete;

    // Creates a division with the given number and appends it to the army's divisions.
    CDivision* CreateDivision(int nNumber);

    int GetArmyId() const { return m_nArmyId; }
    CBattlefield* GetBattlefield() const { return m_pField; }
    CDivList& GetDivisions() { return m_Divisions; }
    const CDivList& GetDivisions() const { return m_Divisions; }

    // The relation toward player index nPlayer (0..3); 0 (none) outside.
    int GetRelation(int nPlayer) const;
    void SetRelation(int nPlayer, int nRelation);
    bool IsAlliedWith(int nPlayer) const { return GetRelation(nPlayer) == RELATION_ALLIED; }
    // The player indices this army is allied with (relation 1) / at enemy with (relation 3).
    CPlayerSet GetAlliedPlayerSet() const;
    CPlayerSet GetEnemyPlayerSet() const;

    // Whether a human plays the army from this machine (its network slot is the local one).
    bool IsHuman() const { return m_bHuman; }
    void SetHuman(bool bHuman, int nPlayerSlot)
    {
        m_bHuman = bHuman;
        m_nPlayerSlot = nPlayerSlot;
    }
    int GetPlayerSlot() const { return m_nPlayerSlot; }
    bool IsLocalPlayer(int nLocalPlayerSlot) const { return m_nPlayerSlot == nLocalPlayerSlot; }

    // The army's civilisation 1..8, which gives its figures their statistics and animations; 0 (none)
    // until set, and its figures then keep the statistics they were made with.
    int GetCivilization() const { return m_nCivilization; }
    void SetCivilization(int nCivilization) { m_nCivilization = nCivilization; }

    double GetMoraleBase() const { return m_dMoraleBase; }
    void SetMoraleBase(double d) { m_dMoraleBase = d; }

    // The army's two flags (0 and 1; not owned: the battlefield's terrain objects own them), and whether
    // they are still up (cleared once, when both have fallen).
    CFlag* GetFlag(int i) const { return i >= 0 && i < 2 ? m_apFlags[i] : nullptr; }
    void SetFlag(int i, CFlag* pFlag)
    {
        if (i >= 0 && i < 2)
            m_apFlags[i] = pFlag;
    }
    bool AreFlagsUp() const { return m_bFlagsUp; }
    void SetFlagsUp(bool b) { m_bFlagsUp = b; }

    // Morale change of every division on the field (with bIncludeLate also of divisions still to
    // arrive).
    void ChangeMorale(int nDelta, bool bIncludeLate);
    // ChangeMorale (delta, false) of every army of the battlefield this army regards as an enemy, in
    // list order.
    void ChangeEnemyMorale(int nDelta);
    // Queues a popup message for the army's player (shown by the battle mode).
    void AddPopupMessage(int nMessage, int nValue, int nDivision);
    const std::vector<SArmyPopupMessage>& GetPopupMessages() const { return m_PopupMessages; }

    // The army's awards record (its first counter: an enemy general struck down).
    CReward& GetReward() { return m_Reward; }
    const CReward& GetReward() const { return m_Reward; }
    // Set by the army's first deserter; stays set for the battle.
    bool HasFirstDeserter() const { return m_bFirstDeserter; }
    void SetFirstDeserter(bool b) { m_bFirstDeserter = b; }
    // The army's fall-back ratio (0 until its force ratios set it; above 1 it makes routing likelier
    // to be held off), its facing (a rout runs away from it) and whether it has engaged the enemy.
    double GetFallBackRatio() const { return m_dFallBackRatio; }
    void SetFallBackRatio(double d) { m_dFallBackRatio = d; }
    const COrientation& GetFacing() const { return m_Facing; }
    void SetFacing(const COrientation& facing) { m_Facing = facing; }
    bool IsEngaged() const { return m_bEngaged; }
    void SetEngaged(bool b) { m_bEngaged = b; }
    // The flag of an enemy army nearest to the point (squared distance, the first wins a tie), flags
    // falling or fallen (states 3 and 4) skipped; null when there is none.
    CFlag* FindNearestEnemyFlag(const CPt2i& pt) const;

private:
    int32_t m_nArmyId = 0;
    CBattlefield* m_pField = nullptr;
    CDivList m_Divisions;
    int32_t m_anRelation[4] = {0, 0, 0, 0};
    bool m_bHuman = false;
    int32_t m_nPlayerSlot = -1;
    double m_dMoraleBase = 0.0;
    CFlag* m_apFlags[2] = {nullptr, nullptr};
    bool m_bFlagsUp = true;
    std::vector<SArmyPopupMessage> m_PopupMessages;
    int32_t m_nCivilization = 0;
    CReward m_Reward;
    bool m_bFirstDeserter = false;
    double m_dFallBackRatio = 0.0;
    COrientation m_Facing;
    bool m_bEngaged = false;
};
