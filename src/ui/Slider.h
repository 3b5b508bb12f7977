// Sliders of the screens: a track sprite with a knob dragged along it. One type in three shapes, the
// pixel <-> value arithmetic in double, each site's rounding a parameter, and one clamp for a dragged
// knob.
//
//   Centred    horizontal; the knob's image is centred on the track's end points by an offset (8): its
//              x runs from track x - 8 to track x + w - 8. A value v of minimum..maximum (a budget, or a
//              rate given in percent) inside the ends sits at
//              travel start + round((v - minimum) * (w - 1) / (maximum - minimum)); the ends are exact.
//              Back: the ends give exactly the minimum or maximum, inside
//              rounding((x - travel start) * (maximum - minimum) / (w - 1)) + minimum.
//   RightEdge  horizontal; the knob's right edge marks the value: knob x = rounding(X + (v - minimum) *
//              W / (maximum - minimum)) - knob width, the ends at X - K and X + W - K. Back from the
//              cursor c: c <= X the minimum, c >= X + W the maximum, inside base + ceil((c - X) *
//              (maximum - minimum) / W), the base being the minimum (the amount selection) or 0 (the
//              recruitment count, whose ceiling already starts at 1).
//   Vertical   the knob's y runs over the track's height h from the bottom (the minimum) to the top:
//              y = rounding(y0 + h - (v - minimum) * h / (maximum - minimum)); back:
//              rounding((y0 + h - y) * (maximum - minimum) / h) + minimum.
//
// Quotients are taken as one division of the exact products, so a value that lies on a pixel (or a
// half pixel) falls on it, not an ulp beside it.
//
// Damaged geometry never divides by zero: a value is clamped to minimum..maximum before it is placed;
// maximum = minimum (or below) places the knob at the travel's start and every knob position gives the
// minimum; a track under 2 pixels (or none) places nothing and logs. A track is taken from the sprite's
// size: the geometry is the caller's to give.
#pragma once

#include <optional>

class CDDSprite;

enum class EUiSliderShape
{
    Centred,
    RightEdge,
    Vertical,
};

enum class EUiRounding
{
    None,   // the fraction is kept (a rate)
    HalfUp, // floor(x + 0.5)
    Floor,
    Ceil,
};

struct SUiSliderSpec
{
    EUiSliderShape shape = EUiSliderShape::Centred;
    double minimum = 0.0;
    double maximum = 100.0;
    EUiRounding placeRounding = EUiRounding::HalfUp; // knob from value
    EUiRounding valueRounding = EUiRounding::HalfUp; // value from knob (Ceil for the right edge)
    // Centred: the ends are tested on the value rounded half up (a rate placed from its rounded
    // percentage, the city hall) instead of the value itself (the palace's tax).
    bool endsOnRoundedValue = false;
    // RightEdge: the value from the cursor starts from the minimum (true) or from 0 (the count 1..80,
    // whose ceiling starts at 1 by itself).
    bool stepsFromMinimum = true;
    int knobOffset = 8; // Centred: the knob's x at the track's start is track x - offset
};

// The centred knob of a budget 0..limit (rounded back) or of a rate given in percent 0..100 (not rounded
// back: the site multiplies by 0.01); the right-edge knob of min..max; the vertical knob of 0..100.
SUiSliderSpec UI_CentredBudgetSlider(double limit);
SUiSliderSpec UI_CentredRateSlider(bool endsOnRoundedPercent);
SUiSliderSpec UI_RightEdgeSlider(int minimum, int maximum, EUiRounding placeRounding, bool stepsFromMinimum);
SUiSliderSpec UI_VerticalPercentSlider();

// The track and knob a slider is laid out with (screen or dialog coordinates, as the mouse is).
struct SUiSliderGeometry
{
    int trackX = 0;
    int trackY = 0;
    int trackWidth = 0;
    int trackHeight = 0;
    int knobWidth = 0; // the right edge's K
};
// From the sprites (a null knob gives knob width 0); a null track gives an empty track.
SUiSliderGeometry UI_SliderGeometry(const CDDSprite* track, const CDDSprite* knob);

// Where a knob ended after the clamp: the travel's bound when the mouse was outside it.
struct SUiKnobClamp
{
    bool trackFound = false; // false: the log line was written and the mouse stays as it is
    bool outside = false;    // the mouse lay beyond the knob's travel
    int mouse = 0;           // the mouse coordinate clamped to the travel
    int knob = 0;            // the knob's coordinate for it (the right edge subtracts the knob width)
};

class CUiSlider
{
public:
    CUiSlider(const SUiSliderSpec& spec, const SUiSliderGeometry& geometry) : m_Spec(spec), m_Geo(geometry) {}

    const SUiSliderSpec& Spec() const { return m_Spec; }
    const SUiSliderGeometry& Geometry() const { return m_Geo; }
    // The track's length along the knob's way (width, or height for the vertical shape).
    int TrackLength() const;
    // Whether the track is long enough (2 pixels) to place a knob on.
    bool IsUsable() const { return TrackLength() >= 2; }
    // The bounds of the mouse coordinate along the track (centred: the knob's travel; right edge: the
    // track; vertical: top .. bottom).
    int TravelStart() const;
    int TravelEnd() const;

    // The knob's x (y for the vertical shape) for the value, clamped to the range first; nothing (and a
    // log line) on a track under 2 pixels.
    std::optional<int> KnobPos(double value) const;
    // The value the knob (centred, vertical) or the cursor (right edge) at the coordinate stands for.
    // A track under 2 pixels gives the minimum.
    double ValueAt(int pos) const;
    // Whether the value lies within minimum..maximum (a site that logs values it cannot show asks).
    bool Contains(double value) const { return value >= m_Spec.minimum && value <= m_Spec.maximum; }

    // The one clamp for a dragged knob: the mouse coordinate held to the travel. Without a track (null
    // sprite) it writes "<owner>- Slider bar number <number> sprite does not exist.\n" at level 75 and
    // answers trackFound false. With a track the geometry is taken from it (as the site's check looks
    // the track up at each move).
    SUiKnobClamp ClampDragged(const CDDSprite* track, int mouse, const char* owner, int number);
    // The same on the geometry the slider was made with.
    SUiKnobClamp Clamp(int mouse) const;

private:
    double Range() const { return m_Spec.maximum - m_Spec.minimum; }

    SUiSliderSpec m_Spec;
    SUiSliderGeometry m_Geo;
};

// A rounding applied to x (None gives x).
double UI_ApplyRounding(EUiRounding rounding, double x);
