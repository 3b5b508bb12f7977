// CActionFnInfo: the information record of one entry of the event action catalogue (see EventFnInfo.h).
#pragma once

#include "campaign/EventFnInfo.h"

class CActionFnInfo : public CEventFnInfo
{
protected:
    const char* GetLogName() const override { return "CActionFnInfo"; }
};
