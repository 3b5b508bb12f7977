// The notices at the world map's castles: the notices waiting at a castle (its alert icon's row 2) and the
// talk of its persons (advice and complaints), the birth of a royal child, the outcome of a corrupting
// visitor, and the castle clicks that lead to them or to the city screens (the city screen and the city
// popup from the shell's screen registry, worldmap/WrldCityDialogs.h). Beside them the map's small
// notices (an order refused, the palace not open) and the old-age warning.
#pragma once

#include "base/Pt2i.h"
#include "platform/win32.h"
#include "ui/PopupQueue.h"

#include <cstdint>
#include <string>

class CCastle;
class CDDModeWrld;
class CPerson;

class CWrldCastleNotices
{
public:
    // Where the talk notice of a castle click opens.
    static constexpr int TALK_NOTICE_X = 212, TALK_NOTICE_Y = 170;
    // The talk mode of a castle's advice (the nation's situation).
    static constexpr int32_t CASTLE_TALK_MODE = 2;

    explicit CWrldCastleNotices(CDDModeWrld& mode) : m_Mode(mode) {}
    CWrldCastleNotices(const CWrldCastleNotices&) = delete;
    CWrldCastleNotices& operator=(const CWrldCastleNotices&) = delete;

    // The notices waiting at castles until the player clicks them.
    CUiCastleNoticeList& GetNoticeList() { return m_NoticeList; }

    // The first of the castle's living persons (selector 16) with advice (talk flag 1) whose nation has a
    // situation to speak of, else the first with an unvoiced complaint (talk flag 2) who is willing to
    // complain, opens its talk notice. Flags are cleared on the way, whether or not a notice opens.
    // True when a notice opened (or, under autoplay, would have).
    bool TalkToCastlePersons(int32_t nCastleId, const CPt2i& position);
    bool ShowAdviceNotice(CPerson* pPerson, const CPt2i& position, int32_t nSituationFlags, int32_t nCastleId,
                          int32_t nMode);
    bool ShowComplaintNotice(CPerson* pPerson, const CPt2i& position, int32_t nJobBit, int32_t nCastleId);
    // A small notice (file 3719 at (213, 171), the text at (50, 50)) of a key's text, or the fallback
    // while the catalogue lacks it, waiting in the popup queue; a click or a key closes it.
    void QueueNotice(const char* pszKey, const char* pszFallback);
    // The text of a key (by tag), or the fallback.
    static std::u16string NoticeText(const char* pszKey, const char* pszFallback);
    // The old-age warning (a notice opened at once; queued behind a dialog already open).
    void OpenOldAgeWarning();
    // A child of the player's ruler: the birth notice waits in the popup queue (other children: nothing).
    void OnChildBorn(CPerson* pChild);
    // The outcome of a corrupting visitor admitted by the player, shown as a small notice; the visitor
    // then leaves the campaign.
    void ResolveSpouseCorruption(CPerson* pVisitor);

    // The city screen of the castle on the background of its civilisation, built by the city dialog
    // factory (WrldCityDialogs.h); nothing without such a castle.
    void DisplayCityMainPage(int32_t nCastleId, int32_t nFirstPage);
    // The city popup of the castle (developer mode: the city screen). True.
    bool OpenCityPopup(int32_t nCastleId);
    // The city screen background of a civilisation (file ids 2843 .. 2850; any other value logs and
    // gives Egypt's, 2843).
    static int GetCityBackgroundFileId(int nCivilization);
    // The popup's foreign-city flag: the castle is not the player's, not in revolt and not under self
    // control.
    bool IsForeignCity(const CCastle& castle) const;

    // A click on a castle's alert icon: the notices waiting at the castle (the icon's row 2) move to the
    // popup queue, otherwise its persons talk. A click on a castle itself: developer mode opens the
    // city screen; a player's castle under direct control and not in revolt lets its persons talk, and
    // the city screen opens when nobody has anything to say; any other castle opens the city popup.
    // A right click: a player's castle lets its persons talk, else (and when nobody talks) the popup.
    void OnCastleAlertClicked(int32_t nCastleId, int nAlertRow);
    void OnCastleClicked(int32_t nCastleId, WPARAM wParam);
    void OnCastleRightClicked(int32_t nCastleId);

private:
    CDDModeWrld& m_Mode;
    CUiCastleNoticeList m_NoticeList;
};
