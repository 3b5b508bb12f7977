/*
 * Builds the assassin's question on the option-list dialog: the constructor sets up the base list,
 * then adds the city line, the speaker and the targets' portraits, and afterwards only
 * right-button presses are handled differently from the base.
 */
#include "palace/Assassination.h"

#include "ui/LabelValue.h"

CDDDlgAssassination::CDDDlgAssassination(CPerson* speaker, CWideStringList& options,
                                         const std::vector<CPerson*>& targets, const char16_t* message,
                                         const char* backgroundImage, CWorldModeServices* world,
                                         const char16_t* cityText)
    : CDDDlgMessageWithOptions(palace_question::POSITION), m_pWorld(world)
{
    using namespace palace_question;
    // FirstOption derives the options' place from LIST_AT, the anchor AddPersons also gets below;
    // changing only one would part the portraits from their options.
    Init(u"", options, backgroundImage, FirstOption(POSITION, LIST_AT), OPTION_SPACING, PER_COLUMN, OK_AT,
         DEFAULT_POS, false);
    UI_AddTitle(*this, CITY_LABEL_BLOCK, CITY_KEY, CITY_LABEL_AT);
    UI_AddValue(*this, CITY_BLOCK, CITY_LABEL_BLOCK, cityText ? cityText : u"", CITY_AT);
    AddSpeaker(*this, speaker, message ? message : u"", IDS);
    AddPersons(*this, targets, LIST_AT, IDS);
}

LRESULT CDDDlgAssassination::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn)
{
    if (message == WM_RBUTTONDOWN)
    {
        // The base never sees the press; passOn may be null.
        if (passOn)
            *passOn = false;
        return 0;
    }
    return CDDDlgMessageWithOptions::HandleMessage(hwnd, message, wParam, lParam, passOn);
}
