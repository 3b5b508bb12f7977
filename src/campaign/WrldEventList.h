// CWrldEventList: the event definitions of the world event database, owned (see WrldRecordList.h).
#pragma once

#include "campaign/WrldEvent.h"
#include "campaign/WrldRecordList.h"

class CWrldEventList : public TWrldRecordList<CWrldEvent>
{
protected:
    const char* LogName() const override { return "CWrldEventList"; }
};
