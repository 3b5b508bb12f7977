// The localised texts of the whole game. The shell creates it at start-up with the text-key map and
// the font-name table; reading the text file and the text blocks come with the text engine.
#pragma once

#include <map>
#include <string>

class CStrToIntMap;

class CLocalTextManager
{
public:
    explicit CLocalTextManager(int capacity) : m_nCapacity(capacity) {}
    virtual ~CLocalTextManager() = default;

    void SetTagMap(CStrToIntMap* map) { m_pTagMap = map; }
    CStrToIntMap* GetTagMap() const { return m_pTagMap; }
    void RegisterFontName(const char* name, int index) { m_FontNames[name] = index; }
    int GetFontIndex(const char* name) const;
    int GetCapacity() const { return m_nCapacity; }
    bool Read(const char* path, int startIndex);

private:
    int m_nCapacity;
    CStrToIntMap* m_pTagMap = nullptr;
    std::map<std::string, int> m_FontNames;
};
