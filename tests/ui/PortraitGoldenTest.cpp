// Pictures of portraits on the sample data: a big card with every icon and a mini list of a ruler's
// court, each cut to its dialog.
#include "shell/DialogsFixture.h"
#include "support/DialogPicture.h"
#include "support/Golden.h"
#include "support/RoyalCourt.h"

#include "people/Person.h"
#include "people/Reward.h"
#include "shell/GameHelpers.h"
#include "ui/PersonPortrait.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using PortraitGolden = SharedShellDialogsTest;
// The sample notice panel (400 x 160).
constexpr const char* NOTICE_PANEL = "images\\cmn\\cmn_dlg_NoticePanel.bmp";

constexpr const char* PORTRAITS[4] = {
    "images\\cmn\\portraits\\rome\\male\\happyFriendly\\rome_male_happyFriendly1.bmp",
    "images\\cmn\\portraits\\rome\\female\\serious\\rome_female_serious2.bmp",
    "images\\cmn\\portraits\\gaul\\male\\dopySilly\\gaul_male_dopySilly1.bmp",
    "images\\cmn\\portraits\\persia\\male\\serious\\persia_male_serious1.bmp",
};

// A portrait sprite of the size at the point, decorated by the site's rules.
CDDSprite* AddPortrait(CDDDialog& dialog, CPerson* person, EUiPortraitSize size, int index, CPt2i at)
{
    const int set = UI_PortraitImageSet(&dialog, person, size, size == EUiPortraitSize::Big ? 100043 : 50042);
    CDDSprite* portrait = dialog.NewSprite2(dialog.GetImageSet(set), 1000 + index, at.x, at.y, 20);
    UI_DecoratePortrait(&dialog, portrait, person, SUiPortraitSite{size, 200, 300 + 20 * index});
    return portrait;
}

TEST_F(PortraitGolden, BigCard)
{
    CDDDialog dialog(NOTICE_PANEL, CPt2i(213, 171), -1, DDDLG_TYPE_NOTICE, false);
    CPerson person(true);
    person.SetId(3);
    person.m_szPortraitFile.Set(PORTRAITS[0]);
    person.SetJob(PERSON_JOB_RULER);
    person.GetReward().m_nMilitaryRank = 3;
    person.StoreUnitType(2);
    person.StoreSoldierCount(40);
    person.SetCombatSkill(60);
    ASSERT_NE(AddPortrait(dialog, &person, EUiPortraitSize::Big, 0, CPt2i(40, 30)), nullptr);
    rt::ExpectMatchesGolden(rt::DrawDialogPicture(dialog), "ui_portrait_big_card.png");
}

TEST_F(PortraitGolden, MiniList)
{
    // The ruler, his wife, their child and his brother, a governor.
    rt::RoyalCourt royal;
    CPerson* court[4] = {royal.ruler, royal.spouse, royal.child, royal.brother};
    for (int i = 0; i < 4; ++i)
    {
        court[i]->m_szPortraitFile.Set(PORTRAITS[i]);
        court[i]->GetReward().m_nMilitaryRank = i + 1;
    }
    royal.brother->SetJob(PERSON_JOB_GOVERNOR);

    CDDDialog dialog(NOTICE_PANEL, CPt2i(213, 171), -1, DDDLG_TYPE_NOTICE, false);
    for (int i = 0; i < 4; ++i)
        ASSERT_NE(AddPortrait(dialog, court[i], EUiPortraitSize::Mini, i, CPt2i(30 + 60 * i, 40)), nullptr);
    rt::ExpectMatchesGolden(rt::DrawDialogPicture(dialog), "ui_portrait_mini_list.png");
}
} // namespace
