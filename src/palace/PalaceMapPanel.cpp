/*
 * Builds and drives the palace's map strip: city, governor and army markers, view and overlay
 * buttons, information boxes and map layers. Build makes most sprites once and hidden; box flags,
 * box portraits and layers are made when first needed. The selection lives in CPalace, not here: a
 * click decodes the sprite id into a city, army or button, writes the new selection, repaints the
 * trade routes, calls ShowMapPanel to bring the sprites in line with that state, and then
 * refreshes the open page. Dropping persons on a city ends in a notice, a queued question or
 * nothing.
 */
#include "palace/PalaceMapPanel.h"

#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "engine/DDImageSet.h"
#include "engine/DDSprite.h"
#include "engine/LocalTextManager.h"
#include "palace/Palace.h"
#include "palace/PalaceLookups.h"
#include "palace/PalaceMapLayers.h"
#include "palace/PalacePortraits.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "shell/DDDlgConfirm.h"
#include "shell/GameHelpers.h"
#include "shell/gamedefs.h"
#include "shell/WorldModeServices.h"
#include "ui/FirstVisit.h"
#include "ui/NationFlag.h"
#include "ui/NoticeSites.h"
#include "ui/Texts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

using namespace PalacePageKit;

namespace
{
using namespace PalaceIds;

// Each overlay layer starts as a fresh load of this picture, which supplies both the layer's size
// and the image the painters write into.
constexpr const char* MAP_MASK = "images\\wrld\\dlgPalace_icon_MapMask.bmp";
// Shared by the nation and treaty layers and by the faded portrait of an absent ruler in
// ShowNationBox, so a change here affects both uses.
constexpr float LAYER_OPACITY = 0.4f;
// These placeholder sets are looked up here but not created, so they have to exist in the dialog
// before Build runs. Build also measures the mini one to place the box texts.
constexpr int NO_GOVERNOR_TINY = 0x25614, NO_GOVERNOR_MINI = 0x25615;
// The nation's id is added to this base: nation 3 has its flag in set 151057, shared by the
// governor-view markers of its cities.
constexpr int CITY_FLAG_SETS = 151054;
constexpr int HOVER_BOX_Z = 0x7FFF;
// The box is stacked from here: frame and icons at 1200, texts, portrait and flag background at
// 1201, flag emblem at 1202.
constexpr int BOX_Z = 1200;
// A person sprite is dragged from its row: its id is the person's plus this.
constexpr int DRAGGED_PORTRAITS = 55550;

// One button of the strip. They share BUTTON_Y, so an entry gives just the x position; column 1 of
// the picture is the pressed look.
struct SButton
{
    int id;
    int imageSet;
    const char* path;
    int x;
    int tooltip;
};
// The first four choose the view and exclude each other; the last three switch overlays. The view
// ids must stay consecutive and in the order of CPalace's view values, because ShowMapPanel and
// OnMapLButtonDown turn an id into a view by subtracting VIEW_NATION.
constexpr SButton BUTTONS[] = {
    {VIEW_NATION, 32, "images\\wrld\\dlgPalace_btn_MapViewNation.bmp", 62, 21117},
    {VIEW_CITY, 33, "images\\wrld\\dlgPalace_btn_MapViewCity.bmp", 97, 21118},
    {VIEW_GOVERNOR, 34, "images\\wrld\\dlgPalace_btn_MapViewGovernor.bmp", 132, 21119},
    {VIEW_ARMIES, 35, "images\\wrld\\dlgPalace_btn_MapViewArmies.bmp", 167, 21120},
    {OVERLAY_TRADE, 36, "images\\wrld\\dlgPalace_btn_MapViewTrade.bmp", 862, 21121},
    {OVERLAY_NATION, 38, "images\\wrld\\dlgPalace_btn_MapViewInfluence.bmp", 897, 20429},
    {OVERLAY_TREATY, 37, "images\\wrld\\dlgPalace_btn_MapViewTreaty.bmp", 932, 20430},
};
constexpr int BUTTON_Y = 260;

// The four boxes: title text, three icons (sprite, image set, file, tooltip) and three value texts.
struct SBoxIcon
{
    int sprite;
    int imageSet;
    const char* path;
    int tooltip;
};
struct SBox
{
    int title;
    SBoxIcon icons[3];
    int values[3];
};
constexpr SBox NATION_BOX = {56613,
                             {{360661, 152080, "images\\wrld\\dlgPalace_icon_military.bmp", 20456},
                              {360662, 152081, "images\\wrld\\dlgPalace_icon_economy.bmp", 20457},
                              {360663, 152082, "images\\wrld\\dlgPalace_icon_culture.bmp", 20458}},
                             {56614, 56615, 56616}};
constexpr SBox CITY_BOX = {56617,
                           {{362167, 152083, "images\\wrld\\dlgPalace_icon_happiness.bmp", 20459},
                            {362168, 152082, "images\\wrld\\dlgPalace_icon_culture.bmp", 20460},
                            {362169, 152084, "images\\wrld\\dlgPalace_icon_production.bmp", 21272}},
                           {56618, 56619, 56620}};
constexpr SBox GOVERNOR_BOX = {56622,
                               {{363173, 152086, "images\\wrld\\dlgPalace_icon_loyalty.bmp", 21273},
                                {363174, 152087, "images\\wrld\\dlgPalace_icon_influence.bmp", 20462},
                                {363175, 152088, "images\\wrld\\dlgPalace_icon_satisfaction.bmp", 21274}},
                               {56623, 56624, 56625}};
constexpr SBox ARMY_BOX = {56627,
                           {{364178, 152091, "images\\wrld\\dlgPalace_icon_armyUnits.bmp", 20464},
                            {364179, 152089, "images\\wrld\\dlgPalace_icon_armyMorale.bmp", 20465},
                            {364180, 152090, "images\\wrld\\dlgPalace_icon_armySupply.bmp", 20243}},
                           {56628, 56629, 56630}};
// Build creates the boxes from this list and HideInfoBoxes clears them by it, so a box left out
// would be neither made nor hidden.
constexpr const SBox* BOXES[] = {&NATION_BOX, &CITY_BOX, &GOVERNOR_BOX, &ARMY_BOX};
// The box portraits: one per box, the mini portrait of its person.
constexpr int NATION_BOX_PORTRAIT = 53548, CITY_BOX_PORTRAIT = 105551, GOVERNOR_BOX_PORTRAIT = 106052,
              ARMY_BOX_PORTRAIT = 54049;
// HideInfoBoxes walks this list. The sprites themselves are made by BoxPortrait when a box is
// first shown.
constexpr int BOX_PORTRAITS[] = {NATION_BOX_PORTRAIT, CITY_BOX_PORTRAIT, GOVERNOR_BOX_PORTRAIT, ARMY_BOX_PORTRAIT};

// Scales a fraction to hundredths and rounds halves upward, also below zero: 0.125 gives
// floor(13.0) = 13 and -0.125 gives floor(-12.0) = -12.
int32_t Round100(double value) { return static_cast<int32_t>(std::floor(100.0 * value + 0.5)); }

// Pads the number with blanks on the left to 18 characters, so 42 becomes 16 blanks and "42". The
// text is plain ASCII, which is why widening it character by character to UTF-16 is enough.
std::u16string Value(int32_t value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%18d", value);
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

void SetText(CDDDialog& dialog, int id, const std::u16string& text)
{
    if (CTextBlock* block = dialog.GetTextBlock(id))
        block->SetText(text.c_str());
}
} // namespace

CPalaceMapPanel::CPalaceMapPanel(CPalace& palace) : m_Palace(palace) {}

namespace
{
// Bases for two kinds of set: emblems are numbered by nation id, backgrounds by colour, so nations
// of one colour share a background set.
constexpr int FLAG_EMBLEM_SETS = 152594, FLAG_BACKGROUND_SETS = 152093;
constexpr CPt2i BOX_FLAG_AT{67, 173};

// Reuses the set if the id is already loaded, otherwise loads it as one row of two cells. The path
// matters only on the first request for an id.
CDDImageSet* SetOf(CDDDialog& d, const std::string& path, int id)
{
    CDDImageSet* set = d.GetImageSet(id);
    return set ? set : d.NewImageSet(path.c_str(), id, 1, 2, true);
}
} // namespace

// Recolours the set's own picture in place, so every sprite drawn from that set changes with it.
// That is why the sets passed in belong to a single nation or a single city. The set is handed
// back, null included, so the call can wrap NewImageSet directly.
CDDImageSet* CPalaceMapPanel::InNationColour(CDDImageSet* set, const CNation* nation) const
{
    // The markers are drawn in purple ("Generic"); without an owner they stay so.
    if (set && set->GetImage() && nation && nation->m_nColour >= 0)
        m_Palace.GetWorld().RecolourFromPurple(*set->GetImage(), nation->m_nColour);
    return set;
}

// Shows or hides the owner's flag in an information box, making the two sprites on first use under
// ids chosen by the caller. Returns the emblem's height, which BoxPortrait uses to place the
// portrait below the flag; 0 means no flag and leaves the portrait at its highest position.
int CPalaceMapPanel::ShowBoxFlag(const CNation* nation, int nEmblemSprite, int nBackgroundSprite, bool bShow)
{
    CDDDialog& d = m_Palace;
    if (!nation || nation->GetId() < 0 || nation->GetId() >= NATION_ARMY_SETS.span)
        return 0;
    if (!d.GetSprite(nEmblemSprite))
    {
        // A colour outside 0..17 falls back to 0, so 18 or -1 still yields a valid background path
        // and set id.
        const int colour = nation->m_nColour >= 0 && nation->m_nColour < 18 ? nation->m_nColour : 0;
        CDDImageSet* background = SetOf(d, UI_FlagBackgroundPath(colour, true), FLAG_BACKGROUND_SETS + colour);
        CDDImageSet* emblem = SetOf(d, UI_FlagEmblemPath(UI_ShownEmblem(nation->m_nFlagNumber), true),
                                    FLAG_EMBLEM_SETS + nation->GetId());
        d.NewSprite2(background, nBackgroundSprite, BOX_FLAG_AT.x, BOX_FLAG_AT.y, BOX_Z + 1);
        d.NewSprite2(emblem, nEmblemSprite, BOX_FLAG_AT.x, BOX_FLAG_AT.y, BOX_Z + 2);
        // Flag ids differ by nation, city or army, so they are remembered here; HideInfoBoxes has
        // no other way to find the ones that were made.
        m_BoxFlags.push_back(nEmblemSprite);
        m_BoxFlags.push_back(nBackgroundSprite);
    }
    ShowSprite(d, nBackgroundSprite, bShow);
    ShowSprite(d, nEmblemSprite, bShow);
    const CDDSprite* emblem = d.GetSprite(nEmblemSprite);
    return emblem ? emblem->GetHeight() : 0;
}

// Scales a world position into the map rectangle of the dialog and adds the rectangle's corner.
// The result is the point itself; callers subtract MARKER_HALF to centre a marker on it.
CPt2i CPalaceMapPanel::WorldToMapPanel(const CPt2i& world) const
{
    CPt2i size = m_Palace.GetWorld().GetMapPictureSize();
    // Without a map picture the default world size is used, which also keeps the divisions below
    // from dividing by zero.
    if (size.x <= 0 || size.y <= 0)
        size = CPt2i(DEFAULT_WORLD_WIDTH, DEFAULT_WORLD_HEIGHT);
    // Multiplied in 64 bits before dividing, so large world coordinates keep their precision and
    // do not overflow.
    const int64_t x = static_cast<int64_t>(MAP_WIDTH) * world.x / size.x;
    const int64_t y = static_cast<int64_t>(MAP_HEIGHT) * world.y / size.y;
    // floor for negative points too
    const auto floorDiv = [](int64_t n, int64_t d, int64_t q) { return (n % d != 0 && n < 0) ? q - 1 : q; };
    // Integer division cuts towards zero, which would shift points left of or above the world by
    // one pixel. The correction lowers an inexact negative quotient by one: -7 / 2 gives -3 and
    // becomes -4, while -6 / 2 stays -3. It relies on a positive divisor, which the fallback size
    // ensures.
    return CPt2i(MAP_LEFT + static_cast<int>(floorDiv(static_cast<int64_t>(MAP_WIDTH) * world.x, size.x, x)),
                 MAP_TOP + static_cast<int>(floorDiv(static_cast<int64_t>(MAP_HEIGHT) * world.y, size.y, y)));
}

// ---- building

void CPalaceMapPanel::Build()
{
    // Everything made here starts hidden until ShowMapPanel(true). The order matters: the nations'
    // flag and army sets must exist before the cities and army markers, which fetch them by id.
    CDDDialog& d = m_Palace;
    CCampaignData* campaign = m_Palace.GetCampaign();
    if (CDDSprite* panel = d.NewImageSetAndSprite("images\\wrld\\wrld_dlg_bkgnd_PalacePanel.bmp", MAP_IMAGE_SET,
                                                  MAP_IMAGE, 1, 1, 12, 0, 0, false))
        panel->Show(false);
    for (const SButton& b : BUTTONS)
    {
        CDDCmbSprite* button = d.NewCmb3(b.path, b.imageSet, b.id, b.x, BUTTON_Y, BUTTON_Y + 1200, true);
        if (!button)
            continue;
        if (g_pLocalTextManager)
            if (const CTextBlock* tip = g_pLocalTextManager->GetTextBlock(b.tooltip))
                d.NewToolTip(button, tip);
        // The nation view's button starts pressed; ShowMapPanel later sets the view buttons from
        // m_nMapView.
        button->SetCol(b.id == VIEW_NATION ? 1 : 0);
        button->Show(false);
    }
    // The list frames the list pages show under their rows.
    static constexpr struct
    {
        int id, imageSet;
        const char* path;
        int x, z;
    } FRAMES[] = {
        {767196, 153098, "images\\wrld\\dlgPalace_icon_PanelBoxBig.bmp", 395, 0},
        {767198, 153100, "images\\wrld\\dlgPalace_icon_PanelBoxSmall.bmp", 395, -1},
        {767195, 153099, "images\\wrld\\dlgPalace_icon_PanelBoxMedium.bmp", 43, 0},
        {767197, 153099, "images\\wrld\\dlgPalace_icon_PanelBoxMedium.bmp", 611, 0},
    };
    for (const auto& f : FRAMES)
    {
        // Two of the frames use set 153099, so the set is looked up first and loaded just once.
        CDDImageSet* set = d.GetImageSet(f.imageSet);
        if (!set)
            set = d.NewImageSet(f.path, f.imageSet, 1, 1, true);
        if (CDDSprite* frame = d.NewSprite2(set, f.id, f.x, 331, f.z))
            frame->Show(false);
    }
    // Without a campaign the strip ends here with its background, buttons and frames, and has no
    // markers or information boxes.
    if (!campaign)
        return;

    // The ruler of the last nation (in campaign order) whose ruler is no longer alive.
    for (CNation* nation : campaign->GetNations())
        if (nation && nation->GetRuler() && !nation->GetRuler()->IsAlive())
            m_Palace.m_nMapPanelValue = nation->GetRuler()->GetId();

    // Gives each nation its own flag and army picture, recoloured from the generic purple one. Ids
    // outside the span are skipped, because encoding them would run into ids reserved for
    // something else.
    for (CNation* nation : campaign->GetNations())
    {
        if (!nation || nation->GetId() < 0 || nation->GetId() >= NATION_ARMY_SETS.span)
            continue;
        InNationColour(d.NewImageSet("images\\wrld\\dlgPalace_icon_CityNationFlagGeneric.bmp",
                                     CITY_FLAG_SETS + nation->GetId(), 1, 1, true),
                       nation);
        InNationColour(d.NewImageSet("images\\wrld\\dlgPalace_btn_ArmySmallGeneric.bmp",
                                     NATION_ARMY_SETS.Encode(nation->GetId()), 1, 2, true),
                       nation);
    }
    for (CCastle* city : campaign->GetCastles())
        if (city)
            BuildCity(*city);
    BuildArmyMarkers(nullptr);

    // The information box and its rows, hidden.
    if (CDDSprite* frame = d.NewImageSetAndSprite("images\\wrld\\dlgPalace_icon_mainInfoBkgnd.bmp", INFO_BOX_SET,
                                                  INFO_BOX, 1, 1, INFO_BOX_AT.x, INFO_BOX_AT.y, BOX_Z, true))
        frame->Show(false);
    const CDDImageSet* mini = d.GetImageSet(NO_GOVERNOR_MINI);
    // The texts start right of the mini portrait, which stands at x 67: with a portrait 40 wide
    // they begin at 112, leaving a gap of 5 pixels.
    const int left = 72 + (mini ? mini->GetCellWidth() : 0);
    for (const SBox* box : BOXES)
    {
        if (CTextBlock* title = d.NewTextBlock(box->title, 0, u"", CPt2i(left, 173)))
        {
            title->m_nZ = BOX_Z + 1;
            title->SetVisible(false);
        }
        for (int row = 0; row < 3; ++row)
        {
            const SBoxIcon& icon = box->icons[row];
            // The three rows lie at y 191, 211 and 231, under the title at 173.
            const int y = 191 + 20 * row;
            CDDSprite* sprite = d.NewImageSetAndSprite(icon.path, icon.imageSet, icon.sprite, 1, 1, left, y, BOX_Z, true);
            int valueX = left + 10;
            if (sprite)
            {
                if (g_pLocalTextManager)
                    if (const CTextBlock* tip = g_pLocalTextManager->GetTextBlock(icon.tooltip))
                        d.NewToolTip(sprite, tip);
                // The value stands 10 pixels right of its icon. If the icon could not be made, the
                // value keeps to left + 10 and is still created.
                valueX += sprite->GetWidth();
                sprite->Show(false);
            }
            if (CTextBlock* value = d.NewTextBlock(box->values[row], 0, u"", CPt2i(valueX, y)))
            {
                value->m_nZ = BOX_Z + 1;
                value->SetVisible(false);
            }
        }
    }
}

// Makes one city's marker, governor portrait, hover box and nation flag, with the city id encoded
// in each sprite id so that clicks and show calls can find them. RebuildCities calls it again when
// portraits have to change; the new sprites are hidden, so a visible panel must be shown again
// afterwards.
void CPalaceMapPanel::BuildCity(CCastle& city)
{
    CDDDialog& d = m_Palace;
    const int32_t id = city.GetId();
    // A city id outside the span would produce sprite ids belonging to another range and confuse
    // the click decoding, so such a city gets no sprites.
    if (id < 0 || id >= CITY_MARKERS.span)
    {
        WLIB_Log(75, "Palace map: city %d is outside the marker ids\n", id);
        return;
    }
    const CPt2i m = WorldToMapPanel(city.GetPosition()) - CPt2i(MARKER_HALF, MARKER_HALF);
    // The depth grows with y, so a city lower on the map overlaps one above it: a marker at y 40
    // gets 1240, one at y 60 gets 1260.
    const int z = m.y + 1200;
    // A capital has one picture for all civilisations; other cities use the civilisation's name in
    // the path, for instance dlgPalace_btn_CityViewRomeGeneric.bmp for civilisation 1.
    const std::string markerFile =
        city.IsCapital() ? std::string("images\\wrld\\dlgPalace_btn_CityViewCapitalCityGeneric.bmp")
                         : "images\\wrld\\dlgPalace_btn_CityView" + PALACE_GetCivilizationName(city.GetCivilization()) +
                               "Generic.bmp";
    // Each city has its own marker set because the picture is recoloured for the owner. An
    // existing set is taken as it is, so the recolouring runs once per loaded picture.
    CDDImageSet* markerSet = d.GetImageSet(CITY_MARKER_SETS.Encode(id));
    if (!markerSet)
        markerSet = InNationColour(d.NewImageSet(markerFile.c_str(), CITY_MARKER_SETS.Encode(id), 2, 1, true),
                                   city.GetOwnerNation());
    if (CDDSprite* marker = d.NewSprite2(markerSet, CITY_MARKERS.Encode(id), m.x, m.y, z))
        marker->Show(false);
    // Made again after a death: the old portraits go with their icons.
    for (int old : {GOVERNOR_PORTRAITS.Encode(id), HOVER_BOXES.Encode(id)})
        d.RemoveSprite(old, true);
    CPerson* governor = city.GetGovernor();
    // The set comes from the governor's tiny portrait, or from the placeholder when the city has
    // no governor.
    const int tinySet = governor ? PALACE_TinyPortraitImageSet(d, governor) : NO_GOVERNOR_TINY;
    if (CDDSprite* portrait = d.NewSprite2(d.GetImageSet(tinySet), GOVERNOR_PORTRAITS.Encode(id), m.x, m.y, z))
    {
        // The sprite carries the governor's person id, with -1 for none, so the person can be
        // found from the sprite.
        portrait->SetUserValue(governor ? governor->GetId() : -1);
        PALACE_DecoratePortrait(d, portrait, governor, true);
        portrait->Show(false);
    }
    const int miniSet = governor ? PALACE_MiniPortraitImageSet(d, governor) : NO_GOVERNOR_MINI;
    // This position and depth are provisional; ShowHoverBox moves the box to the mouse and to the
    // front each time it appears.
    if (CDDSprite* box = d.NewSprite2(d.GetImageSet(miniSet), HOVER_BOXES.Encode(id), m.x, m.y, z + 40))
    {
        box->SetUserValue(governor ? governor->GetId() : -1);
        PALACE_DecoratePortrait(d, box, governor, true);
        box->Show(false);
    }
    const int32_t owner = city.GetOwnerNationId();
    // The owner test keeps a city of no nation (-1) from using set 151053, which lies just below
    // the nations' flags.
    if (CDDImageSet* flag = d.GetImageSet(CITY_FLAG_SETS + owner); flag && owner >= 0)
        if (CDDSprite* marker = d.NewSprite2(flag, GOVERNOR_MARKERS.Encode(id), m.x, m.y, z))
            marker->Show(false);
}

// BuildCity leaves the replaced sprites hidden, so an open panel is shown again to restore the
// current view and selection.
void CPalaceMapPanel::RebuildCities()
{
    if (CCampaignData* campaign = m_Palace.GetCampaign())
        for (CCastle* city : campaign->GetCastles())
            if (city)
                BuildCity(*city);
    if (m_bShown)
        ShowMapPanel(true);
}

// Removes the old markers and makes new ones, numbered by the army's position in the campaign's
// list. An army passed as leaving is skipped without using up a number, so the rest get the
// positions they have once it is gone: for A, B, C with B leaving, A gets 0 and C gets 1.
void CPalaceMapPanel::BuildArmyMarkers(const CWorldArmy* leaving)
{
    CDDDialog& d = m_Palace;
    // The count covers positions rather than sprites, so numbers that got no marker lie within it
    // too and the loop reaches each marker made earlier.
    for (int i = 0; i < m_nArmyMarkerCount; ++i)
        d.RemoveSprite(ARMY_MARKERS.Encode(i), true);
    m_nArmyMarkerCount = 0;
    CCampaignData* campaign = m_Palace.GetCampaign();
    if (!campaign)
        return;
    int index = 0;
    for (CWorldArmy* army : campaign->GetWorldArmies())
    {
        if (army == leaving)
            continue;
        // The number is taken before the kind is tested. An army of another kind gets no marker
        // but still uses its number, which keeps marker i in step with list position i + 1 in
        // ShowArmies.
        const int i = index++;
        if (!army || (army->m_nKind != CWorldArmy::KIND_LAND && army->m_nKind != CWorldArmy::KIND_FLEET))
            continue;
        if (i >= ARMY_MARKERS.span)
            break;
        const CNation* nation = army->GetNation();
        CDDImageSet* set = nation ? d.GetImageSet(NATION_ARMY_SETS.Encode(nation->GetId())) : nullptr;
        const CPt2i m = WorldToMapPanel(army->GetPosition()) - CPt2i(MARKER_HALF, MARKER_HALF);
        // Five levels above a city marker at the same height, so an army standing at a city stays
        // visible. The stored army id lets ShowArmies check that the marker still belongs to the
        // army at that position.
        if (CDDSprite* marker = d.NewSprite2(set, ARMY_MARKERS.Encode(i), m.x, m.y, m.y + 1205))
        {
            marker->SetUserValue(army->m_nId);
            marker->Show(false);
        }
    }
    // Counting may run past the span before the loop ends, so the total is cut to the numbers that
    // can have a marker.
    m_nArmyMarkerCount = std::min(index, ARMY_MARKERS.span);
}

// Rebuilds the markers as though the army were already out of the list. The pointer is compared
// but not followed, so nothing of the army itself is read through it.
void CPalaceMapPanel::ForgetArmy(const CWorldArmy* army)
{
    BuildArmyMarkers(army);
    if (m_bShown)
        ShowMapPanel(true);
}

// ---- showing

bool CPalaceMapPanel::IsCitySelected(const CCastle& city) const
{
    // What counts as selected depends on the view: the cities of the chosen nation, the city whose
    // armies are listed, or the single chosen city. The tests against -1 matter because a city
    // without an owner has nation -1 and would otherwise match "no nation chosen".
    switch (m_Palace.m_nMapView)
    {
    case CPalace::VIEW_NATION: return m_Palace.m_nMapNationId != -1 && city.GetOwnerNationId() == m_Palace.m_nMapNationId;
    case CPalace::VIEW_ARMIES: return m_Palace.m_nArmyViewCityId != -1 && city.GetId() == m_Palace.m_nArmyViewCityId;
    default: return m_Palace.m_nSelectedCityId != -1 && city.GetId() == m_Palace.m_nSelectedCityId;
    }
}

// Brings the whole strip in line with the selection held in CPalace. Code that changes the view or
// selection calls this afterwards, as it derives button states, layers, markers and the box from
// those fields and keeps nothing but m_bShown itself.
void CPalaceMapPanel::ShowMapPanel(bool bShow)
{
    CDDDialog& d = m_Palace;
    m_bShown = bShow;
    ShowSprite(d, MAP_IMAGE, bShow);
    for (const SButton& b : BUTTONS)
    {
        CDDSprite* button = d.GetSprite(b.id);
        if (!button)
            continue;
        // Only the view buttons are set from the state. An overlay button's column is itself the
        // record of whether the overlay is on, so it must be left alone here.
        if (b.id >= VIEW_NATION && b.id <= VIEW_ARMIES)
            button->SetCol(b.id - VIEW_NATION == m_Palace.m_nMapView ? 1 : 0);
        button->Show(bShow);
    }
    ShowLayers();
    ShowCities();
    ShowArmies();
    // The four conditions each require a different view, so at most one box is open. The army box
    // also needs exactly one selected army, since it describes a single one.
    const bool nationBox = bShow && m_Palace.m_nMapView == CPalace::VIEW_NATION && m_Palace.m_nMapNationId != -1;
    const bool cityBox = bShow && m_Palace.m_nMapView == CPalace::VIEW_CITY && m_Palace.m_nSelectedCityId != -1;
    const bool governorBox = bShow && m_Palace.m_nMapView == CPalace::VIEW_GOVERNOR && m_Palace.m_nSelectedCityId != -1;
    const bool armyBox = bShow && m_Palace.m_nMapView == CPalace::VIEW_ARMIES && m_Palace.m_SelectedArmies.size() == 1;
    // Hidden first because the previous box may belong to another view, and its flag and portrait
    // use different sprite ids.
    HideInfoBoxes();
    if (nationBox)
        ShowNationBox(true);
    if (cityBox)
        ShowCityBox(true);
    if (governorBox)
        ShowGovernorBox(true);
    if (armyBox)
        ShowArmyBox(true);
    ShowSprite(d, INFO_BOX, nationBox || cityBox || governorBox || armyBox);
}

void CPalaceMapPanel::ShowLayers()
{
    CDDDialog& d = m_Palace;
    static constexpr std::pair<int, int> LAYERS[] = {
        {OVERLAY_TRADE, LAYER_TRADE}, {OVERLAY_NATION, LAYER_NATION}, {OVERLAY_TREATY, LAYER_TREATY}};
    for (const auto& [button, layer] : LAYERS)
    {
        // A layer is painted when it is first needed and afterwards merely shown or hidden as last
        // painted. A change in what it displays needs RebuildMapLayers, or DrawTradeRoutes for the
        // routes.
        const bool show = m_bShown && Pressed(d, button);
        if (show && !d.GetSprite(layer))
            RebuildMapLayers(layer);
        ShowSprite(d, layer, show);
    }
}

void CPalaceMapPanel::ShowCities()
{
    CDDDialog& d = m_Palace;
    CCampaignData* campaign = m_Palace.GetCampaign();
    if (!campaign)
        return;
    // The governor view swaps the city markers for nation flags with portraits on top; the other
    // views show the markers alone.
    const bool governors = m_Palace.m_nMapView == CPalace::VIEW_GOVERNOR;
    for (CCastle* city : campaign->GetCastles())
    {
        if (!city || city->GetId() < 0 || city->GetId() >= CITY_MARKERS.span)
            continue;
        const int32_t id = city->GetId();
        const bool selected = IsCitySelected(*city);
        if (CDDSprite* marker = d.GetSprite(CITY_MARKERS.Encode(id)))
        {
            // City markers have their selected look in row 1, whereas portraits have it in column
            // 1.
            marker->SetRow(selected ? 1 : 0);
            marker->Show(m_bShown && !governors);
        }
        ShowSprite(d, GOVERNOR_MARKERS.Encode(id), m_bShown && governors);
        if (CDDSprite* portrait = d.GetSprite(GOVERNOR_PORTRAITS.Encode(id)))
        {
            // The placeholder or a portrait may have a single column, so the selected cell is
            // chosen only where a second column exists.
            portrait->SetCol(selected && portrait->GetImageSet() && portrait->GetImageSet()->GetColumns() > 1 ? 1 : 0);
            portrait->Show(m_bShown && governors);
        }
        ShowHoverBox(*city, m_bShown && m_Palace.m_nHoveredCityId == id);
    }
}

void CPalaceMapPanel::ShowHoverBox(CCastle& city, bool bShow)
{
    CDDSprite* box = m_Palace.GetSprite(HOVER_BOXES.Encode(city.GetId()));
    if (!box)
        return;
    if (bShow)
    {
        const CPt2i mouse = m_Palace.GetMousePos();
        // Places the box up and to the left of the mouse: with the mouse at (500, 300) and a box
        // of 60 x 80 it goes to (438, 222), so its right edge is 2 pixels left of the pointer and
        // its bottom 2 below it.
        box->SetPos(mouse.x - box->GetWidth() - 2, mouse.y - box->GetHeight() + 2, false);
        box->SetZ(HOVER_BOX_Z);
    }
    box->Show(bShow);
}

void CPalaceMapPanel::ShowArmies()
{
    CDDDialog& d = m_Palace;
    CCampaignData* campaign = m_Palace.GetCampaign();
    if (!campaign)
        return;
    const bool armies = m_bShown && m_Palace.m_nMapView == CPalace::VIEW_ARMIES;
    const int32_t city = m_Palace.m_nArmyViewCityId;
    for (int i = 0; i < m_nArmyMarkerCount; ++i)
    {
        CDDSprite* marker = d.GetSprite(ARMY_MARKERS.Encode(i));
        // The list is counted from 1 and the markers from 0. If the list has changed since the
        // markers were built, the id stored in the marker no longer matches and the marker is left
        // untouched.
        CWorldArmy* army = campaign->GetWorldArmies().GetAt(i + 1);
        if (!marker || !army || marker->GetUserValue() != army->m_nId)
            continue;
        if (army->m_nKind != CWorldArmy::KIND_LAND && army->m_nKind != CWorldArmy::KIND_FLEET)
            continue;
        bool show = armies;
        bool pressed = false;
        // Without a chosen city the armies are all shown and the selected ones pressed. With a
        // city, only the armies based there are shown, and none is pressed.
        if (armies && city == -1)
            pressed = std::find(m_Palace.m_SelectedArmies.begin(), m_Palace.m_SelectedArmies.end(), army->m_nId) !=
                      m_Palace.m_SelectedArmies.end();
        else if (armies)
            show = army->GetHomeCityId() == city;
        if (marker->GetImageSet() && marker->GetImageSet()->GetColumns() > 1)
            marker->SetCol(pressed ? 1 : 0);
        marker->Show(show);
    }
}

// ---- the information boxes

void CPalaceMapPanel::HideInfoBoxes()
{
    CDDDialog& d = m_Palace;
    for (const SBox* box : BOXES)
    {
        ShowBlock(d, box->title, false);
        for (int row = 0; row < 3; ++row)
        {
            ShowSprite(d, box->icons[row].sprite, false);
            ShowBlock(d, box->values[row], false);
        }
    }
    for (int id : BOX_PORTRAITS)
        ShowSprite(d, id, false);
    for (int id : m_BoxFlags)
        ShowSprite(d, id, false);
    ShowSprite(d, INFO_BOX, false);
}

// Returns the portrait sprite for a box, or null if it cannot be made. The sprite's user value
// names its person: the same person reuses the sprite, another one replaces it. A missing person,
// or id -1, gives the placeholder.
CDDSprite* CPalaceMapPanel::BoxPortrait(int nId, int nPersonId, int nFlagHeight)
{
    CDDDialog& d = m_Palace;
    CCampaignData* campaign = m_Palace.GetCampaign();
    CPerson* person = campaign && nPersonId >= 0 ? campaign->GetPersons().FindById(nPersonId) : nullptr;
    const int set = person ? PALACE_MiniPortraitImageSet(d, person) : NO_GOVERNOR_MINI;
    CDDSprite* portrait = d.GetSprite(nId);
    if (!portrait || portrait->GetUserValue() != nPersonId)
    {
        d.RemoveSprite(nId, true);
        // Placed 7 pixels under the flag, which starts at y 173: with a flag 30 high, the flag
        // ends at 203 and the portrait starts at 210. Without a flag it starts at 180.
        portrait = d.NewSprite2(d.GetImageSet(set), nId, 67, 180 + nFlagHeight, BOX_Z + 1);
        if (!portrait)
            return nullptr;
        portrait->SetUserValue(nPersonId);
        PALACE_DecoratePortrait(d, portrait, person, true);
    }
    return portrait;
}

// Fills and shows the title and three rows of a box. With numbers null the value texts stay hidden
// and keep their old contents, while title and icons still follow bShow.
void CPalaceMapPanel::ShowBoxRows(int nTitleText, const int* icons, const int* values, const char16_t* title,
                                  const int* numbers, bool bShow)
{
    CDDDialog& d = m_Palace;
    SetText(d, nTitleText, title);
    ShowBlock(d, nTitleText, bShow);
    for (int row = 0; row < 3; ++row)
    {
        ShowSprite(d, icons[row], bShow);
        if (numbers)
            SetText(d, values[row], Value(numbers[row]));
        ShowBlock(d, values[row], bShow && numbers);
    }
}

namespace
{
struct SBoxIds
{
    int icons[3];
};
// Collects the icon sprite ids into a plain array, the form in which ShowBoxRows takes them.
SBoxIds IconsOf(const SBox& box) { return {{box.icons[0].sprite, box.icons[1].sprite, box.icons[2].sprite}}; }
} // namespace

void CPalaceMapPanel::ShowNationBox(bool bShow)
{
    HideInfoBoxes();
    CCampaignData* campaign = m_Palace.GetCampaign();
    CNation* nation = campaign ? campaign->GetNations().FindById(m_Palace.m_nMapNationId) : nullptr;
    if (!nation)
        return;
    const SBoxIds ids = IconsOf(NATION_BOX);
    // The scores are fractions, shown as hundredths: a score of 0.5 appears as 50.
    const int numbers[3] = {Round100(nation->GetMilitaryScore()), Round100(nation->GetEconomyScore()),
                            Round100(nation->GetCultureScore())};
    ShowBoxRows(NATION_BOX.title, ids.icons, NATION_BOX.values, UI_NationName(nation).c_str(), numbers, bShow);
    // Each nation has its own pair of flag sprites, so nation 4 uses 361169 for the emblem and
    // 361670 for the background.
    const int flag = ShowBoxFlag(nation, 361165 + nation->GetId(), 361666 + nation->GetId(), bShow);
    CPerson* ruler = nation->GetRuler();
    if (CDDSprite* portrait = BoxPortrait(NATION_BOX_PORTRAIT, ruler ? ruler->GetId() : -1, flag))
    {
        portrait->Show(bShow);
        // A living ruler with a non-zero status or under 15 years is drawn faded. Translucency is
        // set both ways because BoxPortrait may return the sprite from an earlier showing, when
        // the ruler was still away.
        const bool away = ruler && ruler->IsAlive() && (ruler->m_nStatus != 0 || ruler->GetAge() < 15);
        if (away)
            portrait->SetOpacity(LAYER_OPACITY);
        portrait->SetTranslucent(away);
    }
    ShowSprite(m_Palace, INFO_BOX, bShow);
}

void CPalaceMapPanel::ShowCityBox(bool bShow)
{
    HideInfoBoxes();
    CCampaignData* campaign = m_Palace.GetCampaign();
    CCastle* city = campaign ? campaign->GetCastles().FindById(m_Palace.m_nSelectedCityId) : nullptr;
    if (!city)
        return;
    const SBoxIds ids = IconsOf(CITY_BOX);
    const int numbers[3] = {Round100(city->GetHappinessScore()), Round100(city->GetStrengthScore()),
                            Round100(city->GetEconomyScore())};
    ShowBoxRows(CITY_BOX.title, ids.icons, CITY_BOX.values, UI_CityName(city).c_str(), numbers, bShow);
    const int flag = ShowBoxFlag(city->GetOwnerNation(), 362171 + city->GetId(), 362672 + city->GetId(), bShow);
    CPerson* governor = city->GetGovernor();
    // The portrait is prepared even without a governor, but then stays hidden, so this box does
    // not show the placeholder.
    if (CDDSprite* portrait = BoxPortrait(CITY_BOX_PORTRAIT, governor ? governor->GetId() : -1, flag))
        portrait->Show(bShow && governor);
    ShowSprite(m_Palace, INFO_BOX, bShow);
}

void CPalaceMapPanel::ShowGovernorBox(bool bShow)
{
    HideInfoBoxes();
    CCampaignData* campaign = m_Palace.GetCampaign();
    CCastle* city = campaign ? campaign->GetCastles().FindById(m_Palace.m_nSelectedCityId) : nullptr;
    if (!city)
        return;
    CPerson* governor = city->GetGovernor();
    const SBoxIds ids = IconsOf(GOVERNOR_BOX);
    int numbers[3] = {0, 0, 0};
    if (governor)
    {
        // These three are shown as stored, without the scaling by 100 that the nation and city
        // scores get.
        numbers[0] = governor->m_nLoyalty;
        numbers[1] = governor->m_nPopularity;
        numbers[2] = governor->m_nSatisfaction;
    }
    // The first call fills in the texts with everything hidden, and then the title alone is shown.
    // The rows follow only when there is a governor; without one, the box gives the city's name
    // and flag but no zeros that could be taken for values.
    ShowBoxRows(GOVERNOR_BOX.title, ids.icons, GOVERNOR_BOX.values, UI_CityName(city).c_str(), numbers, false);
    ShowBlock(m_Palace, GOVERNOR_BOX.title, bShow);
    if (governor)
        ShowBoxRows(GOVERNOR_BOX.title, ids.icons, GOVERNOR_BOX.values, UI_CityName(city).c_str(), numbers, bShow);
    const int flag = ShowBoxFlag(city->GetOwnerNation(), 363176 + city->GetId(), 363677 + city->GetId(), bShow);
    if (CDDSprite* portrait = BoxPortrait(GOVERNOR_BOX_PORTRAIT, governor ? governor->GetId() : -1, flag))
        portrait->Show(bShow && governor);
    ShowSprite(m_Palace, INFO_BOX, bShow);
}

void CPalaceMapPanel::ShowArmyBox(bool bShow)
{
    HideInfoBoxes();
    CCampaignData* campaign = m_Palace.GetCampaign();
    if (!campaign || m_Palace.m_SelectedArmies.size() != 1)
        return;
    CWorldArmy* army = campaign->GetWorldArmies().FindById(m_Palace.m_SelectedArmies.front());
    if (!army)
        return;
    const SBoxIds ids = IconsOf(ARMY_BOX);
    // Unit count and morale are shown as they are; the supply level is a fraction and appears in
    // hundredths.
    const int numbers[3] = {army->GetUnitCount(), army->GetMorale(), Round100(army->GetSupplyLevel())};
    ShowBoxRows(ARMY_BOX.title, ids.icons, ARMY_BOX.values, UI_CityName(army->GetHomeCity()).c_str(), numbers, bShow);
    const CCastle* home = army->GetHomeCity();
    const int index = campaign->GetWorldArmies().IndexOf(army);
    // The flag sprites are numbered by the army's list position. An army not found (-1) or beyond
    // the span gets no flag, which keeps the ids within their two ranges and puts the portrait at
    // the top.
    const int flag = index >= 0 && index < ARMY_MARKERS.span
                         ? ShowBoxFlag(home ? home->GetOwnerNation() : nullptr, 364181 + index, 365682 + index, bShow)
                         : 0;
    CPerson* leader = army->GetLeader();
    // Unlike the city and governor boxes, an army without a leader shows the placeholder portrait.
    if (CDDSprite* portrait = BoxPortrait(ARMY_BOX_PORTRAIT, leader ? leader->GetId() : -1, flag))
        portrait->Show(bShow);
    ShowSprite(m_Palace, INFO_BOX, bShow);
}

// ---- layers

void CPalaceMapPanel::RebuildMapLayers(int nLayer)
{
    // Repaints one layer, or all three when nLayer is -1. The layers come out hidden, so the
    // caller has to show them afterwards, as ShowLayers does.
    CDDDialog& d = m_Palace;
    CCampaignData* campaign = m_Palace.GetCampaign();
    const auto make = [&](int sprite, int set, int z, bool key, bool translucent) -> CMyImage*
    {
        // The old sprite goes before the set it draws from. Loading the picture again gives the
        // painter a clean image instead of the previous colouring.
        d.RemoveSprite(sprite, true);
        d.RemoveImageSet(set, true);
        CDDSprite* layer = d.NewImageSetAndSprite(MAP_MASK, set, sprite, 1, 1, MAP_LEFT, MAP_TOP, z, key);
        if (!layer)
            return nullptr;
        if (translucent)
        {
            layer->SetOpacity(LAYER_OPACITY);
            layer->SetTranslucent(true);
        }
        layer->Show(false);
        CDDImageSet* image = d.GetImageSet(set);
        // Null when the set or its picture is missing; the callers then skip the painting.
        return image ? image->GetImage() : nullptr;
    };
    CUiWaitCursor wait;
    if (nLayer == LAYER_TREATY || nLayer == -1)
        if (CMyImage* image = make(LAYER_TREATY, LAYER_TREATY_SET, 1000, false, true); image && campaign)
            PALACE_DrawTreatyMap(*campaign, m_Palace.m_nSelectedNationId, *image);
    if (nLayer == LAYER_NATION || nLayer == -1)
        if (CMyImage* image = make(LAYER_NATION, LAYER_NATION_SET, 1000, false, true); image && campaign)
        {
            CWorldModeServices& world = m_Palace.GetWorld();
            PALACE_DrawNationMap(*campaign, [&world](int32_t nation) { return world.GetNationBaseColor(nation); },
                                 *image);
        }
    if (nLayer == LAYER_TRADE || nLayer == -1)
    {
        // PaintTradeLayer gives the new layer the visibility of the old one. With the old sprite
        // removed first it finds none and leaves the layer hidden, like the other two.
        d.RemoveSprite(LAYER_TRADE, true);
        PaintTradeLayer(); // made hidden

    }
}

void CPalaceMapPanel::DrawTradeRoutes()
{
    // Nothing before the layer is first built (when its button is first pressed).
    if (m_Palace.GetSprite(LAYER_TRADE))
        PaintTradeLayer();
}

void CPalaceMapPanel::PaintTradeLayer()
{
    CDDDialog& d = m_Palace;
    CCampaignData* campaign = m_Palace.GetCampaign();
    // A fresh layer picture for the new routes (the old lines go with it), shown as the old one was.
    const CDDSprite* old = d.GetSprite(LAYER_TRADE);
    // Read before the removal below, after which the old sprite can no longer be asked.
    const bool shown = old && !old->IsHidden();
    d.RemoveSprite(LAYER_TRADE, true);
    d.RemoveImageSet(LAYER_TRADE_SET, true);
    // One level above the nation and treaty layers at 1000, so the routes stay visible over either
    // colouring. The mask is loaded colour-keyed, so the map shows between the lines.
    CDDSprite* layer = d.NewImageSetAndSprite(MAP_MASK, LAYER_TRADE_SET, LAYER_TRADE, 1, 1, MAP_LEFT, MAP_TOP, 1001, true);
    CDDImageSet* set = d.GetImageSet(LAYER_TRADE_SET);
    if (!layer || !set || !set->GetImage())
        return;
    layer->Show(shown);
    std::vector<int32_t> start;
    if (!campaign)
        return;
    // The view decides where the routes start: all cities of the chosen nation, or the one
    // selected city. The start cities therefore share one owner, which PALACE_CollectTradeRoutes
    // relies on when it takes the nation from the first of them.
    const int view = m_Palace.m_nMapView;
    if (view == CPalace::VIEW_NATION && m_Palace.m_nMapNationId != -1)
    {
        for (CCastle* city : campaign->GetCastles())
            if (city && city->GetOwnerNationId() == m_Palace.m_nMapNationId)
                start.push_back(city->GetId());
    }
    else if ((view == CPalace::VIEW_CITY || view == CPalace::VIEW_GOVERNOR) && m_Palace.m_nSelectedCityId != -1)
        start.push_back(m_Palace.m_nSelectedCityId);
    else if (view == CPalace::VIEW_ARMIES && m_Palace.m_nArmyViewCityId != -1 && m_Palace.m_nSelectedCityId != -1)
        start.push_back(m_Palace.m_nSelectedCityId);
    // With nothing selected the fresh layer stays without lines, which is how a cleared selection
    // wipes the old routes.
    if (start.empty() || !campaign)
        return;
    CUiWaitCursor wait;
    PALACE_DrawTradeRoutes(*campaign, PALACE_CollectTradeRoutes(*campaign, start), *set->GetImage());
}

// ---- clicks

void CPalaceMapPanel::SelectCity(CCastle& city)
{
    // The fields are written first, since the trade routes and ShowMapPanel read them. Nation,
    // city and army-view city are set together, so switching the view afterwards still shows
    // something for this city.
    CPalace& p = m_Palace;
    p.m_nMapNationId = city.GetOwnerNationId();
    p.m_nSelectedCityId = p.m_nArmyViewCityId = city.GetId();
    p.m_nSelectedNationId = city.GetOwnerNationId();
    HideInfoBoxes();
    DrawTradeRoutes();
    // The scroll position and selected rows are indices into the page's current list, which is
    // about to be rebuilt; kept, they would point at other persons.
    p.m_nFirstVisibleRow = 0;
    p.m_SelectedRows.clear();
    CUiWaitCursor wait;
    if (p.GetActiveTab() == PalaceIds::TAB_CITY_CONTROL)
        p.m_nPressedCityId = -1;
    // Comes after the fields and routes are up to date, and before the page is refreshed from the
    // same selection.
    ShowMapPanel(true);
    RefreshActivePage(false);
}

void CPalaceMapPanel::RefreshActivePage(bool bPanelsOnly)
{
    const int active = m_Palace.GetActiveTab();
    // An overlay switch passes true and refreshes just the diplomacy and visitors pages. A change
    // of selection or view passes false and also reaches the personnel and city control pages.
    if (bPanelsOnly && active != TAB_DIPLOMACY && active != TAB_VISITORS)
        return;
    if (active == TAB_PERSONNEL || active == TAB_CITY_CONTROL || active == TAB_DIPLOMACY || active == TAB_VISITORS)
        if (CPalacePage* page = m_Palace.GetPage(active))
            page->Show(true); // its rows built again from the new selection
}

void CPalaceMapPanel::SelectArmy(int nIndex)
{
    CPalace& p = m_Palace;
    CCampaignData* campaign = p.GetCampaign();
    // Marker numbers start at 0 and list positions at 1, the same step as in ShowArmies.
    CWorldArmy* army = campaign ? campaign->GetWorldArmies().GetAt(nIndex + 1) : nullptr;
    if (!army || (army->m_nKind != CWorldArmy::KIND_LAND && army->m_nKind != CWorldArmy::KIND_FLEET))
        return;
    p.m_SelectedArmies.assign(1, army->m_nId);
    HideInfoBoxes();
    // Dropping the city and nation also empties the trade layer, as no view then has a start city.
    // The army-view city is kept, so a list narrowed to one city's armies stays narrowed.
    p.m_nSelectedCityId = p.m_nMapNationId = p.m_nSelectedNationId = -1;
    DrawTradeRoutes();
    ShowMapPanel(true);
    RefreshActivePage(false);
}

void CPalaceMapPanel::ClearSelection()
{
    CPalace& p = m_Palace;
    HideInfoBoxes();
    // Noted before the fields are reset, as it decides whether the trade layer needs repainting.
    const bool hadCity = p.m_nSelectedCityId != -1;
    p.m_nMapNationId = p.m_nSelectedNationId = p.m_nSelectedCityId = p.m_nArmyViewCityId = -1;
    if (hadCity)
        DrawTradeRoutes();
    p.m_SelectedArmies.clear();
    p.m_nFirstVisibleRow = 0;
    p.m_SelectedRows.clear();
    ShowMapPanel(true);
    RefreshActivePage(false);
}

void CPalaceMapPanel::SetView(int nView)
{
    CPalace& p = m_Palace;
    p.m_nMapView = nView;
    // The selection survives a change of view, but the routes' start cities depend on the view, so
    // the lines are drawn again.
    DrawTradeRoutes();
    p.m_nFirstVisibleRow = 0;
    p.m_SelectedRows.clear();
    CUiWaitCursor wait;
    ShowMapPanel(true);
    RefreshActivePage(false);
}

void CPalaceMapPanel::ToggleOverlay(int nButton)
{
    CDDDialog& d = m_Palace;
    CDDSprite* button = d.GetSprite(nButton);
    if (!button)
        return;
    // The nation and treaty views colour the same map: never both.
    if (nButton == OVERLAY_TREATY || nButton == OVERLAY_NATION)
        if (CDDSprite* other = d.GetSprite(nButton == OVERLAY_TREATY ? OVERLAY_NATION : OVERLAY_TREATY))
            other->SetCol(0);
    // The column is the overlay's on/off state: ShowMapPanel reads it through ShowLayers and
    // builds the layer on the first press.
    button->SetCol(button->GetCol() == 1 ? 0 : 1);
    ShowMapPanel(true);
    RefreshActivePage(true);
}

// Handles a press on the strip and returns true when it was used up, so the caller can stop there.
// Sprites are tested before the bare map, since a marker lies inside the map rectangle and would
// otherwise clear the selection.
bool CPalaceMapPanel::OnMapLButtonDown(const CPt2i& point, bool bClearAllowed)
{
    if (!m_bShown)
        return false;
    CDDSprite* sprite = PALACE_TopLevel(m_Palace.GetSpriteAtPoint(point, true));
    const int id = sprite ? sprite->GetID() : -1;
    CCampaignData* campaign = m_Palace.GetCampaign();
    // The three ranges encode the same city ids, so a city can be clicked by any of these sprites.
    // The press counts as handled even if the city is no longer found.
    for (const IdRange& range : {CITY_SPRITES, CITY_MARKERS, GOVERNOR_PORTRAITS})
        if (range.Contains(id))
        {
            CCastle* city = campaign ? campaign->GetCastles().FindById(range.Decode(id)) : nullptr;
            if (city)
                SelectCity(*city);
            return true;
        }
    if (ARMY_MARKERS.Contains(id))
    {
        SelectArmy(ARMY_MARKERS.Decode(id));
        return true;
    }
    if (id >= VIEW_NATION && id <= VIEW_ARMIES)
    {
        SetView(id - VIEW_NATION);
        return true;
    }
    if (id == OVERLAY_TRADE || id == OVERLAY_TREATY || id == OVERLAY_NATION)
    {
        ToggleOverlay(id);
        return true;
    }
    if (id == CITY_SCROLL_UP || id == CITY_SCROLL_DOWN)
    {
        // Only gives the arrow its pressed look; no row is scrolled here.
        sprite->SetCol(1);
        return true;
    }
    // The right and bottom edges are exclusive: a point at MAP_LEFT + MAP_WIDTH is already
    // outside.
    const bool inMap = point.x >= MAP_LEFT && point.x < MAP_LEFT + MAP_WIDTH && point.y >= MAP_TOP &&
                       point.y < MAP_TOP + MAP_HEIGHT;
    // A press on empty map clears the selection only if the caller allows it; otherwise it is
    // reported as not handled.
    if (inMap && bClearAllowed)
    {
        ClearSelection();
        return true;
    }
    return false;
}

// ---- drops

CCastle* CPalaceMapPanel::CityAt(const CPt2i& point) const
{
    // Finds the city whose marker lies under the point, or null. Where markers overlap, the first
    // city in campaign order wins, regardless of which is drawn on top.
    CCampaignData* campaign = m_Palace.GetCampaign();
    if (!campaign)
        return nullptr;
    for (CCastle* city : campaign->GetCastles())
    {
        if (!city || !CITY_MARKERS.Contains(CITY_MARKERS.Encode(city->GetId())) || city->GetId() < 0)
            continue;
        const CDDSprite* marker = m_Palace.GetSprite(CITY_MARKERS.Encode(city->GetId()));
        if (marker && marker->HitTest(point, false))
            return city;
    }
    return nullptr;
}

// A point that hits no marker is passed on as a null city, and PALACE_DecideDrop is still asked,
// so the drag is finished in the usual way.
void CPalaceMapPanel::DropPersonsOnCity(const CPt2i& point) { DropPersonsOnCity(CityAt(point)); }

// Ends a drag of persons onto a city. PALACE_DecideDrop judges the selected rows and the dragged
// person; the result is then carried out as a notice, a question or nothing, and the drag sprites
// are put away unless a question was opened.
void CPalaceMapPanel::DropPersonsOnCity(CCastle* city)
{
    CPalace& p = m_Palace;
    // Emptied at the start so that persons of an earlier drop cannot be moved by the answer to
    // this one; only the ConfirmMoveAll case fills it again.
    p.m_PersonsToTransfer.clear();
    CCampaignData* campaign = p.GetCampaign();
    CPerson* dragged = nullptr;
    // Undoes the sprite numbering: sprite 55562 belongs to person 12.
    if (campaign && p.m_pDraggedPersonSprite)
        dragged = campaign->GetPersons().FindById(p.m_pDraggedPersonSprite->GetID() - DRAGGED_PORTRAITS);
    std::vector<CPerson*> selected;
    // Rows beyond the current list are ignored, since the selection and the listed persons are
    // kept separately.
    for (int row : p.m_SelectedRows)
        if (row >= 0 && row < static_cast<int>(p.m_ListedPersons.size()))
            selected.push_back(p.m_ListedPersons[static_cast<size_t>(row)]);
    const int32_t player = p.GetWorld().GetPlayerNationId();
    SPalaceDropOffer offer = PALACE_DecideDrop(city, player, selected, dragged);
    // A drop on one of the player's own cities also selects it, whatever the offer turns out to
    // be, and the routes are redrawn from it.
    if (city && city->GetOwnerNationId() == player)
    {
        p.m_nSelectedCityId = city->GetId();
        DrawTradeRoutes();
    }
    bool dialogOpened = false;
    switch (offer.eResult)
    {
    case EPalaceDropResult::Notice: p.QueueTextNotice(offer.nTextId); break;
    case EPalaceDropResult::PostQuestion:
        if (p.m_MakeTransferQuestion && city)
        {
            // The factory may return no dialog. Then dialogOpened stays false and the drag is
            // ended below like a drop without a question.
            if (std::unique_ptr<CDDDialog> question = p.m_MakeTransferQuestion(offer, *city))
            {
                p.QueueQuestion(std::move(question));
                dialogOpened = true;
            }
        }
        else
            WLIB_Log(25, "Palace: post question for person %d in city %d\n", offer.pPerson ? offer.pPerson->GetId() : -1,
                     city ? city->GetId() : -1);
        break;
    case EPalaceDropResult::ConfirmMoveAll:
        // Stored in the palace because the confirmation is only queued here: the list has to
        // outlive this call until the question is answered.
        p.m_PersonsToTransfer = offer.vPersons;
        if (CDDDlgConfirm* confirm = UI_NewSmallConfirm(GAME_GetTextOfIndex(offer.nTextId)))
        {
            // The tag carries the text's id, by which the dialog can be told apart once it closes.
            // Ownership passes to the queue through the unique_ptr.
            confirm->SetTag(offer.nTextId);
            p.QueueQuestion(std::unique_ptr<CDDDialog>(confirm));
            dialogOpened = true;
        }
        break;
    case EPalaceDropResult::Nothing: break;
    }
    // Moved only after the switch, which still reads the offer; from here on the palace holds it.
    p.m_LastDropOffer = std::move(offer);
    if (dialogOpened)
        return; // the drag stays until the question closes
    // The dragged sprites are hidden and set to depth 12, not deleted, so they remain in the
    // dialog.
    for (int id : p.m_DraggedSpriteIds)
        if (CDDSprite* sprite = p.GetSprite(id))
        {
            sprite->Show(false);
            sprite->SetZ(12);
        }
    p.m_DraggedSpriteIds.clear();
    if (p.m_pDraggedPersonSprite)
    {
        p.m_pDraggedPersonSprite->Show(false);
        // The pointer does not own the sprite; clearing it marks that no person is being dragged.
        p.m_pDraggedPersonSprite = nullptr;
    }
}
