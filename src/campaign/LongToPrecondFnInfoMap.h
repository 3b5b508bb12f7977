// CLongToPrecondFnInfoMap: the precondition catalogue's map from precondition number to its information
// record (see LongToFnInfoMap.h).
#pragma once

#include "campaign/LongToFnInfoMap.h"
#include "campaign/PrecondFnInfo.h"

class CLongToPrecondFnInfoMap : public TLongToFnInfoMap<CPrecondFnInfo>
{
};
