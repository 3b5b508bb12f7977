/*
 * Runs the deployment screen before a battle: it takes the set-up from its payload, collects the
 * persons and formations, lets the player put generals on a formation's slots and reshape it, and
 * hands a battle description to the next mode. Init gathers the data before it builds the scene
 * from it. Cards and slots refer to each other by index, and PlaceGeneral and EmptySlot keep both
 * sides in step. Edits go to m_CurrentFormation, a working copy of a list entry. Questions are
 * answered later through HandleDialogClosing, so request flags remember the step or start that
 * raised them.
 */
#include "battlemode/DDModeTctc.h"

#include "army/ArmyFormation.h"
#include "base/MyFile.h"
#include "base/SafeSave.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "army/Army.h"
#include "battle/BattleInfo.h"
#include "battle/Unit.h"
#include "command/Battalion.h"
#include "command/Division.h"
#include "campaign/CampaignBattleSetUp.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "engine/DDSprite.h"
#include "engine/DDStaticScene.h"
#include "engine/LocalTextManager.h"
#include "engine/Renderer.h"
#include "netplay/DeploymentExchange.h"
#include "people/Person.h"
#include "shell/Battle3DData.h"
#include "shell/DDDlgConfirm.h"
#include "shell/DDDlgNotice.h"
#include "shell/DDDlgSaveTaticForm.h"
#include "shell/DDDlgUserInput.h"
#include "shell/GameHelpers.h"
#include "shell/GameProfileList.h"
#include "shell/NetworkGuest.h"
#include "shell/ScreenRegistry.h"
#include "shell/filedefs.h"
#include "shell/gamedefs.h"
#include "ui/Texts.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace
{
// The card's place on the screen: the lord's at the top, the others in two columns.
CPt2i TctcCardPosition(int nCard)
{
    // Card 0 is the lord. From card 1 on, odd numbers take the left column and even ones the
    // right, a new row starting every two cards: cards 1 and 2 lie at (5, 125) and (75, 125),
    // cards 3 and 4 at (5, 225) and (75, 225).
    if (nCard == 0)
        return CPt2i(CDDModeTctc::LORD_CARD_X, CDDModeTctc::LORD_CARD_Y);
    return CPt2i(nCard % 2 == 1 ? 5 : 75, 125 + 100 * ((nCard - 1) / 2));
}

// The point of a detachment marker (general index 12..24) for an army facing east; other facings turn
// it about the minimap's centre.
const CPt2i kDetachmentPoints[13] = {{224, 45},  {202, 223}, {202, 350}, {202, 491}, {224, 711},
                                     {805, 45},  {765, 45},  {725, 45},  {805, 711}, {765, 711},
                                     {725, 711}, {406, 45},  {406, 711}};
// Where those markers point for an army facing east: the ambushes from the flanks and the rear, the
// strike groups from either side ahead, the delay marks forward.
constexpr int kDetachmentDirections[13] = {
    CDDModeTctc::DIRECTION_DOWN,  CDDModeTctc::DIRECTION_RIGHT, CDDModeTctc::DIRECTION_RIGHT,
    CDDModeTctc::DIRECTION_RIGHT, CDDModeTctc::DIRECTION_UP,    CDDModeTctc::DIRECTION_DOWN,
    CDDModeTctc::DIRECTION_DOWN,  CDDModeTctc::DIRECTION_DOWN,  CDDModeTctc::DIRECTION_UP,
    CDDModeTctc::DIRECTION_UP,    CDDModeTctc::DIRECTION_UP,    CDDModeTctc::DIRECTION_RIGHT,
    CDDModeTctc::DIRECTION_RIGHT};
// From this slot index on, a marker is drawn with the delay images instead of the arrows;
// LayOutFormation makes that choice.
constexpr int kFirstDelayMarker = 23;

// Quarter turns (clockwise on the screen) from the markers' layout for east to the army's facing.
int TctcQuarterTurns(const COrientation& facing)
{
    // Rounds to the nearest quarter, and the remainder brings a facing just short of a full circle
    // back to 0: 350 degrees gives 4.38, cut to 4, then 0.
    const int nQuarter = static_cast<int>(facing.GetDegrees() / 90.0f + 0.5f) % 4; // 1 is east
    // Counts from east, where the marker table needs no turn: 90 degrees gives quarter 1 and 0
    // turns, 180 degrees gives 1, 270 degrees gives 2 and facing 0 gives 3.
    return (nQuarter + 3) % 4;
}

// One quarter turn clockwise on the screen about a centre.
CPt2i TctcQuarterTurn(const CPt2i& p, const CPt2i& centre)
{
    // Screen y grows downwards, so this turn is clockwise: a point 100 pixels right of the centre
    // lands 100 pixels below it. Four turns bring a point back exactly, since whole numbers are
    // merely swapped and negated.
    return CPt2i(centre.x - (p.y - centre.y), centre.y + (p.x - centre.x));
}

// The first of the three rear ambushes (the column behind an army facing east).
constexpr int kFirstRearAmbush = 13;
// Facing 0 turns the rear onto the minimap's lower edge, where the army's rear slots are drawn: the
// rear ambushes move 25 pixels further down, the two rear corners' 30, out of the field.
constexpr int kFacingZeroShiftDown[13] = {30, 25, 25, 25, 30, 0, 0, 0, 0, 0, 0, 0, 0};

// The flat index of a unit dot: slot first, then battalion, then unit. The dots' creation, their
// layout and the preview all depend on this order, and SetSlotDots relies on a slot's dots being
// contiguous.
int TctcDotIndex(int nSlot, int nBattalion, int nUnit)
{
    return nSlot * CDDModeTctc::UNIT_DOTS_PER_SLOT + nBattalion * CDDModeTctc::UNIT_DOTS_PER_BATTALION + nUnit;
}
} // namespace

// Takes over the payload. The set-up is copied and the campaign pointer cleared in the source
// before prevModeData is deleted, so the campaign has one holder, this mode, until it is handed on
// or DeleteHeldCampaign deletes it. A payload of another type sets m_bBroken, which Init turns
// into a notice and a return to a menu.
CDDModeTctc::CDDModeTctc(CPrevModeData* prevModeData)
{
    WLIB_Log(25, "Entering CDDModeTctc::CDDModeTctc()\n");
    auto* pSetup = prevModeData ? dynamic_cast<CBattleSetup*>(prevModeData->m_pModeData) : nullptr;
    if (pSetup != nullptr)
    {
        m_Setup.SetEqualTo(*pSetup);
        pSetup->m_pCampaign = nullptr; // the mode holds it now
    }
    else
    {
        WLIB_Log(75, "CDDModeTctc - the payload is no battle set-up\n");
        m_bBroken = true;
    }
    delete prevModeData;
    m_pBattlefield = std::make_unique<CBattlefield>(DEPLOYMENT_FIELD_SIZE, DEPLOYMENT_FIELD_SIZE, DEPLOYMENT_FIELD_CELL);
    SetModeId(MODE_TCTC);
    WLIB_Log(25, "Exiting CDDModeTctc::CDDModeTctc()\n");
}

CDDModeTctc::~CDDModeTctc()
{
    Release();
}

int CDDModeTctc::GetCardCount() const
{
    int n = 0;
    // Cards without a person are unused places: a lord with few subordinates leaves the later ones
    // empty.
    for (const SCard& card : m_aCards)
        n += card.pPerson != nullptr;
    return n;
}

// Fills the persons, cards and formations from the set-up and returns false with a reason in
// strWhy at the first thing that is missing. The steps build on each other: the lords are looked
// up among the persons, the cards need the local side, and the player's own formations are
// inserted into a default list that must already be loaded.
bool CDDModeTctc::InitArmyData(std::string& strWhy)
{
    // Persons read from a file belong to this mode and are deleted with the list; those collected
    // from a campaign belong to the campaign and are merely dropped from it. m_bPersonsOwned tells
    // which case holds.
    if (m_bPersonsOwned)
        m_Persons.Clear(true);
    else
        m_Persons.Clear(false);
    m_bPersonsOwned = false;
    if (!m_Setup.Check(GetLocalSlot(), strWhy))
        return false;
    if (m_Setup.m_pCampaign == nullptr)
    {
        CMyFile file;
        if (m_Setup.m_nPersonFileId < 0 || !FILE_OpenById(file, m_Setup.m_nPersonFileId, "rb"))
        {
            strWhy = "the person file " + std::to_string(m_Setup.m_nPersonFileId) + " cannot be opened";
            return false;
        }
        // Set before the read, so that persons from a file that breaks off halfway are deleted by
        // the next Clear too.
        m_bPersonsOwned = true;
        const bool bRead = m_Persons.Read(file);
        file.Close();
        if (!bRead)
        {
            strWhy = std::string("the person file ") + FILE_GetFileName(m_Setup.m_nPersonFileId) + " does not read";
            return false;
        }
    }
    else if (!CAMPAIGN_CollectSetupPersons(*m_Setup.m_pCampaign, m_Setup, m_Persons, strWhy))
        return false;
    // Both the cards and the battle look up a side's lord by id, so a side that takes part without
    // its lord among the persons stops the deployment here.
    for (int s = 0; s < CBattleSetupData::SIDE_COUNT; ++s)
        if (m_Setup.IsSideInBattle(s) && m_Persons.FindById(m_Setup.m_anLordId[s]) == nullptr)
        {
            strWhy = "the lord " + std::to_string(m_Setup.m_anLordId[s]) + " of side " + std::to_string(s) +
                     " is no person of the battle";
            return false;
        }

    // A negative side means the local player commands no army: the cards stay empty, and code
    // further on tests for this before it indexes the set-up's arrays by side.
    m_nLocalSide = m_Setup.GetLocalSide(GetLocalSlot());
    m_aCards = {};
    m_aSlots = {};
    if (m_nLocalSide >= 0)
    {
        m_aCards[0].pPerson = m_Persons.FindById(m_Setup.m_anLordId[m_nLocalSide]);
        CPersonList subordinates;
        m_Persons.GetTopSubordinatesOf(m_Setup.m_anLordId[m_nLocalSide], CARD_COUNT - 1, subordinates);
        // The person list counts from 1, which lets subordinate i go straight to card i, with card
        // 0 kept for the lord. The second bound stops at the card array's end.
        for (int i = 1; i <= subordinates.GetCount() && i < CARD_COUNT; ++i)
            m_aCards[static_cast<size_t>(i)].pPerson = subordinates.GetAt(i);
    }

    m_Formations.Clear();
    if (!m_Formations.Load(FILE_GetFileName(FILEID_DEFAULT_FORMATION_LISTS)) ||
        m_Formations.GetArmyFormations().GetCount() == 0)
    {
        strWhy = std::string("the default formation list ") + FILE_GetFileName(FILEID_DEFAULT_FORMATION_LISTS) +
                 " holds no army formation";
        return false;
    }
    // Taken before the player's own formations join the list. Ids from 1 up to this value
    // therefore mean a formation of the default file, which decides the description text and the
    // look of the delete button.
    m_nHighestDefaultId = m_Formations.GetArmyFormations().GetMaxID();
    m_nFormationId = m_Formations.GetArmyFormations().GetFirst()->GetId();
    // A copy and not a pointer, so that moving, rotating or re-forming a slot leaves the list's
    // entry untouched until the player answers the save question.
    m_CurrentFormation.CopyWholeFrom(*m_Formations.GetArmyFormations().GetFirst());
    m_bFormationModified = m_bFormationKept = m_bNextRequested = m_bPreviousRequested = false;
    m_bStartRequested = m_bMovingSlot = false;
    m_nHandleSlot = -1;
    // While this is set, deleting a formation does not write the player's file.
    m_bCustomFileMissing = !ReadCustomFormations();
    return true;
}

// Adds the formations of the current profile and civilization to the offered list and returns
// false when there are none to read. The same objects stand in two lists: m_Formations owns them,
// m_CustomFormations only marks which ones are the player's, which is why it is cleared without
// deleting.
bool CDDModeTctc::ReadCustomFormations()
{
    m_CustomFormations.Clear(false);
    CGameProfileList profiles;
    m_nProfile = profiles.ReadCurrentProfile();
    const int32_t nCiv = m_nLocalSide >= 0 ? m_Setup.m_anCivilization[m_nLocalSide] : -1;
    if (m_nProfile < 0 || nCiv < CBattleSetupData::MIN_CIVILIZATION || nCiv > CBattleSetupData::MAX_CIVILIZATION)
        return false;
    char path[300];
    std::snprintf(path, sizeof path, CUSTOM_FORMATIONS_FORMAT, m_nProfile, nCiv);
    CMyFile file;
    if (!file.Open(path, "rb"))
        return false;
    CArmyFormationList read;
    const bool bRead = read.Read(file);
    file.Close();
    if (!bRead)
    {
        // Nothing has been handed over yet, so the partly read formations are deleted here.
        read.Clear(true);
        WLIB_Log(75, "CDDModeTctc - the custom formations %s do not read; the default ones are offered\n", path);
        return false;
    }
    // Handled in file order, so a formation made from another custom one finds it already in
    // place: with defaults 1, 2, 3, a formation 4 made from 2 and a 5 made from 4 give 1, 2, 4, 5,
    // 3.
    for (CArmyFormation* p : read)
    {
        m_CustomFormations.Add(p);
        // Offered right after the formation it was made from; at the end when that one is gone.
        if (!m_Formations.GetArmyFormations().InsertAfterID(p->GetInsertAfterId(), p))
            m_Formations.GetArmyFormations().Add(p);
    }
    // The formations now belong to m_Formations; the local list lets go of them without deleting.
    read.Clear(false);
    return true;
}

// Gathers the data, then builds the scene from it, and for a network battle starts the exchange
// once both exist. On failure it queues a notice, deletes the campaign, puts up an empty scene so
// that there is something to draw, and asks for the menu the battle came from.
HRESULT CDDModeTctc::Init()
{
    WLIB_Log(25, "Entering CDDModeTctc::Init()\n");
    std::string strWhy;
    if (m_bBroken || !InitArmyData(strWhy))
    {
        // A set-up that cannot be deployed never reaches the screen or the battle.
        m_bBroken = true;
        WLIB_Log(75, "CDDModeTctc::Init - the battle cannot be deployed: %s\n", strWhy.c_str());
        GAME_QueuePlayerNotice("LOCALTEXT_TCTC_SETUP_BROKEN",
                               "This battle cannot be deployed: its generals or formations are missing.");
        DeleteHeldCampaign();
        m_pScene = new CDDStaticScene(); // drawn black until the menu takes over
        CDDMode::SignalModeChange(IsNetworkBattle() ? MODE_MENU : MODE_SMENU);
        return E_FAIL;
    }
    BuildScene();
    if (IsNetworkBattle())
        StartExchange();
    WLIB_Log(25, "Exiting CDDModeTctc::Init()\n");
    return S_OK;
}

CDDSprite* CDDModeTctc::SceneSprite(int nId) const
{
    // Null before the scene exists as well as for an unknown id, so callers test the sprite alone.
    return m_pScene ? m_pScene->GetSprite(nId) : nullptr;
}

// Creates the sprites in their starting state: portraits shown, icons and slot handles hidden,
// dots without a general. Markers, dots and faded arrows start at 0, 0 and get their places from
// LayOutFormation at the end, which therefore has to come after them.
void CDDModeTctc::BuildScene()
{
    auto* scene = new CDDStaticScene();
    m_pScene = scene;
    scene->NewBackground(BACKGROUND);
    char path[300];
    std::snprintf(path, sizeof path, MINIMAP_FORMAT, m_Setup.m_strTerrainName.GetString());
    CMyFile probe;
    // Opening the file is just a test whether the terrain has its own minimap; without one the
    // default image is used.
    const bool bMinimap = probe.Open(path, "rb");
    probe.Close();
    scene->NewImageSetAndSprite(bMinimap ? path : MINIMAP_DEFAULT, 1, MINIMAP_SPRITE, 1, 1, MINIMAP_X, MINIMAP_Y, 1,
                                false);
    struct SButton
    {
        int nId;
        const char* pszImage;
        int x, y;
    };
    static constexpr SButton kButtons[] = {
        {OK_SPRITE, "images\\tctc\\tctc_btn_OK.bmp", OK_X, OK_Y},
        {CANCEL_SPRITE, "images\\tctc\\tctc_btn_Cancel.bmp", CANCEL_X, CANCEL_Y},
        {RECORD_SPRITE, "images\\tctc\\tctc_btn_Record.bmp", RECORD_X, RECORD_Y},
        {DELETE_SPRITE, "images\\tctc\\tctc_btn_DeleteFormation.bmp", DELETE_X, DELETE_Y},
        {NEXT_SPRITE, "images\\tctc\\tctc_btn_NextFormation.bmp", NEXT_X, NEXT_Y},
        {PREVIOUS_SPRITE, "images\\tctc\\tctc_btn_PrevFormation.bmp", PREVIOUS_X, PREVIOUS_Y},
        {AUTODEPLOY_SPRITE, "images\\tctc\\tctc_btn_Autodeploy.bmp", AUTODEPLOY_X, AUTODEPLOY_Y},
    };
    // The buttons take consecutive image set numbers from 10, the handles further down from 50,
    // the cards' portraits from 100 and their icons from 200. A new image must keep clear of these
    // ranges.
    int nSet = 10;
    for (const SButton& b : kButtons)
        scene->NewImageSetAndSprite(b.pszImage, nSet++, b.nId, 1, 2, b.x, b.y, 2000, true);
    for (const auto& [nId, pszTip] : {std::pair{RECORD_SPRITE, TOOLTIP_RECORD},
                                      std::pair{NEXT_SPRITE, TOOLTIP_CHANGE_FORMATION},
                                      std::pair{PREVIOUS_SPRITE, TOOLTIP_CHANGE_FORMATION},
                                      std::pair{DELETE_SPRITE, TOOLTIP_DELETE_FORMATION}})
        if (CDDSprite* p = SceneSprite(nId))
            scene->NewToolTip(p, UI_GetLocalBlock(pszTip));
    // A campaign battle cannot be cancelled: the button is hidden here, and Cancel refuses as
    // well.
    if (CDDSprite* pCancel = SceneSprite(CANCEL_SPRITE))
        pCancel->Show(m_Setup.m_nBattleOrigin != CBattleSetupData::ORIGIN_CAMPAIGN);

    CDDImageSet* pSlot = scene->NewImageSet(SLOT_IMAGE, 30, 1, 1, nullptr, true);
    CDDImageSet* pMarshal = scene->NewImageSet(MARSHAL_SLOT_IMAGE, 31, 1, 1, nullptr, true);
    CDDImageSet* pReserve = scene->NewImageSet(RESERVE_SLOT_IMAGE, 32, 1, 1, nullptr, true);
    for (int d = 0; d < 4; ++d)
    {
        // One image per direction, indexed by the DIRECTION_ values. LayOutFormation swaps the
        // markers' sets when the facing is known.
        m_apArrowSets[static_cast<size_t>(d)] = scene->NewImageSet(DETACHMENT_ARROWS[d], ARROW_IMAGE_SET_FIRST + d, 1, 1, nullptr, true);
        m_apDelaySets[static_cast<size_t>(d)] = scene->NewImageSet(DETACHMENT_DELAYS[d], DELAY_IMAGE_SET_FIRST + d, 1, 1, nullptr, true);
        m_apFadedSets[static_cast<size_t>(d)] = scene->NewImageSet(FADED_ARROWS[d], FADED_ARROW_IMAGE_SET_FIRST + d, 1, 1, nullptr, true);
    }
    // Under the markers (no general is dropped there): laid out with them.
    for (int n = 0; n < FADED_ARROW_COUNT; ++n)
        m_apFadedArrows[static_cast<size_t>(n)] =
            scene->NewSprite2(m_apFadedSets[DIRECTION_LEFT], FADED_ARROW_SPRITE_FIRST + n, 0, 0, 900);
    for (int i = 0; i < SLOT_COUNT; ++i)
    {
        // The image follows the slot's role: the marshal, the reserves 7 and 11, the other
        // division slots, then the detachments. The detachments start with an arrow to the right
        // as a placeholder until LayOutFormation gives them their direction and the last ones
        // their delay mark.
        CDDImageSet* pSet = i == MARSHAL_SLOT        ? pMarshal
                            : (i == 7 || i == 11)    ? pReserve
                            : i < FORMATION_SLOT_COUNT ? pSlot
                                                     : m_apArrowSets[DIRECTION_RIGHT];
        CDDSprite* pMarker = scene->NewSprite2(pSet, SLOT_SPRITE_FIRST + i, 0, 0, 1000);
        m_aSlots[static_cast<size_t>(i)].pMarker = pMarker;
        // The tooltip goes by the same ranges, with the detachments split further into ambush,
        // strike and delay. An ordinary division slot has none.
        const char* pszTip = i == MARSHAL_SLOT              ? TOOLTIP_MARSHAL_SLOT
                             : (i == 7 || i == 11)          ? TOOLTIP_RESERVE_SLOT
                             : i < FORMATION_SLOT_COUNT     ? nullptr
                             : i < DEPLOYMENT_STRIKE_A      ? TOOLTIP_AMBUSH
                             : i < DEPLOYMENT_DELAY_INDEX   ? TOOLTIP_STRIKE
                                                            : TOOLTIP_DELAY;
        if (pMarker && pszTip)
            scene->NewToolTip(pMarker, UI_GetLocalBlock(pszTip));
    }
    // The unit dots: under the slot markers (z = their screen y), cell 0 until a general is placed.
    if (CDDImageSet* pDots = scene->NewImageSet(FILE_GetFileName(UNIT_DOT_FILE_ID), 41, 1, 3, nullptr, true))
        for (int n = 0; n < UNIT_DOT_COUNT; ++n)
            if (CDDSprite* pDot = scene->NewSprite2(pDots, UNIT_DOT_SPRITE_FIRST + n, 0, 0, 0))
            {
                pDot->SetCol(DOT_NO_GENERAL);
                m_apUnitDots[static_cast<size_t>(n)] = pDot;
            }
    for (int c = 0; c < CARD_COUNT; ++c)
    {
        SCard& card = m_aCards[static_cast<size_t>(c)];
        if (card.pPerson == nullptr)
            continue;
        const char* pszPortrait = card.pPerson->GetPortraitFile(true);
        const CPt2i at = TctcCardPosition(c);
        if (CDDImageSet* pSet = scene->NewImageSet(pszPortrait, 100 + c, 1, 1, nullptr, false))
            card.pPortrait = scene->NewPortraitSprite(pSet, PORTRAIT_SPRITE_FIRST + c,
                                                      card.pPerson->GetShortName().c_str(), 20, at.x, at.y, 100);
        if (CTextBlock* pName = card.pPortrait ? card.pPortrait->GetTextBlock() : nullptr)
        {
            pName->m_nFont = CARD_NAME_FONT;
            pName->m_nY = CARD_NAME_Y;
        }
        // The icon's file stands beside the portrait's: the last four characters, the extension,
        // are replaced, so "abc.bmp" becomes "abcMini.bmp". A name of four characters or fewer is
        // left as it is.
        std::string strMini = pszPortrait != nullptr ? pszPortrait : "";
        if (strMini.size() > 4)
            strMini = strMini.substr(0, strMini.size() - 4) + "Mini.bmp";
        if (CDDImageSet* pSet = scene->NewImageSet(strMini.c_str(), 200 + c, 1, 1, nullptr, false))
            card.pIcon = scene->NewSprite2(pSet, ICON_SPRITE_FIRST + c, at.x, at.y, 3000);
        // The icon stands for the general while he is dragged or placed, the portrait while he is
        // not; one of the two is visible at a time. It is hidden before DecorateCard runs, which
        // gives the portrait's decorations the portrait's visibility.
        if (card.pIcon)
            card.pIcon->Show(false);
        DecorateCard(c);
    }
    int nHandleSet = 50;
    static constexpr struct
    {
        int nId;
        const char* pszImage;
        const char* pszTip;
    } kHandles[] = {{MOVE_HANDLE_SPRITE, MOVE_HANDLE_IMAGE, TOOLTIP_MOVE_HANDLE},
                    {ROTATE_HANDLE_SPRITE, ROTATE_HANDLE_IMAGE, TOOLTIP_ROTATE_HANDLE},
                    {PREVIOUS_DIV_HANDLE_SPRITE, PREVIOUS_DIV_HANDLE_IMAGE, TOOLTIP_DIV_HANDLE},
                    {NEXT_DIV_HANDLE_SPRITE, NEXT_DIV_HANDLE_IMAGE, TOOLTIP_DIV_HANDLE}};
    for (const auto& h : kHandles)
        if (CDDSprite* p = scene->NewImageSetAndSprite(h.pszImage, nHandleSet++, h.nId, 1, 1, 0, 0, 4000, true))
        {
            scene->NewToolTip(p, UI_GetLocalBlock(h.pszTip));
            p->Show(false);
        }
    const std::u16string autodeploy = UI_GetLocalText(AUTODEPLOY_KEY);
    if (CDDSprite* pButton = SceneSprite(AUTODEPLOY_SPRITE))
    {
        // Over the button: text blocks are drawn in z order with the sprites.
        const CPt2i at(pButton->m_nX + 8, pButton->m_nY + 6);
        if (CTextBlock* pLabel = scene->NewTextBlock(5, 0, autodeploy.c_str(), at))
            pLabel->m_nZ = pButton->GetZ() + 1;
    }
    LayOutFormation();
}

// Redraws what depends on the formation and the army's facing: description, slot centres,
// detachment markers, faded arrows, unit dots and the icons of placed generals. The slots'
// screenCentre values computed here are what PlaceGeneral, HoverSlots and the slot handles work
// with, so they are stale until this has run after a change.
void CDDModeTctc::LayOutFormation()
{
    // The description text of the formation.
    const bool bDefault = m_nFormationId > 0 && m_nFormationId <= m_nHighestDefaultId;
    // A default formation is described by its number; one of the player's own gets the text
    // without a number.
    std::u16string text = UI_GetLocalText(bDefault ? DESCRIPTION_ID_KEY : DESCRIPTION_NONE_KEY);
    if (bDefault)
        for (char ch : std::to_string(m_nFormationId))
            text.push_back(static_cast<char16_t>(ch));
    m_strDescription.clear();
    // The plain copy keeps ASCII and writes a question mark for each other character; the text on
    // the screen keeps them all.
    for (char16_t ch : text)
        m_strDescription.push_back(ch < 128 ? static_cast<char>(ch) : '?');
    // The description string above is set even without a scene; from here on there must be sprites
    // to place and an army to place them for.
    if (!m_pScene || m_nLocalSide < 0)
        return;
    auto* scene = static_cast<CDDStaticScene*>(m_pScene);
    // The old text block goes first, since this runs again at each change of formation.
    scene->RemoveTextBlock(DESCRIPTION_TEXT, true);
    scene->NewTextBlock(DESCRIPTION_TEXT, 0, text.c_str(), CPt2i(DESCRIPTION_X, DESCRIPTION_Y));

    const CArmyFormation* pFormation = &m_CurrentFormation;
    CDDSprite* pMinimap = SceneSprite(MINIMAP_SPRITE);
    if (!pMinimap)
        return;
    const COrientation& facing = m_Setup.m_aFacing[m_nLocalSide];
    const CPt2i army = BATTLE_GetDeploymentPoint(m_Setup.m_anPositionCode[m_nLocalSide], facing);
    // One factor serves both axes, taken from the minimap's width. If the minimap were 800 pixels
    // wide for a field of 8000 units, the scale would be 0.1 and field x 2500 would lie 250 pixels
    // right of the minimap's left edge.
    const double dScale = static_cast<double>(pMinimap->GetWidth()) / DEPLOYMENT_FIELD_SIZE;
    const auto ToScreen = [&](const CPt2i& p) {
        return CPt2i(static_cast<int>(p.x * dScale + pMinimap->m_nX), static_cast<int>(p.y * dScale + pMinimap->m_nY));
    };
    // A slot beyond the battlefield's edge (a wide formation near a side) is drawn at the minimap's
    // edge, where it can still be seen and reached; the cards' column lies beside the minimap.
    const int nHalfX = m_aSlots[0].pMarker ? m_aSlots[0].pMarker->GetWidth() / 2 : 0;
    // The clamp below keeps the whole marker on the minimap, not just its centre: with the minimap
    // from x 100 to 900 and a marker 30 wide, centres stay within 115 to 885.
    const int nHalfY = m_aSlots[0].pMarker ? m_aSlots[0].pMarker->GetHeight() / 2 : 0;
    for (int i = 0; i < FORMATION_SLOT_COUNT; ++i)
    {
        SSlot& slot = m_aSlots[static_cast<size_t>(i)];
        const CPt2i field = army + pFormation->GetSlotPosition(i, facing, 1.0f);
        const CPt2i at = ToScreen(field);
        slot.screenCentre =
            CPt2i(std::clamp(at.x, pMinimap->m_nX + nHalfX, pMinimap->m_nX + pMinimap->GetWidth() - nHalfX),
                  std::clamp(at.y, pMinimap->m_nY + nHalfY, pMinimap->m_nY + pMinimap->GetHeight() - nHalfY));
    }
    // The detachment markers, turned about the minimap's centre for facings other than east.
    // Their arrows and delay marks turn with them, so that each keeps its direction to the army.
    const CPt2i centre(MINIMAP_X + pMinimap->GetWidth() / 2, MINIMAP_Y + pMinimap->GetHeight() / 2);
    const int nTurns = TctcQuarterTurns(facing);
    for (int i = FORMATION_SLOT_COUNT; i < SLOT_COUNT; ++i)
    {
        SSlot& slot = m_aSlots[static_cast<size_t>(i)];
        slot.screenCentre = DetachmentPoint(i, facing, centre);
        const int nDirection = DetachmentDirection(i, facing);
        // Both arrays are indexed by direction. The slot index lies within the detachments here,
        // so the direction is never the -1 that DetachmentDirection returns for other slots.
        CDDImageSet* pSet = (i >= kFirstDelayMarker ? m_apDelaySets : m_apArrowSets)[static_cast<size_t>(nDirection)];
        if (slot.pMarker && pSet)
            slot.pMarker->SetImageSet(pSet);
    }
    for (int n = 0; n < FADED_ARROW_COUNT; ++n)
        if (CDDSprite* pFaded = m_apFadedArrows[static_cast<size_t>(n)])
        {
            // The rear ambush's place mirrored through the minimap's centre, turned like the markers.
            CPt2i p = kDetachmentPoints[kFirstRearAmbush - FORMATION_SLOT_COUNT + n];
            // Only x is mirrored: with the centre at x 500 a rear ambush at x 202 gives 798 on the
            // opposite edge, at the same height. The turns come after the mirroring, so the arrow
            // stays opposite its ambush whatever the facing.
            p = CPt2i(2 * centre.x - p.x, p.y);
            for (int k = 0; k < nTurns; ++k)
                p = TctcQuarterTurn(p, centre);
            if (CDDImageSet* pSet = m_apFadedSets[static_cast<size_t>(FadedArrowDirection(n, facing))])
                pFaded->SetImageSet(pSet);
            pFaded->SetPos(p.x, p.y, true);
            pFaded->SetZ(900);
        }
    LayOutUnitDots(army, facing, *pMinimap, dScale);
    for (int i = 0; i < SLOT_COUNT; ++i)
    {
        SSlot& slot = m_aSlots[static_cast<size_t>(i)];
        if (slot.pMarker)
        {
            slot.pMarker->SetPos(slot.screenCentre.x, slot.screenCentre.y, true);
            // Markers further down the screen are drawn in front. An icon gets one more than its
            // marker, so a general covers his own slot but not a marker standing lower.
            slot.pMarker->SetZ(slot.screenCentre.y + 1000);
        }
        if (slot.pIcon)
        {
            slot.pIcon->SetPos(slot.screenCentre.x, slot.screenCentre.y, true);
            slot.pIcon->SetZ(slot.screenCentre.y + 1001);
        }
    }
}

// The table point for east, turned clockwise to the facing. For slot 13 at (202, 223) with the
// centre at (500, 380), facing 0 takes three turns, through (657, 82) and (798, 537) to (343,
// 678), and the shift of 25 makes it (343, 703). A slot that is no detachment gets a point far off
// the screen.
CPt2i CDDModeTctc::DetachmentPoint(int nSlot, const COrientation& facing, const CPt2i& centre)
{
    if (nSlot < FORMATION_SLOT_COUNT || nSlot >= SLOT_COUNT)
        return CPt2i(-1000, -1000);
    const int nIndex = nSlot - FORMATION_SLOT_COUNT;
    CPt2i p = kDetachmentPoints[nIndex];
    const int nTurns = TctcQuarterTurns(facing);
    for (int k = 0; k < nTurns; ++k)
        p = TctcQuarterTurn(p, centre);
    if (nTurns == 3) // facing 0: the army's rear is the minimap's lower edge
        p.y += kFacingZeroShiftDown[nIndex];
    return p;
}

// Adding the quarter turns works because the DIRECTION_ values run clockwise in single steps;
// DetachmentDirection depends on the same order. An index outside the faded arrows gives -1, which
// must not be used to index the image sets.
int CDDModeTctc::FadedArrowDirection(int n, const COrientation& facing)
{
    if (n < 0 || n >= FADED_ARROW_COUNT)
        return -1;
    // For east they stand on the right edge and point left, at the army.
    return (DIRECTION_LEFT + TctcQuarterTurns(facing)) % 4;
}

const CDDSprite* CDDModeTctc::GetFadedArrow(int n) const
{
    return n >= 0 && n < FADED_ARROW_COUNT ? m_apFadedArrows[static_cast<size_t>(n)] : nullptr;
}

const CDDSprite* CDDModeTctc::GetCardDecoration(int nCard, bool bOnIcon, int nDecoration) const
{
    if (nCard < 0 || nCard >= CARD_COUNT || nDecoration < 0 || nDecoration >= DECORATION_COUNT)
        return nullptr;
    // A card's row holds the portrait's decorations in its first half and the icon's in its
    // second, the layout DecorateCard fills. An entry is null where the person has no such
    // decoration.
    return m_aapDecorations[static_cast<size_t>(nCard)][static_cast<size_t>(nDecoration + (bOnIcon ? DECORATION_COUNT : 0))];
}

// Adds the small badges to a card's portrait and to its icon as child sprites placed relative to
// their parent. Both passes of the loop share the code and differ in the sheets, the offsets and
// the visibility. It needs the portrait and icon to exist already; a missing one is skipped.
void CDDModeTctc::DecorateCard(int nCard)
{
    SCard& card = m_aCards[static_cast<size_t>(nCard)];
    auto* scene = static_cast<CDDStaticScene*>(m_pScene);
    if (!scene || !card.pPerson)
        return;
    CPerson* pPerson = card.pPerson;
    // The sheets: rows, columns and colour key by decoration: the big card's are the person card's, the
    // small icon's its mini sheets.
    static constexpr SPersonCardSheet kSmall[DECORATION_COUNT] = {
        {"images\\cmn\\cmn_icon_MiniGoldRewardStar.bmp", 5, 1, true},
        {"images\\cmn\\cmn_icon_MiniJobType.bmp", 1, 15, true},
        {"images\\cmn\\cmn_icon_MiniDivType.bmp", 24, 4, true},
        {"images\\cmn\\cmn_icon_miniPortraitStatus.bmp", 10, 5, true},
        {"images\\cmn\\cmn_icon_miniRuler.bmp", 1, 1, true},
        {"images\\cmn\\cmn_icon_miniSpouse.bmp", 1, 1, true},
        {"images\\cmn\\cmn_icon_miniChild.bmp", 1, 1, true},
        {"images\\cmn\\cmn_icon_miniOtherRoyalFamilyMember.bmp", 1, 1, true}};
    // Where each sits on the big card and on the icon (relative to it). The card's division type sits
    // inside the portrait's lower right corner, above the short name under the portrait.
    static const CPt2i kBigAt[DECORATION_COUNT] = {{5, 53}, {46, 3}, {28, 56}, {0, 6},
                                                       {2, 2},  {2, 2},  {2, 2},   {2, 2}};
    static const CPt2i kSmallAt[DECORATION_COUNT] = {{1, 26}, {24, 1}, {-8, 18}, {0, 0},
                                                         {2, 2},  {2, 2},  {2, 2},   {2, 2}};
    const int32_t nLevel = pPerson->GetReward().m_nMilitaryRank;
    // Family badges are left out in network battles: -1 matches none of them in the test below.
    const int nFamily =
        m_Setup.m_nBattleOrigin != CBattleSetupData::ORIGIN_NETWORK ? GAME_GetFamilyIconIndex(pPerson) : -1;
    const int nUnitType = pPerson->GetUnitType();
    for (int nOnIcon = 0; nOnIcon < 2; ++nOnIcon)
    {
        CDDSprite* pParent = nOnIcon ? card.pIcon : card.pPortrait;
        if (!pParent)
            continue;
        const SPersonCardSheet* pSheets = nOnIcon ? kSmall : GAME_GetPersonCardSheet(0);
        const CPt2i* pAt = nOnIcon ? kSmallAt : kBigAt;
        for (int e = 0; e < DECORATION_COUNT; ++e)
        {
            // Stars need a rank above 0 and the division badge a unit type. Of the family badges,
            // counted from DECORATION_RULER, at most the one whose offset equals nFamily is made.
            // Job and status are always wanted.
            const bool bWanted = e == DECORATION_STARS       ? nLevel > 0
                                 : e == DECORATION_DIVISION  ? nUnitType != -1
                                 : e >= DECORATION_RULER     ? e - DECORATION_RULER == nFamily
                                                             : true;
            if (!bWanted)
                continue;
            // The number depends on the badge and on portrait or icon but not on the card, so the
            // first card that needs a sheet loads it and the others share it. The step of 10
            // leaves room for ten kinds of badge per size before the two ranges would meet.
            const int nSet = CARD_SHEET_SET_FIRST + 10 * nOnIcon + e;
            CDDImageSet* pSet = scene->GetImageSet(nSet);
            if (!pSet)
                pSet = scene->NewImageSet(pSheets[e].path, nSet, pSheets[e].rows, pSheets[e].columns, nullptr,
                                          pSheets[e].colourKey);
            if (!pSet)
                continue;
            // The status lies behind the portrait; the others on it.
            const int nZ = e == DECORATION_STATUS && !nOnIcon ? -2 : 1;
            CDDSprite* pDecoration = scene->NewChildSprite2(
                pParent, pSet, CARD_DECORATION_SPRITE_FIRST + nCard * 2 * DECORATION_COUNT + nOnIcon * DECORATION_COUNT + e,
                pAt[e].x, pAt[e].y, nZ);
            if (!pDecoration)
                continue;
            // Picks the cell for the person. Rank 1 shows row 0, and ranks from 5 up share row 4.
            if (e == DECORATION_STARS)
                pDecoration->SetRow(std::min(nLevel, 5) - 1);
            else if (e == DECORATION_JOB)
                pDecoration->SetCol(GAME_GetJobIconIndex(pPerson->GetJob()));
            else if (e == DECORATION_DIVISION)
            {
                // Strength levels 1 to 4 map to columns 0 to 3; a level of 0 or below takes column
                // 0 and one above 4 takes column 3.
                pDecoration->SetCol(std::clamp(pPerson->GetStrengthLevel() - 1, 0, 3));
                pDecoration->SetRow(GAME_GetDivTypeIconIndex(nUnitType, CCastle::GetQuarterOf(pPerson->GetCombatSkill())));
            }
            else if (e == DECORATION_STATUS)
                GAME_SetPortraitStatusSprite(pPerson, pDecoration);
            // The icon's show while the pointer rests on it.
            if (nOnIcon)
            {
                pDecoration->m_bKeepHidden = true;
                pDecoration->Show(false);
            }
            else
                pDecoration->Show(!pParent->IsHidden());
            m_aapDecorations[static_cast<size_t>(nCard)][static_cast<size_t>(nOnIcon * DECORATION_COUNT + e)] = pDecoration;
        }
    }
}

// Shows the badges on one card's icon and hides those on the other icons; -1, or a card whose icon
// is hidden, hides them all. The keep-hidden flag is set before Show, so that both agree.
void CDDModeTctc::ShowIconDecorations(int nCard)
{
    for (int c = 0; c < CARD_COUNT; ++c)
    {
        const SCard& card = m_aCards[static_cast<size_t>(c)];
        const bool bShow = c == nCard && card.pIcon && !card.pIcon->IsHidden();
        for (int e = 0; e < DECORATION_COUNT; ++e)
            if (CDDSprite* p = m_aapDecorations[static_cast<size_t>(c)][static_cast<size_t>(DECORATION_COUNT + e)])
            {
                p->m_bKeepHidden = !bShow;
                p->Show(bShow);
            }
    }
}

int CDDModeTctc::DetachmentDirection(int nSlot, const COrientation& facing)
{
    if (nSlot < FORMATION_SLOT_COUNT || nSlot >= SLOT_COUNT)
        return -1;
    // The table's direction for east plus the facing's quarter turns, wrapped to 0..3. It uses the
    // same turns as DetachmentPoint, so marker and arrow move together.
    return (kDetachmentDirections[nSlot - FORMATION_SLOT_COUNT] + TctcQuarterTurns(facing)) % 4;
}

// Places the dots of the division slots; detachments have none. The slot's point is used without
// the clamping that the markers get, so a division partly beyond the edge shows just the dots that
// lie on the minimap.
void CDDModeTctc::LayOutUnitDots(const CPt2i& army, const COrientation& facing, const CDDSprite& minimap,
                                 double dScale)
{
    // Each slot's division formation places its battalions about the slot's point, each battalion's
    // formation its soldiers about the battalion's point (in field units, scale 1), as the battle
    // places them. A place off the minimap is not drawn.
    const CDivFormationlist& divisions = m_Formations.GetDivFormations();
    const CBattFormationList& battalions = m_Formations.GetBattFormations();
    for (int i = 0; i < FORMATION_SLOT_COUNT; ++i)
    {
        const CPt2i slotPoint = army + m_CurrentFormation.GetSlotPosition(i, facing, 1.0f);
        const COrientation slotFacing = m_CurrentFormation.GetSlotOrientation(i, facing);
        const CDivFormation* pDivision = divisions.FindById(m_CurrentFormation.GetSlotDivFormationId(i));
        for (int b = 0; b < UNIT_DOT_BATTALIONS; ++b)
        {
            // The facing is handed down from army to slot to battalion, and positions are worked
            // out against the facing one level up. Without a division formation the battalions
            // fall on the slot's point with its facing, and without a battalion formation the
            // soldiers fall on the battalion's point.
            const COrientation battFacing = pDivision ? pDivision->GetSlotOrientation(b, slotFacing) : slotFacing;
            const CPt2i battPoint = slotPoint + (pDivision ? pDivision->GetSlotPosition(b, slotFacing, 1.0f) : CPt2i());
            const CBattFormation* pBattalion =
                pDivision ? battalions.FindById(pDivision->GetSlotFormationId(b)) : nullptr;
            for (int u = 0; u < UNIT_DOTS_PER_BATTALION; ++u)
            {
                CDDSprite* pDot = m_apUnitDots[static_cast<size_t>(TctcDotIndex(i, b, u))];
                if (pDot == nullptr)
                    continue;
                const CPt2i field = battPoint + (pBattalion ? pBattalion->GetSlotPosition(u, battFacing, 1.0f) : CPt2i());
                const int x = static_cast<int>(field.x * dScale + minimap.m_nX);
                const int y = static_cast<int>(field.y * dScale + minimap.m_nY);
                pDot->SetPos(x, y, true);
                // The dots' depth is their plain screen y, while markers lie 1000 above theirs,
                // which keeps the dots beneath the markers.
                pDot->SetZ(y);
                // The right and lower edges are excluded: on a minimap from x 100 and 800 wide, x
                // 899 is shown and x 900 is not.
                pDot->Show(x >= minimap.m_nX && x < minimap.m_nX + minimap.GetWidth() && y >= minimap.m_nY &&
                           y < minimap.m_nY + minimap.GetHeight());
            }
        }
    }
}

const CDDSprite* CDDModeTctc::GetUnitDot(int nSlot, int nBattalion, int nUnit) const
{
    if (nSlot < 0 || nSlot >= FORMATION_SLOT_COUNT || nBattalion < 0 || nBattalion >= UNIT_DOT_BATTALIONS ||
        nUnit < 0 || nUnit >= UNIT_DOTS_PER_BATTALION)
        return nullptr;
    return m_apUnitDots[static_cast<size_t>(TctcDotIndex(nSlot, nBattalion, nUnit))];
}

// Gives a slot's whole block of dots one cell. Detachment slots are ignored, so EmptySlot can call
// it for any slot.
void CDDModeTctc::SetSlotDots(int nSlot, int nCell)
{
    if (nSlot < 0 || nSlot >= FORMATION_SLOT_COUNT)
        return;
    for (int n = 0; n < UNIT_DOTS_PER_SLOT; ++n)
        if (CDDSprite* pDot = m_apUnitDots[static_cast<size_t>(nSlot * UNIT_DOTS_PER_SLOT + n)])
            pDot->SetCol(nCell);
}

// Shows which dots of a slot would hold a soldier by setting up a throwaway army from the current
// deployment and reading the units of the division in that slot. The general must already be
// entered in the slot, because GetLocalDeployment reads the slots.
void CDDModeTctc::PreviewDivision(int nSlot)
{
    if (nSlot < 0 || nSlot >= FORMATION_SLOT_COUNT)
        return;
    // Cleared first, so that an early return below leaves the slot shown as having a general but
    // no soldiers.
    SetSlotDots(nSlot, DOT_NO_SOLDIER);
    if (m_nLocalSide < 0 || !m_pBattlefield)
        return;
    // A description of the local army as the start would give it, with the persons of its generals.
    CBattleInfo info;
    BATTLE_FillBattleInfoFromSetup(m_Setup, info);
    info.m_pCampaign = nullptr; // the description only points at it; the preview hands it nowhere
    CArmyInfo& army = info.m_ArmyInfos[m_nLocalSide];
    BATTLE_FillLocalArmyInfo(m_Setup, GetLocalDeployment(), army);
    // The army is set up from the description's persons, so the generals named by id are added
    // here. Ids without a person are skipped, and a person already in the list is not added twice.
    for (int i = 0; i < CArmyInfo::GENERAL_COUNT; ++i)
        if (CPerson* p = m_Persons.FindById(army.GetGeneralID(i)); p != nullptr && !army.m_Persons.Contains(p))
            army.m_Persons.AddTail(p);
    // The army's draws go to a set of its own: the preview moves neither the campaign's set nor the
    // battle's.
    CRandomStreams draws;
    // Declared before the preview army and therefore destroyed after it, so the separate random
    // set is in force for the army's whole life.
    CRandomScope scope(draws);
    CArmy preview(m_nLocalSide, m_pBattlefield.get());
    if (!preview.SetUp(army, m_Formations, m_Setup.m_pCampaign))
        return;
    CDivision* pDivision = preview.FindDivision(nSlot);
    if (pDivision == nullptr)
        return;
    for (CBattalion* pBattalion : pDivision->GetBattalions())
    {
        const int b = pBattalion->GetIndex();
        if (b < 0 || b >= UNIT_DOT_BATTALIONS)
            continue;
        for (const CUnit* pUnit : pBattalion->GetUnits())
        {
            // Indices outside the dot grid are skipped, for battalions above as for units here,
            // since TctcDotIndex would otherwise point into another battalion's or slot's dots.
            const int u = pUnit->GetIndexInBattalion();
            if (u >= 0 && u < UNIT_DOTS_PER_BATTALION)
                if (CDDSprite* pDot = m_apUnitDots[static_cast<size_t>(TctcDotIndex(nSlot, b, u))])
                    pDot->SetCol(DOT_SOLDIER);
        }
    }
}

// The slot whose marker is drawn in front at the point, or -1. On equal depth the lower index
// wins, because a later one must be strictly higher. HoverSlots raises the marker nearest the
// pointer, so after a mouse move that one is also found here.
int CDDModeTctc::SlotAtPoint(const CPt2i& point) const
{
    int nBest = -1;
    int nBestZ = -1;
    for (int i = 0; i < SLOT_COUNT; ++i)
    {
        const SSlot& slot = m_aSlots[static_cast<size_t>(i)];
        if (slot.pMarker && slot.pMarker->HitTest(point, true) && slot.pMarker->GetZ() > nBestZ)
        {
            nBest = i;
            nBestZ = slot.pMarker->GetZ();
        }
    }
    return nBest;
}

// Puts a card's general into a free slot and links both sides: the card's state becomes the slot
// index plus 2, the slot stores the card. Slot 4 thus gives state 6, and the values below 2 are
// left for a card that is not in a slot. Returns false for an empty card, an occupied slot or an
// index out of range.
bool CDDModeTctc::PlaceGeneral(int nCard, int nSlot)
{
    if (nCard < 0 || nCard >= CARD_COUNT || nSlot < 0 || nSlot >= SLOT_COUNT)
        return false;
    SCard& card = m_aCards[static_cast<size_t>(nCard)];
    SSlot& slot = m_aSlots[static_cast<size_t>(nSlot)];
    if (card.pPerson == nullptr || slot.nCard != -1)
    {
        // A refused card that was being dragged goes back to its portrait. One that already stands
        // in a slot keeps its place, because its state is neither dragged nor unplaced.
        if (card.nState == CARD_DRAGGED)
            card.nState = CARD_NOT_PLACED;
        if (card.pPortrait && card.nState == CARD_NOT_PLACED)
            card.pPortrait->Show(true);
        if (card.pIcon && card.nState == CARD_NOT_PLACED)
            card.pIcon->Show(false);
        return false;
    }
    // The old slot is emptied before the new values are written: EmptySlot resets the card's state
    // and shows its portrait, which would undo the placing if it came later.
    if (card.nState >= 2)
        EmptySlot(card.nState - 2);
    card.nState = nSlot + 2;
    slot.nCard = nCard;
    slot.pIcon = card.pIcon;
    if (card.pIcon)
    {
        card.pIcon->SetOpacity(1.0f);
        card.pIcon->SetPos(slot.screenCentre.x, slot.screenCentre.y, true);
        card.pIcon->SetZ(slot.screenCentre.y + 1001);
        card.pIcon->Show(true);
    }
    if (card.pPortrait)
        card.pPortrait->Show(false);
    // Comes last, since the preview builds the army from the slots as they are now.
    PreviewDivision(nSlot);
    return true;
}

// Breaks the link between a slot and its card, returns the general to his portrait and clears the
// slot's dots. An already empty slot is left alone, so calling it twice does no harm.
void CDDModeTctc::EmptySlot(int nSlot)
{
    if (nSlot < 0 || nSlot >= SLOT_COUNT)
        return;
    SSlot& slot = m_aSlots[static_cast<size_t>(nSlot)];
    if (slot.nCard < 0)
        return;
    SCard& card = m_aCards[static_cast<size_t>(slot.nCard)];
    card.nState = CARD_NOT_PLACED;
    if (card.pIcon)
        card.pIcon->Show(false);
    if (card.pPortrait)
        card.pPortrait->Show(true);
    slot.nCard = -1;
    slot.pIcon = nullptr;
    SetSlotDots(nSlot, DOT_NO_GENERAL);
}

// Fills free slots from the lowest index up with the generals not yet placed, the lord first
// because he is card 0. With slots 0 and 2 taken, the next three generals go to 1, 3 and 4.
// Generals already placed stay where they are.
void CDDModeTctc::Autodeploy()
{
    int nSlot = 0;
    for (int c = 0; c < CARD_COUNT; ++c)
    {
        const SCard& card = m_aCards[static_cast<size_t>(c)];
        if (card.pPerson == nullptr || card.nState >= 2)
            continue;
        // The search goes on from the last slot found, since the slots before it are taken by now.
        while (nSlot < SLOT_COUNT && m_aSlots[static_cast<size_t>(nSlot)].nCard != -1)
            ++nSlot;
        if (nSlot == SLOT_COUNT)
            return;
        PlaceGeneral(c, nSlot);
    }
}

// Collects the player's choices in the form the battle's set-up functions take. An empty slot
// leaves its general id at the structure's default. Both the real start and PreviewDivision use
// it, so the preview follows the same deployment.
SLocalDeployment CDDModeTctc::GetLocalDeployment() const
{
    SLocalDeployment local;
    local.nSide = m_nLocalSide;
    local.nFormationId = m_nFormationId;
    local.bComputerDeploysAll = m_bComputerDeploysAll;
    local.bCurrentFormationFile = UsesOwnFormations();
    local.strReplayName = m_strReplayName;
    for (int i = 0; i < SLOT_COUNT; ++i)
    {
        const int nCard = m_aSlots[static_cast<size_t>(i)].nCard;
        if (nCard >= 0 && m_aCards[static_cast<size_t>(nCard)].pPerson)
            local.anGeneralIds[i] = m_aCards[static_cast<size_t>(nCard)].pPerson->GetId();
    }
    return local;
}

void CDDModeTctc::ShowNotice(const char* pszKey, const char* pszFallback)
{
    std::u16string text = UI_GetLocalText(pszKey);
    // Going through unsigned char keeps a character above 127 from being sign-extended: byte E9
    // becomes 00E9 and not FFE9 where char is signed.
    if (text.empty())
        for (const char* p = pszFallback; *p; ++p)
            text.push_back(static_cast<char16_t>(static_cast<unsigned char>(*p)));
    auto* notice = new CDDDlgNotice(FILEID_QUESTION_BACKGROUND_SMALL, CPt2i(NOTICE_X, NOTICE_Y));
    notice->NewTextBlock(0, 0, text.c_str(), CPt2i(50, 50));
    NewDialog(notice);
}

// Checks what must be settled before the battle and then asks for the mode change. With an unsaved
// edit it opens the question and returns; AnswerSaveQuestion calls it again with the edit settled.
// Once the battle is handed over or the set-up is broken it does nothing.
void CDDModeTctc::Start()
{
    if (m_bStarted || m_bBroken)
        return;
    if (m_bFormationModified && !m_bStartRequested)
    {
        // The edited formation is saved, kept for this battle or dropped first; the answer starts.
        m_bStartRequested = true;
        OpenSaveQuestion();
        return;
    }
    const bool bMarshal = m_aSlots[MARSHAL_SLOT].nCard != -1;
    // A missing marshal is accepted when the computer deploys the army or when there is no local
    // army.
    if (!bMarshal && !m_bComputerDeploysAll && m_nLocalSide >= 0)
    {
        ShowNotice(MUST_SELECT_MARSHAL_KEY, "A general must command the marshal's division.");
        return;
    }
    SignalModeChange(MODE_BATTLE3D);
}

// Writes the whole formation set, default and own, to the file a battle reads as the current
// lists. The result tells the caller whether the battle may go on, so a second copy, which writes
// nothing, reports success.
bool CDDModeTctc::WriteCurrentFormations()
{
    // A second copy in the game folder keeps the first copy's formation lists as they are: its battle takes
    // the set from this mode in memory (CBattle3DData::m_LocalFormationBytes).
    if (GAME_IsNetworkGuest())
    {
        WLIB_Log(75, "CDDModeTctc - %s not written: a second copy in this game folder saves nothing\n",
                 CURRENT_FORMATIONS_FILE);
        return true;
    }
    CMyFile file;
    if (!file.Open(CURRENT_FORMATIONS_FILE, "swb"))
    {
        WLIB_Log(75, "CDDModeTctc - cannot open %s for writing\n", CURRENT_FORMATIONS_FILE);
        return false;
    }
    const bool bWritten = m_Formations.Write(file);
    return SAFESAVE_Finish(file, bWritten, "CDDModeTctc", CURRENT_FORMATIONS_FILE);
}

// Going to the battle builds its description first; other targets pass straight to the base. A
// failed step shows a notice and returns before the base call, so the player stays on this screen
// with his deployment and can try again. Once m_bStarted is set a request passes through without
// building a second description.
void CDDModeTctc::SignalModeChange(int modeId)
{
    if ((modeId == MODE_BATTLE3D || modeId == 3) && !m_bStarted)
    {
        // A network battle's commit marks the own army as using the current lists (the other players
        // build it from the lists sent them), so they are written for every network battle.
        if ((UsesOwnFormations() || IsNetworkBattle()) && !WriteCurrentFormations())
        {
            ShowNotice("LOCALTEXT_TCTC_FORMATIONS_NOT_WRITTEN", "The formations could not be written; the battle cannot start.");
            return;
        }
        auto* pData = new CBattle3DData();
        std::string strWhy;
        if (!BATTLE_BuildDescription(m_Setup, m_Persons, m_Formations, GetLocalDeployment(), pData->m_Info,
                                     m_BattlePersons, strWhy))
        {
            WLIB_Log(75, "CDDModeTctc - the battle description cannot be built: %s\n", strWhy.c_str());
            // Until it is wrapped in a unique_ptr further down, the description is a raw pointer
            // that this early return must delete itself.
            delete pData;
            ShowNotice("LOCALTEXT_TCTC_SETUP_BROKEN", "This battle cannot be deployed: its generals or formations are missing.");
            return;
        }
        // A single battle's persons are those of a campaign of the master list (a preset's): the
        // description names it, so that a written description or a replay fights the same battle.
        if (m_Setup.m_nBattleOrigin == CBattleSetupData::ORIGIN_SINGLE_BATTLE && pData->m_Info.m_pCampaign != nullptr)
            pData->m_Info.m_nMenuCampaignId = pData->m_Info.m_pCampaign->GetCampaignId();
        if (IsNetworkBattle())
        {
            // A second copy in the first one's folder writes no current lists: its battle takes them
            // from here.
            if (GAME_IsNetworkGuest() && !m_Formations.GetBytes(pData->m_LocalFormationBytes))
                WLIB_Log(75, "CDDModeTctc - the formation lists do not write for the battle\n");
            // The description goes to the other players first; the battle starts when theirs are here.
            CommitToExchange(std::unique_ptr<CBattle3DData>(pData));
            return;
        }
        HandOverBattle(std::unique_ptr<CBattle3DData>(pData), "battle");
    }
    CDDMode::SignalModeChange(modeId);
}

void CDDModeTctc::HandOverBattle(std::unique_ptr<CBattle3DData> pData, const char* pszWhat)
{
    // Set before anything else: it stops Start, Cancel and StepFormation, and tells Release that
    // the network game goes on, so that its entries stay.
    m_bStarted = true;
    // The persons of a single or network battle outlive this mode: the battle and the after-battle
    // record point at them.
    if (m_bPersonsOwned)
    {
        m_BattlePersons.Clear(false);
        GAME_HoldSingleBattlePersons(m_Persons);
        m_bPersonsOwned = false;
    }
    if (m_pPrevModeData)
    {
        // The description takes the place of the old payload, which is deleted first; from the
        // release on, the mode data owns it.
        delete m_pPrevModeData->m_pModeData;
        m_pPrevModeData->m_pModeData = pData.release();
    }
    WLIB_Log(75, "CDDModeTctc - the %s starts: %d armies on %s\n", pszWhat, m_Setup.m_nArmyCount,
             m_Setup.m_strTerrainName.GetString());
}

void CDDModeTctc::DeleteHeldCampaign()
{
    if (m_Setup.m_pCampaign == nullptr)
        return;
    // The person list points into the campaign, so it is emptied before the campaign is deleted. A
    // held campaign means the persons came from it and not from a file, hence no deleting here.
    m_Persons.Clear(false); // the campaign's persons
    delete m_Setup.m_pCampaign;
    m_Setup.m_pCampaign = nullptr;
    m_Setup.m_bHasRandomSet = false;
}

void CDDModeTctc::Cancel()
{
    // Once the battle is handed over there is nothing left to cancel. A network battle takes its
    // own way out, and a single battle drops its campaign and returns to its menu.
    if (m_bStarted || m_Setup.m_nBattleOrigin == CBattleSetupData::ORIGIN_CAMPAIGN)
        return;
    if (IsNetworkBattle())
    {
        LeaveNetworkBattle();
        return;
    }
    DeleteHeldCampaign();
    CDDMode::SignalModeChange(MODE_SMENU);
}

HRESULT CDDModeTctc::SpecificAction()
{
    if (IsNetworkBattle())
        TickExchange();
    // Deleting means something only for the player's own (or an edited) formation.
    if (CDDSprite* pDelete = SceneSprite(DELETE_SPRITE))
    {
        const bool bDefault = m_nFormationId > 0 && m_nFormationId <= m_nHighestDefaultId;
        // Dimming is a matter of looks: the button still opens its question, and
        // DeleteCurrentFormation decides what may be deleted.
        pDelete->SetOpacity(!m_bFormationModified && bDefault && !m_bStartRequested ? 0.6f : 1.0f);
    }
    return S_OK;
}

void CDDModeTctc::OpenDeleteQuestion()
{
    const int nStyle = g_pLocalTextManager ? g_pLocalTextManager->GetTextBlockIndex(DELETE_QUESTION_KEY) : -1;
    const std::u16string text = UI_GetLocalText(DELETE_QUESTION_KEY);
    auto* question = new CDDDlgConfirm(
        CPt2i(NOTICE_X, NOTICE_Y), FILE_GetFileName(FILEID_QUESTION_BACKGROUND_SMALL),
        FILE_GetFileName(FILEID_OK_BUTTON_SMALL), FILE_GetFileName(FILEID_CANCEL_BUTTON_SMALL), CPt2i(50, 50),
        CPt2i(450, 295), CPt2i(510, 295), nStyle, text.c_str(), false);
    // The tag lets HandleDialogClosing tell this question from other confirm dialogs.
    question->SetSpareValue(DELETE_QUESTION_TAG);
    NewDialog(question);
}

// Turns the mouse and keyboard into calls on the deployment. A left press picks in a fixed order:
// open slot handles first, then the buttons, then the generals. A button acts on the release, and
// just when the pointer is still on it; a drag runs from press to release with m_nDraggedCard
// naming the card.
LRESULT CDDModeTctc::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // While a dialog is open or a mode change is pending, no input reaches the screen. A release
    // that comes then is not seen here either, which is why AnswerSaveQuestion resets the buttons
    // itself.
    if (IsChangeRequested() || m_pCurrentDialog)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    const CPt2i point(static_cast<int>(LOWORD(lParam)), static_cast<int>(HIWORD(lParam)));
    static constexpr int kButtons[] = {OK_SPRITE,   CANCEL_SPRITE,   AUTODEPLOY_SPRITE, RECORD_SPRITE,
                                       NEXT_SPRITE, PREVIOUS_SPRITE, DELETE_SPRITE};
    switch (message)
    {
    case WM_CHAR:
        if ((wParam == 'd' || wParam == 'D') && m_Setup.m_nBattleOrigin != CBattleSetupData::ORIGIN_NETWORK)
            ToggleComputerDeploysAll();
        break;
    case WM_RBUTTONDOWN:
    {
        for (int c = 0; c < CARD_COUNT; ++c)
        {
            const SCard& card = m_aCards[static_cast<size_t>(c)];
            if (card.nState == CARD_NOT_PLACED && card.pPortrait && card.pPortrait->HitTest(point, true))
            {
                ShowPersonCard(c);
                return DefWindowProcA(hwnd, message, wParam, lParam);
            }
        }
        // The portraits were tried first. A slot counts only if it is a division's: detachments
        // cannot be moved or reshaped, so they get no handles.
        const int nSlot = SlotAtPoint(point);
        if (nSlot >= 0 && nSlot < FORMATION_SLOT_COUNT)
            ShowSlotHandles(nSlot);
        break;
    }
    case WM_LBUTTONDOWN:
    {
        m_nPressedButton = -1;
        // With the handles open, the click belongs to them. One beside them closes them and does
        // nothing else, even if a button or a general lies under it.
        if (m_nHandleSlot >= 0)
        {
            const auto OnHandle = [&](int nId)
            {
                const CDDSprite* p = SceneSprite(nId);
                return p && !p->IsHidden() && p->HitTest(point, true);
            };
            if (OnHandle(ROTATE_HANDLE_SPRITE))
                RotateSlot(m_nHandleSlot);
            else if (OnHandle(MOVE_HANDLE_SPRITE))
                m_bMovingSlot = true;
            else if (OnHandle(NEXT_DIV_HANDLE_SPRITE))
                StepSlotDivFormation(m_nHandleSlot, true);
            else if (OnHandle(PREVIOUS_DIV_HANDLE_SPRITE))
                StepSlotDivFormation(m_nHandleSlot, false);
            else
                ShowSlotHandles(-1);
            break;
        }
        for (int nId : kButtons)
            if (CDDSprite* p = SceneSprite(nId); p && !p->IsHidden() && p->HitTest(point, true))
            {
                m_nPressedButton = nId;
                p->SetCol(1);
                // An edited formation is saved or dropped before another one is chosen.
                if ((nId == NEXT_SPRITE || nId == PREVIOUS_SPRITE) && m_bFormationModified)
                {
                    // This step acts on the press, since it opens the save question. Forgetting
                    // the button keeps a later release from stepping a second time.
                    m_nPressedButton = -1;
                    StepFormation(nId == NEXT_SPRITE);
                }
                return DefWindowProcA(hwnd, message, wParam, lParam);
            }
        for (int c = 0; c < CARD_COUNT; ++c)
        {
            SCard& card = m_aCards[static_cast<size_t>(c)];
            // A general is taken from his portrait while unplaced and from his icon while in a
            // slot; the card's state decides which of the two may be hit.
            const bool bOnPortrait = card.nState == CARD_NOT_PLACED && card.pPortrait && card.pPortrait->HitTest(point, true);
            const bool bOnIcon = card.nState >= 2 && card.pIcon && card.pIcon->HitTest(point, true);
            if (!bOnPortrait && !bOnIcon)
                continue;
            // Frees the slot first, while the state still names it. EmptySlot sets the card to
            // unplaced and shows its portrait, so the dragged state and the hidden portrait have
            // to follow.
            if (bOnIcon)
                EmptySlot(card.nState - 2);
            card.nState = CARD_DRAGGED;
            m_nDraggedCard = c;
            if (card.pPortrait)
                card.pPortrait->Show(false);
            if (card.pIcon)
            {
                card.pIcon->Show(true);
                card.pIcon->SetOpacity(0.4f);
                // In front of the slot handles at 4000 and of the markers. PlaceGeneral gives the
                // icon its full opacity and its slot's depth again.
                card.pIcon->SetZ(5000);
                card.pIcon->SetPos(point.x, point.y + 12, true);
            }
            break;
        }
        break;
    }
    case WM_MOUSEMOVE:
        if (m_bMovingSlot && m_nHandleSlot >= 0)
            MoveSlotTo(m_nHandleSlot, point);
        else if (m_nDraggedCard >= 0)
        {
            if (CDDSprite* pIcon = m_aCards[static_cast<size_t>(m_nDraggedCard)].pIcon)
                pIcon->SetPos(point.x, point.y, true);
        }
        else
            HoverSlots(point);
        break;
    case WM_LBUTTONUP:
    {
        m_bMovingSlot = false;
        if (m_nDraggedCard >= 0)
        {
            const int nCard = m_nDraggedCard;
            m_nDraggedCard = -1;
            const int nSlot = SlotAtPoint(point);
            // Dropped beside the slots or on a taken one, the general returns to his portrait. A
            // general taken from a slot does not go back there, as that slot was emptied when the
            // drag began.
            if (nSlot < 0 || !PlaceGeneral(nCard, nSlot))
            {
                SCard& card = m_aCards[static_cast<size_t>(nCard)];
                card.nState = CARD_NOT_PLACED;
                if (card.pIcon)
                    card.pIcon->Show(false);
                if (card.pPortrait)
                    card.pPortrait->Show(true);
            }
        }
        const int nPressed = m_nPressedButton;
        // Cleared before the action runs, so that a dialog or notice opened by it starts without a
        // remembered button.
        m_nPressedButton = -1;
        ReleaseButtons();
        CDDSprite* pPressed = nPressed >= 0 ? SceneSprite(nPressed) : nullptr;
        if (!pPressed || !pPressed->HitTest(point, true))
            break;
        switch (nPressed)
        {
        case OK_SPRITE:
            Start();
            break;
        case CANCEL_SPRITE:
            Cancel();
            break;
        case AUTODEPLOY_SPRITE:
            Autodeploy();
            break;
        case NEXT_SPRITE:
            StepFormation(true);
            break;
        case PREVIOUS_SPRITE:
            StepFormation(false);
            break;
        case DELETE_SPRITE:
            OpenDeleteQuestion();
            break;
        case RECORD_SPRITE:
            ToggleRecord();
            break;
        default:
            break;
        }
        break;
    }
    default: break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Lets go of everything the mode still holds. The order follows ownership: lists that only refer
// to persons or formations are emptied before their owners, and the sprite and image arrays are
// cleared along with the scene they point into. The pointers and flags are reset on the way, as
// the destructor calls this again.
void CDDModeTctc::Release()
{
    // A network battle left without being fought ends the network game here: its entries go.
    if (IsNetworkBattle() && !m_bStarted)
        m_Setup.m_Session.DeleteEntries();
    m_pExchange.reset();
    // A battle still waiting for the other players has a cursor to take off again; this must be
    // tested before the pending battle is reset.
    if (m_pPendingBattle && g_pRenderer)
        g_pRenderer->PopCursor();
    m_pPendingBattle.reset();
    // The battle persons left with the description; the campaign's persons are the campaign's.
    m_BattlePersons.Clear(false);
    DeleteHeldCampaign();
    m_Persons.Clear(m_bPersonsOwned);
    m_bPersonsOwned = false;
    m_CustomFormations.Clear(false); // the formation set owns them
    m_Formations.Clear();
    m_apUnitDots = {};
    m_apArrowSets = {};
    m_apDelaySets = {};
    m_apFadedSets = {};
    m_apFadedArrows = {};
    m_aapDecorations = {};
    ReleaseScene();
}

void CDDModeTctc::HoverSlots(const CPt2i& point)
{
    // The marker nearest the pointer among those under it comes to the front (markers overlap where
    // slots stand close together).
    m_nHoveredSlot = -1;
    long nBest = 0;
    for (int i = 0; i < SLOT_COUNT; ++i)
    {
        const SSlot& slot = m_aSlots[static_cast<size_t>(i)];
        if (!slot.pMarker || slot.pMarker->IsHidden() || !slot.pMarker->HitTest(point, true))
            continue;
        const long dx = point.x - slot.screenCentre.x;
        const long dy = point.y - slot.screenCentre.y;
        // Squared distances are enough to compare: a centre 3 and 4 pixels away gives 25 and beats
        // one 6 pixels away with 36. On a tie the lower slot stays.
        if (m_nHoveredSlot < 0 || dx * dx + dy * dy < nBest)
        {
            m_nHoveredSlot = i;
            nBest = dx * dx + dy * dy;
        }
    }
    // A placed general under the pointer is drawn whole in front; the others fade meanwhile.
    int nIconCard = -1;
    for (int c = 0; c < CARD_COUNT && nIconCard < 0; ++c)
    {
        const SCard& card = m_aCards[static_cast<size_t>(c)];
        if (card.nState >= 2 && card.pIcon && card.pIcon->HitTest(point, true))
            nIconCard = c;
    }
    for (int i = 0; i < SLOT_COUNT; ++i)
    {
        SSlot& slot = m_aSlots[static_cast<size_t>(i)];
        // The extra 1000 lifts the hovered marker over the others as long as their centres are
        // less than 1000 pixels lower: at y 300 it gets 2300, while a marker at y 700 has 1700.
        const int nZ = slot.screenCentre.y + (i == m_nHoveredSlot ? 2000 : 1000);
        if (slot.pMarker)
            slot.pMarker->SetZ(nZ);
        if (!slot.pIcon)
            continue;
        // A slot with an icon has a card, so its card number cannot equal the -1 that stands for
        // no general under the pointer.
        const bool bUnder = slot.nCard == nIconCard;
        slot.pIcon->SetZ(bUnder ? HOVERED_ICON_Z : nZ + 1);
        slot.pIcon->SetOpacity(nIconCard < 0 || bUnder ? 1.0f : 0.4f);
    }
    ShowIconDecorations(nIconCard);
}

// --- editing the formation

void CDDModeTctc::SelectFormation(int32_t nId)
{
    // An id loads that formation from the list into the working copy, dropping edits; -1 keeps the
    // edited copy and only redraws it. The slot editing functions use -1 after marking the copy as
    // modified. An unknown id changes nothing.
    if (nId != -1)
    {
        const CArmyFormation* pFormation = m_Formations.GetArmyFormations().FindByID(nId);
        if (pFormation == nullptr)
        {
            WLIB_Log(75, "CDDModeTctc::SelectFormation - no army formation %d; the current one stays\n", nId);
            return;
        }
        m_CurrentFormation.CopyWholeFrom(*pFormation);
        m_nFormationId = nId;
        m_bFormationModified = false;
    }
    LayOutFormation();
    // Follows the layout, since the handles hang on the slot centres it has just computed.
    LayOutSlotHandles();
}

void CDDModeTctc::StepFormation(bool bNext)
{
    // Steps to the neighbouring formation and wraps at the ends. With ids 1, 2, 3, the next after
    // 3 is 1 and the one before 1 is 3. With unsaved edits it notes the direction and asks first;
    // AnswerSaveQuestion then takes the step.
    if (m_bBroken || m_bStarted)
        return;
    if (m_bFormationModified)
    {
        m_bNextRequested = bNext;
        m_bPreviousRequested = !bNext;
        OpenSaveQuestion();
        return;
    }
    const CArmyFormationList& list = m_Formations.GetArmyFormations();
    // The current id is looked up in the list, so a custom formation's neighbours are those around
    // the one it was made from, not those with the nearest ids.
    const CArmyFormation* pTo = bNext ? list.GetNext(m_nFormationId, 0) : list.GetPrevious(m_nFormationId, 0);
    // At an end the list hands back the formation itself: the step goes round.
    if (pTo != nullptr && pTo->GetId() == m_nFormationId)
        for (const CArmyFormation* p : list)
            if (p->IsSelectable())
            {
                pTo = p;
                if (bNext)
                    break; // the first; the previous step goes on to the last
            }
    if (pTo != nullptr)
        SelectFormation(pTo->GetId());
}

void CDDModeTctc::OpenSaveQuestion()
{
    NewDialog(new CDDDlgSaveTaticForm(CPt2i(NOTICE_X, NOTICE_Y)));
}

// Settles an edited formation and carries on with what raised the question. Yes keeps it as a new
// formation and saves it to the player's file. No before a start keeps it for this battle alone,
// since the battle needs it in the list. No before a step drops the edit.
void CDDModeTctc::AnswerSaveQuestion(bool bYes)
{
    CArmyFormationList& list = m_Formations.GetArmyFormations();
    if (m_bFormationModified && (bYes || m_bStartRequested))
    {
        auto* pNew = new CArmyFormation(0);
        pNew->CopyWholeFrom(m_CurrentFormation);
        // Set after the copy, which would otherwise bring the old id along. With 12 as the highest
        // id, an edit of formation 5 becomes 13 and stands right after 5, so the original stays in
        // the list unchanged.
        pNew->SetId(list.GetMaxID() + 1);
        pNew->SetInsertAfterId(m_nFormationId);
        if (!list.InsertAfterID(m_nFormationId, pNew))
            list.Add(pNew);
        if (bYes)
        {
            m_CustomFormations.InsertSorted(pNew);
            if (WriteCustomFormations())
                m_bCustomFileMissing = false;
            else
            {
                // Offered for this battle still; the battle reads it from the current formation lists.
                m_bFormationKept = true;
                ShowNotice("LOCALTEXT_TCTC_FORMATION_NOT_SAVED", "The formation could not be saved.");
            }
        }
        else
            m_bFormationKept = true;
        m_nFormationId = pNew->GetId();
        // The working copy takes the new identity too, so that it matches the entry just added.
        m_CurrentFormation.SetId(pNew->GetId());
        m_CurrentFormation.SetInsertAfterId(pNew->GetInsertAfterId());
    }
    m_bFormationModified = false;
    // The requests are copied and cleared before acting, so that an answered question leaves none
    // behind for the next one.
    const bool bNext = m_bNextRequested;
    const bool bPrevious = m_bPreviousRequested;
    m_bNextRequested = m_bPreviousRequested = false;
    if (bNext || bPrevious)
    {
        // After the question the step stays at the list's ends.
        const CArmyFormation* pTo =
            bNext ? list.GetNext(m_nFormationId, 0) : list.GetPrevious(m_nFormationId, 0);
        SelectFormation(pTo != nullptr ? pTo->GetId() : m_nFormationId);
    }
    else
        SelectFormation(m_nFormationId);
    ReleaseButtons();
    if (m_bStartRequested)
    {
        // Both this flag and the modified flag are down now, so Start goes on to the marshal check
        // without asking again.
        m_bStartRequested = false;
        Start();
    }
}

// Has three outcomes. One of the player's own formations is removed and the one before it
// selected; a default one is refused with a log line. When there is none before the current one,
// the default lists are loaded afresh and the first is selected.
void CDDModeTctc::DeleteCurrentFormation()
{
    CArmyFormationList& list = m_Formations.GetArmyFormations();
    CArmyFormation* pCurrent = list.FindByID(m_nFormationId);
    const CArmyFormation* pPrevious = list.GetPrevious(m_nFormationId, 0);
    const bool bCustom =
        pCurrent != nullptr &&
        std::find(m_CustomFormations.begin(), m_CustomFormations.end(), pCurrent) != m_CustomFormations.end();
    // At the list's start GetPrevious hands back the formation itself, which is how the first one
    // is recognized.
    if (pCurrent != nullptr && pPrevious != nullptr && pPrevious != pCurrent)
    {
        if (!bCustom)
        {
            // Only the player's own formations are deleted (the button is drawn disabled on the
            // default file's).
            WLIB_Log(75, "CDDModeTctc - formation %d is none of the player's own; it is not deleted\n",
                     m_nFormationId);
            return;
        }
        // The formation leaves both lists before it is deleted, since m_CustomFormations points at
        // the same object. The modified flag goes down as well, because the working copy is
        // replaced next.
        const int32_t nPrevious = pPrevious->GetId();
        m_CustomFormations.Remove(pCurrent);
        list.Remove(pCurrent);
        delete pCurrent;
        m_bFormationModified = false;
        SelectFormation(nPrevious);
        // Rewrites the player's file without the deleted formation, but only when such a file was
        // read or written earlier.
        if (!m_bCustomFileMissing && !WriteCustomFormations())
            ShowNotice("LOCALTEXT_TCTC_FORMATION_NOT_SAVED", "The formation could not be saved.");
        return;
    }
    // The first formation: the default set again. The player's file stays as it is on the disk (its
    // formations are offered again next time); they are not offered for this battle.
    m_CustomFormations.Clear(false);
    m_Formations.Clear();
    if (!m_Formations.Load(FILE_GetFileName(FILEID_DEFAULT_FORMATION_LISTS)) ||
        m_Formations.GetArmyFormations().GetFirst() == nullptr)
    {
        WLIB_Log(75,
                 "CDDModeTctc - the default formations do not read again; the battle cannot be deployed\n");
        m_bBroken = true;
        ShowNotice("LOCALTEXT_TCTC_SETUP_BROKEN",
                   "This battle cannot be deployed: its generals or formations are missing.");
        return;
    }
    // The ids are counted again from the fresh default list, so the test for a default formation
    // stays true to it.
    m_nHighestDefaultId = m_Formations.GetArmyFormations().GetMaxID();
    m_bCustomFileMissing = true;
    m_bFormationKept = false;
    m_bFormationModified = false;
    SelectFormation(m_Formations.GetArmyFormations().GetFirst()->GetId());
}

std::string CDDModeTctc::GetCustomFormationsPath() const
{
    // An empty path means that there is nowhere to save: no current profile, no local side or a
    // civilization out of range. It must name the same file that ReadCustomFormations reads.
    const int32_t nCiv = m_nLocalSide >= 0 ? m_Setup.m_anCivilization[m_nLocalSide] : -1;
    if (m_nProfile < 0 || nCiv < CBattleSetupData::MIN_CIVILIZATION ||
        nCiv > CBattleSetupData::MAX_CIVILIZATION)
        return std::string();
    char path[300];
    std::snprintf(path, sizeof path, CUSTOM_FORMATIONS_FORMAT, m_nProfile, nCiv);
    return path;
}

bool CDDModeTctc::WriteCustomFormations()
{
    const std::string strPath = GetCustomFormationsPath();
    if (strPath.empty())
    {
        WLIB_Log(75, "CDDModeTctc - no profile: the formation is not saved\n");
        return false;
    }
    CMyFile file;
    if (!file.Open(strPath.c_str(), "swb"))
    {
        WLIB_Log(75, "CDDModeTctc - cannot open %s for writing\n", strPath.c_str());
        return false;
    }
    // The file holds all of the player's formations for this profile and civilization, so saving
    // one writes the whole list again.
    const bool bWritten = m_CustomFormations.Write(file);
    return SAFESAVE_Finish(file, bWritten, "CDDModeTctc", strPath.c_str());
}

// --- reshaping a division slot

void CDDModeTctc::RotateSlot(int nSlot)
{
    // The slot's orientation is read against a default one and not the army's facing, so the
    // stored value does not depend on which way this army faces. Setting the modified flag makes a
    // later step or start ask about saving.
    if (nSlot < 0 || nSlot >= FORMATION_SLOT_COUNT)
        return;
    m_CurrentFormation.SetSlotOrientation(
        nSlot, m_CurrentFormation.GetSlotOrientation(nSlot, COrientation()) + COrientation(8, 1));
    m_bFormationModified = true;
    SelectFormation(-1);
}

void CDDModeTctc::MoveSlotTo(int nSlot, const CPt2i& screenPoint)
{
    // The way back from LayOutFormation's field-to-screen step: with the minimap at x 100 and a
    // scale of 0.1, a pointer at x 350 means field x 2500. The width test guards the division by
    // the scale. It runs at each mouse move while the move handle is held, so the slot follows the
    // pointer.
    const CDDSprite* pMinimap = SceneSprite(MINIMAP_SPRITE);
    if (nSlot < 0 || nSlot >= FORMATION_SLOT_COUNT || m_nLocalSide < 0 || !pMinimap ||
        pMinimap->GetWidth() <= 0)
        return;
    const COrientation& facing = m_Setup.m_aFacing[m_nLocalSide];
    const CPt2i army = BATTLE_GetDeploymentPoint(m_Setup.m_anPositionCode[m_nLocalSide], facing);
    const double dScale = static_cast<double>(pMinimap->GetWidth()) / DEPLOYMENT_FIELD_SIZE;
    const CPt2i field(static_cast<int>((screenPoint.x - pMinimap->m_nX) / dScale),
                      static_cast<int>((screenPoint.y - pMinimap->m_nY) / dScale));
    // Into the formation's own axes (x across the facing, y along it), held within the limits there.
    CPt2i offset = field - army;
    // Turns the offset back by the army's facing, in radians, so that the limits apply across and
    // along the formation and not along the map's axes.
    offset.Rotate(-static_cast<double>(facing.GetDegrees()) * 3.141592653589793 / 180.0, false);
    offset.x = std::clamp(offset.x, -SLOT_MOVE_ACROSS_LIMIT, SLOT_MOVE_ACROSS_LIMIT);
    offset.y = std::clamp(offset.y, -SLOT_MOVE_ALONG_LIMIT, SLOT_MOVE_ALONG_LIMIT);
    m_CurrentFormation.SetSlotOffset(nSlot, offset);
    m_bFormationModified = true;
    SelectFormation(-1);
}

void CDDModeTctc::StepSlotDivFormation(int nSlot, bool bNext)
{
    // Changes how the slot's battalions stand, not where the slot is. A negative id from the list
    // means there is nothing to step to, and the formation then stays unmodified.
    if (nSlot < 0 || nSlot >= FORMATION_SLOT_COUNT)
        return;
    const CDivFormationlist& divisions = m_Formations.GetDivFormations();
    const int32_t nId = m_CurrentFormation.GetSlotDivFormationId(nSlot);
    const int32_t nTo = bNext ? divisions.GetNextId(nId) : divisions.GetPreviousId(nId);
    if (nTo < 0)
        return;
    m_CurrentFormation.SetSlotDivFormationId(nSlot, nTo);
    m_bFormationModified = true;
    SelectFormation(-1);
}

void CDDModeTctc::ShowSlotHandles(int nSlot)
{
    // Anything but a division slot, -1 included, closes the handles. A move in progress ends
    // either way, so it cannot carry on with another slot.
    m_nHandleSlot = nSlot >= 0 && nSlot < FORMATION_SLOT_COUNT ? nSlot : -1;
    m_bMovingSlot = false;
    LayOutSlotHandles();
}

void CDDModeTctc::LayOutSlotHandles()
{
    static constexpr struct
    {
        int nId, dx;
    } kHandles[] = {{ROTATE_HANDLE_SPRITE, -20},
                    {MOVE_HANDLE_SPRITE, -10},
                    {NEXT_DIV_HANDLE_SPRITE, 0},
                    {PREVIOUS_DIV_HANDLE_SPRITE, 10}};
    for (const auto& h : kHandles)
        if (CDDSprite* p = SceneSprite(h.nId))
        {
            if (m_nHandleSlot < 0)
            {
                p->Show(false);
                continue;
            }
            // The handles form a row 30 pixels below the slot's centre. For a centre at (400, 300)
            // rotate is at x 380, move at 390, next at 400 and previous at 410, each at y 330.
            const CPt2i centre = m_aSlots[static_cast<size_t>(m_nHandleSlot)].screenCentre;
            p->SetPos(centre.x + h.dx, centre.y + 30, false);
            p->SetZ(4000);
            p->Show(true);
        }
}

void CDDModeTctc::ReleaseButtons()
{
    // The record button is left out: its pressed look stands for a replay name being set and is
    // managed by ToggleRecord and HandleDialogClosing.
    for (int nId : {OK_SPRITE, CANCEL_SPRITE, AUTODEPLOY_SPRITE, NEXT_SPRITE, PREVIOUS_SPRITE, DELETE_SPRITE})
        if (CDDSprite* p = SceneSprite(nId))
            p->SetCol(0);
}

// --- the replay's name and the general's card

void CDDModeTctc::ToggleRecord()
{
    // Switching off clears the name at once, while switching on has to wait for the player's
    // entry: the name is set in HandleDialogClosing.
    if (IsRecordOn())
    {
        m_strReplayName.clear();
        if (CDDSprite* p = SceneSprite(RECORD_SPRITE))
            p->SetCol(0);
        return;
    }
    // The dialog is given this buffer to work in, so it is a member and lives on after this
    // function returns.
    std::snprintf(m_szReplayEntry, sizeof m_szReplayEntry, "%s", m_strReplayName.c_str());
    const std::u16string prompt = UI_GetLocalText(REPLAY_PROMPT_KEY);
    NewDialog(new CDDDlgUserInput(CPt2i(NOTICE_X, NOTICE_Y), CPt2i(450, 295), CPt2i(510, 295), CPt2i(50, 50),
                                  CPt2i(50, 80), m_szReplayEntry, static_cast<int>(sizeof m_szReplayEntry),
                                  prompt.c_str(), FILE_GetFileName(FILEID_QUESTION_BACKGROUND_SMALL),
                                  REPLAY_ENTRY_BAR));
}

void CDDModeTctc::ShowPersonCard(int nCard)
{
    if (nCard < 0 || nCard >= CARD_COUNT || m_aCards[static_cast<size_t>(nCard)].pPerson == nullptr)
        return;
    // The card from the shell's screen registry, with the campaign outside network battles; until the
    // registry has a card the request is only logged.
    SPersonCardRequest request;
    request.person = m_aCards[static_cast<size_t>(nCard)].pPerson;
    request.campaign =
        m_Setup.m_nBattleOrigin != CBattleSetupData::ORIGIN_NETWORK ? m_Setup.m_pCampaign : nullptr;
    request.position = CPt2i(NOTICE_X, NOTICE_Y);
    request.outsideCampaign = request.campaign == nullptr;
    // The registry may have no card to offer; ownership of one that it makes passes to NewDialog.
    if (std::unique_ptr<CDDDialog> card = GAME_GetScreenRegistry().MakePersonCard(nullptr, request))
    {
        NewDialog(card.release());
        return;
    }
    WLIB_Log(100, "CDDModeTctc::ShowPersonCard - no person card to open for person %d\n",
             request.person->GetId());
}

// Reads the answer of a closing dialog by its type and then lets the base handler finish. The
// casts check that the type id and the class agree, so a foreign dialog with the same id is passed
// on untouched.
int CDDModeTctc::HandleDialogClosing(CDDDialog* dialog)
{
    if (dialog == nullptr)
        return 0;
    switch (dialog->GetTypeId())
    {
    case DDDLG_TYPE_SAVE_TACTIC_FORM:
        if (auto* question = dynamic_cast<CDDDlgSaveTaticForm*>(dialog))
            AnswerSaveQuestion(question->m_bYesChosen);
        break;
    case DDDLG_TYPE_CONFIRM:
        // The dialog must be confirmed and carry the delete tag; a cancelled question changes
        // nothing.
        if (auto* confirm = dynamic_cast<CDDDlgConfirm*>(dialog);
            confirm && confirm->m_bConfirmed && confirm->GetSpareValue() == DELETE_QUESTION_TAG)
            DeleteCurrentFormation();
        break;
    case DDDLG_TYPE_USER_INPUT:
        if (auto* input = dynamic_cast<CDDDlgUserInput*>(dialog))
        {
            // Ends the text within the buffer whatever was entered, before it is read as a string.
            // A cancelled entry gives an empty name, and the button's look is then set from the
            // resulting record state.
            m_szReplayEntry[sizeof m_szReplayEntry - 1] = '\0';
            SetReplayName(input->m_bConfirmed ? std::string(m_szReplayEntry) : std::string());
            if (CDDSprite* p = SceneSprite(RECORD_SPRITE))
                p->SetCol(IsRecordOn() ? 1 : 0);
        }
        break;
    default:
        break;
    }
    return CDDMode::HandleDialogClosing(dialog);
}
