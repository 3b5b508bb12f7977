// CWrldEventPrecondSet: the world event database's catalogue of preconditions (see WrldEventFnSet.h).
#pragma once

#include "campaign/LongToPrecondFnInfoMap.h"
#include "campaign/WrldEventFnSet.h"

class CWrldEventPrecondSet : public TWrldEventFnSet<CLongToPrecondFnInfoMap>
{
protected:
    const char* LogName() const override { return "CWrldEventPrecondSet"; }
};
