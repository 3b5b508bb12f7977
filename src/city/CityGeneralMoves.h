// The moves of the personnel page's generals: a pressed portrait is picked up past the drag threshold and
// follows the mouse; dropped on a holder, the holder that took it decides the move, made through the
// model's moves (campaign/CityArmyActions.h): into the selected army, as its leader or not, the lead from
// one general to another, back to the city, into the free governor's post, or the governor made a
// general. Some moves ask first: a general joining a fleet or a naval commander a land army (the check-box
// question, its box kept in the options), the governor made a general (the question with his card and
// supporters, which may end in his rebellion). The part owns no sprites: it moves the portraits' and
// opens the questions and notices as the screen's child.
#pragma once

#include "base/Pt2i.h"
#include "city/CityPersonnelPart.h"
#include "ui/DragController.h"

#include <cstdint>

class CDDDlgConfirmWithCheckBox;
class CPerson;

class CCityGeneralMoves : public CCityPersonnelPart
{
public:
    // The questions the page asks (their tags) and the notice after a refused demotion.
    static constexpr int32_t ASK_GENERAL_TO_FLEET = 20452;
    static constexpr int32_t ASK_ADMIRAL_TO_ARMY = 20997;
    static constexpr int32_t ASK_GOVERNOR_TO_GENERAL = 21895;
    static constexpr int32_t REBEL_NATION_FOUNDED = 20941;

    CCityGeneralMoves(CCityPersonnelPage& page, SCityPersonnelHost& host) : CCityPersonnelPart(page, host, {})
    {
    }

    // A press on a sprite (-1: none): a normal portrait may be dragged (the governor's ghost stays).
    void OnLButtonDown(int spriteId, const CPt2i& point);
    // The release: a drag ends with the drop at the point.
    void OnLButtonUp(const CPt2i& point);
    // The mouse moved: a pressed portrait is picked up past the drag threshold and follows the mouse.
    void OnMouseMove(const CPt2i& point);
    bool IsDragging() const { return m_Drag.IsDragging(); }

    // The question before a general joins a fleet or a naval commander a land army closed (type 54): its box
    // goes into its option (the options file is written whatever the answer); on OK the stored move runs,
    // unless the person can no longer make it.
    void OnMoveQuestionClosed(const CDDDlgConfirmWithCheckBox& question);
    // The question before the governor is made a general closed (type 2, tag 21895): on OK he is made one
    // without asking again, which may end in his rebellion.
    void OnGovernorQuestionClosed(bool confirmed, int32_t personId);
    // The governor made one of the city's generals: with ask, the question first when he would object or
    // be demoted; otherwise a refusal founds his rebel nation (the notice, then the screen closes).
    void MakeGeneral(CPerson& person, bool ask);

private:
    // The drop of a dragged portrait: the holder that took it decides the move; then the reserve panel and
    // the selected army are shown again, which puts every portrait back on its holder.
    void DropPortrait(const CPt2i& point);
    void DropOnGeneralHolder(CPerson& person, int holder, bool reserve);
    void DropOnReserve(CPerson& person, bool reserve);
    void DropOnGovernorHolder(CPerson& person, bool reserve);
    void ShowNoShipsNotice();
    void AskMoveQuestion(int32_t textId, const CPerson& person, int holder);

    CUiDragController m_Drag;
    int m_nPressedPortrait = -1; // the normal portrait under the last press, -1: none
};
