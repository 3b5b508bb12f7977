/*
 * Fills the notice once, in the constructor: the person's parents decide the headline, then
 * labelled values and the person's card are laid out below it. A value names its title's id to
 * share that title's font, so a title goes in before its value.
 */
#include "worldmap/DlgAdulthood.h"

#include "campaign/Castle.h"
#include "engine/DDSprite.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "shell/GameHelpers.h"
#include "ui/LabelValue.h"
#include "ui/NationFlag.h"
#include "ui/NoticeSites.h"
#include "ui/Texts.h"

CDlgAdulthood::CDlgAdulthood(CPerson* person) : CDDDlgNotice(BACKGROUND, CPt2i(213, 171))
{
    m_pPerson = person;
    // Without a person only the background notice remains; the lines below dereference the
    // pointer.
    if (!person)
        return;
    UI_AddTitle(*this, 100, GetHeadlineKey(*person), CPt2i(57, 50));
    UI_AddTitle(*this, 103, "LOCALTEXT_COMINGOFAGEDLG_PERSONNAME_TITLE", CPt2i(57, 150));
    UI_AddValue(*this, 104, 103, UI_PersonName(person), CPt2i(140, 150));
    UI_AddTitle(*this, 101, "LOCALTEXT_COMINGOFAGEDLG_PERSONNAME_CITY_TITLE", CPt2i(57, 162));
    UI_AddValue(*this, 102, 101, UI_CityName(person->GetBaseCity()), CPt2i(140, 162));
    GAME_BuildPersonCard(this, 1, 1, 2, 2, person, CPt2i(57, 180));
    if (CDDSprite* bubble = NewImageSetAndSprite(BUBBLE, 0, 0, 1, 1, 128, 180, 0, true))
        bubble->Show(false);
}

const char* CDlgAdulthood::GetHeadlineKey(const CPerson& person)
{
    const CNation* nation = person.GetNation();
    const CPerson* ruler = nation ? nation->GetRuler() : nullptr;
    const int32_t rulerId = ruler ? ruler->GetId() : -1;
    // One matching parent is enough: with ruler 12, a father or a mother of id 12 gives the son or
    // daughter headline.
    if (person.m_nFatherId == rulerId || person.m_nMotherId == rulerId)
        return person.IsMale() ? "LOCALTEXT_COMINGOFAGEDLG_SON" : "LOCALTEXT_COMINGOFAGEDLG_DAUGHTER";
    return "LOCALTEXT_COMINGOFAGEDLG_GENERIC";
}
