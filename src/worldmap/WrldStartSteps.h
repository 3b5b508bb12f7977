// The steps of the world map's start that take and prepare its campaign: the data step ("Init-Data":
// the "stats" folder emptied, the colour conversions read, the campaign taken by the start record's
// kind, checked against the id plan, validated and listened to, and for a new or loaded campaign its
// map data set up, the loading texts following the progress) and the last step ("Init-Misc": the view
// on the player's capital, the first-visit help of a new campaign, the report of a return from battle,
// then the player's turn or, in another nation's turn, the end of turn resumed). A step that cannot go
// on fails the start (CDDModeWrld::FailInit).
#pragma once

#include "platform/win32.h"

class CDDModeWrld;

class CWrldStartSteps
{
public:
    explicit CWrldStartSteps(CDDModeWrld& mode) : m_Mode(mode) {}
    CWrldStartSteps(const CWrldStartSteps&) = delete;
    CWrldStartSteps& operator=(const CWrldStartSteps&) = delete;

    // The data step; E_FAIL when the start failed.
    HRESULT LoadData();
    // The loading text of a key in the middle of the screen, drawn at once.
    void ShowLoadingText(const char* key);
    // Back from a battle: the report of the return (CEngagement::ReportFromReturn) opens; its closing
    // books it (under autoplay it is booked at once).
    void OpenBattleReport();
    // The last step.
    void ShowStart();

private:
    CDDModeWrld& m_Mode;
};
