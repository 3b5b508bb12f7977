// CWrldEventActionSet: the world event database's catalogue of actions (see WrldEventFnSet.h).
#pragma once

#include "campaign/LongToActionFnInfoMap.h"
#include "campaign/WrldEventFnSet.h"

class CWrldEventActionSet : public TWrldEventFnSet<CLongToActionFnInfoMap>
{
protected:
    const char* LogName() const override { return "CWrldEventActionSet"; }
};
