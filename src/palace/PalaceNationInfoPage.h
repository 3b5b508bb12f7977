// The palace's national information page (tab 14, the page the palace opens on): the nation's name, the
// ruler with spouse and children, the nation's figures in label-and-value lines, a line for each of its
// first four world armies (the rest "not applicable"), and the national tax slider, the page's only
// control. Right clicks on the family's portraits open their cards through the palace (their image sets
// are the portraits' person id + 100043).
//
// Layout (screen = palace coordinates): background sprite 8 at (0, 0); the title block 763709 at (427, 6);
// the ruler's holder 359150 at (480, 60) and portrait 257617 at (485, 65); the spouse's 359151 at
// (570, 80) and 257618; the children's holders 359153 + i at (300 + 90 i, 185), portraits 257620 + i; the
// figures from y 315 every 20 px, labels at x 50 (values 240) and x 375 (values 545), the army lines'
// labels at 385 (values 555); the tax bar 767200 at (55, 485), its knob 767202 at y 477, the tax label at
// (50, 455) and the rate at (240, 455). Every text in font 13. The figure and army lines are page rows
// (ui/PageTable.h) in the screens' text group (city/CityTextGroup.h): labels padded with dots up to their
// value column, built once, the values written again each time the page is shown.
#pragma once

#include "city/CityTextGroup.h"
#include "palace/PalacePage.h"

#include <cstdint>
#include <string>
#include <vector>

class CNation;
class CPalace;
class CPerson;

// The nation's figures, summed over its cities with the read-only functions.
struct SPalaceNationFigures
{
    int64_t population = 0;
    int64_t gold = 0;
    int64_t income = 0;   // the cities' income bases (population x income per head, as the last turn left it)
    int64_t expense = 0;  // building budgets with the persons counted
    int32_t cities = 0;
    int32_t taxCollected = 0;
    int32_t immigration = 0; // always 0
    int64_t militaryUnits = 0;
    int64_t armyUnits = 0;
    int64_t reserveUnits = 0;
    int64_t supply = 0;
    int32_t armies = 0;   // the nation's world armies plus the cities' army lists
};
SPalaceNationFigures PALACE_NationFigures(const CNation& nation);

// The ruler's children among his family (other nations' left out), in the family's order.
std::vector<CPerson*> PALACE_RulerChildren(const CNation& nation);

// The ruler's title by his civilisation and sex (a civilisation outside 1 .. 8 takes Rome's).
int PALACE_RulerTitleText(const CPerson* ruler);

// The tax knob: its x for a rate (the bar at x0, w wide; the ends exact), and the rate at a knob x (held
// to the travel x0 - 8 .. x0 + w - 8; the ends exactly 0 and 1).
int PALACE_TaxKnobX(double dRate, int x0, int w);
double PALACE_TaxRateAt(int knobX, int x0, int w);

class CPalaceNationInfoPage : public CPalacePage
{
public:
    static constexpr int BACKGROUND = 8, BACKGROUND_SET = 15;
    static constexpr int TITLE = 763709;
    static constexpr int RULER_CAPTION = 51078, SPOUSE_CAPTION = 51079, CHILDREN_CAPTION = 51081;
    static constexpr int RULER_HOLDER = 359150, SPOUSE_HOLDER = 359151, CHILD_HOLDERS = 359153;
    static constexpr int RULER_PORTRAIT = 257617, SPOUSE_PORTRAIT = 257618, CHILD_PORTRAITS = 257620;
    static constexpr int MAX_CHILDREN = 5;
    static constexpr int TAX_BAR = 767200, TAX_KNOB = 767202, TAX_BAR_SET = 153114, TAX_KNOB_SET = 153113;
    static constexpr int TAX_LABEL = 158154, TAX_VALUE = 158155;
    static constexpr int ARMY_LABELS = 763747, ARMY_VALUES = 763752, ARMY_LINES = 4;
    // The text blocks of the figures and army lines (labels, values and the armies' heading).
    static constexpr IdRange FIGURE_TEXTS{763710, 46};
    static constexpr int FONT = 13;
    static constexpr int TEXT_Z = 32667;

    CPalaceNationInfoPage(CPalace& palace);

    void Build() override;
    void Show(bool bShow) override;
    void OnMouseMove(const CPt2i& point) override;

    // The knob placed from the nation's rate; the rate set from the knob (while it is held) and shown.
    void SetTaxSliderFromNation();
    void SetTaxFromSlider();

private:
    void BuildFamily();
    void ShowRulerFamily(bool bShow);
    // The figure and army lines as page rows (ui/PageTable.h), their values read from m_Sums.
    void AddFigureRows();
    std::u16string ArmyLine(int nLine) const;

    CPalace& m_Host;
    CCityTextGroup m_Figures{FIGURE_TEXTS, FONT};
    SPalaceNationFigures m_Sums; // as the page was last shown
};
