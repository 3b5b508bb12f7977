/*
 * Runs the historical battles screen and the custom battle flow that branches from it. Init builds
 * the scene, reads the campaigns and then makes the portraits, which need both. The battle index
 * ties everything together: dots, titles, descriptions, portraits and campaign ids are each a
 * fixed base plus that index, while m_nSelectedBattle holds a dot id. Starting a battle goes
 * through SignalModeChange, which builds a CBattleSetup and places it in m_pPrevModeData before
 * the mode change is asked for. The custom flow is a chain of dialogs, moved on by
 * HandleDialogClosing, that ends in the same call.
 */
#include "shell/DDModeSMenu.h"

#include "base/MyFile.h"
#include "base/StrToIntMap.h"
#include "base/TextConv.h"
#include "base/wlib_math.h"
#include "base/wlib_string.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/CastleRules.h"
#include "campaign/CustomArmy.h"
#include "engine/DDImageSet.h"
#include "engine/DDSprite.h"
#include "engine/DDStaticScene.h"
#include "engine/LocalTextManager.h"
#include "engine/Renderer.h"
#include "engine/TextBlock.h"
#include "people/IntSet.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "shell/BattleSetup.h"
#include "shell/DDDlgBttlCivSel.h"
#include "shell/DDDlgFileSelection.h"
#include "shell/DDDlgNotice.h"
#include "shell/DDDlgPersonnelInfo.h"
#include "shell/DDDlgUserInput.h"
#include "shell/GameHelpers.h"
#include "shell/MenuText.h"
#include "shell/ModeIds.h"
#include "shell/ScreenRegistry.h"
#include "shell/filedefs.h"
#include "shell/gamedefs.h"

#include <cstdio>
#include <memory>
#include <string>

namespace
{
using menutext::CatalogueBlock;
using menutext::PointOf;

constexpr size_t PORTRAIT_PATH_MAX = 520;
constexpr CPt2i NOTICE_POS{350, 230};
constexpr CPt2i NOTICE_TEXT_POS{50, 50};

// One battle on the map: where its dot stands and which texts describe it.
struct SDot
{
    const char* image; // null: file id 236
    CPt2i position;
    const char* title;
    const char* description;
};
// The row is the battle index, and so also decides the ids of the battle's sprites and its
// campaign. The numbers in the text keys follow another order: row 0 uses the texts numbered 2.
const SDot DOTS[CDDModeSMenu::BATTLE_COUNT] = {
    {"images\\smenu\\smenu_map_dot2.bmp", {275, 187}, "LOCALTEXT_SMENU_BATTLE_TITLE_2", "LOCALTEXT_SMENU_BATTLE_DESC_2"},
    {nullptr, {343, 178}, "LOCALTEXT_SMENU_BATTLE_TITLE_5", "LOCALTEXT_SMENU_BATTLE_DESC_5"},
    {nullptr, {718, 250}, "LOCALTEXT_SMENU_BATTLE_TITLE_6", "LOCALTEXT_SMENU_BATTLE_DESC_6"},
    {"images\\smenu\\smenu_map_dot2.bmp", {100, 60}, "LOCALTEXT_SMENU_BATTLE_TITLE_7", "LOCALTEXT_SMENU_BATTLE_DESC_7"},
    {"images\\smenu\\smenu_map_dot3.bmp", {180, 122}, "LOCALTEXT_SMENU_BATTLE_TITLE_4", "LOCALTEXT_SMENU_BATTLE_DESC_4"},
    {"images\\smenu\\smenu_map_dot1.bmp", {270, 100}, "LOCALTEXT_SMENU_BATTLE_TITLE_1", "LOCALTEXT_SMENU_BATTLE_DESC_1"},
    {"images\\smenu\\smenu_map_dot1.bmp", {380, 125}, "LOCALTEXT_SMENU_BATTLE_TITLE_3", "LOCALTEXT_SMENU_BATTLE_DESC_3"},
    {"images\\smenu\\smenu_map_dot2.bmp", {900, 150}, "LOCALTEXT_SMENU_BATTLE_TITLE_8", "LOCALTEXT_SMENU_BATTLE_DESC_8"},
    {"images\\smenu\\smenu_map_dot3.bmp", {875, 200}, "LOCALTEXT_SMENU_BATTLE_TITLE_9", "LOCALTEXT_SMENU_BATTLE_DESC_9"},
};

// The army-count prompt.
constexpr CPt2i PROMPT_OK_POS{450, 295};
constexpr CPt2i PROMPT_CANCEL_POS{510, 295};
constexpr CPt2i PROMPT_TEXT_POS{50, 50};
constexpr CPt2i PROMPT_ENTRY_POS{50, 80};
constexpr const char* PROMPT_BACKGROUND = "images\\wrld\\wrld_dlg_bkgnd_CityPopup.bmp";
constexpr const char* PROMPT_ENTRY_BAR = "images\\cmn\\dlgUserInput_EntryBar.bmp";
constexpr const char* PERSON_DATA_FOLDER = "data\\cmn";
constexpr int CUSTOM_NOTICE_TEXT_ID = 0; // font 0

// The start table of custom battles: a = 1 same side, e = 3 the other side, n = 0 no such army.
constexpr int32_t CA = 1, CE = 3, CN = 0;
// The first index is the army count minus 2, the second the army. The braces hold its relation to
// each army, itself included: with three armies, army 0 stands alone against 1 and 2, who are
// allied; with four, 0 and 2 stand against 1 and 3. Armies on opposite sides have the facing steps
// 0 and 8. Relations must stay symmetric when a row is changed.
const CDDModeSMenu::SCustomArmy CUSTOM_ARMIES[3][4] = {
    {{4, 0, {CA, CE, CN, CN}}, {0, 8, {CE, CA, CN, CN}}, {}, {}},
    {{4, 0, {CA, CE, CE, CN}}, {1, 8, {CE, CA, CA, CN}}, {7, 8, {CE, CA, CA, CN}}, {}},
    {{3, 0, {CA, CE, CA, CE}}, {1, 8, {CE, CA, CE, CA}}, {5, 0, {CA, CE, CA, CE}}, {7, 8, {CE, CA, CE, CA}}},
};

// Returns an empty string for a missing block, so callers can use c_str() without a null test.
std::u16string CatalogueText(const char* key)
{
    const CTextBlock* block = CatalogueBlock(key);
    return block ? block->GetText() : std::u16string();
}

// The localised name of a civilisation 1..8; empty when the text file lacks it.
std::u16string CivilizationName(int civilization)
{
    const int id = GAME_GetCivilizationTextId(civilization);
    // The id is checked against both ends of the catalogue before it is used as an index.
    if (id < 0 || !g_pLocalTextManager || id >= g_pLocalTextManager->GetCapacity())
        return std::u16string();
    const CTextBlock* block = g_pLocalTextManager->GetTextBlock(id);
    return block ? block->GetText() : std::u16string();
}
} // namespace

CDDModeSMenu::CDDModeSMenu(CPrevModeData* prevModeData)
{
    delete prevModeData; // the menu takes no payload
    for (int i = 0; i < BATTLE_COUNT; ++i)
        m_aPresets[i] = CSMenuBattleInfo(i);
    SetModeId(MODE_SMENU);
}

CDDModeSMenu::~CDDModeSMenu()
{
    CDDModeSMenu::Release();
}

// Null when there is no scene, no sprite with this id, or a sprite of another kind; callers test
// for it.
CDDCmbSprite* CDDModeSMenu::Toggle(int id) const
{
    return m_pScene ? dynamic_cast<CDDCmbSprite*>(m_pScene->GetSprite(id)) : nullptr;
}

// Null for an index out of range and for a campaign that is not in the list, be it one that never
// loaded or one already handed to a set-up record.
CCampaignData* CDDModeSMenu::GetBattleCampaign(int battle) const
{
    if (battle < 0 || battle >= BATTLE_COUNT)
        return nullptr;
    return m_Campaigns.GetCampaign(battle + FIRST_BATTLE_CAMPAIGN);
}

HRESULT CDDModeSMenu::Init()
{
    // Every way out of Init has to pop this cursor again, the failed background included.
    if (g_pRenderer)
        g_pRenderer->PushCursor(IDC_WAIT);
    auto* scene = new CDDStaticScene();
    m_pScene = scene;
    if (!scene->NewBackground(FILE_GetFileName(BACKGROUND_FILE_ID)))
    {
        if (g_pRenderer)
            g_pRenderer->PopCursor();
        return E_FAIL;
    }
    InitScene();
    InitCampaigns();
    InitPortraits();
    if (g_pRenderer)
        g_pRenderer->PopCursor();
    return S_OK;
}

void CDDModeSMenu::InitScene()
{
    m_pScene->NewCmb3(FILE_GetFileName(START_FILE_ID), START_ID, START_ID, START_POS.x, START_POS.y, BUTTON_Z, true);
    m_pScene->NewCmb3(FILE_GetFileName(BACK_FILE_ID), BACK_ID, BACK_ID, BACK_POS.x, BACK_POS.y, BUTTON_Z, true);
    for (int i = 0; i < BATTLE_COUNT; ++i)
    {
        const SDot& dot = DOTS[i];
        // The same number serves as image set id and sprite id, so each dot has an image set of
        // its own even where two dots share a picture.
        const int id = FIRST_DOT_ID + i;
        m_pScene->NewCmb3(dot.image ? dot.image : FILE_GetFileName(DOT_FILE_ID), id, id, dot.position.x,
                          dot.position.y, BUTTON_Z, true);
        // The titles of all battles lie at one position, and so do the descriptions; only those of
        // battle 0 start visible, to match the first selection.
        if (CTextBlock* title = m_pScene->NewLocalTextBlock(FIRST_TITLE_ID + i, CatalogueBlock(dot.title), TITLE_POS))
            title->SetVisible(i == 0);
        if (CTextBlock* description =
                m_pScene->NewLocalTextBlock(FIRST_DESCRIPTION_ID + i, CatalogueBlock(dot.description), DESCRIPTION_POS))
            description->SetVisible(i == 0);
    }
    if (CTextBlock* versus = m_pScene->NewTextBlock(VERSUS_ID, VERSUS_FONT, u"", VERSUS_POS))
    {
        versus->m_nAlignment = TEXTBLOCK_ALIGN_CENTRE;
        versus->m_nWidth = VERSUS_WIDTH;
    }
    SetVersusLine(0);
    // This is a dot id, not a battle index. It must be set before InitPortraits, which shows only
    // the portraits of the selected battle.
    m_nSelectedBattle = FIRST_DOT_ID;
    if (CDDCmbSprite* dot = Toggle(FIRST_DOT_ID))
        dot->SetState(true);
    // The custom battles' entry: hidden until that flow exists.
    if (CDDCmbSprite* custom = m_pScene->NewCmb3(CUSTOM_BUTTON_IMAGE, CUSTOM_ID, CUSTOM_ID, CUSTOM_POS.x,
                                                 CUSTOM_POS.y, CUSTOM_Z, true))
        custom->Show(false);
}

void CDDModeSMenu::InitCampaigns()
{
    // The ids of the battles' campaigns, one for each battle, that are asked for from the master
    // list.
    CIntSet wanted;
    for (int i = 0; i < BATTLE_COUNT; ++i)
        wanted.Insert(FIRST_BATTLE_CAMPAIGN + i);
    CMyFile file;
    if (!FILE_OpenById(file, FILEID_CAMPAIGN_MASTER_LIST, "rb") || !m_Campaigns.Read(file, &wanted))
    {
        WLIB_Log(100, "CDDModeSMenu::Init - the campaign master list does not read; the battles have no commanders\n");
        // Whatever was read before the failure goes too, so GetBattleCampaign returns null for
        // every battle. The screen still opens, without portraits, and a start is refused.
        m_Campaigns.Clear(true);
        return;
    }
    // A single missing campaign is only logged; the other battles keep their commanders.
    for (int i = 0; i < BATTLE_COUNT; ++i)
        if (!GetBattleCampaign(i))
            WLIB_Log(100, "CDDModeSMenu::Init - campaign %d is missing from the master list; battle %d has no commanders\n",
                     FIRST_BATTLE_CAMPAIGN + i, i);
}

void CDDModeSMenu::InitPortraits()
{
    for (int i = 0; i < BATTLE_COUNT; ++i)
    {
        CCampaignData* campaign = GetBattleCampaign(i);
        if (!campaign)
            continue;
        // A scratch record says which lord leads which army; the preset's player side is still -1 here,
        // so the fill draws nothing.
        CBattleSetup scratch;
        m_aPresets[i].FillBattleSetup(&scratch, campaign);
        for (int k = 0; k < CBattleSetup::SIDE_COUNT; ++k)
        {
            // An id of -1 marks a side without a lord, which gets no portrait.
            const int32_t lordId = scratch.m_anLordId[k];
            if (lordId == -1)
                continue;
            CPerson* lord = campaign->GetPersons().FindById(lordId);
            if (!lord)
            {
                WLIB_Log(100, "CDDModeSMenu::Init - lord %d of battle %d is not in its campaign; no portrait\n",
                         lordId, i);
                continue;
            }
            const int set = GetPortraitImageSet(lord, campaign->GetCampaignId());
            CDDSprite* portrait = m_pScene->NewSprite1(set, PortraitId(i, k), PORTRAIT_X[k], PORTRAIT_Y, PORTRAIT_Z);
            if (!portrait)
                continue;
            const int playerIndex = scratch.m_Players.GetPlayer(k)->m_nPlayerId;
            // The two user values are what the mouse handler reads later: the player id when a
            // left click picks a side, the lord's id when a right click opens his card.
            portrait->SetUserValue(playerIndex);
            portrait->SetUserValue2(lordId);
            portrait->Show(FIRST_DOT_ID + i == m_nSelectedBattle);
            // The first portrait that is really made becomes the player's default side and is
            // drawn as chosen. A side skipped above cannot be the default, since its player id is
            // never stored.
            if (m_aPresets[i].m_nPlayerSide == -1)
            {
                m_aPresets[i].m_nPlayerSide = playerIndex;
                portrait->SetCol(1);
            }
        }
    }
}

// Returns the image set id of the person's small portrait and loads the set on first use. The id
// comes back even if the load fails; InitPortraits then skips a portrait for which no sprite is
// made.
int CDDModeSMenu::GetPortraitImageSet(const CPerson* person, int campaignId)
{
    // Campaigns lie 50001 ids apart, so equal person ids in two campaigns do not share a set:
    // person 10 gives 10 + 150003 - 149972 = 41 in campaign 3 and 50042 in campaign 4.
    const int id = person->GetId() + 50001 * campaignId - 149972;
    if (m_pScene && !m_pScene->GetImageSet(id))
    {
        const char* file = person->GetPortraitFile(true);
        std::string path(file ? file : "");
        if (path.size() > PORTRAIT_PATH_MAX)
            path.resize(PORTRAIT_PATH_MAX);
        // The last four characters are taken as the extension: "lord.bmp" becomes "lordMini.bmp".
        // A path shorter than four characters, such as the empty one used for a null file, becomes
        // "Mini.bmp".
        path = (path.size() >= 4 ? path.substr(0, path.size() - 4) : std::string()) + "Mini.bmp";
        m_pScene->NewImageSet(path.c_str(), id, 1, 2, nullptr, true);
    }
    return id;
}

// Takes a battle index, not a dot id, and also records the two civilisations shown.
void CDDModeSMenu::SetVersusLine(int battle)
{
    const CSMenuBattleInfo& preset = m_aPresets[battle];
    m_nShownCivilizationA = preset.m_nCivilization1;
    m_nShownCivilizationB = preset.m_nCivilization2;
    if (CTextBlock* versus = m_pScene->GetTextBlock(VERSUS_ID))
        versus->SetText(WLIB_FormatWString(u"%s     %s     %s", CivilizationName(m_nShownCivilizationA).c_str(),
                                           CatalogueText("LOCALTEXT_MULTISETUP_VERSUS").c_str(),
                                           CivilizationName(m_nShownCivilizationB).c_str()));
}

void CDDModeSMenu::ShowBattle(int battle, bool show)
{
    if (CTextBlock* title = m_pScene->GetTextBlock(FIRST_TITLE_ID + battle))
        title->SetVisible(show);
    if (CTextBlock* description = m_pScene->GetTextBlock(FIRST_DESCRIPTION_ID + battle))
        description->SetVisible(show);
    // A battle may have fewer than four portraits; ids without a sprite are passed over.
    for (int k = 0; k < 4; ++k)
        if (CDDSprite* portrait = m_pScene->GetSprite(PortraitId(battle, k)))
            portrait->Show(show);
}

// Moves the selection to another dot. The new dot was already switched on by the button press, so
// only the old one is changed here.
void CDDModeSMenu::SelectBattle(int dotId)
{
    if (dotId == m_nSelectedBattle)
        return;
    if (CDDCmbSprite* old = Toggle(m_nSelectedBattle))
        old->SetState(false);
    SetVersusLine(dotId - FIRST_DOT_ID);
    // Hides by the old selection, so m_nSelectedBattle may change only after both calls.
    ShowBattle(m_nSelectedBattle - FIRST_DOT_ID, false);
    ShowBattle(dotId - FIRST_DOT_ID, true);
    m_nSelectedBattle = dotId;
}

LRESULT CDDModeSMenu::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WLIB_Log(25, "CDDModeSMenu::HandleMessage\n");
    if (!m_pScene)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    const CPt2i point = PointOf(lParam);
    switch (message)
    {
    case WM_CHAR:
        // Any character starts the selected battle ('q' quits) except R, which runs the frame recorder
        // on this screen: starting the battle would close the screen it just began to record.
        if (!IsRecorderKey(wParam))
            SignalModeChange(wParam == 'q' ? MODE_QUIT : MODE_TCTC);
        break;
    case WM_LBUTTONDOWN:
    {
        // Each press starts afresh, so a release cannot act on a dot from an earlier press.
        m_nPressedBattle = -1;
        const int battle = m_nSelectedBattle - FIRST_DOT_ID;
        CDDSprite* hitPortrait = nullptr;
        // Only the selected battle's portraits are tried, and the first one hit wins.
        for (int k = 0; k < 4 && !hitPortrait; ++k)
        {
            CDDSprite* portrait = m_pScene->GetSprite(PortraitId(battle, k));
            if (portrait && portrait->HitTest(point, false))
                hitPortrait = portrait;
        }
        if (hitPortrait)
        {
            // Exactly one portrait is marked as chosen. A click beside the portraits changes
            // nothing, because this runs only after a hit.
            for (int k = 0; k < 4; ++k)
                if (CDDSprite* portrait = m_pScene->GetSprite(PortraitId(battle, k)))
                    portrait->SetCol(portrait == hitPortrait ? 1 : 0);
            // Kept in the battle's own preset, so the choice survives a look at another battle.
            // The value is the player id stored by InitPortraits.
            m_aPresets[battle].m_nPlayerSide = hitPortrait->GetUserValue();
        }
        // The press only switches on the toggle under the mouse and switches off the others; the
        // action waits for the release. The selected dot stays on wherever the press lands.
        for (int id = START_ID; id <= LAST_DOT_ID; ++id)
        {
            CDDCmbSprite* toggle = Toggle(id);
            if (!toggle)
                continue;
            if (toggle->HitTest(point, false))
            {
                toggle->SetState(true);
                if (id >= FIRST_DOT_ID)
                    m_nPressedBattle = id;
            }
            else if (id != m_nSelectedBattle)
                toggle->SetState(false);
        }
        break;
    }
    case WM_LBUTTONUP:
    {
        // A toggle acts only if it is still on and the release is over it, so sliding off a button
        // before letting go cancels the click.
        auto pressedAndHit = [&](CDDCmbSprite* toggle) {
            return toggle && toggle->GetState() && toggle->HitTest(point, true);
        };
        CDDCmbSprite* custom = Toggle(CUSTOM_ID);
        CDDCmbSprite* start = Toggle(START_ID);
        CDDCmbSprite* back = Toggle(BACK_ID);
        if (pressedAndHit(custom))
        {
            OpenBattlefieldChoice();
            custom->SetState(false);
            break;
        }
        // On a start or back click the toggle is left on and the remaining checks are skipped; in
        // the other cases the toggle goes back to off.
        if (pressedAndHit(start))
        {
            SignalModeChange(MODE_TCTC);
            break;
        }
        if (start)
            start->SetState(false);
        if (pressedAndHit(back))
        {
            SignalModeChange(MODE_MENU);
            break;
        }
        if (back)
            back->SetState(false);
        // Only a dot on which the press began can be selected by the release.
        CDDCmbSprite* dot = m_nPressedBattle != -1 ? Toggle(m_nPressedBattle) : nullptr;
        if (pressedAndHit(dot))
            SelectBattle(m_nPressedBattle);
        else if (dot && m_nPressedBattle != m_nSelectedBattle)
            dot->SetState(false);
        break;
    }
    case WM_RBUTTONDOWN:
    {
        CDDSprite* sprite = m_pScene->GetSpriteAtPoint(point, false);
        const int id = sprite ? sprite->GetID() : -1;
        // The id range tells portraits from the other sprites. User value 2 holds the lord's id,
        // which is looked up in the selected battle's campaign; if either is missing, no card
        // opens.
        if (id >= FIRST_PORTRAIT_ID && id <= LAST_PORTRAIT_ID)
        {
            CCampaignData* campaign = GetBattleCampaign(m_nSelectedBattle - FIRST_DOT_ID);
            CPerson* person = campaign ? campaign->GetPersons().FindById(sprite->GetUserValue2()) : nullptr;
            if (person)
                OpenPersonCard(person, campaign);
        }
        break;
    }
    default:
        break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void CDDModeSMenu::OpenPersonCard(CPerson* person, CCampaignData* campaign)
{
    // The card of a battle set-up screen: the general in his campaign, nothing to recruit or dismiss.
    std::unique_ptr<CDDDialog> card =
        GAME_GetScreenRegistry().MakePersonCard(nullptr, GAME_PersonCardForBattleSetup(person, campaign, false, true));
    if (!card)
    {
        WLIB_Log(100, "CDDModeSMenu - no person card to open for person %d\n", person ? person->GetId() : -1);
        return;
    }
    // The unique_ptr gives up the card, as NewDialog takes a plain pointer.
    NewDialog(card.release());
}

void CDDModeSMenu::RefuseStart(int battle)
{
    WLIB_Log(100, "CDDModeSMenu - battle %d cannot start: its campaign %d is missing from the master list\n",
             battle, FIRST_BATTLE_CAMPAIGN + battle);
    // With a dialog already open the refusal is only logged, so repeated key presses do not pile
    // up notices.
    if (m_pCurrentDialog)
        return;
    auto* notice = new CDDDlgNotice(FILEID_ERROR_NOTICE_BACKGROUND, NOTICE_POS);
    notice->NewLocalTextBlock(NOTICE_TEXT_ID, CatalogueBlock("LOCALTEXT_SMENU_BATTLE_MISSING"), NOTICE_TEXT_POS);
    NewDialog(notice);
}

// Requests for MODE_TCTC first need a set-up record, from the custom flow or from the selected
// battle; other requests go straight to the base class. If no record can be made, the method
// returns before the base call and the menu stays. m_bSetupBuilt keeps a repeated request from
// building a second record and from replacing the first.
void CDDModeSMenu::SignalModeChange(int modeId)
{
    WLIB_Log(100, "Entering CDDModeSMenu::SignalModeChange\n");
    bool cursorPushed = false;
    // A battlefield name marks the custom flow and takes precedence over the selected historical
    // battle.
    if (modeId == MODE_TCTC && !m_bSetupBuilt && m_szCustomBattlefield[0])
    {
        WLIB_Log(100, "Signalling change to tctc mode\n");
        if (g_pRenderer)
            g_pRenderer->PushCursor(IDC_WAIT);
        CBattleSetup* setup = StartCustomBattle();
        if (g_pRenderer)
            g_pRenderer->PopCursor();
        // StartCustomBattle has already opened the fitting dialog, or found one open.
        if (!setup)
        {
            WLIB_Log(100, "Exiting CDDModeSMenu::SignalModeChange\n");
            return;
        }
        // The old payload is freed before its pointer is overwritten; from here on the transfer
        // record holds the set-up.
        delete m_pPrevModeData->m_pModeData;
        m_pPrevModeData->m_pModeData = setup;
        m_bSetupBuilt = true;
        WLIB_Log(100, "Done Signalling change to tctc mode\n");
    }
    else if (modeId == MODE_TCTC && !m_bSetupBuilt)
    {
        const int battle = m_nSelectedBattle - FIRST_DOT_ID;
        CCampaignData* campaign = GetBattleCampaign(battle);
        if (!campaign)
        {
            RefuseStart(battle);
            WLIB_Log(100, "Exiting CDDModeSMenu::SignalModeChange\n");
            return;
        }
        WLIB_Log(100, "Signalling change to tctc mode\n");
        if (g_pRenderer)
        {
            // Unlike the custom branch, this one keeps the wait cursor until the base call is
            // over, so the flag remembers that a pop is due.
            g_pRenderer->PushCursor(IDC_WAIT);
            cursorPushed = true;
        }
        auto* setup = new CBattleSetup();
        m_aPresets[battle].FillBattleSetup(setup, campaign);
        // The campaign passes to the record: it leaves the list, so Release keeps it alive.
        m_Campaigns.RemoveById(campaign->GetCampaignId(), false);
        delete m_pPrevModeData->m_pModeData;
        m_pPrevModeData->m_pModeData = setup;
        m_bSetupBuilt = true;
        // Remembered because the list no longer knows the campaign; Release needs the pointer if
        // the record is never passed on.
        m_pHandedCampaign = campaign;
        WLIB_Log(100, "Done Signalling change to tctc mode\n");
    }
    // Comes last, so the record is in place before the change is asked for.
    CDDMode::SignalModeChange(modeId);
    if (cursorPushed)
        g_pRenderer->PopCursor();
    WLIB_Log(100, "Exiting CDDModeSMenu::SignalModeChange\n");
}

// Frees the scene, the generated armies and the campaigns. It also runs from the destructor, so it
// must bear a second call.
void CDDModeSMenu::Release()
{
    ReleaseScene();
    FreeCustomArmies();
    // The program ends before the switch that would hand the set-up record on: the shell deleted the
    // record unread, so the menu is the handed campaign's last holder.
    if (m_pHandedCampaign && (g_bReleasing || m_pPrevModeData))
    {
        // The record must not keep a pointer to the campaign that is deleted next.
        if (m_pPrevModeData)
            if (auto* setup = dynamic_cast<CBattleSetup*>(m_pPrevModeData->m_pModeData))
                setup->m_pCampaign = nullptr;
        delete m_pHandedCampaign;
    }
    // Cleared in both cases: after the delete, so a second run does not free it again, and after a
    // normal switch, when the campaign belongs to the record passed on.
    m_pHandedCampaign = nullptr;
    for (int i = 0; i < BATTLE_COUNT; ++i)
        m_Campaigns.RemoveById(FIRST_BATTLE_CAMPAIGN + i, true);
}

// ---- the custom battle --------------------------------------------------------------------------

const CDDModeSMenu::SCustomArmy& CDDModeSMenu::GetCustomArmyRow(int armyCount, int army)
{
    // The answer for a count or army out of range: position -1 and no relations. It is static
    // because a reference to it is returned. As a valid case, three armies and army 1 read
    // CUSTOM_ARMIES[1][1].
    static const SCustomArmy none{-1, 0, {CN, CN, CN, CN}};
    if (armyCount < MIN_ARMIES || armyCount > MAX_ARMIES || army < 0 || army >= armyCount)
        return none;
    return CUSTOM_ARMIES[armyCount - MIN_ARMIES][army];
}

// Steps of ten from civilisation 1: 1 gives 0, 2 gives 10, 3 gives 20. Anything out of range gives
// 120.
int CDDModeSMenu::GetFlagValue(int civilization)
{
    return civilization >= 1 && civilization <= DDDlgBttlCivSel::CIVILIZATION_COUNT ? 10 * (civilization - 1) : 120;
}

int CDDModeSMenu::FitDivision(int divisionSize, int unitCost, int budget, int* cost)
{
    return CUSTOM_FitDivision(divisionSize, unitCost, budget, cost);
}

// The first step of the custom flow. The flow then moves on in HandleDialogClosing: battlefield,
// army count, civilisations, start.
void CDDModeSMenu::OpenBattlefieldChoice()
{
    const std::u16string message = CatalogueText("LOCALTEXT_SMENU_CUST_BTTLFIELD_SEL_MSG");
    NewDialog(new CDDDlgFileSelection(DIALOG_POS, message.c_str(), BATTLEFIELD_FOLDER, BATTLEFIELD_EXTENSION, true));
}

void CDDModeSMenu::OpenArmyCountPrompt()
{
    // The text goes back to "2" each time the prompt opens, so a refused entry is not shown again.
    // The dialog works with this member buffer, and GetCustomArmyCount reads the answer from it.
    std::snprintf(m_szArmyCountText, sizeof(m_szArmyCountText), "%s", "2");
    const std::u16string prompt = CatalogueText("LOCALTEXT_SMENU_CUST_ARMY_COUNT");
    NewDialog(new CDDDlgUserInput(DIALOG_POS, PROMPT_OK_POS, PROMPT_CANCEL_POS, PROMPT_TEXT_POS, PROMPT_ENTRY_POS,
                                  m_szArmyCountText, static_cast<int>(sizeof(m_szArmyCountText)), prompt.c_str(),
                                  PROMPT_BACKGROUND, PROMPT_ENTRY_BAR));
}

void CDDModeSMenu::OpenCivilizationChoice(int armyCount)
{
    // The choices land in the member array, which BuildCustomBattle reads one entry per army.
    NewDialog(new DDDlgBttlCivSel(DIALOG_POS, armyCount, m_anCustomCivilizations));
}

void CDDModeSMenu::ShowCustomNotice(const char* key, int tag)
{
    auto* notice = new CDDDlgNotice(FILEID_QUESTION_BACKGROUND_SMALL, DIALOG_POS);
    notice->NewTextBlock(CUSTOM_NOTICE_TEXT_ID, 0, CatalogueText(key).c_str(), INVALID_COUNT_TEXT_POS);
    // The tag is how HandleDialogClosing tells one notice from another once it closes.
    notice->SetTag(tag);
    NewDialog(notice);
}

// Returns 0 for anything outside MIN_ARMIES to MAX_ARMIES, so callers can use the result as a yes
// or no: "3" gives 3, "5" gives 0.
int CDDModeSMenu::GetCustomArmyCount() const
{
    const int n = WLIB_StringToInt(m_szArmyCountText);
    return n >= MIN_ARMIES && n <= MAX_ARMIES ? n : 0;
}

// Each confirmed dialog opens the next one, and a cancelled one ends the chain. The type id picks
// the case, and the cast is still checked before the dialog's fields are read.
int CDDModeSMenu::HandleDialogClosing(CDDDialog* dialog)
{
    if (!dialog)
        return 0;
    switch (dialog->GetTypeId())
    {
    case DDDLG_TYPE_FILE_SELECTION:
    {
        auto* choice = dynamic_cast<CDDDlgFileSelection*>(dialog);
        if (!choice || !choice->m_bConfirmed || !choice->m_szChosenName[0])
            break;
        // The name without its extension (".ted").
        std::string name(choice->m_szChosenName);
        // Cuts four characters: "plain.ted" becomes "plain". A name of four characters or fewer
        // becomes empty.
        name.resize(name.size() > 4 ? name.size() - 4 : 0);
        std::snprintf(m_szCustomBattlefield, sizeof(m_szCustomBattlefield), "%s", name.c_str());
        OpenArmyCountPrompt();
        break;
    }
    case DDDLG_TYPE_USER_INPUT:
    {
        auto* input = dynamic_cast<CDDDlgUserInput*>(dialog);
        if (!input || !input->m_bConfirmed)
            break;
        // Digits then anything: "3abc" is 3.
        if (const int n = GetCustomArmyCount())
            OpenCivilizationChoice(n);
        else
            ShowCustomNotice("LOCALTEXT_SMENU_CUST_INVALID_INPUT", INVALID_COUNT_TAG);
        break;
    }
    case DDDLG_TYPE_NOTICE:
        // Once the player has read that the count was refused, the prompt comes back.
        if (dialog->GetTag() == INVALID_COUNT_TAG)
            OpenArmyCountPrompt();
        break;
    case DDDLG_TYPE_BATTLE_CIV_SELECTION:
    {
        auto* choice = dynamic_cast<DDDlgBttlCivSel*>(dialog);
        // The battlefield name set at the first step leads this request into the custom branch of
        // SignalModeChange.
        if (choice && choice->m_bOkChosen)
            SignalModeChange(MODE_TCTC);
        break;
    }
    default:
        break;
    }
    return 0;
}

// Fills one army slot and notes its leader. The leader entry is written only when one was found,
// so it relies on BuildCustomBattle having set it to -1 before.
void CDDModeSMenu::GenerateArmy(int civilization, int slot)
{
    if (slot < 0 || slot >= MAX_ARMIES)
        return;
    int32_t leader = -1;
    CUSTOM_GenerateArmy(m_aCustomArmies[slot], civilization, slot, ARMY_BUDGET, MAX_ARMY_PERSONS, PERSON_DATA_FOLDER,
                        &leader);
    if (leader != -1)
        m_anCustomLeaders[slot] = leader;
}

void CDDModeSMenu::FreeCustomArmies()
{
    // The slots own their persons, so clearing deletes them.
    for (CPersonList& army : m_aCustomArmies)
        army.Clear(true);
}

// Checks the choices, generates the armies, writes their persons to the custom person file and
// only then fills in the sides. On false the record may be partly filled, and the caller has to
// drop it.
bool CDDModeSMenu::BuildCustomBattle(CBattleSetup* setup)
{
    const int n = GetCustomArmyCount();
    if (!setup || !n)
    {
        WLIB_Log(100, "CDDModeSMenu::BuildCustomBattle - the army count \"%s\" is not 2 to 4\n", m_szArmyCountText);
        return false;
    }
    // Only the first n entries count; the rest may hold anything.
    for (int k = 0; k < n; ++k)
        if (m_anCustomCivilizations[k] < 1 || m_anCustomCivilizations[k] > DDDlgBttlCivSel::CIVILIZATION_COUNT)
        {
            WLIB_Log(100, "CDDModeSMenu::BuildCustomBattle - army %d has no civilisation\n", k);
            return false;
        }
    setup->m_nArmyCount = n;
    setup->m_nPersonFileId = CUSTOM_PERSON_FILE_ID;
    setup->m_nWeather = CUSTOM_BATTLE_WEATHER;
    setup->m_strTerrainName.Assign(m_szCustomBattlefield);

    // Armies and leaders of an earlier attempt go first. All leader slots are reset, not just n,
    // so a smaller battle inherits none from a larger one.
    FreeCustomArmies();
    for (int k = 0; k < MAX_ARMIES; ++k)
        m_anCustomLeaders[k] = -1;
    for (int k = 0; k < n; ++k)
        GenerateArmy(m_anCustomCivilizations[k], k);

    // One list of every army's persons by id, through the safe save: an old file stays whole when the
    // new one cannot be written.
    CPersonList all;
    // The persons are only borrowed: the combined list and the army slots point to the same
    // objects. Positions in a CPersonList count from 1.
    for (const CPersonList& army : m_aCustomArmies)
        for (int i = 1; i <= army.GetCount(); ++i)
            all.InsertSortedById(army.GetAt(i));
    CMyFile file;
    bool written = FILE_OpenById(file, CUSTOM_PERSON_FILE_ID, "swb");
    written = written && all.Write(file);
    // Close stands on the left of the && so that it runs even after a failed write, and a failed
    // close also counts as a failed save.
    written = file.Close() && written;
    // Must empty the list without deleting, and before the armies are freed; the persons belong to
    // the slots and may be deleted only once.
    all.Clear(false);
    FreeCustomArmies(); // the battle reads its persons from the file
    if (!written)
    {
        WLIB_Log(100, "CDDModeSMenu::BuildCustomBattle - the person list \"%s\" cannot be written\n",
                 FILE_GetFileName(CUSTOM_PERSON_FILE_ID));
        return false;
    }

    // Colours are set for all slots, while the loop below fills only the n armies that take part.
    for (int k = 0; k < MAX_ARMIES; ++k)
        setup->m_anNationColor[k] = ARMY_COLOURS[k];
    for (int k = 0; k < n; ++k)
    {
        const int civilization = m_anCustomCivilizations[k];
        const SCustomArmy& row = GetCustomArmyRow(n, k);
        setup->m_anCivilization[k] = civilization;
        // A custom army has no nation of its own, so its civilisation number serves as the nation
        // id.
        setup->m_anNationId[k] = civilization;
        setup->m_anLordId[k] = m_anCustomLeaders[k];
        setup->m_anNationFlagId[k] = GetFlagValue(civilization);
        setup->m_anPositionCode[k] = row.position;
        setup->m_aFacing[k] = COrientation(16, row.facingStep);
        CPlayer* player = setup->m_Players.GetPlayer(k);
        player->m_nPlayerId = k;
        // Army 0 is the player's; the computer plays the others.
        player->m_nKind = k == 0 ? CBattleSetup::PLAYER_HUMAN : CBattleSetup::PLAYER_COMPUTER;
        player->m_nSlotIndex = PLAYER_DEFAULT_LOCAL_SLOT;
        // Covers absent armies too. With two armies, army 0 gets 1 for itself, 3 for army 1 and 0
        // for the two empty slots.
        for (int other = 0; other < MAX_ARMIES; ++other)
            player->SetRelation(other, row.relations[other]);
    }
    return true;
}

// Returns a finished record that the caller owns, or null. A start can be asked for by key or
// button before the dialogs are done, so each missing choice is checked here and its dialog opened
// again, unless another dialog is already open.
CBattleSetup* CDDModeSMenu::StartCustomBattle()
{
    const int n = GetCustomArmyCount();
    if (!n)
    {
        WLIB_Log(100, "CDDModeSMenu - the custom battle has no army count; the prompt again\n");
        if (!m_pCurrentDialog)
            OpenArmyCountPrompt();
        return nullptr;
    }
    for (int k = 0; k < n; ++k)
        if (m_anCustomCivilizations[k] < 1 || m_anCustomCivilizations[k] > DDDlgBttlCivSel::CIVILIZATION_COUNT)
        {
            WLIB_Log(100, "CDDModeSMenu - the custom battle's civilisations are not chosen; the choice again\n");
            if (!m_pCurrentDialog)
                OpenCivilizationChoice(n);
            return nullptr;
        }
    auto* setup = new CBattleSetup();
    if (!BuildCustomBattle(setup))
    {
        // The record has not been handed to anyone yet, so a failed build is freed here.
        delete setup;
        if (!m_pCurrentDialog)
            ShowCustomNotice("LOCALTEXT_SMENU_CUST_SAVE_FAILED", -1);
        return nullptr;
    }
    return setup;
}
