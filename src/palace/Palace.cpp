/*
 * Builds and runs the palace screen, passing mouse input and per-frame work between a map panel,
 * six page objects and a queue of child dialogs. The active page is not stored: it is read back
 * from the tab sprite that stands in column 1, so showing, hiding and click routing all rest on
 * those sprites. The factory at the end runs Init straight after construction, because the sprites
 * exist only from then on. Persons, cities and armies are held as plain links into the campaign,
 * so a death or an army's removal goes through a refresh that hides the page, drops the stale
 * links and shows the page again.
 */
#include "palace/Palace.h"

#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "engine/DDSprite.h"
#include "engine/LocalTextManager.h"
#include "palace/MessageWithOptionsForTransferring.h"
#include "palace/PalaceArmyPage.h"
#include "palace/PalaceLookups.h"
#include "palace/PalaceCityControlPage.h"
#include "palace/PalaceDiplomacyPage.h"
#include "palace/PalaceNationInfoPage.h"
#include "palace/PalacePersonnelPage.h"
#include "palace/PalacePortraits.h"
#include "palace/PalaceVisitorsPage.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "shell/DDDlgNotice.h"
#include "shell/DDDlgPersonnelInfo.h"
#include "shell/GameHelpers.h"
#include "shell/OptionsInfo.h"
#include "shell/ScreenRegistry.h"
#include "shell/WorldModeServices.h"
#include "ui/DlgHelp.h"
#include "ui/FirstVisit.h"
#include "ui/NoticeSites.h"
#include "ui/Texts.h"

#include <algorithm>
#include <string>

namespace
{
using namespace PalaceIds;

// The tabs in the order a click tests them, and the order in which the first pressed one is the
// active page.
constexpr std::array<int, 7> CLICK_ORDER = {TAB_PERSONNEL, TAB_CITY_CONTROL, TAB_DIPLOMACY, TAB_VISITORS,
                                            TAB_NATION_INFO, TAB_EXIT, TAB_ARMY};
// The exit tab is missing on purpose: while its button is held down, the page behind it still
// counts as the active one.
constexpr std::array<int, 6> ACTIVE_ORDER = {TAB_PERSONNEL, TAB_CITY_CONTROL, TAB_NATION_INFO,
                                             TAB_DIPLOMACY, TAB_VISITORS, TAB_ARMY};

// The list pages: the map panel stands above them and takes their clicks first.
bool IsListTab(int tab)
{
    // The army and national information tabs give false, matching ShowTab, which hides the map
    // panel for both.
    return tab == TAB_PERSONNEL || tab == TAB_CITY_CONTROL || tab == TAB_DIPLOMACY || tab == TAB_VISITORS;
}

// The casts to a signed 16-bit value keep negative coordinates, which occur when the mouse is left
// of or above the window: a low word of 0xFFFF becomes -1, not 65535.
CPt2i PointOf(LPARAM lParam) { return CPt2i(static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))); }

// Elapsed milliseconds of a build step, logged below the threshold.
class CStepTimer
{
public:
    // Only the pointer is kept, so the text must outlive the timer; the callers pass string
    // literals.
    explicit CStepTimer(const char* step) : m_pszStep(step), m_dwStart(GetTickCount()) {}
    ~CStepTimer()
    {
        // The subtraction is unsigned and so survives the wrap of the tick counter: a start of
        // 0xFFFFFFF0 and an end of 0x10 give 32 ms, logged as 0.032 seconds.
        WLIB_Log(100, "CDDDlgPalace::InitImagesAndSprites() - %s - Done after %f seconds\n", m_pszStep,
                 static_cast<double>(GetTickCount() - m_dwStart) * 0.001);
    }
    // A copy would log the same step a second time when it is destroyed.
    CStepTimer(const CStepTimer&) = delete;
    CStepTimer& operator=(const CStepTimer&) = delete;

private:
    const char* m_pszStep;
    DWORD m_dwStart;
};

// What is fixed for a tab whatever the civilisation; its picture file and its place come from
// TabFile and TabPosition.
struct STabArt
{
    int id;
    int imageSet;
    const char* tooltipKey;
};
constexpr std::array<STabArt, 7> TABS = {{
    {TAB_NATION_INFO, 21, "LOCALTEXT_TOOLTIP_PLC_NATIONINFO"},
    {TAB_PERSONNEL, 16, "LOCALTEXT_TOOLTIP_PLC_PERSONNEL"},
    {TAB_CITY_CONTROL, 17, "LOCALTEXT_TOOLTIP_PLC_CITYCONTROL"},
    {TAB_DIPLOMACY, 18, "LOCALTEXT_TOOLTIP_PLC_DIPLOMACY"},
    {TAB_VISITORS, 19, "LOCALTEXT_TOOLTIP_PLC_VISITORS_GUESTS"},
    {TAB_ARMY, 20, "LOCALTEXT_TOOLTIP_PLC_ARMY"},
    {TAB_EXIT, 22, "LOCALTEXT_TOOLTIP_PLC_EXIT"},
}};

// The exit button is the default case, so an id that is no tab also gets the exit picture.
// TabPosition falls back in the same way, and a new tab needs a case in both.
std::string TabFile(int tab, int civilization)
{
    switch (tab)
    {
    case TAB_NATION_INFO: return PALACE_GetInfoButtonFile(civilization);
    case TAB_PERSONNEL: return PALACE_GetEmpireButtonFile(civilization);
    case TAB_CITY_CONTROL: return PALACE_GetCitiesButtonFile(civilization);
    case TAB_DIPLOMACY: return PALACE_GetIntelligenceButtonFile(civilization);
    case TAB_VISITORS: return PALACE_GetGuestButtonFile(civilization);
    case TAB_ARMY: return PALACE_GetArmyButtonFile(civilization);
    default: return PALACE_GetExitButtonFile();
    }
}

CPt2i TabPosition(int tab, int civilization)
{
    switch (tab)
    {
    case TAB_NATION_INFO: return {0, 661};
    // The one position that depends on the civilisation: 1 and 4 use (199, 605), every other
    // value, including the 0 used without a capital, uses (155, 641).
    case TAB_PERSONNEL: return (civilization == 1 || civilization == 4) ? CPt2i(199, 605) : CPt2i(155, 641);
    case TAB_CITY_CONTROL: return {353, 688};
    case TAB_DIPLOMACY: return {775, 716};
    case TAB_VISITORS: return {608, 612};
    case TAB_ARMY: return {663, 626};
    default: return {905, 650};
    }
}

// The image sets the pages share: id, file, rows, columns, colour key.
struct SSharedSet
{
    // The rows below fill these members by position, so their order must not change without the
    // table.
    int id;
    const char* path;
    int rows, columns;
    bool key;
};
// Ids 13 and 24 lie close to the tabs' own image sets 16 to 22, so a new small id must avoid both
// tables. 0x25630 and 0x25633 load the same picture file, and replacing that file changes both.
constexpr SSharedSet SHARED_SETS[] = {
    {0x25003, "images\\wrld\\dlgpalace_icon_PortraitHolder.bmp", 1, 1, false},
    {0x25015, "images\\wrld\\dlgpalace_btn_uparrow.bmp", 1, 2, true},
    {0x25016, "images\\wrld\\dlgpalace_btn_dnarrow.bmp", 1, 2, true},
    {0x25616, "images\\wrld\\dlgPalace_icon_arrivingPerson.bmp", 1, 1, true},
    {0x25618, "images\\wrld\\dlgPalace_icon_inArmy.bmp", 1, 1, true},
    {0x25617, "images\\wrld\\dlgPalace_icon_inCity.bmp", 1, 1, true},
    {13, "images\\wrld\\dlgPalace_btn_menuItemAction.bmp", 1, 2, true},
    {24, "images\\wrld\\dlgPalace_icon_capital.bmp", 1, 1, true},
    {0x2561A, "images\\cmn\\cmn_Horizontal_sliding_bar.bmp", 1, 1, false},
    {0x25619, "images\\cmn\\cmn_btn_Horizontal_Slider.BMP", 1, 1, false},
    {0x25011, "Images\\cmn\\dlgEventWithOptions_btn_radio.bmp", 1, 2, true},
    {0x25010, "Images\\wrld\\dlgPalace_btn_tinyCheckBox.bmp", 1, 2, false},
    {0x25614, "images\\wrld\\dlgPalace_icon_noGovernorPortraitTiny.bmp", 1, 1, true},
    {0x25615, "images\\wrld\\dlgPalace_icon_noGovernorPortraitMini.bmp", 1, 1, true},
    {0x25621, "images\\cmn\\cmn_icon_GoldRewardStar.bmp", 5, 1, true},
    {0x25622, "images\\cmn\\cmn_icon_JobType.bmp", 1, 15, false},
    {0x25620, "images\\cmn\\cmn_icon_DivType.bmp", 24, 4, true},
    {0x25623, "images\\cmn\\cmn_icon_MiniJobType.bmp", 1, 15, false},
    {0x25624, "images\\cmn\\cmn_icon_MiniGoldRewardStar.bmp", 5, 1, true},
    {0x25626, "images\\cmn\\cmn_icon_bigRuler.bmp", 1, 1, true},
    {0x25627, "images\\cmn\\cmn_icon_bigSpouse.bmp", 1, 1, true},
    {0x25628, "images\\cmn\\cmn_icon_bigChild.bmp", 1, 1, true},
    {0x25629, "images\\cmn\\cmn_icon_bigOtherRoyalFamilyMember.bmp", 1, 1, true},
    {0x2562A, "images\\cmn\\cmn_icon_miniRuler.bmp", 1, 1, true},
    {0x2562B, "images\\cmn\\cmn_icon_miniSpouse.bmp", 1, 1, true},
    {0x2562C, "images\\cmn\\cmn_icon_miniChild.bmp", 1, 1, true},
    {0x2562D, "images\\cmn\\cmn_icon_miniOtherRoyalFamilyMember.bmp", 1, 1, true},
    {0x2562E, "images\\cmn\\cmn_icon_bigPortraitStatus.bmp", 20, 5, true},
    {0x2562F, "images\\wrld\\dlgPalace_btn_sortingName.bmp", 1, 2, true},
    {0x25630, "images\\wrld\\dlgPalace_btn_sortingLeadership.bmp", 1, 2, true},
    {0x25631, "images\\wrld\\dlgPalace_btn_sortingPop.bmp", 1, 2, true},
    {0x25632, "images\\wrld\\dlgPalace_btn_sortingParty.bmp", 1, 2, true},
    {0x25633, "images\\wrld\\dlgPalace_btn_sortingLeadership.bmp", 1, 2, true},
    {0x25634, "images\\wrld\\dlgPalace_btn_sortingJob.bmp", 1, 2, true},
    {0x25635, "images\\wrld\\dlgPalace_btn_sortingHappiness.bmp", 1, 2, true},
    {0x25636, "images\\wrld\\dlgPalace_btn_sortingCtrlStatus.bmp", 1, 2, true},
};
} // namespace

// Gathers the id ranges under names for reports. The plan is built on the first call and lives
// until the program ends, so the returned reference stays valid. A new range has to be entered
// here by hand.
const CUiIdPlan& PALACE_IdPlan()
{
    static const CUiIdPlan plan = {
        {"city sprites", CITY_SPRITES},
        {"city markers", CITY_MARKERS},
        {"hover boxes", HOVER_BOXES},
        {"governor portraits", GOVERNOR_PORTRAITS},
        {"governor markers", GOVERNOR_MARKERS},
        {"army markers", ARMY_MARKERS},
        {"personnel rows", PERSONNEL_ROWS},
        {"city rows", CITY_ROWS},
        {"nation buttons", NATION_BUTTONS},
        {"army portraits", ARMY_PORTRAITS},
        {"visitor portraits", VISITOR_PORTRAITS},
        {"national information", NATION_INFO_SPRITES},
    };
    return plan;
}

CDDSprite* PALACE_TopLevel(CDDSprite* sprite)
{
    // A sprite without a parent is its own top level, and null comes back as null, so callers can
    // pass the result of a failed hit test.
    while (sprite && sprite->GetParent())
        sprite = sprite->GetParent();
    return sprite;
}

int32_t PALACE_HoveredCity(int nSpriteId, DWORD elapsed, int32_t previous)
{
    if (nSpriteId < 0)
        return -1;
    // Without this case, moving the mouse onto a hover box would set the hovered city to -1.
    if (HOVER_BOXES.Contains(nSpriteId))
        return previous;
    // The comparison is strict: after exactly 600 ms the answer is still -1, after 601 ms it is
    // the city. Until the delay has passed the result is -1 and not the previous city, so moving
    // from one city to another first clears the old one.
    if (CITY_SPRITES.Contains(nSpriteId))
        return elapsed > CPalace::HOVER_DELAY ? CITY_SPRITES.Decode(nSpriteId) : -1;
    if (CITY_MARKERS.Contains(nSpriteId))
        return elapsed > CPalace::HOVER_DELAY ? CITY_MARKERS.Decode(nSpriteId) : -1;
    // A portrait answers almost at once, after more than 30 ms, but decodes to a city in the same
    // way as the markers.
    if (GOVERNOR_PORTRAITS.Contains(nSpriteId))
        return elapsed > CPalace::GOVERNOR_HOVER_DELAY ? GOVERNOR_PORTRAITS.Decode(nSpriteId) : -1;
    if (GOVERNOR_MARKERS.Contains(nSpriteId))
        return elapsed > CPalace::HOVER_DELAY ? GOVERNOR_MARKERS.Decode(nSpriteId) : -1;
    return -1;
}

// ---- construction

CPalace::CPalace(CWorldModeServices& world, const SPalaceRequest& request)
    : m_World(world), m_nFirstPage(request.firstPage), m_MapPanel(*this)
{
    // Without a campaign the nation and the capital stay null and the civilisation becomes 0.
    // PALACE_MakePalace checks for both before it constructs a palace.
    if (CCampaignData* campaign = world.GetCampaign())
    {
        m_pNation = campaign->GetNations().FindById(world.GetPlayerNationId());
        m_pCapital = campaign->GetCastles().FindCapital(m_pNation);
    }
    m_nCivilization = m_pCapital ? m_pCapital->GetCivilization() : 0;
    // The pages receive a palace whose constructor is still running; their sprites are made later,
    // by Build. GetPage searches by each page's own tab id, so the position in the array does not
    // matter for lookup.
    m_Pages[0] = std::make_unique<CPalacePersonnelPage>(*this);
    m_Pages[1] = std::make_unique<CPalaceCityControlPage>(*this);
    m_Pages[2] = std::make_unique<CPalaceDiplomacyPage>(*this);
    m_Pages[3] = std::make_unique<CPalaceVisitorsPage>(*this);
    m_Pages[4] = std::make_unique<CPalaceArmyPage>(*this);
    m_Pages[5] = std::make_unique<CPalaceNationInfoPage>(*this);
    // One person dropped on a city of ours: the post question, its options as the drop decided them.
    m_MakeTransferQuestion = [this](const SPalaceDropOffer& offer, CCastle& city) -> std::unique_ptr<CDDDialog> {
        // The offer marks options as disabled while the dialog takes the opposite flag, hence the
        // negation. The function captures the palace and must not be called after the palace is
        // gone.
        std::vector<CDDDlgMessageWithOptionsForTransferring::SOption> options;
        for (const SPalacePostOption& o : offer.vOptions)
            options.push_back({o.nTextId, !o.bDisabled});
        return std::make_unique<CDDDlgMessageWithOptionsForTransferring>(
            offer.pPerson, offer.pFromCity, &city, PalaceTransferTexts::QUESTION_TITLE,
            PalaceTransferTexts::QUESTION_TAG, options, &m_World);
    };
}

CPalace::~CPalace()
{
    // Links only: the persons, cities and armies stay the campaign's. Waiting dialogs are deleted.
    m_ListedPersons.clear();
    m_ListedCities.clear();
    m_SelectedArmies.clear();
    m_PersonsToTransfer.clear();
    m_QueuedDialogs.Clear();
}

CCampaignData* CPalace::GetCampaign() const { return m_World.GetCampaign(); }

int32_t CPalace::GetListedNationId() const
{
    return m_nMapNationId != -1 ? m_nMapNationId : m_World.GetPlayerNationId();
}

CPalacePage* CPalace::GetPage(int nTab)
{
    // Callers count on null for -1 and for the exit tab: HideActivePage and the mouse handlers
    // pass GetActiveTab's result without checking it first.
    for (auto& page : m_Pages)
        if (page && page->GetTab() == nTab)
            return page.get();
    return nullptr;
}

HRESULT CPalace::Init()
{
    // A second call must not create the sprites again. The flag is set before the building starts,
    // so a nested call returns as well.
    if (m_bBuilt)
        return S_OK;
    m_bBuilt = true;
    m_bArmyPageDirty = false;
    {
        // The inner block ends the wait cursor before the help dialog can open.
        CUiWaitCursor wait;
        InitImagesAndSprites();
    }
    // SetChild hands back the child it displaced, which is deleted here; with no earlier child
    // this deletes null, which does nothing.
    if (UI_FirstVisit(&COptionsInfo::m_bPalaceVisited))
        delete SetChild(new CDlgHelp(HELP_KIND_PALACE));
    return S_OK;
}

void CPalace::InitImagesAndSprites()
{
    // Portraits built now are current.
    if (CCampaignData* campaign = GetCampaign())
        campaign->GetChangedPersons().Clear(false);
    const std::string background = PALACE_GetBackgroundFile(m_nCivilization);
    if (!background.empty())
        NewBackground(background.c_str());
    // The tabs and shared image sets are made before the map and the pages, so that both are there
    // when the Build calls run.
    BuildTabs();
    LoadSharedImageSets();
    const std::string table = PALACE_GetTableIconFile(m_nCivilization);
    NewImageSetAndSprite(table.c_str(), TABLE_DECORATION_SET, TABLE_DECORATION, 1, 1, 0, 688, -1, true);
    if (CDDSprite* frame = NewImageSetAndSprite("images\\wrld\\dlgPalace_icon_PanelBoxFull.bmp", PANEL_FRAME_SET,
                                                PANEL_FRAME, 1, 1, 43, 302, 0, true))
        frame->Show(false);
    {
        CStepTimer step("InitMapImagesAndSprites");
        m_MapPanel.Build();
    }
    // The pages in the order of the palace's build: information, personnel, cities, diplomacy, guests, army.
    static constexpr std::array<std::pair<int, const char*>, 6> PAGE_STEPS = {{
        {TAB_NATION_INFO, "InitInfoModeImagesAndSprites"},
        {TAB_PERSONNEL, "InitEmpireModeImagesAndSprites"},
        {TAB_CITY_CONTROL, "InitCityModeImagesAndSprites"},
        {TAB_DIPLOMACY, "InitIntelligenceModeImagesAndSprites"},
        {TAB_VISITORS, "InitGuestModeImagesAndSprites"},
        {TAB_ARMY, "InitArmyModeImagesAndSprites"},
    }};
    for (const auto& [tab, step] : PAGE_STEPS)
    {
        // Lives for one turn of the loop, so each page gets its own line in the log.
        CStepTimer timer(step);
        if (CPalacePage* page = GetPage(tab))
            page->Build();
    }
    // The palace opens on its national information page, the map hidden, unless asked for another page.
    ShowTab(GetPage(m_nFirstPage) ? m_nFirstPage : TAB_NATION_INFO);
}

void CPalace::BuildTabs()
{
    for (const STabArt& tab : TABS)
    {
        const std::string file = TabFile(tab.id, m_nCivilization);
        const CPt2i at = TabPosition(tab.id, m_nCivilization);
        // The last step of a tab depends on this button: when it cannot be made, the tab is
        // skipped and the others are still built. A tooltip text that is not found leaves a
        // working button without a tooltip.
        CDDCmbSprite* button = NewCmb3(file.c_str(), tab.imageSet, tab.id, at.x, at.y, TAB_Z, true);
        if (!button)
            continue;
        if (const CTextBlock* tip = UI_GetLocalBlock(tab.tooltipKey))
            NewToolTip(button, tip);
    }
}

void CPalace::LoadSharedImageSets()
{
    for (const SSharedSet& set : SHARED_SETS)
        NewImageSet(set.path, set.id, set.rows, set.columns, set.key);
}

// ---- pages

int CPalace::GetActiveTab() const
{
    // Column 1 is the pressed picture. Should two tabs stand pressed, the earlier in ACTIVE_ORDER
    // wins, for example city control over army.
    for (int tab : ACTIVE_ORDER)
        if (const CDDSprite* sprite = GetSprite(tab); sprite && sprite->GetCol() == 1)
            return tab;
    return -1;
}

void CPalace::HideActivePage(bool bTidyArmies)
{
    // Read before the page is hidden, because afterwards no tab counts as active and the army case
    // below could no longer be recognised.
    const int active = GetActiveTab();
    CPalacePage* page = GetPage(active);
    if (!page)
        return;
    page->Show(false);
    // Only the army page has a separate frame and armies to tidy. The cast below relies on the
    // object with this tab id being a CPalaceArmyPage.
    if (active != TAB_ARMY)
        return;
    if (CDDSprite* frame = GetSprite(ARMY_PAGE_FRAME))
        frame->Show(false);
    // The empty armies go once the page is hidden: their removal's event then finds no page to refresh.
    if (bTidyArmies)
        static_cast<CPalaceArmyPage*>(page)->RemoveEmptyArmies();
}

void CPalace::ShowTab(int nTab)
{
    // An id without a page changes nothing: the check comes before the hiding, so the current page
    // stays up.
    CPalacePage* page = GetPage(nTab);
    if (!page)
        return;
    // Leaving the army page this way also removes its empty armies. A click on the tab already
    // active runs through here too, so its page is hidden and shown afresh, with the resets below.
    HideActivePage(true);
    switch (nTab)
    {
    case TAB_PERSONNEL:
    case TAB_CITY_CONTROL:
    case TAB_DIPLOMACY:
    case TAB_VISITORS:
        // The lists are built afresh from the map's selection, from their first row.
        m_nFirstVisibleRow = 0;
        // Row numbers refer to the old list, so the selection is cleared before the page builds
        // its new one.
        m_SelectedRows.clear();
        page->Show(true);
        if (nTab == TAB_CITY_CONTROL)
            m_MapPanel.DrawTradeRoutes();
        m_MapPanel.ShowMapPanel(true);
        break;
    case TAB_ARMY:
        m_nFirstVisibleRow = 0;
        m_SelectedRows.clear();
        page->Show(true);
        if (CDDSprite* frame = GetSprite(ARMY_PAGE_FRAME))
            frame->Show(true);
        m_MapPanel.ShowMapPanel(false);
        break;
    // Only the national information tab arrives here, since GetPage gave null for other ids. It
    // leaves the first visible row and the selected rows as they were.
    default:
        page->Show(true);
        m_MapPanel.ShowMapPanel(false);
        break;
    }
}

void CPalace::Close()
{
    // Hiding with the flag set makes the exit from an open army page remove the empty armies too.
    HideActivePage(true);
    RequestClose();
}

// ---- frames

void CPalace::RefreshChangedPortraits()
{
    CCampaignData* campaign = GetCampaign();
    if (!campaign || campaign->GetChangedPersons().GetCount() == 0)
        return;
    for (CPerson* person : campaign->GetChangedPersons())
    {
        if (!person)
            continue;
        // A portrait is recognised by its user value, which holds the person's id, and by having
        // child sprites. The whole map is searched because one person can appear on several pages;
        // sprites without children are passed over.
        for (const auto& [id, sprite] : GetSpriteMap())
            if (sprite && sprite->GetUserValue() == person->GetId() && !sprite->GetChildren().IsEmpty())
                PALACE_DecoratePortrait(*this, sprite, person, true);
    }
    // Cleared only after the loop, so that each change is drawn once and the next frame returns
    // early.
    campaign->GetChangedPersons().Clear(false);
}

void CPalace::UpdateHover()
{
    // The top-level sprite is used so that moving between a portrait and its icons does not
    // restart the delay.
    const CDDSprite* sprite = PALACE_TopLevel(GetSpriteAtPoint(GetMousePos(), true));
    const int id = sprite ? sprite->GetID() : -1;
    if (id != m_nHoverSpriteId)
    {
        m_nHoverSpriteId = id;
        m_dwHoverStamp = GetTickCount();
    }
    const int32_t before = m_nHoveredCityId;
    // Evaluated every frame, because the delay runs out without any mouse message. A mouse that
    // reaches a marker at tick 1000 still gives -1 at 1600 and gives the city at 1601.
    m_nHoveredCityId = PALACE_HoveredCity(id, static_cast<DWORD>(GetTickCount() - m_dwHoverStamp), before);
    // The panel is redrawn only when the city changes. During a drag the hovered city is still
    // tracked, but the map is left alone.
    if (m_nHoveredCityId != before && !m_pDraggedPersonSprite && m_DraggedSpriteIds.empty())
        OnMapHoverChanged();
}

void CPalace::OnMapHoverChanged()
{
    const int active = GetActiveTab();
    m_MapPanel.ShowMapPanel(IsListTab(active));
}

HRESULT CPalace::Update()
{
    RefreshChangedPortraits();
    UpdateHover();
    m_QueuedDialogs.ShowNext(*this);
    return S_OK;
}

// ---- messages

LRESULT CPalace::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn)
{
    // Set for every message, whether a case below handles it or not.
    if (passOn)
        *passOn = false;
    switch (message)
    {
    case WM_KEYDOWN:
        if (wParam == VK_F1)
            delete SetChild(new CDlgHelp(HELP_KIND_PALACE));
        break;
    case WM_MOUSEMOVE: OnMouseMove(PointOf(lParam)); break;
    case WM_LBUTTONDOWN:
        // Stored before the press is handled, because the lists read it while they update their
        // selection.
        m_bCtrlAtPress = (wParam & MK_CONTROL) != 0;
        OnLButtonDown(PointOf(lParam));
        break;
    case WM_LBUTTONUP: OnLButtonUp(PointOf(lParam)); break;
    case WM_RBUTTONDOWN: OnRButtonDown(PointOf(lParam)); break;
    default: break;
    }
    // Handled messages also go on to the default window procedure, and its result is the one
    // returned.
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void CPalace::OnLButtonDown(const CPt2i& point)
{
    // Remembered until the release, where OnLButtonUp sets it back to -1.
    if (const CDDSprite* slider = GetSprite(TAX_SLIDER); slider && slider->HitTest(point, false))
        m_nPressedSpriteId = TAX_SLIDER;
    // Becomes true when this press opened a list page. The same press then still reaches the map
    // and the page, but without leave to clear the selection.
    bool switched = false;
    for (int tab : CLICK_ORDER)
    {
        CDDSprite* button = GetSprite(tab);
        if (!button || !button->HitTest(point, true))
            continue;
        if (tab == TAB_EXIT)
        {
            // Pressed only: the palace closes when the button is released over it, and the page stays
            // until then (a press dragged off the button leaves the palace as it was).
            button->SetCol(1);
            break;
        }
        // Turning back to the first group of generals happens only on a real change of tab, and
        // before ShowTab, so that the army page is built with the new value.
        if (tab != GetActiveTab())
            m_nArmyGeneralsPage = 0;
        ShowTab(tab);
        switched = IsListTab(tab);
        break;
    }
    // Runs for every press, including one on a tab: the page just opened gets the same point.
    RouteLButtonDownToPage(point, !switched);
}

void CPalace::RouteLButtonDownToPage(const CPt2i& point, bool bClearAllowed)
{
    // Asked again here, since the press may have switched the tab a moment ago.
    const int active = GetActiveTab();
    // The map has the click first; a click it took goes no further.
    if (IsListTab(active) && m_MapPanel.OnMapLButtonDown(point, bClearAllowed))
        return;
    if (CPalacePage* page = GetPage(active); page && active != TAB_NATION_INFO)
        page->OnLButtonDown(point, bClearAllowed);
}

void CPalace::OnLButtonUp(const CPt2i& point)
{
    // The same far-off point as the member's initial value.
    m_ptDragStart = CPt2i(-1000, -1000);
    if (CDDSprite* exit = GetSprite(TAB_EXIT))
    {
        // The pressed state has to be read before the next line resets it. A press that began
        // elsewhere and ends over the button finds column 0 and does not close the palace.
        const bool close = exit->GetCol() == 1 && exit->HitTest(point, true);
        exit->SetCol(0);
        if (close)
        {
            Close();
            // The closing palace's page is already hidden and must not receive this release.
            return;
        }
    }
    const int active = GetActiveTab();
    if (CPalacePage* page = GetPage(active); page && active != TAB_NATION_INFO)
        page->OnLButtonUp(point);
    // Cleared last, so that the page can still see which sprite was pressed while it handles the
    // release.
    m_nPressedSpriteId = -1;
}

void CPalace::OnRButtonDown(const CPt2i& point)
{
    // The top-most sprite whose rectangle holds the point (its transparent pixels count).
    const CDDSprite* sprite = GetSpriteAtPoint(point, true);
    if (sprite && sprite->GetImageSet() && !m_pDraggedPersonSprite)
    {
        // A portrait's image set id carries the person: 100043 is subtracted to get the person id,
        // so set 100050 belongs to person 7. Sets outside the range are not portraits, and an id
        // the campaign does not know opens nothing.
        const int setId = sprite->GetImageSet()->GetID();
        if (setId >= 100043 && setId <= 150043)
        {
            CCampaignData* campaign = GetCampaign();
            CPerson* person = campaign ? campaign->GetPersons().FindById(setId - 100043) : nullptr;
            if (person)
            {
                // Recruitment only for a general of the capital on the army page, drawn fully opaque
                // (a translucent portrait is a person on the way or away).
                const bool recruit = person->GetBaseCity() == m_pCapital && GetActiveTab() == TAB_ARMY &&
                                     !((sprite->GetFlags() & DDRO_TRANSLUCENT) && sprite->GetOpacity() < 1.0f);
                OpenPersonCard(person, recruit);
            }
        }
    }
    // Follows whether or not a card was opened above, so these two pages see every right click.
    const int active = GetActiveTab();
    if (active == TAB_PERSONNEL || active == TAB_DIPLOMACY)
        if (CPalacePage* page = GetPage(active))
            page->OnRButtonDown(point);
}

void CPalace::OnMouseMove(const CPt2i& point)
{
    const int active = GetActiveTab();
    if (active == TAB_PERSONNEL || active == TAB_VISITORS || active == TAB_ARMY || active == TAB_NATION_INFO)
        if (CPalacePage* page = GetPage(active))
            page->OnMouseMove(point);
    // The big portraits of the army page and the visitors show their kept-hidden icons under the mouse.
    const CDDSprite* sprite = GetSpriteAtPoint(point, true);
    const int id = sprite ? sprite->GetID() : -1;
    // Nothing to do while the mouse stays on the same sprite, which spares the loops below on most
    // moves.
    if (id == m_nHighlightedSpriteId)
        return;
    // The old sprite is looked up by its id and not kept as a pointer, because a page may have
    // removed it since; then there is nothing to hide.
    if (CDDSprite* old = GetSprite(m_nHighlightedSpriteId))
        for (CDDSprite* child : old->GetChildren())
            if (child && child->m_bKeepHidden)
                child->Show(false);
    m_nHighlightedSpriteId = -1;
    if (!sprite)
        return;
    // Only big portraits have their icons shown, but the id of any other sprite is remembered as
    // well, so that the early return above works for it too.
    if (BIG_PORTRAITS.Contains(id))
        for (CDDSprite* child : sprite->GetChildren())
            if (child && child->m_bKeepHidden)
                child->Show(true);
    m_nHighlightedSpriteId = id;
}

// ---- persons and children

void CPalace::OpenPersonCard(CPerson* person, bool bRecruitAllowed)
{
    // A card must not open in the middle of a drag, whether of one portrait or of several sprites.
    if (!person || m_pDraggedPersonSprite || !m_DraggedSpriteIds.empty())
        return;
    if (!person->BelongsToNation(m_World.GetPlayerNationId(), true))
        return;
    SPersonCardRequest request = GAME_PersonCardForPalaceList(person, GetCampaign(), bRecruitAllowed);
    request.position = DIALOG_AT;
    if (std::unique_ptr<CDDDialog> card = GAME_GetScreenRegistry().MakePersonCard(&m_World, request))
    {
        // There is room for one child at a time. With a dialog already open the card waits in the
        // queue as a question; otherwise the palace takes it over directly.
        if (GetChild())
            QueueQuestion(std::move(card));
        else
            SetChild(card.release());
    }
}

void CPalace::QueueTextNotice(int nTextId)
{
    QueueNotice(std::unique_ptr<CDDDialog>(UI_NewSmallNotice(GAME_GetTextOfIndex(nTextId))));
}

// ---- the map's events

void CPalace::RefreshAfterPersonDied()
{
    // Taken before the page is hidden, since afterwards GetActiveTab would find none and the page
    // could not be shown again. The armies are not tidied here, as that would start a removal
    // during this refresh.
    const int active = GetActiveTab();
    HideActivePage(false);
    if (active == TAB_PERSONNEL)
        m_ListedPersons.clear(); // built again from the model by the page
    // The dead may be gone from memory: links are checked against the campaign's persons, never read.
    if (CCampaignData* campaign = GetCampaign())
    {
        // Compares the pointer with the campaign's list and does not follow it, which is what
        // makes it usable on a person already deleted.
        const auto gone = [campaign](const CPerson* p) { return !campaign->GetPersons().Contains(p); };
        std::erase_if(m_PersonsToTransfer, gone);
        std::erase_if(m_ListedPersons, gone);
        // Reading IsAlive is possible only now that the deleted persons are out of the list. The
        // loop runs over a copy because erasing from the vector itself would invalidate its
        // iterators.
        for (CPerson* person : std::vector<CPerson*>(m_PersonsToTransfer))
            if (!person->IsAlive())
                std::erase(m_PersonsToTransfer, person);
    }
    // The governors' portraits of the map are made again (a dead governor leaves his city).
    m_MapPanel.RebuildCities();
    // ShowTab starts lists from their first row, so the player's scroll position and row selection
    // are lost here.
    if (active != -1)
        ShowTab(active);
}

void CPalace::RefreshAfterArmyRemoved(CWorldArmy* pArmy)
{
    CCampaignData* campaign = GetCampaign();
    if (!pArmy || !campaign)
        return;
    // When the army page's own tidying causes this event, the page is already hidden and this is
    // -1, so no page is shown again below.
    const int active = GetActiveTab();
    HideActivePage(false);
    CNation* nation = pArmy->GetNation();
    // The army leaves both lists for the duration of the rebuild, so that the page is drawn
    // without it. With armies A, B, C and B removed, the page sees A, C; afterwards the list reads
    // A, C, B.
    if (nation)
        nation->GetWorldArmies().Remove(pArmy);
    campaign->GetWorldArmies().Remove(pArmy);
    // The selection is dropped whichever army was removed, even if another one was selected.
    m_nSelectedWorldArmyId = -1;
    std::erase(m_SelectedArmies, pArmy->m_nId);
    // Its marker goes now: the markers follow the list order, which the removal shifts.
    m_MapPanel.ForgetArmy(pArmy);
    // Must come before the army is put back, or the page would list it again.
    if (active != -1)
        ShowTab(active);
    // Back at the end of both lists: the world map completes the removal.
    if (nation)
        nation->GetWorldArmies().Add(pArmy, pArmy->m_nId);
    campaign->GetWorldArmies().AddTail(pArmy);
}

std::unique_ptr<CDDDlgPalace> PALACE_MakePalace(CWorldModeServices& world, const SPalaceRequest& request)
{
    CCampaignData* campaign = world.GetCampaign();
    CNation* nation = campaign ? campaign->GetNations().FindById(world.GetPlayerNationId()) : nullptr;
    // A nation is found only through a campaign, so the second half of the test can use the
    // campaign without checking it again.
    if (!nation || !campaign->GetCastles().FindCapital(nation))
    {
        WLIB_Log(75, "PALACE_MakePalace: the player's nation has no capital\n");
        return nullptr;
    }
    auto palace = std::make_unique<CPalace>(world, request);
    // The palace is handed over already built; if the caller runs Init again, it returns at once.
    palace->Init();
    return palace;
}
