// Notices and questions of the screens: one implementation of the small notice and question, the person
// question, the option list, the talk notice and the notice with a person card, configured per call site
// from one table (UI_GetNoticeSite).
#pragma once

#include "base/Pt2i.h"

#include <cstdint>
#include <string>

class CDDDlgConfirm;
class CDDDlgMessageWithOptions;
class CDDDlgNotice;
class CPerson;
class CWideStringList;

enum class EUiNoticeSite
{
    SmallNotice,   // file 3719 at (213, 171), text at (50, 50)
    SmallConfirm,  // the same with OK 212 at (450, 295) and Cancel 213 at (510, 295)
    PersonConfirm, // a small question with the person's card at (57, 23), its text right of it
    OptionList,    // a message with options at (305, 88)
    TalkNotice,    // file 243, the card at (78, 30), the text at (217, 40)
    PersonNotice,  // a notice with a person card on the small notice background
    DescriptionNotice, // the person card's description: file 3719 at (320, 200), text at (50, 50)
};
struct SUiNoticeSite
{
    EUiNoticeSite site;
    int backgroundFileId;
    CPt2i position;
    CPt2i textPosition;
    CPt2i cardPosition; // (-1, -1): no card
    CPt2i okPosition;   // (-1, -1): no OK button
    CPt2i cancelPosition;
    int textWidth; // 0: the style block's own
};
const SUiNoticeSite& UI_GetNoticeSite(EUiNoticeSite site);

// A small notice with the text (a click closes it); `textWidth` above 0 wraps the text to it.
CDDDlgNotice* UI_NewSmallNotice(const std::u16string& text, int textWidth = 0);
// A small yes/no question with the text; the owner tags it (SetSpareValue) to recognise it. 'Y'/'y'
// answers OK and closes, 'N'/'n' clears the answer.
CDDDlgConfirm* UI_NewSmallConfirm(const std::u16string& text);
// A small question about a person: the person's card and the text.
CDDDlgConfirm* UI_NewPersonConfirm(CPerson* person, const std::u16string& text);
// The option list of the map at (305, 88) on the given background (null: the site's), with OK and
// Cancel: its rows and buttons stand in the dialog's own layout, relative to the dialog; `rowSpacing`
// is the gap between rows, and a second column starts after `optionsPerColumn` rows.
CDDDlgMessageWithOptions* UI_NewOptionList(const std::u16string& message, CWideStringList& options,
                                           const char* backgroundImage, int rowSpacing = 25,
                                           int optionsPerColumn = 8);
// The layout of a city's control-mode question, asked from the city popup and from the palace: its
// six options in one column, 10 px apart, so that the last stands well above OK and Cancel (at the
// default spacing the sixth row would stand on the buttons' row).
constexpr int UI_CONTROL_LIST_ROW_SPACING = 10;
constexpr int UI_CONTROL_LIST_OPTIONS_PER_COLUMN = 6;
// The talk notice of a person at a castle: the person's card and the text; the castle id is kept in
// the notice's context value (m_nContextValue), which the map reads when it closes.
CDDDlgNotice* UI_NewTalkNotice(CPerson* person, const std::u16string& text, const CPt2i& position,
                               int32_t castleId);
// A notice with a person card and a text on the small notice background.
CDDDlgNotice* UI_NewPersonNotice(CPerson* person, const std::u16string& text);
// The person card's description of a person: the small notice's background and text, placed at the
// description's own site, lower and further right than the small notice.
CDDDlgNotice* UI_NewDescriptionNotice(const std::u16string& text);
