// CStrToLongMap: an ordered map from an 8-bit text key to a signed 32-bit value, with a record. Its
// values are as wide as CStrToIntMap's; it adds the record.
//
// Record (version 1): int32 version, int32 count, then per entry in ascending key order the key text
// with its 0 byte and the int32 value. Keys compare as unsigned bytes, a proper prefix first; a key
// read from a record has at most 1,024 characters. A null key is not stored and never found.
#pragma once

#include "base/StrToIntMap.h"

class CMyFile;

class CStrToLongMap : public CStrToIntMap
{
public:
    // True when everything was written.
    bool Write(CMyFile& file) const;
    // Sets every entry of the record (a key already present takes the file's value). Fails on a
    // version other than 1, a count the file cannot hold or a bad text; then nothing is changed.
    bool Read(CMyFile& file);
};
