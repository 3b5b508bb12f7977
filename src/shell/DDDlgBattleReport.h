// CDDDlgBattleReport: the report the world map mode shows after a battle between world armies, fought
// or resolved automatically - victory or defeat (on land or at sea), efficiency and army strength before
// and after for both sides, and for up to two armies per side their flag, size before the battle and
// losses. It closes on the first left click (the notice behaviour). Besides what it shows it carries
// the engagement's data, which the world map mode reads back when it closes (type id
// DDDLG_TYPE_BATTLE_REPORT) to apply the battle's consequences.
//
// Ids: text block 6017 the title, 6005 .. 6016 the summary; for an army with id a: image set 29 + a and
// sprite 1511 + a its flag, sprite 10 + a the flag background, text blocks a + 1, 1502 + a, 3003 + a and
// 4504 + a its table; image sets 10 .. 27 the flag backgrounds of the 18 nation colours.
//
// The first side is always the left column, whichever side won.
#pragma once

#include "base/Pt2i.h"
#include "base/UIntMap.h"
#include "campaign/WorldArmyList.h"
#include "shell/DDDlgNotice.h"

#include <cstdint>

class CWorldArmy;

class CDDDlgBattleReport : public CDDDlgNotice
{
public:
    static constexpr int TITLE_BLOCK_ID = 6017;
    static constexpr int FIRST_SUMMARY_BLOCK_ID = 6005;
    static constexpr int FLAG_BKGND_IMAGE_SET_ID = 10;
    static constexpr int FLAG_IMAGE_SET_BASE = 29;
    static constexpr int FLAG_SPRITE_BASE = 1511;
    static constexpr int FLAG_BKGND_SPRITE_BASE = 10;
    static constexpr int TOTAL_LABEL_BASE = 1;
    static constexpr int TOTAL_VALUE_BASE = 1502;
    static constexpr int LOSS_LABEL_BASE = 3003;
    static constexpr int LOSS_VALUE_BASE = 4504;
    // Layout: the summary's two columns; a value stands its offset right of its label, or farther
    // when the widest label of its group and the gap need more room.
    static constexpr int FIRST_COLUMN_X = 40;
    static constexpr int SECOND_COLUMN_X = 330;
    static constexpr int SUMMARY_VALUE_OFFSET = 180;
    static constexpr int TABLE_VALUE_OFFSET = 80;
    static constexpr int VALUE_GAP = 8;

    // The report on background file 3453 at the position. Both lists and the losses map (army id ->
    // soldiers killed or ships destroyed) are copied; the armies are not owned. Adds the title and
    // builds the rest (Init).
    CDDDlgBattleReport(bool bSeaBattle, bool bVictory, bool bSpareFlag, const CPt2i& position,
                       double dFirstEfficiency, double dSecondEfficiency, CWorldArmy* pReportedArmy,
                       const CWorldArmyList& firstSide, const CWorldArmyList& secondSide, const CUIntMap& losses,
                       int32_t nOwnerValue, int32_t nEngagementKind, int32_t nCastleId, int32_t nGeneralId,
                       int32_t nFirstStrengthBefore, int32_t nSecondStrengthBefore, int32_t nFirstStrengthAfter,
                       int32_t nSecondStrengthAfter);
    ~CDDDlgBattleReport() override;

    // The summary rows and the army tables. 0.
    HRESULT Init() override;
    HRESULT Update() override { return S_OK; }

    // One army's table at the position (relative to the dialog); nothing for a null army.
    void AddArmyTable(const CWorldArmy* pArmy, const CPt2i& position);
    // False for a null army; otherwise whether an army of its id is in the first side (a victory) or
    // in the second side (a defeat).
    bool IsArmyOfShownSide(const CWorldArmy* pArmy) const;

    // --- the engagement, carried for the owner
    bool m_bVictory = false;
    bool m_bSpareFlag = false; // stored; nothing reads it
    int32_t m_nEngagementKind = 0; // 1 marks an engagement at a castle
    int32_t m_nGeneralId = -1;
    int32_t m_nCastleId = -1;
    CWorldArmyList m_FirstSide;
    CWorldArmyList m_SecondSide;
    CWorldArmy* m_pReportedArmy = nullptr;
    int32_t m_nOwnerValue = 0;
    CUIntMap m_Losses;
    double m_dFirstEfficiency = 0.0;
    double m_dSecondEfficiency = 0.0;
    int32_t m_nFirstStrengthBefore = 0;
    int32_t m_nSecondStrengthBefore = 0;
    int32_t m_nFirstStrengthAfter = 0;
    int32_t m_nSecondStrengthAfter = 0;
};
