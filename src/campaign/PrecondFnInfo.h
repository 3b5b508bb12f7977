// CPrecondFnInfo: the information record of one entry of the event precondition catalogue (see
// EventFnInfo.h).
#pragma once

#include "campaign/EventFnInfo.h"

class CPrecondFnInfo : public CEventFnInfo
{
protected:
    const char* GetLogName() const override { return "CPrecondFnInfo"; }
};
