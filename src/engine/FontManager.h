// The fonts of the game. Fonts are named by small integer ids (0 .. 29 in the game); the shell fills the
// manager's two path tables at start-up (font id -> picture path, font id -> look-up file path), and
// fonts are loaded on first use and kept until the shell releases them at shut-down.
#pragma once

#include "base/IntToStrMap.h"

#include <vector>

class CGameFont;

// Longest picture or look-up path a font takes (characters); a longer path is cut and logged.
constexpr int FONT_MAX_PATH = 255;

// An ordered list of loaded fonts.
class CGameFontList
{
public:
    CGameFontList() = default;
    // Deletes the fonts still in the list, so nothing is lost when the owner did not empty it.
    virtual ~CGameFontList();

    CGameFontList(const CGameFontList&) = delete;
    CGameFontList& operator=(const CGameFontList&) = delete;

    // Appends (null is ignored).
    void Add(CGameFont* font);
    // The first loaded font with the id, or null.
    CGameFont* Find(int id) const;
    // With the flag, every font is unloaded and deleted; in any case the list is emptied.
    void DeleteAll(bool deleteFonts);

    int GetCount() const { return static_cast<int>(m_Fonts.size()); }
    std::vector<CGameFont*>::const_iterator begin() const { return m_Fonts.begin(); }
    std::vector<CGameFont*>::const_iterator end() const { return m_Fonts.end(); }

private:
    std::vector<CGameFont*> m_Fonts;
};

class CFontManager
{
public:
    CFontManager() = default;
    virtual ~CFontManager() = default;

    CFontManager(const CFontManager&) = delete;
    CFontManager& operator=(const CFontManager&) = delete;

    // Nothing when a font with the id is loaded. Otherwise, when both path tables hold a path for the
    // id, makes a font, loads it (CGameFont::Load) and appends it to the list, whether or not its files
    // loaded; a missing path fails an assertion, logs and loads nothing.
    void AddFont(int id);
    // The loaded font with the id, loading it first when needed; null when it cannot be made.
    CGameFont* GetFont(int id);
    // The same for a caller that measures whatever font a text names: a font whose paths are not known
    // is null without the assertion and the log of AddFont.
    CGameFont* FindFont(int id);

    CGameFontList m_Fonts;
    CIntToStrMap m_ImagePaths;  // font id -> picture path
    CIntToStrMap m_LookupPaths; // font id -> look-up file path
};

// The one font manager of the program.
extern CFontManager g_FontManager;
