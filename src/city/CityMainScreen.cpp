#include "city/CityMainScreen.h"

#include "ui/DlgConfirmWithCheckBox.h"

#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WorldArmy.h"
#include "city/CityCycling.h"
#include "city/CityFigures.h"
#include "city/CityHall.h"
#include "city/CityLookups.h"
#include "city/CityScreenArt.h"
#include "engine/DDSprite.h"
#include "engine/TextBlock.h"
#include "people/PersonList.h"
#include "shell/DDDlgConfirm.h"
#include "shell/DDDlgPersonnelInfo.h"
#include "shell/GameHelpers.h"
#include "engine/LocalTextManager.h"
#include "shell/gamedefs.h"
#include "shell/OptionsInfo.h"
#include "shell/ScreenRegistry.h"
#include "shell/WorldModeServices.h"
#include "shell/filedefs.h"
#include "ui/DlgConfirmWithCheckBox.h"
#include "ui/DlgHelp.h"
#include "ui/DlgPictureNotice.h"
#include "ui/FirstVisit.h"
#include "ui/Texts.h"

#include <algorithm>

namespace
{
using namespace CityScreenIds;

constexpr int HELP_KIND_CITY = 2;
constexpr int TAG_GOVERNOR_TO_GENERAL = 21895;
constexpr int TAG_REBEL_NATION_FOUNDED = 20941;
constexpr CPt2i CITY_NAME_AT(427, 6);
constexpr int CITY_NAME_HEIGHT = 30, CITY_NAME_WIDTH = 160;
constexpr int CITY_NAME_FONT = 11; // the title font of the world map's dialogs

// The background sprite of a page button's page: 4 buildings, 10 personnel, 5 information.
int PageSprite(int pageButton)
{
    switch (pageButton)
    {
    case CCityMainScreen::PAGE_PERSONNEL: return PERSONNEL_PAGE;
    case CCityMainScreen::PAGE_INFO: return INFO_PAGE;
    default: return CITY_PANEL;
    }
}

bool IsPressed(const CDDSprite* sprite) { return sprite && sprite->GetCol() == 1; }
} // namespace

CCityMainScreen::CCityMainScreen(CWorldModeServices& world, CCastle& city, const SCityScreenRequest& request)
    : CDDDlgCityMain(request.castleId, request.firstPage), m_World(world), m_City(city),
      m_nBackgroundFileId(request.backgroundFileId), m_InfoPanel(city), m_InfoPage(city),
      m_BuildingsPage({*this, city, world, [this] { RefreshInfoPanel(); }}),
      m_PersonnelPage({*this, city, world, m_AllArmies, m_LandArmies, m_Fleets, [this] { RefreshInfoPanel(); }}),
      m_ClosingRows(&CITY_TextIndex)
{
    AddClosingRows();
}

CCityMainScreen::~CCityMainScreen() = default;

HRESULT CCityMainScreen::Init()
{
    if (m_bBuilt)
        return S_OK;
    m_bBuilt = true;
    WLIB_Log(25, "Entering CDDDlgCityMain::Init\n");
    // The screen builds its portraits fresh: the persons changed so far are forgotten (not deleted).
    if (CCampaignData* campaign = m_World.GetCampaign())
        campaign->GetChangedPersons().Clear(false);

    NewBackground(FILE_GetFileName(m_nBackgroundFileId));
    BuildArmyLists();
    CITY_BuildScreenArt(*this, CITY_GetScreenArt(m_City.GetCivilization(), "CDDDlgCityMain::IniImageAndSprites"));
    m_PersonnelPage.Init();
    m_BuildingsPage.Init();
    CITY_BuildScreenButtons(*this, CITY_GetScreenArt(m_City.GetCivilization(), "DDDlgCityMain::InitDefaultCmb"),
                            m_City.HasHarbour(), m_PersonnelPage.GetArmyPanelZ());
    m_nActivePageButton = -1;

    // The city's name, centred in its box.
    if (CTextBlock* name = NewTextBlock(CITY_NAME, CITY_NAME_FONT, UI_CityName(&m_City).c_str(), CITY_NAME_AT))
    {
        name->m_nAlignment = TEXTBLOCK_ALIGN_CENTRE;
        name->m_nHeight = CITY_NAME_HEIGHT;
        name->m_nWidth = CITY_NAME_WIDTH;
        name->m_nZ = CCityTextGroup::Z;
    }
    m_InfoPanel.Init(*this);
    m_InfoPage.Init(*this);

    ShowPage(PAGE_BUILDINGS);
    if (m_nPage == PAGE_PERSONNEL || m_nPage == PAGE_INFO)
        ShowPage(m_nPage);

    if (UI_FirstVisit(&COptionsInfo::m_bCityVisited))
        SetChild(new CDlgHelp(HELP_KIND_CITY));
    return S_OK;
}

void CCityMainScreen::BuildArmyLists()
{
    m_AllArmies = CITY_ArmiesOfKind(m_City, -1);
    m_LandArmies = CITY_ArmiesOfKind(m_City, CWorldArmy::KIND_LAND);
    m_Fleets = CITY_ArmiesOfKind(m_City, CWorldArmy::KIND_FLEET);
}

const std::vector<CWorldArmy*>& CCityMainScreen::GetArmyList(int nKind) const
{
    if (nKind == CWorldArmy::KIND_LAND)
        return m_LandArmies;
    if (nKind == CWorldArmy::KIND_FLEET)
        return m_Fleets;
    return m_AllArmies;
}

void CCityMainScreen::RemoveArmy(CWorldArmy* pArmy)
{
    m_PersonnelPage.RemoveArmy(pArmy);
}

void CCityMainScreen::RefreshAfterPersonDied()
{
    if (m_nActivePageButton == PAGE_PERSONNEL)
        m_PersonnelPage.Refresh();
}

// ---- pages

void CCityMainScreen::HideActivePage()
{
    if (m_nActivePageButton < 0)
        return;
    if (CDDSprite* page = GetSprite(PageSprite(m_nActivePageButton)))
        page->Show(false);
    if (CDDSprite* button = GetSprite(m_nActivePageButton))
        button->SetCol(0);
    switch (m_nActivePageButton)
    {
    case PAGE_BUILDINGS: m_BuildingsPage.Hide(); break;
    case PAGE_PERSONNEL: m_PersonnelPage.Hide(); break;
    case PAGE_INFO: m_InfoPage.Hide(*this); break;
    default: break;
    }
    m_nActivePageButton = -1;
}

void CCityMainScreen::ShowPage(int pageButton)
{
    if (pageButton != PAGE_PERSONNEL && pageButton != PAGE_INFO)
        pageButton = PAGE_BUILDINGS;
    HideActivePage();
    // The personnel page's background stays hidden; the others show theirs.
    if (pageButton != PAGE_PERSONNEL)
        if (CDDSprite* page = GetSprite(PageSprite(pageButton)))
            page->Show(true);
    if (CDDSprite* button = GetSprite(pageButton))
        button->SetCol(1);
    m_nActivePageButton = pageButton;
    switch (pageButton)
    {
    case PAGE_PERSONNEL: m_PersonnelPage.Show(); break;
    case PAGE_INFO: m_InfoPage.Show(*this); break;
    default: m_BuildingsPage.Show(); break;
    }
}

void CCityMainScreen::Close()
{
    HideActivePage();
    RequestClose();
}

// ---- messages

LRESULT CCityMainScreen::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn)
{
    WLIB_Log(25, "Entering CDDDlgCityMain::HandleMessage\n");
    if (passOn)
        *passOn = false;
    switch (message)
    {
    case WM_KEYDOWN:
        if (wParam == VK_F1)
            SetChild(new CDlgHelp(HELP_KIND_CITY));
        break;
    case WM_MOUSEMOVE: OnMouseMove(CITY_PointOf(lParam)); break;
    case WM_LBUTTONDOWN: OnLButtonDown(CITY_PointOf(lParam)); break;
    case WM_LBUTTONUP: OnLButtonUp(CITY_PointOf(lParam)); break;
    case WM_RBUTTONDOWN:
        if (m_nActivePageButton == PAGE_PERSONNEL)
            m_PersonnelPage.OnRButtonDown(CITY_PointOf(lParam));
        break;
    default: break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

namespace
{
// The portraits and their family of sprites (normal portraits, ghosts and the other portrait ids).
constexpr int FIRST_PORTRAIT_ID = 298, LAST_PORTRAIT_ID = 100301;

// A portrait's icons that show only on hover (kept hidden when the portrait is shown).
void ShowHoverIcons(CDDDialog& screen, int portraitId, bool show)
{
    if (portraitId < FIRST_PORTRAIT_ID || portraitId > LAST_PORTRAIT_ID)
        return;
    const CDDSprite* portrait = screen.GetSprite(portraitId);
    if (!portrait || portrait->IsHidden())
        return;
    for (CDDSprite* icon : portrait->GetChildren())
        if (icon && icon->m_bKeepHidden)
            icon->Show(show);
}
} // namespace

void CCityMainScreen::OnMouseMove(const CPt2i& point)
{
    if (m_nActivePageButton == PAGE_PERSONNEL)
        m_PersonnelPage.OnMouseMove(point);
    const CDDSprite* sprite = GetSpriteAtPoint(point, true);
    const int id = sprite ? sprite->GetID() : -1;
    if (id == m_nHoverSpriteId)
        return;
    ShowHoverIcons(*this, m_nHoverSpriteId, false);
    ShowHoverIcons(*this, id, true);
    m_nHoverSpriteId = id;
}

void CCityMainScreen::OnLButtonDown(const CPt2i& point)
{
    CDDSprite* sprite = GetSpriteAtPoint(point, true);
    if (m_nActivePageButton == PAGE_PERSONNEL && (!sprite || sprite->GetID() != PAGE_PERSONNEL))
        m_PersonnelPage.OnLButtonDown(point);
    if (m_nActivePageButton == PAGE_BUILDINGS)
        m_BuildingsPage.OnLButtonDown(point);
    if (!sprite || sprite->GetID() == m_nActivePageButton)
        return;
    switch (sprite->GetID())
    {
    case PAGE_BUILDINGS:
    case PAGE_PERSONNEL:
    case PAGE_INFO: ShowPage(sprite->GetID()); break;
    case EXIT_BUTTON:
    case PALACE_BUTTON:
    case NEXT_CITY:
    case PREVIOUS_CITY: sprite->SetCol(1); break;
    default: break; // the active page's own presses come with its contents
    }
}

void CCityMainScreen::OnLButtonUp(const CPt2i& point)
{
    CDDSprite* exit = GetSprite(EXIT_BUTTON);
    CDDSprite* palace = GetSprite(PALACE_BUTTON);
    CDDSprite* next = GetSprite(NEXT_CITY);
    CDDSprite* previous = GetSprite(PREVIOUS_CITY);
    if (IsPressed(exit) && exit->HitTest(point, false))
        Close();
    else if (IsPressed(palace) && palace->HitTest(point, false))
    {
        m_bGoToPalace = true;
        Close();
    }
    else if (IsPressed(next) && next->HitTest(point, true))
        CycleCity(true);
    else if (IsPressed(previous) && previous->HitTest(point, true))
        CycleCity(false);
    for (CDDSprite* button : {exit, palace, next, previous})
        if (button)
            button->SetCol(0);
    if (m_nActivePageButton == PAGE_PERSONNEL && !IsCloseRequested())
        m_PersonnelPage.OnLButtonUp(point);
    if (m_nActivePageButton == PAGE_BUILDINGS && !IsCloseRequested())
        m_BuildingsPage.OnLButtonUp(point);
}

void CCityMainScreen::CycleCity(bool forward)
{
    const int32_t id = CITY_FindCycledCity(m_City, forward);
    if (id < 0)
        return;
    m_nNextCityId = id;
    m_nNextCityPage = m_nActivePageButton;
    Close();
}

// ---- frames and children

HRESULT CCityMainScreen::Update()
{
    // Persons changed since the last frame: the personnel page shows its portraits again.
    if (CCampaignData* campaign = m_World.GetCampaign())
    {
        if (campaign->GetChangedPersons().GetCount() > 0 && m_nActivePageButton == PAGE_PERSONNEL)
            m_PersonnelPage.Refresh();
        campaign->GetChangedPersons().Clear(false);
    }
    return S_OK;
}

void CCityMainScreen::AddClosingRows()
{
    CUiDialogRouter& r = m_ClosingRows;
    // 2: the governor made a general (its page's), else the build question of the buildings page.
    r.AddTag(DDDLG_TYPE_CONFIRM, TAG_GOVERNOR_TO_GENERAL,
             [this](CDDDialog& d)
             {
                 m_PersonnelPage.OnGovernorQuestionClosed(static_cast<CDDDlgConfirm&>(d).m_bConfirmed,
                                                          d.m_anUserValue[1]);
             });
    r.Add(DDDLG_TYPE_CONFIRM,
          [this](CDDDialog& d)
          {
              if (m_nActivePageButton == PAGE_BUILDINGS)
                  m_BuildingsPage.OnBuildAnswer(static_cast<CDDDlgConfirm&>(d).m_bConfirmed);
          });
    // 3: a person refused a post and founded a rebel nation: the map must be built again around it.
    r.AddTag(DDDLG_TYPE_NOTICE, TAG_REBEL_NATION_FOUNDED, [this](CDDDialog&) { Close(); });
    // 26: the city hall's accepted budgets and rates, 27: the arena change what the panel shows.
    r.Add(DDDLG_TYPE_CITY_HALL_MANAGEMENT,
          [this](CDDDialog& d)
          {
              if (auto* hall = dynamic_cast<CDDDlgCityHallManagement*>(&d); hall && hall->m_bAccepted)
                  RefreshInfoPanel();
          });
    r.Add(DDDLG_TYPE_ARENA_MANAGEMENT, [this](CDDDialog&) { RefreshInfoPanel(); });
    // 28, 29, 31, 33: the barracks, stable, library and market change nothing the screen shows.
    for (int type : {DDDLG_TYPE_BARRACKS_MANAGEMENT, DDDLG_TYPE_STABLE_MANAGEMENT, DDDLG_TYPE_LIBRARY_MANAGEMENT,
                     DDDLG_TYPE_MARKET_MANAGEMENT})
        r.Add(type, [](CDDDialog&) {});
    // 37: the person card's results belong to the personnel page; after a retirement the campaign is
    // the campaign end's and the screen closes without touching it.
    r.Add(DDDLG_TYPE_PERSONNEL_INFO,
          [this](CDDDialog& d)
          {
              auto& card = static_cast<CDDDlgPersonnelInfo&>(d);
              if (card.m_bRetired)
              {
                  RequestClose(); // no page work: an empty army let go would be disbanded
                  return;
              }
              m_PersonnelPage.OnCardClosed(card.m_pPerson, card.m_bRecruited, card.m_bFired, card.m_bRebelled);
              if (card.m_bRebelled && card.m_pPerson)
                  delete SetChild(new CDlgPictureNotice(
                      card.m_pPerson, g_pLocalTextManager->GetTextBlockIndex("LOCALTEXT_WRLD_REBELLIONDLG_MSG")));
          });
    // 44: the rebellion message closed: the map founds the rebel's nation (its colours and borders change
    // under the screen), so the screen closes.
    r.Add(DDDLG_TYPE_PICTURE_NOTICE,
          [this](CDDDialog& d)
          {
              if (CPerson* rebel = static_cast<CDlgPictureNotice&>(d).GetPerson())
                  m_World.FoundRebelNation(*rebel);
              Close();
          });
    // 54: the question before a general joins a fleet or a naval commander an army: its box and its move.
    r.Add(DDDLG_TYPE_CONFIRM_WITH_CHECK_BOX,
          [this](CDDDialog& d)
          {
              if (auto* question = dynamic_cast<CDDDlgConfirmWithCheckBox*>(&d))
                  m_PersonnelPage.OnMoveQuestionClosed(*question);
          });
}

int CCityMainScreen::HandleDialogClosing(CDDDialog* child)
{
    if (child)
        m_ClosingRows.Route(*child);
    return 0;
}

std::unique_ptr<CDDDlgCityMain> CITY_MakeMainScreen(CWorldModeServices& world, const SCityScreenRequest& request)
{
    CCastle* city = CITY_FindRequestedCity(world, request.castleId, "CITY_MakeMainScreen");
    if (!city)
        return nullptr;
    auto screen = std::make_unique<CCityMainScreen>(world, *city, request);
    screen->Init();
    return screen;
}
