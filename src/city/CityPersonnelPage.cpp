#include "city/CityPersonnelPage.h"

#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CityArmyActions.h"
#include "campaign/WorldArmy.h"
#include "city/CityScreenArt.h"
#include "city/ConfirmWithPersonInfo.h"
#include "campaign/CastleList.h"
#include "engine/DDDialog.h"
#include "engine/DDSprite.h"
#include "engine/TextBlock.h"
#include "people/Person.h"
#include "ui/PersonPortrait.h"
#include "people/PersonList.h"
#include "shell/DDDlgCityMain.h"
#include "shell/DDDlgNotice.h"
#include "shell/DDDlgPersonnelInfo.h"
#include "shell/GameHelpers.h"
#include "shell/OptionsInfo.h"
#include "shell/gamedefs.h"
#include "shell/ScreenRegistry.h"
#include "shell/WorldModeServices.h"
#include "shell/filedefs.h"
#include "ui/DlgConfirmWithCheckBox.h"
#include "ui/LabelValue.h"
#include "ui/Texts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
using namespace CityScreenIds;
using Page = CCityPersonnelPage;

constexpr int HOLDER_SET = 56;
constexpr int OUTSIDE_PANEL_SET = 55;
constexpr int NEW_GENERAL_SET = 25;
constexpr int FLAG_Z = 32667;
constexpr int PORTRAIT_FONT = 20;
constexpr int PORTRAIT_SET_OFFSET = 260;
constexpr int TITLE_FONT = 0;
constexpr int GOVERNOR_CAPTION_TEXT = 20421;
constexpr int NOT_ENOUGH_GOLD_FILE = 3719;
constexpr int NOTICE_TEXT = 10;
constexpr int FILL_PERCENT = 25;
constexpr CPt2i CARD_AT{213, 171};
constexpr CPt2i FLAG_AT[Page::MAX_FLAGS] = {{252, 595}, {290, 622}, {325, 599}, {369, 608}};
constexpr CPt2i FLEET_FLAG_AT[Page::MAX_FLAGS] = {{0, 601}, {52, 584}, {128, 572}, {192, 579}};

void ShowSprite(CDDDialog& d, int id, bool show)
{
    if (CDDSprite* s = d.GetSprite(id))
        s->Show(show);
}

void SetColumn(CDDDialog& d, int id, int column)
{
    if (CDDSprite* s = d.GetSprite(id))
        s->SetCol(column);
}

bool ShowsColumnOne(const CDDSprite* s)
{
    return s && !s->IsHidden() && s->GetCol() == 1;
}

CPt2i CentreOf(const CDDSprite* s)
{
    return s ? CPt2i(s->GetX() + s->GetWidth() / 2, s->GetY() + s->GetHeight() / 2) : CPt2i(0, 0);
}

bool Contains(const std::vector<CWorldArmy*>& list, const CWorldArmy* army)
{
    return std::find(list.begin(), list.end(), army) != list.end();
}

int IndexIn(const std::vector<CWorldArmy*>& list, const CWorldArmy* army)
{
    const auto it = std::find(list.begin(), list.end(), army);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}
} // namespace

CCityPersonnelPage::CCityPersonnelPage(SCityPersonnelHost host)
    : m_Host(std::move(host)), m_Screen(m_Host.screen)
{
}

// ---- building

void CCityPersonnelPage::Init()
{
    CDDDialog& d = m_Screen;
    const int z = d.GetBaseZ();
    auto hidden = [](CDDSprite* s)
    {
        if (s)
            s->Show(false);
    };
    hidden(d.NewImageSetAndSprite("images\\wrld\\dlgCityMain_Icon_OutOfCityArmyGroupPanel.bmp",
                                  OUTSIDE_PANEL_SET, OUTSIDE_PANEL, 1, 1, 0, 162, z + 11, false));
    const struct
    {
        int sprite, set;
        const char* path;
    } marks[] = {
        {ARMY_MARK, 1262, "images\\wrld\\dlgCityMain_Icon_OutOfCityArmy_ArmyDot.bmp"},
        {CITY_MARK, 1263, "images\\wrld\\dlgCityMain_Icon_OutOfCityArmy_CityDot.bmp"},
        {FLEET_MARK, 1264, "images\\wrld\\dlgCityMain_Icon_OutOfCityNavy_NavyDot.bmp"},
    };
    for (const auto& m : marks)
        hidden(d.NewImageSetAndSprite(m.path, m.set, m.sprite, 1, 1, 0, 0, z + 12, true));

    hidden(d.NewImageSetAndSprite(FILE_GetFileName(3474), ARMY_PANEL_SET, ARMY_PANEL, 1, 1, 0, 162,
                                  z + ARMY_PANEL_Z, false));
    if (CDDImageSet* set = d.GetImageSet(ARMY_PANEL_SET))
    {
        hidden(d.NewSprite2(set, ARMY_PANEL_TWIN, 0, 162, z + ARMY_PANEL_Z));
        hidden(d.NewSprite2(set, RESERVE_PANEL, 511, 162, z + ARMY_PANEL_Z));
    }

    // The holders: the leader centred above two rows of six; the reserve in two rows of five.
    CDDImageSet* holders = d.NewImageSet(FILE_GetFileName(3475), HOLDER_SET, 1, 1, false);
    const int W = holders ? holders->GetCellWidth() : 0;
    const int H = holders ? holders->GetCellHeight() : 0;
    if (holders)
    {
        hidden(d.NewSprite2(holders, LEADER_HOLDER, 55 + (6 * W + 25) / 2 - W / 2, 172, z + ARMY_PANEL_Z));
        for (int k = 0; k < 6; ++k)
        {
            hidden(d.NewSprite2(holders, LEADER_HOLDER + 1 + k, 55 + k * (W + 5), 172 + (H + 10),
                                z + ARMY_PANEL_Z));
            hidden(d.NewSprite2(holders, LEADER_HOLDER + 7 + k, 55 + k * (W + 5), 172 + 2 * (H + 10),
                                z + ARMY_PANEL_Z));
        }
        for (int n = 0; n < RESERVE_PER_PAGE; ++n)
            hidden(d.NewSprite2(holders, RESERVE_HOLDER + n, 537 + (n % 5) * (W + 5),
                                310 + (n / 5) * (H + 10), z + ARMY_PANEL_Z));
        hidden(d.NewSprite2(holders, GOVERNOR_HOLDER, 537, 194, z + ARMY_PANEL_Z));
    }
    if (CTextBlock* title =
            UI_AddTitle(d, RESERVE_TITLE, "LOCALTEXT_GCITYMAIN_RESERVEGENERAL_TITLE", {537, 290}))
    {
        title->m_nZ = z + 11;
        title->SetVisible(false);
    }
    const std::u16string caption = UI_GetTextOfIndex(GOVERNOR_CAPTION_TEXT);
    if (CTextBlock* block = d.NewTextBlock(GOVERNOR_CAPTION, TITLE_FONT, caption.c_str(), {542, 179}))
    {
        block->m_nZ = z + 11;
        block->SetVisible(false);
    }

    // The new-general button: a toggle whose two pictures carry the same text.
    const std::u16string recruit = UI_GetLocalText("LOCALTEXT_CMN_RECRUIT_NEW_GENERAL");
    if (CDDImageSet* set = d.NewImageSet("images\\wrld\\dlgcitymain_btn_PortraitHolder_NewGeneral.bmp",
                                         NEW_GENERAL_SET, 1, 2, true))
        if (CDDSprite* button = d.NewTextSprite(set, NEW_GENERAL_BUTTON, recruit.c_str(), TITLE_FONT,
                                                537 + 5 * (W + 5), 310 + (H + 10), z + 11))
        {
            if (CTextBlock* text = button->GetTextBlock())
            {
                text->m_nX = 5;
                text->m_nY = 15;
                text->m_nWidth = 174;
            }
            // The button is a holder's size: its whole text is the tooltip.
            d.NewToolTip(button, UI_GetLocalBlock("LOCALTEXT_TOOLTIP_RECRUIT_NEW_GENERAL"));
            button->Show(false);
        }

    // The flags: four land armies, and four fleets in a port city.
    for (int k = 0; k < MAX_FLAGS; ++k)
    {
        char path[128];
        std::snprintf(path, sizeof path, "images\\wrld\\dlgCityMain_btn_ArmyFlag0%d.bmp", k + 1);
        if (CDDSprite* flag =
                d.NewCmb3(path, 57 + k, ARMY_FLAG + k, FLAG_AT[k].x, FLAG_AT[k].y, FLAG_Z, true))
        {
            d.NewToolTip(flag, UI_GetLocalBlock("LOCALTEXT_TOOLTIP_SELECT_ARMY"));
            flag->Show(false);
        }
        if (!m_Host.city.HasHarbour())
            continue;
        std::snprintf(path, sizeof path, "images\\wrld\\dlgCityMain_btn_NavyFlag0%d.bmp", k + 1);
        if (CDDSprite* flag = d.NewCmb3(path, 158 + k, FLEET_FLAG + k, FLEET_FLAG_AT[k].x, FLEET_FLAG_AT[k].y,
                                        FLAG_Z, true))
        {
            d.NewToolTip(flag, UI_GetLocalBlock("LOCALTEXT_TOOLTIP_SELECT_NAVY"));
            flag->Show(false);
        }
    }

    // The reserve page arrows (the palace's, re-used when loaded).
    CDDImageSet* back = d.GetImageSet(1272);
    if (!back)
        back = d.NewImageSet("images\\wrld\\dlgPalace_btn_prevarrow.bmp", 1272, 1, 2, true);
    CDDImageSet* forward = d.GetImageSet(1273);
    if (!forward)
        forward = d.NewImageSet("images\\wrld\\dlgPalace_btn_nextarrow.bmp", 1273, 1, 2, true);
    const int backWidth = back ? back->GetCellWidth() : 0;
    // With the screen's buttons, above the reserve panel and the right column they lie on.
    if (back)
        hidden(d.NewSprite2(back, RESERVE_BACK, 915, 335, FLAG_Z));
    if (forward)
        hidden(d.NewSprite2(forward, RESERVE_FORWARD, backWidth + 925, 335, FLAG_Z));
}

int CCityPersonnelPage::GetArmyPanelZ() const
{
    const CDDSprite* panel = m_Screen.GetSprite(ARMY_PANEL);
    return panel ? panel->GetZ() : m_Screen.GetBaseZ() + ARMY_PANEL_Z;
}

// ---- showing

void CCityPersonnelPage::ShowPageButtons(bool show)
{
    for (int id : {NEW_GENERAL_BUTTON, NEW_ARMY_BUTTON, NEW_FLEET_BUTTON})
        if (CDDSprite* button = m_Screen.GetSprite(id))
        {
            button->SetCol(0);
            button->Show(show);
        }
}

void CCityPersonnelPage::Show()
{
    if (!m_bShown)
        m_nReservePage = 0;
    m_bShown = true;
    ShowPageButtons(true);
    ShowReservePanel(true);
    ShowSprite(m_Screen, ARMY_PANEL_TWIN, true);
    ShowGovernorSlot(true);
}

void CCityPersonnelPage::Hide()
{
    ShowArmy(m_pSelectedArmy, false, true, true);
    ShowReservePanel(false);
    ShowSprite(m_Screen, ARMY_PANEL_TWIN, false);
    ShowGovernorSlot(false);
    ShowPageButtons(false);
    m_bShown = false;
}

void CCityPersonnelPage::ShowArmy(CWorldArmy* army, bool show, bool checkPosition, bool disbandIfEmpty)
{
    CDDDialog& d = m_Screen;
    bool inCity = true;
    if (checkPosition && army)
    {
        const int r = army->m_nKind == CWorldArmy::KIND_FLEET ? OUTSIDE_FLEET : OUTSIDE_LAND;
        const CPt2i a = army->GetPosition();
        const CPt2i c = m_Host.city.GetPosition();
        const int64_t dx = int64_t{a.x} - c.x, dy = int64_t{a.y} - c.y;
        inCity = dx * dx + dy * dy < int64_t{r} * r;
    }
    if (!inCity)
    {
        // The generals are not shown: an army the page showed in the city before (one that has since
        // moved off) gives its panel, holders, commands and portraits up.
        if (show)
        {
            ShowSprite(d, ARMY_PANEL, false);
            for (int k = 0; k < HOLDER_COUNT; ++k)
                ShowSprite(d, LEADER_HOLDER + k, false);
            for (int id : {STAFF_BUTTON, REFILL_BUTTON})
                ShowSprite(d, id, false);
            for (int portraitId : m_ArmyPortraits)
                ShowSprite(d, portraitId, false);
            m_ArmyPortraits.clear();
        }
        ShowSprite(d, OUTSIDE_PANEL, show);
        if (CDDSprite* mark = d.GetSprite(CITY_MARK))
        {
            mark->SetPosPt(WorldToMiniMap(m_Host.city.GetPosition()), false);
            mark->Show(show);
        }
        const int markId = army->m_nKind == CWorldArmy::KIND_LAND    ? ARMY_MARK
                           : army->m_nKind == CWorldArmy::KIND_FLEET ? FLEET_MARK
                                                                     : -1;
        if (CDDSprite* mark = markId < 0 ? nullptr : d.GetSprite(markId))
        {
            mark->SetPosPt(WorldToMiniMap(army->GetPosition()), false);
            mark->Show(show);
        }
        ShowSprite(d, DISBAND_BUTTON, show);
    }
    else
    {
        if (show)
            for (int id : {OUTSIDE_PANEL, CITY_MARK, ARMY_MARK, FLEET_MARK})
                ShowSprite(d, id, false);
        ShowSprite(d, ARMY_PANEL, show);
        for (int k = 0; k < HOLDER_COUNT; ++k)
            ShowSprite(d, LEADER_HOLDER + k, show);
        for (int id : {STAFF_BUTTON, REFILL_BUTTON, DISBAND_BUTTON})
            ShowSprite(d, id, show);
        for (int portraitId : m_ArmyPortraits)
            ShowSprite(d, portraitId, false);
        m_ArmyPortraits.clear();
        if (army)
        {
            int holder = LEADER_HOLDER;
            for (CPerson* general : army->m_Generals)
            {
                if (holder >= LEADER_HOLDER + HOLDER_COUNT)
                    break;
                if (CDDSprite* portrait = GetPortrait(general, holder, false, true))
                {
                    portrait->Show(show);
                    if (show)
                    {
                        DecoratePortrait(portrait, general);
                        m_ArmyPortraits.push_back(portrait->GetID());
                    }
                }
                ++holder;
            }
        }
    }
    if (show)
    {
        m_pSelectedArmy = army;
        return;
    }
    m_pSelectedArmy = nullptr;
    if (inCity && army && disbandIfEmpty && army->m_Generals.GetCount() == 0)
        Disband(army);
}

CPt2i CCityPersonnelPage::WorldToMiniMap(const CPt2i& p) const
{
    const CPt2i size = m_Host.world.GetMapPictureSize();
    if (size.x <= 0 || size.y <= 0)
        return CPt2i(MINI_LEFT, MINI_TOP);
    const float sx = static_cast<float>(MINI_RIGHT - MINI_LEFT) / static_cast<float>(size.x);
    const float sy = static_cast<float>(MINI_BOTTOM - MINI_TOP) / static_cast<float>(size.y);
    return CPt2i(MINI_LEFT + static_cast<int>(std::lround(static_cast<float>(p.x) * sx)),
                 MINI_TOP + static_cast<int>(std::lround(static_cast<float>(p.y) * sy)));
}

void CCityPersonnelPage::CollectAvailableGenerals()
{
    CPersonList list;
    m_Host.city.CollectAvailableGenerals(list, true, -1, false);
    m_AvailableGenerals.assign(list.begin(), list.end());
}

void CCityPersonnelPage::ShowReservePanel(bool show)
{
    CDDDialog& d = m_Screen;
    ShowSprite(d, RESERVE_PANEL, show);
    CollectAvailableGenerals();
    if (CTextBlock* title = d.GetTextBlock(RESERVE_TITLE))
        title->SetVisible(show);
    CPt2i centres[RESERVE_PER_PAGE];
    for (int n = 0; n < RESERVE_PER_PAGE; ++n)
    {
        ShowSprite(d, RESERVE_HOLDER + n, show);
        centres[n] = CentreOf(d.GetSprite(RESERVE_HOLDER + n));
    }
    ShowSprite(d, RESERVE_BACK, show);
    ShowSprite(d, RESERVE_FORWARD, show);
    for (int portraitId : m_ReservePortraits)
        if (CDDSprite* portrait = d.GetSprite(portraitId))
            portrait->Show(false);
    m_ReservePortraits.clear();
    int i = -RESERVE_PER_PAGE * m_nReservePage;
    for (CPerson* person : m_AvailableGenerals)
    {
        CDDSprite* portrait = GetPortrait(person, -1, false, true);
        if (!portrait)
            portrait = GetPortrait(person, RESERVE_HOLDER, false, true);
        if (portrait && i >= 0 && i < RESERVE_PER_PAGE)
        {
            portrait->Show(show);
            DecoratePortrait(portrait, person);
            portrait->SetPosPt(centres[i], true);
            if (show)
                m_ReservePortraits.push_back(portrait->GetID());
        }
        else if (portrait)
            portrait->Show(false);
        ++i;
    }
    ShowArmyFlags(show);
    ShowGovernorSlot(show);
}

bool CCityPersonnelPage::IsGovernorInArmy(const CPerson* governor) const
{
    if (!governor)
        return false;
    for (const CWorldArmy* army : m_Host.allArmies)
        if (army && army->m_Generals.Contains(governor))
            return true;
    return false;
}

void CCityPersonnelPage::ShowGovernorSlot(bool show)
{
    ShowSprite(m_Screen, GOVERNOR_HOLDER, show);
    m_bGovernorSlotShown = show;
    CPerson* governor = m_Host.city.GetGovernor();
    CCampaignData* campaign = m_Host.world.GetCampaign();
    if (governor && campaign && campaign->FindPersonById(governor->GetId()) == governor)
        if (CDDSprite* portrait = GetPortrait(governor, GOVERNOR_HOLDER, IsGovernorInArmy(governor), true))
        {
            portrait->Show(show);
            DecoratePortrait(portrait, governor);
            portrait->SetPosPt(CentreOf(m_Screen.GetSprite(GOVERNOR_HOLDER)), true);
        }
    if (CTextBlock* caption = m_Screen.GetTextBlock(GOVERNOR_CAPTION))
        caption->SetVisible(show);
    ShowArmyFlags(show);
}

void CCityPersonnelPage::ShowArmyFlags(bool show)
{
    const bool fleet = m_pSelectedArmy && m_pSelectedArmy->m_nKind == CWorldArmy::KIND_FLEET;
    const int landIndex = fleet ? -1 : IndexIn(m_Host.landArmies, m_pSelectedArmy);
    const int fleetIndex = fleet ? IndexIn(m_Host.fleets, m_pSelectedArmy) : -1;
    for (int j = 0; j < MAX_FLAGS; ++j)
    {
        if (CDDSprite* flag = m_Screen.GetSprite(ARMY_FLAG + j))
        {
            flag->Show(show && j < static_cast<int>(m_Host.landArmies.size()));
            flag->SetCol(landIndex == j ? 1 : 0);
        }
        if (CDDSprite* flag = m_Host.city.HasHarbour() ? m_Screen.GetSprite(FLEET_FLAG + j) : nullptr)
        {
            flag->Show(show && j < static_cast<int>(m_Host.fleets.size()));
            flag->SetCol(fleetIndex == j ? 1 : 0);
        }
    }
}

void CCityPersonnelPage::ResetArmyFlags()
{
    for (int j = 0; j < MAX_FLAGS; ++j)
        for (int id : {ARMY_FLAG + j, FLEET_FLAG + j})
            if (CDDSprite* flag = m_Screen.GetSprite(id); flag && !flag->IsHidden())
                flag->SetCol(0);
}

// ---- portraits

CDDSprite* CCityPersonnelPage::FindPortrait(const CPerson* person, bool ghost) const
{
    return person ? m_Screen.GetSprite(person->GetId() + (ghost ? GHOST : PORTRAIT)) : nullptr;
}

CDDSprite* CCityPersonnelPage::GetPortrait(CPerson* person, int holder, bool ghost, bool move)
{
    if (!person)
        return nullptr;
    CDDDialog& d = m_Screen;
    // A ghost that no longer stands for a governor serving in a city army goes.
    if (CDDSprite* old = FindPortrait(person, true))
        if (!(m_Host.city.GetGovernor() == person && IsGovernorInArmy(person)))
            old->Show(false);
    CDDSprite* portrait = FindPortrait(person, ghost);
    CDDSprite* holderSprite = d.GetSprite(holder < 0 ? LEADER_HOLDER : holder);
    if (!holderSprite)
        return portrait;
    if (!portrait)
    {
        const char* file = person->GetPortraitFile(true);
        const int setId = d.GetImageId(file ? file : "") + PORTRAIT_SET_OFFSET;
        CDDImageSet* set = d.GetImageSet(setId);
        if (!set)
            set = d.NewImageSet(file ? file : "", setId, 1, 1, false);
        if (!set)
            return nullptr;
        const std::u16string name = UI_PortraitShortName(*person);
        portrait = d.NewTextSprite(set, person->GetId() + (ghost ? GHOST : PORTRAIT), name.c_str(),
                                   PORTRAIT_FONT, 0, 0, holderSprite->GetZ() + 5);
        if (!portrait)
            return nullptr;
        portrait->SetUserValue(person->GetId());
        portrait->SetPosPt(CentreOf(holderSprite), true);
        DecoratePortrait(portrait, person);
        portrait->Show(false);
        if (ghost)
            GAME_DimSprite(portrait, GAME_GREYED_OPACITY);
    }
    else if (move)
        portrait->SetPosPt(CentreOf(holderSprite), true);
    return portrait;
}

void CCityPersonnelPage::DecoratePortrait(CDDSprite* portrait, CPerson* person, bool rebuild)
{
    if (!portrait || !person)
        return;
    // Each portrait's icons have ids of its own: a = portrait id - 298 plus the icon's base.
    const int a = portrait->GetID() - 298;
    SPersonCardIds ids;
    ids.starsSet = 1265;
    ids.starsSprite = a + 200310;
    ids.jobSet = 1266;
    ids.jobSprite = a + 300314;
    ids.divisionSet = 1261;
    ids.divisionSprite = a + 100302;
    ids.statusSet = 1271;
    ids.statusSprite = a + 400318;
    const int familySets[4] = {1267, 1268, 1269, 1270};
    const int familySprites[4] = {a + 500322, a + 600326, a + 700330, a + 800334};
    for (int i = 0; i < 4; ++i)
    {
        ids.familySet[i] = familySets[i];
        ids.familySprite[i] = familySprites[i];
    }
    ids.divisionKeepHidden = true; // the unit type shows only while the mouse is over the portrait
    CDDSprite* mood = m_Screen.GetSprite(ids.statusSprite);
    if (mood && !rebuild)
    {
        // Built already: only the mood follows the person.
        GAME_SetPortraitStatusSprite(person, mood);
        return;
    }
    for (int id : {ids.starsSprite, ids.jobSprite, ids.divisionSprite, ids.statusSprite, familySprites[0],
                   familySprites[1], familySprites[2], familySprites[3]})
        m_Screen.RemoveSprite(id, true);
    GAME_AddPersonCardIcons(&m_Screen, portrait, person, ids);
}

void CCityPersonnelPage::HidePortraits(int32_t personId)
{
    for (int id : {personId + PORTRAIT, personId + GHOST})
        ShowSprite(m_Screen, id, false);
}

// ---- armies

CWorldArmy* CCityPersonnelPage::ArmyOfFlag(int id) const
{
    if (id >= ARMY_FLAG && id < ARMY_FLAG + MAX_FLAGS)
    {
        const size_t k = static_cast<size_t>(id - ARMY_FLAG);
        return k < m_Host.landArmies.size() ? m_Host.landArmies[k] : nullptr;
    }
    if (id >= FLEET_FLAG && id < FLEET_FLAG + MAX_FLAGS)
    {
        const size_t k = static_cast<size_t>(id - FLEET_FLAG);
        return k < m_Host.fleets.size() ? m_Host.fleets[k] : nullptr;
    }
    return nullptr;
}

bool CCityPersonnelPage::FlagPressed(int firstFlag) const
{
    for (int j = 0; j < MAX_FLAGS; ++j)
        if (ShowsColumnOne(m_Screen.GetSprite(firstFlag + j)))
            return true;
    return false;
}

void CCityPersonnelPage::SelectArmy(CWorldArmy* army)
{
    if (!army || army == m_pSelectedArmy)
        return;
    ResetArmyFlags();
    ShowArmy(m_pSelectedArmy, false, true, true);
    ShowArmy(army, true, true, true);
    ShowArmyFlags(true);
}

CWorldArmy* CCityPersonnelPage::NewArmy(int32_t kind)
{
    const bool fleet = kind == CWorldArmy::KIND_FLEET;
    std::vector<CWorldArmy*>& list = fleet ? m_Host.fleets : m_Host.landArmies;
    const int flag = fleet ? FLEET_FLAG : ARMY_FLAG;
    // An empty new army of the kind is already selected, or the city has four: nothing.
    if (FlagPressed(flag) && m_pSelectedArmy && m_pSelectedArmy->m_nKind == kind &&
        m_pSelectedArmy->m_Generals.GetCount() == 0)
        return nullptr;
    if (static_cast<int>(list.size()) >= CITY_MAX_ARMIES_OF_KIND)
        return nullptr;
    ResetArmyFlags();
    ShowArmy(m_pSelectedArmy, false, true, true);
    CWorldArmy* army = CAMPAIGN_RaiseEmptyCityArmy(m_Host.city, kind);
    if (!army)
    {
        ShowArmyFlags(true);
        return nullptr;
    }
    m_Host.screen.m_NewArmies.AddTail(army);
    m_Host.allArmies.push_back(army);
    list.push_back(army);
    ShowArmy(army, true, false, true);
    ShowArmyFlags(true);
    return army;
}

void CCityPersonnelPage::StaffSelectedArmy()
{
    CWorldArmy* army = m_pSelectedArmy;
    if (!army)
        return;
    m_Host.city.AssignGeneralsToArmy(army);
    if (army->m_Generals.GetCount() > 0)
    {
        ShowReservePanel(true);
        ShowArmy(army, true, false, false);
        ShowArmyFlags(true);
    }
}

void CCityPersonnelPage::FillSelectedArmy()
{
    if (m_pSelectedArmy)
        m_Host.city.FillArmyFromReserves(m_pSelectedArmy, FILL_PERCENT);
}

void CCityPersonnelPage::DisbandSelectedArmy()
{
    CWorldArmy* army = m_pSelectedArmy;
    if (!army)
        return;
    if (army->m_Generals.GetCount() == 0)
    {
        ShowArmy(army, false, true, true);
        return;
    }
    ShowArmy(army, false, true, true);
    ShowReservePanel(false);
    Disband(army);
    ShowReservePanel(true);
}

void CCityPersonnelPage::Disband(CWorldArmy* army)
{
    // The generals' portraits on the army's holders go with it; those who come home show in the
    // reserve.
    for (CPerson* general : army->m_Generals)
        if (general)
            HidePortraits(general->GetId());
    army->Disband(0.0, false, 0);
    // The map calls RemoveArmy while the screen is open; without a map the page keeps itself in step.
    RemoveArmy(army);
}

void CCityPersonnelPage::RemoveArmy(CWorldArmy* army)
{
    // The army may be deleted already: it is compared, never read.
    if (army && army == m_pSelectedArmy && Contains(m_Host.allArmies, army))
        ShowArmy(army, false, true, false);
    std::erase(m_Host.allArmies, army);
    const bool fleet = Contains(m_Host.fleets, army);
    std::vector<CWorldArmy*>& list = fleet ? m_Host.fleets : m_Host.landArmies;
    if (Contains(list, army))
    {
        const int lastFlag = (fleet ? FLEET_FLAG : ARMY_FLAG) + static_cast<int>(list.size()) - 1;
        if (CDDSprite* flag = m_Screen.GetSprite(lastFlag))
        {
            flag->SetCol(0);
            flag->Show(false);
        }
        std::erase(list, army);
    }
    m_Host.screen.m_NewArmies.Remove(army);
    if (m_Host.refreshInfoPanel)
        m_Host.refreshInfoPanel();
}

// ---- generals

void CCityPersonnelPage::RecruitNewGeneral()
{
    CPerson* general = m_Host.city.RecruitGeneral();
    if (!general)
    {
        auto* notice = new CDDDlgNotice(NOT_ENOUGH_GOLD_FILE, CARD_AT);
        UI_AddTitle(*notice, NOTICE_TEXT, "LOCALTEXT_CITYMAIN_NOT_ENOUGH_GOLD", CPt2i(110, 50));
        delete m_Screen.SetChild(notice);
        return;
    }
    OpenPersonCard(general);
    m_bNewGeneralPending = true;
    CollectAvailableGenerals();
}

void CCityPersonnelPage::OpenPersonCard(CPerson* person)
{
    const int32_t player = m_Host.world.GetPlayerNationId();
    if (person && person->BelongsToNation(player, true))
    {
        SPersonCardRequest request = GAME_PersonCardForCityScreen(person, m_Host.world.GetCampaign(),
                                                                  person->GetBaseCity() == &m_Host.city);
        request.position = CARD_AT;
        if (std::unique_ptr<CDDDialog> card = GAME_GetScreenRegistry().MakePersonCard(&m_Host.world, request))
        {
            delete m_Screen.SetChild(card.release());
            return;
        }
        WLIB_Log(25, "CDDDlgCityMain::OpenPersonCard: no person card to open for person %d\n",
                 person->GetId());
    }
    if (m_pCardPortrait)
        m_pCardPortrait->Show(true);
}

void CCityPersonnelPage::AfterCardWithoutPerson(int32_t personId)
{
    if (personId >= 0)
        HidePortraits(personId);
    CollectAvailableGenerals();
    ShowGovernorSlot(true);
    ShowReservePanel(true);
    if (m_pSelectedArmy)
        ShowArmy(m_pSelectedArmy, true, true, true);
}

void CCityPersonnelPage::OnCardClosed(CPerson* person, bool recruited, bool fired, bool rebelled)
{
    const int32_t personId = person ? person->GetId() : -1;
    if (m_bNewGeneralPending)
    {
        if (m_Host.refreshInfoPanel)
            m_Host.refreshInfoPanel();
        m_bNewGeneralPending = false;
        if (!person || rebelled || fired)
            AfterCardWithoutPerson(personId);
        else
        {
            CollectAvailableGenerals();
            const int c = static_cast<int>(m_AvailableGenerals.size());
            if (CDDSprite* portrait = GetPortrait(
                    person, RESERVE_HOLDER + (std::max(c, 1) - 1) % RESERVE_PER_PAGE, false, true))
            {
                portrait->Show(true);
                DecoratePortrait(portrait, person);
            }
            ShowReservePanel(true);
        }
    }
    else if (fired)
        AfterCardWithoutPerson(personId);
    else if (recruited && m_pCardPortrait)
        DecoratePortrait(m_pCardPortrait, person, true);
    m_pCardPortrait = nullptr;
}

void CCityPersonnelPage::TurnReservePage(bool forward)
{
    const int pages = static_cast<int>(m_AvailableGenerals.size()) / RESERVE_PER_PAGE + 1;
    m_nReservePage = forward ? (m_nReservePage + 1) % pages : (m_nReservePage - 1 + pages) % pages;
    ShowReservePanel(true);
}

void CCityPersonnelPage::Refresh()
{
    if (!m_bShown)
        return;
    ShowReservePanel(true);
    if (m_pSelectedArmy)
        ShowArmy(m_pSelectedArmy, true, true, true);
}

// ---- the mouse

void CCityPersonnelPage::OnLButtonDown(const CPt2i& point)
{
    CDDSprite* sprite = m_Screen.GetSpriteAtPoint(point, false);
    const int id = sprite ? sprite->GetID() : -1;
    // A normal portrait may be dragged (the governor's ghost stays).
    m_nPressedPortrait = id >= PORTRAIT && id < GHOST ? id : -1;
    if (m_nPressedPortrait >= 0)
        m_Drag.Press(point);
    else
        m_Drag.ForgetPress();
    if (id == NEW_GENERAL_BUTTON || id == STAFF_BUTTON || id == REFILL_BUTTON || id == DISBAND_BUTTON ||
        id == RESERVE_BACK || id == RESERVE_FORWARD)
        sprite->SetCol(1);
    if (CWorldArmy* army = ArmyOfFlag(id))
    {
        SelectArmy(army);
        sprite->SetCol(1);
    }
    for (int button : {NEW_FLEET_BUTTON, NEW_ARMY_BUTTON})
        if (CDDSprite* b = m_Screen.GetSprite(button); b && !b->IsHidden())
            b->SetCol(0);
    if (id == NEW_FLEET_BUTTON && !FlagPressed(FLEET_FLAG))
        sprite->SetCol(1);
    if (id == NEW_ARMY_BUTTON && !FlagPressed(ARMY_FLAG))
        sprite->SetCol(1);
}

void CCityPersonnelPage::OnLButtonUp(const CPt2i& point)
{
    // A drag ends first; a portrait released over the new-army button then also runs its command below.
    if (m_Drag.IsDragging())
        DropPortrait(point);
    m_Drag.ForgetPress();
    m_nPressedPortrait = -1;
    CDDSprite* sprite = m_Screen.GetSpriteAtPoint(point, false);
    const int id = sprite ? sprite->GetID() : -1;
    if (sprite && sprite->GetCol() == 1)
        switch (id)
        {
        case NEW_GENERAL_BUTTON:
            ShowReservePanel(false);
            RecruitNewGeneral();
            m_nReservePage = 0;
            ShowReservePanel(true);
            break;
        case STAFF_BUTTON:
            StaffSelectedArmy();
            break;
        case REFILL_BUTTON:
            FillSelectedArmy();
            break;
        case DISBAND_BUTTON:
            DisbandSelectedArmy();
            break;
        case RESERVE_BACK:
            TurnReservePage(false);
            break;
        case RESERVE_FORWARD:
            TurnReservePage(true);
            break;
        default:
            break;
        }
    for (int button : {NEW_GENERAL_BUTTON, STAFF_BUTTON, REFILL_BUTTON, DISBAND_BUTTON, NEW_FLEET_BUTTON,
                       NEW_ARMY_BUTTON, RESERVE_BACK, RESERVE_FORWARD})
        SetColumn(m_Screen, button, 0);
    if (id == NEW_FLEET_BUTTON)
        NewArmy(CWorldArmy::KIND_FLEET);
    else if (id == NEW_ARMY_BUTTON)
        NewArmy(CWorldArmy::KIND_LAND);
}

void CCityPersonnelPage::OnRButtonDown(const CPt2i& point)
{
    CDDSprite* sprite = m_Screen.GetSpriteAtPoint(point, true);
    if (!sprite)
        return;
    const int id = sprite->GetID();
    if (!((id >= PORTRAIT && id < GHOST) || (id >= GHOST && id <= GHOST + 50000)))
        return;
    CCampaignData* campaign = m_Host.world.GetCampaign();
    m_pCardPortrait = sprite;
    OpenPersonCard(campaign ? campaign->FindPersonById(sprite->GetUserValue()) : nullptr);
}

// ---- dragging portraits

namespace
{
// The posts whose holders may take the lead of an army they are not in: the prime minister, the three
// ministers and the bodyguard.
constexpr int32_t LEAD_POSTS = PERSON_JOB_PRIME_MINISTER | PERSON_JOB_ECONOMY_MINISTER | PERSON_JOB_MILITARY_MINISTER |
                               PERSON_JOB_CULTURE_MINISTER | PERSON_JOB_BODYGUARD;
constexpr int NO_SHIPS_TEXT = 10;
constexpr int RESERVE_HOLDERS = 10; // 84 .. 93
constexpr int REBELLING_TEXT = 100;
constexpr CPt2i GOVERNOR_QUESTION_TEXT_AT{15, 15};
constexpr CPt2i GOVERNOR_QUESTION_OK_AT{260, 514};
constexpr CPt2i GOVERNOR_QUESTION_CANCEL_AT{330, 514};
} // namespace

void CCityPersonnelPage::OnMouseMove(const CPt2i& point)
{
    if (m_Drag.IsDragging())
    {
        m_Drag.Follow(point);
        return;
    }
    if (m_nPressedPortrait < 0 || !m_Drag.HasPress() || !m_Drag.PassesThreshold(point))
        return;
    CDDSprite* portrait = m_Screen.GetSprite(m_nPressedPortrait);
    if (!portrait || portrait->IsHidden())
        return;
    m_Drag.PickUp({portrait}, EUiDragFollow::Centred);
    m_Drag.Follow(point);
}

CPerson* CCityPersonnelPage::GeneralOnHolder(int holder) const
{
    // The army's generals stand on the holders in list order, the leader's first.
    if (!m_pSelectedArmy || holder < LEADER_HOLDER || holder >= LEADER_HOLDER + HOLDER_COUNT)
        return nullptr;
    return m_pSelectedArmy->m_Generals.GetAt(holder - LEADER_HOLDER + 1);
}

void CCityPersonnelPage::DropPortrait(const CPt2i& point)
{
    const CDDSprite* portrait = m_Screen.GetSprite(m_nPressedPortrait);
    CCampaignData* campaign = m_Host.world.GetCampaign();
    CPerson* person = campaign && portrait ? campaign->FindPersonById(portrait->GetUserValue()) : nullptr;
    const bool reserve =
        person && std::find(m_AvailableGenerals.begin(), m_AvailableGenerals.end(), person) != m_AvailableGenerals.end();
    // The holders in the order they are tried: the army's, the reserve's (not for a waiting general), the
    // governor's while it is shown.
    std::vector<CDDSprite*> targets;
    std::vector<int> ids;
    auto add = [&](int id)
    {
        targets.push_back(m_Screen.GetSprite(id));
        ids.push_back(id);
    };
    for (int k = 0; k < HOLDER_COUNT; ++k)
        add(LEADER_HOLDER + k);
    if (!reserve)
        for (int k = 0; k < RESERVE_HOLDERS; ++k)
            add(RESERVE_HOLDER + k);
    if (m_bGovernorSlotShown)
        add(GOVERNOR_HOLDER);
    const int index = m_Drag.Drop(point, targets);
    const int holder = index >= 0 ? ids[static_cast<size_t>(index)] : -1;
    if (person && holder >= 0)
    {
        if (holder == GOVERNOR_HOLDER)
            DropOnGovernorHolder(*person, reserve);
        else if (holder >= RESERVE_HOLDER)
            DropOnReserve(*person, reserve);
        else
            DropOnGeneralHolder(*person, holder, reserve);
    }
    // Whatever happened, the panels are shown again: every portrait goes back to its holder.
    ShowReservePanel(true);
    if (m_pSelectedArmy)
        ShowArmy(m_pSelectedArmy, true, true, true);
}

void CCityPersonnelPage::ShowNoShipsNotice()
{
    auto* notice = new CDDDlgNotice(NOT_ENOUGH_GOLD_FILE, CARD_AT);
    UI_AddTitle(*notice, NO_SHIPS_TEXT, "LOCALTEXT_CITYMAIN_NON_NAVY_GEN_TO_NAVAL_UNIT_NO_SHIPS", CPt2i(50, 50));
    delete m_Screen.SetChild(notice);
}

void CCityPersonnelPage::DropOnGeneralHolder(CPerson& person, int holder, bool reserve)
{
    CWorldArmy* army = m_pSelectedArmy;
    if (!army)
        return;
    CCastle& city = m_Host.city;
    const bool leader = holder == LEADER_HOLDER;
    const bool fleet = army->m_nKind == CWorldArmy::KIND_FLEET;
    const bool naval = person.GetUnitType() == CITY_NAVAL_UNIT_TYPE;
    const bool room = CAMPAIGN_ArmyHasRoom(*army);
    if (reserve && room)
    {
        if (fleet && !naval)
        {
            // Without a reserve ship he cannot join: the player is told why.
            if (city.GetReserveCount(CITY_NAVAL_UNIT_TYPE) < 1)
            {
                ShowNoShipsNotice();
                return;
            }
            if (g_pOptions && g_pOptions->m_bAskGeneralToFleet)
            {
                AskMoveQuestion(ASK_GENERAL_TO_FLEET, person, holder);
                return;
            }
            CAMPAIGN_MakeNavalCommander(city, person);
        }
        else if (!fleet && naval)
        {
            if (g_pOptions && g_pOptions->m_bAskAdmiralToArmy)
            {
                AskMoveQuestion(ASK_ADMIRAL_TO_ARMY, person, holder);
                return;
            }
            CAMPAIGN_GiveUpShips(city, person);
        }
        CAMPAIGN_MoveCityGeneralToArmy(city, person, *army, leader);
        return;
    }
    CPerson* onHolder = GeneralOnHolder(holder);
    const CPerson* armyLeader = army->GetLeader();
    const bool inArmy = army->m_Generals.FindById(person.GetId()) != nullptr;
    if (city.IsGovernor(person.GetId()) && room)
    {
        if (fleet && !naval)
        {
            if (city.GetReserveCount(CITY_NAVAL_UNIT_TYPE) < 1)
                ShowNoShipsNotice();
            else if (g_pOptions && g_pOptions->m_bAskGeneralToFleet)
                AskMoveQuestion(ASK_GENERAL_TO_FLEET, person, holder);
            else if (!inArmy && CAMPAIGN_MakeNavalCommander(city, person))
                CAMPAIGN_MoveGovernorToArmy(city, person, *army, leader);
            return;
        }
        if (!fleet && naval)
        {
            // The governor's question is asked whatever the option says.
            AskMoveQuestion(ASK_ADMIRAL_TO_ARMY, person, holder);
            return;
        }
        if (onHolder == &person)
            return;
        if (!onHolder || (onHolder != armyLeader && &person != armyLeader))
        {
            CAMPAIGN_MoveGovernorToArmy(city, person, *army, false);
            return;
        }
    }
    else if (!onHolder || onHolder == &person || (!inArmy && (person.GetJob() & LEAD_POSTS) == 0) ||
             (onHolder != armyLeader && &person != armyLeader))
        return;
    // The lead changes hands: the one of the two who did not lead takes it (joining first when he is not
    // in the army); the former leader stays as one of its generals.
    CPerson* newLeader = &person == armyLeader ? onHolder : &person;
    if (!army->m_Generals.FindById(newLeader->GetId()))
        army->AddGeneral(newLeader, false, true);
    CAMPAIGN_GiveArmyLead(*army, *newLeader);
}

void CCityPersonnelPage::DropOnReserve(CPerson& person, bool reserve)
{
    if (reserve)
        return;
    if (m_Host.city.IsGovernor(person.GetId()))
    {
        MakeGeneral(person, true);
        return;
    }
    if (m_pSelectedArmy && m_pSelectedArmy->m_Generals.FindById(person.GetId()))
        CAMPAIGN_ReturnGeneralToCity(m_Host.city, person, *m_pSelectedArmy);
}

void CCityPersonnelPage::DropOnGovernorHolder(CPerson& person, bool reserve)
{
    CCastle& city = m_Host.city;
    if (reserve)
    {
        if (!city.GetGovernor())
            city.AppointGovernor(&person, 1, 1, &city);
        CollectAvailableGenerals();
        ShowGovernorSlot(true);
        return;
    }
    // A general of the army takes only a free post; otherwise he stays in his army.
    if (m_pSelectedArmy && CAMPAIGN_AppointArmyGeneralGovernor(city, person, *m_pSelectedArmy))
        ShowGovernorSlot(true);
}

// ---- the questions before a move

void CCityPersonnelPage::AskMoveQuestion(int32_t textId, const CPerson& person, int holder)
{
    auto* question = new CDDDlgConfirmWithCheckBox(textId, true);
    question->SetTag(textId);
    question->m_anUserValue[1] = person.GetId();
    question->m_anUserValue[2] = holder;
    delete m_Screen.SetChild(question);
}

void CCityPersonnelPage::OnMoveQuestionClosed(const CDDDlgConfirmWithCheckBox& question)
{
    const int32_t tag = question.GetTag();
    if (g_pOptions)
    {
        if (tag == ASK_GENERAL_TO_FLEET)
            g_pOptions->m_bAskGeneralToFleet = question.m_bShowAgain;
        else if (tag == ASK_ADMIRAL_TO_ARMY)
            g_pOptions->m_bAskAdmiralToArmy = question.m_bShowAgain;
        GAME_SaveOptions(); // a failure keeps the old file, is logged and told
    }
    if (!question.m_bConfirmed || (tag != ASK_GENERAL_TO_FLEET && tag != ASK_ADMIRAL_TO_ARMY))
        return;
    CCampaignData* campaign = m_Host.world.GetCampaign();
    CPerson* person = campaign ? campaign->FindPersonById(question.m_anUserValue[1]) : nullptr;
    CWorldArmy* army = m_pSelectedArmy;
    CCastle& city = m_Host.city;
    // He must still be able to join: a person who left the city (or the campaign) meanwhile, or an army
    // that filled up, changes nothing.
    if (!person || !army || !CAMPAIGN_ArmyHasRoom(*army) || army->m_Generals.FindById(person->GetId()))
        return;
    const bool governor = city.IsGovernor(person->GetId());
    if (!governor && !CASTLE_HasGeneral(city, person->GetId()))
        return;
    const bool leader = question.m_anUserValue[2] == LEADER_HOLDER;
    if (tag == ASK_GENERAL_TO_FLEET)
    {
        if (!CAMPAIGN_MakeNavalCommander(city, *person))
            return;
    }
    else
        CAMPAIGN_GiveUpShips(city, *person);
    if (governor)
        CAMPAIGN_MoveGovernorToArmy(city, *person, *army, leader);
    else
        CAMPAIGN_MoveCityGeneralToArmy(city, *person, *army, leader);
    ShowReservePanel(true);
    ShowArmy(army, true, true, true);
}

void CCityPersonnelPage::MakeGeneral(CPerson& person, bool ask)
{
    CCastle& city = m_Host.city;
    if (CASTLE_HasGeneral(city, person.GetId()))
        return;
    if (ask)
    {
        if (const int32_t text = CAMPAIGN_GovernorToGeneralQuestion(city, person))
        {
            // The cities of the player's nation are weighed for the governors who would side with him.
            CCastleList cities;
            if (CCampaignData* campaign = m_Host.world.GetCampaign())
                for (CCastle* c : campaign->GetCastles())
                    if (c && c->GetOwnerNationId() == m_Host.world.GetPlayerNationId())
                        cities.Add(c);
            auto* question = new CDDDlgConfirmWithPersonInfo(
                &person, cities, CARD_AT, "images\\wrld\\dlgEventWithOptions_bkgnd.bmp", FILE_GetFileName(212),
                FILE_GetFileName(213), GOVERNOR_QUESTION_TEXT_AT, GOVERNOR_QUESTION_OK_AT, GOVERNOR_QUESTION_CANCEL_AT,
                text);
            question->SetTag(ASK_GOVERNOR_TO_GENERAL);
            question->m_anUserValue[1] = person.GetId();
            delete m_Screen.SetChild(question);
            return;
        }
    }
    switch (CAMPAIGN_MakeGovernorGeneral(city, person))
    {
    case ECityGovernorToGeneral::Refused:
    {
        // He refuses and rebels: the map founds his nation; the screen closes after the notice.
        m_Host.world.FoundRebelNation(person);
        auto* notice = new CDDDlgNotice(NOT_ENOUGH_GOLD_FILE, CARD_AT);
        UI_AddTitle(*notice, REBELLING_TEXT, "LOCALTEXT_CMN_CASTLE_NEW_GOVERNOR_RESULTS_REBELLING", CPt2i(50, 50));
        notice->SetTag(REBEL_NATION_FOUNDED);
        delete m_Screen.SetChild(notice);
        return;
    }
    case ECityGovernorToGeneral::MadeGeneral:
        CollectAvailableGenerals();
        break;
    case ECityGovernorToGeneral::Unchanged:
        break;
    }
}

void CCityPersonnelPage::OnGovernorQuestionClosed(bool confirmed, int32_t personId)
{
    if (!confirmed)
        return;
    CCampaignData* campaign = m_Host.world.GetCampaign();
    CPerson* person = campaign ? campaign->FindPersonById(personId) : nullptr;
    if (!person)
        return;
    MakeGeneral(*person, false);
    if (m_Screen.GetChild() && m_Screen.GetChild()->GetTag() == REBEL_NATION_FOUNDED)
        return; // the screen closes after the notice
    ShowGovernorSlot(true);
    ShowReservePanel(true);
    if (m_pSelectedArmy)
        ShowArmy(m_pSelectedArmy, true, true, true);
}
