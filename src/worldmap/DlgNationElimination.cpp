/*
 * Shows the two nations side by side, the eliminated one on the left and the one taking over on
 * the right, with the background and message chosen by how it ended. The icon image sets are
 * loaded once and serve both rulers' cards, so they come before the cards. Sprite ids on a card
 * are derived from the ruler's person id, which keeps the two cards apart.
 */
#include "worldmap/DlgNationElimination.h"

#include "engine/DDSprite.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "shell/GameHelpers.h"
#include "ui/LabelValue.h"
#include "ui/NationFlag.h"
#include "ui/NoticeSites.h"
#include "ui/Texts.h"

CDlgNationElimination::CDlgNationElimination(bool peaceful, const CNation* eliminated,
                                             const CNation* takeOver)
    : CDDDlgNotice(peaceful ? BACKGROUND_PEACEFUL : BACKGROUND_MILITARY, CPt2i(213, 171))
{
    SetTypeId(DDDLG_TYPE_NATION_ELIMINATION);
    CPerson* eliminatedRuler = eliminated ? eliminated->GetRuler() : nullptr;
    CPerson* takeOverRuler = takeOver ? takeOver->GetRuler() : nullptr;
    UI_AddTitle(*this, 0,
                  peaceful ? "LOCALTEXT_WRLD_NATIONELIM_MSG_PEACEFUL"
                           : "LOCALTEXT_WRLD_NATIONELIM_MSG_MILITARY",
                  CPt2i(58, 22));
    UI_AddTitle(*this, 1, "LOCALTEXT_WRLD_NATIONELIM_ELIMINATEDNATION_TITLE", CPt2i(58, 80));
    UI_AddTitle(*this, 2, "LOCALTEXT_WRLD_NATIONELIM_TAKEOVERNATION_TITLE", CPt2i(337, 80));
    UI_AddTitle(*this, 3, "LOCALTEXT_WRLD_NATIONELIM_NATIONNAME_TITLE", CPt2i(58, 112));
    UI_AddTitle(*this, 4, "LOCALTEXT_WRLD_NATIONELIM_RULER_TITLE", CPt2i(58, 130));
    UI_AddValue(*this, 5, 3, UI_NationName(eliminated), CPt2i(150, 112));
    UI_AddValue(*this, 6, 4, UI_PersonName(eliminatedRuler), CPt2i(150, 130));
    // The right column has no row titles of its own; its values refer to titles 3 and 4 of the
    // left one.
    UI_AddValue(*this, 7, 3, UI_NationName(takeOver), CPt2i(337, 112));
    UI_AddValue(*this, 8, 4, UI_PersonName(takeOverRuler), CPt2i(337, 130));

    // Sets 0, 1 and 2 are the stars, job and division pictures that AddRulerCard refers to by
    // number.
    NewImageSet("images\\cmn\\cmn_icon_GoldRewardStar.bmp", 0, 5, 1, true);
    NewImageSet("images\\cmn\\cmn_icon_JobType.bmp", 1, 1, 15, true);
    NewImageSet("images\\cmn\\cmn_icon_DivType.bmp", 2, 24, 4, true);
    AddRulerCard(eliminatedRuler, CPt2i(142, 150));
    AddRulerCard(takeOverRuler, CPt2i(337, 150));

    // The flags use image sets 3 to 6 and sprites 0 to 3. The portrait offsets 7 and 4 begin just
    // above these, so even person id 0 does not clash.
    UI_AddNationFlag(*this, eliminated, SUiFlagIds{3, 0, 105, 5, 2, 106}, CPt2i(200, 80), true);
    UI_AddNationFlag(*this, takeOver, SUiFlagIds{4, 1, 105, 6, 3, 106}, CPt2i(480, 80), true);
}

void CDlgNationElimination::AddRulerCard(CPerson* ruler, const CPt2i& position)
{
    // A nation without a ruler simply has no card.
    if (!ruler)
        return;
    // For person 12 the portrait is set 19 and sprite 16, with the star at 400017, the job at
    // 800018 and the division at 1200019.
    const int id = ruler->GetId();
    const std::u16string shortName = ruler->GetShortName();
    CDDSprite* portrait = NewImageSetAndTextSprite(
        ruler->GetPortraitFile(true), shortName.c_str(), id + PORTRAIT_SET_OFFSET,
        id + PORTRAIT_SPRITE_OFFSET, GAME_PERSON_CARD_FONT, 1, 1, position.x, position.y, 20, false);
    if (!portrait)
        return;
    // Stars, job and division only: this card has no family or status icons.
    SPersonCardIds ids;
    ids.starsSet = 0;
    ids.starsSprite = id + STAR_OFFSET;
    ids.jobSet = 1;
    ids.jobSprite = id + JOB_OFFSET;
    ids.divisionSet = 2;
    ids.divisionSprite = id + DIVISION_OFFSET;
    // Negative ids match no image set loaded here. The family icons get -1001 to -1004, distinct
    // from the status icon's -1000.
    ids.statusSet = ids.statusSprite = -1000;
    for (int f = 0; f < 4; ++f)
        ids.familySet[f] = ids.familySprite[f] = -1001 - f;
    GAME_AddPersonCardIcons(this, portrait, ruler, ids);
    // The division icon can be hidden only after the call above has created it; it may be absent,
    // hence the check.
    if (CDDSprite* division = GetSprite(id + DIVISION_OFFSET))
        division->Show(false);
}
