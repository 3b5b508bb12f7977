/*
 * Builds one set of hidden sprites and text blocks per nation, then shows the ones that fit the
 * current page and selection. Build fills m_Order, the flag positions and the summaries, and Show
 * walks m_Order, so Build has to run first. The mouse handlers change the page or the selection
 * held in the palace and call Show(true) again instead of touching the flags themselves. Scene ids
 * are a base plus the nation id, which lets NationOfSprite turn a clicked sprite back into its
 * nation.
 */
#include "palace/PalaceDiplomacyPage.h"

#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "engine/DDImageSet.h"
#include "engine/DDSprite.h"
#include "engine/LocalTextManager.h"
#include "engine/TextBlock.h"
#include "palace/Palace.h"
#include "palace/PalacePortraits.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "shell/DDDlgTreaties.h"
#include "shell/GameHelpers.h"
#include "shell/gamedefs.h"
#include "shell/ScreenRegistry.h"
#include "ui/NationFlag.h"
#include "ui/NoticeSites.h"
#include "ui/PersonPortrait.h"
#include "ui/Texts.h"

#include <string>

namespace
{
using namespace PalacePageKit;

// Backgrounds lie one layer below the emblems, which stand at the same point and would otherwise
// be covered.
constexpr int Z = 5, BACKGROUND_Z = 4;
constexpr CPt2i RULER_AT{75, 355};
constexpr CPt2i NEGOTIATE_AT{75, 450};
constexpr CPt2i PREVIOUS_AT{900, 385};
constexpr int NEXT_GAP = 10;
constexpr float RULER_AWAY_OPACITY = 0.4f;
// The captions' positions, text ids 20441 .. 20451 in order.
constexpr CPt2i CAPTION_AT[CPalaceDiplomacyPage::CAPTION_COUNT] = {
    {200, 312}, {200, 500}, {200, 515}, {200, 530}, {450, 530}, {725, 500},
    {725, 515}, {725, 530}, {725, 545}, {725, 560}, {725, 575}};
// The summary's lines, in the order of SUMMARY_BLOCKS.
constexpr CPt2i SUMMARY_AT[CPalaceDiplomacyPage::SUMMARY_LINES] = {
    {312, 500}, {312, 515}, {312, 530}, {550, 530}, {825, 500},
    {825, 515}, {825, 530}, {825, 545}, {825, 560}, {825, 575}};

// Widens character by character without decoding, which is right for the plain digits and " / 100"
// passed here but not for multi-byte text.
std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

CDDImageSet* SetOf(CDDDialog& d, const std::string& path, int id)
{
    // A set already registered under the id is reused and the path is then ignored, so nations of
    // one colour share a single background set.
    CDDImageSet* set = d.GetImageSet(id);
    return set ? set : d.NewImageSet(path.c_str(), id, 1, 2, true);
}

const CTextBlock* TextStyle(int nTextId)
{
    return g_pLocalTextManager ? g_pLocalTextManager->GetTextBlock(nTextId) : nullptr;
}

// A hidden block in the style of the numbered text (the default font without it).
CTextBlock* StyledBlock(CDDDialog& d, int id, int nStyleText, const std::u16string& text, const CPt2i& at)
{
    const CTextBlock* style = TextStyle(nStyleText);
    CTextBlock* block = style ? d.NewLocalTextBlock(id, style, at) : d.NewTextBlock(id, 0, u"", at);
    if (!block)
        return nullptr;
    block->SetText(text);
    block->m_nZ = Z;
    block->SetVisible(false);
    return block;
}
} // namespace

int PALACE_NationPageCount(int nNations)
{
    // Rounds up: 56 nations give 111 / 56 = 1 page, 57 give 112 / 56 = 2. An empty list still
    // counts as one page, which keeps the modulo in PALACE_NextNationPage from dividing by zero.
    return nNations <= 0 ? 1 : (nNations + PALACE_NATIONS_PER_PAGE - 1) / PALACE_NATIONS_PER_PAGE;
}

int PALACE_NextNationPage(int nPage, int nNations)
{
    return (nPage + 1) % PALACE_NationPageCount(nNations);
}

int PALACE_PreviousNationPage(int nPage, int nNations)
{
    return nPage > 0 ? nPage - 1 : PALACE_NationPageCount(nNations) - 1;
}

CPt2i PALACE_NationFlagAt(int nPosition)
{
    // Position 71 is 15 on its page, so column 1 of row 1, at (250, 375).
    const int p = nPosition % PALACE_NATIONS_PER_PAGE;
    return CPt2i(200 + 50 * (p % 14), 335 + 40 * (p / 14));
}

CPerson* PALACE_EligibleNegotiator(const CNation* nation)
{
    CPerson* minister = nation ? nation->GetPrimeMinister() : nullptr;
    return minister && minister->IsActiveAdult() ? minister : nullptr;
}

CPalaceDiplomacyPage::CPalaceDiplomacyPage(CPalace& palace)
    : CPalacePage(palace, PalaceIds::TAB_DIPLOMACY, "diplomacy", PalaceIds::NATION_BUTTONS), m_Host(palace)
{
}

int CPalaceDiplomacyPage::GetPosition(int32_t nNationId) const
{
    const auto it = m_NationButtonIndex.find(nNationId);
    return it == m_NationButtonIndex.end() ? -1 : it->second;
}

const SPalaceNationSummary* CPalaceDiplomacyPage::GetSummary(int32_t nNationId) const
{
    const auto it = m_Summaries.find(nNationId);
    return it == m_Summaries.end() ? nullptr : &it->second;
}

// ---- building

void CPalaceDiplomacyPage::Build()
{
    CDDDialog& d = m_Palace;
    CCampaignData* campaign = m_Host.GetCampaign();
    // The page starts on the player's own nation; Show then sees a selection it has not shown yet
    // and turns to that flag's page.
    m_Host.m_nSelectedNationId = m_Host.GetWorld().GetPlayerNationId();
    if (campaign)
    {
        CBglLookupFile names;
        names.ReadGameFile();
        CNationList order = campaign->GetNations();
        order.SortByPopulation(&campaign->GetCastles(), 0, true);
        for (CNation* nation : order)
        {
            if (!nation)
                continue;
            // The id ranges are packed end to end for ids 0 to 500: backgrounds run from 33 to 533
            // and flags start at 534. A larger id would take over a sprite of the next range.
            if (nation->GetId() < 0 || nation->GetId() > MAX_NATION_ID)
            {
                WLIB_Log(75, "CPalaceDiplomacyPage::Build - nation %d has no flag button (ids 0 .. %d)\n",
                         nation->GetId(), MAX_NATION_ID);
                continue;
            }
            // The position is the count of nations built so far, so a skipped nation leaves no gap
            // among the flags.
            BuildNation(*nation, static_cast<int>(m_Order.size()), names);
        }
    }
    if (CDDSprite* previous = d.NewSprite2(SetOf(d, "images\\wrld\\dlgPalace_btn_prevarrow.bmp", PREVIOUS_SET),
                                           PREVIOUS, PREVIOUS_AT.x, PREVIOUS_AT.y, Z))
    {
        previous->Show(false);
        // The next arrow is placed from the width of the previous one, so it is created only when
        // that one exists.
        if (CDDSprite* next = d.NewSprite2(SetOf(d, "images\\wrld\\dlgPalace_btn_nextarrow.bmp", NEXT_SET), NEXT,
                                           PREVIOUS_AT.x + NEXT_GAP + previous->GetWidth(), PREVIOUS_AT.y, Z))
            next->Show(false);
    }
    for (int i = 0; i < CAPTION_COUNT; ++i)
        StyledBlock(d, CAPTIONS + i, CAPTION_TEXTS + i,
                    UI_RemoveTrailingLineFeed(UI_GetTextOfIndex(CAPTION_TEXTS + i)), CAPTION_AT[i]);
    if (CDDCmbSprite* negotiate = d.NewCmb3("images\\wrld\\dlgPalace_btn_makeTreaty.bmp", NEGOTIATE_SET, NEGOTIATE,
                                            NEGOTIATE_AT.x, NEGOTIATE_AT.y, Z, true))
        negotiate->Show(false);
}

void CPalaceDiplomacyPage::BuildNation(CNation& nation, int nPosition, const CBglLookupFile& names)
{
    CDDDialog& d = m_Palace;
    const int id = nation.GetId();
    const CPt2i at = PALACE_NationFlagAt(nPosition);
    // A colour outside 0 to 17 falls back to 0, since it picks both the image path and the set id;
    // a nation with colour -1 gets background 0.
    const int colour = nation.m_nColour >= 0 && nation.m_nColour < 18 ? nation.m_nColour : 0;
    if (CDDSprite* background = d.NewSprite2(SetOf(d, UI_FlagBackgroundPath(colour, true), FLAG_BACKGROUND_SETS + colour),
                                             FLAG_BACKGROUNDS + id, at.x, at.y, BACKGROUND_Z))
        background->Show(false);
    // Emblem sets are numbered by nation and not by emblem, so two nations with the same emblem
    // each have their own set.
    if (CDDSprite* flag =
            d.NewSprite2(SetOf(d, UI_FlagEmblemPath(UI_ShownEmblem(nation.m_nFlagNumber), true), FLAG_EMBLEM_SETS + id),
                         FLAGS + id, at.x, at.y, Z))
        flag->Show(false);
    // The index and m_Order have to agree: the position stored here is the place the nation takes
    // in the vector on the next line.
    m_NationButtonIndex[id] = nPosition;
    m_Order.push_back(&nation);
    BuildRuler(nation);
    BuildSummary(nation, names);
}

void CPalaceDiplomacyPage::BuildRuler(const CNation& nation)
{
    // Nations without a ruler get no portrait.
    CDDDialog& d = m_Palace;
    CPerson* ruler = nation.GetRuler();
    if (!ruler)
        return;
    CDDSprite* portrait = PALACE_NewBigPortrait(d, RULERS + nation.GetId(), ruler, RULER_AT, Z);
    if (!portrait)
        return;
    // A ruler who is not an active adult is still shown, but faded to 0.4 opacity.
    if (!ruler->IsActiveAdult())
    {
        portrait->SetTranslucent(true);
        portrait->SetOpacity(RULER_AWAY_OPACITY);
    }
    portrait->Show(false);
    // This extra sprite exists only for a status above 0 and lies one layer over the portrait, at
    // (80, 400). Show asks for it by id for every nation, whether or not it was made.
    if (ruler->m_nStatus > 0)
        if (CDDSprite* arriving = d.NewSprite2(d.GetImageSet(ARRIVING_SET), RULER_ARRIVING + nation.GetId(),
                                               RULER_AT.x + 5, RULER_AT.y + 45, Z + 1))
            arriving->Show(false);
}

void CPalaceDiplomacyPage::BuildSummary(const CNation& nation, const CBglLookupFile& names)
{
    CDDDialog& d = m_Palace;
    CCampaignData* campaign = m_Host.GetCampaign();
    if (!campaign)
        return;
    // The assignment yields the map's own element, so s refers to the stored summary that
    // GetSummary later hands out, not to a temporary.
    const SPalaceNationSummary& s = m_Summaries[nation.GetId()] =
        PALACE_NationSummary(campaign->GetNations(), campaign->GetCastles(), nation, m_Host.m_pNation);
    // The entries are matched by index with SUMMARY_BLOCKS, SUMMARY_AT and ESummaryLine, so a line
    // added or moved here has to move in all of them.
    const std::u16string lines[SUMMARY_LINES] = {
        PALACE_NationName(names, nation),
        Wide(std::to_string(s.friendliness) + " / 100"),
        PALACE_NationNameLines(names, s.partners, PARTNER_NAME_MAX, s.morePartners),
        PALACE_NationNameLines(names, s.enemies, PARTNER_NAME_MAX, s.moreEnemies),
        Wide(std::to_string(s.cities)),
        Wide(std::to_string(s.population)),
        Wide(std::to_string(s.strength)),
        Wide(std::to_string(s.soldiers)),
        Wide(std::to_string(s.economy)),
        Wide(std::to_string(s.happiness)),
    };
    for (int i = 0; i < SUMMARY_LINES; ++i)
    {
        CTextBlock* block =
            StyledBlock(d, SUMMARY_BLOCKS[i] + nation.GetId(), CAPTION_TEXTS + 1 + i, lines[i], SUMMARY_AT[i]);
        // The name starts at x 312 and is 400 wide, so it ends at 712, short of the right column's
        // captions at 725.
        if (block && i == LINE_NAME)
            block->m_nWidth = NAME_WIDTH;
    }
}

// ---- showing

void CPalaceDiplomacyPage::Show(bool bShow)
{
    CPalacePage::Show(bShow);
    CDDDialog& d = m_Palace;
    CPalace& p = m_Host;
    const int nations = static_cast<int>(m_Order.size());
    // A nation chosen elsewhere (on the map) brings its flag's page.
    if (bShow && p.m_nSelectedNationId != m_nShownSelection)
    {
        const int position = GetPosition(p.m_nSelectedNationId);
        if (position >= 0)
            p.m_nNationPage = position / PALACE_NATIONS_PER_PAGE;
        m_nShownSelection = p.m_nSelectedNationId;
    }
    // A page number kept in the palace may lie outside this list, and goes back to the first page
    // before it is used as an index.
    if (p.m_nNationPage < 0 || p.m_nNationPage >= GetPageCount())
        p.m_nNationPage = 0;

    ShowSprite(d, PalaceIds::PANEL_FRAME, bShow);
    ShowSprite(d, NEGOTIATE, bShow && p.m_nSelectedNationId != -1);
    const size_t first = static_cast<size_t>(p.m_nNationPage) * PALACE_NATIONS_PER_PAGE;
    // With no nations at all, even page 0 has no first entry, hence the bound check and the -1.
    m_nFirstNationFlagId = first < m_Order.size() ? FLAGS + m_Order[first]->GetId() : -1;
    for (size_t i = 0; i < m_Order.size(); ++i)
    {
        const int id = m_Order[i]->GetId();
        // Integer division gives the page of a position: 55 is on page 0, 56 on page 1.
        const bool onPage = bShow && static_cast<int>(i) / PALACE_NATIONS_PER_PAGE == p.m_nNationPage;
        const bool selected = id == p.m_nSelectedNationId;
        for (int sprite : {FLAGS + id, FLAG_BACKGROUNDS + id})
            if (CDDSprite* s = d.GetSprite(sprite))
            {
                s->Show(onPage);
                s->SetCol(selected ? 1 : 0);
            }
        // Depends on the selection and not on the page, so the ruler and summary stay visible
        // while the player pages away from the selected flag.
        const bool summary = bShow && selected;
        for (int block : SUMMARY_BLOCKS)
            ShowBlock(d, block + id, summary);
        ShowSprite(d, RULERS + id, summary);
        ShowSprite(d, RULER_ARRIVING + id, summary);
    }
    for (int i = 0; i < CAPTION_COUNT; ++i)
        ShowBlock(d, CAPTIONS + i, bShow);
    const bool paged = nations > PALACE_NATIONS_PER_PAGE;
    ShowSprite(d, PREVIOUS, bShow && paged);
    ShowSprite(d, NEXT, bShow && paged);

    // The map shows the nation selected, its capital chosen.
    p.m_nMapNationId = p.m_nSelectedNationId;
    p.m_nMapView = CPalace::VIEW_NATION;
    CCampaignData* campaign = p.GetCampaign();
    // A nation without a capital clears the chosen city to -1; when the nation is not found, the
    // city chosen before stays.
    if (CNation* nation = campaign ? campaign->GetNations().FindById(p.m_nSelectedNationId) : nullptr)
    {
        const CCastle* capital = nation->GetCapital();
        p.m_nSelectedCityId = capital ? capital->GetId() : -1;
        p.GetMapPanel().DrawTradeRoutes();
    }
    p.GetMapPanel().ShowMapPanel(bShow);
}

// ---- the mouse

int32_t CPalaceDiplomacyPage::NationOfSprite(const CDDSprite* sprite) const
{
    if (!sprite)
        return -1;
    const int id = sprite->GetID();
    // Sprite 541 is 534 + 7 and sprite 40 is 33 + 7, both nation 7. The two ranges do not overlap,
    // so an id fits one base at most, and the index lookup rejects ids for which no flag was
    // built.
    for (int base : {FLAGS, FLAG_BACKGROUNDS})
        if (id >= base && id <= base + MAX_NATION_ID && m_NationButtonIndex.count(id - base))
            return id - base;
    return -1;
}

void CPalaceDiplomacyPage::OnLButtonDown(const CPt2i& point, bool bClearAllowed)
{
    (void)bClearAllowed; // the map has had the click (the palace routes it there first)
    CDDSprite* sprite = PALACE_TopLevel(m_Palace.GetSpriteAtPoint(point, true));
    if (!sprite)
        return;
    const int32_t nation = NationOfSprite(sprite);
    if (nation != -1)
    {
        m_Host.m_nSelectedNationId = nation;
        Show(true);
        return;
    }
    // The buttons only change their look on the press; OnLButtonUp carries out the action.
    const int id = sprite->GetID();
    if (id == PREVIOUS || id == NEXT || id == NEGOTIATE)
        sprite->SetCol(1);
}

void CPalaceDiplomacyPage::OnLButtonUp(const CPt2i& point)
{
    CDDDialog& d = m_Palace;
    const int nations = static_cast<int>(m_Order.size());
    // The pressed states are read before the Release calls below reset them. Negotiate also needs
    // the mouse to be over it at the release, so sliding off cancels it, while the arrows do not
    // look at the point.
    const bool next = Pressed(d, NEXT), previous = Pressed(d, PREVIOUS);
    const CDDSprite* negotiate = d.GetSprite(NEGOTIATE);
    const bool bNegotiate = Pressed(d, NEGOTIATE) && negotiate && negotiate->HitTest(point, true);
    for (int id : {NEXT, PREVIOUS, NEGOTIATE})
        Release(d, id);
    if (next || previous)
    {
        m_Host.m_nNationPage = next ? PALACE_NextNationPage(m_Host.m_nNationPage, nations)
                                    : PALACE_PreviousNationPage(m_Host.m_nNationPage, nations);
        Show(true);
    }
    if (bNegotiate && m_Host.m_nSelectedNationId != -1)
        Negotiate(m_Host.m_nSelectedNationId);
}

void CPalaceDiplomacyPage::OnRButtonDown(const CPt2i& point)
{
    const int32_t nation = NationOfSprite(m_Palace.GetSpriteAtPoint(point, true));
    if (nation == -1)
        return;
    // A right click points the map at the nation but leaves the page's selection, and so the
    // summary shown, as it was.
    m_Host.m_nMapNationId = nation;
    Negotiate(nation);
}

void CPalaceDiplomacyPage::Negotiate(int32_t nNationId)
{
    const int32_t player = m_Host.GetWorld().GetPlayerNationId();
    if (nNationId == player)
    {
        OpenChild(std::unique_ptr<CDDDialog>(UI_NewSmallNotice(UI_GetLocalText(OWN_NATION_KEY))));
        return;
    }
    // The negotiator comes from the palace's nation, not from the other side. Without an eligible
    // one the request still goes out, with -1 as his id.
    const CPerson* negotiator = PALACE_EligibleNegotiator(m_Host.m_pNation);
    STreatiesRequest request;
    request.nationId = player;
    request.otherNationId = nNationId;
    request.negotiatorId = negotiator ? negotiator->GetId() : -1;
    std::unique_ptr<CDDDlgTreaties> dialog = GAME_GetScreenRegistry().MakeTreaties(m_Host.GetWorld(), request);
    if (!dialog)
    {
        WLIB_Log(75, "CPalaceDiplomacyPage::Negotiate - no treaties dialog for nation %d\n", nNationId);
        return;
    }
    OpenChild(std::move(dialog));
}

void CPalaceDiplomacyPage::OpenChild(std::unique_ptr<CDDDialog> dialog)
{
    if (!dialog)
        return;
    // An open child is not replaced: the new dialog waits in the palace's queue as a question,
    // ahead of any notices. Otherwise release hands ownership to the palace.
    if (m_Palace.GetChild())
        m_Host.QueueQuestion(std::move(dialog));
    else
        m_Palace.SetChild(dialog.release());
}
