// CWrldEventTriggerList: the event triggers of the world event database, owned (see WrldRecordList.h).
#pragma once

#include "campaign/WrldEventTrigger.h"
#include "campaign/WrldRecordList.h"

class CWrldEventTriggerList : public TWrldRecordList<CWrldEventTrigger>
{
protected:
    const char* LogName() const override { return "CWrldEventTriggerList"; }
};
