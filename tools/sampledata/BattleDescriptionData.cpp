#include "BattleDescriptionData.h"

#include "base/MyFile.h"
#include "battle/BattleDriver.h"
#include "battle/BattleInfo.h"
#include "battle/BattleJournal.h"
#include "battle/BattleServices.h"
#include "battle/Order.h"
#include "battle/Player.h"
#include "battle/ReplayBttlData.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <vector>

namespace
{
// Army nArmy's record: its generals (the persons from nFirst on) leading divisions 0.. in number order.
void FillArmy(CArmyInfo& info, int nArmy, bool bHuman, int nCivilization, int nColor,
              std::vector<CPerson*>& persons, size_t nFirst, size_t nCount)
{
    info = CArmyInfo();
    info.m_nNationID = nArmy;
    info.m_eCivilization = nCivilization;
    info.m_nNationColor = nColor;
    info.m_nMorale = 70;
    info.m_Facing.SetDegrees(nArmy == 0 ? 90.0f : 270.0f);
    info.m_Position = CPt2i(nArmy == 0 ? 2500 : 8960 - 2500, 4480);
    info.m_Player.m_nPlayerId = nArmy;
    info.m_Player.m_nKind = bHuman ? 0 : 1;
    info.m_Player.m_nSlotIndex = bHuman ? PLAYER_DEFAULT_LOCAL_SLOT : -1;
    for (int j = 0; j < 2; ++j)
        info.m_Player.SetRelation(j, j == nArmy ? PLAYER_RELATION_ALLY : PLAYER_RELATION_ENEMY);
    for (size_t i = 0; i < nCount && nFirst + i < persons.size(); ++i)
    {
        CPerson* p = persons[nFirst + i];
        p->SetSoldierCount(60);
        info.m_Persons.AddTail(p);
        info.SetGeneralID(static_cast<int>(i), p->GetId());
    }
}

// The short replay: two computer armies of two small divisions each (the general's and one more, which
// the computer sends at the enemy), drawn up close and facing each other on the default field, so that the fight starts at once and one side is gone soon. A replay holds
// only inputs: its description, seed and order journal (every division charging the other army at frame
// SAMPLE_REPLAY_CHARGE_FRAME), composed with the record's writer; no battle is run.
bool WriteShortReplay(std::vector<CPerson*>& persons, std::string& error)
{
    CBattleInfo info;
    info.m_strBattlefieldName = "bttl_data_TerrainDataDefault";
    info.m_nWeatherKind = SAMPLE_REPLAY_WEATHER;
    info.m_nBattleKind = 0;
    FillArmy(info.m_ArmyInfos[0], 0, false, 2, 0, persons, 0, 2);
    FillArmy(info.m_ArmyInfos[1], 1, false, 3, 3, persons, 2, 2);
    for (int a = 0; a < 2; ++a)
    {
        info.m_ArmyInfos[a].m_Position = CPt2i(a == 0 ? 4480 - SAMPLE_REPLAY_HALF_GAP : 4480 + SAMPLE_REPLAY_HALF_GAP, 4480);
        for (CPerson* p : info.m_ArmyInfos[a].m_Persons)
            p->SetSoldierCount(SAMPLE_REPLAY_SOLDIERS);
    }
    CReplayBttlData replay;
    bool ok = replay.BeginRecording(info, SAMPLE_REPLAY_SEED);
    // Both armies' divisions charge (division order 1) the other army's place at once: the journal of
    // the orders as a player gives them (queued two frames before their start frame, in the order the
    // due-order step takes them off: by army, then division).
    CBattleJournal journal;
    for (int a = 0; a < 2; ++a)
        for (int nDivision = 0; nDivision < 2; ++nDivision)
        {
            COrderInformation entry;
            entry.m_nArmyId = a;
            entry.m_nDivision = nDivision;
            entry.m_nStartFrame = SAMPLE_REPLAY_CHARGE_FRAME;
            entry.m_nQueuedFrame = SAMPLE_REPLAY_CHARGE_FRAME - BATTLE_PLAYER_ORDER_LEAD;
            entry.SetOrder(new COrder(1, info.m_ArmyInfos[1 - a].m_Position, -1,
                                      COrientation::FromDegrees(a == 0 ? 90.0f : 270.0f)));
            journal.Append(entry, CBattleJournal::RunFrameOf(entry.m_nQueuedFrame, entry.m_nStartFrame));
        }
    replay.TakeJournal(journal);
    ok = ok && replay.Save(SAMPLE_REPLAY_SHORT);
    for (CArmyInfo& army : info.m_ArmyInfos)
        army.m_Persons.Clear(false); // the persons are the list's
    if (!ok)
        error = std::string("cannot write ") + SAMPLE_REPLAY_SHORT;
    return ok;
}

bool WriteDescription(const char* pszPath, bool bHuman, std::vector<CPerson*>& persons, std::string& error)
{
    CBattleInfo info;
    info.m_strBattlefieldName = "bttl_data_TerrainDataDefault";
    info.m_nWeatherKind = 5; // chosen by the field
    info.m_nBattleKind = 0;  // a battle from the menu
    FillArmy(info.m_ArmyInfos[0], 0, bHuman, 2, 0, persons, 0, 3);
    FillArmy(info.m_ArmyInfos[1], 1, false, 3, 3, persons, 3, 3);
    CMyFile file;
    const bool ok = file.Open(pszPath, "wb") && info.Write(file) && !file.HasWriteFailed() && file.Close();
    for (CArmyInfo& army : info.m_ArmyInfos)
        army.m_Persons.Clear(false); // the persons are the list's
    if (!ok)
        error = std::string("cannot write ") + pszPath;
    return ok;
}

// The human army's scripted orders: its divisions 1 and 2 march 1,200 east at frames 30 and 31, and at
// frame 400 the whole army advances (army order 4) by 600 east.
bool WriteOrders(std::string& error)
{
    COrderInformationList list;
    const auto add = [&](int nDivision, int nFrame, int nType, CPt2i target, bool bArmy)
    {
        auto* pEntry = new COrderInformation();
        pEntry->m_nArmyId = 0;
        pEntry->m_nDivision = nDivision;
        pEntry->m_nStartFrame = nFrame;
        auto* pOrder = new COrder(nType, target, -1, COrientation::FromDegrees(90.0f));
        pOrder->SetArmyOrder(bArmy);
        pEntry->SetOrder(pOrder);
        list.InsertSorted(pEntry);
    };
    add(1, 30, 2, CPt2i(3700, 3900), false);
    add(2, 31, 2, CPt2i(3700, 5100), false);
    add(0, 400, 4, CPt2i(600, 0), true);
    CMyFile file;
    const bool ok = file.Open(SAMPLE_DESCRIPTION_HUMAN_ORDERS, "wb") && list.Write(file) && !file.HasWriteFailed() &&
                    file.Close();
    if (!ok)
        error = std::string("cannot write ") + SAMPLE_DESCRIPTION_HUMAN_ORDERS;
    return ok;
}
} // namespace

bool WriteBattleDescriptionSampleData(std::string& error)
{
    CPersonList list;
    CMyFile file;
    if (!BATTLE_GetServices().OpenFileById(file, BATTLE_FILEID_DEFAULT_PERSON_LIST, "rb") || !list.Read(file))
    {
        error = "the default person list cannot be read";
        return false;
    }
    file.Close();
    std::vector<CPerson*> persons;
    for (CPerson* p : list)
        if (p != nullptr)
            persons.push_back(p);
    const bool ok = persons.size() >= 6 && WriteDescription(SAMPLE_DESCRIPTION_TWO_COMPUTERS, false, persons, error) &&
                    WriteDescription(SAMPLE_DESCRIPTION_HUMAN, true, persons, error) && WriteOrders(error) &&
                    WriteShortReplay(persons, error);
    if (persons.size() < 6)
        error = "the default person list holds fewer than 6 persons";
    list.Clear(true);
    return ok;
}
