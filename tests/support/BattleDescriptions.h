// Battle descriptions for tests, made in memory from the game folder's default person list (file id
// 3723): each army's divisions are given by their numbers (0..24), each led by a person of the list.
// Run inside a sample tree (InSampleTree). The persons belong to the helper (deleted with it).
#pragma once

#include "army/ArmyInfo.h"
#include "base/MyFile.h"
#include "battle/BattleInfo.h"
#include "battle/BattleServices.h"
#include "battle/Player.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace testdata
{
struct SArmyShape
{
    int nArmy = 0;
    std::vector<int> divisions;         // division numbers, the general's division 0 first
    int nCivilization = 2;
    int nColor = 0;
    bool bHuman = false;                 // a human player of this machine (local slot 1)
    int nSoldiers = 40;                  // each general's soldiers
    int nSide = -1;                      // the side (allies share it); -1: the army's own
};

class CBattleDescription
{
public:
    CBattleDescription() = default;
    ~CBattleDescription() { m_Persons.Clear(true); }
    CBattleDescription(const CBattleDescription&) = delete;
    CBattleDescription& operator=(const CBattleDescription&) = delete;

    // Reads the person list (once) and fills the army's record; false when the list cannot be read
    // or holds too few persons.
    bool AddArmy(const SArmyShape& shape)
    {
        if (m_Persons.GetCount() == 0)
        {
            CMyFile file;
            if (!BATTLE_GetServices().OpenFileById(file, BATTLE_FILEID_DEFAULT_PERSON_LIST, "rb") ||
                !m_Persons.Read(file))
                return false;
            for (CPerson* p : m_Persons)
                m_Free.push_back(p);
        }
        CArmyInfo& info = m_Info.m_ArmyInfos[shape.nArmy];
        info = CArmyInfo();
        info.m_nNationID = shape.nArmy;
        info.m_eCivilization = shape.nCivilization;
        info.m_nNationColor = shape.nColor;
        info.m_nMorale = 60;
        info.m_Facing.SetDegrees(shape.nArmy % 2 == 0 ? 90.0f : 270.0f);
        info.m_Position = CPt2i(shape.nArmy % 2 == 0 ? 2500 : 8960 - 2500, shape.nArmy < 2 ? 4480 : 3000);
        info.m_Player.m_nPlayerId = shape.nArmy;
        info.m_Player.m_nKind = shape.bHuman ? 0 : 1;
        info.m_Player.m_nSlotIndex = shape.bHuman ? PLAYER_DEFAULT_LOCAL_SLOT : -1;
        m_anSides[shape.nArmy] = shape.nSide < 0 ? shape.nArmy : shape.nSide;
        for (int n : shape.divisions)
        {
            if (m_Free.empty())
                return false;
            CPerson* p = m_Free.back();
            m_Free.pop_back();
            p->SetSoldierCount(shape.nSoldiers);
            info.m_Persons.AddTail(p);
            info.SetGeneralID(n, p->GetId());
        }
        return true;
    }
    // Relations from the sides: 1 within a side, 3 across.
    CBattleInfo& Finish()
    {
        for (int a = 0; a < 4; ++a)
            for (int b = 0; b < 4; ++b)
                if (m_Info.m_ArmyInfos[a].m_nNationID != -1 && m_Info.m_ArmyInfos[b].m_nNationID != -1)
                    m_Info.m_ArmyInfos[a].m_Player.SetRelation(
                        b, m_anSides[a] == m_anSides[b] ? PLAYER_RELATION_ALLY : PLAYER_RELATION_ENEMY);
        return m_Info;
    }
    CBattleInfo& Info() { return m_Info; }

private:
    CBattleInfo m_Info;
    CPersonList m_Persons;
    std::vector<CPerson*> m_Free;
    int m_anSides[4] = {0, 1, 2, 3};
};
} // namespace testdata
