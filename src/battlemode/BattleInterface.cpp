/*
 * Builds the battle screen's command panel in the 3-D scene and keeps it in step with the battle:
 * flags, order buttons, division buttons with their icons, person cards, minimap markers and the
 * rubber band. Build must run first, because the later methods look sprites up by number or in the
 * arrays it fills. Update then runs with the current time and refreshes icons, warnings and order
 * buttons. Clicks and bands end in SelectDivision or ClearSelection, which change m_Selection, the
 * one list that decides which orders and which card show. m_nPage tells whether the own army's
 * page (0) or the ally's (1) is up, and the two pages use the same screen places, so one must be
 * left before the other is entered.
 */
#include "battlemode/BattleInterface.h"

#include "army/Army.h"
#include "army/ArmyList.h"
#include "battle/BattleInfo.h"
#include "battle/BattleSession.h"
#include "battle/Battlefield.h"
#include "battle/Player.h"
#include "battle/Unit.h"
#include "campaign/Castle.h"
#include "command/Battalion.h"
#include "command/Division.h"
#include "engine/3d/3DScrollScene.h"
#include "engine/3d/Frustum.h"
#include "engine/DDImageSet.h"
#include "engine/DDSprite.h"
#include "engine/LocalTextManager.h"
#include "people/Person.h"
#include "people/Reward.h"
#include "shell/GameHelpers.h"
#include "shell/filedefs.h"
#include "shell/gamedefs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bttlui
{
// Lays the buttons out six to a row by place k, counted from 0. Place 7 is column 1 of row 1: x =
// 464 + 44 = 508, y = 644 + 49 = 693.
CPt2i DivisionButtonPosition(int k)
{
    return CPt2i(464 + 44 * (k % 6), 644 + 49 * (k / 6));
}

// The result indexes BAR_SET, BAR_SPRITE and BAR_PATH, so the band order here and the order of
// those tables must change together. Lower bounds are inclusive: 0.6 is band 1 and 1.2 is band 3,
// while 1.6 and above falls through to band 4.
int MoraleBand(double dRatio)
{
    if (dRatio >= 0.0 && dRatio < 0.6)
        return 0;
    if (dRatio >= 0.6 && dRatio < 0.8)
        return 1;
    if (dRatio >= 0.8 && dRatio < 1.2)
        return 2;
    if (dRatio >= 1.2 && dRatio < 1.6)
        return 3;
    return 4;
}

// Rounds the living share to the nearest of 32 steps, giving rows 0 to 32 for the 33-row bar
// images. 40 of 100 gives 12.8, rounded to 13. A strength above full is held at row 32, and a zero
// or negative count on either side gives row 0 without dividing.
int StrengthRow(int nLive, int nFull)
{
    if (nFull <= 0 || nLive <= 0)
        return 0;
    const double dShare = std::min(static_cast<double>(nLive) / nFull, 1.0);
    return static_cast<int>(std::floor(dShare * 32.0 + 0.5));
}

// Turns a star count into a row of the five-row star images: 1 gives row 0, 3 gives row 2, and 5
// or more gives row 4. The -1 for zero tells UpdateDivisionButton to make no star icon.
int RewardRow(int nCount)
{
    return nCount > 0 ? std::min(nCount, 5) - 1 : -1;
}

// The index found here is added to image set 253 for buttons and 261 for cards, so CODES must stay
// in the order of ORDER_MINI and ORDER_BIG. Code 128 is at index 3, which leads to sets 256 and
// 264. An unlisted code gives -1.
int OrderIconIndex(int32_t nOrderCode)
{
    static constexpr int32_t CODES[8] = {16, 1, 2, 128, 512, 64, 256, 0x10000};
    for (int i = 0; i < 8; ++i)
        if (CODES[i] == nOrderCode)
            return i;
    return -1;
}
} // namespace bttlui

using namespace bttlui;

namespace
{
// Image sets and positions of the tables (docs/battle-interface.md).
struct SButtonRow
{
    // The sprite number and the image set number are separate numberings: the first division order
    // is sprite 120 but set 245. The show and hide methods go by sprite number, while Set goes by
    // the set number.
    int sprite;
    int imageSet;
    int fileId; // 0: the path below
    const char* path;
    int x, y;
    const char* tip;
};

// These buttons belong to neither page: BuildButtons leaves them shown, and no page change touches
// them.
constexpr SButtonRow ZOOM_VIEW[] = {
    {129, 269, 9342, "images\\bttl\\interface\\bttl_btn_IfcZoomMax.bmp", 219, 614,
     "LOCALTEXT_TOOLTIP_ZOOMIN_MAX"},
    {130, 270, 9343, "images\\bttl\\interface\\bttl_btn_IfcZoomIn.bmp", 215, 639,
     "LOCALTEXT_TOOLTIP_ZOOMIN_GRAD"},
    {131, 271, 9344, "images\\bttl\\interface\\bttl_btn_IfcZoomNorm.bmp", 210, 665,
     "LOCALTEXT_TOOLTIP_ZOOM_CENTRE"},
    {132, 272, 9345, "images\\bttl\\interface\\bttl_btn_IfcZoomOut.bmp", 204, 692,
     "LOCALTEXT_TOOLTIP_ZOOMOUT_GRAD"},
    {133, 273, 9346, "images\\bttl\\interface\\bttl_btn_IfcZoomMin.bmp", 199, 719,
     "LOCALTEXT_TOOLTIP_ZOOMOUT_MAX"},
    {134, 32, 0, "images\\bttl\\interface\\bttl_btn_IfcViewNorth.bmp", 79, 608,
     "LOCALTEXT_TOOLTIP_BTTL_CHANGE_VIEW"},
    {135, 33, 0, "images\\bttl\\interface\\bttl_btn_IfcViewSouth.bmp", 79, 750,
     "LOCALTEXT_TOOLTIP_BTTL_CHANGE_VIEW"},
    {136, 34, 0, "images\\bttl\\interface\\bttl_btn_IfcViewWest.bmp", 13, 675,
     "LOCALTEXT_TOOLTIP_BTTL_CHANGE_VIEW"},
    {137, 35, 0, "images\\bttl\\interface\\bttl_btn_IfcViewEast.bmp", 160, 675,
     "LOCALTEXT_TOOLTIP_BTTL_CHANGE_VIEW"},
};

// Two groups of eight, army orders (4 to 11) and division orders (120 to 127), occupy the same
// eight screen places, so one group has to be hidden whenever the other shows. The numbers within
// a group must stay consecutive, because the show methods count upward from the group's first
// sprite.
constexpr SButtonRow ORDERS[] = {
    {4, 4, 0, "images\\bttl\\interface\\bttl_btn_IfcArmyMoveUp.bmp", 912, 621,
     "LOCALTEXT_TOOLTIP_BTTL_ARMY_ORDER_MOVE"},
    {5, 5, 0, "images\\bttl\\interface\\bttl_btn_IfcArmyMoveDown.bmp", 934, 695,
     "LOCALTEXT_TOOLTIP_BTTL_ARMY_ORDER_MOVE"},
    {6, 6, 0, "images\\bttl\\interface\\bttl_btn_IfcArmyMoveLeft.bmp", 877, 657,
     "LOCALTEXT_TOOLTIP_BTTL_ARMY_ORDER_MOVE"},
    {7, 7, 0, "images\\bttl\\interface\\bttl_btn_IfcArmyMoveRight.bmp", 967, 657,
     "LOCALTEXT_TOOLTIP_BTTL_ARMY_ORDER_MOVE"},
    {8, 8, 9350, "images\\bttl\\interface\\bttl_btn_IfcArmyHalt.bmp", 923, 657,
     "LOCALTEXT_TOOLTIP_BTTL_ARMY_ORDER_HALT"},
    {9, 9, 9351, "images\\bttl\\interface\\bttl_btn_IfcArmyRetreat.bmp", 887, 695,
     "LOCALTEXT_TOOLTIP_BTTL_ARMY_ORDER_RETREAT"},
    {10, 10, 9352, "images\\bttl\\interface\\bttl_btn_IfcArmyMoraleDrum.bmp", 955, 621,
     "LOCALTEXT_TOOLTIP_BTTL_ARMY_ORDER_MORALE"},
    {11, 11, 9353, "images\\bttl\\interface\\bttl_btn_IfcArmyFormation.bmp", 868, 621,
     "LOCALTEXT_TOOLTIP_BTTL_ARMY_ORDER_FORMATION"},
    {120, 245, 9313, "images\\bttl\\interface\\bttl_btn_IfcDivOrdersMove.bmp", 868, 621,
     "LOCALTEXT_TOOLTIP_BTTL_DIVISION_ORDER_MOVE"},
    {121, 246, 9314, "images\\bttl\\interface\\bttl_btn_IfcDivOrdersCharge.bmp", 887, 695,
     "LOCALTEXT_TOOLTIP_BTTL_DIVISION_ORDER_CHARGE"},
    {122, 247, 9315, "images\\bttl\\interface\\bttl_btn_IfcDivOrdersAttack.bmp", 877, 657,
     "LOCALTEXT_TOOLTIP_BTTL_DIVISION_ORDER_ATTACK"},
    {123, 248, 9316, "images\\bttl\\interface\\bttl_btn_IfcDivOrdersStandGround.bmp", 934, 695,
     "LOCALTEXT_TOOLTIP_BTTL_DIVISION_ORDER_STAND_GUARD"},
    {124, 249, 9317, "images\\bttl\\interface\\bttl_btn_IfcDivOrdersDefense.bmp", 923, 657,
     "LOCALTEXT_TOOLTIP_BTTL_DIVISION_ORDER_DEFEND"},
    {125, 250, 9318, "images\\bttl\\interface\\bttl_btn_IfcDivOrdersRegroup.bmp", 955, 621,
     "LOCALTEXT_TOOLTIP_BTTL_DIVISION_ORDER_REGROUP"},
    {126, 251, 9319, "images\\bttl\\interface\\bttl_btn_IfcDivOrdersRetreat.bmp", 967, 657,
     "LOCALTEXT_TOOLTIP_BTTL_DIVISION_ORDER_RETREAT"},
    {127, 252, 9320, "images\\bttl\\interface\\bttl_btn_IfcDivOrdersFormation.bmp", 912, 621,
     "LOCALTEXT_TOOLTIP_BTTL_DIVISION_ORDER_FORMATION"},
};

// These five reuse places of the own army's order buttons. They can show only after
// LeaveOwnArmyPage has hidden those, and their sprite numbers must stay consecutive for the loops
// that start at ALLY_ORDER_FIRST.
constexpr SButtonRow ALLY_ORDERS[] = {
    {13, 12, 0, "images\\bttl\\interface\\bttl_btn_IfcFriendlyArmyPrimaryAttk.bmp", 868, 621,
     "LOCALTEXT_TOOLTIP_BTTL_ALLY_ORDER_PRIMARY_ATTACK"},
    {14, 13, 0, "images\\bttl\\interface\\bttl_btn_IfcFriendlyArmyPrimaryDefend.bmp", 912, 621,
     "LOCALTEXT_TOOLTIP_BTTL_ALLY_ORDER_PRIMARY_DEFENSE"},
    {15, 14, 0, "images\\bttl\\interface\\bttl_btn_IfcFriendlyArmySecondaryAttk.bmp", 877, 657,
     "LOCALTEXT_TOOLTIP_BTTL_ALLY_ORDER_SECONDARY_ATTACK"},
    {16, 15, 0, "images\\bttl\\interface\\bttl_btn_IfcFriendlyArmySecondaryDefend.bmp", 923, 657,
     "LOCALTEXT_TOOLTIP_BTTL_ALLY_ORDER_SECONDARY_DEFENSE"},
    {17, 16, 0, "images\\bttl\\interface\\bttl_btn_IfcFriendlyArmyRetreat.bmp", 934, 695,
     "LOCALTEXT_TOOLTIP_BTTL_ARMY_ORDER_RETREAT"},
};

// The flags of a page: big flag and background, small flag (the other page's tab) and background,
// the army flag button and background (sprites, then image sets), the places and the tab's tooltip.
// clang-format off
const SFlagSprites OWN_FLAGS{27, 34, 24, 30, 0, 1,
                             23, 27, 22, 26, 0, 1,
                             {262, 672}, {282, 712}, "LOCALTEXT_TOOLTIP_BTTL_ARMY_FLAG"};
// The image set numbers must differ from those of OWN_FLAGS. Set returns an already loaded set by
// number without looking at the path, so a shared number would put the own army's flag on the
// ally's page.
const SFlagSprites ALLY_FLAGS{28, 35, 25, 31, 19, 20,
                              24, 28, 25, 29, 17, 18,
                              {265, 587}, {287, 627}, "LOCALTEXT_TOOLTIP_BTTL_ARMY_FLAG_ALLY"};
// clang-format on

const char* const ORDER_MINI[8] = {
    "images\\bttl\\interface\\bttl_btn_IfcDivOrdersMoveMini.bmp",
    "images\\bttl\\interface\\bttl_btn_IfcDivOrdersChargeMini.bmp",
    "images\\bttl\\interface\\bttl_btn_IfcDivOrdersAttackMini.bmp",
    "images\\bttl\\interface\\bttl_btn_IfcDivOrdersStandGroundMini.bmp",
    "images\\bttl\\interface\\bttl_btn_IfcDivOrdersDefenseMini.bmp",
    "images\\bttl\\interface\\bttl_btn_IfcDivOrdersRegroupMini.bmp",
    "images\\bttl\\interface\\bttl_btn_IfcDivOrdersRetreatMini.bmp",
    "images\\bttl\\interface\\bttl_btn_IfcDivOrdersFormationMini.bmp",
};
// Same order as ORDER_MINI; one index from OrderIconIndex serves both tables.
const char* const ORDER_BIG[8] = {
    "images\\bttl\\interface\\bttl_btn_IfcDivOrdersMoveBig.bmp",
    "images\\bttl\\interface\\bttl_btn_IfcDivOrdersChargeBig.bmp",
    "images\\bttl\\interface\\bttl_btn_IfcDivOrdersAttackBig.bmp",
    "images\\bttl\\interface\\bttl_btn_IfcDivOrdersStandGroundBig.bmp",
    "images\\bttl\\interface\\bttl_btn_IfcDivOrdersDefenseBig.bmp",
    "images\\bttl\\interface\\bttl_btn_IfcDivOrdersRegroupBig.bmp",
    "images\\bttl\\interface\\bttl_btn_IfcDivOrdersRetreatBig.bmp",
    "images\\bttl\\interface\\bttl_btn_IfcDivOrdersFormationBig.bmp",
};
// Morale bars by band (red, orange, yellow, yellow-green, green): image set and sprite offset.
constexpr int BAR_SET[5] = {829, 830, 833, 831, 832};
// Added to a button's number b to give the bar's sprite number. The offsets lie 52 apart, so the
// bars of different bands and buttons stay distinct as long as b is below 52. Button 3 in band 2
// uses sprite 21241.
constexpr int BAR_SPRITE[5] = {21134, 21342, 21238, 21290, 21186};
const char* const BAR_PATH[5] = {
    "images\\bttl\\interface\\bttl_icon_IfcMoraleStrengthBar_red.bmp",
    "images\\bttl\\interface\\bttl_icon_IfcMoraleStrengthBar_orange.bmp",
    "images\\bttl\\interface\\bttl_icon_IfcMoraleStrengthBar_yellow.bmp",
    "images\\bttl\\interface\\bttl_icon_IfcMoraleStrengthBar_yellowGreen.bmp",
    "images\\bttl\\interface\\bttl_icon_IfcMoraleStrengthBar_green.bmp",
};
const char* const FAMILY_BIG[4] = {
    "images\\cmn\\cmn_icon_bigRuler.bmp", "images\\cmn\\cmn_icon_bigSpouse.bmp",
    "images\\cmn\\cmn_icon_bigChild.bmp", "images\\cmn\\cmn_icon_bigOtherRoyalFamilyMember.bmp"};
const char* const FAMILY_MINI[4] = {
    "images\\cmn\\cmn_icon_miniRuler.bmp", "images\\cmn\\cmn_icon_miniSpouse.bmp",
    "images\\cmn\\cmn_icon_miniChild.bmp", "images\\cmn\\cmn_icon_miniOtherRoyalFamilyMember.bmp"};
constexpr int FAMILY_SPRITE_BUTTON[4] = {20822, 20874, 20926, 20978};
// Card offsets lie 27 apart, against 52 for the buttons, because cards exist for the local army
// alone and are numbered from n + 1. A card number of 27 or more would run into the next role's
// sprites.
constexpr int FAMILY_SPRITE_CARD[4] = {21475, 21502, 21529, 21556};

// Fills a numbered file name. With a %.3d pattern flag 7 becomes 007. The returned string is a
// temporary, so its c_str() may be used within the calling expression but must not be kept. Text
// beyond 259 characters is cut off.
std::string Format(const char* pattern, int n)
{
    char sz[260];
    std::snprintf(sz, sizeof(sz), pattern, n);
    return sz;
}
std::string Format(const char* pattern, const char* s)
{
    char sz[260];
    std::snprintf(sz, sizeof(sz), pattern, s ? s : "");
    return sz;
}
// A row with a file number prefers the name from the file table and falls back to the path written
// in the row when the table has none or an empty one.
const char* PathOf(const SButtonRow& row)
{
    if (row.fileId != 0)
        if (const char* p = FILE_GetFileName(row.fileId); p && *p)
            return p;
    return row.path;
}
// Holds a cell inside the set (a placeholder picture keeps the layout, so this only guards data).
int Clamp(int v, int count)
{
    // The inner max keeps the upper bound at 0 for a set with no cells, since std::clamp requires
    // its low bound not to exceed its high bound.
    return std::clamp(v, 0, std::max(count - 1, 0));
}
} // namespace

// Makes no sprite and looks up no army; that waits for Build.
CBattleInterface::CBattleInterface(C3DScrollScene& scene, const CBattleSession& session,
                                   const CBattleInfo& info, int32_t nLocalArmy,
                                   const CFormationSet* pFormations)
    : m_Scene(scene), m_Session(session), m_Info(info), m_nLocalArmy(nLocalArmy), m_pFormations(pFormations)
{
}

CBattleInterface::~CBattleInterface() = default;

// ---------------------------------------------------------------- factories

CDDSprite* CBattleInterface::Overlay(CDDImageSet* set, int id, int x, int y, int z)
{
    // A z of -1 asks for a depth derived from the screen y. Callers that stack sprites at one
    // place pass their own depth instead, as BuildFlags does with 0x6000 for a flag and 0x5FFF for
    // its background.
    CDDSprite* sprite = m_Scene.NewSprite2(set, id, x, y, z == -1 ? y + OVERLAY_Z : z);
    if (sprite)
        sprite->m_dwFlags |= C3DSCROLL_OVERLAY_FLAG;
    return sprite;
}

// Makes the two-state kind of sprite. The division buttons must come from here, because the
// selection code casts them to CDDCmbSprite without a check to read and set their state.
CDDSprite* CBattleInterface::Toggle(CDDImageSet* set, int id, int x, int y, int z)
{
    CDDSprite* sprite = m_Scene.NewCmb1(set, id, x, y, z == -1 ? y + OVERLAY_Z : z);
    if (sprite)
        sprite->m_dwFlags |= C3DSCROLL_OVERLAY_FLAG;
    return sprite;
}

CDDSprite* CBattleInterface::Child(CDDSprite* parent, CDDImageSet* set, int id, int dx, int dy, int dz)
{
    CDDSprite* sprite = m_Scene.NewChildSprite2(parent, set, id, dx, dy, dz);
    if (sprite)
        sprite->m_dwFlags |= C3DSCROLL_OVERLAY_FLAG;
    return sprite;
}

// The number alone decides whether a set is loaded: when it is already present, the path, the rows
// and the columns of this call are ignored. Two different pictures therefore need two numbers, and
// repeated calls for one picture cost a lookup.
CDDImageSet* CBattleInterface::Set(const char* path, int id, int rows, int columns, bool colorKey)
{
    if (CDDImageSet* set = m_Scene.GetImageSet(id))
        return set;
    return m_Scene.NewImageSet(path, id, rows, columns, nullptr, colorKey);
}

// Accepts a null sprite or key and does nothing then, so the building code can wrap a factory call
// directly. A tag without a text block also leaves the sprite without a tooltip.
void CBattleInterface::ToolTip(CDDSprite* sprite, const char* key)
{
    if (!sprite || !key || !g_pLocalTextManager)
        return;
    if (const CTextBlock* block = g_pLocalTextManager->GetTextBlockByTag(key))
        m_Scene.NewToolTip(sprite, block);
}

// Numbers the portraits 0, 1, 2 in the order they are first asked for and returns the same number
// for the same path afterwards. The small pictures use 142 plus this number and the large ones 317
// plus it. The number has to stay below 103, or the small pictures would reach set 245 of the
// ORDERS table.
int CBattleInterface::ImageId(const std::string& path)
{
    const auto found = m_ImageIds.find(path);
    if (found != m_ImageIds.end())
        return found->second;
    const int id = static_cast<int>(m_ImageIds.size());
    m_ImageIds.emplace(path, id);
    return id;
}

// Matches by army id and not by position in the list. The refusal of negative slots lets callers
// pass m_nAllyArmy unchecked: without an ally it is -1 and the answer is null.
CArmy* CBattleInterface::Army(int nSlot) const
{
    if (nSlot < 0)
        return nullptr;
    for (CArmy* army : m_Session.GetBattlefield().GetArmies())
        if (army && army->GetArmyId() == nSlot)
            return army;
    return nullptr;
}

CDivision* CBattleInterface::FindDivision(int nArmySlot, int n) const
{
    CArmy* army = Army(nArmySlot);
    return army && n >= 0 && n < DIVISIONS ? army->FindDivision(n) : nullptr;
}

// Both comparisons first require a slot of 0 or more, because m_nAllyArmy is -1 without an ally
// and a slot of -1 would otherwise match it.
CDDSprite* CBattleInterface::GetButton(int nArmySlot, int n) const
{
    if (n < 0 || n >= DIVISIONS)
        return nullptr;
    if (nArmySlot >= 0 && nArmySlot == m_nLocalArmy)
        return m_apOwnButton[n];
    if (nArmySlot >= 0 && nArmySlot == m_nAllyArmy)
        return m_apAllyButton[n];
    return nullptr;
}

CDDSprite* CBattleInterface::GetCard(int n) const
{
    return n >= 0 && n < DIVISIONS ? m_apCard[n] : nullptr;
}

bool CBattleInterface::InReplay() const
{
    return m_Info.m_bPlayback;
}

bool CBattleInterface::InNetworkBattle() const
{
    return m_Info.m_nBattleKind == 2;
}

void CBattleInterface::ShowSprite(int id, bool bShow)
{
    if (CDDSprite* sprite = m_Scene.GetSprite(id))
        sprite->Show(bShow);
}

// Averages the morale of the division's units that are present and neither gone nor lost, with
// 1000 as ratio 1.0. Two units at 1300 and 900 give 1.1, which is band 2. With nobody to count it
// returns 0.0, the lowest band, and avoids the division by zero.
double CBattleInterface::MoraleRatio(const CDivision& division)
{
    double dSum = 0.0;
    int nCount = 0;
    for (CBattalion* battalion : division.GetBattalions())
        if (battalion)
            for (CUnit* unit : battalion->GetUnits())
                if (unit && unit->IsPresent() && !unit->IsGone() && !unit->IsLost())
                {
                    dSum += unit->GetMorale();
                    ++nCount;
                }
    return nCount > 0 ? dSum / nCount / 1000.0 : 0.0;
}

// ---------------------------------------------------------------- building

void CBattleInterface::Build()
{
    BuildOwnPanel();
    BuildButtons();
    // Must come before the division buttons and cards: UpdateDivisionButton fetches the icon sets
    // by number and does not load them itself.
    BuildSharedImageSets();
    // This finds the ally and sets m_nAllyArmy, so it has to run before the first use of that slot
    // below.
    BuildAlliedPanel();
    BuildDivisionButtons(m_nLocalArmy, OWN_BUTTON_FIRST);
    if (HasAlly())
        BuildDivisionButtons(m_nAllyArmy, ALLY_BUTTON_FIRST);
    m_ArmyPanel.Build(m_Scene, m_pFormations, true, CPt2i(827, 607));
    m_DivisionPanel.Build(m_Scene, m_pFormations, false, CPt2i(827, 607));
    BuildSprites();
    // Comes last because it shows and hides sprites by number, which works only once they exist.
    // LeaveAllyPage then puts the ally's freshly made sprites into their hidden state and leaves
    // its small flag tab visible.
    EnterOwnArmyPage();
    if (HasAlly())
        LeaveAllyPage();
}

void CBattleInterface::BuildOwnPanel()
{
    const char* tab = FILE_GetFileName(9288);
    Overlay(Set(tab && *tab ? tab : "images\\bttl\\interface\\bttl_icon_IfcRomePanelLeftTab1.bmp", 19, 1, 1,
                true),
            LEFT_TAB, 0, 512, 0x5FFF);
    // The panel background above is made in any case; the flags need the local army's entry in the
    // description, so an index outside that table stops here.
    if (m_nLocalArmy < 0 || m_nLocalArmy >= static_cast<int>(std::size(m_Info.m_ArmyInfos)))
        return;
    BuildFlags(m_Info.m_ArmyInfos[m_nLocalArmy], OWN_FLAGS);
}

// Makes one page's three flags, each as a flag over a background in the nation's colour. The flag
// pictures are loaded with the colour key and stand one depth step above (0x6000 over 0x5FFF), so
// the background shows around them. SFlagSprites supplies the numbers, which lets both pages share
// this code.
void CBattleInterface::BuildFlags(const CArmyInfo& army, const SFlagSprites& ids)
{
    const int flag = army.mm_nNationFlagID;
    const char* colour = GAME_GetColorName(army.m_nNationColor);
    Overlay(Set(Format("images\\cmn\\nationflags\\cmn_anim_NationFlag%.3d.bmp", flag).c_str(), ids.bigSet, 1,
                1, true),
            ids.big, ids.bigAt.x, ids.bigAt.y, 0x6000);
    Overlay(Set(Format("images\\cmn\\nationflags\\cmn_anim_NationFlagBkgnd%s.bmp", colour).c_str(),
                ids.bigBkgndSet, 1, 1, true),
            ids.bigBkgnd, ids.bigAt.x, ids.bigAt.y, 0x5FFF);
    ToolTip(Overlay(Set(Format("images\\cmn\\nationflags\\cmn_anim_NationFlag%.3dMini.bmp", flag).c_str(),
                        ids.smallSet, 1, 1, true),
                    ids.small, ids.smallAt.x, ids.smallAt.y, 0x6000),
            ids.tip);
    // The background carries the same tooltip as the small flag, so the tip does not depend on
    // which of the two sprites is hit.
    ToolTip(
        Overlay(Set(Format("images\\cmn\\nationflags\\cmn_anim_NationFlagBkgnd%sMini.bmp", colour).c_str(),
                    ids.smallBkgndSet, 1, 1, true),
                ids.smallBkgnd, ids.smallAt.x, ids.smallAt.y, 0x5FFF),
        ids.tip);
    Toggle(Set(Format("images\\cmn\\nationflags\\cmn_btn_NationFlagBkgnd%s.bmp", colour).c_str(),
               ids.buttonBkgndSet, 1, 2, false),
           ids.buttonBkgnd, 360, 635, 0x5FFF);
    Toggle(Set(Format("images\\cmn\\nationflags\\cmn_btn_NationFlag%.3d.bmp", flag).c_str(), ids.buttonSet, 1,
               2, true),
           ids.button, 360, 635, 0x6000);
}

void CBattleInterface::BuildButtons()
{
    for (const SButtonRow& row : ZOOM_VIEW)
        ToolTip(Toggle(Set(PathOf(row), row.imageSet, 1, 2, false), row.sprite, row.x, row.y, -1), row.tip);
    // Order buttons start hidden; which group appears is decided by the selection when the own
    // page is entered.
    for (const SButtonRow& row : ORDERS)
    {
        CDDSprite* sprite = Toggle(Set(PathOf(row), row.imageSet, 1, 2, false), row.sprite, row.x, row.y, -1);
        ToolTip(sprite, row.tip);
        if (sprite)
            sprite->Show(false);
    }
}

// Loads the icon pictures that buttons and cards share. The row counts are bound to the helpers
// above: 5 star rows for RewardRow's 0 to 4, and 33 bar rows for StrengthRow's 0 to 32.
void CBattleInterface::BuildSharedImageSets()
{
    Set("images\\cmn\\cmn_icon_MiniGoldRewardStar.bmp", 837, 5, 1, true);
    Set("images\\cmn\\cmn_icon_MiniJobType.bmp", 838, 1, 15, true);
    Set("images\\cmn\\cmn_icon_MiniDivType.bmp", 836, 24, 4, true);
    for (int i = 0; i < 4; ++i)
    {
        Set(FAMILY_BIG[i], 842 + i, 1, 1, true);
        Set(FAMILY_MINI[i], 846 + i, 1, 1, true);
    }
    for (int i = 0; i < 8; ++i)
    {
        Set(ORDER_MINI[i], 253 + i, 1, 1, true);
        Set(ORDER_BIG[i], 261 + i, 1, 1, true);
    }
    for (int i = 0; i < 5; ++i)
        Set(BAR_PATH[i], BAR_SET[i], 33, 1, false);
    Set("images\\bttl\\interface\\bttl_icon_IfcLittleRedX.bmp", 834, 1, 1, true);
    // The large versions (the image-set step of the loading in the game).
    Set("images\\cmn\\cmn_icon_GoldRewardStar.bmp", 840, 5, 1, true);
    Set("images\\cmn\\cmn_icon_JobType.bmp", 841, 1, 15, true);
    Set("images\\cmn\\cmn_icon_DivType.bmp", 839, 24, 4, true);
}

// Takes the first army in battlefield order that the local player counts as an ally; further
// allies get no page. It returns false and leaves m_nAllyArmy at -1 when there is none.
bool CBattleInterface::BuildAlliedPanel()
{
    CArmy* local = Army(m_nLocalArmy);
    if (!local)
        return false;
    // The relation as the description gives it (the local army's player record): the battle's armies
    // built from a description do not take over their records' relations yet.
    const CPlayer& player = m_Info.m_ArmyInfos[m_nLocalArmy].m_Player;
    for (CArmy* army : m_Session.GetBattlefield().GetArmies())
        if (army && army != local && player.GetRelation(army->GetArmyId()) == PLAYER_RELATION_ALLY)
        {
            m_nAllyArmy = army->GetArmyId();
            break;
        }
    // An ally without an entry in the description has no flag or colour to show, so the slot is
    // set back to -1 and the panel behaves as if there were no ally.
    if (m_nAllyArmy < 0 || m_nAllyArmy >= static_cast<int>(std::size(m_Info.m_ArmyInfos)))
    {
        m_nAllyArmy = -1;
        return false;
    }
    for (const SButtonRow& row : ALLY_ORDERS)
    {
        CDDSprite* sprite = Toggle(Set(PathOf(row), row.imageSet, 1, 2, false), row.sprite, row.x, row.y, -1);
        ToolTip(sprite, row.tip);
        if (sprite)
            sprite->Show(false);
    }
    BuildFlags(m_Info.m_ArmyInfos[m_nAllyArmy], ALLY_FLAGS);
    return true;
}

void CBattleInterface::BuildDivisionButtons(int nArmySlot, int nFirstId)
{
    if (!Army(nArmySlot))
        return;
    CDDSprite** buttons = nFirstId == OWN_BUTTON_FIRST ? m_apOwnButton : m_apAllyButton;
    // k counts the places used, n the division numbers. A skipped division leaves no gap: without
    // division 3, division 4 takes place 3. The sprite number and the array index still follow n,
    // which is what the click methods decode.
    int k = 0;
    for (int n = 0; n < DIVISIONS; ++n)
    {
        CDivision* division = FindDivision(nArmySlot, n);
        if (!division || division->GetArrivalFrame() == -2)
            continue;
        CPerson* general = division->GetGeneral();
        const std::string portrait = general ? general->GetPortraitFile(true) : "";
        // Drops the last four characters, the extension, before adding the new ending, so a.bmp
        // becomes aMini.bmp.
        std::string mini = portrait.size() >= 4 ? portrait.substr(0, portrait.size() - 4) : std::string();
        mini += "Mini.bmp";
        const int setId = 142 + ImageId(portrait);
        CDDImageSet* set = Set(mini.c_str(), setId, 1, 2, false);
        const CPt2i at = DivisionButtonPosition(k);
        CDDSprite* button = Toggle(set, nFirstId + n, at.x, at.y, -1);
        ++k;
        if (!button)
            continue;
        // Divisions numbered 12 and up may still be on their way, so their buttons wait for Update
        // to show them. Hiding must come before UpdateDivisionButton, which gives the icons the
        // visibility the button has at that moment.
        if (n > 11)
            button->Show(false);
        buttons[n] = button;
        // The number passed here is the base of the icons' sprite numbers. Own buttons count from
        // 1 and allied ones from ALLY_BUTTON_NUMBER_BASE, which keeps the icons of the two armies
        // apart.
        UpdateDivisionButton(button, n + (nFirstId == OWN_BUTTON_FIRST ? 1 : ALLY_BUTTON_NUMBER_BASE),
                             general, false, nArmySlot, false);
    }
}

void CBattleInterface::BuildSprites()
{
    if (CDDSprite* leave =
            Toggle(Set("images\\cmn\\cmn_btn_cancelSmall.bmp", 3, 1, 2, false), LEAVE_BUTTON, 900, 50, -1))
        leave->Show(false);
    // The knob takes its depth from the track plus one, so it is made only when the track exists.
    if (CDDSprite* track =
            Overlay(Set("images\\bttl\\interface\\bttl_icon_ifcpitchslider.bmp", 30, 1, 1, false),
                    PITCH_TRACK, 191, 620, -1))
        Overlay(Set("images\\bttl\\interface\\bttl_icon_ifcpitchsliderknob.bmp", 31, 1, 1, false), PITCH_KNOB,
                217, 693, track->GetZ() + 1);
    // Loaded before the cards below, because UpdateDivisionButton looks set 835 up by number when
    // it makes a card's red X.
    Set("images\\bttl\\interface\\bttl_icon_IfcBigRedX.bmp", 835, 1, 1, true);
    if (CArmy* local = Army(m_nLocalArmy))
        for (CDivision* division : local->GetDivisions())
        {
            if (!division || division->GetNumber() < 0 || division->GetNumber() >= DIVISIONS)
                continue;
            const int n = division->GetNumber();
            CPerson* general = division->GetGeneral();
            const std::string portrait = general ? general->GetPortraitFile(true) : "";
            CDDImageSet* set = Set(portrait.c_str(), 317 + ImageId(portrait), 1, 1, true);
            CDDSprite* card = m_Scene.NewOverlayTextSprite(set, CARD_FIRST + n,
                                                           general ? general->GetShortName().c_str() : u"",
                                                           GAME_PERSON_CARD_FONT, 364, 645, 32667);
            if (card)
            {
                // Hidden before the icons are made, so that they start hidden with their card. All
                // cards share one place, and the selection decides which is seen.
                card->Show(false);
                m_apCard[n] = card;
                UpdateDivisionButton(card, n + 1, general, true, m_nLocalArmy, false);
            }
            const int arrival = division->GetArrivalFrame();
            // A marker is made for divisions above 11 that have a real arrival frame; -2, -1 and
            // the largest int are left out.
            if (n > 11 && arrival != -2 && arrival != -1 && arrival < 0x7FFFFFFF)
            {
                // The arrow by the facing's octant (odd octants take the nearer arrow counter-clockwise).
                int octant =
                    static_cast<int>(std::floor(division->GetFacing().GetDegrees() * 0.0222222 + 0.5)) % 8;
                // The % operator keeps the sign in C++, so a facing of -90 degrees gives -2 and
                // needs 8 added to become octant 6 instead of a negative array index.
                if (octant < 0)
                    octant += 8;
                static constexpr int ARROWS[8] = {315, 315, 314, 314, 316, 316, 313, 313};
                const CFloatRect field = m_Scene.GetFieldRect();
                // The division's position counts from the field's top-left corner, so that corner
                // is added before the conversion to the minimap and then to the screen.
                const CPt2i at = m_Scene.MiniMapToScreen(
                    m_Scene.FieldToMiniMap(division->GetPosition() +
                                           CPt2i(static_cast<int>(field.left), static_cast<int>(field.top))));
                if (CDDSprite* marker = Overlay(m_Scene.GetImageSet(ARROWS[octant]), ARRIVAL_MARKER_FIRST + n,
                                                at.x, at.y, at.y + 25075))
                {
                    marker->m_dwFlags |= C3DSCROLL_MINIMAP_FLAG;
                    marker->SetPos(at.x, at.y, true);
                    marker->Show(false);
                    m_apArrival[n] = marker;
                }
            }
        }
    if (CDDSprite* marker = Overlay(
            Set("Images\\bttl\\interface\\bttl_icon_IfcFriendlyArmyOrderForMiniMap.bmp", 828, 1, 1, true),
            ORDER_TARGET_MARKER, 0, 0, -1))
    {
        marker->m_dwFlags |= C3DSCROLL_MINIMAP_FLAG;
        marker->Show(false);
    }
}

// ---------------------------------------------------------------- the icons

void CBattleInterface::UpdateDivisionButton(CDDSprite* pParent, int b, CPerson* pGeneral, bool bCard,
                                            int nArmySlot, bool bRedX)
{
    // Works both for the first setup and for every later refresh, for buttons and cards alike. The
    // division is found through its general, so a null general or one who leads no division of
    // this army changes nothing.
    CArmy* army = Army(nArmySlot);
    if (!pParent || !pGeneral || !army)
        return;
    CDivision* division = nullptr;
    for (CDivision* d : army->GetDivisions())
        if (d && d->GetGeneral() == pGeneral)
        {
            division = d;
            break;
        }
    if (!division)
        return;
    // The parent's own visibility is read afresh on each call and handed to its icons, which is
    // how they follow it when a page change shows or hides the button.
    const bool bShown = !pParent->IsHidden();
    // Finds or makes an icon and gives it the parent's visibility.
    auto icon = [&](int setId, int id, int dx, int dy, int dz) -> CDDSprite*
    {
        // The set number and the offsets matter only when the icon is first made. A later call
        // finds the sprite by number and changes nothing but its visibility, so callers choose the
        // cell afterwards.
        CDDSprite* sprite = m_Scene.GetSprite(id);
        if (!sprite)
            sprite = Child(pParent, m_Scene.GetImageSet(setId), id, dx, dy, dz);
        if (sprite)
            sprite->Show(bShown);
        return sprite;
    };
    // Reward stars.
    const int row = RewardRow(pGeneral->GetReward().m_nMilitaryRank);
    if (row >= 0)
        if (CDDSprite* stars = bCard ? icon(840, b + 21421, 5, 53, 1) : icon(837, b + 20718, 1, 26, 1))
            stars->SetRow(Clamp(row, stars->GetImageSet() ? stars->GetImageSet()->GetRows() : 0));
    // Job.
    if (CDDSprite* job = bCard ? icon(841, b + 21448, 46, 3, 1) : icon(838, b + 20770, 24, 1, 1))
        job->SetCol(Clamp(GAME_GetJobIconIndex(pGeneral->GetJob()),
                          job->GetImageSet() ? job->GetImageSet()->GetColumns() : 0));
    // The red X: kept hidden unless asked for while the parent is shown.
    if (CDDSprite* redX = bCard ? icon(835, b + 20639, 0, 0, 5) : icon(834, b + 21082, 0, 0, 5))
    {
        redX->m_bKeepHidden = true;
        redX->Show(bRedX && bShown);
    }
    // The current order: an existing icon takes the set of the new code; other codes keep the last.
    const int order = OrderIconIndex(division->GetCurrentOrder().GetType());
    {
        const int id = b + (bCard ? 21583 : 21030);
        // Code 128 has index 3 and so takes set 256 on a button or 264 on a card. With -1 no icon
        // is made, and an existing one is left with its picture.
        const int setId = order >= 0 ? (bCard ? 261 : 253) + order : -1;
        CDDSprite* sprite = m_Scene.GetSprite(id);
        if (!sprite && setId >= 0)
            sprite = Child(pParent, m_Scene.GetImageSet(setId), id, bCard ? 46 : 21, bCard ? 46 : 20, 1);
        else if (sprite && setId >= 0)
            if (CDDImageSet* set = m_Scene.GetImageSet(setId))
                sprite->SetImageSet(set);
        if (sprite)
            sprite->Show(bShown);
    }
    // Morale and strength bar (buttons only): the band's own bar, the other bands' bars hidden.
    if (!bCard)
    {
        // Each band has its own bar sprite, so a change of band means hiding one and showing
        // another. The loop hides the other four first; icon then finds or makes the bar of the
        // current band and sets its row from the living units against the full division size.
        const int band = MoraleBand(MoraleRatio(*division));
        for (int i = 0; i < 5; ++i)
            if (i != band)
                if (CDDSprite* other = m_Scene.GetSprite(b + BAR_SPRITE[i]))
                    other->Show(false);
        if (CDDSprite* bar = icon(BAR_SET[band], b + BAR_SPRITE[band], 0, 40, 1))
            bar->SetRow(Clamp(StrengthRow(division->GetUnitCount(true, true),
                                          CCastle::GetDivisionSize(pGeneral->GetUnitType())),
                              bar->GetImageSet() ? bar->GetImageSet()->GetRows() : 0));
    }
    // Family role: not in a network battle.
    if (!InNetworkBattle())
    {
        const int family = GAME_GetFamilyIconIndex(pGeneral);
        if (family >= 0)
            bCard ? icon(842 + family, b + FAMILY_SPRITE_CARD[family], 2, 2, 1)
                  : icon(846 + family, b + FAMILY_SPRITE_BUTTON[family], 2, 2, 1);
    }
    // Division type.
    if (pGeneral->GetUnitType() != -1)
        if (CDDSprite* type = bCard ? icon(839, b + 21394, -8, 75, 1) : icon(836, b + 20666, -3, 31, 1))
            if (CDDImageSet* set = type->GetImageSet())
            {
                // Strength levels count from 1 and columns from 0: level 1 takes column 0 and
                // level 4 column 3 of the four-column set.
                type->SetCol(Clamp(pGeneral->GetStrengthLevel() - 1, set->GetColumns()));
                type->SetRow(
                    Clamp(GAME_GetDivTypeIconIndex(pGeneral->GetUnitType(),
                                                   CCastle::GetQuarterOf(pGeneral->GetCombatSkill())),
                          set->GetRows()));
            }
}

bool CBattleInterface::WarningFlag(const CDivision& division, DWORD dwNow) const
{
    CPerson* general = division.GetGeneral();
    if (!general)
        return false;
    // Tested before the clock, so a dead general gives a steady warning while the wounded case
    // below blinks.
    if (!general->IsAlive())
        return true;
    // Lets the warning through in even seconds only: at 4500 ms the quotient is 4 and the check
    // goes on, at 5200 ms it is 5 and the answer is false. The result is one second on and one
    // second off.
    if ((dwNow / 1000) % 2 != 0)
        return false;
    const CBattList& battalions = division.GetBattalions();
    if (battalions.GetCount(false) < 1 || !battalions.GetAt(0))
        return false;
    const CUnit* leader = battalions.GetAt(0)->GetLeaderUnit(true, false, true);
    return leader && leader->GetHitPoints() < 70;
}

void CBattleInterface::Update(DWORD dwNow)
{
    // Skipped on the ally's page, where these buttons would appear on top of the allied orders at
    // the same places.
    if (m_nPage == 0)
    {
        const bool bSelected = !m_Selection.empty();
        ShowArmyOrderButtons(!bSelected);
        ShowDivisionOrderButtons(bSelected);
    }
    for (int n = 0; n < DIVISIONS; ++n)
    {
        if (CDivision* division = FindDivision(m_nLocalArmy, n); division && m_apOwnButton[n])
        {
            // A late division's button appears on the own page once it is on the field.
            if (n > 11 && m_nPage == 0 && m_apOwnButton[n]->IsHidden() && division->IsOnField())
                m_apOwnButton[n]->Show(true);
            UpdateDivisionButton(m_apOwnButton[n], n + 1, division->GetGeneral(), false, m_nLocalArmy,
                                 WarningFlag(*division, dwNow));
        }
        // Needs no separate check for an ally: with slot -1 FindDivision returns null and the line
        // is passed over.
        if (CDivision* division = FindDivision(m_nAllyArmy, n); division && m_apAllyButton[n])
            UpdateDivisionButton(m_apAllyButton[n], n + ALLY_BUTTON_NUMBER_BASE, division->GetGeneral(),
                                 false, m_nAllyArmy, WarningFlag(*division, dwNow));
    }
    // The unsigned subtraction stays right when the millisecond counter wraps: shown at 0xFFFFFF00
    // and tested at 0x100, the difference is 512.
    if (HasAlly())
        if (CDDSprite* marker = m_Scene.GetSprite(ORDER_TARGET_MARKER);
            marker && !marker->IsHidden() && dwNow - m_dwOrderTargetShown >= ORDER_TARGET_MS)
            marker->Show(false);
}

// Moves the one marker to the new target and restarts its time, so a second order before the first
// has expired replaces it. Update hides it after ORDER_TARGET_MS.
void CBattleInterface::ShowOrderTarget(const CPt2i& field, DWORD dwNow)
{
    CDDSprite* marker = m_Scene.GetSprite(ORDER_TARGET_MARKER);
    if (!marker)
        return;
    const CPt2i at = m_Scene.MiniMapToScreen(m_Scene.FieldToMiniMap(field));
    marker->SetPos(at.x, at.y, true);
    marker->Show(true);
    m_dwOrderTargetShown = dwNow;
}

// ---------------------------------------------------------------- pages

// A replay takes no orders: its order buttons would do nothing, so they never show.
void CBattleInterface::ShowArmyOrderButtons(bool bShow)
{
    for (int i = 0; i < ARMY_ORDER_COUNT; ++i)
        ShowSprite(ARMY_ORDER_FIRST + i, bShow && !InReplay());
}

void CBattleInterface::ShowDivisionOrderButtons(bool bShow)
{
    for (int i = 0; i < DIV_ORDER_COUNT; ++i)
        ShowSprite(DIV_ORDER_FIRST + i, bShow && !InReplay());
}

void CBattleInterface::EnterOwnArmyPage()
{
    const bool bSelected = !m_Selection.empty();
    ShowArmyOrderButtons(!bSelected);
    ShowDivisionOrderButtons(bSelected);
    ShowSprite(OWN_FLAG_SMALL, false);
    ShowSprite(OWN_FLAG_SMALL_BKGND, false);
    ShowSprite(OWN_FLAG_BIG, true);
    ShowSprite(OWN_FLAG_BIG_BKGND, true);
    // Divisions 0 to 11 show unless they are out of the battle; later ones must also have reached
    // the field.
    for (int n = 0; n < DIVISIONS; ++n)
        if (CDivision* division = FindDivision(m_nLocalArmy, n);
            division && m_apOwnButton[n] && !division->IsOutOfBattle() && (n <= 11 || division->IsOnField()))
            m_apOwnButton[n]->Show(true);
    // Shown here whatever the selection is. When SelectDivision enters this page it hides the flag
    // button again afterwards, to make room for the card.
    ShowSprite(OWN_FLAG_BUTTON, true);
    ShowSprite(OWN_FLAG_BUTTON_BKGND, true);
    m_nPage = 0;
}

// Hides the ally's sprites and brings back its small tab. It leaves m_nPage alone; the method that
// enters the other page sets it.
void CBattleInterface::LeaveAllyPage()
{
    ShowSprite(ALLY_FLAG_BIG, false);
    ShowSprite(ALLY_FLAG_BIG_BKGND, false);
    ShowSprite(ALLY_FLAG_SMALL, true);
    ShowSprite(ALLY_FLAG_SMALL_BKGND, true);
    for (int i = 0; i < ALLY_ORDER_COUNT; ++i)
        ShowSprite(ALLY_ORDER_FIRST + i, false);
    ShowSprite(ALLY_FLAG_BUTTON, false);
    ShowSprite(ALLY_FLAG_BUTTON_BKGND, false);
    for (CDDSprite* button : m_apAllyButton)
        if (button)
            button->Show(false);
}

void CBattleInterface::LeaveOwnArmyPage()
{
    // Must come first: when something was selected, ClearSelection shows the own flag button
    // again, and the calls below then hide it with the rest of the page.
    ClearSelection();
    ShowArmyOrderButtons(false);
    ShowDivisionOrderButtons(false);
    for (CDDSprite* button : m_apOwnButton)
        if (button)
            button->Show(false);
    for (CDDSprite* card : m_apCard)
        if (card)
            card->Show(false);
    ShowSprite(OWN_FLAG_BUTTON, false);
    ShowSprite(OWN_FLAG_BUTTON_BKGND, false);
    ShowSprite(OWN_FLAG_BIG, false);
    ShowSprite(OWN_FLAG_BIG_BKGND, false);
    ShowSprite(OWN_FLAG_SMALL, true);
    ShowSprite(OWN_FLAG_SMALL_BKGND, true);
}

void CBattleInterface::EnterAllyPage()
{
    for (int i = 0; i < ALLY_ORDER_COUNT; ++i)
        ShowSprite(ALLY_ORDER_FIRST + i, !InReplay());
    ShowSprite(ALLY_FLAG_SMALL, false);
    ShowSprite(ALLY_FLAG_SMALL_BKGND, false);
    ShowSprite(ALLY_FLAG_BIG, true);
    ShowSprite(ALLY_FLAG_BIG_BKGND, true);
    ShowSprite(ALLY_FLAG_BUTTON, true);
    ShowSprite(ALLY_FLAG_BUTTON_BKGND, true);
    // Only allied divisions on the field at this moment get their button shown.
    for (int n = 0; n < DIVISIONS; ++n)
        if (CDivision* division = FindDivision(m_nAllyArmy, n);
            division && m_apAllyButton[n] && division->IsOnField())
            m_apAllyButton[n]->Show(true);
    m_nPage = 1;
}

void CBattleInterface::ClickFlagTab(int nTab)
{
    if (!HasAlly() || InReplay() || (nTab != OWN_FLAG_SMALL && nTab != ALLY_FLAG_SMALL))
        return;
    // The page number is the distance between the tabs' sprite numbers, so the ally's tab must
    // directly follow the own one.
    const int page = nTab - OWN_FLAG_SMALL;
    if (page == m_nPage)
        return;
    if (m_nPage == 0)
    {
        LeaveOwnArmyPage();
        EnterAllyPage();
    }
    else
    {
        LeaveAllyPage();
        EnterOwnArmyPage();
    }
    m_nPage = page;
}

// ---------------------------------------------------------------- selection

bool CBattleInterface::IsSelected(int n) const
{
    return std::find(m_Selection.begin(), m_Selection.end(), n) != m_Selection.end();
}

// With bReplace the division becomes the sole selection and bSelect is not looked at. Without it
// bSelect adds or removes this one division and leaves the others as they are. An unknown division
// number changes nothing.
void CBattleInterface::SelectDivision(int n, bool bSelect, bool bReplace)
{
    if (n < 0 || n >= DIVISIONS || !FindDivision(m_nLocalArmy, n))
        return;
    auto look = [&](int number, bool bOn)
    {
        if (auto* button = static_cast<CDDCmbSprite*>(m_apOwnButton[number]))
            button->SetState(bOn);
    };
    if (bReplace)
    {
        // Clearing comes before lighting the button: if n was already selected, ClearSelection
        // switches its button off, and the next line must switch it on again.
        ClearSelection();
        look(n, true);
        m_Selection.push_back(n);
    }
    else
    {
        look(n, bSelect);
        // The check keeps a number from entering the list twice when a selected division is
        // selected again.
        if (bSelect && !IsSelected(n))
            m_Selection.push_back(n);
        else if (!bSelect)
            m_Selection.erase(std::remove(m_Selection.begin(), m_Selection.end(), n), m_Selection.end());
        ShowFirstSelectedCard();
    }
    for (CDDSprite* card : m_apCard)
        if (card)
            card->Show(false);
    if (m_apCard[n])
        m_apCard[n]->Show(true);
    // Selecting an own division from the ally's page switches back to the own one. m_Selection is
    // already updated here, so EnterOwnArmyPage picks the right group of order buttons.
    if (HasAlly() && m_nPage != 0)
    {
        LeaveAllyPage();
        EnterOwnArmyPage();
    }
    m_nPage = 0;
    if (!m_Selection.empty())
    {
        // With several divisions selected the lowest number gives the card: for 7 and 3 it is card
        // 3. The card stands where the big flag button is, so that button is hidden below and
        // returns when the selection is empty.
        if (CDDSprite* card = m_apCard[*std::min_element(m_Selection.begin(), m_Selection.end())])
            card->Show(true);
        ShowSprite(OWN_FLAG_BUTTON, false);
        ShowSprite(OWN_FLAG_BUTTON_BKGND, false);
    }
    else
    {
        ShowSprite(OWN_FLAG_BUTTON, true);
        ShowSprite(OWN_FLAG_BUTTON_BKGND, true);
    }
}

// Switches off the buttons and hides the cards before the list is emptied, since the list is what
// tells which buttons are lit.
void CBattleInterface::ClearSelection()
{
    for (int n : m_Selection)
    {
        if (auto* button = static_cast<CDDCmbSprite*>(m_apOwnButton[n]))
            button->SetState(false);
        if (m_apCard[n])
            m_apCard[n]->Show(false);
    }
    // The flag button comes back only if something was selected. Clearing an empty selection on
    // the ally's page must not bring the own flag button up over it.
    if (!m_Selection.empty())
    {
        ShowSprite(OWN_FLAG_BUTTON, true);
        ShowSprite(OWN_FLAG_BUTTON_BKGND, true);
    }
    m_Selection.clear();
    for (CDDSprite* card : m_apCard)
        if (card)
            card->Show(false);
}

void CBattleInterface::ShowFirstSelectedCard()
{
    for (CDDSprite* card : m_apCard)
        if (card)
            card->Show(false);
    // The list keeps the order of selection, so the lowest number is searched for instead of
    // taking the front element.
    if (!m_Selection.empty())
        if (CDDSprite* card = m_apCard[*std::min_element(m_Selection.begin(), m_Selection.end())])
            card->Show(true);
}

// Splits a soldier's sprite number, built as army x 2000 + division x 80 + battalion x 20 + unit.
// 2345 is army 1, division 4, battalion 1, unit 5. The battalion can be taken from nId % 80
// directly because 2000 is a multiple of 80.
bool CBattleInterface::DecodeBillboardId(int nId, int& nArmy, int& nDivision, int& nBattalion, int& nUnit)
{
    if (nId < 0 || nId > 20000)
        return false;
    nArmy = nId / 2000;
    nDivision = nId % 2000 / 80;
    nBattalion = nId % 80 / 20;
    nUnit = nId % 20;
    return true;
}

// Follows the decoded number down to the unit and checks every level, since the division may hold
// fewer battalions or units than the numbering allows. False means that nothing was selected. Ctrl
// adds the division to the selection but does not remove it.
bool CBattleInterface::ClickSoldier(int nBillboardId, bool bCtrl)
{
    int army = 0, number = 0, battalionIndex = 0, unitIndex = 0;
    if (!DecodeBillboardId(nBillboardId, army, number, battalionIndex, unitIndex) || army != m_nLocalArmy)
        return false;
    const CDivision* division = FindDivision(army, number);
    if (!division || battalionIndex >= division->GetBattalions().GetCount(false))
        return false;
    const CBattalion* battalion = division->GetBattalions().GetAt(battalionIndex);
    if (!battalion || unitIndex >= static_cast<int>(battalion->GetUnits().GetCount(false, false)))
        return false;
    const CUnit* unit = battalion->GetUnits().GetAt(unitIndex);
    if (!unit || !unit->IsPresent() || unit->IsGone() || unit->GetHitPoints() <= 0)
        return false;
    SelectDivision(number, true, !bCtrl);
    return true;
}

const CDivision* CBattleInterface::ClickDivisionButton(int nSpriteId, bool bCtrl)
{
    const int n = nSpriteId - OWN_BUTTON_FIRST;
    if (n < 0 || n >= DIVISIONS || !m_apOwnButton[n])
        return nullptr;
    // Read before SelectDivision, which changes the state. With Ctrl the click toggles the
    // division; without it the division ends up as the only one selected, even if it was lit
    // before.
    const bool bWasNormal = !static_cast<CDDCmbSprite*>(m_apOwnButton[n])->GetState();
    SelectDivision(n, bWasNormal, !bCtrl);
    // Returns the division only for a plain click that newly lit the button. A Ctrl click or a
    // click on a lit button gives null, although the selection may have changed.
    return bWasNormal && !bCtrl ? FindDivision(m_nLocalArmy, n) : nullptr;
}

void CBattleInterface::ClickMiniMapMarker(int nSpriteId, bool bCtrl)
{
    const int n = nSpriteId - ARRIVAL_MARKER_FIRST;
    if (n >= 0 && n < DIVISIONS)
        SelectDivision(n, true, !bCtrl);
}

const CDivision* CBattleInterface::ClickAlliedButton(int nSpriteId)
{
    const int n = nSpriteId - ALLY_BUTTON_FIRST;
    if (n < 0 || n >= DIVISIONS)
        return nullptr;
    // Allied buttons work as a single choice: the rest go dark and the clicked one lights up.
    // m_Selection holds own divisions and is not touched.
    for (CDDSprite* button : m_apAllyButton)
        if (button)
            static_cast<CDDCmbSprite*>(button)->SetState(false);
    if (m_apAllyButton[n])
        static_cast<CDDCmbSprite*>(m_apAllyButton[n])->SetState(true);
    return FindDivision(m_nAllyArmy, n);
}

// ---------------------------------------------------------------- rubber band

void CBattleInterface::BeginBand(const CPt2i& pt)
{
    if (InReplay())
        return;
    // Starts the band with both corners at the mouse. The rectangle is kept in the scene, and four
    // zeros there stand for no band, which is what MoveBand and EndBand test.
    m_Scene.SetSelectionRect(static_cast<float>(pt.x), static_cast<float>(pt.y), static_cast<float>(pt.x),
                             static_cast<float>(pt.y));
}

void CBattleInterface::MoveBand(const CPt2i& pt)
{
    float l = 0, t = 0, r = 0, b = 0;
    m_Scene.GetSelectionRect(l, t, r, b);
    if (l == 0 && t == 0 && r == 0 && b == 0)
        return;
    // The first corner stays where the drag began, so the second may lie to the left of it or
    // above; EndBand puts them in order.
    m_Scene.SetSelectionRect(l, t, static_cast<float>(pt.x), static_cast<float>(pt.y));
}

void CBattleInterface::EndBand(bool bCtrl, bool bFormationPending)
{
    float l = 0, t = 0, r = 0, b = 0;
    m_Scene.GetSelectionRect(l, t, r, b);
    if (l == 0 && t == 0 && r == 0 && b == 0)
        return;
    if (l > r)
        std::swap(l, r);
    if (t > b)
        std::swap(t, b);
    // The ordered corners are written back before GetSelectionFrustum is called below, which takes
    // no rectangle and works from the scene's.
    m_Scene.SetSelectionRect(l, t, r, b);
    // One pixel in either direction makes it a band. Anything smaller counts as a click, which
    // clears the selection unless a formation awaits its target or the division panel is open.
    if (r - l >= 1.0f || b - t >= 1.0f)
    {
        if (!InReplay())
        {
            // A test set in m_BandTest takes the place of the one built from the view.
            std::function<bool(const CVec3f&)> inside = m_BandTest;
            if (!inside)
            {
                CPlane3f planes[4];
                m_Scene.GetSelectionFrustum(planes);
                // The planes are captured by copy because the array goes out of scope at the end
                // of this block, while the test is called further down. A point is inside when it
                // lies behind none of the four planes; a distance of exactly 0 counts as inside.
                inside = [planes](const CVec3f& p)
                {
                    for (const CPlane3f& plane : planes)
                        if (plane.Distance(p) < 0.0f)
                            return false;
                    return true;
                };
            }
            const CFloatRect field = m_Scene.GetFieldRect();
            // The hits are collected first and applied after the loop, so the old selection is
            // cleared once and not between two hits.
            std::vector<int> found;
            if (CArmy* local = Army(m_nLocalArmy))
                for (CDivision* division : local->GetDivisions())
                {
                    if (!division || division->IsOutOfBattle())
                        continue;
                    bool bHit = false;
                    for (CBattalion* battalion : division->GetBattalions())
                    {
                        // One unit in the band is enough for the whole division. The break below
                        // leaves only the unit loop, so bHit is tested here to pass over the
                        // remaining battalions.
                        if (!battalion || bHit || !battalion->IsStillInBattlefield())
                            continue;
                        for (CUnit* unit : battalion->GetUnits())
                            if (unit && unit->IsPresent() && !unit->IsGone() && unit->GetHitPoints() > 0)
                            {
                                const auto& at = unit->GetExactPosition();
                                // The map's y becomes the scene's z and the altitude its y. The
                                // field's corner is added because unit positions count from it.
                                const CVec3f p(field.left + static_cast<float>(at.x),
                                               static_cast<float>(unit->GetAltitude()),
                                               field.top + static_cast<float>(at.y));
                                if (inside(p))
                                {
                                    bHit = true;
                                    break;
                                }
                            }
                    }
                    if (bHit)
                        found.push_back(division->GetNumber());
                }
            // Without Ctrl the band replaces the selection, so a band over empty ground leaves
            // nothing selected. With Ctrl the hits join the divisions already chosen.
            if (!bCtrl)
                ClearSelection();
            for (int n : found)
                SelectDivision(n, true, false);
        }
    }
    else if (!bFormationPending && !m_DivisionPanel.IsShown())
        ClearSelection();
    // Four zeros end the band. This has to come after the frustum was taken from the rectangle,
    // and it also stops later mouse moves from drawing the band again.
    m_Scene.SetSelectionRect(0, 0, 0, 0);
}
