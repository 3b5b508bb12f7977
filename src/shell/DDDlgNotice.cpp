/*
 * Shows a picture, optionally with a message and a person card, and lets six flags decide which
 * input closes it or goes on to others. The card constructors store the person first, because
 * AddPersonCard reads m_pPerson; the message constructor starts from an empty dialog and fills it
 * through SetMessage. HandleMessage settles whether a message is passed on before it looks at the
 * closing flags, so a message that is passed on cannot close the notice.
 */
#include "shell/DDDlgNotice.h"

#include "base/wlib_sys.h"
#include "engine/DDSprite.h"
#include "engine/LocalTextManager.h"
#include "engine/TextBlock.h"
#include "people/Person.h"
#include "shell/GameHelpers.h"
#include "shell/filedefs.h"
#include "shell/gamedefs.h"

namespace
{
// The card's icon sheets by element of GAME_GetPersonCardSheetPath (stars, job, division, status,
// ruler, spouse, child, other family member) and the ids they take in a notice.
constexpr int NOTICE_SHEET_IDS[8] = {
    CDDDlgNotice::STARS_ID, CDDDlgNotice::JOB_ID,    CDDDlgNotice::DIVISION_ID, CDDDlgNotice::STATUS_ID,
    CDDDlgNotice::RULER_ID, CDDDlgNotice::SPOUSE_ID, CDDDlgNotice::CHILD_ID,    CDDDlgNotice::FAMILY_ID,
};


// Low word x, high word y: 0x0032000A gives (10, 50).
CPt2i PointOf(LPARAM lParam)
{
    const auto bits = static_cast<uintptr_t>(lParam);
    return CPt2i(LOWORD(bits), HIWORD(bits));
}

// Only the pair (-1, -1) asks for the default; (-1, 30) is used as given.
CPt2i TextPositionOr(const CPt2i& position)
{
    if (position.x == -1 && position.y == -1)
        return CPt2i(CDDDlgNotice::DEFAULT_TEXT_X, CDDDlgNotice::DEFAULT_TEXT_Y);
    return position;
}
} // namespace

CDDDlgNotice::CDDDlgNotice(int fileId, const CPt2i& position)
    : CDDDialog(FILE_GetFileName(fileId), position, 0, DDDLG_TYPE_NOTICE, false)
{
}

CDDDlgNotice::CDDDlgNotice(const char* imagePath, const CPt2i& position)
    : CDDDialog(imagePath, position, 0, DDDLG_TYPE_NOTICE, false)
{
}

CDDDlgNotice::CDDDlgNotice(int fileId, const CPt2i& position, const CPt2i& cardPosition, CPerson* person,
                           int32_t contextValue, bool ownerFlag1, bool ownerFlag2)
    : CDDDialog(FILE_GetFileName(fileId), position, 0, DDDLG_TYPE_NOTICE, false), m_pPerson(person),
      m_nContextValue(contextValue), m_bOwnerFlag1(ownerFlag1), m_bOwnerFlag2(ownerFlag2)
{
    AddPersonCard(cardPosition);
}

CDDDlgNotice::CDDDlgNotice(int fileId, const CPt2i& position, const CPt2i& cardPosition, CPerson* person,
                           int32_t contextValue, const char16_t* text, const CPt2i& textPosition, bool ownerFlag1,
                           bool ownerFlag2)
    : CDDDialog(FILE_GetFileName(fileId), position, 0, DDDLG_TYPE_NOTICE, false), m_pPerson(person),
      m_nContextValue(contextValue), m_bOwnerFlag1(ownerFlag1), m_bOwnerFlag2(ownerFlag2)
{
    AddPersonCardWithText(cardPosition, text, textPosition);
}

CDDDlgNotice::CDDDlgNotice(const char* imagePath, const CPt2i& position, const CPt2i& cardPosition, CPerson* person,
                           int32_t contextValue, const char16_t* text, const CPt2i& textPosition, bool ownerFlag1,
                           bool ownerFlag2)
    : CDDDialog(imagePath, position, 0, DDDLG_TYPE_NOTICE, false), m_pPerson(person), m_nContextValue(contextValue),
      m_bOwnerFlag1(ownerFlag1), m_bOwnerFlag2(ownerFlag2)
{
    AddPersonCardWithText(cardPosition, text, textPosition);
}

CDDDlgNotice::CDDDlgNotice(const CPt2i& position, const char16_t* text, const char* imagePath,
                           const CPt2i& textPosition, bool fullScreen)
    : CDDDialog(position, DDDLG_TYPE_NOTICE, fullScreen)
{
    // Named with its class because SetMessage is virtual: during construction an override in a
    // derived class would not run, and the call says so.
    CDDDlgNotice::SetMessage(text, imagePath, textPosition);
}

CTextBlock* CDDDlgNotice::NewMessageBlock(const char16_t* text, const CPt2i& textPosition)
{
    const CTextBlock* style = g_pLocalTextManager ? g_pLocalTextManager->GetTextBlockByTag(MESSAGE_STYLE_KEY) : nullptr;
    // Without the style block the message still gets block 1, as a plain text block at the same
    // position.
    CTextBlock* block = style ? NewLocalTextBlock(MESSAGE_BLOCK_ID, style, TextPositionOr(textPosition))
                              : NewTextBlock(MESSAGE_BLOCK_ID, 0, nullptr, TextPositionOr(textPosition));
    if (block)
        block->SetText(text);
    return block;
}

HRESULT CDDDlgNotice::SetMessage(const char16_t* text, const char* imagePath, const CPt2i& textPosition)
{
    NewBackground(imagePath);
    // The block is made without text and given its width first, so the real text is set when the
    // width is already 350.
    if (CTextBlock* block = NewMessageBlock(nullptr, textPosition))
    {
        block->m_nWidth = MESSAGE_WIDTH;
        block->SetText(text);
    }
    return S_OK;
}

HRESULT CDDDlgNotice::AddPersonCard(const CPt2i& cardPosition)
{
    // No person is not an error: the notice just has no card, and AddPersonCardWithText still adds
    // its text.
    if (!m_pPerson)
        return S_OK;
    // The sheets go in under the ids that SPersonCardIds names again below; the two must agree, or
    // the icon sprites would refer to the wrong sheets.
    for (int element = 0; element < 8; ++element)
        GAME_LoadPersonCardSheet(this, element, NOTICE_SHEET_IDS[element]);
    const std::u16string shortName = m_pPerson->GetShortName();
    CDDSprite* portrait = NewImageSetAndTextSprite(m_pPerson->GetPortraitFile(true), shortName.c_str(), PORTRAIT_ID,
                                                   PORTRAIT_ID, GAME_PERSON_CARD_FONT, 1, 1, cardPosition.x,
                                                   cardPosition.y, -1, false);
    SPersonCardIds ids;
    ids.starsSet = ids.starsSprite = STARS_ID;
    ids.jobSet = ids.jobSprite = JOB_ID;
    ids.divisionSet = ids.divisionSprite = DIVISION_ID;
    ids.statusSet = ids.statusSprite = STATUS_ID;
    // Same order as elements 4 to 7 of NOTICE_SHEET_IDS: ruler, spouse, child, other family
    // member.
    const int family[4] = {RULER_ID, SPOUSE_ID, CHILD_ID, FAMILY_ID};
    for (int i = 0; i < 4; ++i)
        ids.familySet[i] = ids.familySprite[i] = family[i];
    GAME_AddPersonCardIcons(this, portrait, m_pPerson, ids);
    return S_OK;
}

HRESULT CDDDlgNotice::AddPersonCardWithText(const CPt2i& cardPosition, const char16_t* text,
                                            const CPt2i& textPosition)
{
    AddPersonCard(cardPosition);
    NewMessageBlock(text, textPosition);
    return S_OK;
}

LRESULT CDDDlgNotice::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn)
{
    bool dummy = false;
    // A caller may pass null for passOn; the reference then points at the dummy and the rest needs
    // no test.
    bool& pass = passOn ? *passOn : dummy;
    pass = false;
    const bool isPress = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN;
    if (m_bPassEverything || (m_bPassClicksOutside && !isPress))
    {
        pass = true;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    bool inside = false;
    if (isPress)
    {
        const CPt2i point = PointOf(lParam);
        const CRect& rc = GetDialogRect();
        // All four edges count as inside, unlike with PtInRect: for left 100 and right 300, x =
        // 300 is inside and 301 is not.
        inside = rc.left <= point.x && point.x <= rc.right && rc.top <= point.y && point.y <= rc.bottom;
        if (m_bPassClicksOutside && !inside)
        {
            pass = true;
            return DefWindowProcA(hwnd, message, wParam, lParam);
        }
    }
    // The inside test matters for left presses only. With m_bPassClicksOutside set, an outside
    // press has already returned, so even m_bCloseOnLeftClick then acts only within the rectangle.
    if ((message == WM_KEYDOWN && m_bCloseOnKey) ||
        (message == WM_LBUTTONDOWN && (m_bCloseOnLeftClick || (m_bCloseOnLeftClickInside && inside))) ||
        (message == WM_RBUTTONDOWN && m_bCloseOnRightClick))
        RequestClose();
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
