// CDDDlgWrldEventWithOptions: the dialog of a world event that offers options - a message with options
// in the fixed layout of the event dialogs (default positions, 10 pixels between rows, five options
// per column) and a Cancel button. Dialog type id DDDLG_TYPE_WRLD_EVENT_WITH_OPTIONS; the results are
// the base dialog's.
#pragma once

#include "shell/DDDlgMessageWithOptions.h"

#include <string>

class CWrldEventDB;
class CWrldEvent;

class CDDDlgWrldEventWithOptions : public CDDDlgMessageWithOptions
{
public:
    static constexpr int ROW_SPACING = 10;
    static constexpr int OPTIONS_PER_COLUMN = 5;
    // The background the world map shows events on.
    static constexpr const char* BACKGROUND = "images\\wrld\\dlgEventWithOptions_bkgnd.bmp";

    // `options` is emptied (see CDDDlgMessageWithOptions).
    CDDDlgWrldEventWithOptions(const CPt2i& position, const char16_t* message, CWideStringList& options,
                               const char* backgroundImage);

    // The texts of an event's main dialog with its tags filled from the database: the main message and
    // one option per choice the event offers (at most three), appended to `options`.
    static void CollectEventTexts(const CWrldEventDB& db, const CWrldEvent& event, std::u16string& message,
                                  CWideStringList& options);
};
