// The world map's picture of the campaign: castles with their size, flags and icons, the armies with
// figures, banners and lines, the date panel, the bottom panel's flags, the button bar, the marker
// pools, edge scrolling, the nations' colours and the influence wash. These operations read the
// campaign and write only scene objects (and the acting nation id).
#include "worldmap/DDModeWrld.h"

#include "base/MyImage.h"
#include "base/Profiler.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "people/UnitTypes.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleReadings.h"
#include "campaign/CastleList.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "campaign/WrldInfluenceMap.h"
#include "engine/DDImageSet.h"
#include "engine/DDScrollScene.h"
#include "engine/DDSprite.h"
#include "engine/LocalTextManager.h"
#include "engine/TextBlock.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "people/Reward.h"
#include "shell/GameHelpers.h"
#include "shell/SoundX.h"
#include "ui/Texts.h"

#include <memory>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Number of colour indexes a nation can have, 0 to 17. GetNationColor turns anything outside that
// range into 10, and CreateArmySprites steps its land figure sets by the same 18 per civilisation,
// so a new colour would also shift those set ids.
constexpr int COLOURS = 18;
// Reference depth for the screen-fixed items: the date texts lie at it, the bar's buttons and the
// legend's texts one below, the legend's box two below. A change here moves them together and
// keeps their order.
constexpr int BUTTON_Z = 32667;

// Turns each byte into one UTF-16 unit without decoding UTF-8, so it is right for plain ASCII
// alone. The callers here pass digits, a space and "/100"; translated text has to come through
// KeyText or a text block instead.
std::u16string Widen(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// The text of a key; empty when the catalogue has none.
std::u16string KeyText(const char* key)
{
    if (!g_pLocalTextManager)
        return std::u16string();
    // A negative index means the key is not in the catalogue; the block is tested as well, so a
    // label without a text becomes an empty string and the callers can set it without a check.
    const int index = g_pLocalTextManager->GetTextBlockIndex(key);
    const CTextBlock* block = index >= 0 ? g_pLocalTextManager->GetTextBlock(index) : nullptr;
    return block ? block->GetText() : std::u16string();
}

// One row of the two button tables: the button's id, its image set, where the picture comes from,
// the screen position and the key of its tooltip. InitSprites turns each row into a button.
struct SButton
{
    // Also the sprite id under which the other methods look the button up, such as 51517 and 51518
    // for the line toggles, so a change here must be made there too.
    int nId;
    int nImageSet;
    const char* pszPath; // null: the image set was loaded with the other image sets
    int x, y;
    const char* pszTooltip;
};

// The button bar around the minimap, in the order of creation.
const SButton BUTTON_BAR[] = {
    {51537, 18102, "images\\wrld\\wrld_btn_ZoomMax.bmp", 544, 627, "LOCALTEXT_TOOLTIP_ZOOMIN_MAX"},
    {51538, 18103, "images\\wrld\\wrld_btn_ZoomIn.bmp", 545, 654, "LOCALTEXT_TOOLTIP_ZOOMIN_GRAD"},
    {51539, 18104, "images\\wrld\\wrld_btn_ZoomNorm.bmp", 545, 680, "LOCALTEXT_TOOLTIP_ZOOM_CENTRE"},
    {51540, 18105, "images\\wrld\\wrld_btn_ZoomOut.bmp", 546, 707, "LOCALTEXT_TOOLTIP_ZOOMOUT_GRAD"},
    {51541, 18106, "images\\wrld\\wrld_btn_ZoomMin.bmp", 546, 733, "LOCALTEXT_TOOLTIP_ZOOMOUT_MAX"},
    {51528, 18091, "images\\wrld\\wrld_btn_MiniMap_ShowInfluence.bmp", 578, 587, "LOCALTEXT_TOOLTIP_INFLUENCE_MAP"},
    {71544, 18075, nullptr, 670, 735, "LOCALTEXT_TOOLTIP_WRLD_ARMY_CYCLE"},
    {71545, 18076, nullptr, 638, 735, "LOCALTEXT_TOOLTIP_WRLD_ARMY_CYCLE_BACK"},
    {51535, 18092, "Images\\wrld\\wrld_btn_MiniMap_ShowTreaty.bmp", 536, 593, "LOCALTEXT_TOOLTIP_TREATY_MAP"},
    {51529, 18093, "Images\\wrld\\wrld_btn_MiniMap_ShowSupply.bmp", 582, 719, "LOCALTEXT_TOOLTIP_WRLD_SUPPLIES"},
    {51530, 18094, "Images\\wrld\\wrld_btn_MiniMap_ShowGovernment.bmp", 571, 615, "LOCALTEXT_TOOLTIP_WRLD_GOVERNMENT"},
    {51531, 18095, "Images\\wrld\\wrld_btn_MiniMap_ShowGold.bmp", 577, 649, "LOCALTEXT_TOOLTIP_WRLD_GOLD"},
    {51532, 18096, "Images\\wrld\\wrld_btn_MiniMap_ShowArmy.bmp", 579, 675, "LOCALTEXT_TOOLTIP_WRLD_ARMY"},
    {51533, 18098, "Images\\wrld\\wrld_btn_MiniMap_ShowExclaimation.bmp", 550, 736,
     "LOCALTEXT_TOOLTIP_WRLD_SHOW_EXCLAIMATION_MARKS"},
    {51534, 18097, "Images\\wrld\\wrld_btn_MiniMap_ShowFlags.bmp", 580, 736, "LOCALTEXT_TOOLTIP_WRLD_SHOW_FLAGS"},
    {51536, 18099, "images\\wrld\\wrld_btn_NextArmy.bmp", 978, 619, "LOCALTEXT_TOOLTIP_NEXT_UNIT"},
    {51524, 18089, "images\\wrld\\wrld_btn_NextTurn.bmp", 969, 703, "LOCALTEXT_TOOLTIP_END_TURN"},
    {51525, 18100, "images\\wrld\\wrld_btn_Palace.bmp", 884, 658, "LOCALTEXT_TOOLTIP_PALACE_MODE"},
    {51526, 18101, "images\\wrld\\wrld_btn_Options.bmp", 902, 702, "LOCALTEXT_TOOLTIP_OPTIONS_MODE"},
};

// The army panel's order buttons and toggles (laid out at the panel's origin (622, 612)).
const SButton PANEL_BUTTONS[] = {
    {51510, 18077, "images\\wrld\\wrld_btn_ArmyMenuMove.bmp", 702, 700, "LOCALTEXT_TOOLTIP_WRLD_MOVE"},
    {51514, 18081, "images\\wrld\\wrld_btn_ArmyMenuHold.bmp", 811, 701, "LOCALTEXT_TOOLTIP_WRLD_FORTIFY"},
    {51513, 18080, "images\\wrld\\wrld_btn_ArmyMenuReturnHome.bmp", 775, 700, "LOCALTEXT_TOOLTIP_WRLD_GO_HOME"},
    {51512, 18079, "images\\wrld\\wrld_btn_ArmyMenuDisband.bmp", 737, 699, "LOCALTEXT_TOOLTIP_WRLD_DISBAND"},
    {51515, 18082, "images\\wrld\\wrld_btn_ArmyMenuMoveArea.bmp", 706, 730, "LOCALTEXT_TOOLTIP_WRLD_MOVEMENT_RADIUS"},
    {51516, 18083, "images\\wrld\\wrld_btn_ArmyMenuAttackArea.bmp", 744, 730, "LOCALTEXT_TOOLTIP_WRLD_DEFENSE_RADIUS"},
    {51517, 18084, "images\\wrld\\wrld_btn_ArmyMenuShowSupply.bmp", 781, 730, "LOCALTEXT_TOOLTIP_WRLD_SUPPLY_LINE"},
    {51518, 18085, "images\\wrld\\wrld_btn_ArmyMenuShowPath.bmp", 819, 730, "LOCALTEXT_TOOLTIP_WRLD_CURR_PATH"},
    {51519, 18086, "images\\wrld\\wrld_btn_ArmyMenuArmyCtrlType.bmp", 640, 702, "LOCALTEXT_TOOLTIP_WRLD_ARMY_CTRL"},
};

// The display's colours are 0xRRGGBB; line objects take a COLORREF (0x00BBGGRR).
uint32_t ToLineColour(uint32_t rgb)
{
    // Swaps the red and blue bytes and leaves green where it is: 0xFF0000 becomes 0x0000FF, while
    // the pure green 0x006400 stays the same.
    return ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu);
}

// A null sprite is accepted, so callers can pass the result of a lookup straight in. The column
// and row pick the picture's cell in the sprite's image set.
void SetCell(CDDSprite* sprite, int column, int row)
{
    if (!sprite)
        return;
    sprite->SetCol(column);
    sprite->SetRow(row);
}

// Like SetCell, does nothing on null; the hide and show passes over id ranges rely on this because
// some of the ids may have no sprite.
void ShowSprite(CDDSprite* sprite, bool show)
{
    if (sprite)
        sprite->Show(show);
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// Tables

int CDDModeWrld::GetCitySizeClass(int32_t nPopulation)
{
    // The class is used directly as the column of the castle's sprite, both when InitSprites makes
    // it and when UpdateCitySizeSprites refreshes it, so it must stay within the columns of the
    // castle picture.
    return CASTLE_GetSizeClass(nPopulation);
}

// Returns the first threshold the ratio reaches: 0.85 misses 1.0 and 0.9 but reaches 0.8, so it
// gives row 2. Anything above full strength is row 0 and anything below 0.2 is row 9.
int CDDModeWrld::GetBannerRow(double dStrengthRatio)
{
    // One row per tenth below full strength; the thresholds are compared as written (0.9, 0.8, ...),
    // not as multiples of 0.1, so a ratio of exactly 0.9 lands in row 1.
    static const double THRESHOLDS[9] = {1.0, 0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2};
    for (int row = 0; row < 9; ++row)
        if (dStrengthRatio >= THRESHOLDS[row])
            return row;
    return 9;
}

// Bands of twenty morale points with the lower bound included: 79 gives column 3 and 80 gives
// column 4. Values below 20, negative ones too, end in column 0.
int CDDModeWrld::GetBannerColumn(int32_t nMorale)
{
    if (nMorale >= 80)
        return 4;
    if (nMorale >= 60)
        return 3;
    if (nMorale >= 40)
        return 2;
    if (nMorale >= 20)
        return 1;
    return 0;
}

int CDDModeWrld::GetStackCounterColumn(int nArmies)
{
    // Column 0 stands for two armies, as a single army shows no counter. Five armies give column
    // 3, and eleven or more stay on the last column, 9.
    return std::clamp(nArmies - 2, 0, 9);
}

// Two shades for each route: the current one is dark green within reach and dark grey beyond it,
// the other bright green and black. A cost exactly equal to the moves left still counts as within
// reach.
uint32_t CDDModeWrld::GetRouteLineColour(bool bCurrentRoute, double dAccumulatedCost, double dMovesLeft)
{
    const bool beyond = dAccumulatedCost > dMovesLeft;
    if (bCurrentRoute)
        return beyond ? 0x464646u : 0x006400u;
    return beyond ? 0x000000u : 0x00FF00u;
}

// Shades a supply line from black to full red by how much of the need arrives: 50 of a need of 100
// gives 12750 / 100 = 127, so 0x7F0000. Without any amounts the line is black.
uint32_t CDDModeWrld::GetSupplyLineColour(bool bHasAmounts, int32_t nAmount, int32_t nNeed)
{
    if (!bHasAmounts)
        return 0x000000u;
    if (nAmount >= nNeed)
        return 0xFF0000u;
    // Reached with a zero need just when the amount is negative, since the test above takes the
    // rest. It must stay before the division below.
    if (nNeed == 0)
        return 0x000000u;
    // 64-bit product: an amount near the int range times 255 must not overflow.
    const int64_t share = static_cast<int64_t>(nAmount) * 255 / nNeed;
    // The double remainder brings a negative share into 0 to 255, so the product touches the red
    // byte alone: a share of -25 becomes 231, or 0xE70000.
    return static_cast<uint32_t>(((share % 256) + 256) % 256) * 0x10000u;
}

const char* CDDModeWrld::GetYearPrefixKey(int32_t nYear)
{
    // The year 0 takes the AD key, as only negative years count as BCE. UpdateDatePanel prints the
    // year without its sign, so this prefix is what tells the two eras apart.
    return nYear < 0 ? "LOCALTEXT_WRLD_GAMEMENU_BCE_PREFIX" : "LOCALTEXT_WRLD_GAMEMENU_AD_PREFIX";
}

// A bit is set for each side where the neighbour has another owner. Foreign land to the left and
// below gives 8 + 1 = 9; 0 means a cell surrounded by its own kind. UpdateInfluenceMap uses the
// value as the row of the tile sheet.
int CDDModeWrld::GetInfluenceBorderBits(int32_t nOwner, int32_t nLeft, int32_t nUp, int32_t nRight,
                                        int32_t nDown)
{
    return (nLeft != nOwner ? 8 : 0) | (nUp != nOwner ? 4 : 0) | (nRight != nOwner ? 2 : 0) |
           (nDown != nOwner ? 1 : 0);
}

// Gives the tile column for the relations view. The player's own land and that of treaty partners
// share code 11, war is 0 and the rest is 10; UpdateOverlayLegend lists the same codes and must
// change along with this.
int CDDModeWrld::GetRelationCode(const CNation& player, int32_t nNationId)
{
    if (nNationId == player.GetId())
        return 11;
    // War is tested before the treaties, so a nation found in both lists is painted as an enemy.
    if (player.GetWars().Contains(nNationId))
        return 0;
    if (player.GetMilitaryTreaties().Contains(nNationId))
        return 11;
    return 10;
}

// ---------------------------------------------------------------------------------------------------
// Nation colours

int CDDModeWrld::GetNationColor(int32_t nNationId) const
{
    const CNation* nation = GetCampaign() ? GetCampaign()->GetNations().FindById(nNationId) : nullptr;
    const int colour = nation ? nation->m_nColour : -1;
    // The result lies within 0 to 17 even without a campaign or for an unknown nation id, so
    // callers may add it to the base id of a group of image sets without testing it.
    return colour >= 0 && colour < COLOURS ? colour : 10;
}

// Rebuilds the table of base colours that GetBaseColor reads. For each nation it opens the
// conversion table named after the nation's colour and takes the target of the one source shade
// 0xCC2996. It has to run again whenever nation colours change, as RefreshNationColoursShown does.
void CDDModeWrld::GetBaseColorForClan()
{
    m_BaseColorByNation.Clear();
    if (!GetCampaign())
        return;
    for (const CNation* nation : GetCampaign()->GetNations())
    {
        if (!nation)
            continue;
        const int colour = GetNationColor(nation->GetId());
        uint32_t base = 0;
        // Colour 5 is the source shade itself, so no conversion is looked up for it.
        if (colour == 5)
            base = 0xCC2996;
        else
        {
            char name[64];
            std::snprintf(name, sizeof name, "Purple to %s", GAME_GetColorName(colour));
            const CColorConversion* conversion =
                m_ColorConversionDB.GetConversion(m_ColorConversionDB.FindByName(name));
            // A missing table is logged and the base stays 0; the nation still gets an entry
            // below, so GetBaseColor finds it and returns 0.
            if (!conversion)
                WLIB_Log(75, "warning: invalid table index found in CDDModeWrld::GetBaseColorForClan\n");
            else
                for (int32_t i = 0; i < conversion->GetPairCount(); ++i)
                    if (conversion->GetSourceColor(i) == 0xCC2996u)
                    {
                        // The first pair with this source shade decides; later pairs with the same
                        // source are not looked at.
                        base = conversion->GetTargetColor(i);
                        break;
                    }
        }
        // The map holds signed values, hence the cast here and the cast back in GetBaseColor; the
        // bits are unchanged.
        m_BaseColorByNation.Set(static_cast<uint32_t>(nation->GetId()), static_cast<int32_t>(base));
    }
}

// Returns 0 both for a nation without an entry and for one whose conversion was not found, so a
// caller cannot tell these two cases apart by the value.
uint32_t CDDModeWrld::GetBaseColor(int32_t nNationId) const
{
    int32_t value = 0;
    if (!m_BaseColorByNation.Find(static_cast<uint32_t>(nNationId), value))
        return 0;
    return static_cast<uint32_t>(value);
}

// ---------------------------------------------------------------------------------------------------
// Sprites

void CDDModeWrld::InitSprites()
{
    // Builds the map's sprites once the scene and the campaign exist. The order counts in places:
    // the flag image sets come before the army panel that borrows one, and the date texts before
    // the call that fills them.
    CDDScrollScene* scene = GetScrollScene();
    if (!scene || !GetCampaign())
        return;
    GetBaseColorForClan();

    // Castles, in list order.
    for (CCastle* castle : GetCampaign()->GetCastles())
    {
        if (!castle)
            continue;
        const int c = castle->GetId();
        const CPt2i pos = castle->GetPosition();
        // Made at (-1000, -1000) and moved to the castle's position at once. The id is encoded
        // from the castle's id, so the update methods find the sprite again without keeping a
        // pointer.
        if (CDDSprite* s = scene->NewWorldSprite1(castle->GetCivilization() + 3,
                                                  CWrldIdPlan::CASTLE_SPRITE.Encode(c), -1000, -1000, -1))
        {
            s->SetPosPt(pos, false);
            s->SetCol(GetCitySizeClass(castle->GetPopulation()));
            // The castle's id travels with the sprite, so code that holds just the sprite can get
            // back to the castle.
            s->SetUserValue(c);
        }
        // The dot and the exclamation mark are fixed to the screen, so the field position is
        // converted first to the minimap and then to the screen.
        const CPt2i mini = scene->MiniMapToScreen(scene->FieldToMiniMap(pos));
        scene->NewOverlaySprite1(GetNationColor(castle->GetOwnerNationId()) + 20691,
                                 CWrldIdPlan::CASTLE_MINIMAP_DOT.Encode(c), mini.x, mini.y, 25374);
        // Placed 7 pixels above the dot and one depth step over it, and hidden until
        // UpdateCastleAlertIcons finds a reason to show it.
        if (CDDSprite* s = scene->NewOverlaySprite1(20714, CWrldIdPlan::CASTLE_EXCLAMATION.Encode(c), mini.x,
                                                    mini.y - 7, 25375))
            s->Show(false);
        // The flag sprites start with the owner's sets (made here when missing); UpdateCityFlagSprites
        // then picks the capital's or the mini ones and places them.
        int flagSet = 18128, bkgndSet = 18109;
        // A castle whose owner is not in the list keeps these two starting sets.
        // UpdateCityFlagSprites returns early for it, so its flag sprites also stay at (-1000,
        // -1000).
        if (CNation* owner = GetCampaign()->GetNations().FindById(castle->GetOwnerNationId()))
        {
            flagSet = owner->GetId() + 18648;
            // The set has to exist before the flag sprite below is made from it. The call makes
            // all four flag sets of the nation, the full-size one for a capital included.
            if (!scene->GetImageSet(flagSet))
                CreateNationFlagImageSets(owner);
            bkgndSet = GetNationColor(owner->GetId()) + 18629;
        }
        if (CDDSprite* s = scene->NewWorldSprite1(flagSet, CWrldIdPlan::CASTLE_FLAG.Encode(c), -1000, -1000, -1))
            s->SetUserValue(c);
        if (CDDSprite* s = scene->NewWorldSprite1(bkgndSet, CWrldIdPlan::CASTLE_FLAG_BKGND.Encode(c), -1000, -1000, -1))
            s->SetUserValue(c);
        UpdateCityFlagSprites(castle);
        if (CDDSprite* s = scene->NewWorldSprite1(20712, CWrldIdPlan::CASTLE_UNREST.Encode(c), pos.x, pos.y, -1))
        {
            const int columns = s->GetImageSet() ? s->GetImageSet()->m_nColumns : 1;
            CRandomScope display(m_DisplayStreams);
            // A random first column keeps the castles' animations from running in step;
            // AnimateCastleSprite goes on from whatever column is set here. The upper bound is the
            // last column, and the max keeps it at 0 when the set reports no columns.
            const int column = WLIB_RandomInt(0, std::max(columns, 1) - 1, 0, __FILE__, __LINE__);
            s->SetCol(column);
            s->Show(false);
        }
        // Image set and offset from the castle for its four icons. They are made hidden:
        // UpdateCastleAlertIcons governs the first, UpdateCastleInfoIcon shows the second and
        // hides the last two.
        struct
        {
            IdRange range;
            int nSet;
            int dx, dy;
        } const icons[] = {{CWrldIdPlan::CASTLE_ALERT, 20713, 0, -10},
                           {CWrldIdPlan::CASTLE_INFO, 20715, 0, 0},
                           {CWrldIdPlan::CASTLE_PRODUCTION, 20716, -20, 10},
                           {CWrldIdPlan::CASTLE_ARMY_STATUS, 9014, -20, 20}};
        for (const auto& icon : icons)
            if (CDDSprite* s = scene->NewWorldSprite1(icon.nSet, icon.range.Encode(c), pos.x + icon.dx,
                                                      pos.y + icon.dy, -1))
            {
                s->SetUserValue(c);
                s->Show(false);
            }
    }

    // Armies, in list order.
    for (CWorldArmy* army : GetCampaign()->GetWorldArmies())
        if (army)
        {
            // Creation leaves the minimap dot, the stack counter and the control marker at (-1000,
            // -1000); the update that follows gives them their places and decides what is visible.
            CreateArmySprites(army);
            UpdateArmySprites(army);
        }

    // The button bar.
    for (const SButton& b : BUTTON_BAR)
    {
        // The bar's buttons lie just below the date texts (which overlap the next-army button and must
        // stay readable) and above the bottom panel.
        const int z = BUTTON_Z - 1;
        // A row with a path loads its picture under the given set id; a row without one expects
        // that set to be in the scene already. If no button results, it is logged and the bar goes
        // on without it.
        CDDCmbSprite* button = b.pszPath ? scene->NewCmb3(b.pszPath, b.nImageSet, b.nId, b.x, b.y, z, true)
                                         : scene->NewCmb2(b.nImageSet, b.nId, b.x, b.y, z);
        if (!button)
        {
            WLIB_Log(75, "CDDModeWrld::InitSprites - button %d has no picture\n", b.nId);
            continue;
        }
        button->m_dwFlags |= DDRO_OVERLAY;
        if (CTextBlock* tip = g_pLocalTextManager ? g_pLocalTextManager->GetTextBlockByTag(b.pszTooltip) : nullptr)
            scene->NewToolTip(button, tip);
        // The two army cycling buttons start hidden, at the depth of the stack counters instead of
        // that of the bar.
        if (b.nId == 71544 || b.nId == 71545)
        {
            button->SetZ(32167);
            button->Show(false);
        }
        else if (b.nId == 51533)
        {
            // The column shows the state of m_bShowFlags, the same flag that
            // UpdateCastleAlertIcons asks before it shows a castle's mark on the minimap.
            button->SetCol(m_bShowFlags ? 1 : 0);
            button->Show(false);
        }
        else if (b.nId == 51534)
        {
            button->SetCol(1);
            button->Show(false);
        }
    }

    // The bottom panel's nation flags; only the player's shows.
    for (CNation* nation : GetCampaign()->GetNations())
        if (nation)
            UpdateNationFlag(nation);

    // The influence overlay: one world sprite the size of the field, hidden until one of the two overlay
    // buttons shows it (the renderer draws only its part in view). Its field-sized picture is made the
    // first time the overlay is painted (PrepareOverlayPicture), not at every start of the map.
    CreateOverlaySprite(false);
    // The marker pools.
    for (const IdRange& pool : {CWrldIdPlan::WAYPOINT_MARKERS, CWrldIdPlan::STEP_MARKERS})
        for (int i = 0; i < pool.span; ++i)
            if (CDDSprite* s = scene->NewWorldSprite1(18108, pool.Encode(i), -1000, -1000, 16384))
            {
                // Both pools take their picture from set 18108, the tile sheet the influence wash
                // is painted with. The sprites are made once and then shown or hidden, so marking
                // a route creates nothing.
                s->SetTranslucent(true);
                s->SetOpacity(0.4f);
                // The loop serves two pools, told apart by their base id; step markers take column
                // 2 so that they differ from waypoints.
                if (pool.base == CWrldIdPlan::STEP_MARKERS.base)
                    s->SetCol(2);
                s->Show(false);
            }
    // Map points (ports), coloured by the owner of their city.
    int index = 0;
    for (CMapSite* site : GetCampaign()->GetMapSites().GetSites())
    {
        // The pool's span limits how many points get a sprite; once it is used up the remaining
        // sites are not drawn.
        if (!site || index >= CWrldIdPlan::MAP_POINTS.span)
            break;
        // Depth grows with y, so a point further down the map is drawn over one above it. The
        // owner's colour is moved up by one, which leaves column 0 without a nation's colour:
        // colour 3 shows column 4.
        if (CDDSprite* s = scene->NewWorldSprite1(20189, CWrldIdPlan::MAP_POINTS.Encode(index), site->m_Position.x,
                                                  site->m_Position.y, site->m_Position.y + 16484))
            if (site->m_nCityId != -1)
                if (const CCastle* city = GetCampaign()->GetCastles().FindById(site->m_nCityId))
                    s->SetCol(GetNationColor(city->GetOwnerNationId()) + 1);
        ++index;
    }
    // The date texts.
    const struct
    {
        int nId, x, y;
    } dates[] = {{DATE_TEXT_YEAR, DATE_COLUMN_X, DATE_FIRST_LINE_Y},
                 {DATE_TEXT_ERA, DATE_COLUMN_X, DATE_FIRST_LINE_Y},
                 {DATE_TEXT_MONTH, DATE_MONTH_X, DATE_MONTH_Y},
                 {DATE_TEXT_TURN, DATE_COLUMN_X, DATE_FIRST_LINE_Y + DATE_LINE_STEP}};
    // The blocks are made empty and UpdateDatePanel below fills them. Year and era start at the
    // same point; that call moves the year to the right once the width of the era text is known.
    for (const auto& d : dates)
        if (CTextBlock* block = scene->NewTextBlock(d.nId, 0, u"", CPt2i(d.x, d.y)))
        {
            block->m_dwFlags |= DDRO_OVERLAY;
            block->m_nZ = BUTTON_Z;
        }
    UpdateDatePanel();

    // The army panel: portrait, flag, buttons and text lines, laid out and hidden until an army is shown.
    m_ArmyMenuPanel.Clear();
    // A first picture under id 18087, so that the portrait sprite has a set from the start.
    // ShowArmyPanel replaces it with the leader's own under the same id.
    scene->NewImageSet("images\\cmn\\portraits\\cmn_icon_Portrait1Mini.bmp", 18087, 1, 2, nullptr, true);
    m_ArmyMenuPanel.SetSprite(CWrldArmyMenuPanel::SLOT_PORTRAIT,
                              scene->NewOverlaySprite1(18087, 51522, -1000, -1000, BUTTON_Z));
    m_ArmyMenuPanel.SetSprite(CWrldArmyMenuPanel::SLOT_FLAG_BKGND,
                              scene->NewOverlaySprite1(19669, 51520, -1000, -1000, BUTTON_Z - 1));
    // The emblem sprite needs some flag set to be made from. The highest nation id is taken, whose
    // set the nation flag loop above has requested; ShowArmyPanel later puts in that of the
    // leader's nation.
    int maxNation = 0;
    for (const CNation* nation : GetCampaign()->GetNations())
        if (nation)
            maxNation = std::max(maxNation, static_cast<int>(nation->GetId()));
    m_ArmyMenuPanel.SetSprite(CWrldArmyMenuPanel::SLOT_EMBLEM,
                              scene->NewOverlaySprite1(maxNation + 19688, 51521, -1000, -1000, BUTTON_Z));
    // Runs parallel to PANEL_BUTTONS, nine entries each: the first button goes to the first slot
    // named here, and so on. A button added to one list needs its slot at the same place in the
    // other, or the loop reads past the end.
    const int slotOfButton[] = {CWrldArmyMenuPanel::SLOT_MOVE,           CWrldArmyMenuPanel::SLOT_FORTIFY,
                                CWrldArmyMenuPanel::SLOT_GO_HOME,        CWrldArmyMenuPanel::SLOT_DISBAND,
                                CWrldArmyMenuPanel::SLOT_MOVE_RADIUS,    CWrldArmyMenuPanel::SLOT_DEFENCE_RADIUS,
                                CWrldArmyMenuPanel::SLOT_SUPPLY_LINE,    CWrldArmyMenuPanel::SLOT_PATH,
                                CWrldArmyMenuPanel::SLOT_CONTROL};
    int slotIndex = 0;
    for (const SButton& b : PANEL_BUTTONS)
    {
        CDDCmbSprite* button = scene->NewCmb3(b.pszPath, b.nImageSet, b.nId, b.x, b.y, BUTTON_Z, true);
        m_ArmyMenuPanel.SetSprite(slotOfButton[slotIndex++], button);
        if (button)
        {
            button->m_dwFlags |= DDRO_OVERLAY;
            if (CTextBlock* tip =
                    g_pLocalTextManager ? g_pLocalTextManager->GetTextBlockByTag(b.pszTooltip) : nullptr)
                scene->NewToolTip(button, tip);
            // The movement radius toggle starts in column 1, the pressed state; the other toggles
            // start released.
            if (b.nId == 51515)
                button->SetCol(1);
            button->Show(false);
        }
    }
    // Even types are the fixed labels and odd ones the values made further down. A label belongs
    // to the value that follows it: 2 with 3, 4 with 5 and 6 with 7.
    const struct
    {
        int nType;
        const char* pszKey;
    } labels[] = {{2, "LOCALTEXT_WRLD_ARMYMENU_UNITS"},
                  {4, "LOCALTEXT_WRLD_ARMYMENU_MORALE"},
                  {6, "LOCALTEXT_WRLD_ARMYMENU_SUPPLY"}};
    // Ids are handed out in sequence, and a label missing from the catalogue uses none, so the ids
    // after it move down. The lines must therefore be found by their type, as ShowArmyPanel does,
    // and not by a fixed id.
    int textId = ARMY_PANEL_TEXT_FIRST_ID;
    for (const auto& label : labels)
        if (const CTextBlock* source =
                g_pLocalTextManager ? g_pLocalTextManager->GetTextBlockByTag(label.pszKey) : nullptr)
            m_ArmyMenuPanel.AddTextLine(scene->NewLocalTextBlock(textId++, source, CPt2i(-1000, -1000)),
                                        label.nType);
    // Type 1 is the leader's name, 3 the number of units, 5 the morale and 7 the supply. They are
    // made empty and ShowArmyPanel writes them.
    for (int type : {1, 3, 5, 7})
        m_ArmyMenuPanel.AddTextLine(scene->NewTextBlock(textId++, 0, u"", CPt2i(-1000, -1000)), type);
    for (const CWrldArmyMenuPanel::SLine& line : m_ArmyMenuPanel.GetTextLines())
        if (line.pBlock)
        {
            line.pBlock->m_dwFlags |= DDRO_OVERLAY;
            line.pBlock->m_nZ = 32657;
        }
    m_ArmyMenuPanel.SetPosition(CWrldArmyMenuPanel::STANDARD_ORIGIN, false);
}

// Fills the panel from the army and shows it; a null army hides it instead. With bSelect this is
// more than display: it can arm the move order and end the army's encampment. bKeepButtons false
// leaves the order buttons hidden, except for the control button, which follows its own rule.
void CDDModeWrld::ShowArmyPanel(CWorldArmy* pArmy, bool bSelect, bool bKeepButtons)
{
    CDDScrollScene* scene = GetScrollScene();
    if (!pArmy || !scene || !GetCampaign())
    {
        m_ArmyMenuPanel.Show(false);
        return;
    }
    CPerson* leader = GetCampaign()->GetPersons().FindById(pArmy->m_nLeaderId);
    CDDSprite* portrait = m_ArmyMenuPanel.GetSprite(CWrldArmyMenuPanel::SLOT_PORTRAIT);
    if (leader)
    {
        // The general's small portrait: the portrait file without its extension, "Mini.bmp" after it.
        std::string file = leader->GetPortraitFile(true) ? leader->GetPortraitFile(true) : "";
        // Four characters or fewer would be nothing but an extension. "abc.bmp" becomes
        // "abcMini.bmp".
        if (file.size() > 4)
        {
            file = file.substr(0, file.size() - 4) + "Mini.bmp";
            // The sprite lets go of the old set before the set is removed, otherwise it would
            // point to a deleted picture. The new one can then be loaded under the same id.
            if (portrait)
                portrait->SetImageSet(nullptr);
            scene->RemoveImageSet(18087, true);
            if (CDDImageSet* set = scene->NewImageSet(file.c_str(), 18087, 1, 2, nullptr, true); set && portrait)
            {
                portrait->SetImageSet(set);
                // The sprite keeps a size of its own, which has to follow the cell size of the new
                // picture.
                portrait->m_nWidth = set->m_nCellWidth;
                portrait->m_nHeight = set->m_nCellHeight;
            }
        }
        // Flag and emblem follow the leader's nation, not the army's. Without a leader they keep
        // what the panel showed before.
        const int32_t nation = leader->GetNationId();
        if (CDDSprite* bkgnd = m_ArmyMenuPanel.GetSprite(CWrldArmyMenuPanel::SLOT_FLAG_BKGND))
            if (CDDImageSet* set = scene->GetImageSet(GetNationColor(nation) + 19669))
            {
                bkgnd->SetImageSet(set);
                bkgnd->SetUserValue(nation);
            }
        if (CDDSprite* emblem = m_ArmyMenuPanel.GetSprite(CWrldArmyMenuPanel::SLOT_EMBLEM))
            if (CDDImageSet* set = scene->GetImageSet(nation + 19688))
            {
                emblem->SetImageSet(set);
                emblem->SetUserValue(nation);
            }
    }
    else
        WLIB_Log(75, "CDDModeWrld::ShowArmyPanel - army %d has no leader %d in the campaign\n", pArmy->m_nId.Get(),
                 pArmy->m_nLeaderId);
    // A null leader is allowed here: the method logs it and leaves the icons alone.
    UpdateArmyGeneralIcons(portrait, leader);

    if (CTextBlock* name = m_ArmyMenuPanel.GetTextLine(1))
    {
        std::u16string text;
        if (leader)
            GAME_GetPersonText(leader->GetKnownAsName(), leader, &GetCampaign()->GetCastles(), text);
        // A placeholder name is shown as an empty line.
        const std::u16string unknown = u"Unknown";
        if (text.find(unknown) != std::u16string::npos)
            text.clear();
        name->SetText(text);
    }
    if (CTextBlock* units = m_ArmyMenuPanel.GetTextLine(3))
        units->SetText(Widen(std::to_string(pArmy->GetUnitCount())));
    if (CTextBlock* morale = m_ArmyMenuPanel.GetTextLine(5))
        morale->SetText(Widen(std::to_string(pArmy->GetMorale()) + "/100"));
    if (CTextBlock* supply = m_ArmyMenuPanel.GetTextLine(7))
    {
        const std::u16string months = KeyText("LOCALTEXT_WRLD_ARMYMENU_MONTHTAG");
        // Rounds to the nearest whole month, halves upwards: 2.5 shows as 3 and 2.4 as 2.
        const int level = static_cast<int>(std::floor(pArmy->GetSupplyLevel() + 0.5));
        supply->SetText(Widen(std::to_string(level) + " ") + months);
    }

    // The move order is armed (and its button pressed) for the player's own army alone: another
    // nation's army shows no order buttons.
    if (bSelect && !pArmy->m_bAutomatic && pArmy->GetNationId() == GetCampaign()->GetPlayerNationId())
    {
        SetMoveOrderArmed(true);
        // Selecting an encamped army breaks its camp and takes its movement points until they are
        // given again. This stands before the fortify button below is set, so that button shows
        // the new state.
        if (pArmy->m_bEncamped)
        {
            pArmy->m_bEncamped = 0;
            pArmy->m_dMovementPoints = 0.0;
        }
    }
    // The slots are bound again to the sprites the scene holds under these ids at this moment, so
    // that the panel does not work on a pointer from an earlier build of the buttons.
    m_ArmyMenuPanel.SetSprite(CWrldArmyMenuPanel::SLOT_MOVE, scene->GetSprite(51510));
    m_ArmyMenuPanel.SetSprite(1, scene->GetSprite(51513));
    m_ArmyMenuPanel.SetSprite(2, scene->GetSprite(51512));
    // A fleet has no camp to show, so slot 3 and the button's column are set for land armies
    // alone.
    if (pArmy->m_nKind == CWorldArmy::KIND_LAND)
        if (CDDSprite* fortify = scene->GetSprite(51514))
        {
            m_ArmyMenuPanel.SetSprite(3, fortify);
            fortify->SetCol(pArmy->m_bEncamped ? 1 : 0);
        }
    // Showing the panel makes its parts visible together, so hiding the buttons has to come after
    // it. The control button is decided last, as the loop hides its slot too.
    m_ArmyMenuPanel.Show(true);
    if (!bKeepButtons)
        for (int slot = 0; slot <= CWrldArmyMenuPanel::SLOT_CONTROL; ++slot)
            ShowSprite(m_ArmyMenuPanel.GetSprite(slot), false);
    if (auto* control = dynamic_cast<CDDCmbSprite*>(m_ArmyMenuPanel.GetSprite(CWrldArmyMenuPanel::SLOT_CONTROL)))
    {
        const CCastle* home = pArmy->m_pHomeCity;
        // The player may hand an army to the computer when it is his own and its home city is
        // under his direct control; an army without a home city is not offered the button.
        const bool offered = pArmy->GetNationId() == GetCampaign()->GetPlayerNationId() && home &&
                             home->IsDirectControl();
        control->Show(offered);
        // Pressed means the player commands the army himself, hence the negation.
        if (offered)
            control->SetState(!pArmy->m_bAutomatic);
    }
}

// Puts up to three small icons on the general's portrait: military rank, job and unit type. They
// are children of the portrait sprite, made at the first need and found again by their ids
// afterwards.
void CDDModeWrld::UpdateArmyGeneralIcons(CDDSprite* pPortrait, const CPerson* pLeader)
{
    CDDScrollScene* scene = GetScrollScene();
    if (!pPortrait || !scene)
        return;
    if (!pLeader)
    {
        WLIB_Log(75, "CDDModeWrld::UpdateArmyGeneralIcons - no leader; the icons are left as they were\n");
        return;
    }
    // Returns the existing icon or makes it as a child of the portrait, so x and y count from the
    // portrait's corner and the icon moves with the panel.
    auto icon = [&](int id, int set, int x, int y)
    {
        CDDSprite* s = scene->GetSprite(id);
        if (!s)
            s = scene->NewOverlayChildSprite2(pPortrait, scene->GetImageSet(set), id, x, y, 1);
        return s;
    };
    // The icons take the visibility the portrait has at this moment; a later change of the
    // portrait is not followed here.
    const bool shown = !pPortrait->IsHidden();
    const int rank = pLeader->GetReward().m_nMilitaryRank;
    if (rank > 0)
        if (CDDSprite* s = icon(87863, 20718, 1, 26))
        {
            // Rank 1 uses row 0, and rank 5 and above share the last row, 4.
            s->SetRow(std::min(rank - 1, 4));
            s->Show(shown);
        }
    if (CDDSprite* s = icon(87864, 20719, 24, 1))
    {
        s->SetCol(GAME_GetJobIconIndex(pLeader->GetJob()));
        s->Show(shown);
    }
    // A unit type of -1 means that the person has none, so there is nothing to pick a row from.
    if (pLeader->GetUnitType() != -1)
        if (CDDSprite* s = icon(87862, 20717, -3, 31))
        {
            // Levels 0 and 1 both show the first column; level 3 shows column 2.
            s->SetCol(std::max(pLeader->GetStrengthLevel() - 1, 0));
            s->SetRow(GAME_GetDivTypeIconIndex(pLeader->GetUnitType(),
                                               CCastle::GetQuarterOf(pLeader->GetCombatSkill())));
            s->Show(shown);
        }
}

void CDDModeWrld::UpdateDatePanel()
{
    if (!m_pScene || !GetCampaign())
        return;
    const CDate& date = GetCampaign()->GetDate();
    char key[64];
    // GetMonth counts from 0 while the keys count from 1, so month 0 reads ..._MONTH1 and month 11
    // reads ..._MONTH12. The clamp keeps an odd value from asking for a key outside the twelve.
    std::snprintf(key, sizeof key, "LOCALTEXT_WRLD_GAMEMENU_MONTH%d", std::clamp(date.GetMonth(), 0, 11) + 1);
    if (CTextBlock* b = m_pScene->GetTextBlock(DATE_TEXT_MONTH))
        b->SetText(KeyText(key));
    if (CTextBlock* b = m_pScene->GetTextBlock(DATE_TEXT_ERA))
        b->SetText(KeyText(GetYearPrefixKey(date.GetYear())));
    if (CTextBlock* b = m_pScene->GetTextBlock(DATE_TEXT_YEAR))
    {
        // Widened to 64 bits before the sign is dropped, because the smallest 32-bit year has no
        // positive counterpart. The year -44 reads "44", next to the BCE prefix.
        b->SetText(Widen(std::to_string(std::abs(static_cast<int64_t>(date.GetYear())))));
        // The year follows the era on its line.
        const CTextBlock* era = m_pScene->GetTextBlock(DATE_TEXT_ERA);
        // Measures the era text, so the era has to be set before the year, as it is above. An
        // empty era puts the year at the start of the column without the gap.
        const int eraWidth = era ? GAME_GetTextWidth(era->m_nFont, era->GetText()) : 0;
        b->m_nX = DATE_COLUMN_X + (eraWidth > 0 ? eraWidth + DATE_YEAR_GAP : 0);
    }
    if (CTextBlock* b = m_pScene->GetTextBlock(DATE_TEXT_TURN))
        b->SetText(KeyText(m_bEndTurnInProgress ? "LOCALTEXT_WRLD_GAMEMENU_COMPUTER_TURN"
                                                : "LOCALTEXT_WRLD_GAMEMENU_PLAYERS_TURN"));
}

void CDDModeWrld::UpdateCitySizeSprites()
{
    if (!m_pScene || !GetCampaign())
        return;
    // Changes the column alone and keeps position and depth, so it can be called whenever
    // populations have changed. Castles without a sprite are passed over.
    for (const CCastle* castle : GetCampaign()->GetCastles())
        if (castle)
            if (CDDSprite* s = m_pScene->GetSprite(CWrldIdPlan::CASTLE_SPRITE.Encode(castle->GetId())))
                s->SetCol(GetCitySizeClass(castle->GetPopulation()));
}

// Shows one reading of the castle as an icon: the mode picks the row and the value the column.
// Mode 0 is supplies, 1 who controls the city, 2 the treasury and 3 its strength; 4 hides the
// icon.
void CDDModeWrld::UpdateCastleInfoIcon(CCastle* pCastle, int nMode)
{
    if (!m_pScene || !pCastle)
        return;
    const int c = pCastle->GetId();
    CDDSprite* info = m_pScene->GetSprite(CWrldIdPlan::CASTLE_INFO.Encode(c));
    // The production and army status icons are hidden in any mode, even when the castle has no
    // info icon.
    ShowSprite(m_pScene->GetSprite(CWrldIdPlan::CASTLE_PRODUCTION.Encode(c)), false);
    ShowSprite(m_pScene->GetSprite(CWrldIdPlan::CASTLE_ARMY_STATUS.Encode(c)), false);
    if (!info)
        return;
    if (nMode == 4)
    {
        info->Show(false);
        return;
    }
    int v = 0;
    // One column per full thousand: 4500 supplies give column 4, and 6000 or more stay on column
    // 6. The treasury is read the same way, the strength in steps of 500.
    if (nMode == 0)
        v = std::clamp(pCastle->GetResources().m_nSupplies / 1000, 0, 6);
    else if (nMode == 1)
    {
        // A self-controlled city shows 1 and a computer-controlled one 3 to 6 by its focus.
        // Neither of these leaves v at 0.
        if (pCastle->IsSelfControl())
            v = 1;
        else if (pCastle->IsComputerControlled())
        {
            // The first focus the computer gives the city: military, economy, culture; none: 6.
            const int32_t f = pCastle->m_nControlFlags;
            v = (f & CCastle::CONTROL_MILITARY)   ? 3
                : (f & CCastle::CONTROL_ECONOMIC) ? 4
                : (f & CCastle::CONTROL_CULTURE)  ? 5
                                                  : 6;
        }
    }
    else if (nMode == 2)
        v = std::clamp(pCastle->GetResources().m_nTreasury / 1000, 0, 6);
    else if (nMode == 3)
        v = std::clamp(pCastle->GetResources().GetStrength(true, false, pCastle->GetCivilization()) / 500, 0, 6);
    // The row is clamped so that a mode outside the known ones still picks a cell of rows 0 to 3;
    // its value is then 0.
    SetCell(info, v, std::clamp(nMode, 0, 3));
    info->Show(true);
    // Adding y draws the icons of castles further down the map over those above. The constant
    // lifts the icon over the flags (18474) and the army figures (18483).
    info->SetZ(info->GetY() + 18683);
}

void CDDModeWrld::AnimateCastleSprite(CCastle* pCastle)
{
    // One animation step for the unrest sprite. A missing scene, castle or sprite ends it quietly.
    CDDSprite* s = m_pScene && pCastle ? m_pScene->GetSprite(CWrldIdPlan::CASTLE_UNREST.Encode(pCastle->GetId()))
                                       : nullptr;
    if (!s)
        return;
    const int columns = s->GetImageSet() ? std::max(s->GetImageSet()->m_nColumns, 1) : 1;
    // The frame moves on with each call, even while the sprite is hidden, and returns to column 0
    // after the last one. The speed is thus set by how often the method is called.
    s->SetCol((s->GetCol() + 1) % columns);
    s->Show(pCastle->IsUnrestDangerous());
    s->SetZ(s->GetY() + 18783);
}

// Picks one notice per castle and shows it over the city and on the minimap. Complaints come first
// (row 1), then advice (row 0), then a castle notice (row 2). Castles of other nations show
// nothing.
void CDDModeWrld::UpdateCastleAlertIcons(CCastle* pCastle)
{
    if (!m_pScene || !GetCampaign() || !pCastle)
        return;
    const int c = pCastle->GetId();
    CDDSprite* alert = m_pScene->GetSprite(CWrldIdPlan::CASTLE_ALERT.Encode(c));
    CDDSprite* mark = m_pScene->GetSprite(CWrldIdPlan::CASTLE_EXCLAMATION.Encode(c));
    if (pCastle->GetOwnerNationId() != GetCampaign()->GetPlayerNationId())
    {
        ShowSprite(alert, false);
        ShowSprite(mark, false);
        return;
    }
    // Both sprites move to their next frame on each call, before it is known whether they will be
    // shown.
    for (CDDSprite* s : {alert, mark})
        if (s && s->GetImageSet())
            s->SetCol((s->GetCol() + 1) % std::max(s->GetImageSet()->m_nColumns, 1));
    int row = -1;
    CPersonList complaints, advice;
    pCastle->GetResidentList().SelectByFlags(2, complaints);
    if (complaints.GetCount() > 0)
        row = 1;
    else
    {
        // Advice is looked for when there is no complaint, so an open complaint hides both advice
        // and notices.
        pCastle->GetResidentList().SelectByFlags(1, advice);
        if (advice.GetCount() > 0)
            row = 0;
        else if (m_CastleNoticeList.HasNoticeAt(c))
            row = 2;
    }
    if (row < 0)
    {
        ShowSprite(alert, false);
        ShowSprite(mark, false);
        return;
    }
    if (alert)
    {
        alert->SetRow(row);
        alert->Show(true);
    }
    if (mark)
    {
        mark->SetRow(row);
        // The minimap mark also depends on m_bShowFlags; the icon over the castle does not.
        mark->Show(m_bShowFlags);
    }
}

// Makes the nation's four flag pictures, or makes them again after its flag number changed: the
// large and the small one for the map, and the large and the small button version. Sprites that
// showed an old set are moved to the new one.
void CDDModeWrld::CreateNationFlagImageSets(CNation* pNation)
{
    if (!m_pScene || !pNation)
        return;
    const int n = pNation->GetId();
    // Keeps the number within the flag files, 0 to 119. The format pads it to three digits, so
    // flag 7 loads ...Flag007.bmp.
    const int number = std::clamp(pNation->m_nFlagNumber, 0, 119);
    // The nation id is added to each base, so the groups must not run into their neighbours: the
    // small flag backgrounds begin at 18629, which nation id 501 would reach from the base 18128.
    struct
    {
        int nId;
        const char* pszFormat;
        int nColumns;
        CPt2i hotSpot;
    } const sets[] = {{n + 18128, "images\\cmn\\nationflags\\cmn_anim_NationFlag%.3d.bmp", 1, CPt2i(-36, -77)},
                      {n + 18648, "images\\cmn\\nationflags\\cmn_anim_NationFlag%.3dMini.bmp", 1, CPt2i(-17, -37)},
                      {n + 19168, "images\\cmn\\nationflags\\cmn_btn_NationFlag%.3d.bmp", 2, CPt2i(0, 0)},
                      {n + 19688, "images\\cmn\\nationflags\\cmn_btn_NationFlag%.3dMini.bmp", 2, CPt2i(0, 0)}};
    for (const auto& set : sets)
    {
        // The sprites showing the old set follow the new one.
        std::vector<CDDSprite*> users;
        // The users are collected while the old set still exists, as they are found by comparing
        // its pointer; after the removal nothing would tell which sprites had shown it.
        if (CDDImageSet* old = m_pScene->GetImageSet(set.nId))
        {
            for (const auto& [id, sprite] : m_pScene->GetSpriteMap())
                if (sprite->GetImageSet() == old)
                    users.push_back(sprite);
            m_pScene->RemoveImageSet(set.nId, true);
        }
        char path[260];
        std::snprintf(path, sizeof path, set.pszFormat, number);
        CDDImageSet* made = m_pScene->NewImageSet(path, set.nId, 1, set.nColumns, nullptr, true);
        // The offset puts the foot of the flag at the castle. UpdateCityFlagSprites adds it to the
        // castle's position, so the large and the small flag can share one anchor point.
        if (made)
            made->m_ptOffset = set.hotSpot;
        for (CDDSprite* sprite : users)
            sprite->SetImageSet(made);
    }
}

// Chooses and places the castle's flag: the full size for its nation's capital, the small one
// elsewhere. To be called when the owner or the capital changes. A castle without a known owner is
// left as it was.
void CDDModeWrld::UpdateCityFlagSprites(CCastle* pCastle)
{
    if (!m_pScene || !GetCampaign() || !pCastle)
        return;
    CNation* nation = GetCampaign()->GetNations().FindById(pCastle->GetOwnerNationId());
    if (!nation)
        return;
    const bool capital = nation->GetCapital() == pCastle;
    const int flagSet = nation->GetId() + (capital ? 18128 : 18648);
    if (!m_pScene->GetImageSet(flagSet))
        CreateNationFlagImageSets(nation);
    const int bkgndSet = GetNationColor(nation->GetId()) + (capital ? 18109 : 18629);
    const CPt2i pos = pCastle->GetPosition();
    const int c = pCastle->GetId();
    // The background lies one depth step behind the emblem, and both depths rise with y like the
    // other map sprites.
    const struct
    {
        int nSprite, nSet, nZ;
    } parts[] = {{CWrldIdPlan::CASTLE_FLAG.Encode(c), flagSet, pos.y + 18474},
                 {CWrldIdPlan::CASTLE_FLAG_BKGND.Encode(c), bkgndSet, pos.y + 18473}};
    for (const auto& part : parts)
    {
        CDDSprite* s = m_pScene->GetSprite(part.nSprite);
        CDDImageSet* set = m_pScene->GetImageSet(part.nSet);
        if (!s || !set)
            continue;
        s->SetImageSet(set);
        // The large and small sets have different cell sizes, so the sprite's own size must follow
        // when a city becomes or stops being the capital.
        s->m_nWidth = set->m_nCellWidth;
        s->m_nHeight = set->m_nCellHeight;
        // For a capital at (500, 400) the emblem's offset of (-36, -77) gives (464, 323); the
        // small one, (-17, -37), gives (483, 363).
        s->SetPos(pos.x + set->m_ptOffset.x, pos.y + set->m_ptOffset.y, false);
        s->SetZ(part.nZ);
    }
}

void CDDModeWrld::RefreshCastleSprite(CCastle* pCastle)
{
    if (!m_pScene || !GetCampaign() || !pCastle)
        return;
    UpdateCityFlagSprites(pCastle);
    CDDSprite* dot = m_pScene->GetSprite(CWrldIdPlan::CASTLE_MINIMAP_DOT.Encode(pCastle->GetId()));
    // The dot's colour is a matter of which set it uses, one per nation colour from 20691 on. Both
    // the sprite and the set must exist, otherwise the dot keeps its old colour.
    if (CDDImageSet* set = m_pScene->GetImageSet(GetNationColor(pCastle->GetOwnerNationId()) + 20691); dot && set)
        dot->SetImageSet(set);
}

// Brings the map in line after nation colours changed. The base colours are computed again first,
// then the panel flags, the castles and finally the armies, each read through GetNationColor.
void CDDModeWrld::RefreshNationColoursShown()
{
    CDDScrollScene* scene = GetScrollScene();
    if (!scene || !GetCampaign())
        return;
    GetBaseColorForClan();
    for (CNation* nation : GetCampaign()->GetNations())
        if (nation)
            UpdateNationFlag(nation);
    for (CCastle* castle : GetCampaign()->GetCastles())
        if (castle)
            RefreshCastleSprite(castle);
    // An army's pictures are its colour's sets: one whose minimap dot shows another colour is made again.
    for (CWorldArmy* army : GetCampaign()->GetWorldArmies())
    {
        if (!army)
            continue;
        const CDDSprite* dot = scene->GetSprite(CWrldIdPlan::ARMY_MINIMAP_DOT.Encode(army->m_nId));
        const int set = GetNationColor(army->GetNationId()) + 20190;
        // The dot tells which colour the army's sprites were made with. An army without a dot has
        // no sprites to replace; one whose dot already uses the right set is left alone, which
        // spares the rebuild.
        if (!dot || (dot->GetImageSet() && dot->GetImageSet()->GetID() == set))
            continue;
        // Colour is part of the set ids of figure, ship and fleet, so the sprites are made anew.
        // The update afterwards is needed to place them and to restore banner and visibility.
        RemoveArmySprites(army);
        CreateArmySprites(army);
        UpdateArmySprites(army);
    }
}

// Makes the nation's flag in the bottom panel or gives the existing one its current pictures. The
// flags of the nations lie on the same spot, so no more than the acting nation's may be visible.
void CDDModeWrld::UpdateNationFlag(CNation* pNation)
{
    CDDScrollScene* scene = GetScrollScene();
    if (!scene || !pNation || !GetCampaign())
        return;
    const int n = pNation->GetId();
    const int bkgndSet = GetNationColor(n) + 19669;
    const int emblemSet = n + 19688;
    // The four flag sets are made here if the emblem's is missing, before a sprite asks for it
    // below.
    if (!scene->GetImageSet(emblemSet))
        CreateNationFlagImageSets(pNation);
    const bool acting = GetCampaign()->GetActiveNationId() == n;
    CDDSprite* bkgnd = scene->GetSprite(CWrldIdPlan::NATION_FLAG_BKGND.Encode(n));
    // An existing sprite gets a new picture but keeps its visibility, which SetActingNation
    // governs; a new one is shown if its nation is acting right now.
    if (bkgnd)
        bkgnd->SetImageSet(scene->GetImageSet(bkgndSet));
    else if ((bkgnd = scene->NewOverlaySprite1(bkgndSet, CWrldIdPlan::NATION_FLAG_BKGND.Encode(n), 893, 619, -1)))
        bkgnd->Show(acting);
    CDDSprite* emblem = scene->GetSprite(CWrldIdPlan::NATION_EMBLEM.Encode(n));
    if (emblem)
        emblem->SetImageSet(scene->GetImageSet(emblemSet));
    else if ((emblem = scene->NewOverlaySprite1(emblemSet, CWrldIdPlan::NATION_EMBLEM.Encode(n), 893, 619,
                                                bkgnd ? bkgnd->GetZ() + 1 : -1)))
        emblem->Show(acting);
}

// Changes the nation whose turn it is and swaps the flag in the bottom panel. An id of -1 stands
// for no nation and shows none. The campaign's id is set even when there is no scene.
void CDDModeWrld::SetActingNation(int32_t nNationId)
{
    if (!GetCampaign())
        return;
    // Read before the campaign gets the new id, since afterwards nothing would tell which flag to
    // hide. If both ids are equal the flag is hidden and then shown again.
    const int32_t previous = GetCampaign()->GetActiveNationId();
    if (m_pScene && previous != -1)
    {
        ShowSprite(m_pScene->GetSprite(CWrldIdPlan::NATION_FLAG_BKGND.Encode(previous)), false);
        ShowSprite(m_pScene->GetSprite(CWrldIdPlan::NATION_EMBLEM.Encode(previous)), false);
    }
    GetCampaign()->SetActiveNationId(nNationId);
    if (m_pScene && nNationId != -1)
    {
        ShowSprite(m_pScene->GetSprite(CWrldIdPlan::NATION_FLAG_BKGND.Encode(nNationId)), true);
        ShowSprite(m_pScene->GetSprite(CWrldIdPlan::NATION_EMBLEM.Encode(nNationId)), true);
    }
}

void CDDModeWrld::ShowMarkerSprite(bool bShow)
{
    if (!m_pScene)
        return;
    // The marker comes first because UpdateOverlayLegend reads its visibility to decide whether
    // the legend it builds is shown.
    ShowSprite(m_pScene->GetSprite(CWrldIdPlan::MARKER.Encode(0)), bShow);
    // The legend goes with the overlay; an overlay shown before its first repaint gets its legend now.
    if (bShow && !m_pScene->GetSprite(CWrldIdPlan::OVERLAY_LEGEND.Encode(0)))
        UpdateOverlayLegend();
    ShowSprite(m_pScene->GetSprite(CWrldIdPlan::OVERLAY_LEGEND.Encode(0)), bShow);
    // The title uses the first id and the rows the ones after it, hence the <=: three rows mean
    // four text blocks.
    for (int i = 0; i <= m_nLegendRows; ++i)
        if (CTextBlock* block = m_pScene->GetTextBlock(LEGEND_TEXT_FIRST_ID + i))
            block->SetVisible(bShow);
}

// Builds the legend anew as a small picture with text blocks over it. In view 2 it explains the
// three relations; otherwise it lists the nations. UpdateInfluenceMap calls it after each repaint
// so that legend and wash agree.
void CDDModeWrld::UpdateOverlayLegend()
{
    CDDScrollScene* scene = GetScrollScene();
    if (!scene || !GetCampaign())
        return;
    // The rows: a colour code of the tile sheet and its text.
    struct SRow
    {
        int code;
        std::u16string text;
    };
    std::vector<SRow> rows;
    const char* titleKey = "LOCALTEXT_WRLD_LEGEND_NATIONS";
    const CNation* player = GetCampaign()->GetNations().FindById(GetCampaign()->GetPlayerNationId());
    // The same condition as in UpdateInfluenceMap: without a known player both fall back to the
    // nations' colours.
    if (m_nInfluenceView == 2 && player)
    {
        titleKey = "LOCALTEXT_WRLD_LEGEND_RELATIONS";
        rows.push_back({GetRelationCode(*player, player->GetId()), UI_GetLocalText("LOCALTEXT_WRLD_LEGEND_OWN_AND_ALLIES")});
        rows.push_back({0, UI_GetLocalText("LOCALTEXT_WRLD_LEGEND_AT_WAR")});
        rows.push_back({10, UI_GetLocalText("LOCALTEXT_WRLD_LEGEND_OTHERS")});
    }
    else
    {
        // Nations without a castle have no land in the wash, so just those found among the castle
        // owners get a row, up to LEGEND_MAX_ROWS.
        std::vector<int32_t> owners;
        for (const CCastle* castle : GetCampaign()->GetCastles())
            if (castle)
                owners.push_back(castle->GetOwnerNationId());
        for (const CNation* nation : GetCampaign()->GetNations())
            if (nation && static_cast<int>(rows.size()) < LEGEND_MAX_ROWS &&
                std::find(owners.begin(), owners.end(), nation->GetId()) != owners.end())
                rows.push_back({GetNationColor(nation->GetId()), UI_NationName(nation)});
    }

    // The old legend goes.
    for (int i = 0; i <= LEGEND_MAX_ROWS; ++i)
        scene->RemoveTextBlock(LEGEND_TEXT_FIRST_ID + i, true);
    // The sprite goes before the image set it draws from, and both before new ones are made under
    // the same ids.
    scene->RemoveSprite(CWrldIdPlan::OVERLAY_LEGEND.Encode(0), true);
    scene->RemoveImageSet(LEGEND_IMAGE_SET_ID, true);
    // Stored after the old texts were removed by the maximum count; ShowMarkerSprite uses the
    // number to reach the title and the rows.
    m_nLegendRows = static_cast<int>(rows.size());

    constexpr int MARGIN = 8, SWATCH = 12, ROW_STEP = 16, TITLE_STEP = 22, TEXT_GAP = 6;
    constexpr int ROW_FONT = 0;
    const CTextBlock* title = UI_GetLocalBlock(titleKey);
    int textWidth = title ? GAME_GetTextWidth(title->m_nFont, title->GetText()) : 0;
    for (const SRow& row : rows)
        textWidth = std::max(textWidth, SWATCH + TEXT_GAP + GAME_GetTextWidth(ROW_FONT, row.text));
    const int width = 2 * MARGIN + textWidth;
    // The last row needs no gap below its swatch, so the difference is taken off: three rows give
    // 16 + 22 + 48 - 4 = 82 pixels.
    const int height = 2 * MARGIN + TITLE_STEP + ROW_STEP * m_nLegendRows - (ROW_STEP - SWATCH);

    // The box: the bottom panel's brown with a light frame, a swatch per row in the wash's colour (the
    // middle of the tile sheet's borderless tile of the row's code).
    auto image = std::make_unique<CMyImage>();
    if (FAILED(image->Create(height, width, width * 3, MYIMAGE_FORMAT_BGR)))
        return;
    constexpr uint32_t FILL = 0x00283848u, FRAME = 0x0078B4D2u, SWATCH_FRAME = 0x00101010u; // 0x00BBGGRR
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->SetPixel(x, y, x == 0 || y == 0 || x == width - 1 || y == height - 1 ? FRAME : FILL);
    const CDDImageSet* tiles = scene->GetImageSet(18108);
    const CMyImage* sheet = tiles ? tiles->GetImage() : nullptr;
    for (int r = 0; r < m_nLegendRows; ++r)
    {
        // White stands in when the tile sheet or its cell size is missing, so the row still gets a
        // swatch.
        uint32_t colour = 0x00FFFFFFu;
        // Reads the centre of the tile in row 0, the row without borders. With cells of 15 pixels,
        // code 11 is read at x = 11 * 15 + 7 = 172, y = 7.
        if (sheet && tiles->m_nCellWidth > 0 && tiles->m_nCellHeight > 0)
            colour = sheet->GetPixelRGB(rows[static_cast<size_t>(r)].code * tiles->m_nCellWidth + tiles->m_nCellWidth / 2,
                                        tiles->m_nCellHeight / 2);
        const int top = MARGIN + TITLE_STEP + ROW_STEP * r;
        for (int y = 0; y < SWATCH; ++y)
            for (int x = 0; x < SWATCH; ++x)
                image->SetPixel(MARGIN + x, top + y,
                                x == 0 || y == 0 || x == SWATCH - 1 || y == SWATCH - 1 ? SWATCH_FRAME : colour);
    }
    // release gives the picture up to the image set; the unique_ptr must not free it when the
    // method ends, as the sprite still draws from it.
    auto* set = new CDDImageSet(LEGEND_IMAGE_SET_ID, 1, 1, width, height, false, false, image.release(), nullptr);
    scene->AddImageSet(set);
    CDDSprite* box = scene->NewOverlaySprite2(set, CWrldIdPlan::OVERLAY_LEGEND.Encode(0), LEGEND_POS.x, LEGEND_POS.y,
                                              BUTTON_Z - 2);
    // The legend is rebuilt on a repaint even while the wash is hidden, so it takes its visibility
    // from the marker sprite and does not appear on its own.
    const bool shown = m_pScene->GetSprite(CWrldIdPlan::MARKER.Encode(0)) &&
                       !m_pScene->GetSprite(CWrldIdPlan::MARKER.Encode(0))->IsHidden();
    if (box)
        box->Show(shown);
    // The texts over the box.
    const auto place = [&](CTextBlock* block)
    {
        // A text block that could not be made is passed over; the others are placed at a depth
        // between the box and the date texts.
        if (!block)
            return;
        block->m_dwFlags |= DDRO_OVERLAY;
        block->m_nZ = BUTTON_Z - 1;
        block->SetVisible(shown);
    };
    if (title)
        place(scene->NewLocalTextBlock(LEGEND_TEXT_FIRST_ID, title, LEGEND_POS + CPt2i(MARGIN, MARGIN - 2)));
    for (int r = 0; r < m_nLegendRows; ++r)
        place(scene->NewTextBlock(LEGEND_TEXT_FIRST_ID + 1 + r, ROW_FONT, rows[static_cast<size_t>(r)].text.c_str(),
                                  LEGEND_POS + CPt2i(MARGIN + SWATCH + TEXT_GAP, MARGIN + TITLE_STEP + ROW_STEP * r - 2)));
}

void CDDModeWrld::HideWaypointMarkers()
{
    if (!m_pScene)
        return;
    // Goes over the whole pool, not a count of those in use, so no marker of an earlier and longer
    // route can stay behind.
    for (int i = 0; i < CWrldIdPlan::WAYPOINT_MARKERS.span; ++i)
        ShowSprite(m_pScene->GetSprite(CWrldIdPlan::WAYPOINT_MARKERS.Encode(i)), false);
}

void CDDModeWrld::HideStepMarkers()
{
    if (!m_pScene)
        return;
    for (int i = 0; i < CWrldIdPlan::STEP_MARKERS.span; ++i)
        ShowSprite(m_pScene->GetSprite(CWrldIdPlan::STEP_MARKERS.Encode(i)), false);
}

// Finds what lies under the pointer as if the influence wash were not there. That sprite spans the
// whole field, so while visible it could be found in place of the castle or army below it.
CDDSprite* CDDModeWrld::GetSpriteAtPointIgnoringMarker(const CPt2i& point)
{
    if (!m_pScene)
        return nullptr;
    CDDSprite* marker = m_pScene->GetSprite(CWrldIdPlan::MARKER.Encode(0));
    const bool visible = marker && !marker->IsHidden();
    // Hidden for the search and shown again afterwards, but only if it was visible before; a wash
    // that was switched off must not appear through a hit test.
    if (visible)
        marker->Show(false);
    CDDSprite* found = m_pScene->GetSpriteAtPoint(point, false);
    if (visible)
        marker->Show(true);
    return found;
}

// Works for one axis and is called for x and y in turn, so a pointer in a corner scrolls
// diagonally. A position below 0 counts as the near edge, one beyond the size as the far edge.
int CDDModeWrld::GetEdgeScrollStep(int nPointer, int nScreenSize)
{
    // A band of a few pixels along each edge: in a window the pointer seldom rests on the last pixel
    // before it leaves the frame (full screen, it stops on that pixel, which lies in the band too).
    if (nPointer < SCROLL_EDGE_BAND)
        return -SCROLL_STEP;
    if (nPointer >= nScreenSize - SCROLL_EDGE_BAND)
        return SCROLL_STEP;
    return 0;
}

// One scroll step at most per interval, to be called repeatedly. Returns true when the view really
// moved, so a caller can redraw just then. An open dialog stops the scrolling.
bool CDDModeWrld::ScrollAtScreenEdge()
{
    CDDScrollScene* scene = GetScrollScene();
    if (!scene || m_pCurrentDialog)
        return false;
    const DWORD now = GetTickCount();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives
    // 32 milliseconds.
    if (static_cast<DWORD>(now - m_dwLastScrollTick) < m_dwScrollInterval)
        return false;
    const int dx = GetEdgeScrollStep(m_nMouseX, SCREEN_WIDTH);
    const int dy = GetEdgeScrollStep(m_nMouseY, SCREEN_HEIGHT);
    if (dx == 0 && dy == 0)
        return false;
    // The tick is noted when the pointer is in an edge band, not on idle calls, so the first step
    // after a rest comes at once.
    m_dwLastScrollTick = now;
    // A copy on purpose: the view is read again after the scroll, and a reference could not serve
    // as the old value.
    const CRect before = scene->GetViewRect();
    scene->Scroll(dx, dy);
    const CRect& view = scene->GetViewRect();
    m_ptViewCentre = CPt2i((view.left + view.right) / 2, (view.top + view.bottom) / 2);
    return view.left != before.left || view.top != before.top;
}

void CDDModeWrld::StartMusic()
{
    if (!g_pSoundX)
        return;
    static const char* const TRACKS[3] = {"sound\\cmn\\music\\track3.wav", "sound\\cmn\\music\\track5.wav",
                                          "sound\\cmn\\music\\bbeast2.wav"};
    g_pSoundX->DeleteAllSounds();
    CRandomScope display(m_DisplayStreams);
    // The bounds 0 and 2 belong to the three entries of TRACKS; another track needs a larger array
    // and a larger upper bound.
    const int track = WLIB_RandomInt(0, 2, 0, __FILE__, __LINE__);
    g_pSoundX->LoadSound(TRACKS[track], 13);
    g_pSoundX->Play(13, 1, 10000, 10000);
}

// ---------------------------------------------------------------------------------------------------
// Armies

void CDDModeWrld::CreateArmySprites(CWorldArmy* pArmy)
{
    // Makes the sprites for one army: dot, stack counter and control marker for any kind, then
    // figures by kind. UpdateArmySprites must follow, since it places them and chooses between the
    // figure on land and the ship.
    CDDScrollScene* scene = GetScrollScene();
    if (!scene || !pArmy)
        return;
    const int n = pArmy->m_nId;
    const int c = GetNationColor(pArmy->GetNationId());
    // The civilisation comes from the home city; an army without one, or with a value outside 1 to
    // 8, uses figure group 0.
    int civ = pArmy->m_pHomeCity ? pArmy->m_pHomeCity->GetCivilization() : 0;
    if (civ < 1 || civ > 8)
        civ = 0;
    const CPt2i pos = pArmy->GetPosition();
    if (CDDSprite* dot = scene->NewOverlaySprite1(c + 20190, CWrldIdPlan::ARMY_MINIMAP_DOT.Encode(n), -1000, -1000, -1))
        dot->SetZ(25375);
    for (const auto& [range, set] : {std::pair{CWrldIdPlan::ARMY_STACK_COUNTER, 18073},
                                     std::pair{CWrldIdPlan::ARMY_CONTROL_MARKER, 18074}})
        if (CDDSprite* s = scene->NewWorldSprite1(set, range.Encode(n), -1000, -1000, 32167))
            s->Show(false);
    if (pArmy->m_nKind == CWorldArmy::KIND_LAND)
    {
        // The land figure: the imperial symbol with the alternate flag, else the civilisation's.
        const int figureSet = pArmy->m_bFlagA ? c + 18 * civ + 9015 : c + 18 * civ + 13;
        if (CDDSprite* figure = scene->NewWorldSprite1(figureSet, CWrldIdPlan::ARMY_FIGURE.Encode(n), pos.x, pos.y, -1))
            scene->NewWorldChildSprite1(figure, 9014, CWrldIdPlan::ARMY_BANNER.Encode(n), 16, 50, 1);
        const int seaSet = pArmy->m_bFlagA ? c + 18035 : c + 18016;
        // A land army gets its ship at once, but hidden. UpdateArmySprites also reads the ship's
        // visibility to judge some kinds of terrain, so this starting state matters. Each of the
        // two figures has its own banner as a child.
        if (CDDSprite* ship = scene->NewWorldSprite1(seaSet, CWrldIdPlan::ARMY_EMBARKED.Encode(n), pos.x, pos.y, -1))
        {
            scene->NewWorldChildSprite1(ship, 9014, CWrldIdPlan::ARMY_EMBARKED_BANNER.Encode(n), 16, 50, 1);
            ship->Show(false);
        }
    }
    else if (pArmy->m_nKind == CWorldArmy::KIND_FLEET)
    {
        if (CDDSprite* fleet = scene->NewWorldSprite1(c + 18054, CWrldIdPlan::FLEET_FIGURE.Encode(n), pos.x, pos.y, -1))
            scene->NewWorldChildSprite1(fleet, 9014, CWrldIdPlan::ARMY_BANNER.Encode(n), 15, 40, 40 + 16383);
    }
}

// Removes by the army's id and kind, so the kind must still be the one the sprites were made with.
// Ids without a sprite are skipped, which makes a second call harmless.
void CDDModeWrld::RemoveArmySprites(CWorldArmy* pArmy)
{
    if (!m_pScene || !pArmy)
        return;
    const int n = pArmy->m_nId;
    auto remove = [this](int id)
    {
        if (m_pScene->GetSprite(id))
            m_pScene->RemoveSprite(id, true);
    };
    remove(CWrldIdPlan::ARMY_MINIMAP_DOT.Encode(n));
    if (pArmy->m_nKind == CWorldArmy::KIND_LAND)
        remove(CWrldIdPlan::ARMY_FIGURE.Encode(n));
    // For a land army this is the ship, as its figure was removed by the line above; for a fleet
    // it is the fleet itself.
    if (CDDSprite* figure = GetArmyFigureSprite(pArmy))
        remove(figure->GetID());
    remove(CWrldIdPlan::ARMY_STACK_COUNTER.Encode(n));
    remove(CWrldIdPlan::ARMY_CONTROL_MARKER.Encode(n));
}

// For a land army the ship sprite is returned, not the figure that stands on land; that one has to
// be fetched by its ARMY_FIGURE id. Other kinds, and a missing scene, give null.
CDDSprite* CDDModeWrld::GetArmyFigureSprite(CWorldArmy* pArmy) const
{
    if (!m_pScene || !pArmy)
        return nullptr;
    if (pArmy->m_nKind == CWorldArmy::KIND_LAND)
        return m_pScene->GetSprite(CWrldIdPlan::ARMY_EMBARKED.Encode(pArmy->m_nId));
    if (pArmy->m_nKind == CWorldArmy::KIND_FLEET)
        return m_pScene->GetSprite(CWrldIdPlan::FLEET_FIGURE.Encode(pArmy->m_nId));
    return nullptr;
}

// Brings an army's sprites in line with its state: place, stack, camp, selection, strength and
// morale. It is also the animation step of a fleet, so calling it more often makes fleets move
// their picture faster.
void CDDModeWrld::UpdateArmySprites(CWorldArmy* pArmy)
{
    CDDScrollScene* scene = GetScrollScene();
    if (!scene || !pArmy || !GetCampaign())
        return;
    const int n = pArmy->m_nId;
    const CPt2i p = pArmy->GetPosition();
    const CPathMapInformation& grid = GetCampaign()->GetLandPathMap();
    const CPt2i cell = grid.WorldToCell(p);
    std::vector<CWorldArmy*> onCell;
    // Cells are numbered row by row: with 100 columns, cell (5, 3) is 5 + 100 * 3 = 305.
    GetCampaign()->GetArmiesAtCell(cell.x + grid.GetNumColumns() * cell.y, onCell);
    // One army stands for the whole stack, the first in the cell's list; the others hide their
    // figures. If the list is empty the army counts as on top, so that it does not vanish from the
    // map.
    const bool onTop = onCell.empty() || onCell.front() == pArmy;
    const int32_t player = GetCampaign()->GetPlayerNationId();

    if (CDDSprite* counter = scene->GetSprite(CWrldIdPlan::ARMY_STACK_COUNTER.Encode(n)))
    {
        counter->SetPos(p.x + 12, p.y + 20, false);
        counter->SetCol(GetStackCounterColumn(static_cast<int>(onCell.size())));
        // The counter shows on the top army alone, and just when there is something to count.
        counter->Show(onCell.size() > 1 && onTop);
    }
    if (CDDSprite* marker = scene->GetSprite(CWrldIdPlan::ARMY_CONTROL_MARKER.Encode(n)))
    {
        marker->SetPos(p.x + 30, p.y + 15, false);
        const bool shown = pArmy->m_bAutomatic && pArmy->GetNationId() == player;
        marker->Show(shown);
        if (shown)
            marker->SetCol(0);
    }

    CDDSprite* figure = nullptr;
    CDDSprite* banner = nullptr;
    // Unit type whose size and weight set the measure for full strength in the banner below; a
    // fleet changes it to 8.
    int unitType = 2;
    const bool selected = pArmy == m_pSelectedArmy;
    if (pArmy->m_nKind == CWorldArmy::KIND_LAND)
    {
        CDDSprite* land = scene->GetSprite(CWrldIdPlan::ARMY_FIGURE.Encode(n));
        CDDSprite* ship = scene->GetSprite(CWrldIdPlan::ARMY_EMBARKED.Encode(n));
        const int terrain = GetCampaign()->GetInfluenceMap().GetTerrainAt(cell);
        // Codes 55 to 59 put the army on its ship. On codes 42 to 53 it keeps its present picture:
        // the ship if that is showing, else the land figure. Other terrain gives the land figure.
        const bool embarked =
            (terrain >= 55 && terrain <= 59) || (terrain >= 42 && terrain <= 53 && ship && !ship->IsHidden());
        figure = embarked ? ship : land;
        // The picture not in use is hidden before the chosen one is shown below, so that one army
        // does not appear twice.
        ShowSprite(embarked ? land : ship, false);
        banner = scene->GetSprite(embarked ? CWrldIdPlan::ARMY_EMBARKED_BANNER.Encode(n)
                                           : CWrldIdPlan::ARMY_BANNER.Encode(n));
        // The column tells whether the army is selected, the row whether it is encamped.
        if (figure)
            SetCell(figure, selected ? 1 : 0, pArmy->m_bEncamped ? 1 : 0);
    }
    else if (pArmy->m_nKind == CWorldArmy::KIND_FLEET)
    {
        figure = scene->GetSprite(CWrldIdPlan::FLEET_FIGURE.Encode(n));
        banner = scene->GetSprite(CWrldIdPlan::ARMY_BANNER.Encode(n));
        unitType = 8;
        if (figure)
        {
            const int columns = figure->GetImageSet() ? std::max(figure->GetImageSet()->m_nColumns, 1) : 1;
            // A selected fleet rests on column 0; any other moves on by one column per call and
            // returns to 0 after the last.
            SetCell(figure, selected ? 0 : (figure->GetCol() + 1) % columns, 0);
        }
    }
    if (figure)
    {
        figure->Show(onTop);
        const CPt2i offset = figure->GetImageSet() ? figure->GetImageSet()->m_ptOffset : CPt2i(0, 0);
        // The set's offset shifts the picture so that its anchor, not its corner, lies on the
        // army's position.
        figure->SetPos(p.x + offset.x, p.y + offset.y, false);
        figure->SetZ(p.y + 18483);
        if (CDDSprite* dot = scene->GetSprite(CWrldIdPlan::ARMY_MINIMAP_DOT.Encode(n)))
            dot->SetPosPt(scene->MiniMapToScreen(scene->FieldToMiniMap(p)), false);
    }
    if (banner && !banner->IsHidden())
    {
        // Full strength is taken as thirteen times a division's size times the weight of its unit
        // type. Dividing by it gives the ratio for the banner row: 0.45 reaches 0.4 and so shows
        // row 6.
        const double full = static_cast<double>(CCastle::GetDivisionSize(unitType)) *
                            static_cast<double>(UNITS_GetUnitTypeWeight(unitType)) * 13.0;
        const double ratio = full > 0.0 ? pArmy->GetStrength() / full : 0.0;
        SetCell(banner, GetBannerColumn(pArmy->GetMorale()), GetBannerRow(ratio));
    }
}

// Route lines use the ids from 0 up, so the stored count is enough to find them. The count goes
// back to 0 even without a scene.
void CDDModeWrld::RemoveRouteLines()
{
    if (m_pScene)
        for (int i = 0; i < m_nRouteLineCount; ++i)
            m_pScene->RemoveLine(i, true);
    m_nRouteLineCount = 0;
}

void CDDModeWrld::DrawRouteLines()
{
    // Comes before the checks, so that deselecting an army or finishing its route also clears the
    // old lines.
    RemoveRouteLines();
    if (!m_pScene || !GetCampaign() || !m_pSelectedArmy)
        return;
    CWorldArmy& army = *m_pSelectedArmy;
    if (army.m_RemainingRoute.IsEmpty() && army.m_WorkingRoute.IsEmpty())
        return;
    const CPathMapInformation& grid = GetCampaign()->GetLandPathMap();
    int count = 0;
    // Draws one route from the army's position, adding up the cost step by step. The cost starts
    // at 0 for each route while the line count runs on, so the two routes do not share ids. The
    // colour changes at the first step beyond the movement points.
    auto walk = [&](const CPt2iList& points, bool current)
    {
        CPt2i from = army.GetPosition();
        double cost = 0.0;
        for (const CPt2i& to : points)
        {
            cost += grid.GetMoveCost(grid.WorldToCell(from), grid.WorldToCell(to));
            if (CDDLine* line = m_pScene->NewLine(count, from, to,
                                                  ToLineColour(GetRouteLineColour(current, cost, army.m_dMovementPoints)), LINE_Z))
                line->m_dwFlags |= DDRO_WORLD;
            // Counted even when no line was made, so that the ids stay in step with the count that
            // RemoveRouteLines relies on.
            ++count;
            from = to;
        }
    };
    const CDDSprite* pathToggle = m_pScene->GetSprite(51518);
    // The path toggle governs the remaining route alone; the working route below is drawn
    // regardless.
    if (pathToggle && pathToggle->GetCol() != 0)
        walk(army.m_RemainingRoute, true);
    walk(army.m_WorkingRoute, false);
    m_nRouteLineCount = count;
}

void CDDModeWrld::RemoveSupplyLines()
{
    // Supply lines have an id range of their own, so they and the route lines can be removed
    // independently.
    if (m_pScene)
        for (int i = 0; i < m_nSupplyLineCount; ++i)
            m_pScene->RemoveLine(SUPPLY_LINE_FIRST_ID + i, true);
    m_nSupplyLineCount = 0;
}

void CDDModeWrld::DrawSupplyLines()
{
    RemoveSupplyLines();
    if (!m_pScene || !m_pSelectedArmy || m_SupplyPath.empty())
        return;
    // As with the route, the old lines are gone by now, so releasing the toggle and calling this
    // method clears them.
    const CDDSprite* toggle = m_pScene->GetSprite(51517);
    if (!toggle || toggle->GetCol() == 0)
        return;
    const int32_t need = m_pSelectedArmy->GetSupplyNeed();
    int count = 0;
    // A path of n points gives n - 1 lines. The test adds 1 to i instead of subtracting from the
    // unsigned size, which would wrap on an empty path.
    for (size_t i = 0; i + 1 < m_SupplyPath.size(); ++i)
    {
        // An empty list of amounts means that nothing is known and draws black; a list shorter
        // than the path counts as 0 for the remaining lines.
        const bool has = !m_SupplyAmounts.empty();
        const int32_t amount = i < m_SupplyAmounts.size() ? m_SupplyAmounts[i] : 0;
        if (CDDLine* line = m_pScene->NewLine(SUPPLY_LINE_FIRST_ID + count, m_SupplyPath[i], m_SupplyPath[i + 1],
                                              ToLineColour(GetSupplyLineColour(has, amount, need)), LINE_Z))
            line->m_dwFlags |= DDRO_WORLD;
        ++count;
    }
    m_nSupplyLineCount = count;
}

// ---------------------------------------------------------------------------------------------------
// The influence wash

CDDSprite* CDDModeWrld::CreateOverlaySprite(bool bShown)
{
    // Makes the sprite of the wash over set 18107. Its depth of 16383 lies one below the waypoint
    // and step markers, which therefore stay visible on top of it.
    CDDScrollScene* scene = GetScrollScene();
    if (!scene)
        return nullptr;
    CDDSprite* overlay = scene->NewWorldSprite1(18107, CWrldIdPlan::MARKER.Encode(0), 0, 0, 16383);
    if (overlay)
    {
        overlay->SetTranslucent(true);
        overlay->SetOpacity(0.25f);
        overlay->Show(bShown);
    }
    return overlay;
}

// Returns a picture large enough for the whole grid and makes it at the first need. Later calls
// find it and return at once. Null means there is no scene, no grid or no memory, and the caller
// then paints nothing.
CDDImageSet* CDDModeWrld::PrepareOverlayPicture()
{
    CDDScrollScene* scene = GetScrollScene();
    if (!scene || !GetCampaign())
        return nullptr;
    // The picture covers the whole land grid, one tile per cell. A shipped picture of that size is used
    // as it is; otherwise (the sample data ships a single tile) one is made in memory, cleared to the
    // colour key so that unpainted cells stay clear.
    const CPathMapInformation& grid = GetCampaign()->GetLandPathMap();
    // The cell size comes from the tile sheet, so that a tile fits a cell exactly; without a
    // usable sheet 15 pixels are assumed. A grid of 200 columns then needs 3000 pixels of width.
    const CDDImageSet* tiles = scene->GetImageSet(18108);
    const int w = tiles && tiles->m_nCellWidth > 0 ? tiles->m_nCellWidth : 15;
    const int h = tiles && tiles->m_nCellHeight > 0 ? tiles->m_nCellHeight : 15;
    const int width = grid.GetNumColumns() * w, height = grid.GetNumRows() * h;
    CDDImageSet* current = scene->GetImageSet(18107);
    if (current && current->GetImage() && current->GetImage()->GetWidth() >= width &&
        current->GetImage()->GetHeight() >= height)
        return current;
    if (width <= 0 || height <= 0)
        return nullptr;
    auto image = std::make_unique<CMyImage>();
    if (FAILED(image->Create(height, width, width * 3, MYIMAGE_FORMAT_BGR)))
    {
        WLIB_Log(75, "CDDModeWrld::PrepareOverlayPicture - no memory for a %d x %d overlay\n", width, height);
        return nullptr;
    }
    image->Clear();
    image->SetColorKey(0);
    // The overlay sprite took its size from the old picture: it is made again over the new one, keeping
    // whether it is shown.
    const CDDSprite* old = scene->GetSprite(CWrldIdPlan::MARKER.Encode(0));
    // Read before the sprite is removed. The sprite goes first, then the set it draws from; after
    // that the new set is added and the sprite made again over it.
    const bool shown = old && !old->IsHidden();
    scene->RemoveSprite(CWrldIdPlan::MARKER.Encode(0), true);
    if (current)
        scene->RemoveImageSet(18107, true);
    auto* set = new CDDImageSet(18107, 1, 1, width, height, true, false, image.release(), nullptr);
    scene->AddImageSet(set);
    CreateOverlaySprite(shown);
    return set;
}

// Paints each owned cell with a tile: the column gives the owner's colour or relation, the row the
// borders. Does nothing while both overlay buttons are released, so it can be called freely after
// changes of ownership.
void CDDModeWrld::UpdateInfluenceMap()
{
    if (!m_pScene || !GetCampaign())
        return;
    const CDDSprite* influence = m_pScene->GetSprite(51528);
    const CDDSprite* treaty = m_pScene->GetSprite(51535);
    if (!(influence && influence->GetCol() != 0) && !(treaty && treaty->GetCol() != 0))
        return;
    CDDImageSet* overlaySet = PrepareOverlayPicture();
    CDDImageSet* tiles = m_pScene->GetImageSet(18108);
    if (!overlaySet || !overlaySet->GetImage() || !tiles || !tiles->GetImage())
        return;
    const int w = tiles->m_nCellWidth, h = tiles->m_nCellHeight;
    if (w <= 0 || h <= 0)
        return;
    // Started after the last early return, so each start is matched by the stop at the end.
    PROFILER_StartTimer("UpdateInfluenceMap:Total");
    // The code of each nation is worked out once here, so that the loop over the cells needs just
    // a lookup instead of a search through wars and treaties.
    CUIntMap codes;
    const CNation* player = GetCampaign()->GetNations().FindById(GetCampaign()->GetPlayerNationId());
    for (const CNation* nation : GetCampaign()->GetNations())
        if (nation)
            codes.Set(static_cast<uint32_t>(nation->GetId()),
                      m_nInfluenceView == 2 && player ? GetRelationCode(*player, nation->GetId())
                                                      : GetNationColor(nation->GetId()));
    const CWrldInfluenceMap& map = GetCampaign()->GetInfluenceMap();
    // The owner of a cell is the owner of the city it belongs to; -1 means that it belongs to
    // none.
    auto owner = [&](int x, int y) -> int32_t
    {
        const CCastle* city = map.GetCityAt(CPt2i(x, y));
        return city ? city->GetOwnerNationId() : -1;
    };
    const CPathMapInformation& grid = GetCampaign()->GetLandPathMap();
    const int columns = grid.GetNumColumns(), rows = grid.GetNumRows();
    CMyImage* target = overlaySet->GetImage();
    CMyImage* source = tiles->GetImage();
    for (int x = 0; x < columns; ++x)
        for (int y = 0; y < rows; ++y)
        {
            const int32_t n = owner(x, y);
            int32_t code = 0;
            // A cell whose city has no owner (or an owner outside the list) is left unpainted.
            if (n == -1 || !codes.Find(static_cast<uint32_t>(n), code))
                continue;
            // Neighbours are clamped to the grid, so a cell at the edge of the map is compared
            // with itself there and gets no border on that side.
            const int bits = GetInfluenceBorderBits(n, owner(std::max(x - 1, 0), y), owner(x, std::max(y - 1, 0)),
                                                    owner(std::min(x + 1, columns - 1), y),
                                                    owner(x, std::min(y + 1, rows - 1)));
            // Tiles outside the sheet or cells outside the picture are skipped.
            if ((code + 1) * w > source->GetWidth() || (bits + 1) * h > source->GetHeight() ||
                (x + 1) * w > target->GetWidth() || (y + 1) * h > target->GetHeight())
                continue;
            // Copies one tile into the cell: code 11 with border bits 9 and cells of 15 pixels is
            // taken from (165, 135) in the sheet.
            source->Draw(target->GetPixelAddress(x * w, y * h), target->GetFormat(), target->GetPitch(), code * w,
                         bits * h, w, h, 0, nullptr);
        }
    ++m_nInfluenceRepaints;
    // The codes may have changed meaning with the view, or a nation may have lost its last castle,
    // so the legend is rebuilt with each repaint.
    UpdateOverlayLegend();
    PROFILER_StopTimer("UpdateInfluenceMap:Total");
}
