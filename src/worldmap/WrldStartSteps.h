// The steps of the world map's start that take and prepare its campaign: the data step ("Init-Data":
// the "stats" folder emptied, the colour conversions read, the campaign taken by the start record's
// kind, checked against the id plan, validated and listened to, and for a new or loaded campaign its
// map data set up, the loading texts following the progress) and, back from a battle, the report of
// the return. A step that cannot go on fails the start (CDDModeWrld::FailInit).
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

private:
    CDDModeWrld& m_Mode;
};
