/*
 * Shows a city's figures as a read-only page of three columns: economy and government, armed
 * forces, efficiency and philosophy. The constructor only describes the rows, giving each value as
 * a function that reads the city, and adds them to m_Group. Init then creates them on the screen,
 * and Show refreshes and reveals them before hiding the army and fleet rows the city does not
 * fill. The functions keep a reference to the city, so it must outlive the page.
 */
#include "city/CityInfoPage.h"

#include "base/TextConv.h"
#include "base/wlib_math.h"
#include "campaign/Castle.h"
#include "campaign/CastleReadings.h"
#include "campaign/WorldArmy.h"
#include "city/CityFigures.h"
#include "engine/DDDialog.h"
#include "engine/TextBlock.h"
#include "people/Person.h"
#include "ui/LabelValue.h"
#include "ui/Texts.h"

#include <array>

namespace
{
// Heading and Line both pass their block numbers through this, so the numbers in the constructor
// are the page's own, before decoding.
constexpr int32_t Id(int32_t blockId) { return CCityInfoPage::IDS.Decode(blockId); }

// Column x of labels and values; rows 19 pixels apart from y 150, so that the right column's last row
// ends above the page buttons (the information button's top at y 501).
constexpr int A = 105, A_VALUE = 305;
constexpr int B = 385, B_VALUE = 505;
constexpr int C = 690, C_VALUE = 910;
constexpr int Y0 = 150, STEP = 19, INDENT = 10;
// Half rows make the gaps between blocks, and the fraction of a pixel is dropped: row 4.5 is 150 +
// 85 = 235. The right column's last row, 17, starts at 150 + 323 = 473.
constexpr int Y(double row) { return Y0 + static_cast<int>(row * STEP); }

// Building slots in the page's order: barracks, library, arena, market, stable, shipyard.
constexpr std::array<int, 6> SLOTS = {CCastle::SLOT_BARRACKS, CCastle::SLOT_LIBRARY, CCastle::SLOT_ARENA,
                                      CCastle::SLOT_MARKET, CCastle::SLOT_STABLE, CCastle::SLOT_SHIPYARD};
// Runs parallel to SLOTS: entry i names the building in slot SLOTS[i]. The budget and the
// efficiency lists both use the pair, so the two arrays must be reordered together.
constexpr std::array<const char*, 6> BUILDING_KEYS = {
    "LOCALTEXT_CITYMAIN_INFO_CITY_BARRACK", "LOCALTEXT_CITYMAIN_INFO_CITY_LIB",
    "LOCALTEXT_CITYMAIN_INFO_CITY_ARENA",   "LOCALTEXT_CITYMAIN_INFO_CITY_MARKET",
    "LOCALTEXT_CITYMAIN_INFO_CITY_STABLE",  "LOCALTEXT_CITYMAIN_INFO_CITY_SHIPYARD"};

std::u16string Number(int32_t v) { return UI_FormatValue(EUiValue::Number, v); }
std::u16string Percent(int32_t v) { return UI_FormatValue(EUiValue::Percent, v); }

// Empty places and dead generals are passed over. The army rows show this count as the number of
// divisions.
int32_t LivingGenerals(const CWorldArmy& army)
{
    int32_t n = 0;
    for (CPerson* p : army.m_Generals)
        if (p && p->IsAlive())
            ++n;
    return n;
}

// The reserve block: cavalry first, then each unit type the civilisation can raise.
std::u16string ReserveUnits(const CCastle& city)
{
    // The cavalry line is written without asking whether the city can recruit it, so the text is
    // never empty.
    const CCastleResource& r = city.GetResources();
    std::u16string text = WLIB_FormatWString(u" %s  %d\n", UI_GetLocalText("LOCALTEXT_CITYMAIN_INFO_CAVALRY").c_str(),
                                             r.m_nCavalryCount);
    const struct
    {
        int type;
        const char* key;
        int32_t count;
        bool lastLine;
    } lines[] = {
        {0, "LOCALTEXT_CITYMAIN_INFO_LIGHT_INFANTRY", r.m_nLightInfantryCount, false},
        {1, "LOCALTEXT_CITYMAIN_INFO_HEAVY_INFANTRY", r.m_nHeavyInfantryCount, false},
        {4, "LOCALTEXT_CITYMAIN_INFO_ARCHER", r.m_nArcherCount, false},
        {6, "LOCALTEXT_CITYMAIN_INFO_ELEPHANT", r.m_nElephantCount, true},
    };
    // Each pass puts the text so far in front of the new line. A type the city cannot recruit is
    // left out even if its count is above 0. The elephants, being last, add no line break after
    // them.
    for (const auto& line : lines)
        if (city.CanRecruitUnitType(line.type))
            text = WLIB_FormatWString(line.lastLine ? u"%s\t%s  %d" : u"%s\t%s  %d\n", text.c_str(),
                                      UI_GetLocalText(line.key).c_str(), line.count);
    return text;
}

// The HEADING mark stands where a value's id would, and the empty function goes with it: a heading
// has no value to refresh.
SUiPageRow Heading(int32_t id, int x, int y, const char* key) { return SUiPageRow{Id(id), SUiPageRow::HEADING, x, y, key, {}}; }
// The function is stored and not called here, so building the page reads no figures.
SUiPageRow Line(int32_t id, int32_t valueId, int x, int y, const char* key, std::function<std::u16string()> value)
{
    return SUiPageRow{Id(id), Id(valueId), x, y, key, std::move(value)};
}
} // namespace

CCityInfoPage::CCityInfoPage(CCastle& city) : m_City(city)
{
    // The lambdas below capture c by reference. As c is itself a reference, they are bound to the
    // city and not to this local name, and stay valid after the constructor returns.
    CCastle& c = m_City;
    const int a1 = A + INDENT, a2 = A + 2 * INDENT;

    // 1, 2: production and income; expenses.
    std::vector<SUiPageRow> a = {
        Line(67, 68, A, Y(0), "LOCALTEXT_CITYMAIN_INFO_TOTAL_PRODUCTION", [&c] { return Number(CASTLE_GetProduction(c)); }),
        Heading(72, A, Y(1), "LOCALTEXT_CITYMAIN_INFO_INCOME"),
        Line(73, 74, a1, Y(2), "LOCALTEXT_CITYMAIN_INFO_TAX_COLLECTED",
             [&c] { return Number(WLIB_Round(static_cast<double>(c.m_nGrossIncome) * c.m_dTaxRate)); }),
        Line(75, 76, a1, Y(3), "LOCALTEXT_CITYMAIN_INFO_TRADE_SURPLUS", [&c] { return Number(c.m_nTradeIncome); }),
        Heading(113, A, Y(4.5), "LOCALTEXT_CITYMAIN_INFO_EXPENSE"),
        Heading(114, a1, Y(5.5), "LOCALTEXT_CITYMAIN_INFO_CITY_MANAGE"),
    };
    // Label and value ids go in pairs: 115 and 116 for the barracks up to 125 and 126 for the
    // shipyard, right before heading 127. The rows run from 6.5 to 11.5.
    for (size_t i = 0; i < SLOTS.size(); ++i)
    {
        // Copied so that the lambda can hold it by value; the loop variable is gone by the time
        // the value is read.
        const int slot = SLOTS[i];
        a.push_back(Line(115 + 2 * static_cast<int>(i), 116 + 2 * static_cast<int>(i), a2, Y(6.5 + i), BUILDING_KEYS[i],
                         [&c, slot] { return Number(c.m_aBuildings[slot].m_nBudget); }));
    }
    a.push_back(Heading(127, a1, Y(12.5), "LOCALTEXT_CITYHALLMANAGEMENT_PERSONNEL_PAYROLL"));
    a.push_back(Line(128, 129, a2, Y(13.5), "LOCALTEXT_CITYMAIN_INFO_GOV", [&c] { return Number(CASTLE_GetGovernorPayroll(c)); }));
    a.push_back(Line(130, 131, a2, Y(14.5), "LOCALTEXT_CITYMAIN_INFO_MINISTERS", [&c] { return Number(CASTLE_GetMinisterPayroll(c)); }));
    a.push_back(Line(132, 133, a2, Y(15.5), "LOCALTEXT_CITYMAIN_INFO_GEN", [&c] { return Number(CASTLE_GetGeneralPayroll(c)); }));
    // 6, 7: culture and government.
    a.push_back(Heading(134, A, Y(17), "LOCALTEXT_CITYMAIN_INFO_CULTURE"));
    a.push_back(Line(135, 136, a1, Y(18), "LOCALTEXT_CITYMAIN_INFO_CULTURE_INDEX",
                     [&c] { return Percent(CITY_Percent(CASTLE_GetMilitaryRatio(c))); }));
    // The net number of persons who moved in (a plain number: no lone "%" after it).
    a.push_back(Line(137, 138, a1, Y(19), "LOCALTEXT_CITYMAIN_INFO_IMM", [&c] { return Number(c.m_nMigration); }));
    a.push_back(Heading(139, A, Y(20.5), "LOCALTEXT_CITYMAIN_INFO_GOVERNMENT"));
    a.push_back(Line(140, 141, a1, Y(21.5), "LOCALTEXT_GCITYPOPUP_CITY_CONTROL", [&c] { return CITY_ControlText(c); }));
    a.push_back(Line(142, 143, a1, Y(22.5), "LOCALTEXT_GCITYPOPUP_GOV_POLICY", [&c] { return CITY_PolicyText(c); }));
    // Each row is added on its own because the distance from label to value depends on the indent:
    // 200, 190 or 180 pixels for labels at 105, 115 and 125. The values thus all line up at 305.
    for (SUiPageRow& row : a)
        m_Group.Add(CPt2i(A_VALUE - row.x, 0), {row});

    // 3: armies, reserves, fleets.
    const int b1 = B + INDENT, b2 = B + 2 * INDENT;
    std::vector<SUiPageRow> b = {
        Heading(144, B, Y(0), "LOCALTEXT_CITYMAIN_INFO_MILITARY_UNITS"),
        Heading(145, b1, Y(1), "LOCALTEXT_CITYMAIN_INFO_ARMY"),
    };
    // Four rows are all the layout holds: the armies take rows 2 to 5 and the reserves start at
    // row 6, while a sixth label id, 151, would already be the first value's.
    static const char* const ARMY_KEYS[MAX_ARMY_ROWS] = {"LOCALTEXT_CITYMAIN_INFO_1_ARMY", "LOCALTEXT_CITYMAIN_INFO_2_ARMY",
                                                         "LOCALTEXT_CITYMAIN_INFO_3_ARMY", "LOCALTEXT_CITYMAIN_INFO_4_ARMY"};
    static const char* const FLEET_KEYS[MAX_ARMY_ROWS] = {"LOCALTEXT_CITYMAIN_INFO_1_FLEET", "LOCALTEXT_CITYMAIN_INFO_2_FLEET",
                                                          "LOCALTEXT_CITYMAIN_INFO_3_FLEET", "LOCALTEXT_CITYMAIN_INFO_4_FLEET"};
    for (int i = 0; i < MAX_ARMY_ROWS; ++i)
        b.push_back(Line(146 + i, 151 + i, b2, Y(2 + i), ARMY_KEYS[i],
                         [&c, i]
                         {
                             // The list is fetched anew at each refresh, since armies come and go
                             // while the page exists. A row past its end gives an empty text, and
                             // Show hides that row.
                             const std::vector<CWorldArmy*> land = CITY_ArmiesOfKind(c, CWorldArmy::KIND_LAND);
                             if (static_cast<size_t>(i) >= land.size())
                                 return std::u16string();
                             return WLIB_FormatWString(u" %d %s, %d %s", LivingGenerals(*land[i]),
                                                       UI_GetLocalText("LOCALTEXT_CITYMAIN_INFO_DIVISONS").c_str(),
                                                       land[i]->GetUnitCount(),
                                                       UI_GetLocalText("LOCALTEXT_GCITYPOPUP_MILITARY_UNITS").c_str());
                         }));
    // One value block holds the whole list, which can run to five lines, so the next heading
    // stands 4.5 rows lower.
    b.push_back(Line(156, 157, b1, Y(6), "LOCALTEXT_CITYMAIN_INFO_RESERVE_UNITS", [&c] { return ReserveUnits(c); }));
    b.push_back(Heading(158, b1, Y(10.5), "LOCALTEXT_CITYMAIN_INFO_NAVY"));
    for (int i = 0; i < MAX_ARMY_ROWS; ++i)
        b.push_back(Line(159 + i, 164 + i, b2, Y(11.5 + i), FLEET_KEYS[i],
                         [&c, i]
                         {
                             const std::vector<CWorldArmy*> fleets = CITY_ArmiesOfKind(c, CWorldArmy::KIND_FLEET);
                             if (static_cast<size_t>(i) >= fleets.size())
                                 return std::u16string();
                             return WLIB_FormatWString(u" %d %s", fleets[i]->GetUnitCount(),
                                                       UI_GetLocalText("LOCALTEXT_GCITYPOPUP_SHIP").c_str());
                         }));
    b.push_back(Line(169, 170, b1, Y(15.5), "LOCALTEXT_CITYMAIN_INFO_RESERVE_SHIP",
                     [&c]
                     {
                         return WLIB_FormatWString(u" %d %s", c.GetResources().m_nShipCount,
                                                   UI_GetLocalText("LOCALTEXT_GCITYPOPUP_SHIP").c_str());
                     }));
    // Same alignment as in the left column: labels at 385, 395 and 405 get distances of 120, 110
    // and 100, which puts each value at 505.
    for (SUiPageRow& row : b)
        m_Group.Add(CPt2i(B_VALUE - row.x, 0), {row});

    // 4, 5: efficiency and philosophy.
    const int c1 = C + INDENT;
    // Shared by the total and the governor's own row. Both lambdas capture it by copy, because
    // this local ends with the constructor.
    auto governor = [&c] { return c.GetGovernmentEfficiency(8, PERSON_JOB_GOVERNOR); };
    std::vector<SUiPageRow> e = {
        Line(69, 70, C, Y(0), "LOCALTEXT_CITYMAIN_INFO_TOTAL_EFF",
             [&c, governor]
             {
                 // Seven parts are added, the governor's and six buildings', and each weighs a
                 // tenth: if all were 1.0 the total would be 0.7 and not 1.
                 double sum = governor();
                 for (int slot : SLOTS)
                     sum += c.GetBuildingEfficiency(slot);
                 return Percent(CITY_Percent(0.1 * sum));
             }),
        Heading(77, C, Y(1), "LOCALTEXT_CITYMAIN_INFO_GOV_EFF"),
        Line(78, 79, c1, Y(2), "LOCALTEXT_CITYMAIN_INFO_GOVERNOR", [governor] { return Percent(CITY_Percent(governor())); }),
        Heading(86, C, Y(3), "LOCALTEXT_CITYMAIN_INFO_BUILDING"),
    };
    // Ids 87 to 98 in pairs and rows 4 to 9, directly followed by the philosophy heading in row
    // 10.
    for (size_t i = 0; i < SLOTS.size(); ++i)
    {
        const int slot = SLOTS[i];
        e.push_back(Line(87 + 2 * static_cast<int>(i), 88 + 2 * static_cast<int>(i), c1, Y(4 + i), BUILDING_KEYS[i],
                         [&c, slot] { return Percent(CITY_Percent(c.GetBuildingEfficiency(slot))); }));
    }
    e.push_back(Heading(71, C, Y(10), "LOCALTEXT_BRARYMANAGEMENT_PHIL_INFLUENCE"));
    // The aspect is the number CITY_PhilosophyBonus expects and is not the row's index: 6 is
    // skipped, so the seventh row asks for 7.
    const struct
    {
        const char* key;
        int aspect;
    } bonuses[] = {{"LOCALTEXT_BRARYMANAGEMENT_HAPP_BONUS", 0},       {"LOCALTEXT_BRARYMANAGEMENT_PRODUCTION_BONUS", 1},
                   {"LOCALTEXT_BRARYMANAGEMENT_CUL_BONUS", 2},        {"LOCALTEXT_BRARYMANAGEMENT_TRADE_BONUS", 3},
                   {"LOCALTEXT_BRARYMANAGEMENT_MAX_RECRUITMENT_BONUS", 4},
                   {"LOCALTEXT_BRARYMANAGEMENT_NEW_RECRUIT_COMBAT_SKILL", 5},
                   {"LOCALTEXT_BRARYMANAGEMENT_NEW_RECRUIT_HONOUR_BONUS", 7}};
    // The count must match the table above. The last row uses ids 111 and 112, and 113 is already
    // the expenses heading, so an eighth row would need other ids.
    for (int i = 0; i < 7; ++i)
    {
        const int aspect = bonuses[i].aspect;
        e.push_back(Line(99 + 2 * i, 100 + 2 * i, c1, Y(11 + i), bonuses[i].key,
                         [&c, aspect] { return Percent(CITY_PhilosophyBonus(c, aspect)); }));
    }
    for (SUiPageRow& row : e)
        m_Group.Add(CPt2i(C_VALUE - row.x, 0), {row});
}

// Has to come before Show and Hide, which work on the blocks created here.
void CCityInfoPage::Init(CDDDialog& screen) { m_Group.Build(screen, false); }

// The order counts: the group's Show makes every row visible, so the unused army and fleet rows
// can only be hidden after it. The visibility is decided again at each call, which follows armies
// gained or lost since the last one.
void CCityInfoPage::Show(CDDDialog& screen)
{
    m_Group.Refresh(screen);
    m_Group.Show(screen, true);
    // Only as many army and fleet rows as the city has armies and fleets (at most four each).
    const size_t land = CITY_ArmiesOfKind(m_City, CWorldArmy::KIND_LAND).size();
    const size_t fleets = CITY_ArmiesOfKind(m_City, CWorldArmy::KIND_FLEET).size();
    // Label and value are switched together. With two land armies, i = 0 and 1 stay visible and
    // blocks 148, 149, 153 and 154 are hidden; with five, the fifth has no row.
    for (int i = 0; i < MAX_ARMY_ROWS; ++i)
    {
        for (int id : {146 + i, 151 + i})
            if (CTextBlock* block = screen.GetTextBlock(id))
                block->SetVisible(static_cast<size_t>(i) < land);
        for (int id : {159 + i, 164 + i})
            if (CTextBlock* block = screen.GetTextBlock(id))
                block->SetVisible(static_cast<size_t>(i) < fleets);
    }
}

// Hides the whole group, the army rows included; the next Show works out again which of them to
// reveal.
void CCityInfoPage::Hide(CDDDialog& screen) { m_Group.Show(screen, false); }
