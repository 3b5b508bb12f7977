/*
 * Creates the map sprites of castles and ports and keeps them in step with the campaign. Sprites
 * are not stored here: an id range of CWrldIdPlan encodes the castle id, and later methods fetch
 * the sprite by that id, so Build has to run first. OnTimedUpdate then drives animation and icons,
 * while RefreshCastleSprite follows a change of owner. Clicks go the other way: the sprite id is
 * decoded back to a castle id and handed to the castle notices. The display mode and the marks
 * switch are the state shared between calls.
 */
#include "worldmap/WrldCityMarks.h"

#include "base/wlib_math.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/CastleReadings.h"
#include "campaign/WrldInfluenceMap.h"
#include "engine/DDImageSet.h"
#include "engine/DDRenderObject.h"
#include "engine/DDScrollScene.h"
#include "engine/DDSprite.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/PersonList.h"
#include "worldmap/DDModeWrld.h"

#include <algorithm>

void CWrldCityMarks::Build()
{
    CDDScrollScene* scene = Scene();
    CWrldMapArt& art = m_Mode.GetArt();
    // Castles, in list order.
    for (CCastle* castle : Campaign()->GetCastles())
    {
        if (!castle)
            continue;
        const int c = castle->GetId();
        const CPt2i pos = castle->GetPosition();
        // The image set follows the civilisation and the column the population. The sprite is
        // created off the map at -1000 and then placed by SetPosPt; the user value carries the
        // castle id.
        if (CDDSprite* s = scene->NewWorldSprite1(castle->GetCivilization() + 3,
                                                  CWrldIdPlan::CASTLE_SPRITE.Encode(c), -1000, -1000, -1))
        {
            s->SetPosPt(pos, false);
            s->SetCol(GetCitySizeClass(castle->GetPopulation()));
            s->SetUserValue(c);
        }
        // Overlay sprites take screen coordinates, so the field position is converted by way of
        // the minimap. The exclamation mark sits 7 above the dot with a z one higher, and stays
        // hidden until UpdateCastleAlertIcons shows it.
        const CPt2i mini = scene->MiniMapToScreen(scene->FieldToMiniMap(pos));
        scene->NewOverlaySprite1(art.GetNationColor(castle->GetOwnerNationId()) + 20691,
                                 CWrldIdPlan::CASTLE_MINIMAP_DOT.Encode(c), mini.x, mini.y, 25374);
        if (CDDSprite* s = scene->NewOverlaySprite1(20714, CWrldIdPlan::CASTLE_EXCLAMATION.Encode(c), mini.x,
                                                    mini.y - 7, 25375))
            s->Show(false);
        // The flag sprites start with the owner's sets (made here when missing); UpdateCityFlagSprites
        // then picks the capital's or the mini ones and places them.
        int flagSet = 18128, bkgndSet = 18109;
        if (CNation* owner = Campaign()->GetNations().FindById(castle->GetOwnerNationId()))
        {
            flagSet = owner->GetId() + 18648;
            if (!scene->GetImageSet(flagSet))
                art.CreateNationFlagImageSets(owner);
            bkgndSet = art.GetNationColor(owner->GetId()) + 18629;
        }
        if (CDDSprite* s = scene->NewWorldSprite1(flagSet, CWrldIdPlan::CASTLE_FLAG.Encode(c), -1000, -1000, -1))
            s->SetUserValue(c);
        if (CDDSprite* s = scene->NewWorldSprite1(bkgndSet, CWrldIdPlan::CASTLE_FLAG_BKGND.Encode(c), -1000, -1000, -1))
            s->SetUserValue(c);
        UpdateCityFlagSprites(castle);
        if (CDDSprite* s = scene->NewWorldSprite1(20712, CWrldIdPlan::CASTLE_UNREST.Encode(c), pos.x, pos.y, -1))
        {
            // A random start column keeps the castles' animations from running in step. With no
            // image set, or one without columns, the range becomes 0 .. 0 and column 0 is used.
            const int columns = s->GetImageSet() ? s->GetImageSet()->m_nColumns : 1;
            CRandomScope display(art.GetDisplayStreams());
            const int column = WLIB_RandomInt(0, std::max(columns, 1) - 1, 0, __FILE__, __LINE__);
            s->SetCol(column);
            s->Show(false);
        }
        struct
        {
            IdRange range;
            int nSet;
            int dx, dy;
        } const icons[] = {{CWrldIdPlan::CASTLE_ALERT, 20713, 0, -10},
                           {CWrldIdPlan::CASTLE_INFO, 20715, 0, 0},
                           {CWrldIdPlan::CASTLE_PRODUCTION, 20716, -20, 10},
                           {CWrldIdPlan::CASTLE_ARMY_STATUS, 9014, -20, 20}};
        // These four icons start hidden at fixed offsets from the castle; the user value again
        // holds the castle id.
        for (const auto& icon : icons)
            if (CDDSprite* s = scene->NewWorldSprite1(icon.nSet, icon.range.Encode(c), pos.x + icon.dx,
                                                      pos.y + icon.dy, -1))
            {
                s->SetUserValue(c);
                s->Show(false);
            }
    }
    // Map points (ports), coloured by the owner of their city.
    int index = 0;
    // The sprite id comes from the running index, not from the site, so the loop ends at the first
    // null site or when the id range is full. A port without a city keeps its initial column; the
    // others use the owner's colour plus 1.
    for (CMapSite* site : Campaign()->GetMapSites().GetSites())
    {
        if (!site || index >= CWrldIdPlan::MAP_POINTS.span)
            break;
        if (CDDSprite* s = scene->NewWorldSprite1(20189, CWrldIdPlan::MAP_POINTS.Encode(index), site->m_Position.x,
                                                  site->m_Position.y, site->m_Position.y + 16484))
            if (site->m_nCityId != -1)
                if (const CCastle* city = Campaign()->GetCastles().FindById(site->m_nCityId))
                    s->SetCol(art.GetNationColor(city->GetOwnerNationId()) + 1);
        ++index;
    }
}

// Build and UpdateCitySizeSprites both go through here, so a castle gets the same picture at
// creation and after growth. A population of 60,000, for example, gives class 2.
int CWrldCityMarks::GetCitySizeClass(int32_t nPopulation)
{
    return CASTLE_GetSizeClass(nPopulation);
}

void CWrldCityMarks::UpdateCitySizeSprites()
{
    CDDScrollScene* scene = Scene();
    if (!scene || !Campaign())
        return;
    for (const CCastle* castle : Campaign()->GetCastles())
        if (castle)
            if (CDDSprite* s = scene->GetSprite(CWrldIdPlan::CASTLE_SPRITE.Encode(castle->GetId())))
                s->SetCol(GetCitySizeClass(castle->GetPopulation()));
}

// Shows one castle's value for the given mode. The production and army status icons are hidden
// whatever the mode, even when the information icon is missing.
void CWrldCityMarks::UpdateCastleInfoIcon(CCastle* pCastle, int nMode)
{
    CDDScrollScene* scene = Scene();
    if (!scene || !pCastle)
        return;
    const int c = pCastle->GetId();
    CDDSprite* info = scene->GetSprite(CWrldIdPlan::CASTLE_INFO.Encode(c));
    ShowSprite(scene->GetSprite(CWrldIdPlan::CASTLE_PRODUCTION.Encode(c)), false);
    ShowSprite(scene->GetSprite(CWrldIdPlan::CASTLE_ARMY_STATUS.Encode(c)), false);
    if (!info)
        return;
    if (nMode == DISPLAY_NONE)
    {
        info->Show(false);
        return;
    }
    // Stays 0 in control mode for a castle that is neither under self control nor run by the
    // computer. Amounts are cut to whole steps and capped at 6: supplies of 3,400 give 3, a
    // treasury of 9,000 gives 6, and a strength of 1,700 gives 1,700 / 500 = 3.
    int v = 0;
    if (nMode == 0)
        v = std::clamp(pCastle->GetResources().m_nSupplies / 1000, 0, 6);
    else if (nMode == 1)
    {
        if (pCastle->IsSelfControl())
            v = 1;
        else if (pCastle->IsComputerControlled())
        {
            // The first focus the computer gives the city: military, economy, culture; none: 6.
            const int32_t f = pCastle->m_nControlFlags;
            // The first flag that matches wins, so a city with both the military and the culture
            // focus gets 3.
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
    SetCell(info, v, std::clamp(nMode, 0, 3));
    info->Show(true);
    // Adding y to a fixed base lets icons sort by map position; the unrest animation uses a base
    // 100 higher, so at equal y its z is the greater.
    info->SetZ(info->GetY() + 18683);
}

void CWrldCityMarks::AnimateCastleSprite(CCastle* pCastle)
{
    CDDScrollScene* scene = Scene();
    CDDSprite* s =
        scene && pCastle ? scene->GetSprite(CWrldIdPlan::CASTLE_UNREST.Encode(pCastle->GetId())) : nullptr;
    if (!s)
        return;
    const int columns = s->GetImageSet() ? std::max(s->GetImageSet()->m_nColumns, 1) : 1;
    // One frame per call, wrapping at the end: with 8 columns, 7 is followed by 0. The column also
    // advances while the sprite is hidden, so the animation resumes at a later frame.
    s->SetCol((s->GetCol() + 1) % columns);
    s->Show(pCastle->IsUnrestDangerous());
    s->SetZ(s->GetY() + 18783);
}

void CWrldCityMarks::UpdateCastleAlertIcons(CCastle* pCastle)
{
    CDDScrollScene* scene = Scene();
    if (!scene || !Campaign() || !pCastle)
        return;
    const int c = pCastle->GetId();
    CDDSprite* alert = scene->GetSprite(CWrldIdPlan::CASTLE_ALERT.Encode(c));
    CDDSprite* mark = scene->GetSprite(CWrldIdPlan::CASTLE_EXCLAMATION.Encode(c));
    if (pCastle->GetOwnerNationId() != Campaign()->GetPlayerNationId())
    {
        ShowSprite(alert, false);
        ShowSprite(mark, false);
        return;
    }
    // Both icons advance one frame per call, before it is known whether there is anything to show.
    for (CDDSprite* s : {alert, mark})
        if (s && s->GetImageSet())
            s->SetCol((s->GetCol() + 1) % std::max(s->GetImageSet()->m_nColumns, 1));
    // Complaints outrank advice, and advice outranks a waiting notice; -1 means nothing to report.
    // The row is more than a picture: OnMapDown reads it back from the sprite and passes it on, so
    // renumbering the rows changes what a click does.
    int row = -1;
    CPersonList complaints, advice;
    pCastle->GetResidentList().SelectByFlags(2, complaints);
    if (complaints.GetCount() > 0)
        row = 1;
    else
    {
        pCastle->GetResidentList().SelectByFlags(1, advice);
        if (advice.GetCount() > 0)
            row = 0;
        else if (m_Mode.GetCastleNoticeList().HasNoticeAt(c))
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
        // The marks switch affects the minimap mark alone; the alert icon on the map shows
        // regardless. SetFlagsShown just stores the switch, so a change appears at the next
        // update.
        mark->Show(m_bShowFlags);
    }
}

void CWrldCityMarks::UpdateCityFlagSprites(CCastle* pCastle)
{
    CDDScrollScene* scene = Scene();
    if (!scene || !Campaign() || !pCastle)
        return;
    CNation* nation = Campaign()->GetNations().FindById(pCastle->GetOwnerNationId());
    if (!nation)
        return;
    // Capital and mini sets lie in separate number ranges: nation 3 uses flag set 18131 for its
    // capital and 18651 elsewhere. The flag set depends on the nation's id, the background on its
    // colour.
    const bool capital = nation->GetCapital() == pCastle;
    const int flagSet = nation->GetId() + (capital ? 18128 : 18648);
    // The sets of a nation are made on first need. If one is still missing afterwards, the loop
    // below skips that part and its sprite keeps its old picture.
    if (!scene->GetImageSet(flagSet))
        m_Mode.GetArt().CreateNationFlagImageSets(nation);
    const int bkgndSet = m_Mode.GetArt().GetNationColor(nation->GetId()) + (capital ? 18109 : 18629);
    const CPt2i pos = pCastle->GetPosition();
    const int c = pCastle->GetId();
    const struct
    {
        int nSprite, nSet, nZ;
    } parts[] = {{CWrldIdPlan::CASTLE_FLAG.Encode(c), flagSet, pos.y + 18474},
                 {CWrldIdPlan::CASTLE_FLAG_BKGND.Encode(c), bkgndSet, pos.y + 18473}};
    for (const auto& part : parts)
    {
        CDDSprite* s = scene->GetSprite(part.nSprite);
        CDDImageSet* set = scene->GetImageSet(part.nSet);
        if (!s || !set)
            continue;
        s->SetImageSet(set);
        // Large and mini flags differ in cell size and offset, so size and position are taken anew
        // from the set whenever it changes. The flag's z is one above its background's, which
        // keeps the pair in order.
        s->m_nWidth = set->m_nCellWidth;
        s->m_nHeight = set->m_nCellHeight;
        s->SetPos(pos.x + set->m_ptOffset.x, pos.y + set->m_ptOffset.y, false);
        s->SetZ(part.nZ);
    }
}

void CWrldCityMarks::RefreshCastleSprite(CCastle* pCastle)
{
    CDDScrollScene* scene = Scene();
    if (!scene || !Campaign() || !pCastle)
        return;
    UpdateCityFlagSprites(pCastle);
    CDDSprite* dot = scene->GetSprite(CWrldIdPlan::CASTLE_MINIMAP_DOT.Encode(pCastle->GetId()));
    // Uses the same base number as Build, so the dot's set matches the one a fresh Build would
    // choose. Without the sprite or the set the dot stays as it was.
    if (CDDImageSet* set = scene->GetImageSet(m_Mode.GetArt().GetNationColor(pCastle->GetOwnerNationId()) + 20691);
        dot && set)
        dot->SetImageSet(set);
}

void CWrldCityMarks::OnTimedUpdate(CCastle* pCastle)
{
    AnimateCastleSprite(pCastle);
    UpdateCastleInfoIcon(pCastle, m_nDisplayMode);
    UpdateCastleAlertIcons(pCastle);
}

// The mode is stored even without a campaign, and the next OnTimedUpdate applies it. Otherwise the
// icons change at once instead of waiting for their castle's turn.
void CWrldCityMarks::SetDisplayMode(int nMode)
{
    m_nDisplayMode = nMode;
    if (Campaign())
        for (CCastle* castle : Campaign()->GetCastles())
            if (castle)
                UpdateCastleInfoIcon(castle, m_nDisplayMode);
}

bool CWrldCityMarks::ToggleCityFlags()
{
    CDDScrollScene* scene = Scene();
    bool lastShown = true;
    for (const CCastle* castle : Campaign()->GetCastles())
    {
        if (!castle)
            continue;
        for (const IdRange& range : {CWrldIdPlan::CASTLE_FLAG, CWrldIdPlan::CASTLE_FLAG_BKGND})
            if (CDDSprite* flag = scene->GetSprite(range.Encode(castle->GetId())))
                flag->Show(flag->IsHidden());
        const CDDSprite* flag = scene->GetSprite(CWrldIdPlan::CASTLE_FLAG.Encode(castle->GetId()));
        lastShown = flag && !flag->IsHidden();
    }
    return lastShown;
}

// ---------------------------------------------------------------------------------------------------
// Clicks

namespace
{
// The castle objects a left click opens the castle from, in the order they are tested.
constexpr IdRange CASTLE_OBJECTS[] = {CWrldIdPlan::CASTLE_SPRITE, CWrldIdPlan::CASTLE_FLAG,
                                      CWrldIdPlan::CASTLE_FLAG_BKGND, CWrldIdPlan::CASTLE_INFO,
                                      CWrldIdPlan::CASTLE_PRODUCTION, CWrldIdPlan::CASTLE_ARMY_STATUS};
} // namespace

// Tests the same ranges as OnMapDown, so the two agree on what a click answers for. The minimap
// dot, the exclamation mark and the unrest animation are not among them.
bool CWrldCityMarks::IsClickable(int nSpriteId)
{
    if (CWrldIdPlan::CASTLE_ALERT.Contains(nSpriteId))
        return true;
    for (const IdRange& range : CASTLE_OBJECTS)
        if (range.Contains(nSpriteId))
            return true;
    return false;
}

CDDSprite* CWrldCityMarks::FindTownAt(const CPt2i& field) const
{
    CDDScrollScene* scene = Scene();
    CDDSprite* castle = nullptr;
    for (const CCastle* each : Campaign()->GetCastles())
        if (each)
            for (const IdRange& range : {CWrldIdPlan::CASTLE_SPRITE, CWrldIdPlan::CASTLE_FLAG_BKGND})
                if (CDDSprite* sprite = scene->GetSprite(range.Encode(each->GetId()));
                    sprite && sprite->HitTest(field, true) && (!castle || DD_CompareZOrder(sprite, castle) >= 0))
                    castle = sprite;
    return castle;
}

bool CWrldCityMarks::OnMapDown(CDDSprite& sprite, WPARAM wParam)
{
    const int id = sprite.GetID();
    // Tested before the other castle objects because the alert icon has its own handler, which
    // also needs the row shown.
    if (CWrldIdPlan::CASTLE_ALERT.Contains(id))
    {
        m_Mode.GetCastleNotices().OnCastleAlertClicked(CWrldIdPlan::CASTLE_ALERT.Decode(id), sprite.GetRow());
        return true;
    }
    for (const IdRange& range : CASTLE_OBJECTS)
        if (range.Contains(id))
        {
            // In developer mode Ctrl is checked first, so Ctrl with Shift drags. A Shift click
            // does nothing but still returns true, so the caller sees it as handled. Outside
            // developer mode both keys leave the click an ordinary one.
            const bool developer = m_Mode.IsDeveloperMode();
            if (developer && (wParam & MK_CONTROL) != 0)
                m_Mode.GetInput().SetDraggedSprite(&sprite);
            else if (!(developer && (wParam & MK_SHIFT) != 0))
                m_Mode.GetCastleNotices().OnCastleClicked(range.Decode(id), wParam);
            return true;
        }
    return false;
}

bool CWrldCityMarks::OnMapRightDown(const CDDSprite* sprite)
{
    // A click on no sprite is tested as id -1 instead of being dereferenced. Alert and information
    // icons are not in the list, so a right click on them returns false.
    const int id = sprite ? sprite->GetID() : -1;
    for (const IdRange& range : {CWrldIdPlan::CASTLE_SPRITE, CWrldIdPlan::CASTLE_FLAG, CWrldIdPlan::CASTLE_FLAG_BKGND})
        if (range.Contains(id))
        {
            m_Mode.GetCastleNotices().OnCastleRightClicked(range.Decode(id));
            return true;
        }
    return false;
}

void CWrldCityMarks::DragCastle(CDDSprite& sprite, const CPt2i& field)
{
    sprite.SetPos(field.x, field.y, true);
    // The campaign's castle moves along with its picture, so a later UpdateCityFlagSprites places
    // the flags from the new point.
    if (CCastle* castle = Campaign()->GetCastles().FindById(CWrldIdPlan::CASTLE_SPRITE.Decode(sprite.GetID())))
        castle->m_Position = field;
}
