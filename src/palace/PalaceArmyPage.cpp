/*
 * Creates the page's sprites hidden, then shows, moves and swaps them as the model changes. Build
 * lays out panels, holders, buttons and portraits; Show reads the posts, armies and free generals
 * afresh and places portraits on holders. A press selects an army, raises one, pushes a button in
 * or picks up a portrait; the release runs RunButton or DropCarried. Both change the model first
 * and then show the page again, so screen and model meet only in Show. A portrait leads back to
 * its person through its sprite id and user value, and m_ShownPortraits tells the next Show what
 * to clear.
 */
#include "palace/PalaceArmyPage.h"

#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/IdAllocator.h"
#include "campaign/NationArmyActions.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "engine/DDSprite.h"
#include "engine/TextBlock.h"
#include "palace/Palace.h"
#include "palace/PalaceIds.h"
#include "palace/PalaceMapPanel.h"
#include "palace/PalaceNationInfoPage.h"
#include "palace/PalacePortraits.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "shell/DDDlgNotice.h"
#include "shell/GameHelpers.h"
#include "shell/WorldModeServices.h"
#include "ui/LabelValue.h"
#include "ui/NoticeSites.h"
#include "ui/PersonPortrait.h"
#include "ui/Texts.h"

#include <algorithm>
#include <cstdio>
#include <set>

using namespace PalacePageKit;
using Page = CPalaceArmyPage;

namespace
{
constexpr int HOLDER_SET = 151555;
constexpr int RECRUIT_SET = 39, FRAME_SET = 40, TABLE_SET = 153119;
// The four symbols take the sets SYMBOL_SETS to SYMBOL_SETS + 3, that is 150045 to 150048, so
// ASSIGN_SET follows directly. A fifth symbol would collide with it.
constexpr int NEW_ARMY_SET = 150044, SYMBOL_SETS = 150045, ASSIGN_SET = 150049, FILL_SET = 150050,
              DISBAND_SET = 150051;
constexpr int NEXT_SET = 151575, PREVIOUS_SET = 151576;
constexpr int MINIMAP_SET = 153116, MINIMAP_CITY_SET = 153117, MINIMAP_ARMY_SET = 153118;
// BUTTON_Z is 32667 and CARRIED_Z 32767, so a dragged portrait has a higher z than the recruit
// button and the other fixed values here.
constexpr int PANEL_Z = 0, HOLDER_Z = 2, BUTTON_Z = 32667, CARRIED_Z = 0x7FFF;
constexpr int PORTRAIT_FONT = 20, TITLE_FONT = 0, POST_FONT = 22, TITLE_WIDTH = 60, TITLE_RISE = 30;
constexpr int NOTICE_FILE = 3719, NOTICE_BLOCK = 39;
constexpr CPt2i NOTICE_TEXT_AT{110, 50};
constexpr int UNLIMITED_YEAR = 65535;

// The posts' holders with their places and titles, in the order of the six posts.
struct SPostArt
{
    int holder;
    CPt2i at;
    const char* titleKey; // null: the ruler's title by his civilisation and sex
};
constexpr SPostArt POST_ART[6] = {
    {Page::RULER_POST, {541, 36}, nullptr},
    {Page::PRIME_MINISTER_POST, {616, 36}, "LOCALTEXT_GPALACE_PRIMEMINISTER_TITLE"},
    {Page::BODYGUARD_POST, {916, 36}, "LOCALTEXT_GPALACE_BODYGUARD_TITLE"},
    {Page::CULTURE_POST, {841, 36}, "LOCALTEXT_GPALACE_CULTUREMINISTER_TITLE"},
    {Page::ECONOMY_POST, {691, 36}, "LOCALTEXT_GPALACE_ECOMINISTER_TITLE"},
    {Page::MILITARY_POST, {766, 36}, "LOCALTEXT_GPALACE_MILITARYMINISTER_TITLE"},
};

// One place for each army slot of the nation; Build indexes this table with the same number it
// adds to ARMY_SYMBOLS.
constexpr CPt2i SYMBOL_AT[NATION_MAX_WORLD_ARMIES] = {{405, 597}, {455, 607}, {505, 597}, {555, 607}};

// Gives the middle of the sprite's rectangle: x 541 with width 60 gives 571. A null sprite gives
// (0, 0).
CPt2i CentreOf(const CDDSprite* s)
{
    return s ? CPt2i(s->GetX() + s->GetWidth() / 2, s->GetY() + s->GetHeight() / 2) : CPt2i(0, 0);
}

// Both the flag and an opacity below 1 are needed. OnLButtonDown uses this to refuse portraits
// that are drawn half transparent.
bool IsTranslucent(const CDDSprite& sprite)
{
    return (sprite.GetFlags() & DDRO_TRANSLUCENT) && sprite.GetOpacity() < 1.0f;
}

// Sets flag and opacity together, because IsTranslucent reads both; changing one alone would leave
// the portrait draggable. Null is accepted.
void SetHalfTransparent(CDDSprite* sprite, bool bHalf)
{
    if (!sprite)
        return;
    sprite->SetTranslucent(bHalf);
    sprite->SetOpacity(bHalf ? UI_GHOST_OPACITY : 1.0f);
}

// Covers the buttons that go in on the press and run on the release. The range relies on
// ASSIGN_GENERALS, FILL, DISBAND, NEXT_PAGE and PREVIOUS_PAGE having consecutive ids, 157603 to
// 157607. NEW_ARMY and the symbols are left out because they act on the press itself.
bool IsButton(int id)
{
    return id == Page::RECRUIT || (id >= Page::ASSIGN_GENERALS && id <= Page::PREVIOUS_PAGE);
}
} // namespace

// Show and the drop handlers walk this table to get from a holder to its job. Build picks entries
// by index, so a change of order also changes the order in which it makes the portraits.
const Page::SPost Page::POSTS[6] = {
    {RULER_POST, PERSON_JOB_RULER},
    {PRIME_MINISTER_POST, PERSON_JOB_PRIME_MINISTER},
    {BODYGUARD_POST, PERSON_JOB_BODYGUARD},
    {CULTURE_POST, PERSON_JOB_CULTURE_MINISTER},
    {ECONOMY_POST, PERSON_JOB_ECONOMY_MINISTER},
    {MILITARY_POST, PERSON_JOB_MILITARY_MINISTER},
};

CPalaceArmyPage::CPalaceArmyPage(CPalace& palace)
    : CPalacePage(palace, PalaceIds::TAB_ARMY, "army", PalaceIds::ARMY_PORTRAITS)
{
}

// The cast holds because the constructor accepts nothing but a CPalace and hands that same object
// to the base class.
CPalace& CPalaceArmyPage::Palace() const { return static_cast<CPalace&>(m_Palace); }

// ---- building

void CPalaceArmyPage::Build()
{
    CPalace& d = Palace();
    // Hides a new sprite and passes it on, so creation, hiding and the null test fit in one
    // expression.
    const auto hidden = [](CDDSprite* s) {
        if (s)
            s->Show(false);
        return s;
    };
    // The two panels and the frame of the army's holders.
    hidden(d.NewImageSetAndSprite("images\\wrld\\DlgCityMain_Icon_ArmyGroupPanel.bmp", PANEL_SET, LEFT_PANEL, 1, 1,
                                  2, 0, PANEL_Z, false));
    hidden(d.NewSprite2(d.GetImageSet(PANEL_SET), RIGHT_PANEL, 513, 0, PANEL_Z));
    hidden(d.NewImageSetAndSprite("images\\wrld\\dlgPalace_icon_ArmyPanel.bmp", FRAME_SET, ARMY_FRAME, 1, 1, 0, 0,
                                  PANEL_Z + 1, true));

    // The holders: the six posts with their titles, ten free generals, thirteen of the army.
    CDDImageSet* holders = d.GetImageSet(HOLDER_SET);
    // The holder picture is loaded only when the palace has no set under this id yet; all the
    // holders share the one set.
    if (!holders)
        holders = d.NewImageSet("images\\wrld\\dlgpalace_icon_PortraitHolder.bmp", HOLDER_SET, 1, 1, false);
    const auto holder = [&](int id, CPt2i at) { hidden(holders ? d.NewSprite2(holders, id, at.x, at.y, HOLDER_Z) : nullptr); };
    CPerson* ruler = d.m_pNation ? d.m_pNation->GetRuler() : nullptr;
    for (size_t i = 0; i < std::size(POST_ART); ++i)
    {
        const SPostArt& post = POST_ART[i];
        holder(post.holder, post.at);
        // A null key marks the ruler's post, whose title depends on the person; the ruler may be
        // null here when there is no nation or no ruler.
        const std::u16string title =
            post.titleKey ? UI_GetLocalText(post.titleKey) : UI_GetTextOfIndex(PALACE_RulerTitleText(ruler));
        // The title stands TITLE_RISE above its holder: a holder at y 36 has its title at y 6.
        if (CTextBlock* block = d.NewTextBlock(POST_TITLES + static_cast<int>(i), POST_FONT, title.c_str(),
                                               CPt2i(post.at.x, post.at.y - TITLE_RISE)))
        {
            block->m_nZ = HOLDER_Z + 1;
            block->m_nWidth = TITLE_WIDTH;
            block->m_nAlignment = TEXTBLOCK_ALIGN_LEFT;
            block->SetVisible(false);
        }
    }
    // Two rows of five: holder 7 is in column 2 of row 1, at x 541 + 150 = 691 and y 149 + 95 =
    // 244.
    for (int i = 0; i < FREE_PER_PAGE; ++i)
        holder(FREE_SLOTS + i, CPt2i(541 + 75 * (i % 5), 149 + 95 * (i / 5)));
    if (CTextBlock* caption =
            d.NewTextBlock(FREE_CAPTION, TITLE_FONT, UI_GetTextOfIndex(FREE_CAPTION_TEXT).c_str(), CPt2i(541, 129)))
    {
        caption->m_nZ = HOLDER_Z + 1;
        caption->SetVisible(false);
    }
    // Holder 0 stands alone at the top. The other twelve form two rows of six: holder 8 gets
    // column (8 - 1) % 6 = 1, so x 134, and y 203.
    holder(ARMY_SLOTS, CPt2i(244, 13));
    for (int k = 1; k < ARMY_SLOT_COUNT; ++k)
        holder(ARMY_SLOTS + k, CPt2i(59 + 75 * ((k - 1) % 6), k <= 6 ? 108 : 203));

    // The new general's button: both pictures carry the same text.
    const std::u16string recruit = UI_GetLocalText("LOCALTEXT_CMN_RECRUIT_NEW_GENERAL");
    // The text is indented by 5, and its width is cut by the same 5 so that it ends at the cell's
    // right edge.
    if (CDDImageSet* set = d.NewImageSet("images\\wrld\\dlgcitymain_btn_PortraitHolder_NewGeneral.bmp", RECRUIT_SET,
                                         1, 2, true))
        if (CDDSprite* button = hidden(d.NewTextSprite(set, RECRUIT, recruit.c_str(), POST_FONT, 918, 246, BUTTON_Z)))
            if (CTextBlock* text = button->GetTextBlock())
            {
                text->m_nX = 5;
                text->m_nY = 15;
                text->m_nWidth = set->GetCellWidth() - 5;
            }
    // The free generals' page arrows.
    CDDSprite* previous = hidden(d.NewImageSetAndSprite("images\\wrld\\dlgPalace_btn_prevarrow.bmp", PREVIOUS_SET,
                                                        PREVIOUS_PAGE, 1, 2, 926, 178, 1, true));
    // The next arrow is placed 10 past the right edge of the previous one, so the previous arrow
    // has to be created first; without it the width counts as 0.
    hidden(d.NewImageSetAndSprite("images\\wrld\\dlgPalace_btn_nextarrow.bmp", NEXT_SET, NEXT_PAGE, 1, 2,
                                  936 + (previous ? previous->GetWidth() : 0), 178, 1, true));

    // The table under the army symbols, the new army's button and the four symbols.
    const CDDSprite* decoration = d.GetSprite(PalaceIds::TABLE_DECORATION);
    // The table goes one z below its decoration, and the buttons and symbols share the
    // decoration's z. Without a decoration the base is -1.
    const int tableZ = decoration ? decoration->GetZ() : -1;
    hidden(d.NewImageSetAndSprite("images\\wrld\\dlgPalace_icon_table.bmp", TABLE_SET, PalaceIds::ARMY_PAGE_FRAME, 1,
                                  1, 94, 612, tableZ - 1, true));
    if (CDDSprite* button = hidden(d.NewCmb3("images\\wrld\\dlgPalace_btn_NewArmy.bmp", NEW_ARMY_SET, NEW_ARMY, 450,
                                             515, tableZ, true)))
        d.NewToolTip(button, UI_GetLocalBlock("LOCALTEXT_TOOLTIP_CREATE_ARMY"));
    for (int i = 0; i < NATION_MAX_WORLD_ARMIES; ++i)
    {
        char path[64];
        // The picture number starts at 1 while the index starts at 0: symbol 0 loads ArmySymbol01.
        // The fixed zero before the number leaves room for one digit only.
        std::snprintf(path, sizeof path, "images\\wrld\\dlgPalace_btn_ArmySymbol0%d.bmp", i + 1);
        if (CDDSprite* symbol = hidden(
                d.NewCmb3(path, SYMBOL_SETS + i, ARMY_SYMBOLS + i, SYMBOL_AT[i].x, SYMBOL_AT[i].y, tableZ, true)))
            d.NewToolTip(symbol, UI_GetLocalBlock("LOCALTEXT_TOOLTIP_SELECT_ARMY"));
    }
    // The selected army's commands.
    const struct
    {
        int id, set, x;
        const char* path;
        const char* tip;
    } commands[] = {
        {ASSIGN_GENERALS, ASSIGN_SET, 358, "images\\wrld\\dlgCityMain_btn_ArmyMaxFill.bmp", "LOCALTEXT_TOOLTIP_ARMY_MAXFILL"},
        {FILL, FILL_SET, 398, "images\\wrld\\dlgCityMain_btn_ArmyReFill.bmp", "LOCALTEXT_TOOLTIP_ARMY_FILL"},
        {DISBAND, DISBAND_SET, 438, "images\\wrld\\dlgCityMain_btn_ArmyDisband.bmp", "LOCALTEXT_TOOLTIP_ARMY_DISBAND"},
    };
    for (const auto& c : commands)
        if (CDDSprite* button = hidden(d.NewCmb3(c.path, c.set, c.id, c.x, 301, tableZ, true)))
            d.NewToolTip(button, UI_GetLocalBlock(c.tip));

    // The minimap of an army away from the capital.
    const int z = d.GetBaseZ();
    hidden(d.NewImageSetAndSprite("images\\wrld\\dlgCityMain_Icon_OutOfCityArmyGroupPanel.bmp", MINIMAP_SET, MINIMAP,
                                  1, 1, 0, 0, z + 11, false));
    hidden(d.NewImageSetAndSprite("images\\wrld\\dlgCityMain_Icon_OutOfCityArmy_CityDot.bmp", MINIMAP_CITY_SET,
                                  MINIMAP_CITY, 1, 1, 0, 0, z + 12, true));
    hidden(d.NewImageSetAndSprite("images\\wrld\\dlgCityMain_Icon_OutOfCityArmy_ArmyDot.bmp", MINIMAP_ARMY_SET,
                                  MINIMAP_ARMY, 1, 1, 0, 0, z + 12, true));

    // The portraits of everyone the page may show: the post holders, the capital's generals and the
    // nation's armies' persons, among the nation's persons of every age.
    CCampaignData* campaign = d.GetCampaign();
    CNation* nation = d.m_pNation;
    // Everything above is built without a campaign or nation; only the portraits need both.
    if (!campaign || !nation)
        return;
    // This list is a filter: somebody collected below gets portraits here only if he is also in
    // it. Anyone left out is given them later, when Show first needs them.
    CPersonList adults;
    campaign->GetPersons().GetAdultsOfNation(nation->GetId(), adults, UNLIMITED_YEAR);
    std::vector<CPerson*> wanted;
    for (const SPost& post : {POSTS[0], POSTS[2], POSTS[1], POSTS[4], POSTS[3], POSTS[5]})
        if (CPerson* p = PostHolder(post.job))
            wanted.push_back(p);
    if (d.m_pCapital)
        for (CPerson* p : d.m_pCapital->GetGeneralList())
            wanted.push_back(p);
    for (const auto& entry : nation->GetWorldArmies())
        if (entry.pObject)
            for (CPerson* p : entry.pObject->m_Generals)
                wanted.push_back(p);
    // The same person may be collected more than once, for instance as minister and as a general
    // of an army. The second call finds his sprites and only refreshes them.
    for (CPerson* p : wanted)
        if (p && adults.Contains(p))
            CreateArmyPortraits(p);
}

// Each person has two sprites, at his id plus PORTRAIT and plus AWAY_PORTRAIT. Person 50 gets
// 157659 and 207660. Two are needed because a post holder serving in an army can be seen on his
// post and on an army holder at the same time.
void CPalaceArmyPage::CreateArmyPortraits(CPerson* person)
{
    if (!person)
        return;
    CPalace& d = Palace();
    const int setId = UI_PortraitImageSet(&d, person, EUiPortraitSize::Big, PORTRAIT_SETS);
    CDDImageSet* set = setId >= 0 ? d.GetImageSet(setId) : nullptr;
    // Without a picture set no sprite is made, and existing ones stay as they were; callers must
    // expect GetSprite to give null afterwards.
    if (!set)
        return;
    const std::u16string name = UI_PortraitShortName(*person);
    for (int base : {PORTRAIT, AWAY_PORTRAIT})
    {
        const int id = person->GetId() + base;
        CDDSprite* portrait = d.GetSprite(id);
        // An existing sprite keeps its place, z and visibility; only the picture and the name are
        // replaced.
        if (portrait)
        {
            portrait->SetImageSet(set);
            if (CTextBlock* text = portrait->GetTextBlock())
                text->SetText(name);
            continue;
        }
        // New portraits wait outside the page until ShowPortraitOn puts them on a holder.
        portrait = d.NewTextSprite(set, id, name.c_str(), PORTRAIT_FONT, -1000, -1000, -1);
        if (!portrait)
            continue;
        // Show and DropCarried find the person again through this value, for both kinds of
        // portrait.
        portrait->SetUserValue(person->GetId());
        PALACE_DecoratePortrait(d, portrait, person, true);
        portrait->Show(false);
        if (base == AWAY_PORTRAIT)
            SetHalfTransparent(portrait, true);
    }
}

// ---- the model as the page reads it

CPerson* CPalaceArmyPage::PostHolder(int32_t job) const
{
    const CNation* n = Palace().m_pNation;
    if (!n)
        return nullptr;
    switch (job)
    {
    case PERSON_JOB_RULER: return n->GetRuler();
    case PERSON_JOB_PRIME_MINISTER: return n->GetPrimeMinister();
    case PERSON_JOB_BODYGUARD: return n->GetBodyguard();
    case PERSON_JOB_CULTURE_MINISTER: return n->GetCultureMinister();
    case PERSON_JOB_ECONOMY_MINISTER: return n->GetEconomyMinister();
    // Any job not listed above ends here, so a new post needs its own case or it would report the
    // military minister.
    default: return n->GetMilitaryMinister();
    }
}

// The list is collected anew from the capital on each call, so positions in it may shift after any
// change to the model. Without a capital it is empty.
std::vector<CPerson*> CPalaceArmyPage::FreeGenerals() const
{
    std::vector<CPerson*> out;
    if (CCastle* capital = Palace().m_pCapital)
    {
        CPersonList list;
        capital->CollectAvailableGenerals(list, true, -1, false);
        out.assign(list.begin(), list.end());
    }
    return out;
}

// The result is at least 1, even with no generals, so RunButton can use it as a divisor. With 23
// generals it is 23 / 10 + 1 = 3.
int CPalaceArmyPage::GetGeneralsPageCount() const
{
    return static_cast<int>(FreeGenerals().size()) / FREE_PER_PAGE + 1;
}

// Empty entries are skipped and not counted: in a list of A, null, B the index 1 gives B. Symbols
// and SelectArmy both use this numbering, so a click reaches the army its symbol stands for.
CWorldArmy* CPalaceArmyPage::NationArmy(int nIndex) const
{
    const CNation* n = Palace().m_pNation;
    if (!n || nIndex < 0)
        return nullptr;
    int i = 0;
    for (const auto& entry : n->GetWorldArmies())
        if (entry.pObject && i++ == nIndex)
            return entry.pObject;
    return nullptr;
}

// The selection is an id, negative for none, and is looked up on each call, so no army pointer is
// kept between events.
CWorldArmy* CPalaceArmyPage::SelectedArmy() const
{
    const CPalace& p = Palace();
    CCampaignData* campaign = p.GetCampaign();
    return campaign && p.m_nSelectedWorldArmyId >= 0 ? campaign->GetWorldArmies().FindById(p.m_nSelectedWorldArmyId)
                                                     : nullptr;
}

bool CPalaceArmyPage::IsAway(const CWorldArmy& army) const
{
    const CCastle* capital = Palace().m_pCapital;
    // Without a capital no army counts as away, and its generals are then shown on the holders.
    return capital && !WLIB_IsInRange(army.GetPosition(), capital->GetPosition(), AWAY_DISTANCE);
}

CPt2i CPalaceArmyPage::WorldToArmyMinimap(const CPt2i& world) const
{
    CPt2i size = Palace().GetWorld().GetMapPictureSize();
    // An unknown map size is replaced by the default one, which also keeps zero out of the
    // divisions below.
    if (size.x <= 0 || size.y <= 0)
        size = CPt2i(CPalaceMapPanel::DEFAULT_WORLD_WIDTH, CPalaceMapPanel::DEFAULT_WORLD_HEIGHT);
    const auto scale = [](int v, int span, int total) {
        // Rounds down, also for negative coordinates, where plain division would round towards
        // zero. With span 375 and total 1000, v = 500 gives 187, and v = -1 gives 0 with remainder
        // -375, hence -1. The product is formed in 64 bits so that it cannot overflow an int.
        return static_cast<int>((static_cast<int64_t>(span) * v) / total -
                                ((static_cast<int64_t>(span) * v) % total < 0 ? 1 : 0));
    };
    return CPt2i(MINIMAP_LEFT + scale(world.x, MINIMAP_WIDTH, size.x),
                 MINIMAP_TOP + scale(world.y, MINIMAP_HEIGHT, size.y));
}

// ---- showing

void CPalaceArmyPage::ShowPortraitOn(CDDSprite* portrait, int holder, bool bShow)
{
    CPalace& d = Palace();
    const CDDSprite* holderSprite = d.GetSprite(holder);
    if (!portrait || !holderSprite)
        return;
    portrait->SetPosPt(CentreOf(holderSprite), true);
    // The z follows the y position, so portraits in lower rows get a higher z than those above
    // them.
    portrait->SetZ(portrait->GetY());
    portrait->Show(bShow);
    if (!bShow)
        return;
    m_ShownPortraits.push_back(portrait->GetID());
    CCampaignData* campaign = d.GetCampaign();
    // The decoration is renewed at each showing, since the person's state may have changed since
    // the sprite was made.
    if (CPerson* person = campaign ? campaign->GetPersons().FindById(portrait->GetUserValue()) : nullptr)
        PALACE_DecoratePortrait(d, portrait, person, true);
}

// Works in layers, and the order matters: a person has just one normal portrait, so when two steps
// touch it the later one decides where it stands and whether it is seen. Clear first, then posts,
// symbols, free generals, and the selected army last.
void CPalaceArmyPage::Show(bool bShow)
{
    CPalacePage::Show(bShow);
    CPalace& d = Palace();
    // Whatever the last showing put on the page goes first; normal portraits are opaque again.
    for (int id : m_ShownPortraits)
        if (CDDSprite* s = d.GetSprite(id))
        {
            s->Show(false);
            // Tells normal portraits from away ones: for person 50 the difference is 50 or 50051,
            // against a limit of 50001. Away portraits keep their transparency, while normal ones
            // may have been dimmed for a post holder below.
            if (id - PORTRAIT < AWAY_PORTRAIT - PORTRAIT)
                SetHalfTransparent(s, false);
        }
    m_ShownPortraits.clear();
    // Gives the person's normal portrait and makes it on demand, which covers people who joined
    // after Build. It may still be null; ShowPortraitOn ignores that.
    const auto normal = [&](CPerson* person) -> CDDSprite* {
        if (!person)
            return nullptr;
        if (!d.GetSprite(person->GetId() + PORTRAIT))
            CreateArmyPortraits(person);
        return d.GetSprite(person->GetId() + PORTRAIT);
    };

    // 1, 9. Panels, frame, titles and caption.
    for (int id : {LEFT_PANEL, RIGHT_PANEL, ARMY_FRAME})
        ShowSprite(d, id, bShow);
    for (int i = 0; i < 6; ++i)
        ShowBlock(d, POST_TITLES + i, bShow);
    ShowBlock(d, FREE_CAPTION, bShow);

    // 2. The posts: a holder with one of the nation's armies by his away portrait.
    CNation* nation = d.m_pNation;
    for (const SPost& post : POSTS)
    {
        ShowSprite(d, post.holder, bShow);
        CPerson* holder = PostHolder(post.job);
        if (!holder)
            continue;
        // Membership in any of the nation's armies counts here, whether or not that army is far
        // from the capital. The normal portrait is thus left free for the army's holders.
        const bool away = nation && nation->FindWorldArmyOfPerson(holder);
        if (away)
        {
            if (!d.GetSprite(holder->GetId() + AWAY_PORTRAIT))
                CreateArmyPortraits(holder);
            ShowPortraitOn(d.GetSprite(holder->GetId() + AWAY_PORTRAIT), post.holder, bShow);
            continue;
        }
        ShowSprite(d, holder->GetId() + AWAY_PORTRAIT, false);
        CDDSprite* portrait = normal(holder);
        ShowPortraitOn(portrait, post.holder, bShow);
        // A minister who is not an active adult is dimmed, which also stops him from being
        // dragged, as OnLButtonDown refuses translucent portraits. The clearing step at the next
        // Show undoes it.
        if (portrait && post.job != PERSON_JOB_RULER && !holder->IsActiveAdult())
            SetHalfTransparent(portrait, true);
    }

    // 3, 4. The new army's button and a symbol for each of the nation's armies.
    ShowSprite(d, NEW_ARMY, bShow);
    for (int i = 0; i < NATION_MAX_WORLD_ARMIES; ++i)
        if (CDDSprite* symbol = d.GetSprite(ARMY_SYMBOLS + i))
        {
            CWorldArmy* army = NationArmy(i);
            symbol->Show(bShow && army);
            // Column 1 marks the selected army's symbol, column 0 the others.
            symbol->SetCol(army && army->m_nId == d.m_nSelectedWorldArmyId ? 1 : 0);
        }

    // 5, 6. The free generals of the page, the arrows and the new general's button.
    const std::vector<CPerson*> free = FreeGenerals();
    // All free generals are hidden before those of the current page are placed, so nobody from
    // another page stays visible.
    for (CPerson* p : free)
        if (p)
            ShowSprite(d, p->GetId() + PORTRAIT, false);
    for (int i = 0; i < FREE_PER_PAGE; ++i)
    {
        ShowSprite(d, FREE_SLOTS + i, bShow);
        // Page 2, holder 3 is general 2 * 10 + 3 = 23. A negative page counts as 0, and holders
        // past the end of the list stay empty.
        const size_t at = static_cast<size_t>(i) + static_cast<size_t>(FREE_PER_PAGE) * static_cast<size_t>(std::max(0, d.m_nArmyGeneralsPage));
        if (at < free.size())
            ShowPortraitOn(normal(free[at]), FREE_SLOTS + i, bShow);
    }
    for (int id : {NEXT_PAGE, PREVIOUS_PAGE, RECRUIT})
        ShowSprite(d, id, bShow);

    // 7, 8. The other armies' generals hidden; the selected army's shown, or where it stands.
    CWorldArmy* selected = SelectedArmy();
    // The selected army is spared here because its own step below decides about its generals.
    if (nation)
        for (const auto& entry : nation->GetWorldArmies())
            if (entry.pObject && entry.pObject != selected)
                for (CPerson* p : entry.pObject->m_Generals)
                    if (p)
                        ShowSprite(d, p->GetId() + PORTRAIT, false);
    const bool away = selected && IsAway(*selected);
    ShowSprite(d, MINIMAP, bShow && away);
    ShowSprite(d, MINIMAP_CITY, bShow && away);
    ShowSprite(d, MINIMAP_ARMY, bShow && away);
    if (away)
    {
        if (CDDSprite* dot = d.GetSprite(MINIMAP_CITY); dot && d.m_pCapital)
            dot->SetPosPt(WorldToArmyMinimap(d.m_pCapital->GetPosition()), true);
        if (CDDSprite* dot = d.GetSprite(MINIMAP_ARMY))
            dot->SetPosPt(WorldToArmyMinimap(selected->GetPosition()), true);
    }
    // An army away shows neither holders nor commands: its generals are not at the capital.
    const bool members = bShow && selected && !away;
    for (int k = 0; k < ARMY_SLOT_COUNT; ++k)
        ShowSprite(d, ARMY_SLOTS + k, members);
    for (int id : {ASSIGN_GENERALS, FILL, DISBAND})
        ShowSprite(d, id, members);
    if (members)
    {
        int k = 0;
        for (CPerson* p : selected->m_Generals)
        {
            if (k >= ARMY_SLOT_COUNT)
                break;
            // A null entry uses up its holder and leaves it empty, so the positions of those after
            // it do not move.
            ShowPortraitOn(normal(p), ARMY_SLOTS + k, true);
            ++k;
        }
    }
}

// Does nothing while the page is hidden, so a command cannot bring it up by accident. Hiding first
// resets the base page and the portraits of the last showing.
void CPalaceArmyPage::Rebuild()
{
    if (!IsShown())
        return;
    Show(false);
    Show(true);
}

// ---- commands

void CPalaceArmyPage::RemoveEmptyArmies()
{
    CPalace& d = Palace();
    CCampaignData* campaign = d.GetCampaign();
    // Nothing is deleted once a rebellion has closed the palace.
    if (!campaign || !d.m_pNation || d.m_bClosedByRebellion)
        return;
    // The page is not shown again here; a caller with the page open has to do that.
    for (int32_t id : CAMPAIGN_DeleteEmptyNationArmies(*campaign, *d.m_pNation))
        if (id == d.m_nSelectedWorldArmyId)
            d.m_nSelectedWorldArmyId = -1;
}

// Refuses when the nation has its full number of armies or when the selected army is still empty,
// so repeated clicks do not pile up empty ones. The new army becomes the selection and its id is
// added to m_NewArmyIds.
void CPalaceArmyPage::RaiseNewArmy()
{
    CPalace& d = Palace();
    CCampaignData* campaign = d.GetCampaign();
    if (!campaign || !d.m_pNation || d.m_pNation->GetWorldArmies().GetCount() >= NATION_MAX_WORLD_ARMIES)
        return;
    if (const CWorldArmy* selected = SelectedArmy(); selected && selected->m_Generals.GetCount() == 0)
        return;
    // Hidden while the old selection still holds, then shown again with the new one; the page
    // comes back even if no army could be raised.
    Show(false);
    if (CWorldArmy* army = CAMPAIGN_RaiseEmptyNationArmy(*d.m_pNation, d.GetWorld().GetPlayerNationId()))
    {
        d.m_nSelectedWorldArmyId = army->m_nId;
        d.m_NewArmyIds.push_back(army->m_nId);
    }
    Show(true);
}

void CPalaceArmyPage::SelectArmy(int nIndex)
{
    CWorldArmy* army = NationArmy(nIndex);
    if (!army)
        return;
    Show(false);
    Palace().m_nSelectedWorldArmyId = army->m_nId;
    Show(true);
}

// Changes the model and queues the card or the notice, but does not redraw: RunButton wraps it in
// Show(false) and Show(true), and other callers must see to the page themselves.
void CPalaceArmyPage::RecruitNewGeneral()
{
    CPalace& d = Palace();
    CPerson* general = d.m_pCapital ? d.m_pCapital->RecruitGeneral() : nullptr;
    if (!general)
    {
        auto notice = std::make_unique<CDDDlgNotice>(NOTICE_FILE, CPalace::DIALOG_AT);
        const std::u16string text = UI_GetTextOfIndex(NO_GENERAL_TEXT);
        notice->NewTextBlock(NOTICE_BLOCK, TITLE_FONT, text.c_str(), NOTICE_TEXT_AT);
        notice->SetTag(NO_GENERAL_TEXT);
        // The notice is moved into the palace's queue, so it must not be touched after this line.
        d.QueueNotice(std::move(notice));
        return;
    }
    CreateArmyPortraits(general);
    m_nHighlightedPersonId = general->GetId();
    d.OpenPersonCard(general, true);
    d.m_bArmyPageDirty = true;
}

void CPalaceArmyPage::RunButton(int id)
{
    CPalace& d = Palace();
    CWorldArmy* army = SelectedArmy();
    switch (id)
    {
    case RECRUIT:
        Show(false);
        RecruitNewGeneral();
        // The list returns to its first page whether or not a general was found.
        d.m_nArmyGeneralsPage = 0;
        Show(true);
        break;
    case ASSIGN_GENERALS:
        if (army && d.m_pCapital)
            d.m_pCapital->AssignGeneralsToArmy(army);
        Rebuild();
        break;
    case FILL:
        if (army && d.m_pCapital)
            d.m_pCapital->FillArmyFromReserves(army, FILL_PERCENT);
        Rebuild();
        break;
    case DISBAND:
        Show(false);
        if (army)
        {
            // The selection is dropped before the army is disbanded, so the following Show does
            // not look up its id.
            d.m_nSelectedWorldArmyId = -1;
            army->Disband(0.0, false, 0);
        }
        Show(true);
        break;
    case NEXT_PAGE:
    case PREVIOUS_PAGE: {
        const int pages = GetGeneralsPageCount();
        const int step = id == NEXT_PAGE ? 1 : -1;
        // Wraps at both ends. The remainder of a negative number is negative, hence the added page
        // count: from page 0 of 3 a step back gives -1, then 2.
        d.m_nArmyGeneralsPage = ((d.m_nArmyGeneralsPage + step) % pages + pages) % pages;
        Rebuild();
        break;
    }
    default: break;
    }
}

// ---- the mouse

bool CPalaceArmyPage::Hit(int id, const CPt2i& point) const
{
    const CDDSprite* s = Palace().GetSprite(id);
    return s && !s->IsHidden() && s->HitTest(point, true);
}

void CPalaceArmyPage::OnLButtonDown(const CPt2i& point, bool bClearAllowed)
{
    (void)bClearAllowed;
    CPalace& d = Palace();
    CDDSprite* sprite = d.GetSpriteAtPoint(point, false);
    // The point may strike a part attached to a portrait or button; the ids compared below belong
    // to the outermost sprite.
    sprite = PALACE_TopLevel(sprite);
    if (!sprite)
        return;
    const int id = sprite->GetID();
    if (IsButton(id))
    {
        sprite->SetCol(1);
        return;
    }
    if (id >= ARMY_SYMBOLS && id < ARMY_SYMBOLS + NATION_MAX_WORLD_ARMIES)
    {
        SelectArmy(id - ARMY_SYMBOLS);
        return;
    }
    // Only normal portraits can be carried; away portraits have ids from AWAY_PORTRAIT on and are
    // excluded twice, by id and by transparency.
    if (id >= PORTRAIT && id < AWAY_PORTRAIT && !IsTranslucent(*sprite))
    {
        d.m_pDraggedPersonSprite = sprite;
        // The old z is kept for DropCarried, which has to put it back; the carried value would
        // otherwise stay on the sprite.
        m_nCarriedZ = sprite->GetZ();
        sprite->SetZ(CARRIED_Z);
        return;
    }
    if (id == NEW_ARMY)
        RaiseNewArmy();
}

void CPalaceArmyPage::OnMouseMove(const CPt2i& point)
{
    if (CDDSprite* carried = Palace().m_pDraggedPersonSprite)
        carried->SetPosPt(point, true);
}

void CPalaceArmyPage::OnLButtonUp(const CPt2i& point)
{
    CPalace& d = Palace();
    if (d.m_pDraggedPersonSprite)
    {
        DropCarried(point);
        return;
    }
    for (int id : {RECRUIT, ASSIGN_GENERALS, FILL, DISBAND, NEXT_PAGE, PREVIOUS_PAGE})
    {
        // A button runs only if it was pressed and the mouse is still over it; moving off before
        // letting go cancels it. It is released first, so it is already up when the command
        // redraws the page.
        const bool run = Pressed(d, id) && Hit(id, point);
        Release(d, id);
        if (run)
        {
            RunButton(id);
            break;
        }
    }
    // The loop above stops at the button it ran, so this one brings up those that come after it.
    for (int id : {RECRUIT, ASSIGN_GENERALS, FILL, DISBAND, NEXT_PAGE, PREVIOUS_PAGE})
        Release(d, id);
}

// Tries army holders, then the free generals' holders, then posts, and the first hit wins. A drop
// anywhere else changes nothing in the model, and Rebuild returns the portrait to its place. Needs
// m_pDraggedPersonSprite to be set, which OnLButtonUp has checked.
void CPalaceArmyPage::DropCarried(const CPt2i& point)
{
    CPalace& d = Palace();
    CDDSprite* carried = d.m_pDraggedPersonSprite;
    // Once hidden, the portrait can no longer be found by Hit, so a drop on one's own place is not
    // taken for a drop on a person.
    carried->Show(false);
    carried->SetZ(m_nCarriedZ);
    CCampaignData* campaign = d.GetCampaign();
    CPerson* person = campaign ? campaign->GetPersons().FindById(carried->GetUserValue()) : nullptr;
    if (person)
    {
        bool done = false;
        for (int k = 0; k < ARMY_SLOT_COUNT && !done; ++k)
            if (Hit(ARMY_SLOTS + k, point))
            {
                DropOnArmySlot(*person, k, point);
                done = true;
            }
        for (int k = 0; k < FREE_PER_PAGE && !done; ++k)
            if (Hit(FREE_SLOTS + k, point))
            {
                done = true;
                // On another person's portrait only the ruler is taken back.
                const CDDSprite* under = PALACE_TopLevel(d.GetSpriteAtPoint(point, true));
                // The range spans normal and away portraits alike, from PORTRAIT up to
                // AWAY_PORTRAIT plus the highest person id.
                const bool onOther = under && under != carried && under->GetID() >= PORTRAIT &&
                                     under->GetID() < AWAY_PORTRAIT + CIdAllocator::MAX_PERSON_ID;
                const bool isRuler = d.m_pNation && d.m_pNation->GetRuler() == person;
                if (!onOther || isRuler)
                    d.ReturnGeneralToCity(person->GetId());
            }
        for (const SPost& post : POSTS)
            if (!done && Hit(post.holder, point))
            {
                DropOnPost(*person, post.holder);
                done = true;
            }
    }
    // The page is built again from the model; the portrait is let go.
    d.m_pDraggedPersonSprite = nullptr;
    Rebuild();
}

// Somebody already in one of the nation's armies never changes army here; he can only trade places
// with its leader. Somebody in none joins the selected army if it has room.
void CPalaceArmyPage::DropOnArmySlot(CPerson& person, int k, const CPt2i& point)
{
    CPalace& d = Palace();
    CNation* nation = d.m_pNation;
    if (!nation)
        return;
    if (CWorldArmy* own = nation->FindWorldArmyOfPerson(&person))
    {
        // Between the leader and another of the same army the two exchange their roles.
        CPerson* leader = own->GetLeader();
        CPerson* onSlot = nullptr;
        if (CWorldArmy* selected = SelectedArmy(); selected == own)
            onSlot = own->m_Generals.GetAt(k + 1);
        const bool onSlotHit = onSlot && Hit(onSlot->GetId() + PORTRAIT, point);
        // The drop must strike the other person's portrait itself; hitting just the holder around
        // it has no effect. If his army is not the selected one, onSlot is still null and nothing
        // happens either.
        if (!onSlotHit || !leader)
            return;
        // One of the two must be the leader: a drop of one ordinary member on another matches
        // neither branch.
        if (onSlot == leader && &person != leader)
            CAMPAIGN_ExchangeArmyLead(*own, person);
        else if (&person == leader && onSlot != leader)
            CAMPAIGN_ExchangeArmyLead(*own, *onSlot);
        return;
    }
    const CWorldArmy* selected = SelectedArmy();
    if (!selected || selected->m_Generals.GetCount() >= ARMY_SLOT_COUNT)
        return;
    // The second argument is false for the single top holder and true for the other twelve.
    d.AssignGeneralToArmy(person.GetId(), k != 0);
}

// A post that is taken is never taken over: the dropped person just leaves his army. Only a vacant
// post appoints him.
void CPalaceArmyPage::DropOnPost(CPerson& person, int holder)
{
    CPalace& d = Palace();
    CNation* nation = d.m_pNation;
    if (!nation)
        return;
    const bool isRuler = nation->GetRuler() == &person;
    if (holder == RULER_POST)
    {
        if (nation->GetRuler() && isRuler)
            CAMPAIGN_LeaveNationArmy(*nation, person);
        else if (!nation->GetRuler())
            CAMPAIGN_MakeRuler(*nation, person);
        return;
    }
    // The ruler cannot take another post; dropping him on one changes nothing.
    if (isRuler)
        return;
    if (holder == PRIME_MINISTER_POST)
    {
        if (nation->GetPrimeMinister())
        {
            CAMPAIGN_LeaveNationArmy(*nation, person);
            return;
        }
        // This post alone asks that the person be based in the capital; otherwise the drop has no
        // effect.
        if (person.GetBaseCity() != d.m_pCapital)
            return;
        Show(false);
        d.AppointPrimeMinister(&person, true, person.GetJob(), person.GetBaseCity());
        Show(true);
        return;
    }
    // The starting 0 is replaced in the loop, because DropCarried passes holders taken from POSTS.
    int32_t job = 0;
    for (const SPost& post : POSTS)
        if (post.holder == holder)
            job = post.job;
    if (PostHolder(job))
    {
        CAMPAIGN_LeaveNationArmy(*nation, person);
        return;
    }
    Show(false);
    CAMPAIGN_FillCourtPost(*nation, person, job, true);
    Show(true);
}
