/*
 * Lays out four columns of labelled city figures and keeps their text current. The constructor
 * turns one table into groups of rows, each row pairing a text key with a function that reads the
 * city. Init then builds the text blocks from those groups, and Refresh hands over to the same
 * group object, so a new figure needs only a table entry.
 */
#include "city/CityInfoPanel.h"

#include "base/wlib_math.h"
#include "campaign/Castle.h"
#include "campaign/CastleReadings.h"
#include "campaign/WorldArmy.h"
#include "city/CityFigures.h"
#include "ui/LabelValue.h"

#include <algorithm>

namespace
{
constexpr int32_t Id(int32_t blockId) { return CCityInfoPanel::IDS.Decode(blockId); }
// Entry 0 is the height of the column headers; entries 1 to 3 are those of the rows beneath them.
constexpr int ROW_Y[4] = {40, 60, 80, 100};
} // namespace

CCityInfoPanel::CCityInfoPanel(CCastle& city) : m_City(city)
{
    // The functions below capture the castle itself through this reference, so they stay valid
    // after the constructor returns, but the castle must outlive the panel. The two formatters are
    // locals and are therefore captured by copy.
    CCastle& c = m_City;
    auto number = [](int32_t v) { return UI_FormatValue(EUiValue::Number, v); };
    auto percent = [](int32_t v) { return UI_FormatValue(EUiValue::Percent, v); };
    struct SColumn
    {
        int headerX, rowX, valueX;
        int ids[4][2];
        const char* keys[4];
        // Functions rather than finished texts, so that a later call reads the city's figures of
        // that moment.
        std::function<std::u16string()> values[4];
    };
    // Happiness parts and overall efficiency are capped, so 130 percent shows as 100; the other
    // percentages go through uncapped.
    const SColumn columns[] = {
        {105, 115, 205, {{8, 9}, {35, 39}, {37, 41}, {38, 42}},
         {"LOCALTEXT_CITYMAIN_INFOPANEL_POPULATION", "LOCALTEXT_CITYMAIN_INFOPANEL_GOLD_GOVERNMENT",
          "LOCALTEXT_CITYMAIN_INFOPANEL_GOLD_INCOME", "LOCALTEXT_CITYMAIN_INFOPANEL_GOLD_EXPENSE"},
         {[&c, number] { return number(c.GetPopulation()); },
          [&c, number] { return number(c.GetResources().m_nTreasury); },
          [&c, number] { return number(CASTLE_GetShownIncome(c)); },
          [&c, number] { return number(CASTLE_GetShownExpenses(c)); }}},
        {278, 288, 413, {{43, 47}, {44, 48}, {45, 49}, {46, 50}},
         {"LOCALTEXT_CITYMAIN_INFOPANEL_HAPPINESS", "LOCALTEXT_CITYMAIN_INFOPANEL_HAPPINESS_BASIC",
          "LOCALTEXT_CITYMAIN_INFOPANEL_HAPPINESS_ENTERTAINMENT", "LOCALTEXT_CITYMAIN_INFOPANEL_HAPPINESS_SPIRITUAL"},
         {[&c, percent] { return percent(CITY_Percent(CASTLE_GetCultureScore(c))); },
          [&c, percent] { return percent(std::min(100, CITY_Percent(c.m_dBasicHappiness))); },
          [&c, percent] { return percent(std::min(100, CITY_Percent(c.m_dEntertainmentHappiness))); },
          [&c, percent] { return percent(std::min(100, CITY_Percent(c.m_dSpiritualHappiness))); }}},
        {513, 533, 693, {{51, 55}, {52, 56}, {53, 57}, {54, 58}},
         {"LOCALTEXT_CITYMAIN_INFOPANEL_EFFICIENCY", "LOCALTEXT_CITYMAIN_INFOPANEL_EFFICIENCY_GOVERNMENT",
          "LOCALTEXT_CITYMAIN_INFOPANEL_EFFICIENCY_BUILDING", "LOCALTEXT_CITYMAIN_INFOPANEL_EFFICIENCY_PHILOSOPHY"},
         {[&c, percent] { return percent(std::min(100, CITY_Percent(c.GetEconomyEfficiency()))); },
          [&c, percent] { return percent(CITY_Percent(c.GetGovernmentEfficiency(5, 2))); },
          [&c, percent] { return percent(CITY_Percent(c.GetBuildingEfficiency(CCastle::SLOT_MARKET))); },
          [&c, percent] { return percent(CITY_PhilosophyBonus(c, 1)); }}},
        {768, 778, 878, {{59, 63}, {60, 64}, {61, 65}, {62, 66}},
         {"LOCALTEXT_CITYMAIN_INFOPANEL_MILITARY", "LOCALTEXT_CITYMAIN_INFOPANEL_MILITARY_UNITS_ON_DUTY",
          "LOCALTEXT_CITYMAIN_INFOPANEL_MILITARY_UNITS_IN_RESERVE", "LOCALTEXT_CITYMAIN_INFOPANEL_MILITARY_SUPPLIES"},
         {[&c, number] { return number(CITY_MilitaryStrength(c)); },
          [&c, number] { return number(CITY_UnitsOnDuty(c)); },
          [&c, number] { return number(c.GetResources().GetStrength(false, false, c.GetCivilization())); },
          [&c, number] { return number(c.GetResources().m_nSupplies); }}},
    };
    for (const SColumn& col : columns)
    {
        // A group has one label-to-value offset, so header and rows are added separately. In the
        // first column the header gives 205 - 105 = 100 and the rows 205 - 115 = 90, which lines
        // up both sets of values at x 205.
        m_Group.Add(CPt2i(col.valueX - col.headerX, 0),
                    {SUiPageRow{Id(col.ids[0][0]), Id(col.ids[0][1]), col.headerX, ROW_Y[0], col.keys[0], col.values[0]}});
        std::vector<SUiPageRow> rows;
        for (int r = 1; r < 4; ++r)
            rows.push_back(SUiPageRow{Id(col.ids[r][0]), Id(col.ids[r][1]), col.rowX, ROW_Y[r], col.keys[r], col.values[r]});
        m_Group.Add(CPt2i(col.valueX - col.rowX, 0), std::move(rows));
    }
}

void CCityInfoPanel::Init(CDDDialog& screen) { m_Group.Build(screen, true); }

void CCityInfoPanel::Refresh(CDDDialog& screen) { m_Group.Refresh(screen); }
