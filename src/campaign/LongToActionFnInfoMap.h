// CLongToActionFnInfoMap: the action catalogue's map from action number to its information record
// (see LongToFnInfoMap.h).
#pragma once

#include "campaign/ActionFnInfo.h"
#include "campaign/LongToFnInfoMap.h"

class CLongToActionFnInfoMap : public TLongToFnInfoMap<CActionFnInfo>
{
};
