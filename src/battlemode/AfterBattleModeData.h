// The payload of the after-battle mode (mode 7): the after-battle record the 3-D battle fills as it ends
// (CAfterBattleData, battle/BattleOutcome.h). The record's campaign (moved into it once, from the battle
// description) belongs to this payload's holder: the payload deletes it unless the after-battle mode
// takes it (clearing m_Record.m_pCampaign).
#pragma once

#include "battle/BattleOutcome.h"
#include "shell/ModeData.h"

class CAfterBattleModeData : public CModeData
{
public:
    CAfterBattleModeData() = default;
    CAfterBattleModeData(const CAfterBattleModeData&) = delete;
    CAfterBattleModeData& operator=(const CAfterBattleModeData&) = delete;
    ~CAfterBattleModeData() override;

    CAfterBattleData m_Record;
};
