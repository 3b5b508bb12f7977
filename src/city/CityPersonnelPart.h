// A part of the city screen's personnel page (city/CityPersonnelPage.h): the army panel with its flags and
// mini-map (CityArmyPanel.h), the reserve panel with the governor's holder (CityReservePanel.h), the
// portraits (CityPersonnelPortraits.h) and the moves of generals by dragging their portraits, with the
// questions before a move (CityGeneralMoves.h). The page is a router over its parts, as the palace is over
// its pages and the world map over its panels: it builds them, shows and hides them with the page and
// hands them the input over their sprites; it keeps the commands of the screen's army buttons and the
// person card.
//
// A part owns the sprite ids of its ranges: it makes those sprites, finds them again by id and answers
// the input over them. No two parts share a range. The parts reach one another through the page.
#pragma once

#include "base/Pt2i.h"
#include "ui/IdPlan.h"

#include <span>

class CCityPersonnelPage;
class CDDDialog;
class CDDSprite;
struct SCityPersonnelHost;

class CCityPersonnelPart
{
public:
    // The image set of the portrait holders: the army's, the reserve's and the governor's.
    static constexpr int HOLDER_SET = 56;
    // The z of the screen's buttons, which the flags and the reserve page arrows share.
    static constexpr int BUTTON_Z = 32667;
    // The font of the page's titles and its button's text.
    static constexpr int TITLE_FONT = 0;
    // Where the person card, the notices and the questions of the page open; the notices' picture.
    static constexpr CPt2i CARD_AT{213, 171};
    static constexpr int NOTICE_FILE = 3719;

    CCityPersonnelPart(CCityPersonnelPage& page, SCityPersonnelHost& host,
                       std::span<const IdRange> spriteIds);
    CCityPersonnelPart(const CCityPersonnelPart&) = delete;
    CCityPersonnelPart& operator=(const CCityPersonnelPart&) = delete;

    // The sprite id ranges the part owns.
    std::span<const IdRange> GetSpriteIds() const { return m_SpriteIds; }
    bool OwnsSprite(int id) const;

protected:
    ~CCityPersonnelPart() = default;

    // A missing sprite does nothing.
    static void ShowSprite(CDDDialog& d, int id, bool show);
    // A sprite just built starts hidden (a null one, not built, does nothing).
    static void HideBuilt(CDDSprite* s);
    // The centre of a sprite; (0, 0) without one.
    static CPt2i CentreOf(const CDDSprite* s);

    CCityPersonnelPage& m_Page;
    SCityPersonnelHost& m_Host;
    CDDDialog& m_Screen;

private:
    std::span<const IdRange> m_SpriteIds;
};
