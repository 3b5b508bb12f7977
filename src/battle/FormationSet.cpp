/*
 * Keeps a formation set complete: it empties and fills the three lists and repairs references
 * between them. A read clears the set, lets the shared record walk fill the lists, and only then
 * follows army slots to division formations and division slots to battalion formations. Each id
 * that leads nowhere gets a default formation, made by the same find-or-add methods that outside
 * callers use. The lists own what is added, so callers must not delete the pointers they get.
 */
#include "battle/FormationSet.h"

#include "base/MyFile.h"
#include "base/RecordFields.h"
#include "base/wlib_sys.h"
#include "battle/Battlefield.h"
#include "battle/FormationRecords.h"

#include <cstdio>

static_assert(FORMATION_MAX_SLOT_OFFSET == BATTLEFIELD_SIZE, "formation slots are bounded by the battlefield's size");

CFormationSet::~CFormationSet()
{
    Clear();
}

void CFormationSet::Clear()
{
    m_BattList.Clear(true);
    m_DivList.Clear(true);
    m_ArmyList.Clear(true);
}

bool CFormationSet::Write(CMyFile& file) const
{
    return RECORD_Write(*this, file);
}

bool CFormationSet::Read(CMyFile& file, EFormationNames eNames)
{
    // A list record appends to what its list holds, so without this a second read would mix the
    // old formations with the new.
    Clear();
    if (!RECORD_Read(*this, file, static_cast<int32_t>(eNames)))
        return false;
    CheckReferences();
    return true;
}

bool CFormationSet::Load(const char* pszPath)
{
    CMyFile file;
    if (!file.Open(pszPath, "rb"))
        return false;
    const bool ok = Read(file);
    file.Close();
    return ok;
}

void CFormationSet::GetMultiplayFileName(int nArmyId, char* pszOut, int nSize)
{
    if (pszOut == nullptr || nSize <= 0)
        return;
    std::snprintf(pszOut, static_cast<std::size_t>(nSize),
                  "data\\cmn\\cmn_data_Multiplay_OpponentWithArmyID%dFormationLists.fed", nArmyId);
}

CBattFormation* CFormationSet::FindOrAddBattFormation(int32_t nId, EAddition eAddition)
{
    if (CBattFormation* p = m_BattList.FindById(nId))
        return p;
    if (eAddition != ADDED_BY_COPY)
        WLIB_Log(75, "CFormationSet: battalion formation %d is missing; a default one takes its place\n",
                 nId);
    auto* p = new CBattFormation(nId);
    if (eAddition != ADDED_AT_SET_UP)
        p->SetAddedInBattle();
    m_BattList.Add(p);
    return p;
}

CDivFormation* CFormationSet::FindOrAddDivFormation(int32_t nId)
{
    if (CDivFormation* p = m_DivList.FindById(nId))
        return p;
    WLIB_Log(75, "CFormationSet: division formation %d is missing; a default one takes its place\n", nId);
    auto* p = new CDivFormation(nId);
    m_DivList.Add(p);
    return p;
}

int CFormationSet::CheckReferences()
{
    const int nBefore = m_BattList.GetCount() + m_DivList.GetCount();
    // Armies go first because they may add division formations, whose own slots the second walk
    // must still check.
    for (const CArmyFormation* pArmy : m_ArmyList)
        for (int i = 0; i < ARMY_FORMATION_SLOTS; ++i)
            FindOrAddDivFormation(pArmy->GetSlotDivFormationId(i));
    // Index walk: the list may grow while it is checked (the new ones refer to formation 1).
    for (int k = 0; k < m_DivList.GetCount(); ++k)
    {
        const CDivFormation* pDiv = *(m_DivList.begin() + k);
        for (int i = 0; i < DIV_FORMATION_SLOTS; ++i)
            FindOrAddBattFormation(pDiv->GetSlotFormationId(i));
    }
    // A missing id counts once however many slots name it: the first slot adds the formation and
    // the later ones find it.
    return m_BattList.GetCount() + m_DivList.GetCount() - nBefore;
}
