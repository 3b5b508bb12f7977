/*
 * Shows the result of a finished battle as up to four pages, one per army, and lets the player
 * spend merit stars on promotions. The constructor takes over the record; Init applies its results
 * to the persons, then builds the sprites and texts of all pages, which later changes of page or
 * panel mostly just show and hide. Mouse messages drive the hover panels, the dragged star and the
 * buttons. A star dropped on a general waits for the confirm dialog, whose closing promotes him or
 * sends the star back. Leaving may write the persons to their file and hands a campaign to the
 * world map.
 */
#include "battlemode/DDModeAfbt.h"

#include "base/MyFile.h"
#include "base/wlib_sys.h"
#include "battle/BattleInfo.h"
#include "battle/BattleOutcome.h"
#include "battle/BattleSetupData.h"
#include "battlemode/AfterBattleModeData.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "engine/DDSprite.h"
#include "engine/DDStaticScene.h"
#include "engine/LocalTextManager.h"
#include "engine/Renderer.h"
#include "engine/TextBlock.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "people/Reward.h"
#include "shell/DDDlgConfirm.h"
#include "shell/DDDlgNotice.h"
#include "shell/GameHelpers.h"
#include "shell/SoundX.h"
#include "shell/WrldStartInfo.h"
#include "shell/filedefs.h"
#include "shell/gamedefs.h"

#include <algorithm>
#include <cstdio>

namespace
{
CPt2i PointOf(LPARAM lParam)
{
    // LOWORD and HIWORD are unsigned, so the casts to int16_t bring the sign back: a mouse x of
    // 0xFFFF becomes -1 and not 65535.
    const auto bits = static_cast<uintptr_t>(lParam);
    return CPt2i(static_cast<int16_t>(LOWORD(bits)), static_cast<int16_t>(HIWORD(bits)));
}

const CTextBlock* Template(int nTextId)
{
    return g_pLocalTextManager ? g_pLocalTextManager->GetTextBlock(nTextId) : nullptr;
}

// A text block from a template, with a number in the wide format when asked.
CTextBlock* NewText(CDDScene& scene, int id, int nTemplate, const CPt2i& at, const int32_t* pValue = nullptr)
{
    // The template gives the block its look; its own text stays unless a value is passed, which is
    // how the same call makes both captions and numbers.
    CTextBlock* block = scene.NewLocalTextBlock(id, Template(nTemplate), at);
    if (!block)
    {
        // A catalogue without the template: the value still shows in the default font.
        block = scene.NewTextBlock(id, 0, u"", at);
    }
    if (block && pValue)
    {
        // The value is padded on the left to five characters, 42 becoming three spaces and 42. The
        // longest int32_t takes 11 characters and the end mark, so 16 bytes are enough.
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%5d", *pValue);
        block->SetTextAnsi(buffer);
    }
    return block;
}

// Per page (own, ally, first enemy, second enemy): the ids of the tables of the result pages.
struct SPageIds
{
    int nButtonId;
    CPt2i ptButton;
    int nPortraitSet;
    int nPortraitId;
    int nEntrySet;      // + division number
    int nEntryPortrait; // + division number
    int nVertical;      // + division number
    int nLeft;          // + division number
    int nRight;         // + division number
    int nFallen;        // + division number
    int anValues[4];    // + division number
    int nCaptions;      // the four row captions
    int nLabels;        // the five labels
    int nTotals;        // the five totals
    int nCommanderKey;
    int nEntryKey; // + division number
    int nLeaderPortrait; // + 4 x division number + battalion
    int nLeaderFallen;   // + 4 x division number + battalion
    int nLines;          // + line number
};
// Ids that take a division number leave room for 25 divisions: the own page's entry portraits are
// 11 to 35, the ally's start at 36. Sprites and texts are looked up separately, so a sprite and a
// text may share a number. A portrait's id less 5 is its decoration key (commander 6 and 1, first
// entry 11 and 6); the code that decorates a portrait again relies on this distance, so the two
// must be changed together.
constexpr SPageIds PAGE_IDS[4] = {
    {1, {80, 15}, 2, 6, 6, 11, 25019, 25045, 25071, 8515, {51, 77, 103, 129}, 47, 2, 7, 1, 6, 112, 8616, 25097},
    {2, {80, 110}, 3, 7, 31, 36, 25133, 25159, 25185, 8540, {159, 185, 211, 237}, 155, 12, 17, 2, 31, 212, 8716, 25211},
    {3, {700, 15}, 4, 8, 56, 61, 25247, 25273, 25299, 8565, {267, 293, 319, 345}, 263, 22, 32, 3, 56, 312, 8816, 25325},
    {4, {700, 110}, 5, 9, 81, 86, 25361, 25387, 25413, 8590, {375, 401, 427, 453}, 371, 27, 37, 4, 81, 412, 8916, 25439},
};
// The connector lines of a page's detail panels, as (sprite id offset, x, y, vertical): groups 1 to 4,
// one for each battalion a panel shows. Index 0..12 are the vertical pieces, 13..16 the horizontal ones.
struct SPanelLine
{
    int nOffset;
    int x, y;
    bool bVertical;
};
// Each horizontal piece of groups 2 to 4 lies 37 pixels below the top of its battalion's portrait:
// the second portrait stands at 382 + 94 = 476 and its line at 513. Changing LEADER_Y or
// BATTALION_STEP means moving these places too.
constexpr SPanelLine PANEL_LINE_PLACES[17] = {
    {0, 265, 461, true},  {1, 265, 484, true},  {2, 265, 490, true},  {3, 265, 507, true},  {4, 265, 530, true},
    {5, 265, 553, true},  {6, 265, 576, true},  {7, 265, 584, true},  {8, 265, 599, true},  {9, 265, 622, true},
    {10, 265, 645, true}, {11, 265, 668, true}, {12, 265, 678, true}, {31, 272, 422, false}, {32, 265, 513, false},
    {33, 265, 607, false}, {34, 265, 701, false},
};
// The lines of group g (1..4): its vertical pieces [first, last) and its horizontal piece.
constexpr int GROUP_VERTICAL_FIRST[5] = {0, 0, 0, 3, 8};
// The end is exclusive and entry 0 is unused, as groups count from 1. Group 1 has an empty range
// and so just its horizontal piece 13; group 3 has the vertical pieces 3 to 7 and the horizontal
// piece 15.
constexpr int GROUP_VERTICAL_END[5] = {0, 0, 3, 8, 13};
constexpr int GROUP_HORIZONTAL[5] = {0, 13, 14, 15, 16};
// The panels' own ids beside the tables': image sets of the leaders' portraits (+ their sprite id), and
// per page, division and battalion the unit-group sprites and count texts.
constexpr int LEADER_PORTRAIT_SET_BASE = 2000;
constexpr const char* UNIT_ICON_IMAGES[8] = {
    "images\\afbt\\units\\afbt_icon_unit_type_LInfantry.bmp",
    "images\\afbt\\units\\afbt_icon_unit_type_HInfantry.bmp",
    "images\\afbt\\units\\afbt_icon_unit_type_Cavalry.bmp",
    "images\\afbt\\units\\afbt_icon_unit_type_Archer_Cavalry.bmp",
    "images\\afbt\\units\\afbt_icon_unit_type_Archer.bmp",
    "images\\afbt\\units\\afbt_icon_unit_type_Chariot.bmp",
    "images\\afbt\\units\\afbt_icon_unit_type_Elephant.bmp",
    "images\\afbt\\units\\afbt_icon_unit_type_Catapult.bmp",
};
// A battalion uses ten ids and a unit group two of them, icon and cross, so the highest offset of
// four battalions is 30 + 4 + 1 = 35, below the 40 of a division. With 25 divisions a page fills
// its 1000 ids exactly.
constexpr int PANEL_SPRITE_BASE = 30000, PANEL_SPRITES_PER_PAGE = 1000, PANEL_SPRITES_PER_DIVISION = 40;
// Four texts are set aside per battalion and 16 per division, so 25 divisions fill the 400 of a
// page exactly.
constexpr int PANEL_TEXT_BASE = 1000, PANEL_TEXTS_PER_PAGE = 400, PANEL_TEXTS_PER_DIVISION = 16;
constexpr int LEADER_X0 = 232, LEADER_X = 298, LEADER_Y = 382, BATTALION_STEP = 94;
constexpr int UNIT_GROUP_X = 397, UNIT_GROUP_Y = 411, UNIT_GROUP_GAP = 75;
constexpr int LEADER_PORTRAIT_FIRST = 112, LEADER_PORTRAIT_LAST = 512;
constexpr int BUTTON_SET = 1;
constexpr int PORTRAIT_FONT = 20;
// This range holds the entries' fallen markers of all four pages and stops just before the
// leaders' markers, which start at 8616. HoverAt depends on that, because the entries' markers
// carry a portrait id as their user value.
constexpr int FALLEN_MARKER_FIRST = 8515, FALLEN_MARKER_LAST = 8615;
constexpr int PORTRAIT_SPRITE_FIRST = 5, PORTRAIT_SPRITE_LAST = 513;
} // namespace

// What one page has on the screen. The scene makes the sprites and texts; the pointers here are
// borrowed and must be dropped once the scene is gone. What stands in the two lists is shown and
// hidden with the page, while the commander's button, portrait, labels and totals are left out of
// them and so stay visible on every page.
struct CDDModeAfbt::SPage
{
    CAfterBattleData::SArmy* pArmy = nullptr;
    bool bShown = false; // the page exists (its army took part)
    std::vector<CDDSprite*> sprites;
    std::vector<CTextBlock*> texts;
    CDDSprite* pButton = nullptr;
    CDDSprite* pCommander = nullptr;
    CDDSprite* apEntries[CAfterBattleData::DIVISIONS] = {};
    CDDSprite* apFallen[CAfterBattleData::DIVISIONS] = {};
    CTextBlock* apValues[CAfterBattleData::DIVISIONS][4] = {};
    // The detail panel of each division: its sprites (leaders, markers, unit groups, the connector
    // lines of its groups) and its count texts.
    struct SPanel
    {
        std::vector<CDDSprite*> sprites;
        std::vector<CTextBlock*> texts;
        CDDSprite* apLeaders[BATTALIONS] = {};
        CDDSprite* apFallen[BATTALIONS] = {};
    };
    SPanel aPanels[CAfterBattleData::DIVISIONS];
    // Made once and shared by the panels of the page: one line can stand in the sprite lists of
    // several divisions. Two panels open together would therefore hide each other's lines on
    // closing.
    CDDSprite* apLines[PANEL_LINES] = {};
    // The division whose panel is open, or -1 for none.
    int nOpenPanel = -1;
};

// ---------------------------------------------------------------------------------------------------
// Construction and release

CDDModeAfbt::CDDModeAfbt(CPrevModeData* prevModeData)
{
    // The payload is taken over whole (the record with its campaign and battalion leaders); the transfer
    // record goes.
    if (prevModeData)
    {
        if (auto* payload = dynamic_cast<CAfterBattleModeData*>(prevModeData->m_pModeData))
        {
            // The payload changes hands here, and the old pointer is cleared before the transfer
            // record is deleted, so that one owner is left.
            m_pPayload.reset(payload);
            prevModeData->m_pModeData = nullptr;
        }
        else
            WLIB_Log(100, "CDDModeAfbt - no after-battle record handed in; the pages are empty\n");
        delete prevModeData;
    }
    // An empty payload stands in for a missing one, because Init and other methods use the result
    // of Record() without a null test.
    if (!m_pPayload)
        m_pPayload = std::make_unique<CAfterBattleModeData>();
    SetModeId(MODE_AFBT);
    for (auto& page : m_apPages)
        page = std::make_unique<SPage>();
    CountWinsAndLosses(m_pPayload->m_Record);
}

CDDModeAfbt::~CDDModeAfbt()
{
    Release();
}

void CDDModeAfbt::Release()
{
    // The scene goes first, and then each pointer into it is dropped: stars, dragged star, reward
    // portrait and the pages' contents. The pages themselves stay as empty objects, so the lookups
    // still find a page and return null from it.
    ReleaseScene();
    if (g_pSoundX)
        g_pSoundX->DeleteAllSounds();
    m_Stars.clear();
    m_pDraggedStar = nullptr;
    m_pRewardPortrait = nullptr;
    m_pRewardPerson = nullptr;
    for (auto& page : m_apPages)
        if (page)
            *page = SPage();
    if (m_pPayload)
    {
        // The battalion leaders first (the battle made them; no campaign list holds them), then the
        // record with a campaign it still holds.
        CAfterBattleData& r = m_pPayload->m_Record;
        r.m_Own.leaders.clear();
        for (int i = 0; i < CAfterBattleData::SLOTS; ++i)
        {
            r.m_Allies[i].leaders.clear();
            r.m_Enemies[i].leaders.clear();
        }
        // From here on Record() gives null, and the queries about campaign and random streams
        // answer with false or null.
        m_pPayload.reset();
    }
}

CAfterBattleData* CDDModeAfbt::Record()
{
    return m_pPayload ? &m_pPayload->m_Record : nullptr;
}

const CAfterBattleData* CDDModeAfbt::GetRecord() const
{
    return m_pPayload ? &m_pPayload->m_Record : nullptr;
}

bool CDDModeAfbt::HoldsCampaign()
{
    // SignalModeChange clears the campaign pointer when it hands the campaign to the world map, so
    // this turns false at that moment although the record still exists.
    return m_pPayload && m_pPayload->m_Record.m_pCampaign != nullptr;
}

bool CDDModeAfbt::HoldsSavableCampaign()
{
    return HoldsCampaign() && m_pPayload->m_Record.m_nBattleOrigin == CBattleSetupData::ORIGIN_CAMPAIGN;
}

CRandomStreams* CDDModeAfbt::GetSimulationStreams()
{
    // The streams live inside the record, so the pointer is good just as long as the payload; a
    // record without a set gives null.
    return m_pPayload && m_pPayload->m_Record.m_bHasRandomSet ? &m_pPayload->m_Record.m_RandomSet : nullptr;
}

// ---------------------------------------------------------------------------------------------------
// The rules

int CDDModeAfbt::RewardStarCount(int32_t nMerit)
{
    // Whole stars count and the remainder is lost: merit one short of twice MERIT_PER_STAR gives
    // one star. Zero or negative merit gives none, and MAX_STARS caps the result, which also keeps
    // the star ids inside the range StartDrag accepts.
    return nMerit <= 0 ? 0 : std::min(MAX_STARS, nMerit / MERIT_PER_STAR);
}

void CDDModeAfbt::CountWinsAndLosses(CAfterBattleData& record)
{
    BATTLE_CountWinsAndLosses(record);
}

std::unique_ptr<CWrldBattleReturnInfo> CDDModeAfbt::MakeReturnInfo(const CAfterBattleData& record)
{
    auto info = std::make_unique<CWrldBattleReturnInfo>();
    info->m_bOutcome = record.m_bVictory ? 1 : 0;
    info->m_nPlayerGeneralId = record.m_Own.nGeneralId;
    // The player's general is always the first id of side A. The loop below adds the others,
    // leaving out empty slots (-1) and ids the list already holds, so an ally equal to the
    // player's general appears once.
    info->m_SideAGeneralIds.PushBack(record.m_Own.nGeneralId);
    info->m_StrengthBeforeByArmy = record.m_StartStrengths;
    info->m_UnitsBeforeByArmy = record.m_StartUnitCounts;
    for (int i = 0; i < CAfterBattleData::SLOTS; ++i)
    {
        const int32_t nAlly = record.m_Allies[i].nGeneralId;
        if (nAlly != -1 && !info->m_SideAGeneralIds.Contains(nAlly))
            info->m_SideAGeneralIds.PushBack(nAlly);
        const int32_t nEnemy = record.m_Enemies[i].nGeneralId;
        if (nEnemy != -1 && !info->m_SideBGeneralIds.Contains(nEnemy))
            info->m_SideBGeneralIds.PushBack(nEnemy);
    }
    // The value sent here is the person file id, the same number WritePersonsBack uses to choose
    // its file.
    info->m_nBattleValue = record.m_nPersonFileId;
    info->m_nCastleFlag = record.m_nCastleBattle;
    info->m_nCastleId = record.m_nCastleId;
    info->m_nDefenderGeneralId = record.m_nEngagementPersonId;
    info->m_nCount4 = record.m_nFourthValue;
    // The set is copied whether or not it was filled, so a reader has to look at this flag first.
    info->m_bHasRandomSet = record.m_bHasRandomSet;
    info->m_RandomSet = record.m_RandomSet;
    return info;
}

// ---------------------------------------------------------------------------------------------------
// Init

HRESULT CDDModeAfbt::Init()
{
    // Building the pages loads many pictures, hence the wait cursor. Each way out of Init has to
    // pop it again, the failing one included.
    if (g_pRenderer)
        g_pRenderer->PushCursor(IDC_WAIT);
    CAfterBattleData& r = *Record();
    auto* scene = new CDDStaticScene();
    // The scene is stored before anything is loaded, so Release can also clear up after an Init
    // that fails at the background.
    m_pScene = scene;
    if (!scene->NewBackground(r.m_bVictory ? VICTORY_BACKGROUND : DEFEAT_BACKGROUND))
    {
        WLIB_Log(100, "CDDModeAfbt::Init - the background cannot be loaded\n");
        if (g_pRenderer)
            g_pRenderer->PopCursor();
        return E_FAIL;
    }
    // This runs after the background has loaded, so a failed start leaves the persons untouched,
    // and before the pages are built, because the decorations read rank, job and strength from the
    // persons.
    ApplyResults();
    scene->NewCmb3(OK_IMAGE, 0, OK_SPRITE_ID, OK_X, OK_Y, -1, true);

    // The icon sheets of the decorations, then the pages.
    for (int e = 0; e < 8; ++e)
    {
        // The person card's sheets: stars, job, division type, status, ruler, spouse, child, other.
        static constexpr int SETS[8] = {ICON_STARS_SET, ICON_JOB_SET,        ICON_DIVTYPE_SET,       ICON_STATUS_SET,
                                        ICON_FAMILY_SET, ICON_FAMILY_SET + 1, ICON_FAMILY_SET + 2, ICON_FAMILY_SET + 3};
        // The pointer is used without a test, so the loop must stay within the sheets that exist,
        // numbered 0 to 7 here.
        const SPersonCardSheet& sheet = *GAME_GetPersonCardSheet(e);
        scene->NewImageSet(sheet.path, SETS[e], sheet.rows, sheet.columns, nullptr, sheet.colourKey);
    }
    // The markers are keyed crosses; the lines and the unit-type icons are solid pictures.
    scene->NewImageSet(FALLEN_IMAGE, FALLEN_SET, 1, 1, nullptr, true);
    scene->NewImageSet(KILLED_IMAGE, KILLED_SET, 1, 1, nullptr, true);
    scene->NewImageSet(LOST_IMAGE, LOST_SET, 1, 1, nullptr, true);
    scene->NewImageSet(LINE_VERTICAL_IMAGE, VERTICAL_SET, 1, 1, nullptr, false);
    scene->NewImageSet(LINE_HORIZONTAL_IMAGE, HORIZONTAL_SET, 1, 1, nullptr, false);
    scene->NewImageSet(LINE_SHORT_IMAGE, SHORT_LINE_SET, 1, 1, nullptr, false);
    for (int t = 0; t < UNIT_TYPES; ++t)
        scene->NewImageSet(UNIT_ICON_IMAGES[t], UNIT_ICON_SET + t, 1, 1, nullptr, false);
    scene->NewImageSet(COMMANDER_BUTTON_IMAGE, BUTTON_SET, 1, 2, nullptr, true);
    // The own army and the first enemy get a page in every case. The ally and the second enemy get
    // one just when their slot names a general; with a null army the page is never built and
    // SwitchTo refuses it.
    m_apPages[0]->pArmy = &r.m_Own;
    m_apPages[1]->pArmy = r.m_Allies[0].nGeneralId != -1 ? &r.m_Allies[0] : nullptr;
    m_apPages[2]->pArmy = &r.m_Enemies[0];
    m_apPages[3]->pArmy = r.m_Enemies[1].nGeneralId != -1 ? &r.m_Enemies[1] : nullptr;
    for (int i = 0; i < PAGE_COUNT; ++i)
        if (m_apPages[i]->pArmy)
            BuildPage(*m_apPages[i], i);
    // Captions of the top entry's four values, on every page: left of the values, on their rows (at the
    // screen's left edge they stood under the commander buttons, far from the values they name).
    const int topCaptions[4] = {TEXT_KILLED, TEXT_LOST, TEXT_SURVIVORS, TEXT_MERIT};
    // These captions are put in no page's text list, so ShowPage never hides them and one set
    // serves all pages.
    for (int row = 0; row < 4; ++row)
        NewText(*scene, TOP_CAPTION_IDS + row, topCaptions[row],
                CPt2i(TOP_ENTRY_AT.x + TOP_VALUES_DX - CAPTION_DX, TOP_ENTRY_AT.y + VALUES_DY + VALUE_ROW_STEP * row));

    StartMusic();
    // The count has to be known before BuildStars, and the stars have to exist before the ShowPage
    // loop, since showing page 0 also decides whether the star caption is visible.
    m_nRewardStars = RewardStarCount(r.m_Own.results.m_nMeritPoints);
    BuildStars();
    // Everything was made visible or hidden as it was built, so this pass brings the pages into
    // line: the own page shown, the others hidden. A page without an army has empty lists and no
    // button, and nothing happens to it.
    for (int i = 0; i < PAGE_COUNT; ++i)
        ShowPage(*m_apPages[i], i == 0);
    // Set directly and not through SwitchTo, which would first hide the page it believes to be
    // current.
    m_nCurrentPage = PAGE_OWN;
    CDDScene::ShowMouseCursor(true);
    if (g_pRenderer)
        g_pRenderer->PopCursor();
    return S_OK;
}

void CDDModeAfbt::ApplyResults()
{
    // The only place the game applies a battle's results to its persons: the campaign's year, or the
    // no-campaign value outside one.
    CAfterBattleData& r = *Record();
    const int32_t nDate = r.m_pCampaign ? r.m_pCampaign->GetDate().GetYear() : PERSON_NO_CAMPAIGN_YEAR;
    // The armies are taken in a fixed order: own, both kinds of slots after it, allies before
    // enemies. Each call applies the results once, so this method must not run a second time for
    // the same record.
    r.m_Own.results.ApplyToAll(nDate);
    for (int i = 0; i < CAfterBattleData::SLOTS; ++i)
        r.m_Allies[i].results.ApplyToAll(nDate);
    for (int i = 0; i < CAfterBattleData::SLOTS; ++i)
        r.m_Enemies[i].results.ApplyToAll(nDate);
}

void CDDModeAfbt::StartMusic()
{
    const bool bVictory = Record()->m_bVictory;
    const int nSlot = bVictory ? VICTORY_MUSIC_SLOT : DEFEAT_MUSIC_SLOT;
    // The choice is stored before the test for a sound layer, so it can be read even where nothing
    // is played.
    m_nMusicFile = bVictory ? VICTORY_MUSIC_FILE : DEFEAT_MUSIC_FILE;
    if (!g_pSoundX)
        return; // no sound layer (a program without one): the choice stands all the same
    // Older sounds are removed before the new piece is loaded into its slot, so music of the mode
    // before does not play on under it.
    g_pSoundX->DeleteAllSounds();
    g_pSoundX->LoadSoundById(m_nMusicFile, nSlot);
    g_pSoundX->Play(nSlot, 1, 10000, 10000);
}

CPerson* CDDModeAfbt::FindPerson(int page, int32_t nId) const
{
    const SPage* p = PageOf(page);
    // An id of -1 means that no general is set and gives null without a log line; an id that the
    // army's list does not hold is logged. Callers treat both as an entry without a portrait.
    if (!p || !p->pArmy || nId == -1)
        return nullptr;
    CPerson* person = p->pArmy->persons.FindById(nId);
    if (!person)
        WLIB_Log(75, "CDDModeAfbt - general %d is no person of the army's list; shown without portrait\n", nId);
    return person;
}

void CDDModeAfbt::BuildPage(SPage& page, int nPageIndex)
{
    page.bShown = true;
    // The lines must be built before the panels, because BuildPanel copies their pointers into its
    // sprite list. Panels are made just for divisions with results; the others keep empty lists.
    BuildCommander(page, nPageIndex);
    BuildEntries(page, nPageIndex);
    BuildPanelLines(page, nPageIndex);
    for (int i = 0; i < CAfterBattleData::DIVISIONS; ++i)
        if (page.pArmy->results.m_apDivisions[i])
            BuildPanel(page, nPageIndex, i);
}

void CDDModeAfbt::BuildCommander(SPage& page, int nPageIndex)
{
    CDDScene& scene = *m_pScene;
    const SPageIds& ids = PAGE_IDS[nPageIndex];
    const int nPage = PAGE_OWN + nPageIndex;
    CDDSprite* button = scene.NewSprite1(BUTTON_SET, ids.nButtonId, ids.ptButton.x, ids.ptButton.y, 200);
    page.pButton = button;
    // If the button's picture is missing, a size of 150 x 90 keeps the labels and the portrait in
    // their usual places.
    const int nButtonW = button ? button->GetWidth() : 150;
    const int nButtonH = button ? button->GetHeight() : 90;
    // A failure at any step, be it person, picture or sprite, leaves the commander's portrait
    // null. The page can then not be chosen with the mouse, as HandleMessage tests the portrait
    // and not the button.
    if (CPerson* general = FindPerson(nPage, page.pArmy->nGeneralId))
        if (CDDImageSet* set = scene.NewImageSet(general->GetPortraitFile(true), ids.nPortraitSet, 1, 1, nullptr, false))
        {
            page.pCommander = scene.NewPortraitSprite(set, ids.nPortraitId, general->GetShortName().c_str(),
                                                      PORTRAIT_FONT, 0, 0, 300);
            if (page.pCommander)
            {
                // The portrait is made at (0, 0) because its place depends on its size. It is set
                // into the button's lower right corner with margins of 4 and 7: a portrait 64 wide
                // on a 150 wide button at x 80 goes to 80 + 150 - 64 - 4 = 162.
                page.pCommander->SetPos(ids.ptButton.x + nButtonW - page.pCommander->GetWidth() - 4,
                                        ids.ptButton.y + nButtonH - page.pCommander->GetHeight() - 7, false);
                page.pCommander->SetUserValue(general->GetId());
                Decorate(page.pCommander, ids.nCommanderKey, general, true, true);
            }
        }
    const int x = ids.ptButton.x + nButtonW + 10;
    const int y = ids.ptButton.y;
    NewText(scene, ids.nLabels + 0, TEXT_NUMBER, CPt2i(x, y));
    NewText(scene, ids.nLabels + 1, TEXT_KILLED, CPt2i(x + 10, y + 15));
    NewText(scene, ids.nLabels + 2, TEXT_LOST, CPt2i(x + 10, y + 30));
    NewText(scene, ids.nLabels + 3, TEXT_SURVIVORS, CPt2i(x + 10, y + 45));
    NewText(scene, ids.nLabels + 4, TEXT_MERIT, CPt2i(x, y + 60));
    const CArmyResults& res = page.pArmy->results;
    // The first total is the strength the army started with, rebuilt as the sum of its parts: 300
    // dead, 50 lost and 650 survivors give 1000. The order must match the five labels above.
    const int32_t values[5] = {res.m_nDead + res.m_nLost + res.m_nSurvivors, res.m_nDead, res.m_nLost,
                               res.m_nSurvivors, res.m_nMeritPoints};
    for (int i = 0; i < 5; ++i)
        NewText(scene, ids.nTotals + i, TEXT_NUMBER, CPt2i(x + 180, y + 15 * i), &values[i]);
}

void CDDModeAfbt::BuildEntries(SPage& page, int nPageIndex)
{
    CDDScene& scene = *m_pScene;
    const SPageIds& ids = PAGE_IDS[nPageIndex];
    const int nPage = PAGE_OWN + nPageIndex;
    const CAfterBattleData::SArmy& army = *page.pArmy;
    const int n = army.nDivisionCount;
    // Centres the row of the n - 1 lower entries, 77 apart, on about x 480. With n = 4 it starts
    // at 403 and the middle one of three stands at 480; with n = 5 it starts at 364, and the four
    // at 364, 441, 518 and 595 have their middle at 479.5.
    const int x0 = (n % 2 == 1 ? 518 : 480) - 77 * ((n - 1) / 2);
    CPt2i top(0, 0);
    int k = 0;
    for (int i = 0; i < CAfterBattleData::DIVISIONS; ++i)
    {
        CDivResults* div = army.results.m_apDivisions[i];
        if (!div)
            continue;
        // k counts the divisions present and sets the place, while i is the division number and
        // sets the ids. Gaps in the numbering therefore leave no holes in the row.
        const CPt2i at = k == 0 ? TOP_ENTRY_AT : CPt2i(x0 + (k - 1) * 77, 225);
        ++k;
        CPerson* general = FindPerson(nPage, army.anDivisionGeneralIds[i]);
        CDDSprite* portrait = nullptr;
        if (general)
            if (CDDImageSet* set = scene.NewImageSet(general->GetPortraitFile(true), ids.nEntrySet + i, 1, 1,
                                                     nullptr, false))
                portrait = scene.NewPortraitSprite(set, ids.nEntryPortrait + i, general->GetShortName().c_str(),
                                                   PORTRAIT_FONT, at.x, at.y, 200);
        if (portrait)
        {
            // The person's id travels with the sprite, so later code can get from a portrait back
            // to its person.
            portrait->SetUserValue(general->GetId());
            page.sprites.push_back(portrait);
            page.apEntries[i] = portrait;
            Decorate(portrait, ids.nEntryKey + i, general, true, true);
        }
        if (i == 0)
            top = at;
        else
        {
            // A short vertical piece rises from each lower entry. The horizontal piece next to it
            // leads toward the top entry, to the right for entries left of it and to the left for
            // entries right of it; an entry straight below needs none.
            if (CDDSprite* v = scene.NewSprite1(VERTICAL_SET, ids.nVertical + i, at.x + 32, at.y - 22, 100))
                page.sprites.push_back(v);
            CDDSprite* h = nullptr;
            if (at.x < top.x)
                h = scene.NewSprite1(SHORT_LINE_SET, ids.nLeft + i, at.x + 35, at.y - 22, 100);
            else if (at.x > top.x)
                h = scene.NewSprite1(SHORT_LINE_SET, ids.nRight + i, at.x - 42, at.y - 22, 100);
            if (h)
                page.sprites.push_back(h);
        }
        // The marker gets a higher last argument (300) than the portrait (200), the same step that
        // puts the crosses over the unit icons. It is made even when the portrait could not be.
        if (div->m_bCommanderKilled)
            if (CDDSprite* marker = scene.NewSprite1(FALLEN_SET, ids.nFallen + i, at.x - 5, at.y, 300))
            {
                marker->SetUserValue(ids.nEntryPortrait + i); // the portrait it covers
                page.sprites.push_back(marker);
                page.apFallen[i] = marker;
            }
        const int32_t values[4] = {div->m_nDead, div->m_nLost, div->m_nSurvivors, div->m_nMeritPoints};
        const CPt2i valuesAt(at.x + (i == 0 ? TOP_VALUES_DX : OTHER_VALUES_DX), at.y + VALUES_DY);
        for (int row = 0; row < 4; ++row)
            if (CTextBlock* t = NewText(scene, ids.anValues[row] + i, TEXT_NUMBER,
                                        CPt2i(valuesAt.x, valuesAt.y + VALUE_ROW_STEP * row), &values[row]))
            {
                // Kept twice: in the list for showing and hiding with the page, and in the table
                // by division and row for GetValueText.
                page.texts.push_back(t);
                page.apValues[i][row] = t;
            }
    }
    // Row captions when the chart has a row below the top.
    if (k > 1)
    {
        // The captions stand 100 pixels left of the first lower entry but never left of x 30. Five
        // divisions start at 364 and give 264; twelve start at 480 - 77 x 5 = 95, which is below
        // 130, and give 30.
        const int nCaptionX = x0 < 130 ? 30 : x0 - 100;
        const int templates[4] = {TEXT_KILLED, TEXT_LOST, TEXT_SURVIVORS, TEXT_MERIT};
        for (int row = 0; row < 4; ++row)
            if (CTextBlock* t = NewText(scene, ids.nCaptions + row, templates[row], CPt2i(nCaptionX, 315 + 15 * row)))
                page.texts.push_back(t);
    }
}

void CDDModeAfbt::Decorate(CDDSprite* portrait, int key, CPerson* person, bool bStatus, bool bDivisionType)
{
    // May be called again for the same portrait: each icon has a fixed id made from the key, and
    // an icon that already exists is updated instead of added. That is how a promotion shows at
    // once. A null portrait or person is accepted and does nothing.
    if (!portrait || !person || !m_pScene)
        return;
    CDDScene& scene = *m_pScene;
    const auto child = [&](int nId, int nSet, int x, int y, int z)
    {
        // Look for the icon first and make it just when it is missing; without this a second call
        // would stack another sprite with the same id on the portrait.
        CDDSprite* s = scene.GetSprite(nId);
        if (!s)
            s = scene.NewChildSprite2(portrait, scene.GetImageSet(nSet), nId, x, y, z);
        return s;
    };
    const int32_t nRank = person->GetReward().m_nMilitaryRank;
    if (nRank > 0)
        if (CDDSprite* s = child(key + DECOR_STARS, ICON_STARS_SET, 5, 53, 1))
        {
            // Rank 1 is row 0 of the sheet, and ranks above TOP_RANK use the last row. Rank 0 gets
            // no stars at all.
            s->SetRow(std::min(nRank, TOP_RANK) - 1);
            // An icon takes over the portrait's present state, so decorating a portrait on a
            // hidden page or in a closed panel does not make its icons appear alone.
            s->Show(!portrait->IsHidden());
        }
    if (CDDSprite* s = child(key + DECOR_JOB, ICON_JOB_SET, 46, 3, 1))
    {
        s->SetCol(GAME_GetJobIconIndex(person->GetJob()));
        s->Show(!portrait->IsHidden());
    }
    // In a network battle the family icons are left out.
    if (Record()->m_nBattleOrigin != CBattleSetupData::ORIGIN_NETWORK)
    {
        const int family = GAME_GetFamilyIconIndex(person);
        // Each of the four icons has its own id, 509 apart. The keys in use stay below 509, so an
        // icon of one family kind cannot take the id of another kind on a different portrait.
        if (family >= 0 && family < 4)
            if (CDDSprite* s = child(key + DECOR_FAMILY + 509 * family, ICON_FAMILY_SET + family, 2, 2, 1))
                s->Show(!portrait->IsHidden());
    }
    if (bStatus)
        if (CDDSprite* s = child(key + DECOR_STATUS, ICON_STATUS_SET, 0, 6, -2))
        {
            GAME_SetPortraitStatusSprite(person, s);
            s->Show(!portrait->IsHidden());
        }
    if (bDivisionType && person->GetUnitType() != -1)
        if (CDDSprite* s = child(key + DECOR_DIVTYPE, ICON_DIVTYPE_SET, -8, 75, 1))
        {
            // The strength level is forced into 1 to 4 and gives columns 0 to 3: level 0 gives
            // column 0, level 3 column 2, level 7 column 3. The row comes from the unit type and
            // the quarter of the combat skill.
            s->SetCol(std::clamp(person->GetStrengthLevel(), 1, 4) - 1);
            s->SetRow(GAME_GetDivTypeIconIndex(person->GetUnitType(), CCastle::GetQuarterOf(person->GetCombatSkill())));
            // This flag marks the icon for HoverAt, which toggles just the children that carry it.
            s->m_bKeepHidden = true; // shown on hover
            s->Show(false);
        }
}

// ---------------------------------------------------------------------------------------------------
// Division detail panels

void CDDModeAfbt::BuildPanelLines(SPage& page, int nPageIndex)
{
    // Shared by every panel of the page; each panel shows the groups of its battalions.
    CDDScene& scene = *m_pScene;
    const int nBase = PAGE_IDS[nPageIndex].nLines;
    for (int n = 0; n < PANEL_LINES; ++n)
    {
        const SPanelLine& line = PANEL_LINE_PLACES[n];
        CDDSprite* s = scene.NewSprite1(line.bVertical ? VERTICAL_SET : HORIZONTAL_SET, nBase + line.nOffset, line.x,
                                        line.y, 100);
        // Hidden until a panel opens. A line that could not be made is stored as null, and
        // BuildPanel leaves it out.
        if (s)
            s->Show(false);
        page.apLines[n] = s;
    }
}

void CDDModeAfbt::BuildPanel(SPage& page, int nPageIndex, int i)
{
    CDDScene& scene = *m_pScene;
    const SPageIds& ids = PAGE_IDS[nPageIndex];
    const CDivResults* div = page.pArmy->results.m_apDivisions[i];
    SPage::SPanel& panel = page.aPanels[i];
    // Example for page index 1, division 2, battalion 1, killed group 2: the block starts at 30000
    // + 1000 + 80 = 31080, the icon is 31080 + 10 + 4 = 31094 and its cross 31095. The count text
    // is 1000 + 400 + 32 + 4 + 2 = 1438.
    const int nSpriteBlock = PANEL_SPRITE_BASE + nPageIndex * PANEL_SPRITES_PER_PAGE + i * PANEL_SPRITES_PER_DIVISION;
    const int nTextBlock = PANEL_TEXT_BASE + nPageIndex * PANEL_TEXTS_PER_PAGE + i * PANEL_TEXTS_PER_DIVISION;
    int c = 0;
    for (int b = 0; b < BATTALIONS; ++b)
    {
        const CBattleResults* bat = div->m_apBattalions[b];
        if (!bat)
            continue;
        // Counts the battalions present; the connector groups at the end are chosen by this
        // number, while places and ids follow b.
        ++c;
        // The leader's portrait (battalion 0's is the division general).
        const CPt2i at = b == 0 ? CPt2i(LEADER_X0, LEADER_Y) : CPt2i(LEADER_X, LEADER_Y + BATTALION_STEP * b);
        // Also the base for the image set (2000 + id) and the decoration key (id - 5), so one
        // number ties the portrait to all that belongs to it.
        const int nPortraitId = ids.nLeaderPortrait + 4 * i + b;
        CPerson* leader = bat->m_pCommander;
        CDDSprite* portrait = nullptr;
        if (!leader)
            WLIB_Log(75, "CDDModeAfbt - battalion %d of division %d has no leader; shown without portrait\n", b, i);
        else if (const char* path = leader->GetPortraitFile(true); path && *path)
            if (CDDImageSet* set = scene.NewImageSet(path, LEADER_PORTRAIT_SET_BASE + nPortraitId, 1, 1, nullptr, false))
                portrait = scene.NewPortraitSprite(set, nPortraitId, leader->GetShortName().c_str(), PORTRAIT_FONT,
                                                   at.x, at.y, 200);
        if (portrait)
        {
            portrait->SetUserValue(leader->GetId());
            // Hidden before it is decorated, because Decorate copies the portrait's state to the
            // icons. The status icon is left out here; OpenPanel adds it on the own page.
            portrait->Show(false);
            Decorate(portrait, nPortraitId - 5, leader, false, true);
            panel.sprites.push_back(portrait);
            panel.apLeaders[b] = portrait;
        }
        if (bat->m_bCommanderKilled)
            if (CDDSprite* marker = scene.NewSprite1(FALLEN_SET, ids.nLeaderFallen + 4 * i + b, at.x - 5, at.y, 300))
            {
                marker->Show(false);
                panel.sprites.push_back(marker);
                panel.apFallen[b] = marker;
            }
        // The unit groups: survivors, lost (a black cross over the icon), killed (a red one).
        int nType = bat->m_nUnitType;
        // The type is added to the base id of the icon sets, so a value outside the known types
        // would name a set that is not one of the unit icons.
        if (nType < 0 || nType >= UNIT_TYPES)
        {
            WLIB_Log(75, "CDDModeAfbt - battalion %d of division %d has unit type %d; drawn as type 0\n", b, i, nType);
            nType = 0;
        }
        const int32_t counts[3] = {bat->m_nSurvivors, bat->m_nLost, bat->m_nDead};
        const int overlays[3] = {-1, LOST_SET, KILLED_SET};
        int x = UNIT_GROUP_X;
        const int y = UNIT_GROUP_Y + BATTALION_STEP * b;
        for (int g = 0; g < 3; ++g)
        {
            // A group without units takes no room: if there are no survivors, the lost group moves
            // up to x 397. Likewise x does not advance when an icon cannot be made.
            if (counts[g] <= 0)
                continue;
            const int nId = nSpriteBlock + 10 * b + 2 * g;
            CDDSprite* icon = scene.NewSprite1(UNIT_ICON_SET + nType, nId, x, y, 200);
            if (!icon)
                continue;
            icon->Show(false);
            panel.sprites.push_back(icon);
            if (overlays[g] != -1)
                if (CDDSprite* cross = scene.NewSprite1(overlays[g], nId + 1, x - 2, y, 300))
                {
                    cross->Show(false);
                    panel.sprites.push_back(cross);
                }
            if (CTextBlock* t = NewText(scene, nTextBlock + 4 * b + g, TEXT_NUMBER,
                                        CPt2i(x + icon->GetWidth() + 5, y + 10)))
            {
                char buffer[16];
                std::snprintf(buffer, sizeof buffer, ": %d", counts[g]);
                t->SetTextAnsi(buffer);
                t->SetVisible(false);
                panel.texts.push_back(t);
            }
            // The step is the icon's width plus 75, and that gap has to hold the count text, which
            // starts 5 pixels after the icon.
            x += icon->GetWidth() + UNIT_GROUP_GAP;
        }
    }
    // The connector groups of its battalions.
    for (int g = 1; g <= c; ++g)
    {
        // A panel with two battalions gets the horizontal piece 13 of group 1, then the vertical
        // pieces 0 to 2 and the horizontal piece 14 of group 2. The pointers are shared with the
        // page's other panels, not copied sprites.
        for (int n = GROUP_VERTICAL_FIRST[g]; n < GROUP_VERTICAL_END[g]; ++n)
            if (page.apLines[n])
                panel.sprites.push_back(page.apLines[n]);
        if (page.apLines[GROUP_HORIZONTAL[g]])
            panel.sprites.push_back(page.apLines[GROUP_HORIZONTAL[g]]);
    }
}

void CDDModeAfbt::OpenPanel(int nPageIndex, int i)
{
    // Expects valid indices and no other open panel on this page; DivisionHover sees to both by
    // closing first and walking over the divisions with results.
    SPage& page = *m_apPages[nPageIndex];
    SPage::SPanel& panel = page.aPanels[i];
    for (CDDSprite* s : panel.sprites)
        s->Show(true);
    // On the own page the leaders who are the army's persons are decorated anew, with their status: a
    // promotion made on this screen shows.
    if (nPageIndex == 0 && Record()->m_nBattleOrigin != CBattleSetupData::ORIGIN_NETWORK)
        for (CDDSprite* portrait : panel.apLeaders)
            if (portrait && portrait->GetID() >= LEADER_PORTRAIT_FIRST && portrait->GetID() <= LEADER_PORTRAIT_LAST)
                if (CPerson* person = page.pArmy->persons.FindById(portrait->GetUserValue()))
                    Decorate(portrait, portrait->GetID() - 5, person, true, true);
    for (CTextBlock* t : panel.texts)
        t->SetVisible(true);
    page.nOpenPanel = i;
}

void CDDModeAfbt::ClosePanel(int nPageIndex)
{
    SPage& page = *m_apPages[nPageIndex];
    // Calling this with nothing open is allowed, and ShowPage makes use of that.
    if (page.nOpenPanel < 0)
        return;
    SPage::SPanel& panel = page.aPanels[page.nOpenPanel];
    for (CDDSprite* s : panel.sprites)
        s->Show(false);
    for (CTextBlock* t : panel.texts)
        t->SetVisible(false);
    page.nOpenPanel = -1;
}

void CDDModeAfbt::DivisionHover(const CPt2i& point)
{
    // The one open panel closes (own, first enemy, ally, second enemy page); then the current page's
    // division under the mouse (its portrait or fallen marker) opens its panel.
    for (const int nPageIndex : {0, 2, 1, 3})
        if (m_apPages[nPageIndex]->nOpenPanel >= 0)
        {
            ClosePanel(nPageIndex);
            break;
        }
    // While a star is dragged no panel opens, so none covers the portraits the star may be dropped
    // on.
    if (m_pDraggedStar)
        return;
    CDDSprite* top = m_pScene->GetSpriteAtPoint(point, true);
    // A commander's button carries one of the page numbers as its id; over it, or over nothing, no
    // panel opens.
    if (!top || (top->GetID() >= PAGE_OWN && top->GetID() <= PAGE_SECOND_ENEMY))
        return;
    const int nPageIndex = m_nCurrentPage - PAGE_OWN;
    SPage* page = PageOf(m_nCurrentPage);
    if (!page || !page->pArmy)
        return;
    for (int i = 0; i < CAfterBattleData::DIVISIONS; ++i)
    {
        if (!page->pArmy->results.m_apDivisions[i])
            continue;
        // Marker and portrait are both tested, so the division also answers where just one of them
        // could be made.
        if ((page->apFallen[i] && page->apFallen[i]->HitTest(point, true)) ||
            (page->apEntries[i] && page->apEntries[i]->HitTest(point, true)))
        {
            OpenPanel(nPageIndex, i);
            return;
        }
    }
}

int CDDModeAfbt::GetOpenPanel(int page) const
{
    const SPage* p = PageOf(page);
    // -1 stands both for a page number out of range and for a page with no open panel.
    return p ? p->nOpenPanel : -1;
}

CDDSprite* CDDModeAfbt::GetLeaderPortrait(int page, int division, int battalion) const
{
    const SPage* p = PageOf(page);
    return p && division >= 0 && division < CAfterBattleData::DIVISIONS && battalion >= 0 && battalion < BATTALIONS
               ? p->aPanels[division].apLeaders[battalion]
               : nullptr;
}

CDDSprite* CDDModeAfbt::GetLeaderFallenMarker(int page, int division, int battalion) const
{
    const SPage* p = PageOf(page);
    return p && division >= 0 && division < CAfterBattleData::DIVISIONS && battalion >= 0 && battalion < BATTALIONS
               ? p->aPanels[division].apFallen[battalion]
               : nullptr;
}

const std::vector<CDDSprite*>* CDDModeAfbt::GetPanelSprites(int page, int division) const
{
    const SPage* p = PageOf(page);
    // The list includes connector lines shared with other divisions, so the same sprite can turn
    // up in several lists. A division without a panel gives an empty list, not null.
    return p && division >= 0 && division < CAfterBattleData::DIVISIONS ? &p->aPanels[division].sprites : nullptr;
}

const std::vector<CTextBlock*>* CDDModeAfbt::GetPanelTexts(int page, int division) const
{
    const SPage* p = PageOf(page);
    return p && division >= 0 && division < CAfterBattleData::DIVISIONS ? &p->aPanels[division].texts : nullptr;
}

CDDSprite* CDDModeAfbt::GetPanelLine(int page, int n) const
{
    const SPage* p = PageOf(page);
    return p && n >= 0 && n < PANEL_LINES ? p->apLines[n] : nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Pages

CDDModeAfbt::SPage* CDDModeAfbt::PageOf(int page)
{
    // Takes a page number that starts at PAGE_OWN, not the array index; code that holds an index
    // uses m_apPages directly. A valid number gives a page even if its army took no part, so
    // callers must look at bShown or pArmy as well.
    return page >= PAGE_OWN && page < PAGE_OWN + PAGE_COUNT ? m_apPages[page - PAGE_OWN].get() : nullptr;
}

const CDDModeAfbt::SPage* CDDModeAfbt::PageOf(int page) const
{
    return page >= PAGE_OWN && page < PAGE_OWN + PAGE_COUNT ? m_apPages[page - PAGE_OWN].get() : nullptr;
}

bool CDDModeAfbt::IsPageShown(int page) const
{
    const SPage* p = PageOf(page);
    return p && p->bShown;
}

CDDSprite* CDDModeAfbt::GetEntryPortrait(int page, int division) const
{
    const SPage* p = PageOf(page);
    return p && division >= 0 && division < CAfterBattleData::DIVISIONS ? p->apEntries[division] : nullptr;
}

CDDSprite* CDDModeAfbt::GetFallenMarker(int page, int division) const
{
    const SPage* p = PageOf(page);
    return p && division >= 0 && division < CAfterBattleData::DIVISIONS ? p->apFallen[division] : nullptr;
}

CDDSprite* CDDModeAfbt::GetCommanderPortrait(int page) const
{
    const SPage* p = PageOf(page);
    return p ? p->pCommander : nullptr;
}

CTextBlock* CDDModeAfbt::GetValueText(int page, int division, int row) const
{
    const SPage* p = PageOf(page);
    // Rows 0 to 3 are killed, lost, survivors and merit, in the order BuildEntries fills them.
    return p && division >= 0 && division < CAfterBattleData::DIVISIONS && row >= 0 && row < 4
               ? p->apValues[division][row]
               : nullptr;
}

void CDDModeAfbt::ShowPage(SPage& page, bool bShow)
{
    // A panel's sprites are not in the page's own lists, so an open panel has to be closed here or
    // it would stay on the screen over the next page. The loop finds the index that ClosePanel
    // needs.
    if (!bShow)
        for (int i = 0; i < PAGE_COUNT; ++i)
            if (m_apPages[i].get() == &page)
                ClosePanel(i);
    for (CDDSprite* s : page.sprites)
        s->Show(bShow);
    for (CTextBlock* t : page.texts)
        t->SetVisible(bShow);
    // Column 1 is the lit button of the current page, column 0 the plain one.
    if (page.pButton)
        page.pButton->SetCol(bShow ? 1 : 0);
    // The stars belong to the own page alone and so come and go with it.
    if (&page == m_apPages[0].get())
        ShowStars(bShow);
}

void CDDModeAfbt::SwitchTo(int page)
{
    SPage* next = PageOf(page);
    if (!next || !next->bShown || page == m_nCurrentPage)
        return;
    // The old page is hidden before the new one is shown, and the current number changes last,
    // when both are done.
    if (SPage* current = PageOf(m_nCurrentPage))
        ShowPage(*current, false);
    ShowPage(*next, true);
    m_nCurrentPage = page;
}

// ---------------------------------------------------------------------------------------------------
// Stars

void CDDModeAfbt::BuildStars()
{
    CDDScene& scene = *m_pScene;
    NewText(scene, STAR_CAPTION_ID, STAR_CAPTION_TEXT, CPt2i(40, 650));
    int x = 40;
    for (int n = 0; n < m_nRewardStars; ++n)
    {
        // The first star also loads the picture into STAR_IMAGE_SET; the later ones reuse that set
        // and differ just in id and place. If one fails the row ends there, so m_Stars can hold
        // fewer than m_nRewardStars.
        CDDSprite* star = n == 0 ? scene.NewCmb3(STAR_IMAGE, STAR_IMAGE_SET, STAR_FIRST_ID, x, STAR_Y, STAR_Z, true)
                                 : scene.NewCmb2(STAR_IMAGE_SET, STAR_FIRST_ID + n, x, STAR_Y, STAR_Z);
        if (!star)
            break;
        star->SetCol(0);
        m_Stars.push_back(star);
        x += star->GetWidth() + 5;
    }
}

void CDDModeAfbt::ShowStars(bool bShow)
{
    for (CDDSprite* s : m_Stars)
        s->Show(bShow);
    // The caption asks to drag a star: it stands only while a star is there to drag.
    if (m_pScene)
        if (CTextBlock* caption = m_pScene->GetTextBlock(STAR_CAPTION_ID))
            caption->SetVisible(bShow && !m_Stars.empty());
}

void CDDModeAfbt::StartDrag(const CPt2i& point)
{
    // One star at a time, and from the own page alone. A star whose confirm dialog is still open
    // counts as dragged, so no second one can be picked up.
    if (m_Stars.empty() || m_nCurrentPage != PAGE_OWN || m_pDraggedStar)
        return;
    CDDSprite* top = m_pScene->GetSpriteAtPoint(point, true);
    // The star must be the topmost sprite at the point; the id range covers all the stars
    // BuildStars can make.
    if (!top || top->GetID() < STAR_FIRST_ID || top->GetID() >= STAR_FIRST_ID + MAX_STARS)
        return;
    m_pDraggedStar = top;
    // Remembered so that ReturnStar can put the star back into its place in the row.
    m_ptDragOrigin = top->GetPos();
    top->SetCol(1);
}

void CDDModeAfbt::ReturnStar()
{
    // Undoes StartDrag: place, column and pointer. Without a dragged star nothing happens.
    if (!m_pDraggedStar)
        return;
    m_pDraggedStar->SetPos(m_ptDragOrigin.x, m_ptDragOrigin.y, false);
    m_pDraggedStar->SetCol(0);
    m_pDraggedStar = nullptr;
}

void CDDModeAfbt::DropStar(const CPt2i& point)
{
    if (!m_pDraggedStar)
        return;
    const SPage& own = *m_apPages[0];
    for (int i = 0; i < CAfterBattleData::DIVISIONS; ++i)
    {
        CDDSprite* portrait = own.apEntries[i];
        // The rectangles are tested directly instead of asking for the topmost sprite, so it does
        // not matter what lies over a portrait, the dragged star included.
        if (!portrait || !portrait->GetRect().Contains(point))
            continue;
        CPerson* general = FindPerson(PAGE_OWN, own.pArmy->anDivisionGeneralIds[i]);
        // A dead or unknown general cannot be promoted; the search goes on, and if no other
        // portrait fits, the star returns.
        if (!general || !general->IsAlive())
            continue;
        if (general->GetReward().m_nMilitaryRank < TOP_RANK)
        {
            auto* confirm = new CDDDlgConfirm(CPt2i(213, 171), CONFIRM_BACKGROUND, CONFIRM_OK_IMAGE, CONFIRM_CANCEL_IMAGE,
                                              CPt2i(50, 50), CPt2i(450, 295), CPt2i(510, 295), CONFIRM_TEXT, -1, -1,
                                              -1, -1);
            // Person and portrait are kept for HandleDialogClosing, which finishes the reward.
            // m_pDraggedStar stays set as well, as the sign that an answer is still due.
            m_pRewardPerson = general;
            m_pRewardPortrait = portrait;
            NewDialog(confirm);
            return; // the star waits where it was dropped
        }
        const CTextBlock* text = Template(EXCEED_TEXT);
        // The general already has the top rank: a notice opens beside the mouse, and the star goes
        // back at once and is not used up.
        NewDialog(new CDDDlgNotice(CPt2i(point.x + 25, point.y), text ? text->GetText().c_str() : u"",
                                   EXCEED_BACKGROUND, CPt2i(10, 20), false));
        break;
    }
    ReturnStar();
}

int CDDModeAfbt::HandleDialogClosing(CDDDialog* dialog)
{
    auto* confirm = dynamic_cast<CDDDlgConfirm*>(dialog);
    // Other dialogs, such as the top-rank notice, pass through here without effect, and so does a
    // confirm dialog when no star is waiting.
    if (!confirm || confirm->GetTypeId() != DDDLG_TYPE_CONFIRM || !m_pDraggedStar)
        return 0;
    if (confirm->m_bConfirmed && m_pRewardPerson)
    {
        // The rank rises by one step per star. The portrait is decorated again right after it,
        // using its id less 5 as the key, so the new stars show without rebuilding the page.
        m_pRewardPerson->AdjustMilitaryRank(1);
        if (m_pRewardPortrait)
            Decorate(m_pRewardPortrait, m_pRewardPortrait->GetID() - 5, m_pRewardPerson, true, true);
        // The own commander's portrait shows the local general's rank.
        Decorate(m_apPages[0]->pCommander, 1, FindPerson(PAGE_OWN, Record()->m_Own.nGeneralId), true, true);
        // The star is spent: it is hidden and also taken out of m_Stars, since ShowStars would
        // otherwise bring it back on the next return to the own page. ShowStars then runs to hide
        // the caption too when this was the last star.
        m_pDraggedStar->Show(false);
        m_Stars.erase(std::remove(m_Stars.begin(), m_Stars.end(), m_pDraggedStar), m_Stars.end());
        m_pDraggedStar = nullptr;
        ShowStars(m_nCurrentPage == PAGE_OWN);
    }
    else
        ReturnStar();
    // Cleared after either answer, so the next reward starts without an old person or portrait.
    m_pRewardPerson = nullptr;
    m_pRewardPortrait = nullptr;
    return 0;
}

// ---------------------------------------------------------------------------------------------------
// Input

void CDDModeAfbt::HoverAt(const CPt2i& point)
{
    // The portrait under the mouse (a fallen marker counts as the portrait it covers) shows its
    // division-type icon; the one before hides it again.
    CDDSprite* top = m_pScene->GetSpriteAtPoint(point, true);
    int nId = -1;
    if (top)
    {
        // An entry's fallen marker stores the id of its portrait as user value, so marker 8515 on
        // the own page leads to portrait 11. The leaders' markers lie outside this range and count
        // as no portrait.
        if (top->GetID() >= FALLEN_MARKER_FIRST && top->GetID() <= FALLEN_MARKER_LAST)
            nId = top->GetUserValue();
        else if (top->GetID() >= PORTRAIT_SPRITE_FIRST && top->GetID() <= PORTRAIT_SPRITE_LAST)
            nId = top->GetID();
    }
    // Nothing to do while the mouse stays on the same portrait; this runs on every mouse move.
    if (nId == m_nHoveredSprite)
        return;
    const auto showHidden = [this](int nSprite, bool bShow)
    {
        // The sprite is looked up by its id each time, and -1 or an id that no longer exists gives
        // null and is passed over.
        if (CDDSprite* s = nSprite >= 0 ? m_pScene->GetSprite(nSprite) : nullptr)
            for (CDDSprite* c : s->GetChildren())
                if (c->m_bKeepHidden)
                    c->SetVisible(bShow && !s->IsHidden());
    };
    // Hide the old one first, then show the new one; both calls accept -1.
    showHidden(m_nHoveredSprite, false);
    showHidden(nId, true);
    m_nHoveredSprite = nId;
}

LRESULT CDDModeAfbt::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Once leaving has begun, or without a scene, input gets just the default handling, so nothing
    // below touches data that is being handed on.
    if (!m_pScene || m_bLeaving)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    const CPt2i point = PointOf(lParam);
    CDDSprite* ok = m_pScene->GetSprite(OK_SPRITE_ID);
    switch (message)
    {
    case WM_MOUSEMOVE:
        // While the confirm dialog is open the star stays where it was dropped and does not follow
        // the mouse.
        if (m_pDraggedStar && !m_pCurrentDialog)
            m_pDraggedStar->SetPos(point.x, point.y, true);
        // Panels first, icons second: HoverAt asks for the topmost sprite, and that should be read
        // after a panel has opened or closed.
        DivisionHover(point);
        HoverAt(point);
        break;
    case WM_LBUTTONDOWN:
        StartDrag(point);
        // Start each press with no commander chosen, so a press elsewhere cannot switch pages on
        // release.
        m_nPressedCommander = -1;
        for (int i = 0; i < PAGE_COUNT; ++i)
        {
            SPage& page = *m_apPages[i];
            if (!page.pButton)
                continue;
            const bool bHit = page.pCommander && page.pCommander->HitTest(point, true);
            if (bHit)
                m_nPressedCommander = PAGE_OWN + i;
            // A pressed button lights up at once, and the current page's button stays lit whatever
            // was pressed.
            page.pButton->SetCol(bHit || m_nCurrentPage == PAGE_OWN + i ? 1 : 0);
        }
        // The column doubles as the memory of the press: the release below leaves the screen just
        // if it finds column 1.
        if (ok)
            ok->SetCol(ok->HitTest(point, true) ? 1 : 0);
        break;
    case WM_LBUTTONUP:
        if (m_pDraggedStar)
            DropStar(point);
        // Both press and release must be on the button, so a star dropped over it, or a press that
        // slides off, does not leave the screen.
        if (ok && ok->GetCol() == 1 && ok->HitTest(point, true))
        {
            Leave();
            break;
        }
        if (m_nPressedCommander != -1)
        {
            SPage* pressed = PageOf(m_nPressedCommander);
            // A release on the same portrait switches the page. A release elsewhere cancels, and
            // the button lit by the press goes dark again unless it belongs to the current page.
            if (pressed && pressed->pCommander && pressed->pCommander->HitTest(point, true))
                SwitchTo(m_nPressedCommander);
            else if (pressed && pressed->pButton && m_nPressedCommander != m_nCurrentPage)
                pressed->pButton->SetCol(0);
            m_nPressedCommander = -1;
        }
        if (ok)
            ok->SetCol(0);
        break;
    default:
        break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// ---------------------------------------------------------------------------------------------------
// Leaving

void CDDModeAfbt::Leave()
{
    // Leaving happens once: a second request, or one made after a mode change was already asked
    // for, is ignored.
    if (m_bLeaving || IsChangeRequested())
        return;
    m_bLeaving = true;
    const int nOrigin = Record()->m_nBattleOrigin;
    if (nOrigin == CBattleSetupData::ORIGIN_SINGLE_BATTLE)
        SignalModeChange(MODE_MENU);
    else if (nOrigin == CBattleSetupData::ORIGIN_NETWORK)
    {
        // Nothing is handed to the network screen, so the old mode data is freed and the pointer
        // cleared before the change is signalled.
        delete m_pPrevModeData->m_pModeData;
        m_pPrevModeData->m_pModeData = nullptr;
        SignalModeChange(MODE_MULTI_CONNECT);
    }
    else
    {
        // The persons are written before the signal, because SignalModeChange passes the campaign
        // to the world map and the change may follow from there.
        WritePersonsBack();
        SignalModeChange(MODE_WORLD);
    }
}

void CDDModeAfbt::WritePersonsBack()
{
    // A campaign battle's persons are the campaign's (the person file id -1 names no file).
    CAfterBattleData& r = *Record();
    // A negative id means there is no file to write.
    if (r.m_nPersonFileId < 0)
        return;
    CPersonList all;
    // One list is put together from all armies in the order own, allies, enemies. Slots without a
    // general are left out.
    for (CPerson* p : r.m_Own.persons)
        all.AddTail(p);
    for (int i = 0; i < CAfterBattleData::SLOTS; ++i)
        if (r.m_Allies[i].nGeneralId != -1)
            for (CPerson* p : r.m_Allies[i].persons)
                all.AddTail(p);
    for (int i = 0; i < CAfterBattleData::SLOTS; ++i)
        if (r.m_Enemies[i].nGeneralId != -1)
            for (CPerson* p : r.m_Enemies[i].persons)
                all.AddTail(p);
    CMyFile file;
    if (FILE_OpenById(file, r.m_nPersonFileId, "wb"))
    {
        if (!all.Write(file, false))
            WLIB_Log(100, "CDDModeAfbt - the persons could not be written back to file %d\n", r.m_nPersonFileId);
        file.Close();
    }
    // The list just borrowed the persons, which remain in the armies' lists, so it is emptied with
    // false before it goes out of scope.
    all.Clear(false);
}

void CDDModeAfbt::SignalModeChange(int modeId)
{
    if (modeId == MODE_WORLD && m_pPayload && m_pPrevModeData)
    {
        CAfterBattleData& r = *Record();
        // The return data is made from the record while the record is still complete, the campaign
        // pointer included.
        auto* start = CWrldStartInfo::BattleReturn(MakeReturnInfo(r), r.m_pCampaign);
        r.m_pCampaign = nullptr; // the world map owns it from here on
        // The old mode data is freed and replaced before the base class is called, so the next
        // mode finds the start data already in place. For other modes the data is left as it is.
        delete m_pPrevModeData->m_pModeData;
        m_pPrevModeData->m_pModeData = start;
    }
    CDDMode::SignalModeChange(modeId);
}
