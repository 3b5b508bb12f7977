// The battle description of a deployment and the computer's deployment: how a battle set-up
// (CBattleSetupData) and the local player's deployment become the battle description (CBattleInfo) that
// the battle is built from. The deployment screen only edits and shows; this is the model's part, so
// the battle runner builds a campaign battle the same way.
//
// Deployment points (BATTLE_GetDeploymentPoint) on the field of 8960 x 8960: along its facing the army
// stands 1600 from the edge at its back when the position code names that edge (alone or with a side),
// otherwise on the middle line; across its facing 2400 from the edge the code names on that axis,
// otherwise on the middle line. A code naming the edge in front of the army, a code outside 0..7 and
// every diagonal facing give (-1000, -1000), logged (no producer of the game sends one).
//
// A computer army (BATTLE_DeployComputerSide) takes a random army formation of its civilisation's
// category, stands at its deployment point and places its generals: the lord in the marshal's slot; when
// his leadership is above 0, by chance a delay detachment and a strike group (17..19 or 20..22); then
// the tagged slots 1..11 by preferred unit types, then the tagged slots still free in tag order; the
// pool is the lord's subordinates by soldier count, and who is left over stays out. Every draw is from
// stream 0 of the current set; a campaign battle's deployment runs in the campaign's set.
#pragma once

#include "army/ArmyInfo.h"
#include "base/Orientation.h"
#include "base/Pt2i.h"

#include <cstdint>
#include <string>

class CArmyFormation;
class CArmyFormationList;
class CBattleInfo;
class CBattleSetupData;
class CFormationSet;
class CPerson;
class CPersonList;

constexpr int32_t DEPLOYMENT_FIELD_SIZE = 8960;
constexpr int32_t DEPLOYMENT_FIELD_CELL = 256;
constexpr int32_t DEPLOYMENT_BACK_DISTANCE = 1600;
constexpr int32_t DEPLOYMENT_SIDE_DISTANCE = 2400;
// The point of an invalid position code and facing.
constexpr int32_t DEPLOYMENT_INVALID_COORD = -1000;
// General indexes of the detachments a computer lord may send.
constexpr int DEPLOYMENT_DELAY_INDEX = 23;
constexpr int DEPLOYMENT_STRIKE_A = 17; // 17, 18, 19
constexpr int DEPLOYMENT_STRIKE_B = 20; // 20, 21, 22
constexpr int DEPLOYMENT_UNIT_TYPES = 9; // unit types 0..8 travel; another is reset to 0

// The battlefield file of a battlefield name ("data\\bttl3d\\terrain\\<name>.ted"); false (logged) for a
// name that would leave the battlefields' folder.
bool BATTLE_GetBattlefieldPath(const char* pszName, std::string& strPath);
// Whether the battlefield of the name can be opened (the open field, an empty name, always can).
bool BATTLE_BattlefieldExists(const char* pszName);

// The deployment point of position code nCode (0 north .. 7 north-west) for an army of that facing.
CPt2i BATTLE_GetDeploymentPoint(int32_t nCode, const COrientation& facing);

// The category bit of a civilisation (1..8 -> 1, 2, 8, 16, 32, 64, 128, 256; any other 1).
uint32_t BATTLE_CivilizationCategoryBit(int32_t nCivilization);

// The army count, weather, origin, terrain name, engagement values, both maps and the campaign pointer,
// and per side nation, civilisation, player, colour, flag, lord and morale.
void BATTLE_FillBattleInfoFromSetup(const CBattleSetupData& setup, CBattleInfo& info);

// A random army formation among those whose second category mask holds the civilisation's bit (a
// counted draw); -1 (the list's first formation) when the list is empty.
int32_t BATTLE_ChooseComputerFormation(const CArmyFormationList& formations, int32_t nCivilization);

// The lord and his subordinates of `persons` into the general ids of `army` (see the file comment).
// The formation null: only the lord and the detachments are placed.
void BATTLE_AssignComputerGenerals(CArmyInfo& army, const CPerson& lord, const CPersonList& persons,
                                   const CArmyFormation* pFormation);

// Side `side`'s army of the description deployed by the computer: formation, facing, point, lord and
// generals. False (with the reason) when the lord is in neither list.
bool BATTLE_DeployComputerSide(int side, const CBattleSetupData& setup, const CPersonList& persons,
                               const CFormationSet& formations, CArmyInfo& army, std::string& strWhy);

// What the deployment screen hands the builder for the local army.
struct SLocalDeployment
{
    int nSide = -1;              // the local side, -1 for none
    int32_t nFormationId = -1;   // the current army formation
    int32_t anGeneralIds[CArmyInfo::GENERAL_COUNT]; // by slot; -1 empty
    bool bComputerDeploysAll = false;
    bool bCurrentFormationFile = false; // the formation set was written as the current formation lists
    std::string strReplayName;          // empty: not recorded

    SLocalDeployment()
    {
        for (int32_t& n : anGeneralIds)
            n = -1;
    }
};

// The local army from the screen: formation, the set-up's facing, the deployment point, lord, generals.
void BATTLE_FillLocalArmyInfo(const CBattleSetupData& setup, const SLocalDeployment& local, CArmyInfo& army);

// Every general of every side in the battle into the side's person list and into battlePersons (the
// persons that travel with the description); a unit type outside 0..8 is reset to 0. False (with the
// reason) when a general id names no person of `persons`.
bool BATTLE_CollectBattlePersons(CBattleInfo& info, const CPersonList& persons, CPersonList& battlePersons,
                                 std::string& strWhy);

// The whole description: filled from the set-up, every side in the battle deployed (the computer's and,
// with bComputerDeploysAll, the local one by the computer; the local one from the screen), the persons
// collected, the replay name with the record flag, the person file id; then the campaign and its random
// set move from the set-up into the description. A campaign battle's draws are made in its random set.
// False (with the reason, nothing moved) when a lord or a general names no person.
bool BATTLE_BuildDescription(CBattleSetupData& setup, const CPersonList& persons, const CFormationSet& formations,
                             const SLocalDeployment& local, CBattleInfo& info, CPersonList& battlePersons,
                             std::string& strWhy);
