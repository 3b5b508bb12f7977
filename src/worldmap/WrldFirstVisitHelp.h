// The world map's help (CDlgHelp of kind 0, ui/DlgHelp.h): queued on F1, and once per options file on the
// first visit of a new campaign (the options record the visit and are written again).
#pragma once

class CDDModeWrld;

class CWrldFirstVisitHelp
{
public:
    static constexpr int HELP_KIND_WORLD = 0;

    explicit CWrldFirstVisitHelp(CDDModeWrld& mode) : m_Mode(mode) {}
    CWrldFirstVisitHelp(const CWrldFirstVisitHelp&) = delete;
    CWrldFirstVisitHelp& operator=(const CWrldFirstVisitHelp&) = delete;

    // The help waits in the popup queue.
    void Queue();
    // A new campaign starts: the help is queued on the first visit (not under autoplay).
    void OnNewCampaign();

private:
    CDDModeWrld& m_Mode;
};
