// CSetupBattleLauncher: the world map's battle launcher. Launch turns the map's battle description into
// a battle set-up record (CAMPAIGN_MakeBattleSetupData: sides in order, the player's side, lords,
// nations, civilisations, colours, flags, morale, kinds, relations, facings, deployment codes, the
// battlefield, the castle values, no person file, the campaign), checks it and keeps it; a broken one
// answers false with a log line naming what is wrong, so the engagement is resolved automatically.
// When the map then leaves for the deployment mode it takes the kept record as its transfer payload
// (GAME_TakeLaunchedBattleSetup) and gives it its random set. The map keeps owning the description and
// the return record; the campaign travels in the set-up.
//
// The composition root (shell/ModeFactory.cpp) registers it at start-up (GAME_RegisterBattleLauncher,
// shell/ModeFactory.h) and GAME_ResetShellState takes it away again (GAME_ResetBattleLauncher).
#pragma once

#include "campaign/BattleDescription.h"

#include <memory>

class CBattleSetup;

class CSetupBattleLauncher : public IBattleLauncher
{
public:
    CSetupBattleLauncher();
    ~CSetupBattleLauncher() override;

    bool Launch(const SBattleDescription& description) override;
    // The record of the last accepted launch (the caller owns it), or null.
    CBattleSetup* TakeSetup();
    bool HasSetup() const { return m_pSetup != nullptr; }

private:
    std::unique_ptr<CBattleSetup> m_pSetup;
};

// The set-up kept by the registered launcher (the caller owns it), or null when there is none.
CBattleSetup* GAME_TakeLaunchedBattleSetup();
