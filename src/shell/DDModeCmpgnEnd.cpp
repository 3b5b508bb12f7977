/*
 * Runs the last screen of a campaign, from the cause of its end to the choice of an heir. The
 * constructor takes the campaign out of the previous mode's record, and Init shows a splash and
 * writes the end values into the reign record, which the report needs later. Clicks then lead
 * through HandleMessage to the report, perhaps after a clip, and the report's OK button opens a
 * question. Its answer comes back through HandleDialogClosing and SignalModeChange, either to the
 * menu or to the world map with a successor. The mode owns the campaign until the world map's
 * start record takes it.
 */
#include "shell/DDModeCmpgnEnd.h"

#include "base/MyWideString.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignStart.h"
#include "campaign/CampaignSuccession.h"
#include "campaign/Castle.h"
#include "engine/DDSprite.h"
#include "engine/DDStaticScene.h"
#include "engine/LocalTextManager.h"
#include "engine/Renderer.h"
#include "engine/TextBlock.h"
#include "people/HistoryList.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/Reward.h"
#include "shell/DDDlgMessageWithOptions.h"
#include "shell/DDDlgSuccessorSel.h"
#include "shell/GameHelpers.h"
#include "shell/WrldStartInfo.h"
#include "shell/gamedefs.h"
#include "ui/PageTable.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <utility>

namespace
{
// Both halves are read as unsigned 16-bit values, x from the low word and y from the high one:
// 0x02AD02D0 gives (720, 685).
CPt2i PointOf(LPARAM lParam)
{
    const auto bits = static_cast<uintptr_t>(lParam);
    return CPt2i(LOWORD(bits), HIWORD(bits));
}

// The index of a key the catalogue holds; -1 for a key it lacks (the text manager would answer block 0,
// which has nothing to do with the key).
int CatalogueIndex(const char* key)
{
    if (!g_pLocalTextManager || !key || !key[0])
        return -1;
    const CStrToIntMap* map = g_pLocalTextManager->GetTagMap();
    int32_t index = 0;
    // The capacity is tested as well, so an index that comes out of here can be handed to the text
    // manager as it stands.
    if (!map || !map->Get(key, index) || index < 0 || index >= g_pLocalTextManager->GetCapacity())
        return -1;
    return index;
}

// The range is tested again here because a caller may add an offset to a catalogue index, as
// GetRulerDescription does with the band.
const CTextBlock* CatalogueBlockAt(int index)
{
    if (!g_pLocalTextManager || index < 0 || index >= g_pLocalTextManager->GetCapacity())
        return nullptr;
    return g_pLocalTextManager->GetTextBlock(index);
}

const CTextBlock* CatalogueBlock(const char* key)
{
    // A key the catalogue lacks travels on as -1, which the range test turns into null.
    return CatalogueBlockAt(CatalogueIndex(key));
}

// A missing text is the empty string.
std::u16string KeyText(const char* key)
{
    const CTextBlock* block = CatalogueBlock(key);
    return block ? block->GetText() : std::u16string();
}

// The arguments must match the format exactly, as with printf; 64-bit values go through ClampToInt
// first. The text block serves only to turn the narrow characters into UTF-16.
std::u16string Format(const char* format, ...)
{
    // Room for 63 characters and the terminator; vsnprintf cuts a longer result instead of writing
    // past the end.
    char buffer[64];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    CTextBlock block;
    block.SetTextAnsi(buffer);
    return block.GetText();
}

// Without a reign record every counter reads 0, so the report can still be built. The index itself
// is not tested and must be one of the record's counters.
int Counter(const CHistory* reign, int index)
{
    return reign ? reign->m_anCounters[index] : 0;
}

// The reign's battles: nothing in the campaign counts them yet, so the two unused counters of the reign
// record stand for them (won, lost).
constexpr int REIGN_BATTLES_WON = HISTORY_BATTLES_WON;
constexpr int REIGN_BATTLES_LOST = HISTORY_BATTLES_LOST;
// The person's battles and rewards in his reward record: the three extra counters.
constexpr int PERSON_BATTLES_WON = 0, PERSON_BATTLES_LOST = 1, PERSON_REWARDS = 2;

// Values beyond 32 bits stop at the limit instead of wrapping round: 3000000000 becomes
// 2147483647.
int32_t ClampToInt(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}
} // namespace

CDDModeCmpgnEnd::CDDModeCmpgnEnd(CPrevModeData* prevModeData)
{
    // The record handed in goes with its payload; the campaign stays with this mode.
    if (prevModeData)
    {
        // The cast fails for a payload of another kind and for a null one; the campaign pointer is
        // then not taken from the record, and the methods below have to cope without a campaign.
        if (auto* data = dynamic_cast<CCmpgnEndData*>(prevModeData->m_pModeData))
        {
            m_bRetired = data->m_bRetired;
            m_bVictory = data->m_bVictory;
            m_pCampaign = data->m_pCampaign;
            // Cleared before the record is deleted, so that the campaign has a single owner from
            // here on.
            data->m_pCampaign = nullptr;
        }
        else
            WLIB_Log(100, "CDDModeCmpgnEnd - no campaign-end record handed in; the campaign is empty\n");
        delete prevModeData;
    }
    SetModeId(MODE_CMPGNEND);
}

CDDModeCmpgnEnd::~CDDModeCmpgnEnd()
{
    Release();
}

// This may run twice, once when the mode is released and again from the destructor. Nulling the
// campaign pointer makes the second delete harmless, and a campaign already handed to the world
// map is not touched, because SignalModeChange has nulled the pointer by then.
void CDDModeCmpgnEnd::Release()
{
    ReleaseScene();
    delete m_pCampaign;
    m_pCampaign = nullptr;
    // The candidates were gathered from the campaign just deleted, so their pointers must not stay
    // in the list.
    m_Candidates.Clear(false);
}

CNation* CDDModeCmpgnEnd::GetPlayerNation() const
{
    return m_pCampaign ? m_pCampaign->GetNations().FindById(m_pCampaign->GetPlayerNationId()) : nullptr;
}

// A recorded dead ruler comes before the living one, since the report is about the reign that
// ended; the id -1 means that none is recorded. When an id is recorded, the lookup's answer is
// returned as it is, without falling back to the nation's present ruler.
CPerson* CDDModeCmpgnEnd::GetRuler() const
{
    if (!m_pCampaign)
        return nullptr;
    if (m_pCampaign->GetPlayerDeadRulerId() != -1)
        return m_pCampaign->GetPersons().FindById(m_pCampaign->GetPlayerDeadRulerId());
    CNation* nation = GetPlayerNation();
    return nation ? nation->GetRuler() : nullptr;
}

CHistory* CDDModeCmpgnEnd::GetReign() const
{
    // The ruler's latest record of the player's nation; the campaign's latest of the nation when the
    // ruler has none of his own.
    CPerson* ruler = GetRuler();
    if (!ruler || !m_pCampaign)
        return nullptr;
    CHistory* latest = nullptr;
    // Records of other nations are passed over, since a person's history may hold them. The
    // comparison is strict, so of two records with the same start date the earlier one in the list
    // is kept.
    for (CHistory* record : ruler->GetHistoryList())
        if (record && record->m_nNationId == m_pCampaign->GetPlayerNationId() &&
            (!latest || record->m_start > latest->m_start))
            latest = record;
    if (!latest)
    {
        // The nation's latest record counts only if it names this ruler. Otherwise CloseReign
        // would write the end values into another ruler's reign and the report would show that
        // one.
        CHistory* record = m_pCampaign->GetHistories().FindLatestByNation(m_pCampaign->GetPlayerNationId());
        if (record && record->m_nRulerId == ruler->GetId())
            latest = record;
    }
    return latest;
}

// The tests run in order of precedence: victory beats retirement, and both beat a death. The cause
// and the age matter only when there is a dead ruler, so callers may pass 0 for them otherwise.
CDDModeCmpgnEnd::SSplash CDDModeCmpgnEnd::ChooseSplash(bool victory, bool retired, bool hasDeadRuler,
                                                       int causeOfDeath, int age)
{
    static constexpr const char* COLLAPSED = "images\\cmpgnend\\cmpgnend_splash_bkgnd_empirecollapsed.bmp";
    static constexpr const char* NATURAL = "images\\cmpgnend\\cmpgnend_splash_bkgnd_deadbynatural.bmp";
    if (victory)
        return {"images\\cmpgnend\\cmpgnend_splash_bkgnd_victory.bmp", "LOCALTEXT_CMPGNEND_VICTORY"};
    if (retired)
        return {"images\\cmpgnend\\cmpgnend_splash_bkgnd_retired.bmp", "LOCALTEXT_CMPGNEND_RETIRE"};
    if (!hasDeadRuler)
        return {COLLAPSED, "LOCALTEXT_CMPGNEND_DEAD_OTHER"};
    switch (causeOfDeath)
    {
    case CAUSE_ASSASSINATION:
        return {"images\\cmpgnend\\cmpgnend_splash_bkgnd_deadbyassassination.bmp",
                "LOCALTEXT_CMPGNEND_DEAD_BY_ASSASSIN"};
    case CAUSE_NATURAL:
        // The comparison is strict: a ruler of exactly NATURAL_OLD_AGE still gets the text for the
        // young.
        return {NATURAL, age > NATURAL_OLD_AGE ? "LOCALTEXT_CMPGNEND_DEAD_BY_NATURAL_OLD"
                                               : "LOCALTEXT_CMPGNEND_DEAD_BY_NATURAL_YOUNG"};
    case CAUSE_BATTLE:
    case CAUSE_BATTLE_2:
        return {"images\\cmpgnend\\cmpgnend_splash_bkgnd_deadbybattle.bmp",
                "LOCALTEXT_CMPGNEND_DEAD_BY_ENEMY_FORCES"};
    case CAUSE_NATION_TAKEN_OVER:
        return {COLLAPSED, "LOCALTEXT_CMPGNEND_DEAD_BY_NATION_TAKEN_OVER"};
    default:
        return {COLLAPSED, "LOCALTEXT_CMPGNEND_DEAD_OTHER"};
    }
}

HRESULT CDDModeCmpgnEnd::Init()
{
    auto* scene = new CDDStaticScene();
    m_pScene = scene;
    CPerson* ruler = GetRuler();
    // A dead ruler that cannot be found (or a retired record without a ruler) counts as none.
    const bool hasDeadRuler = m_pCampaign && m_pCampaign->GetPlayerDeadRulerId() != -1 && ruler;
    // Retirement counts only with a ruler at hand; without one the choice falls through to the
    // collapsed empire, unless the campaign was won.
    const SSplash splash = ChooseSplash(m_bVictory, m_bRetired && ruler, hasDeadRuler,
                                        ruler ? ruler->m_nCauseOfDeath : 0, ruler ? ruler->GetAge() : 0);
    WLIB_Log(75, "CDDModeCmpgnEnd::Init - splash %s with %s\n", splash.background, splash.textKey);
    scene->NewBackground(splash.background);
    const std::u16string title = KeyText("LOCALTEXT_CMPGNEND_RESULT_TITLE");
    const std::u16string cause = KeyText(splash.textKey);
    scene->NewTextBlock(TITLE_BLOCK_ID, SPLASH_FONT, title.c_str(), CPt2i(TITLE_X, TITLE_Y));
    scene->NewTextBlock(CAUSE_BLOCK_ID, SPLASH_FONT, cause.c_str(), CPt2i(CAUSE_X, CAUSE_Y));
    // Must be done before the first click can open the report, which reads the end date and the
    // end counters for its years, changes and description.
    CloseReign();
    return S_OK;
}

void CDDModeCmpgnEnd::CloseReign()
{
    CHistory* reign = GetReign();
    CNation* nation = GetPlayerNation();
    // GetReign gives null when there is no campaign, so past this test m_pCampaign can be used
    // without another check.
    if (!reign || !nation)
    {
        WLIB_Log(100, "CDDModeCmpgnEnd::Init - no reign record or nation to close\n");
        return;
    }
    // The end values stand beside the start values the reign record was opened with (population,
    // culture, happiness and economy), so that every change compares like with like.
    reign->m_end = m_pCampaign->GetDate();
    reign->m_anCounters[HISTORY_POPULATION_END] = ClampToInt(nation->GetTotalPopulation());
    // The three scores are fractional but the counters are integers, so they are kept in
    // hundredths: a score of 0.574 is stored as 57. The start counters must use the same scale for
    // the percentages to mean anything.
    reign->m_anCounters[HISTORY_CULTURE_END] = WLIB_Round(nation->GetCultureScore() * 100.0);
    reign->m_anCounters[HISTORY_HAPPINESS_END] = WLIB_Round(nation->GetHappinessScore() * 100.0);
    reign->m_anCounters[HISTORY_ECONOMY_END] = WLIB_Round(nation->GetEconomyScore() * 100.0);
}

// The change in percent of the start value, cut towards zero: from 200 to 150 gives -25, from 3 to
// 2 gives -33. A start below 1 is divided by 1 instead, which avoids a division by zero: from 0 to
// 50 gives 5000. The 64-bit product cannot overflow, and the result is clamped.
int CDDModeCmpgnEnd::ComputeChange(int start, int end)
{
    const int64_t base = std::max(start, 1);
    return ClampToInt((int64_t{end} - start) * 100 / base);
}

// Maps a percentage to a band of 0 to 9 with 5 as the middle. Growth climbs one band per 200
// percent: 199 gives 5, 200 gives 6, and 800 or more gives 9. Loss drops one band per 18 percent:
// -17 gives 5, -18 gives 4, and -90 or less gives 0. The 64-bit negation keeps the lowest int from
// overflowing.
int CDDModeCmpgnEnd::ChangeBand(int change)
{
    if (change > 0)
        return 5 + std::min(change / 200, 4);
    return 5 - std::min(static_cast<int>(-(int64_t{change}) / 18), 5);
}

// The share of battles won, in tenths: 1 won and 2 lost is 33 percent and gives band 3. With no
// battles the share is taken as 50, the middle band 5. The clamp is needed for a ruler who won
// them all, since 100 percent would otherwise give 10.
int CDDModeCmpgnEnd::BattleBand(int won, int lost)
{
    const int64_t battles = int64_t{won} + lost;
    const int64_t w = battles > 0 ? int64_t{won} * 100 / battles : 50;
    return static_cast<int>(std::clamp<int64_t>(w / 10, 0, 9));
}

CDDModeCmpgnEnd::SBands CDDModeCmpgnEnd::ComputeBands(const CHistory& reign)
{
    const int* c = reign.m_anCounters;
    const int p = ChangeBand(ComputeChange(c[HISTORY_POPULATION_START], c[HISTORY_POPULATION_END]));
    const int m = ChangeBand(ComputeChange(c[HISTORY_CULTURE_START], c[HISTORY_CULTURE_END]));
    const int e = ChangeBand(ComputeChange(c[HISTORY_ECONOMY_START], c[HISTORY_ECONOMY_END]));
    const int b = BattleBand(c[REIGN_BATTLES_WON], c[REIGN_BATTLES_LOST]);
    SBands bands;
    // The mean of the four bands, rounded: 5, 6, 4 and 9 add up to 24 and give 6. Population has
    // no text of its own and counts only here; the change in happiness is not part of the rating.
    bands.overall = WLIB_Round((p + m + e + b) * 0.25);
    bands.military = b;
    bands.economic = e;
    bands.cultural = m;
    return bands;
}

// Each key names the first of ten texts, and the band is added to its index, so band 7 takes the
// seventh block after it. The catalogue must therefore keep the ten texts of a group next to each
// other, from the lowest band to the highest.
std::u16string CDDModeCmpgnEnd::GetRulerDescription() const
{
    const CHistory* reign = GetReign();
    const SBands bands = reign ? ComputeBands(*reign) : SBands();
    const struct
    {
        const char* key;
        int band;
    } groups[4] = {{"LOCALTEXT_CMPGNEND_NATIONINFO_RULERDESC_OVERALL_MALE_0", bands.overall},
                   {"LOCALTEXT_CMPGNEND_NATIONINFO_RULERDESC_MILITARY_MALE_0", bands.military},
                   {"LOCALTEXT_CMPGNEND_NATIONINFO_RULERDESC_ECONOMIC_MALE_0", bands.economic},
                   {"LOCALTEXT_CMPGNEND_NATIONINFO_RULERDESC_CULTURAL_MALE_0", bands.cultural}};
    std::u16string text;
    for (const auto& group : groups)
    {
        // A missing key has to be caught before the band is added: -1 plus band 5 would be block
        // 4, an unrelated text. The other groups still give their sentences.
        const int first = CatalogueIndex(group.key);
        if (first < 0)
            continue;
        if (const CTextBlock* block = CatalogueBlockAt(first + std::clamp(group.band, 0, 9)))
            text += block->GetText();
    }
    return text;
}

void CDDModeCmpgnEnd::ShowReport()
{
    // The report is built once; a later call would add the same blocks and sprites to the scene
    // again.
    if (!m_pScene || m_bReportShown)
        return;
    WLIB_Log(75, "CDDModeCmpgnEnd::ShowReport\n");
    // The cast holds because Init puts a CDDStaticScene into m_pScene.
    auto* scene = static_cast<CDDStaticScene*>(m_pScene);
    // The splash texts stay in the scene and are only hidden, so their ids remain taken while the
    // report stands.
    if (CTextBlock* block = scene->GetTextBlock(TITLE_BLOCK_ID))
        block->SetVisible(false);
    if (CTextBlock* block = scene->GetTextBlock(CAUSE_BLOCK_ID))
        block->SetVisible(false);
    scene->NewBackground(REPORT_BACKGROUND);

    CPerson* ruler = GetRuler();
    CNation* nation = GetPlayerNation();
    const CHistory* reign = GetReign();

    const std::u16string description = GetRulerDescription();
    if (CTextBlock* block = scene->NewTextBlock(DESCRIPTION_BLOCK_ID, 0, description.c_str(),
                                                CPt2i(DESCRIPTION_X, DESCRIPTION_Y)))
        block->m_nWidth = DESCRIPTION_WIDTH;

    const CReward* reward = ruler ? &ruler->GetReward() : nullptr;
    const int won = reward ? reward->m_anExtra[PERSON_BATTLES_WON] : 0;
    const int lost = reward ? reward->m_anExtra[PERSON_BATTLES_LOST] : 0;
    const int reignWon = Counter(reign, REIGN_BATTLES_WON);
    const int reignLost = Counter(reign, REIGN_BATTLES_LOST);
    // Months are rounded to the nearest year: 17 months give 23 / 12 = 1, and 18 give 24 / 12 = 2.
    // The end date is the one CloseReign has set.
    const int years = reign ? (reign->m_end.MonthsSince(reign->m_start) + 6) / 12 : 0;
    // The sign is always printed and the number is padded to seven places, so a fall from 200 to
    // 150 reads as -25% with blanks before it.
    auto change = [&](int start, int end)
    { return Format("%+7d%%", ComputeChange(Counter(reign, start), Counter(reign, end))); };
    auto count = [&](int64_t value) { return Format("%9d", ClampToInt(value)); };

    // The report's lines: the ruler's on the left, the nation's government, politics and military to
    // the right; a line without a value id is a heading.
    using Value = std::function<std::u16string()>;
    auto line = [](int32_t textId, int32_t valueId, int x, int y, const char* key, Value value = {})
    { return SUiPageRow{textId, valueId, x, y, key, std::move(value)}; };
    constexpr int32_t HEADING = SUiPageRow::HEADING;
    // Labels use the ids 3 to 34 and values 35 to 61, and a new row needs ids that none of the
    // others has. The treaty rows stand out of id order because signed and broken treaties of a
    // kind are shown one above the other. The value functions capture this method's locals by
    // reference, so they may not be called after it returns.
    const SUiPageRow rows[] = {
        line(3, HEADING, 137, 412, "LOCALTEXT_CMPGNEND_PERSONALINFO_TITLE"),
        line(4, 35, 137, 443, "LOCALTEXT_CMPGNEND_PERSONALINFO_NAME_TITLE",
             [&] { return ruler ? ruler->GetShortName() : std::u16string(); }),
        line(5, 36, 137, 463, "LOCALTEXT_CMPGNEND_PERSONALINFO_AGE_TITLE",
             [&] { return count(ruler ? ruler->GetAge() : 0); }),
        line(6, 37, 137, 483, "LOCALTEXT_CMPGNEND_PERSONALINFO_NATIONNAME_TITLE",
             [&] { return nation ? GAME_GetNationText(nation->GetName()) : std::u16string(); }),
        line(7, 38, 137, 503, "LOCALTEXT_CMPGNEND_PERSONALINFO_YEARSINTHRONE_TITLE", [&] { return count(years); }),
        line(8, 39, 137, 523, "LOCALTEXT_CMPGNEND_PERSONALINFO_BATTLES_TITLE",
             [&] { return count(int64_t{won} + lost); }),
        line(9, 40, 137, 543, "LOCALTEXT_CMPGNEND_PERSONALINFO_BATTLESWONLOST_TITLE",
             [&] { return Format("%3d / %3d", won, lost); }),
        line(10, 41, 137, 563, "LOCALTEXT_CMPGNEND_PERSONALINFO_POPULARITY_TITLE",
             [&] { return count(ruler ? ruler->m_nPopularity : 0); }),
        line(11, 42, 137, 583, "LOCALTEXT_CMPGNEND_PERSONALINFO_NOEXECUTIONS_TITLE",
             [&] { return count(Counter(reign, HISTORY_EXECUTIONS)); }),
        line(12, 43, 137, 603, "LOCALTEXT_CMPGNEND_PERSONALINFO_NOASSASSINATIONS_TITLE",
             [&] { return count(Counter(reign, HISTORY_PALACE_ACTION_1)); }),
        line(13, 44, 137, 623, "LOCALTEXT_CMPGNEND_PERSONALINFO_NOCORRUPTIONS_TITLE",
             [&] { return count(Counter(reign, HISTORY_PALACE_ACTION_2)); }),
        line(14, 45, 137, 643, "LOCALTEXT_CMPGNEND_PERSONALINFO_REWARDS_TITLE",
             [&] { return count(reward ? reward->m_anExtra[PERSON_REWARDS] : 0); }),
        line(15, HEADING, 390, 412, "LOCALTEXT_CMPGNEND_NATIONINFO_TITLE"),
        line(16, HEADING, 398, 439, "LOCALTEXT_CMPGNEND_NATIONINFO_GOV_TITLE"),
        line(17, 46, 423, 469, "LOCALTEXT_CMPGNEND_NATIONINFO_GOV_POPCHANGE_TITLE",
             [&] { return change(HISTORY_POPULATION_START, HISTORY_POPULATION_END); }),
        line(18, 47, 423, 489, "LOCALTEXT_CMPGNEND_NATIONINFO_GOV_CULTURECHANGE_TITLE",
             [&] { return change(HISTORY_CULTURE_START, HISTORY_CULTURE_END); }),
        line(19, 48, 423, 509, "LOCALTEXT_CMPGNEND_NATIONINFO_GOV_HAPPINESSCHANGE_TITLE",
             [&] { return change(HISTORY_HAPPINESS_START, HISTORY_HAPPINESS_END); }),
        line(20, 49, 423, 529, "LOCALTEXT_CMPGNEND_NATIONINFO_GOV_TOTALGOLD_TITLE",
             [&] { return change(HISTORY_ECONOMY_START, HISTORY_ECONOMY_END); }),
        line(21, HEADING, 398, 560, "LOCALTEXT_CMPGNEND_NATIONINFO_POL_TITLE"),
        line(22, 50, 423, 590, "LOCALTEXT_CMPGNEND_NATIONINFO_POL_SIGNEDTREATIES_POL_TITLE",
             [&] { return count(Counter(reign, HISTORY_POLITICAL_TREATIES_SIGNED)); }),
        line(25, 53, 423, 610, "LOCALTEXT_CMPGNEND_NATIONINFO_POL_BROKENTREATIES_POL_TITLE",
             [&] { return count(Counter(reign, HISTORY_POLITICAL_TREATIES_BROKEN)); }),
        line(23, 51, 423, 630, "LOCALTEXT_CMPGNEND_NATIONINFO_POL_SIGNEDTREATIES_MIL_TITLE",
             [&] { return count(Counter(reign, HISTORY_MILITARY_TREATIES_SIGNED)); }),
        line(26, 54, 423, 650, "LOCALTEXT_CMPGNEND_NATIONINFO_POL_BROKENTREATIES_MIL_TITLE",
             [&] { return count(Counter(reign, HISTORY_MILITARY_TREATIES_BROKEN)); }),
        line(24, 52, 423, 670, "LOCALTEXT_CMPGNEND_NATIONINFO_POL_SIGNEDTREATIES_ECO_TITLE",
             [&] { return count(Counter(reign, HISTORY_TRADE_TREATIES_SIGNED)); }),
        line(27, 55, 423, 690, "LOCALTEXT_CMPGNEND_NATIONINFO_POL_BROKENTREATIES_ECO_TITLE",
             [&] { return count(Counter(reign, HISTORY_TRADE_TREATIES_BROKEN)); }),
        line(28, HEADING, 717, 439, "LOCALTEXT_CMPGNEND_NATIONINFO_MIL_TITLE"),
        line(29, 56, 742, 469, "LOCALTEXT_CMPGNEND_NATIONINFO_MIL_TOTALMILITARY_TITLE",
             [&] { return count(nation ? nation->GetTotalWorldArmySoldiers() : 0); }),
        line(30, 57, 742, 489, "LOCALTEXT_CMPGNEND_NATIONINFO_MIL_TOTALBATTLES_TITLE",
             [&] { return count(int64_t{reignWon} + reignLost); }),
        line(31, 58, 742, 509, "LOCALTEXT_CMPGNEND_NATIONINFO_MIL_BATTLESWONLOST_TITLE",
             [&] { return Format("%3d / %3d", reignWon, reignLost); }),
        line(32, 59, 742, 529, "LOCALTEXT_CMPGNEND_NATIONINFO_MIL_NATIONSELIMINATED_TITLE",
             [&] { return count(Counter(reign, HISTORY_NATIONS_CONQUERED)); }),
        line(33, 60, 742, 549, "LOCALTEXT_CMPGNEND_NATIONINFO_MIL_CITIESTAKEN_TITLE",
             [&] { return count(Counter(reign, HISTORY_CITIES_TAKEN_BY_FORCE)); }),
        line(34, 61, 742, 569, "LOCALTEXT_CMPGNEND_NATIONINFO_MIL_CITIESCONVERTED_TITLE",
             [&] { return count(Counter(reign, HISTORY_CITIES_GAINED_OTHERWISE)); }),
    };
    UI_BuildPage(*scene, SUiPage{REPORT_TEXTS, CPt2i(VALUE_OFFSET_X, 0)}, rows);

    if (ruler)
    {
        // Without a portrait image the report simply has no portrait; the flag and the button
        // below are handled in the same way.
        if (CDDImageSet* set = scene->NewImageSet(ruler->GetPortraitFile(true), 0, 1, 1, nullptr, false))
            scene->NewPortraitSprite(set, PORTRAIT_SPRITE_ID, ruler->GetShortName().c_str(), PORTRAIT_FONT,
                                     PORTRAIT_X, PORTRAIT_Y, -1);
    }
    if (nation)
    {
        char path[300];
        std::snprintf(path, sizeof(path), FLAG_IMAGE_FORMAT, nation->m_nFlagNumber);
        // The sprite is first made at 0, 0, because its size is known only once it exists. It is
        // then moved so that its middle lies on the centre point: a flag 60 wide starts 30 to the
        // left of it.
        if (CDDImageSet* set = scene->NewImageSet(path, 1, 1, 1, nullptr, false))
            if (CDDSprite* flag = scene->NewSprite2(set, FLAG_SPRITE_ID, 0, 0, 0))
            {
                flag->m_nX = FLAG_CENTRE_X - flag->GetWidth() / 2;
                flag->m_nY = FLAG_CENTRE_Y - flag->GetHeight() / 2;
            }
    }
    if (CDDImageSet* set = scene->NewImageSet(OK_BUTTON_IMAGE, 2, 1, 2, nullptr, false))
        scene->NewSprite2(set, OK_SPRITE_ID, OK_X, OK_Y, -1);
    // From here on a left click goes to the OK button instead of opening the report.
    m_bReportShown = true;
}

// The left button drives the screen one step at a time: splash, then the clip for a victory
// without retirement, then the report, then its OK button. Every message also goes on to the
// default window procedure, handled or not.
LRESULT CDDModeCmpgnEnd::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WLIB_Log(25, "Entering CDDModeCmpgnEnd::HandleMessage\n");
    // While the ending clip plays, clicks do nothing (Escape stops it, and the report follows).
    if (!m_pScene || IsVideoPlaying())
        return DefWindowProcA(hwnd, message, wParam, lParam);
    const CPt2i point = PointOf(lParam);
    CDDSprite* ok = m_pScene->GetSprite(OK_SPRITE_ID);
    if (message == WM_LBUTTONDOWN)
    {
        if (!m_bVideoPlayed && m_bVictory && !m_bRetired)
        {
            // Set before the clip starts, so a clip that fails is not tried again.
            // PopupEndConfirmDialog reads the flag too, and a failed clip counts there as played.
            m_bVideoPlayed = true;
            if (FAILED(PlayVideo(ENDING_VIDEO_FILE_ID, false)))
                ShowReport(); // no clip: the report at once
        }
        else if (!m_bReportShown)
            ShowReport();
        else if (ok && ok->HitTest(point, true))
            ok->SetCol(1);
    }
    else if (message == WM_LBUTTONUP && ok)
    {
        // Column 1 marks the button as pressed, so the press must have begun on it as well.
        // Releasing the mouse elsewhere cancels the press, since the column goes back to 0 either
        // way.
        if (ok->GetCol() == 1 && ok->HitTest(point, true))
            PopupEndConfirmDialog();
        ok->SetCol(0);
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void CDDModeCmpgnEnd::DecideFamily(const CPerson& person, bool& married, int& children)
{
    CAMPAIGN_DecideSuccessorFamily(person, married, children);
}

// Called only after the successor is installed, with the figures that were decided when the
// question was opened.
void CDDModeCmpgnEnd::CreateFamily(CPerson* successor, bool married, int children)
{
    CAMPAIGN_CreateSuccessorFamily(successor, married, children, m_pCampaign);
}

CPerson* CDDModeCmpgnEnd::CreateSpouse(CPerson* successor)
{
    return CAMPAIGN_CreateSuccessorSpouse(successor, m_pCampaign);
}

// Uses the same rule as the campaign menu, so the result can be null when a parent is too young to
// have a child.
CPerson* CDDModeCmpgnEnd::CreateChild(CPerson* successor, CPerson* spouse)
{
    return CAMPAIGN_CreateRulerChild(successor, spouse, m_pCampaign);
}

void CDDModeCmpgnEnd::PopupEndConfirmDialog()
{
    // After a victory with the clip there is no question and the game goes straight to the menu.
    // The flag is set only without retirement, so a ruler who won and retired is still asked about
    // a successor.
    if (m_bVideoPlayed && m_bVictory)
    {
        CDDMode::SignalModeChange(MODE_MENU);
        return;
    }
    CPerson* ruler = GetRuler();
    const bool takenOver = ruler && ruler->m_nCauseOfDeath == CAUSE_NATION_TAKEN_OVER;
    bool livingChild = false;
    // The question can be opened more than once, so the results of an earlier round are dropped
    // first.
    m_Candidates.Clear(false);
    m_ChildrenToCreate.Clear();
    m_Married.Clear();
    if (!takenOver && ruler && m_pCampaign)
    {
        // A living child does not have to be a candidate. The result is kept apart from the list
        // because it chooses between the two exit messages below.
        livingChild = CAMPAIGN_GatherSuccessorCandidates(*m_pCampaign, ruler, m_Candidates);
        for (CPerson* candidate : m_Candidates)
        {
            bool married = false;
            int children = 0;
            // Each candidate's family is settled before the dialog opens and is stored under the
            // person's id. The dialog is given these figures and SignalModeChange later creates
            // the family from them, so both work from the same numbers.
            DecideFamily(*candidate, married, children);
            m_ChildrenToCreate.Set(static_cast<uint32_t>(candidate->GetId()), children);
            m_Married.Set(static_cast<uint32_t>(candidate->GetId()), married ? 1 : 0);
        }
    }

    if (m_Candidates.GetCount() > 0)
    {
        CWideStringList options;
        // The names go in by the order of m_Candidates, because HandleDialogClosing uses the
        // chosen option as a position in that list.
        for (CPerson* candidate : m_Candidates)
            options.AddString(candidate->GetShortName().c_str());
        const std::u16string message = KeyText(SUCCESSOR_KEY);
        auto* dialog = new CDDDlgSuccessorSel(m_Candidates, m_pCampaign, options, message.c_str(),
                                              QUESTION_BACKGROUND, m_ChildrenToCreate, m_Married);
        // The closing handler works out the same index to recognise this question, so the two
        // agree even when the key is missing and both are -1.
        dialog->m_nOwnerTag = CatalogueIndex(SUCCESSOR_KEY);
        m_strExitMessageKey.clear();
        NewDialog(dialog);
        return;
    }

    // A conquered nation is tested first: its candidates were never gathered, so livingChild is
    // false there and would pick the message about having no children.
    m_strExitMessageKey = takenOver     ? "LOCALTEXT_CMPGNEND_DLGCONFIRMEXIT_NATION_TAKEN_OVER"
                          : livingChild ? "LOCALTEXT_CMPGNEND_DLGCONFIRMEXIT_MAIN"
                                        : "LOCALTEXT_CMPGNEND_DLGCONFIRMEXIT_MAIN_NOCHILDREN";
    CWideStringList options;
    options.AddString(KeyText("LOCALTEXT_CMPGNEND_DLGCONFIRMEXIT_EXIT").c_str());
    const std::u16string message = KeyText(m_strExitMessageKey.c_str());
    auto* dialog = new CDDDlgMessageWithOptions(
        CPt2i(300, 100), message.c_str(), options, QUESTION_BACKGROUND, CDDDlgMessageWithOptions::DEFAULT_POS,
        10, 0, 5, CDDDlgMessageWithOptions::DEFAULT_POS, CDDDlgMessageWithOptions::DEFAULT_POS, true);
    dialog->m_nOwnerTag = 0;
    NewDialog(dialog);
}

int CDDModeCmpgnEnd::HandleDialogClosing(CDDDialog* dialog)
{
    auto* question = dynamic_cast<CDDDlgMessageWithOptions*>(dialog);
    if (!question)
        return 0;
    // Only the dialogs opened by PopupEndConfirmDialog are answered here; the type and the tag
    // together tell the two apart.
    const int successorTag = CatalogueIndex(SUCCESSOR_KEY);
    if (dynamic_cast<CDDDlgSuccessorSel*>(question) && question->m_nOwnerTag == successorTag)
    {
        // Closing the successor question without confirming gives no successor, which ends the
        // campaign and leads to the menu.
        CPerson* successor = question->m_bConfirmed ? m_Candidates.GetAt(question->m_nChosenOption) : nullptr;
        if (question->m_bConfirmed && successor)
            SignalModeChange(MODE_WORLD, successor);
        else
            SignalModeChange(MODE_MENU, nullptr);
    }
    else if (question->m_nOwnerTag == 0 && question->m_bConfirmed && question->m_nChosenOption == 1)
        SignalModeChange(MODE_MENU, nullptr);
    // An exit question that was closed in any other way changes nothing: the report stays, and its
    // OK button can ask again.
    return 0;
}

// Going to the world map hands the campaign over in a fixed order: the dead ruler is removed, the
// successor installed, his family created, and only then the start record made. On the way to the
// menu the campaign stays with this mode, and Release deletes it.
void CDDModeCmpgnEnd::SignalModeChange(int modeId, CPerson* successor)
{
    if (modeId == MODE_WORLD && m_pCampaign && successor)
    {
        CAMPAIGN_RemovePlayerDeadRuler(*m_pCampaign);
        m_pCampaign->Validate(); // faults are logged by the check itself
        // The dead ruler is gone: the candidate list must not keep a pointer to anyone but the living.
        int32_t married = 0, children = 0;
        m_Married.Find(static_cast<uint32_t>(successor->GetId()), married);
        m_ChildrenToCreate.Find(static_cast<uint32_t>(successor->GetId()), children);
        // The family is added only when the successor took the throne; the campaign goes on to the
        // world map in either case.
        if (CAMPAIGN_InstallSuccessor(*m_pCampaign, successor))
            CreateFamily(successor, married > 0, children);
        auto* start = CWrldStartInfo::NewCampaign(CWrldStartInfo::KIND_SUCCESSOR,
                                                  m_pCampaign->GetCampaignId(), m_pCampaign);
        // The check needs the campaign pointer, so it has to come before the pointer is given up
        // on the next line.
        m_pCampaign->Validate();
        m_pCampaign = nullptr; // the world map owns it now
        m_Candidates.Clear(false);
        // The old payload is deleted before its pointer is replaced, as nothing else here would
        // free it. The next mode finds the start record in its place.
        delete m_pPrevModeData->m_pModeData;
        m_pPrevModeData->m_pModeData = start;
        if (g_pRenderer)
            g_pRenderer->ShowLoading(true);
    }
    CDDMode::SignalModeChange(modeId);
}
