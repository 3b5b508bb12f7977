/*
 * Builds a question from a background, a message and two buttons, and turns mouse and key messages
 * into result flags. Each constructor stores its pictures and positions before it builds, because
 * the build steps read those members. HandleMessage hands each input to one small handler: a mouse
 * press only changes how a button looks, and the release decides the answer. An answer that closes
 * the dialog writes its flags before RequestClose, so they are set by the time the owner reads
 * them.
 */
#include "shell/DDDlgConfirm.h"

#include "base/wlib_sys.h"
#include "engine/DDSprite.h"
#include "engine/LocalTextManager.h"
#include "engine/TextBlock.h"
#include "shell/DialogButtons.h"
#include "shell/gamedefs.h"

namespace
{
// The localised block of a text index, or null without a text manager.
const CTextBlock* LocalBlock(int index)
{
    return g_pLocalTextManager ? g_pLocalTextManager->GetTextBlock(index) : nullptr;
}

// A button label: font, alignment and text of the localised block, at (5, 5) on the button. Null for
// index -1.
CTextBlock* MakeLabel(int index, int id)
{
    if (index == -1)
        return nullptr;
    // An index without a localised block still gives a label, only with no font, alignment or text
    // copied into it.
    auto* label = new CTextBlock();
    label->m_nID = id;
    label->m_nX = 5;
    label->m_nY = 5;
    if (const CTextBlock* source = LocalBlock(index))
    {
        label->m_nFont = source->m_nFont;
        label->m_nAlignment = source->m_nAlignment;
        label->SetText(source->GetText());
    }
    return label;
}

// The low 16 bits are x and the next 16 are y: 0x00200010 gives (16, 32).
CPt2i PointOf(LPARAM lParam)
{
    const auto bits = static_cast<uintptr_t>(lParam);
    return CPt2i(LOWORD(bits), HIWORD(bits));
}
} // namespace

CDDDlgConfirm::CDDDlgConfirm(const CPt2i& position, const char* backgroundImage, const char* okImage,
                             const char* cancelImage, const CPt2i& messagePos, const CPt2i& okPos,
                             const CPt2i& cancelPos, int messageTextIndex, int okPressedLabel, int okReleasedLabel,
                             int cancelPressedLabel, int cancelReleasedLabel)
    : CDDDialog(position, DDDLG_TYPE_CONFIRM, false), m_BackgroundImage(backgroundImage), m_OkImage(okImage),
      m_CancelImage(cancelImage), m_ptMessage(messagePos), m_ptOk(okPos), m_ptCancel(cancelPos),
      m_nMessageTextIndex(messageTextIndex), m_nOkPressedLabel(okPressedLabel), m_nOkReleasedLabel(okReleasedLabel),
      m_nCancelPressedLabel(cancelPressedLabel), m_nCancelReleasedLabel(cancelReleasedLabel)
{
    SetSpareValue(-1);
    // Virtual calls do not reach a derived class during construction. The qualified name makes
    // that plain: an Init override in a derived dialog does not run here.
    CDDDlgConfirm::Init();
}

CDDDlgConfirm::CDDDlgConfirm(const CPt2i& position, const char* backgroundImage, const char* okImage,
                             const char* cancelImage, const CPt2i& messagePos, const CPt2i& okPos,
                             const CPt2i& cancelPos, int styleTextIndex, const char16_t* messageText, bool fullScreen)
    : CDDDialog(position, DDDLG_TYPE_CONFIRM, fullScreen), m_BackgroundImage(backgroundImage), m_OkImage(okImage),
      m_CancelImage(cancelImage), m_ptMessage(messagePos), m_ptOk(okPos), m_ptCancel(cancelPos)
{
    SetSpareValue(-1);
    // The text and label indices keep their default of -1, so BuildButtons makes buttons without
    // labels.
    InitWithText(backgroundImage, messageText, styleTextIndex);
}

CDDDlgConfirm::~CDDDlgConfirm() = default;

HRESULT CDDDlgConfirm::Init()
{
    WLIB_Log(25, "Entering CDDDlgConfirm::Init\n");
    NewBackground(m_BackgroundImage.GetString());
    if (m_nMessageTextIndex != -1)
        NewLocalTextBlock(MESSAGE_BLOCK_ID, LocalBlock(m_nMessageTextIndex), m_ptMessage);
    BuildButtons();
    return S_OK;
}

HRESULT CDDDlgConfirm::InitWithText(const char* backgroundImage, const char16_t* messageText, int styleTextIndex)
{
    WLIB_Log(25, "Entering CDDDlgConfirm::Init\n");
    NewBackground(backgroundImage);
    // Without a style text the message keeps the default font: the question is never shown without it.
    const CTextBlock* style = styleTextIndex >= 0 ? LocalBlock(styleTextIndex) : nullptr;
    CTextBlock* message = style ? NewLocalTextBlock(MESSAGE_BLOCK_ID, style, m_ptMessage)
                                : NewTextBlock(MESSAGE_BLOCK_ID, 0, u"", m_ptMessage);
    if (message)
    {
        // A block made from the style brings its own text along, so the question has to be set
        // after the block exists.
        message->SetText(messageText);
        message->m_nZ = TEXT_MESSAGE_Z;
    }
    BuildButtons();
    return S_OK;
}

void CDDDlgConfirm::BuildButtons()
{
    // BuildButton takes the released label before the pressed one, the reverse of the
    // constructor's order. Swapping them would put the pressed label on an idle button.
    BuildButton(m_OkImage.GetString(), OK_BUTTON_ID, m_ptOk, m_nOkReleasedLabel, OK_RELEASED_LABEL_ID,
                m_nOkPressedLabel, OK_PRESSED_LABEL_ID);
    BuildButton(m_CancelImage.GetString(), CANCEL_BUTTON_ID, m_ptCancel, m_nCancelReleasedLabel,
                CANCEL_RELEASED_LABEL_ID, m_nCancelPressedLabel, CANCEL_PRESSED_LABEL_ID);
}

CDDCmbSprite* CDDDlgConfirm::BuildButton(const char* image, int id, const CPt2i& position, int releasedLabel,
                                         int releasedLabelId, int pressedLabel, int pressedLabelId)
{
    // The id serves both as sprite id and as image-set id. Depth grows with y, so a button at y
    // 520 lies at m_nBaseZ + 520.
    CDDCmbSprite* button = NewCmb3(image, id, id, position.x, position.y, m_nBaseZ + position.y, true);
    if (!button)
        return nullptr;
    // The labels belong to the button: it shows the released one now and swaps them with its state.
    button->m_pClearTextBlock = MakeLabel(releasedLabel, releasedLabelId);
    button->m_pSetTextBlock = MakeLabel(pressedLabel, pressedLabelId);
    // This comes after both labels are in place, so that the button starts out with its released
    // look and label.
    button->SetState(false);
    return button;
}

void CDDDlgConfirm::HandleButtonPress(CDDSprite* sprite)
{
    // The cast gives null for a null sprite as well as for one of another type, so a click beside
    // the buttons does nothing.
    if (auto* button = dynamic_cast<CDDCmbSprite*>(sprite))
        button->SetState(true);
}

void CDDDlgConfirm::HandleButtonRelease(const CPt2i& point)
{
    // Only a pressed button can act, and only when the mouse is released over it.
    auto button = [this](int id) { return dynamic_cast<CDDCmbSprite*>(GetSprite(id)); };
    // The list runs in id order, so the result can be compared with the sprite ids below. A
    // negative result means that no button acted and the flags stay as they were.
    const int id = DD_ReleaseButtonsAt({button(0), button(1), button(2), button(3), button(4)}, point);
    if (id < 0)
        return;
    // All four flags come from the one id, so at most one is true. Cancel is id 1, which matches
    // none of them and leaves all four false.
    m_bConfirmed = id == OK_BUTTON_ID;
    m_bButton2Chosen = id == 2;
    m_bButton3Chosen = id == 3;
    m_bButton4Chosen = id == 4;
    RequestClose();
}

void CDDDlgConfirm::HandleAnswerKey(WPARAM key)
{
    if (key == 'Y' || key == 'y')
    {
        m_bConfirmed = true;
        RequestClose();
    }
    else if (key == 'N' || key == 'n')
        m_bConfirmed = false;
}

bool CDDDlgConfirm::HandleCancelKey(UINT message, WPARAM wParam)
{
    // The return value tells a caller whether the key was used; HandleMessage here ignores it.
    if (!GAME_IsCancelKey(message, wParam))
        return false;
    // Clearing all four flags gives the same result as releasing on Cancel, whatever was set
    // before.
    m_bConfirmed = false;
    m_bButton2Chosen = false;
    m_bButton3Chosen = false;
    m_bButton4Chosen = false;
    RequestClose();
    return true;
}

LRESULT CDDDlgConfirm::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn)
{
    WLIB_Log(25, "Entering CDDDlgConfirm::HandleMessage\n");
    if (passOn)
        *passOn = false;

    switch (message)
    {
    case WM_LBUTTONDOWN:
        HandleButtonPress(GetSpriteAtPoint(PointOf(lParam), true));
        break;
    case WM_LBUTTONUP:
        HandleButtonRelease(PointOf(lParam));
        break;
    // Letters are read from WM_CHAR, which carries the typed character, and Escape from
    // WM_KEYDOWN, which carries the virtual key.
    case WM_CHAR:
        HandleAnswerKey(wParam);
        break;
    case WM_KEYDOWN:
        HandleCancelKey(message, wParam);
        break;
    default:
        break;
    }
    // The default window procedure gets every message, including those that have just closed the
    // dialog.
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
