// The slider's pixel <-> value arithmetic, one table per shape as the screens lay them out, the damaged
// geometry that used to divide by zero, and the one clamp for a dragged knob.
#include "support/CapturedLog.h"
#include "ui/Slider.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace
{
// A track as the city hall lays its building rows out: x 341, 101 pixels wide (the knob's travel is
// 333 .. 434); the width 120 makes fractions (119 steps).
SUiSliderGeometry Track(int x, int width, int y = 184, int height = 10, int knobWidth = 16)
{
    SUiSliderGeometry g;
    g.trackX = x;
    g.trackY = y;
    g.trackWidth = width;
    g.trackHeight = height;
    g.knobWidth = knobWidth;
    return g;
}

struct PlaceCase
{
    double value;
    int pos;
};
struct ValueCase
{
    int pos;
    double value;
};

// ----- the centred knob: a budget 0..limit ------------------------------------------------------

TEST(UiSlider, CentredSliderBudgetTable)
{
    const CUiSlider s(UI_CentredBudgetSlider(1000), Track(341, 101));
    EXPECT_EQ(s.TravelStart(), 333);
    EXPECT_EQ(s.TravelEnd(), 434);
    // Knob from budget: exact ends; inside start + round(v * 100 / 1000).
    const PlaceCase place[] = {
        {0, 333}, {1, 333}, {5, 334}, {14, 334}, {15, 335}, {500, 383}, {994, 432}, {995, 433}, {999, 433},
        {1000, 434}, {1500, 434} /* above the limit: clamped */, {-20, 333},
    };
    for (const auto& c : place)
        EXPECT_EQ(s.KnobPos(c.value), std::optional<int>(c.pos)) << "budget " << c.value;
    // Budget from knob: the ends give exactly 0 and the limit; inside round(1000 / 100 * (x - 333)).
    const ValueCase back[] = {
        {333, 0}, {300, 0}, {334, 10}, {383, 500}, {432, 990}, {433, 1000}, {434, 1000}, {500, 1000},
    };
    for (const auto& c : back)
        EXPECT_EQ(s.ValueAt(c.pos), c.value) << "x " << c.pos;
}

// Halves round up, exactly: with 119 steps a budget of 238 puts 1 at half a pixel.
TEST(UiSlider, CentredSliderHalvesRoundUpAndFractionsFall)
{
    const CUiSlider s(UI_CentredBudgetSlider(238), Track(341, 120));
    const PlaceCase place[] = {{1, 334}, {2, 334}, {3, 335}, {237, 452}, {238, 453}};
    for (const auto& c : place)
        EXPECT_EQ(s.KnobPos(c.value), std::optional<int>(c.pos)) << "budget " << c.value;
    const CUiSlider seven(UI_CentredBudgetSlider(7), Track(341, 120));
    const PlaceCase sevens[] = {{1, 350}, {2, 367}, {3, 384}, {6, 435}, {7, 453}};
    for (const auto& c : sevens)
        EXPECT_EQ(seven.KnobPos(c.value), std::optional<int>(c.pos)) << "budget " << c.value;
    const ValueCase back[] = {{341, 0} /* 8 * 7 / 119 = 0.47 */, {342, 1}, {350, 1}, {452, 7}};
    for (const auto& c : back)
        EXPECT_EQ(seven.ValueAt(c.pos), c.value) << "x " << c.pos;
}

// A rate in percent: the city hall tests the ends on the rounded percentage, the palace's tax on the
// rate itself; back, the fraction is kept and the ends are exactly 0 and 100.
TEST(UiSlider, CentredSliderRateTable)
{
    const CUiSlider hall(UI_CentredRateSlider(true), Track(80, 101));
    const CUiSlider palace(UI_CentredRateSlider(false), Track(80, 101));
    struct RateCase
    {
        double percent;
        int hallX;
        int palaceX;
    };
    const RateCase cases[] = {
        {0, 72, 72}, {0.4, 72, 72}, {0.6, 73, 73}, {50, 122, 122}, {99.4, 171, 171}, {99.6, 173, 172}, {100, 173, 173},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(hall.KnobPos(c.percent), std::optional<int>(c.hallX)) << c.percent << "%";
        EXPECT_EQ(palace.KnobPos(c.percent), std::optional<int>(c.palaceX)) << c.percent << "%";
    }
    EXPECT_EQ(hall.ValueAt(72) * 0.01, 0.0);
    EXPECT_EQ(hall.ValueAt(60) * 0.01, 0.0);
    EXPECT_EQ(hall.ValueAt(173) * 0.01, 1.0);
    EXPECT_EQ(hall.ValueAt(200) * 0.01, 1.0);
    EXPECT_DOUBLE_EQ(hall.ValueAt(73) * 0.01, 0.01);
    EXPECT_DOUBLE_EQ(hall.ValueAt(122) * 0.01, 0.5);
    EXPECT_DOUBLE_EQ(hall.ValueAt(171) * 0.01, 0.99);
    EXPECT_EQ(hall.ValueAt(172) * 0.01, 1.0); // w - 1 steps in: the whole rate
    const CUiSlider wide(UI_CentredRateSlider(false), Track(80, 120));
    EXPECT_DOUBLE_EQ(wide.ValueAt(73) * 0.01, (100.0 / 119) * 0.01);
}

// Limit 0 with a budget above it puts the knob at the start, and every knob gives 0.
TEST(UiSlider, CentredSliderLimitZeroPutsTheKnobAtTheStart)
{
    const CUiSlider s(UI_CentredBudgetSlider(0), Track(341, 101));
    EXPECT_EQ(s.KnobPos(50), std::optional<int>(333));
    EXPECT_EQ(s.KnobPos(0), std::optional<int>(333));
    for (int x : {300, 333, 380, 434, 500})
        EXPECT_EQ(s.ValueAt(x), 0.0) << x;
}

// ----- the right-edge knob: min..max and the count 1..80 ---------------------------------------

// The amount selection: bar at x 65, 200 pixels, knob 16 wide; floor placement, values from the
// minimum. A range of 1,000 on 200 pixels divided by zero in integer maths.
TEST(UiSlider, RightEdgeSliderAmountTable)
{
    const CUiSlider s(UI_RightEdgeSlider(0, 1000, EUiRounding::Floor, true), Track(65, 200));
    const PlaceCase place[] = {{0, 49}, {3, 49}, {7, 50}, {500, 149}, {999, 248}, {1000, 249}, {4000, 249}, {-5, 49}};
    for (const auto& c : place)
        EXPECT_EQ(s.KnobPos(c.value), std::optional<int>(c.pos)) << "amount " << c.value;
    const ValueCase back[] = {{0, 0}, {65, 0}, {66, 5}, {67, 10}, {165, 500}, {264, 995}, {265, 1000}, {900, 1000}};
    for (const auto& c : back)
        EXPECT_EQ(s.ValueAt(c.pos), c.value) << "cursor " << c.pos;

    const CUiSlider tens(UI_RightEdgeSlider(10, 13, EUiRounding::Floor, true), Track(65, 200));
    const PlaceCase tensPlace[] = {{10, 49}, {11, 115}, {12, 182}, {13, 249}};
    for (const auto& c : tensPlace)
        EXPECT_EQ(tens.KnobPos(c.value), std::optional<int>(c.pos)) << "amount " << c.value;
    const ValueCase tensBack[] = {{66, 11}, {131, 11}, {132, 12}, {198, 12}, {199, 13}, {264, 13}};
    for (const auto& c : tensBack)
        EXPECT_EQ(tens.ValueAt(c.pos), c.value) << "cursor " << c.pos;
}

// The recruitment count: 1..80, rounded placement, the ceiling counted from 0.
TEST(UiSlider, RightEdgeSliderCountTable)
{
    const CUiSlider s(UI_RightEdgeSlider(1, 80, EUiRounding::HalfUp, false), Track(185, 158, 0, 8, 10));
    const PlaceCase place[] = {{0, 175}, {1, 175}, {2, 177}, {40, 253}, {79, 331}, {80, 333}, {90, 333}};
    for (const auto& c : place)
        EXPECT_EQ(s.KnobPos(c.value), std::optional<int>(c.pos)) << "count " << c.value;
    const ValueCase back[] = {{100, 1}, {185, 1}, {186, 1}, {187, 1}, {188, 2}, {264, 40}, {342, 79}, {343, 80}, {400, 80}};
    for (const auto& c : back)
        EXPECT_EQ(s.ValueAt(c.pos), c.value) << "cursor " << c.pos;
    // 100 pixels: (N - 1) * 100 / 79, rounded.
    const CUiSlider narrow(UI_RightEdgeSlider(1, 80, EUiRounding::HalfUp, false), Track(185, 100, 0, 8, 10));
    EXPECT_EQ(narrow.KnobPos(2), std::optional<int>(176));
    EXPECT_EQ(narrow.KnobPos(41), std::optional<int>(226)); // 40 * 100 / 79 = 50.6
    EXPECT_EQ(narrow.ValueAt(186), 1.0);                    // ceil(0.79)
    EXPECT_EQ(narrow.ValueAt(187), 2.0);                    // ceil(1.58)
}

TEST(UiSlider, RightEdgeSliderMaximumEqualToMinimumStaysAtTheMinimum)
{
    const CUiSlider s(UI_RightEdgeSlider(50, 50, EUiRounding::Floor, true), Track(65, 200));
    EXPECT_EQ(s.KnobPos(50), std::optional<int>(49));
    EXPECT_EQ(s.KnobPos(80), std::optional<int>(49));
    for (int c : {0, 65, 66, 150, 265, 400})
        EXPECT_EQ(s.ValueAt(c), 50.0) << c;
    const CUiSlider reversed(UI_RightEdgeSlider(50, 20, EUiRounding::Floor, true), Track(65, 200));
    EXPECT_EQ(reversed.KnobPos(30), std::optional<int>(49));
    EXPECT_EQ(reversed.ValueAt(150), 50.0);
}

// ----- the vertical knob: a share 0..100 % from the bottom -------------------------------------

TEST(UiSlider, VerticalSliderShareTable)
{
    const CUiSlider s(UI_VerticalPercentSlider(), Track(40, 10, 230, 100));
    const PlaceCase place[] = {{0, 330}, {25, 305}, {100, 230}, {33.3, 297}, {33.5, 297} /* 296.5 up */};
    for (const auto& c : place)
        EXPECT_EQ(s.KnobPos(c.value), std::optional<int>(c.pos)) << "share " << c.value;
    const CUiSlider tall(UI_VerticalPercentSlider(), Track(40, 10, 230, 150));
    const PlaceCase tallPlace[] = {{0, 380}, {25, 343}, {33, 331}, {100, 230}};
    for (const auto& c : tallPlace)
        EXPECT_EQ(tall.KnobPos(c.value), std::optional<int>(c.pos)) << "share " << c.value;
    const ValueCase back[] = {{380, 0}, {343, 25}, {331, 33}, {230, 100}, {379, 1}};
    for (const auto& c : back)
        EXPECT_EQ(tall.ValueAt(c.pos), c.value) << "y " << c.pos;
    // Shares outside 0..100 are the site's to log; the kit tells and places them at the end.
    EXPECT_FALSE(s.Contains(120));
    EXPECT_FALSE(s.Contains(-1));
    EXPECT_EQ(s.KnobPos(120), std::optional<int>(230));
}

// ----- damaged geometry --------------------------------------------------------------------------

TEST(UiSlider, SliderGeometryATrackUnderTwoPixelsPlacesNothingAndLogs)
{
    for (const SUiSliderSpec& spec : {UI_CentredBudgetSlider(100), UI_RightEdgeSlider(0, 10, EUiRounding::Floor, true),
                                      UI_VerticalPercentSlider()})
        for (int length : {0, 1})
        {
            rt::CapturedLog log;
            const CUiSlider s(spec, Track(10, length, 10, length));
            EXPECT_FALSE(s.IsUsable());
            EXPECT_EQ(s.KnobPos(5), std::nullopt);
            EXPECT_EQ(s.ValueAt(11), spec.minimum);
            EXPECT_TRUE(log.Contains("CUiSlider::KnobPos - a track of " + std::to_string(length) +
                                     " pixels places no knob\n"));
        }
}

// ----- the clamp of a dragged knob ----------------------------------------------------------------

TEST(UiSlider, SliderClampHoldsTheMouseToTheTravel)
{
    const CUiSlider centred(UI_CentredBudgetSlider(1000), Track(341, 101));
    struct ClampCase
    {
        int mouse;
        bool outside;
        int knob;
    };
    for (const auto& c : {ClampCase{300, true, 333}, ClampCase{333, false, 333}, ClampCase{400, false, 400},
                          ClampCase{434, false, 434}, ClampCase{435, true, 434}})
    {
        const SUiKnobClamp r = centred.Clamp(c.mouse);
        EXPECT_TRUE(r.trackFound);
        EXPECT_EQ(r.outside, c.outside) << c.mouse;
        EXPECT_EQ(r.knob, c.knob) << c.mouse;
    }
    const CUiSlider edge(UI_RightEdgeSlider(0, 100, EUiRounding::Floor, true), Track(65, 200));
    EXPECT_EQ(edge.Clamp(10).knob, 49);
    EXPECT_EQ(edge.Clamp(150).knob, 134);
    EXPECT_EQ(edge.Clamp(999).knob, 249);
    const CUiSlider vertical(UI_VerticalPercentSlider(), Track(40, 10, 230, 100));
    EXPECT_EQ(vertical.Clamp(100).knob, 230);
    EXPECT_EQ(vertical.Clamp(400).knob, 330);
}

TEST(UiSlider, SliderClampAMissingTrackLogsTheSitesLine)
{
    rt::CapturedLog log;
    CUiSlider s(UI_CentredBudgetSlider(1000), Track(341, 101));
    const SUiKnobClamp r = s.ClampDragged(nullptr, 500, "CDDDlgCityHallManagement::SliderIsDraggedOutOfRange", 3);
    EXPECT_FALSE(r.trackFound);
    EXPECT_FALSE(r.outside);
    EXPECT_EQ(r.knob, 500);
    EXPECT_TRUE(log.Contains(
        "CDDDlgCityHallManagement::SliderIsDraggedOutOfRange- Slider bar number 3 sprite does not exist.\n"));
}
} // namespace
