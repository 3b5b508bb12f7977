/*
 * Supplies the map's dialogs with texts, value lines, nation flags and ready-made notice and
 * question boxes. A text is found by key, then index, then block, and a failed look-up gives an
 * empty string; city and person names fall back to the name stored in the campaign object. The box
 * makers take background and positions from one table by site, so a layout is changed there and
 * not in the makers. They return a newly allocated dialog that nothing here keeps, so the caller
 * takes it over.
 */
#include "worldmap/WrldUiNotices.h"

#include "base/MyWideString.h"
#include "base/StrToIntMap.h"
#include "base/TextConv.h"
#include "base/wlib_sys.h"
#include "engine/DDDialog.h"
#include "engine/DDSprite.h"
#include "engine/FontManager.h"
#include "engine/GameFont.h"
#include "engine/LocalTextManager.h"
#include "engine/TextBlock.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "shell/DDDlgConfirm.h"
#include "shell/DDDlgMessageWithOptions.h"
#include "shell/DDDlgNotice.h"
#include "shell/GameHelpers.h"
#include "shell/filedefs.h"
#include "shell/gamedefs.h"

#include <cstdio>

namespace
{
// Marks a position that a site has no use for. The makers do not test for it, so a site may only
// be used with a maker that leaves its unused positions alone.
const CPt2i SITE_NONE(-1, -1);

// Every call site of the layer: background, position, text, card and button positions.
const SWrldNoticeSite NOTICE_SITES[] = {
    {EWrldNoticeSite::SmallNotice, 3719, CPt2i(213, 171), CPt2i(50, 50), SITE_NONE, SITE_NONE, SITE_NONE, 0},
    {EWrldNoticeSite::SmallConfirm, 3719, CPt2i(213, 171), CPt2i(50, 50), SITE_NONE, CPt2i(450, 295),
     CPt2i(510, 295), 0},
    {EWrldNoticeSite::PersonConfirm, 3719, CPt2i(213, 171), CPt2i(163, 33), CPt2i(57, 23), CPt2i(450, 295),
     CPt2i(510, 295), 380},
    {EWrldNoticeSite::OptionList, 3719, CPt2i(305, 88), CPt2i(50, 30), SITE_NONE, CPt2i(450, 295),
     CPt2i(510, 295), 0},
    {EWrldNoticeSite::TalkNotice, 243, CPt2i(212, 170), CPt2i(217, 40), CPt2i(78, 30), SITE_NONE, SITE_NONE,
     0},
    {EWrldNoticeSite::PersonNotice, 3719, CPt2i(213, 171), CPt2i(163, 33), CPt2i(57, 23), SITE_NONE,
     SITE_NONE, 0},
};
// Both confirmations built by NewSiteConfirm share these two button images; the table holds only
// the positions of the buttons.
constexpr int SITE_OK_FILEID = 212;
constexpr int SITE_CANCEL_FILEID = 213;
} // namespace

// ---------------------------------------------------------------------------------------------------
// Texts

const CTextBlock* WRLD_GetLocalBlock(const char* key)
{
    // An empty key or a missing text manager gives null silently; only a key that cannot be
    // resolved is logged.
    if (!key || !*key || !g_pLocalTextManager)
        return nullptr;
    int32_t index = -1;
    // The manager's own tag map goes first, and the global key map serves only when it has none.
    // The two are not combined: a key missing from the first is not looked up in the second.
    const CStrToIntMap* map =
        g_pLocalTextManager->GetTagMap() ? g_pLocalTextManager->GetTagMap() : g_pTextKeyMap;
    // An index found in the map is still checked against the manager: with a capacity of 100, only
    // 0 to 99 lead to a block.
    if (!map || !map->Get(key, index) || index < 0 || index >= g_pLocalTextManager->GetCapacity())
    {
        WLIB_Log(75, "WRLD_GetLocalBlock: no text for the key %s\n", key);
        return nullptr;
    }
    return g_pLocalTextManager->GetTextBlock(index);
}

std::u16string WRLD_GetLocalText(const char* key)
{
    const CTextBlock* block = WRLD_GetLocalBlock(key);
    return block ? block->GetText() : std::u16string();
}

// For callers that already hold an index. Unlike the look-up by key, it logs a missing manager
// too.
std::u16string WRLD_GetTextOfIndex(int index)
{
    if (!g_pLocalTextManager || index < 0 || index >= g_pLocalTextManager->GetCapacity())
    {
        WLIB_Log(75, "WRLD_GetTextOfIndex: no text block %d\n", index);
        return std::u16string();
    }
    const CTextBlock* block = g_pLocalTextManager->GetTextBlock(index);
    return block ? block->GetText() : std::u16string();
}

// Compares the whole text, case included, so a longer text that merely contains the word does not
// match.
bool WRLD_IsUnknownText(const std::u16string& text)
{
    return text == u"Unknown";
}

// Removes one line end at most: "a\r\n" becomes "a", "a\n\n" becomes "a\n", and a lone "\r" at the
// end stays.
std::u16string WRLD_RemoveTrailingLineFeed(std::u16string text)
{
    if (!text.empty() && text.back() == u'\n')
    {
        text.pop_back();
        if (!text.empty() && text.back() == u'\r')
            text.pop_back();
    }
    return text;
}

std::u16string WRLD_NationName(const CNation* nation)
{
    return nation ? GAME_GetNationText(nation->GetName()) : std::u16string();
}

// Tries the translated city text first. An index can be valid and its text still empty, so the
// stored name is the fallback for both failures and a castle with a stored name never shows blank.
std::u16string WRLD_CityName(const CCastle* castle)
{
    if (!castle)
        return std::u16string();
    const int index = GAME_GetCityText(castle->GetNameText());
    if (index >= 0)
    {
        std::u16string text = WRLD_GetTextOfIndex(index);
        if (!text.empty())
            return text;
    }
    return WLIB_AnsiToWideString(castle->GetNameText());
}

std::u16string WRLD_PersonName(const CPerson* person)
{
    std::u16string out;
    if (!person)
        return out;
    // A person without a campaign is still looked up, with null in place of the castle list.
    CCampaignData* campaign = person->GetCampaign();
    GAME_GetPersonText(person->GetFullName(), person, campaign ? &campaign->GetCastles() : nullptr, out);
    // A name the look-up file does not know shows as it is stored rather than as "Unknown".
    if ((out.empty() || WRLD_IsUnknownText(out)) && person->GetFullName() && *person->GetFullName())
        return WLIB_AnsiToWideString(person->GetFullName());
    return out;
}

// ---------------------------------------------------------------------------------------------------
// Label and value lines

std::u16string WRLD_PadLabel(const std::u16string& label, int fontId, int gap)
{
    const CGameFont* font = g_FontManager.GetFont(fontId);
    if (!font)
        return label;
    // The width is tested before a dot is added, so a label that already fills the gap stays
    // unchanged. If a label is 40 pixels wide, a dot adds 3 and the gap is 50, four dots bring it
    // to 52; the result may thus pass the gap by less than one dot.
    std::u16string padded = label;
    // Each dot is at least one pixel wide in a font that has it; a font without it stops at once.
    for (int guard = 0; guard < 1024; ++guard)
    {
        if (font->GetTextExtent(padded.c_str(), FONT_EXTENT_WIDEST).cx >= gap)
            break;
        const int before = font->GetTextExtent(padded.c_str(), FONT_EXTENT_WIDEST).cx;
        padded = WLIB_FormatWString(u"%s.", padded.c_str());
        // Without this test a dot of no width would be added until the guard runs out. The one dot
        // that brought no gain stays in the result.
        if (font->GetTextExtent(padded.c_str(), FONT_EXTENT_WIDEST).cx <= before)
            break;
    }
    return padded;
}

// Each form begins with a space that sets the value off from the label's dots: 45 as Percent gives
// " 45%", 3 and 8 as Pair give " 3 / 8". `second` counts for Pair alone.
std::u16string WRLD_FormatValue(EWrldValue kind, int32_t value, int32_t second)
{
    switch (kind)
    {
    case EWrldValue::Number:
        return WLIB_FormatWString(u" %d", value);
    case EWrldValue::Percent:
        return WLIB_FormatWString(u" %d%%", value);
    case EWrldValue::Pair:
        return WLIB_FormatWString(u" %d / %d", value, second);
    // Leaves the switch so that a hidden value and a kind not listed share the same " ?" and
    // neither shows its number.
    case EWrldValue::Hidden:
        break;
    }
    return u" ?";
}

// A key without a text still yields an empty block under the requested id and position, so a
// missing text does not leave the dialog without its title block.
CTextBlock* WRLD_AddTitle(CDDDialog& dialog, int id, const char* key, const CPt2i& position)
{
    if (const CTextBlock* source = WRLD_GetLocalBlock(key))
        return dialog.NewLocalTextBlock(id, source, position);
    return dialog.NewTextBlock(id, 0, u"", position);
}

CTextBlock* WRLD_AddValue(CDDDialog& dialog, int id, int styleId, const std::u16string& text,
                          const CPt2i& position)
{
    CTextBlock* block = nullptr;
    // The style block serves as a pattern and its text is replaced below. When the dialog has no
    // such block, a plain one is made, so the value appears all the same.
    if (const CTextBlock* style = dialog.GetTextBlock(styleId))
        block = dialog.NewLocalTextBlock(id, style, position);
    else
        block = dialog.NewTextBlock(id, 0, nullptr, position);
    if (block)
    {
        block->SetText(text);
        // A block made from the pattern may bring its size along; zeroing both fields keeps the
        // old text's measures from being applied to the new value.
        block->m_nWidth = 0;
        block->m_nHeight = 0;
    }
    return block;
}

// ---------------------------------------------------------------------------------------------------
// The nation flag

int32_t WRLD_ShownEmblem(int32_t emblem)
{
    // Every negative number becomes the one emblem for "none", so no minus sign gets into the file
    // name built from it.
    return emblem < 0 ? NATION_FLAG_NONE : emblem;
}

std::string WRLD_FlagBackgroundPath(int colour, bool mini)
{
    char path[260];
    std::snprintf(path, sizeof(path), "images\\cmn\\nationflags\\cmn_btn_NationFlagBkgnd%s%s.bmp",
                  GAME_GetColorName(colour), mini ? "Mini" : "");
    return path;
}

// The number is padded to three digits: emblem 7 in the small form gives
// "cmn_btn_NationFlag007Mini.bmp". Negative numbers should pass through WRLD_ShownEmblem first.
std::string WRLD_FlagEmblemPath(int32_t emblem, bool mini)
{
    char path[260];
    std::snprintf(path, sizeof(path), "images\\cmn\\nationflags\\cmn_btn_NationFlag%.3d%s.bmp",
                  static_cast<int>(emblem), mini ? "Mini" : "");
    return path;
}

// Puts two sprites on the same spot, the coloured background and the emblem; the z values in `ids`
// settle which lies in front. The emblem's sprite is returned, and the background can be reached
// through its id. Without a nation nothing is added.
CDDSprite* WRLD_AddNationFlag(CDDDialog& dialog, const CNation* nation, const SWrldFlagIds& ids,
                              const CPt2i& position, bool mini)
{
    if (!nation)
        return nullptr;
    const std::string background = WRLD_FlagBackgroundPath(nation->m_nColour, mini);
    const std::string emblem = WRLD_FlagEmblemPath(WRLD_ShownEmblem(nation->m_nFlagNumber), mini);
    dialog.NewImageSetAndSprite(background.c_str(), ids.backgroundSet, ids.backgroundSprite, 1, 2, position.x,
                                position.y, ids.backgroundZ, true);
    return dialog.NewImageSetAndSprite(emblem.c_str(), ids.emblemSet, ids.emblemSprite, 1, 2, position.x,
                                       position.y, ids.emblemZ, true);
}

// ---------------------------------------------------------------------------------------------------
// Notices and questions

const SWrldNoticeSite& WRLD_GetNoticeSite(EWrldNoticeSite site)
{
    for (const SWrldNoticeSite& entry : NOTICE_SITES)
        if (entry.site == site)
            return entry;
    // A site without a row in the table silently gets the first row, the small notice, which has
    // no button positions. A new site therefore needs its own row.
    return NOTICE_SITES[0];
}

CDDDlgNotice* WRLD_NewSmallNotice(const std::u16string& text, int textWidth)
{
    const SWrldNoticeSite& site = WRLD_GetNoticeSite(EWrldNoticeSite::SmallNotice);
    auto* notice = new CDDDlgNotice(site.position, text.c_str(), FILE_GetFileName(site.backgroundFileId),
                                    site.textPosition, false);
    // A width of 0 or less keeps the one the dialog chose for itself.
    if (textWidth > 0)
        if (CTextBlock* block = notice->GetTextBlock(CDDDlgNotice::MESSAGE_BLOCK_ID))
            block->m_nWidth = textWidth;
    return notice;
}

namespace
{
CDDDlgConfirm* NewSiteConfirm(const SWrldNoticeSite& site, const std::u16string& text)
{
    // The style can be looked up only when both the text manager and the key map are there;
    // otherwise style 0 is used and the question still opens.
    const int style = g_pLocalTextManager && g_pTextKeyMap
                          ? g_pLocalTextManager->GetTextBlockIndex(CDDDlgNotice::MESSAGE_STYLE_KEY)
                          : 0;
    auto* question = new CDDDlgConfirm(site.position, FILE_GetFileName(site.backgroundFileId),
                                       FILE_GetFileName(SITE_OK_FILEID), FILE_GetFileName(SITE_CANCEL_FILEID),
                                       site.textPosition, site.okPosition, site.cancelPosition, style,
                                       text.c_str(), false);
    // The person confirmation sets 380 here; the small one has 0 in the table and keeps the
    // dialog's own width.
    if (site.textWidth > 0)
        if (CTextBlock* block = question->GetTextBlock(CDDDlgConfirm::MESSAGE_BLOCK_ID))
            block->m_nWidth = site.textWidth;
    return question;
}
} // namespace

CDDDlgConfirm* WRLD_NewSmallConfirm(const std::u16string& text)
{
    return NewSiteConfirm(WRLD_GetNoticeSite(EWrldNoticeSite::SmallConfirm), text);
}

CDDDlgConfirm* WRLD_NewPersonConfirm(CPerson* person, const std::u16string& text)
{
    const SWrldNoticeSite& site = WRLD_GetNoticeSite(EWrldNoticeSite::PersonConfirm);
    CDDDlgConfirm* question = NewSiteConfirm(site, text);
    // Without a person only the card is missing. The text still starts at x 163, to the right of
    // the card's place at 57.
    if (person)
        GAME_BuildPersonCard(question, 9, 9, 10, 10, person, site.cardPosition);
    return question;
}

// A null `backgroundImage` selects the site's own background; the positions of the dialog and its
// buttons come from the table either way.
CDDDlgMessageWithOptions* WRLD_NewOptionList(const std::u16string& message, CWideStringList& options,
                                             const char* backgroundImage)
{
    const SWrldNoticeSite& site = WRLD_GetNoticeSite(EWrldNoticeSite::OptionList);
    return new CDDDlgMessageWithOptions(site.position, message.c_str(), options,
                                        backgroundImage ? backgroundImage
                                                        : FILE_GetFileName(site.backgroundFileId),
                                        CPt2i(50, 90), 25, -1, 8, site.okPosition, site.cancelPosition, true);
}

// Opens at the caller's position, not at the one in the table; only the background, card and text
// places are taken from the site.
CDDDlgNotice* WRLD_NewTalkNotice(CPerson* person, const std::u16string& text, const CPt2i& position,
                                 int32_t castleId)
{
    const SWrldNoticeSite& site = WRLD_GetNoticeSite(EWrldNoticeSite::TalkNotice);
    auto* notice = new CDDDlgNotice(site.backgroundFileId, position, site.cardPosition, person, castleId,
                                    text.c_str(), site.textPosition, false, false);
    // Set in addition to the constructor's argument, so that code handling the notice later can
    // read the castle from the dialog itself.
    notice->m_nContextValue = castleId;
    return notice;
}

// Differs from the talk notice in taking its position from the table and in belonging to no
// castle: 0 is passed as the castle id and the context value is left as the constructor set it.
CDDDlgNotice* WRLD_NewPersonNotice(CPerson* person, const std::u16string& text)
{
    const SWrldNoticeSite& site = WRLD_GetNoticeSite(EWrldNoticeSite::PersonNotice);
    return new CDDDlgNotice(site.backgroundFileId, site.position, site.cardPosition, person, 0, text.c_str(),
                            site.textPosition, false, false);
}
