// CDDDlgNotice: the simplest dialog of the game - a background picture, optionally a message and
// optionally a person card (portrait, reward stars, job, royal-family, status and commander icons),
// dismissed by a click or a key. Dialog type id DDDLG_TYPE_NOTICE; it returns no result: the owner
// only learns that it closed.
//
// Closing: by default any left button press closes it. The owner may change the six behaviour flags
// after construction and before the first message:
//   m_bCloseOnLeftClick        any left press requests closing;
//   m_bCloseOnLeftClickInside  when the flag above is clear: a left press inside the dialog rectangle,
//                              its right and bottom edges included;
//   m_bCloseOnRightClick       any right press;
//   m_bCloseOnKey              any WM_KEYDOWN;
//   m_bPassEverything          a display-only overlay: every message is passed on;
//   m_bPassClicksOutside       everything but left and right presses is passed on, and so are presses
//                              outside the dialog rectangle (so such a notice never closes on a key).
//
// Inside the dialog: image set and sprite 0 are the portrait; image sets 1 to 8 the card's icon
// sheets (1 division, 2 stars, 3 job, 4 ruler, 5 spouse, 6 child, 7 other family member, 8 status),
// each icon sprite with the id of its sheet; text block 1 is the message.
#pragma once

#include "base/Pt2i.h"
#include "engine/DDDialog.h"

#include <cstdint>

class CPerson;

class CDDDlgNotice : public CDDDialog
{
public:
    static constexpr int PORTRAIT_ID = 0;
    static constexpr int DIVISION_ID = 1;
    static constexpr int STARS_ID = 2;
    static constexpr int JOB_ID = 3;
    static constexpr int RULER_ID = 4;
    static constexpr int SPOUSE_ID = 5;
    static constexpr int CHILD_ID = 6;
    static constexpr int FAMILY_ID = 7;
    static constexpr int STATUS_ID = 8;
    static constexpr int MESSAGE_BLOCK_ID = 1;
    // The localised block whose font, colour and alignment the message takes.
    static constexpr const char* MESSAGE_STYLE_KEY = "LOCALTEXT_CITYMAIN_NOT_ENOUGH_GOLD";
    // Where the message goes for the text position (-1, -1), and the width SetMessage wraps it to.
    static constexpr int DEFAULT_TEXT_X = 5;
    static constexpr int DEFAULT_TEXT_Y = 20;
    static constexpr int MESSAGE_WIDTH = 350;

    // Background by file id, or loaded from the path.
    CDDDlgNotice(int fileId, const CPt2i& position);
    CDDDlgNotice(const char* imagePath, const CPt2i& position);
    // With a person card at the card position (relative to the dialog).
    CDDDlgNotice(int fileId, const CPt2i& position, const CPt2i& cardPosition, CPerson* person, int32_t contextValue,
                 bool ownerFlag1, bool ownerFlag2);
    // With a person card and a text.
    CDDDlgNotice(int fileId, const CPt2i& position, const CPt2i& cardPosition, CPerson* person, int32_t contextValue,
                 const char16_t* text, const CPt2i& textPosition, bool ownerFlag1, bool ownerFlag2);
    CDDDlgNotice(const char* imagePath, const CPt2i& position, const CPt2i& cardPosition, CPerson* person,
                 int32_t contextValue, const char16_t* text, const CPt2i& textPosition, bool ownerFlag1,
                 bool ownerFlag2);
    // A message: an empty dialog at the position, then SetMessage(text, imagePath, textPosition).
    CDDDlgNotice(const CPt2i& position, const char16_t* text, const char* imagePath, const CPt2i& textPosition,
                 bool fullScreen);
    ~CDDDlgNotice() override = default;

    // Replaces the background by the picture and shows the text as block 1, wrapped to 350 pixels,
    // at the text position ((5, 20) for (-1, -1)). 0.
    virtual HRESULT SetMessage(const char16_t* text, const char* imagePath, const CPt2i& textPosition);
    // The person card of m_pPerson at the card position. 0.
    HRESULT AddPersonCard(const CPt2i& cardPosition);
    // The card, then the text as block 1 (in the width of the style block). 0.
    HRESULT AddPersonCardWithText(const CPt2i& cardPosition, const char16_t* text, const CPt2i& textPosition);

    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn) override;

    bool m_bCloseOnLeftClick = true;
    bool m_bCloseOnLeftClickInside = false;
    bool m_bCloseOnRightClick = false;
    bool m_bCloseOnKey = false;
    bool m_bPassEverything = false;
    bool m_bPassClicksOutside = false;
    CPerson* m_pPerson = nullptr; // not owned
    // Kept for the owner and for derived dialogs; the notice does not read them.
    int32_t m_nContextValue = 0;
    bool m_bOwnerFlag1 = false;
    bool m_bOwnerFlag2 = false;

private:
    // Block 1 as a copy of the style block at the text position, holding the text.
    CTextBlock* NewMessageBlock(const char16_t* text, const CPt2i& textPosition);
};
