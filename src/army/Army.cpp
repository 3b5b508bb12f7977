#include "army/Army.h"

#include "battle/Battlefield.h"
#include "battle/Terrain.h"
#include "command/Division.h"

CArmy::CArmy(int nArmyId, CBattlefield* pField) : m_nArmyId(nArmyId), m_pField(pField)
{
    for (int j = 0; j < 4; ++j)
        m_anRelation[j] = j == nArmyId ? RELATION_ALLIED : RELATION_ENEMY;
}

CArmy::~CArmy()
{
    m_Divisions.Clear(true);
}

CDivision* CArmy::CreateDivision(int nNumber)
{
    auto* pDivision = new CDivision(this, nNumber);
    m_Divisions.Add(pDivision);
    return pDivision;
}

int CArmy::GetRelation(int nPlayer) const
{
    if (nPlayer < 0 || nPlayer >= 4)
        return 0;
    return m_anRelation[nPlayer];
}

void CArmy::SetRelation(int nPlayer, int nRelation)
{
    if (nPlayer >= 0 && nPlayer < 4)
        m_anRelation[nPlayer] = nRelation;
}

CPlayerSet CArmy::GetAlliedPlayerSet() const
{
    CPlayerSet set;
    for (int j = 0; j < 4; ++j)
        if (m_anRelation[j] == RELATION_ALLIED)
            set.insert(j);
    return set;
}

CPlayerSet CArmy::GetEnemyPlayerSet() const
{
    CPlayerSet set;
    for (int j = 0; j < 4; ++j)
        if (m_anRelation[j] == RELATION_ENEMY)
            set.insert(j);
    return set;
}

void CArmy::ChangeMorale(int nDelta, bool bIncludeLate)
{
    for (CDivision* pDivision : m_Divisions)
        if (pDivision != nullptr && (bIncludeLate || pDivision->HasArrived()))
            pDivision->AdjustMorale(nDelta);
}

void CArmy::ChangeEnemyMorale(int nDelta)
{
    if (m_pField == nullptr)
        return;
    for (CArmy* pArmy : m_pField->GetArmies())
        if (pArmy != nullptr && pArmy != this && GetRelation(pArmy->GetArmyId()) == RELATION_ENEMY)
            pArmy->ChangeMorale(nDelta, false);
}

void CArmy::AddPopupMessage(int nMessage, int nValue, int nDivision)
{
    m_PopupMessages.push_back(SArmyPopupMessage{nMessage, nValue, nDivision});
}

CFlag* CArmy::FindNearestEnemyFlag(const CPt2i& pt) const
{
    if (m_pField == nullptr)
        return nullptr;
    CFlag* pBest = nullptr;
    int64_t nBest = 0;
    for (const CArmy* pArmy : m_pField->GetArmies())
    {
        if (pArmy == nullptr || pArmy == this || IsAlliedWith(pArmy->GetArmyId()))
            continue;
        for (int i = 0; i < 2; ++i)
        {
            CFlag* pFlag = pArmy->GetFlag(i);
            if (pFlag == nullptr || pFlag->GetState() == 3 || pFlag->GetState() == 4)
                continue;
            const int64_t dx = static_cast<int64_t>(pFlag->GetPosition().x) - pt.x;
            const int64_t dy = static_cast<int64_t>(pFlag->GetPosition().y) - pt.y;
            const int64_t n = dx * dx + dy * dy;
            if (pBest == nullptr || n < nBest)
            {
                pBest = pFlag;
                nBest = n;
            }
        }
    }
    return pBest;
}
