/*
 * Stores an action's type, target and facing as given, without checking them; line and file
 * arguments are ignored.
 */
#include "battle/Action.h"

bool CAction::Set(int /*nLine*/, const char* /*pszFile*/, int nType, const CPt2i& target,
                  const COrientation& facing)
{
    m_nType = nType;
    m_Target = target;
    m_Facing = facing;
    return true;
}

void CAction::SetTarget(const CPt2i& target, const char* /*pszFile*/, int /*nLine*/)
{
    m_Target = target;
}
