/*
 * Finds localised text by key or by block index and builds display names for the screens. A key
 * goes through a key-to-index map to a block of the text manager, and a failed look-up ends in an
 * empty string. City and person names then fall back to the name as stored, converted to wide
 * characters. UI_FitName shortens a finished name to a pixel width.
 */
#include "ui/Texts.h"

#include "base/StrToIntMap.h"
#include "base/TextConv.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "engine/FontManager.h"
#include "engine/GameFont.h"
#include "engine/LocalTextManager.h"
#include "engine/TextBlock.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "shell/GameHelpers.h"
#include "shell/gamedefs.h"

const CTextBlock* UI_GetLocalBlock(const char* key)
{
    if (!key || !*key || !g_pLocalTextManager)
        return nullptr;
    int32_t index = -1;
    // The text manager's own tag map comes first; the global map serves only when the manager has
    // none.
    const CStrToIntMap* map =
        g_pLocalTextManager->GetTagMap() ? g_pLocalTextManager->GetTagMap() : g_pTextKeyMap;
    // Get fills index, so it must run before the range tests, which keep an index outside the
    // manager from reaching GetTextBlock.
    if (!map || !map->Get(key, index) || index < 0 || index >= g_pLocalTextManager->GetCapacity())
    {
        WLIB_Log(75, "UI_GetLocalBlock: no text for the key %s\n", key);
        return nullptr;
    }
    return g_pLocalTextManager->GetTextBlock(index);
}

std::u16string UI_GetLocalText(const char* key)
{
    const CTextBlock* block = UI_GetLocalBlock(key);
    return block ? block->GetText() : std::u16string();
}

std::u16string UI_GetTextOfIndex(int index)
{
    if (!g_pLocalTextManager || index < 0 || index >= g_pLocalTextManager->GetCapacity())
    {
        WLIB_Log(75, "UI_GetTextOfIndex: no text block %d\n", index);
        return std::u16string();
    }
    const CTextBlock* block = g_pLocalTextManager->GetTextBlock(index);
    return block ? block->GetText() : std::u16string();
}

bool UI_IsUnknownText(const std::u16string& text)
{
    return text == u"Unknown";
}

std::u16string UI_RemoveTrailingLineFeed(std::u16string text)
{
    // Only one line end goes: "a\r\n\r\n" becomes "a\r\n". A carriage return with no line feed
    // after it stays.
    if (!text.empty() && text.back() == u'\n')
    {
        text.pop_back();
        if (!text.empty() && text.back() == u'\r')
            text.pop_back();
    }
    return text;
}

std::u16string UI_NationName(const CNation* nation)
{
    return nation ? GAME_GetNationText(nation->GetName()) : std::u16string();
}

std::u16string UI_CityName(const CCastle* castle)
{
    if (!castle)
        return std::u16string();
    const int index = GAME_GetCityText(castle->GetNameText());
    if (index >= 0)
    {
        std::u16string text = UI_GetTextOfIndex(index);
        // An empty block counts as no text, so the city still shows its stored name.
        if (!text.empty())
            return text;
    }
    return WLIB_AnsiToWideString(castle->GetNameText());
}

std::u16string UI_PersonName(const CPerson* person)
{
    std::u16string out;
    if (!person)
        return out;
    CCampaignData* campaign = person->GetCampaign();
    GAME_GetPersonText(person->GetFullName(), person, campaign ? &campaign->GetCastles() : nullptr, out);
    // A name the look-up file does not know shows as it is stored rather than as "Unknown".
    if ((out.empty() || UI_IsUnknownText(out)) && person->GetFullName() && *person->GetFullName())
        return WLIB_AnsiToWideString(person->GetFullName());
    return out;
}

std::u16string UI_FitName(const std::u16string& name, int fontId, int width)
{
    const CGameFont* font = g_FontManager.FindFont(fontId);
    if (!font)
        return std::u16string();
    // Empty text fits without being measured, so an empty name comes back as it is, and the loop
    // below has to rule out empty cuts itself.
    const auto fits = [&](const std::u16string& text)
    { return text.empty() || font->GetTextExtent(text.c_str(), FONT_EXTENT_WIDEST).cx <= width; };
    if (fits(name))
        return name;
    // From the most characters down: the first cut that fits is the longest that does.
    for (size_t n = name.size(); n > 0; --n)
    {
        // The whole name has already failed, so the limit starts one below its length: a name of
        // 10 characters is tried at 9 first, then down to 0.
        std::u16string cut = CPerson::CutShortName(name, n - 1);
        if (!cut.empty() && fits(cut))
            return cut;
    }
    return std::u16string();
}
