// CIntToStrMap: an ordered map from a signed 32-bit key to an 8-bit text.
//
// Record (version 1, the same as CLongToStrMap's): int32 version, int32 count, then per entry in
// ascending key order the int32 key and the text with its 0 byte; a text read from a record has at most
// 1,024 characters.
#pragma once

#include "base/MapRecords.h"

#include <cstdint>

class CMyFile;

class CIntToStrMap
{
public:
    using Map = IntToTextMap;

    CIntToStrMap() = default;
    virtual ~CIntToStrMap() = default;

    // Stores a copy of the text under the key (null stores an empty text).
    void Set(int32_t key, const char* pszText);
    // False when the key is absent, the destination is null or nSize is not positive (the destination
    // is then untouched). Otherwise copies at most nSize - 1 bytes of the text, fills the rest of the
    // destination with 0 bytes and returns true; the copy is always terminated.
    bool Get(int32_t key, char* pszDest, int nSize) const;
    // The key's text, or null when the key is absent.
    const char* Find(int32_t key) const;
    void Clear() { m_map.clear(); }

    int GetCount() const { return static_cast<int>(m_map.size()); }
    Map::const_iterator begin() const { return m_map.begin(); }
    Map::const_iterator end() const { return m_map.end(); }

    // True when everything was written.
    bool Write(CMyFile& file) const;
    // Sets every entry of the record (a key already present takes the file's text). Fails on a version
    // other than 1, a count the file cannot hold or a bad text; then nothing is changed.
    bool Read(CMyFile& file);

protected:
    // Maps with the same record under another name log that name.
    explicit CIntToStrMap(const char* pszLogName) : m_pszLogName(pszLogName) {}

private:
    Map m_map;
    const char* m_pszLogName = "CIntToStrMap";
};
