#include "army/Army.h"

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
