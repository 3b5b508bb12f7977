/*
 * Creates the notices, yes/no questions and option lists of the screens from one table of layouts.
 * Each public function looks up its row with UI_GetNoticeSite and passes the row's background,
 * positions and text width to a dialog constructor. Two local helpers hold the steps shared by the
 * plain notices and by the confirm questions. The functions return a newly allocated dialog and
 * keep no pointer to it, so the caller must take it over.
 */
#include "ui/NoticeSites.h"

#include "engine/LocalTextManager.h"
#include "engine/TextBlock.h"
#include "shell/DDDlgConfirm.h"
#include "shell/DDDlgMessageWithOptions.h"
#include "shell/DDDlgNotice.h"
#include "shell/GameHelpers.h"
#include "shell/filedefs.h"
#include "shell/gamedefs.h"

namespace
{
// Marks a position the site does not use.
const CPt2i SITE_NONE(-1, -1);

// Every call site of the layer: background, position, text, card and button positions.
const SUiNoticeSite NOTICE_SITES[] = {
    {EUiNoticeSite::SmallNotice, 3719, CPt2i(213, 171), CPt2i(50, 50), SITE_NONE, SITE_NONE, SITE_NONE, 0},
    {EUiNoticeSite::SmallConfirm, 3719, CPt2i(213, 171), CPt2i(50, 50), SITE_NONE, CPt2i(450, 295),
     CPt2i(510, 295), 0},
    {EUiNoticeSite::PersonConfirm, 3719, CPt2i(213, 171), CPt2i(163, 33), CPt2i(57, 23), CPt2i(450, 295),
     CPt2i(510, 295), 380},
    // The option list lays out its rows and buttons in its own background's places (the dialog's defaults).
    {EUiNoticeSite::OptionList, 3719, CPt2i(305, 88), CPt2i(20, 20), SITE_NONE, SITE_NONE, SITE_NONE, 0},
    {EUiNoticeSite::TalkNotice, 243, CPt2i(212, 170), CPt2i(217, 40), CPt2i(78, 30), SITE_NONE, SITE_NONE, 0},
    {EUiNoticeSite::PersonNotice, 3719, CPt2i(213, 171), CPt2i(163, 33), CPt2i(57, 23), SITE_NONE, SITE_NONE,
     0},
    {EUiNoticeSite::DescriptionNotice, 3719, CPt2i(320, 200), CPt2i(50, 50), SITE_NONE, SITE_NONE, SITE_NONE, 0},
};
// The button pictures are the same for both confirm sites; the table varies only where the buttons
// stand.
constexpr int SITE_OK_FILEID = 212;
constexpr int SITE_CANCEL_FILEID = 213;
} // namespace

// Searches by the site value and not by index, so the table's rows may stand in any order. The
// first row is special: it is the answer for a value without an entry, which keeps the returned
// reference valid.
const SUiNoticeSite& UI_GetNoticeSite(EUiNoticeSite site)
{
    for (const SUiNoticeSite& entry : NOTICE_SITES)
        if (entry.site == site)
            return entry;
    return NOTICE_SITES[0];
}

namespace
{
CDDDlgNotice* NewSiteNotice(EUiNoticeSite which, const std::u16string& text, int textWidth)
{
    const SUiNoticeSite& site = UI_GetNoticeSite(which);
    auto* notice = new CDDDlgNotice(site.position, text.c_str(), FILE_GetFileName(site.backgroundFileId),
                                    site.textPosition, false);
    // The width can only be changed once the constructor has made the message block. Zero or less
    // leaves the block's width as the dialog set it.
    if (textWidth > 0)
        if (CTextBlock* block = notice->GetTextBlock(CDDDlgNotice::MESSAGE_BLOCK_ID))
            block->m_nWidth = textWidth;
    return notice;
}
} // namespace

CDDDlgNotice* UI_NewSmallNotice(const std::u16string& text, int textWidth)
{
    return NewSiteNotice(EUiNoticeSite::SmallNotice, text, textWidth);
}

CDDDlgNotice* UI_NewDescriptionNotice(const std::u16string& text)
{
    return NewSiteNotice(EUiNoticeSite::DescriptionNotice, text, 0);
}

namespace
{
// Serves both confirm sites: the row passed in decides the text place, the button places and the
// text width, so a new kind of question needs a table row and not another builder.
CDDDlgConfirm* NewSiteConfirm(const SUiNoticeSite& site, const std::u16string& text)
{
    // The style index is looked up by key, which needs both the text manager and the key map to
    // exist; without either of them the question falls back to style 0.
    const int style = g_pLocalTextManager && g_pTextKeyMap
                          ? g_pLocalTextManager->GetTextBlockIndex(CDDDlgNotice::MESSAGE_STYLE_KEY)
                          : 0;
    auto* question = new CDDDlgConfirm(site.position, FILE_GetFileName(site.backgroundFileId),
                                       FILE_GetFileName(SITE_OK_FILEID), FILE_GetFileName(SITE_CANCEL_FILEID),
                                       site.textPosition, site.okPosition, site.cancelPosition, style,
                                       text.c_str(), false);
    // Only a row with a width of its own overrides the block: the person question sets 380, while
    // the small question has 0 and keeps the width it was built with.
    if (site.textWidth > 0)
        if (CTextBlock* block = question->GetTextBlock(CDDDlgConfirm::MESSAGE_BLOCK_ID))
            block->m_nWidth = site.textWidth;
    return question;
}
} // namespace

CDDDlgConfirm* UI_NewSmallConfirm(const std::u16string& text)
{
    return NewSiteConfirm(UI_GetNoticeSite(EUiNoticeSite::SmallConfirm), text);
}

CDDDlgConfirm* UI_NewPersonConfirm(CPerson* person, const std::u16string& text)
{
    const SUiNoticeSite& site = UI_GetNoticeSite(EUiNoticeSite::PersonConfirm);
    CDDDlgConfirm* question = NewSiteConfirm(site, text);
    // Without a person the question is still built and returned, just with no card. The card is
    // added after construction because it is placed into the finished dialog.
    if (person)
        GAME_BuildPersonCard(question, 9, 9, 10, 10, person, site.cardPosition);
    return question;
}

CDDDlgMessageWithOptions* UI_NewOptionList(const std::u16string& message, CWideStringList& options,
                                           const char* backgroundImage, int rowSpacing, int optionsPerColumn)
{
    const SUiNoticeSite& site = UI_GetNoticeSite(EUiNoticeSite::OptionList);
    // The first row, OK and Cancel at the dialog's own places, relative to where the dialog stands.
    constexpr CPt2i OWN = CDDDlgMessageWithOptions::DEFAULT_POS;
    // The caller's background replaces only the picture; the dialog's position still comes from
    // the table.
    return new CDDDlgMessageWithOptions(site.position, message.c_str(), options,
                                        backgroundImage ? backgroundImage
                                                        : FILE_GetFileName(site.backgroundFileId),
                                        OWN, rowSpacing, -1, optionsPerColumn, OWN, OWN, true);
}

CDDDlgNotice* UI_NewTalkNotice(CPerson* person, const std::u16string& text, const CPt2i& position,
                               int32_t castleId)
{
    const SUiNoticeSite& site = UI_GetNoticeSite(EUiNoticeSite::TalkNotice);
    // The position comes from the caller, while the table supplies the background, the card place
    // and the text place. This constructor takes the background's file id and not its file name.
    auto* notice = new CDDDlgNotice(site.backgroundFileId, position, site.cardPosition, person, castleId,
                                    text.c_str(), site.textPosition, false, false);
    notice->m_nContextValue = castleId;
    return notice;
}

CDDDlgNotice* UI_NewPersonNotice(CPerson* person, const std::u16string& text)
{
    const SUiNoticeSite& site = UI_GetNoticeSite(EUiNoticeSite::PersonNotice);
    // Uses the same constructor as the talk notice, but at the table's position and with 0 for the
    // castle id.
    return new CDDDlgNotice(site.backgroundFileId, site.position, site.cardPosition, person, 0, text.c_str(),
                            site.textPosition, false, false);
}
