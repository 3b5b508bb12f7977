// The world map's shared UI layer, notices and texts: one implementation of the small notice and
// question, the person question, the option list, the talk notice and the notice with a person card,
// configured per call site from one table (WRLD_GetNoticeSite); the dotted label and value lines; the
// nation flag builder; and the text look-ups every map dialog uses.
//
// Texts: WRLD_GetLocalText answers the localised text of a key, and the empty string (logged) for a key
// the text-key map does not hold - never the text of block 0, which the text manager gives for an
// unknown key.
#pragma once

#include "base/Pt2i.h"

#include <cstdint>
#include <string>

class CCastle;
class CDDDialog;
class CDDDlgConfirm;
class CDDDlgMessageWithOptions;
class CDDDlgNotice;
class CDDSprite;
class CNation;
class CPerson;
class CTextBlock;
class CWideStringList;

// ---- texts

// The localised block of the key; null (logged) when the key is not in the text-key map or there is no
// text manager.
const CTextBlock* WRLD_GetLocalBlock(const char* key);
// The text of the key; empty (logged) when WRLD_GetLocalBlock has none.
std::u16string WRLD_GetLocalText(const char* key);
// The text of a text block index; empty for an index outside the manager (logged) or without one.
std::u16string WRLD_GetTextOfIndex(int index);
// Whether a name look-up failed: the look-ups answer "Unknown" then.
bool WRLD_IsUnknownText(const std::u16string& text);
// The text without one trailing line feed (and a carriage return before it).
std::u16string WRLD_RemoveTrailingLineFeed(std::u16string text);

// The display names of a nation (GAME_GetNationText of its stored name), a city (the text of
// GAME_GetCityText of its name; the stored name when the look-up has none) and a person (the full name
// through GAME_GetPersonText, the stored full name when the look-up answers "Unknown"). Empty for null.
std::u16string WRLD_NationName(const CNation* nation);
std::u16string WRLD_CityName(const CCastle* castle);
std::u16string WRLD_PersonName(const CPerson* person);

// ---- label and value lines

// The label padded with "." (format "%s.") while its width in the font is below the gap to the value
// column. A font that cannot be measured leaves the label as it is.
std::u16string WRLD_PadLabel(const std::u16string& label, int fontId, int gap);
// How a value is written after its label.
enum class EWrldValue
{
    Number,  // " %d"
    Percent, // " %d%%"
    Pair,    // " %d / %d"
    Hidden,  // " ?" (a value hidden from the player)
};
std::u16string WRLD_FormatValue(EWrldValue kind, int32_t value, int32_t second = 0);

// A title: the localised block of the key as text block `id` at the position (an empty block in font 0
// when the key has no text, so that the id always exists).
CTextBlock* WRLD_AddTitle(CDDDialog& dialog, int id, const char* key, const CPt2i& position);
// A value: a copy of text block `styleId` (for its font) as block `id` at the position, holding the text.
CTextBlock* WRLD_AddValue(CDDDialog& dialog, int id, int styleId, const std::u16string& text,
                          const CPt2i& position);

// ---- the nation flag

// The emblem number a flag shows: a negative number shows as 120 (the empty flag).
int32_t WRLD_ShownEmblem(int32_t emblem);
// "images\cmn\nationflags\cmn_btn_NationFlagBkgnd%s[Mini].bmp" of the colour and
// "images\cmn\nationflags\cmn_btn_NationFlag%.3d[Mini].bmp" of the emblem.
std::string WRLD_FlagBackgroundPath(int colour, bool mini);
std::string WRLD_FlagEmblemPath(int32_t emblem, bool mini);
struct SWrldFlagIds
{
    int backgroundSet = 0, backgroundSprite = 0, backgroundZ = 0;
    int emblemSet = 0, emblemSprite = 0, emblemZ = 0;
};
// The nation's flag background (by its colour) and emblem (by its emblem number, a negative one shown
// as 120) as two 1 x 2 image sets and sprites at the position; returns the emblem sprite (null
// without a nation).
CDDSprite* WRLD_AddNationFlag(CDDDialog& dialog, const CNation* nation, const SWrldFlagIds& ids,
                              const CPt2i& position, bool mini);

// ---- notices and questions, one table of call sites

enum class EWrldNoticeSite
{
    SmallNotice,   // file 3719 at (213, 171), text at (50, 50)
    SmallConfirm,  // the same with OK 212 at (450, 295) and Cancel 213 at (510, 295)
    PersonConfirm, // a small question with the person's card at (57, 23), its text right of it
    OptionList,    // a message with options at (305, 88)
    TalkNotice,    // file 243, the card at (78, 30), the text at (217, 40)
    PersonNotice,  // a notice with a person card on the small notice background
};
struct SWrldNoticeSite
{
    EWrldNoticeSite site;
    int backgroundFileId;
    CPt2i position;
    CPt2i textPosition;
    CPt2i cardPosition; // (-1, -1): no card
    CPt2i okPosition;   // (-1, -1): no OK button
    CPt2i cancelPosition;
    int textWidth; // 0: the style block's own
};
const SWrldNoticeSite& WRLD_GetNoticeSite(EWrldNoticeSite site);

// A small notice with the text (a click closes it); `textWidth` above 0 wraps the text to it.
CDDDlgNotice* WRLD_NewSmallNotice(const std::u16string& text, int textWidth = 0);
// A small yes/no question with the text; the owner tags it (SetSpareValue) to recognise it. 'Y'/'y'
// answers OK and closes, 'N'/'n' clears the answer.
CDDDlgConfirm* WRLD_NewSmallConfirm(const std::u16string& text);
// A small question about a person: the person's card and the text.
CDDDlgConfirm* WRLD_NewPersonConfirm(CPerson* person, const std::u16string& text);
// The option list of the map (at (305, 88), OK and Cancel), on the given background.
CDDDlgMessageWithOptions* WRLD_NewOptionList(const std::u16string& message, CWideStringList& options,
                                             const char* backgroundImage);
// The talk notice of a person at a castle: the person's card and the text; the castle id is kept in
// the notice's context value (m_nContextValue), which the map reads when it closes.
CDDDlgNotice* WRLD_NewTalkNotice(CPerson* person, const std::u16string& text, const CPt2i& position,
                                 int32_t castleId);
// A notice with a person card and a text on the small notice background.
CDDDlgNotice* WRLD_NewPersonNotice(CPerson* person, const std::u16string& text);
