/*
 * Loads fonts by id on first use and owns them through a list. GetFont searches the list, calls
 * AddFont on a miss and searches again; FindFont looks into both path tables first and only then
 * goes through GetFont. The path tables must be filled before a font is asked for. A font whose
 * files failed still enters the list, so its load is tried and reported once, not on each request.
 */
#include "engine/FontManager.h"

#include "base/FileProblems.h"
#include "base/MyFile.h"
#include "base/MyImage.h"
#include "base/wlib_sys.h"
#include "engine/GameFont.h"

#include <cstring>

CFontManager g_FontManager;

CGameFontList::~CGameFontList()
{
    DeleteAll(true);
}

void CGameFontList::Add(CGameFont* font)
{
    if (font)
        m_Fonts.push_back(font);
}

CGameFont* CGameFontList::Find(int id) const
{
    for (CGameFont* font : m_Fonts)
        if (font->GetFontId() == id)
            return font;
    return nullptr;
}

void CGameFontList::DeleteAll(bool deleteFonts)
{
    // The list is already empty when the first font is deleted, so a search made meanwhile finds
    // no dying font.
    std::vector<CGameFont*> fonts;
    fonts.swap(m_Fonts);
    // Without the flag only the pointers are dropped: the fonts live on, and whoever else holds
    // them must delete them.
    if (!deleteFonts)
        return;
    for (CGameFont* font : fonts)
    {
        font->Unload();
        delete font;
    }
}

namespace
{
// Copies a registered path into a fixed buffer of FONT_MAX_PATH + 1 characters; a longer path is cut
// (and logged). False when the table has no path for the id.
bool GetFontPath(const CIntToStrMap& table, int id, const char* what, char (&path)[FONT_MAX_PATH + 1])
{
    const char* registered = table.Find(id);
    if (!registered)
        return false;
    if (std::strlen(registered) > static_cast<size_t>(FONT_MAX_PATH))
        WLIB_Log(100, "CFontManager::AddFont - the %s path of font %d is longer than %d characters; cut\n", what,
                 id, FONT_MAX_PATH);
    table.Get(id, path, FONT_MAX_PATH + 1);
    return true;
}
} // namespace

void CFontManager::AddFont(int id)
{
    // Keeps ids unique, as the list itself accepts duplicates.
    if (m_Fonts.Find(id))
        return;
    char picturePath[FONT_MAX_PATH + 1] = {};
    char lookupPath[FONT_MAX_PATH + 1] = {};
    const bool bPicture = GetFontPath(m_ImagePaths, id, "picture", picturePath);
    const bool bLookup = GetFontPath(m_LookupPaths, id, "look up", lookupPath);
    WLIB_ASSERT(bPicture && bLookup);
    if (!bPicture || !bLookup)
    {
        WLIB_Log(100, "CFontManager::AddFont - no file paths for font %d\n", id);
        return;
    }
    auto* font = new CGameFont();
    font->Load(id, picturePath, lookupPath);
    // The game goes on with what loaded (a font without glyphs or picture draws nothing); the player
    // learns which file was passed over.
    if (font->GetGlyphCount() == 0)
    {
        CMyFile probe;
        WLIB_ReportIgnoredFile(lookupPath, probe.Open(lookupPath, "rb") ? "is damaged or lists no glyph" : "is missing",
                               "ignored, texts in this font are not drawn");
    }
    if (!font->GetImage())
        WLIB_ReportIgnoredFile(picturePath, CMyImage::DescribeLoadFailure(picturePath, E_FAIL).c_str(),
                               "ignored, texts in this font are not drawn");
    m_Fonts.Add(font);
}

CGameFont* CFontManager::FindFont(int id)
{
    if (CGameFont* font = m_Fonts.Find(id))
        return font;
    // AddFont asserts that both paths exist, so both are looked up before it can be reached.
    return m_ImagePaths.Find(id) && m_LookupPaths.Find(id) ? GetFont(id) : nullptr;
}

CGameFont* CFontManager::GetFont(int id)
{
    CGameFont* font = m_Fonts.Find(id);
    if (!font)
    {
        AddFont(id);
        // Still null only when AddFont found a path missing.
        font = m_Fonts.Find(id);
    }
    return font;
}
