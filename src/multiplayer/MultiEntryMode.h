// What the connect mode (17) and the create-game mode (18) share: a static scene on a background, the
// button set (pressed on button-down, acting on button-up), one-line entry boxes with the blinking
// caret, the start of the session manager, and the notice after a failed start that leads back to the
// main menu.
//
// An entry box is a two-cell sprite (0 inactive, 1 active) and the text block of what is typed into it;
// the mode keeps the typed text and names, per box, its length and the characters it takes
// (multiscreen::TypeInto). One box at a time is active: a press on a box makes it active, any other
// press leaves none active; the caret stands after the active box's text.
#pragma once

#include "multiplayer/MultiScreenKit.h"
#include "shell/DDMode.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class CUiButtonSet;

class CMultiEntryMode : public CDDMode
{
public:
    // A typed character goes to OnCharacter; the mode handles the mouse itself and passes the other
    // messages on here.
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    // After a failed start of the session manager its notice leads back to the main menu.
    int HandleDialogClosing(CDDDialog* dialog) override;
    // The button set and the scene.
    void Release() override;

protected:
    struct SEntryBox
    {
        int nBoxId = -1;            // the box's sprite
        int nTextId = -1;           // the typed text's block
        std::u16string* pText = nullptr; // the mode's typed text
        size_t nMax = 0;            // characters at the most
        multiscreen::EEntryFilter eFilter = multiscreen::EEntryFilter::Printable;
    };

    // A typed character (Enter included).
    virtual void OnCharacter(char16_t ch) = 0;

    // A static scene on the background (false when the background cannot be loaded) and its button set.
    bool MakeScene(const char* pszBackground);
    // The session manager started when it is not yet (false, logged as "<mode>: DirectPlay init
    // failed.", when it cannot be).
    static bool StartSessionManager(const char* pszMode);

    void AddEntryBox(const SEntryBox& box) { m_Boxes.push_back(box); }
    // Makes the box active (-1: none): its sprite's cell 1 and the others' cell 0, the caret after its
    // text (none: the caret stops).
    void SetActiveBox(int nBoxId);
    int GetActiveBox() const { return m_nActiveBox; }
    // A press at the point: no box stays active, the entry box under it (if any) becomes active. The id
    // of the sprite under the point (-1: none).
    int PressEntryBoxAt(const CPt2i& point);
    // One typed character (not Enter) into the active box as its filter and length allow; true when
    // its text changed (the block shows it, the caret follows).
    bool TypeIntoActiveBox(char16_t ch);
    CTextBlock* TypedText(int nBoxId) const;

    std::unique_ptr<CUiButtonSet> m_pButtons;
    multiscreen::CEntryCaret m_Caret;

private:
    const SEntryBox* Box(int nBoxId) const;

    std::vector<SEntryBox> m_Boxes;
    int m_nActiveBox = -1;
};
