/*
 * Shows a world event as a message with options in a fixed layout, and gathers the texts for it
 * from the event database.
 */
#include "shell/DDDlgWrldEventWithOptions.h"

#include "base/MyWideString.h"
#include "campaign/WrldEvent.h"
#include "campaign/WrldEventDB.h"

CDDDlgWrldEventWithOptions::CDDDlgWrldEventWithOptions(const CPt2i& position, const char16_t* message,
                                                       CWideStringList& options, const char* backgroundImage)
    : CDDDlgMessageWithOptions(position, message, options, backgroundImage, DEFAULT_POS, ROW_SPACING, 0,
                               OPTIONS_PER_COLUMN, DEFAULT_POS, DEFAULT_POS, true)
{
    SetTypeId(DDDLG_TYPE_WRLD_EVENT_WITH_OPTIONS);
}

void CDDDlgWrldEventWithOptions::CollectEventTexts(const CWrldEventDB& db, const CWrldEvent& event,
                                                   std::u16string& message, CWideStringList& options)
{
    // Text 0 is the message and texts 1 to n are the options: an event with two choices asks for
    // 0, 1 and 2. Options are appended, so the caller should pass an empty list.
    message = db.BuildEventText(0, event.m_nId);
    const int choices = event.GetChoiceCountClamped();
    for (int n = 1; n <= choices; ++n)
        options.AddString(db.BuildEventText(n, event.m_nId).c_str());
}
