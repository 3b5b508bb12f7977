// The global font manager: the file paths of every font id. Loading and drawing fonts comes with the
// font engine.
#pragma once

#include <map>
#include <string>

class CGameFontList
{
public:
    void DeleteAll(bool deleteFonts) { (void)deleteFonts; }
};

class CFontManager
{
public:
    virtual ~CFontManager() = default;

    std::map<int, std::string> m_ImagePaths;  // font id -> font picture path
    std::map<int, std::string> m_LookupPaths; // font id -> look-up file path
    CGameFontList m_Fonts;
};

extern CFontManager g_FontManager;
