// A whole-battle scenario of the battle runner set up for a test.
#pragma once

#include "battle/ArmyScenario.h"
#include "battle/BattleRunner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

// A whole-battle scenario by its runner name, on the open field or on the named field.
inline std::unique_ptr<CBattleRunner> MakeWholeBattle(const char* pszScenario, const char* pszField, uint32_t nSeed)
{
    auto pRunner = std::make_unique<CBattleRunner>();
    SArmyScenarioShape shape;
    EXPECT_TRUE(BATTLE_GetArmyScenarioShape(pszScenario, shape)) << pszScenario;
    std::string strError;
    EXPECT_EQ(pRunner->SetUpWholeBattle(shape, pszField, nSeed, strError), BATTLE_RUNNER_DONE) << strError;
    return pRunner;
}
