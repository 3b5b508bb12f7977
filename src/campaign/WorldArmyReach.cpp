// CWorldArmy: the reach test of an army's threat zone.
#include "campaign/WorldArmy.h"

bool CWorldArmy::IsInReach(const CPt2i& /*pt*/) const
{
    return false;
}
