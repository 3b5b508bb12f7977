// CLongToStrMap: an ordered map from a signed 32-bit key to an 8-bit text. Its keys are as wide as
// CIntToStrMap's and its record is the same (version 1): it is that map under its own name.
#pragma once

#include "base/IntToStrMap.h"

class CLongToStrMap : public CIntToStrMap
{
public:
    CLongToStrMap() : CIntToStrMap("CLongToStrMap") {}
};
