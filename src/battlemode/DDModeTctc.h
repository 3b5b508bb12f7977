// The tactical deployment mode (mode 5): between the mode that starts a battle (the single-battle menu,
// the world map's launcher) and the 3-D battle (mode 4). It copies the battle set-up record of its
// payload (CBattleSetup::SetEqualTo), gathers the persons of the battle (the campaign's world armies, or
// the set-up's person file), the local side (the last human side on this machine's slot), the cards of
// the local lord and his subordinates (at most eleven), and the formation set (the default file plus
// the profile's custom formations of the local civilisation). The screen: a minimap of the battlefield
// with the formation's slots drawn on it, the cards, and the buttons (OK, Cancel hidden in campaign
// battles, record, delete custom formation, next/previous formation, autodeploy). Every division slot
// shows the places of its soldiers as unit dots; a general placed in a slot has his division built
// (a throwaway army, as the battle builds it) so that the dots tell the places with a soldier from those
// without. The detachment markers are arrows and delay marks turned with the army's facing; the slot
// markers, detachments, buttons and editing handles carry tooltips.
//
// The player places generals (a card dropped on an empty slot; an occupied slot or no slot returns him
// to his card), autodeploys, and starts: without a general in the marshal's slot a notice; otherwise the
// battle description is built by the model (BATTLE_BuildDescription: the local army from the slots, the
// computer armies deployed, the persons collected, the campaign and its random set moved) and becomes
// mode 4's payload. 'd' (single and campaign battles) lets the computer deploy the local army too.
// The formation is edited as a working copy: next/previous (round the list), a division slot's handles
// (rotate, move within its limits, division formation), the save question before another formation or
// the start, saving as the player's own formation and deleting it; the record button names the replay.
// Cancel (hidden in a campaign battle) deletes the single battle's campaign and goes back to the
// single-battle menu; Escape opens the options, as in every mode. A set-up that cannot be deployed (no
// persons, no lord, no formation) is logged, noticed and left for the menu.
//
// The campaign moves exactly once: into the description at the start, deleted by Cancel or by Release
// when no battle started. While the mode holds a campaign the close-window hook asks first.
#pragma once

#include "army/ArmyFormation.h"
#include "army/ArmyInfo.h"
#include "battle/BattleDeployment.h"
#include "battle/Battlefield.h"
#include "battle/FormationSet.h"
#include "people/PersonList.h"
#include "shell/Battle3DData.h"
#include "shell/BattleSetup.h"
#include "shell/DDMode.h"
#include "shell/ModeIds.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CDDImageSet;
class CDeploymentExchange;
class CDDSprite;

class CDDModeTctc : public CDDMode
{
public:
    static constexpr int SLOT_COUNT = CArmyInfo::GENERAL_COUNT; // 0 marshal, 1..11 divisions, 12..24 detachments
    static constexpr int FORMATION_SLOT_COUNT = 12;
    static constexpr int CARD_COUNT = 12;
    static constexpr int MARSHAL_SLOT = 0;
    // Cards' placement states besides "slot + 2".
    static constexpr int CARD_NOT_PLACED = 0;
    static constexpr int CARD_DRAGGED = 1;
    // Screen.
    static constexpr const char* BACKGROUND = "images\\tctc\\tctc_bkgnd.jpg";
    static constexpr const char* MINIMAP_FORMAT = "images\\tctc\\tctc_%s.bmp";
    static constexpr const char* MINIMAP_DEFAULT = "images\\tctc\\tctc_bttl_data_TerrainDataDefault.bmp";
    static constexpr const char* SLOT_IMAGE = "images\\tctc\\tctc_icon_DivSlot.bmp";
    static constexpr const char* MARSHAL_SLOT_IMAGE = "images\\tctc\\tctc_icon_HQDivSlot.bmp";
    static constexpr const char* RESERVE_SLOT_IMAGE = "images\\tctc\\tctc_icon_ReserveDivSlot.bmp";
    static constexpr const char* DETACHMENT_IMAGE = "images\\tctc\\tctc_icon_ArrowRight.bmp";
    // The detachment markers' arrows and delay marks by direction on the screen: up, right, down, left
    // (a quarter turn clockwise per step).
    static constexpr const char* DETACHMENT_ARROWS[4] = {
        "images\\tctc\\tctc_icon_ArrowUp.bmp", "images\\tctc\\tctc_icon_ArrowRight.bmp",
        "images\\tctc\\tctc_icon_ArrowDown.bmp", "images\\tctc\\tctc_icon_ArrowLeft.bmp"};
    static constexpr const char* DETACHMENT_DELAYS[4] = {
        "images\\tctc\\tctc_icon_DelayUp.bmp", "images\\tctc\\tctc_icon_DelayRight.bmp",
        "images\\tctc\\tctc_icon_DelayDown.bmp", "images\\tctc\\tctc_icon_DelayLeft.bmp"};
    static constexpr int ARROW_IMAGE_SET_FIRST = 33, DELAY_IMAGE_SET_FIRST = 37; // + direction
    // Faded arrows: the places on the edge in front of the army that mirror the rear ambushes (13..15)
    // and take no detachment; they point at the army like the markers, drawn faded, not droppable.
    static constexpr const char* FADED_ARROWS[4] = {
        "images\\tctc\\tctc_icon_FadedArrowUp.bmp", "images\\tctc\\tctc_icon_FadedArrowRight.bmp",
        "images\\tctc\\tctc_icon_FadedArrowDown.bmp", "images\\tctc\\tctc_icon_FadedArrowLeft.bmp"};
    static constexpr int FADED_ARROW_IMAGE_SET_FIRST = 42; // + direction
    static constexpr int FADED_ARROW_COUNT = 3;
    static constexpr int FADED_ARROW_SPRITE_FIRST = 121; // ..123
    // The cards' decorations, on the portrait (the big sheets) and, smaller, on the division icon (the
    // mini sheets): reward stars, job, division type, portrait status, and the family status (ruler,
    // spouse, child, other member of the ruling family) outside network battles.
    enum ECardDecoration
    {
        DECORATION_STARS = 0,
        DECORATION_JOB = 1,
        DECORATION_DIVISION = 2,
        DECORATION_STATUS = 3,
        DECORATION_RULER = 4, // + the family index (ruler, spouse, child, other member)
        DECORATION_COUNT = 8,
    };
    static constexpr int CARD_SHEET_SET_FIRST = 70;      // 70..77 the portrait's, 80..87 the icon's
    static constexpr int CARD_DECORATION_SPRITE_FIRST = 20000; // + card * 16 + (8 on the icon) + decoration
    enum EDirection
    {
        DIRECTION_UP = 0,
        DIRECTION_RIGHT = 1,
        DIRECTION_DOWN = 2,
        DIRECTION_LEFT = 3,
    };
    // The unit dots: one per soldier's place of each battalion of each division slot (0..11), drawn from
    // the three cells of the dot image: no general in the slot, a soldier, a place without a soldier.
    static constexpr int UNIT_DOT_FILE_ID = 299; // "images\tctc\tctc_anim_UnitDot1.bmp"
    static constexpr int UNIT_DOT_BATTALIONS = 4;
    static constexpr int UNIT_DOTS_PER_BATTALION = 20;
    static constexpr int UNIT_DOTS_PER_SLOT = UNIT_DOT_BATTALIONS * UNIT_DOTS_PER_BATTALION;
    static constexpr int UNIT_DOT_COUNT = 12 * UNIT_DOTS_PER_SLOT;
    static constexpr int UNIT_DOT_SPRITE_FIRST = 10000; // ..10959, by slot, battalion, unit
    static constexpr int DOT_NO_GENERAL = 0, DOT_SOLDIER = 1, DOT_NO_SOLDIER = 2;
    // The tooltips of the screen's controls.
    static constexpr const char* TOOLTIP_MARSHAL_SLOT = "LOCALTEXT_TOOLTIP_TCTC_DIVISION_SLOT_MARSHAL";
    static constexpr const char* TOOLTIP_RESERVE_SLOT = "LOCALTEXT_TOOLTIP_TCTC_DIVISION_SLOT_RESERVE";
    static constexpr const char* TOOLTIP_AMBUSH = "LOCALTEXT_TOOLTIP_TCTC_DETACHMENT_AMBUSH";
    static constexpr const char* TOOLTIP_STRIKE = "LOCALTEXT_TOOLTIP_TCTC_DETACHMENT_STRIKE";
    static constexpr const char* TOOLTIP_DELAY = "LOCALTEXT_TOOLTIP_TCTC_DETACHMENT_DELAY";
    static constexpr const char* TOOLTIP_RECORD = "LOCALTEXT_TOOLTIP_TCTC_RECORD_BATTLE";
    static constexpr const char* TOOLTIP_CHANGE_FORMATION = "LOCALTEXT_TOOLTIP_TCTC_CHANGE_FORMATION";
    static constexpr const char* TOOLTIP_DELETE_FORMATION = "LOCALTEXT_TOOLTIP_TCTC_SAVE_FORMATION";
    static constexpr const char* TOOLTIP_ROTATE_HANDLE = "LOCALTEXT_TOOLTIP_TCTC_CHANGE_FORMATION_MANUALLY_ROTATE";
    static constexpr const char* TOOLTIP_MOVE_HANDLE = "LOCALTEXT_TOOLTIP_TCTC_CHANGE_FORMATION_MANUALLY_MOVE";
    static constexpr const char* TOOLTIP_DIV_HANDLE = "LOCALTEXT_TOOLTIP_TCTC_CHANGE_FORMATION_MANUALLY";
    static constexpr int MINIMAP_SPRITE = 24, MINIMAP_X = 200, MINIMAP_Y = 68;
    static constexpr int OK_SPRITE = 7, OK_X = 924, OK_Y = 583;
    static constexpr int CANCEL_SPRITE = 8, CANCEL_X = 924, CANCEL_Y = 623;
    static constexpr int RECORD_SPRITE = 0, RECORD_X = 924, RECORD_Y = 540;
    static constexpr int DELETE_SPRITE = 1, DELETE_X = 924, DELETE_Y = 240;
    static constexpr int NEXT_SPRITE = 5, NEXT_X = 930, NEXT_Y = 201;
    static constexpr int PREVIOUS_SPRITE = 6, PREVIOUS_X = 930, PREVIOUS_Y = 182;
    static constexpr int AUTODEPLOY_SPRITE = 9, AUTODEPLOY_X = 13, AUTODEPLOY_Y = 734;
    static constexpr int DESCRIPTION_TEXT = 4, DESCRIPTION_X = 890, DESCRIPTION_Y = 5;
    static constexpr int SLOT_SPRITE_FIRST = 91;       // 91..102 formation slots, 103..115 detachments
    static constexpr int PORTRAIT_SPRITE_FIRST = 4126; // ..4137
    static constexpr int ICON_SPRITE_FIRST = 77;       // ..88
    static constexpr int LORD_CARD_X = 41, LORD_CARD_Y = 25;
    // The general's name under his card: below the card's frame (the portrait's own name place, 65, lies
    // under the frame's lower edge) and in a light font with a shadow, as the cards' column is dark.
    static constexpr int CARD_NAME_Y = 70;
    static constexpr int CARD_NAME_FONT = 22;
    static constexpr int NOTICE_X = 213, NOTICE_Y = 171;
    static constexpr const char* NOTICE_BACKGROUND = "images\\wrld\\dlgDivInfo_bkgnd_DlgNotEnoughGold.bmp";
    static constexpr const char* MUST_SELECT_MARSHAL_KEY = "LOCALTEXT_TCTC_MUST_SELECT_MARSHALL";
    static constexpr const char* AUTODEPLOY_KEY = "LOCALTEXT_TCTC_AUTODEPLOY";
    static constexpr const char* DESCRIPTION_ID_KEY = "LOCALTEXT_TCTC_ARMY_FORMATION_DESC_FORMATION_ID";
    static constexpr const char* DESCRIPTION_NONE_KEY = "LOCALTEXT_TCTC_ARMY_FORMATION_DESC_NONE";
    static constexpr const char* CURRENT_FORMATIONS_FILE = "data\\cmn\\cmn_data_CurrentFormationLists.fed";
    static constexpr const char* CUSTOM_FORMATIONS_FORMAT = "data\\cmn\\profile%d\\customized_army_formation_clan%d.frm";
    // Editing: the four handles around a division slot picked with the right button, what a slot's
    // move may reach around the army's point (field units along and across the army's facing), the
    // questions' keys.
    static constexpr int MOVE_HANDLE_SPRITE = 117, ROTATE_HANDLE_SPRITE = 118;
    static constexpr int PREVIOUS_DIV_HANDLE_SPRITE = 119, NEXT_DIV_HANDLE_SPRITE = 120;
    static constexpr const char* MOVE_HANDLE_IMAGE = "images\\tctc\\tctc_icon_DivSlotMove.bmp";
    static constexpr const char* ROTATE_HANDLE_IMAGE = "images\\tctc\\tctc_icon_DivSlotRotate.bmp";
    static constexpr const char* PREVIOUS_DIV_HANDLE_IMAGE = "images\\tctc\\tctc_icon_DivSlotPrevForm.bmp";
    static constexpr const char* NEXT_DIV_HANDLE_IMAGE = "images\\tctc\\tctc_icon_DivSlotNextForm.bmp";
    static constexpr int SLOT_MOVE_ALONG_LIMIT = 1500;
    static constexpr int SLOT_MOVE_ACROSS_LIMIT = 2000;
    static constexpr const char* DELETE_QUESTION_KEY = "LOCALTEXT_TCTC_DEL_CUST_ARMY_FORMATION";
    static constexpr const char* REPLAY_PROMPT_KEY = "LOCALTEXT_TCTC_BATTLE_REPLAY_NAME_PROMPT";
    static constexpr const char* REPLAY_ENTRY_BAR = "images\\cmn\\dlgUserInput_EntryBar.bmp";
    static constexpr int REPLAY_NAME_SIZE = 260;
    static constexpr int DELETE_QUESTION_TAG = 1;
    static constexpr int HOVERED_ICON_Z = 32667;

    struct SSlot
    {
        CDDSprite* pMarker = nullptr;
        CDDSprite* pIcon = nullptr; // the placed general's icon
        int nCard = -1;
        CPt2i screenCentre;
    };
    struct SCard
    {
        CPerson* pPerson = nullptr;
        CDDSprite* pPortrait = nullptr;
        CDDSprite* pIcon = nullptr;
        int nState = CARD_NOT_PLACED;
    };

    explicit CDDModeTctc(CPrevModeData* prevModeData);
    ~CDDModeTctc() override;

    HRESULT Init() override;
    HRESULT SpecificAction() override;
    // A network battle: the other players' descriptions, formation sets and chat, and a player leaving.
    HRESULT HandleDirectPlayMessage(void* userContext, DWORD messageType, void* message) override;
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    // For modes 3 and 4 the battle description is built first and becomes the payload.
    void SignalModeChange(int modeId) override;
    void Release() override;
    bool HoldsCampaign() override { return m_Setup.m_pCampaign != nullptr; }
    bool HoldsSavableCampaign() override
    {
        return HoldsCampaign() && m_Setup.m_nBattleOrigin == CBattleSetupData::ORIGIN_CAMPAIGN;
    }

    // --- the deployment (what the screen's input does)
    // The persons, local side, cards and formation set; false with the reason for a set-up that cannot
    // be deployed.
    bool InitArmyData(std::string& strWhy);
    // Card into an empty slot; false (the card goes back) for an occupied slot or an index out of range.
    bool PlaceGeneral(int nCard, int nSlot);
    // The general of a slot back to his card.
    void EmptySlot(int nSlot);
    // Every card not placed into the next free slot, in card order.
    void Autodeploy();
    void ToggleComputerDeploysAll() { m_bComputerDeploysAll = !m_bComputerDeploysAll; }
    // The OK button: a notice without a marshal, else the battle starts (mode 4).
    void Start();
    // Cancel: the single battle's campaign deleted, back to the single-battle menu.
    void Cancel();
    // The replay's name (empty: the battle is not recorded).
    void SetReplayName(const std::string& strName)
    {
        m_strReplayName = strName.substr(0, REPLAY_NAME_SIZE - 1);
    }
    // The record button: off opens the name's question (on when a name is accepted), on clears the
    // name.
    void ToggleRecord();
    bool IsRecordOn() const { return !m_strReplayName.empty(); }
    const std::string& GetReplayName() const { return m_strReplayName; }

    // --- the formation
    // The working copy := the army formation of the id, edits dropped (-1 keeps the working copy), then laid
    // out on the minimap with the description text.
    void SelectFormation(int32_t nId);
    // The next or previous button: on an edited formation the save question opens first (the step
    // follows its answer); otherwise the next or previous selectable formation, round the list's ends.
    void StepFormation(bool bNext);
    // The save question's answer: yes saves the edited formation as the player's own (written at
    // once); no keeps it for this battle only when the battle is being started, else drops it. Then the
    // pending step (which stays at the list's ends) and the pending start.
    void AnswerSaveQuestion(bool bYes);
    // The current formation removed (its predecessor selected; the first one reloads the defaults) and
    // the player's file rewritten. A default formation other than the first is not deleted.
    void DeleteCurrentFormation();
    // Reshaping division slot 0..11: a quarter of a right angle more facing, a move to the screen point
    // (held within the limits around the army's point), the next or previous division formation.
    void RotateSlot(int nSlot);
    void MoveSlotTo(int nSlot, const CPt2i& screenPoint);
    void StepSlotDivFormation(int nSlot, bool bNext);
    // The editing handles around division slot 0..11 (another index hides them).
    void ShowSlotHandles(int nSlot);
    int GetHandleSlot() const { return m_nHandleSlot; }
    // Hover (mouse move without a drag): the nearest marker under the pointer raised; a placed
    // general's icon under the pointer drawn in front and opaque, the other placed ones translucent.
    void HoverSlots(const CPt2i& point);
    int GetHoveredSlot() const { return m_nHoveredSlot; }
    const CArmyFormation& GetCurrentFormation() const { return m_CurrentFormation; }
    bool IsFormationModified() const { return m_bFormationModified; }
    bool IsCustomFileMissing() const { return m_bCustomFileMissing; }
    const CArmyFormationList& GetCustomFormations() const { return m_CustomFormations; }
    // The player's formation file of the local civilisation; empty without a profile.
    std::string GetCustomFormationsPath() const;
    // The general's card (right button on a portrait): the shell's screen registry makes it (with the
    // campaign outside network battles); while it has none the request is logged.
    void ShowPersonCard(int nCard);
    int HandleDialogClosing(CDDDialog* dialog) override;
    // What the screen hands the description builder for the local army.
    SLocalDeployment GetLocalDeployment() const;
    // The dot of unit nUnit of battalion nBattalion of division slot nSlot (null outside the ranges or
    // before the screen is built).
    const CDDSprite* GetUnitDot(int nSlot, int nBattalion, int nUnit) const;
    // The direction (EDirection) a detachment marker (general index 12..24) points on the screen for an
    // army of that facing; -1 for another index.
    static int DetachmentDirection(int nSlot, const COrientation& facing);
    // The screen point of a detachment marker (general index 12..24) for an army of that facing about
    // the minimap's centre: turned by quarter turns from the east layout; at facing 0 the rear
    // ambushes and the rear corners' ambushes move further down, clear of the army's rear slots.
    static CPt2i DetachmentPoint(int nSlot, const COrientation& facing, const CPt2i& centre);
    // Faded arrow 0..2 (null before the screen is built) and the direction it points.
    const CDDSprite* GetFadedArrow(int n) const;
    static int FadedArrowDirection(int n, const COrientation& facing);
    // A card's decoration (null when the card has none of that kind), on the portrait or on the icon.
    const CDDSprite* GetCardDecoration(int nCard, bool bOnIcon, int nDecoration) const;

    const CBattleSetup& GetSetup() const { return m_Setup; }
    // A battle of the lobby (network origin): OK commits to the exchange and the battle starts when every
    // other human player's description is here.
    bool IsNetworkBattle() const { return m_Setup.m_nBattleOrigin == CBattleSetupData::ORIGIN_NETWORK; }
    bool IsWaitingForPlayers() const { return m_pPendingBattle != nullptr; }
    const CDeploymentExchange* GetExchange() const { return m_pExchange.get(); }
    int GetLocalSide() const { return m_nLocalSide; }
    const SCard& GetCard(int n) const { return m_aCards[static_cast<size_t>(n)]; }
    const SSlot& GetSlot(int n) const { return m_aSlots[static_cast<size_t>(n)]; }
    int GetCardCount() const;
    bool GetComputerDeploysAll() const { return m_bComputerDeploysAll; }
    int32_t GetFormationId() const { return m_nFormationId; }
    const CFormationSet& GetFormations() const { return m_Formations; }
    bool IsBroken() const { return m_bBroken; }
    const std::string& GetDescriptionText() const { return m_strDescription; }

private:
    void BuildScene();
    void LayOutFormation();
    void LayOutUnitDots(const CPt2i& army, const COrientation& facing, const CDDSprite& minimap, double dScale);
    void SetSlotDots(int nSlot, int nCell);
    // The division of a formation slot as the battle will build it: the slot's dots show which of its
    // places have a soldier.
    void PreviewDivision(int nSlot);
    void ShowCardsAndSlots();
    void DecorateCard(int nCard);
    // The icon's decorations show while the pointer rests on that icon (nCard; -1 none).
    void ShowIconDecorations(int nCard);
    int SlotAtPoint(const CPt2i& point) const;
    CDDSprite* SceneSprite(int nId) const;
    void ShowNotice(const char* pszKey, const char* pszFallback);
    bool ReadCustomFormations(); // true when the file was read
    bool WriteCurrentFormations();
    bool WriteCustomFormations();
    // The formation set holds formations besides the default file's (the player's, or one kept for
    // this battle): the battle then reads the written current formation lists.
    bool UsesOwnFormations() const { return !m_bCustomFileMissing || m_bFormationKept; }
    void OpenSaveQuestion();
    void OpenDeleteQuestion();
    void LayOutSlotHandles();
    void ReleaseButtons();
    void DeleteHeldCampaign();
    // This machine's slot: the lobby's place in a network battle, else the default one.
    int32_t GetLocalSlot() const;
    // The network battle's exchange (DDModeTctcNet.cpp).
    void StartExchange();
    void CommitToExchange(std::unique_ptr<CBattle3DData> pData);
    // The battle starts: the persons are held for it and its data handed to the battle mode (deleted
    // without a mode to take it); logged as "the <what> starts".
    void HandOverBattle(std::unique_ptr<CBattle3DData> pData, const char* pszWhat);
    void TickExchange();
    void LeaveNetworkBattle();

    CBattleSetup m_Setup;
    int m_nLocalSide = -1;
    CPersonList m_Persons;       // everyone of the battle (owned when read from the person file)
    bool m_bPersonsOwned = false;
    CPersonList m_BattlePersons; // the persons handed over with the description
    CFormationSet m_Formations;
    // The field the preview's armies stand on: the battle's size, no terrain.
    std::unique_ptr<CBattlefield> m_pBattlefield;
    CArmyFormationList m_CustomFormations; // also in m_Formations, which owns them
    int32_t m_nFormationId = -1;
    CArmyFormation m_CurrentFormation{0}; // the working copy the player edits
    bool m_bFormationModified = false;
    bool m_bFormationKept = false;
    bool m_bNextRequested = false;
    bool m_bPreviousRequested = false;
    bool m_bStartRequested = false;
    bool m_bMovingSlot = false;
    int m_nHandleSlot = -1;
    int m_nHoveredSlot = -1;
    char m_szReplayEntry[REPLAY_NAME_SIZE] = {};
    int32_t m_nHighestDefaultId = 0;
    bool m_bCustomFileMissing = true;
    bool m_bComputerDeploysAll = false;
    bool m_bBroken = false;
    bool m_bStarted = false;
    int m_nProfile = -1;
    std::array<SSlot, SLOT_COUNT> m_aSlots{};
    std::array<SCard, CARD_COUNT> m_aCards{};
    std::array<CDDSprite*, UNIT_DOT_COUNT> m_apUnitDots{};
    std::array<CDDImageSet*, 4> m_apArrowSets{};
    std::array<CDDImageSet*, 4> m_apDelaySets{};
    std::array<CDDImageSet*, 4> m_apFadedSets{};
    std::array<CDDSprite*, FADED_ARROW_COUNT> m_apFadedArrows{};
    std::array<std::array<CDDSprite*, 2 * DECORATION_COUNT>, CARD_COUNT> m_aapDecorations{};
    int m_nDraggedCard = -1;
    int m_nPressedButton = -1;
    std::string m_strReplayName;
    std::string m_strDescription;
    // A network battle: the exchange, the description it checks peers against, the battle built at the
    // commit and waiting for the other players, and the players' leaving.
    std::unique_ptr<CDeploymentExchange> m_pExchange;
    std::unique_ptr<CBattleInfo> m_pExpected;
    std::unique_ptr<CBattle3DData> m_pPendingBattle;
    bool m_bNetworkLeft = false;
};
