/*
 * Turns slider values into knob pixels and back. A spec from one of the factory functions and a
 * geometry read from the sprites make a slider: KnobPos places the knob, Clamp or ClampDragged
 * holds the mouse to the travel, and ValueAt reads the value at a coordinate. A change to
 * TravelStart or TravelEnd must be matched in KnobPos, whose right-edge and vertical branches work
 * out bounds from the geometry themselves.
 */
#include "ui/Slider.h"

#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "engine/DDSprite.h"

#include <algorithm>
#include <cmath>

double UI_ApplyRounding(EUiRounding rounding, double x)
{
    switch (rounding)
    {
    case EUiRounding::HalfUp:
        // Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2, where std::round
        // would give -3.
        return std::floor(x + 0.5);
    case EUiRounding::Floor:
        return std::floor(x);
    case EUiRounding::Ceil:
        return std::ceil(x);
    case EUiRounding::None:
        break;
    }
    return x;
}

SUiSliderSpec UI_CentredBudgetSlider(double limit)
{
    SUiSliderSpec spec;
    spec.maximum = limit;
    return spec;
}

SUiSliderSpec UI_CentredRateSlider(bool endsOnRoundedPercent)
{
    SUiSliderSpec spec;
    // Only the value read back keeps its fraction; the knob is still placed on a whole pixel.
    spec.valueRounding = EUiRounding::None;
    spec.endsOnRoundedValue = endsOnRoundedPercent;
    return spec;
}

SUiSliderSpec UI_RightEdgeSlider(int minimum, int maximum, EUiRounding placeRounding, bool stepsFromMinimum)
{
    SUiSliderSpec spec;
    spec.shape = EUiSliderShape::RightEdge;
    spec.minimum = minimum;
    spec.maximum = maximum;
    spec.placeRounding = placeRounding;
    spec.valueRounding = EUiRounding::Ceil;
    spec.stepsFromMinimum = stepsFromMinimum;
    return spec;
}

SUiSliderSpec UI_VerticalPercentSlider()
{
    SUiSliderSpec spec;
    spec.shape = EUiSliderShape::Vertical;
    return spec;
}

SUiSliderGeometry UI_SliderGeometry(const CDDSprite* track, const CDDSprite* knob)
{
    SUiSliderGeometry geo;
    // Without a track the width and height stay 0, which KnobPos and ValueAt treat as too short.
    if (track)
    {
        geo.trackX = track->GetX();
        geo.trackY = track->GetY();
        geo.trackWidth = track->GetWidth();
        geo.trackHeight = track->GetHeight();
    }
    if (knob)
        geo.knobWidth = knob->GetWidth();
    return geo;
}

int CUiSlider::TrackLength() const
{
    return m_Spec.shape == EUiSliderShape::Vertical ? m_Geo.trackHeight : m_Geo.trackWidth;
}

int CUiSlider::TravelStart() const
{
    switch (m_Spec.shape)
    {
    case EUiSliderShape::Centred:
        return m_Geo.trackX - m_Spec.knobOffset;
    case EUiSliderShape::RightEdge:
        return m_Geo.trackX;
    case EUiSliderShape::Vertical:
        return m_Geo.trackY;
    }
    return 0;
}

int CUiSlider::TravelEnd() const
{
    return TravelStart() + TrackLength();
}

std::optional<int> CUiSlider::KnobPos(double value) const
{
    const int length = TrackLength();
    if (length < 2)
    {
        WLIB_Log(75, "CUiSlider::KnobPos - a track of %d pixels places no knob\n", length);
        return std::nullopt;
    }
    const double range = Range();
    // std::clamp needs its bounds in order, so a range of zero or less takes the minimum without
    // calling it.
    const double v = range <= 0.0 ? m_Spec.minimum : std::clamp(value, m_Spec.minimum, m_Spec.maximum);
    const double offset = v - m_Spec.minimum;
    switch (m_Spec.shape)
    {
    case EUiSliderShape::Centred:
    {
        // With the flag set, 99.6 of 0..100 tests as 100 and goes to the travel's end; without it
        // the formula below places it.
        const double tested = m_Spec.endsOnRoundedValue ? UI_ApplyRounding(EUiRounding::HalfUp, v) : v;
        if (range <= 0.0 || tested <= m_Spec.minimum)
            return TravelStart();
        if (tested >= m_Spec.maximum)
            return TravelEnd();
        // For track x 100, width 101, offset 8 and range 0..100 the travel is 92..193, and the
        // value 50 lands on 92 + 50 * 100 / 100 = 142.
        return TravelStart() + WLIB_Trunc(UI_ApplyRounding(m_Spec.placeRounding, offset * (length - 1) / range));
    }
    case EUiSliderShape::RightEdge:
    {
        const int k = m_Geo.knobWidth;
        if (range <= 0.0 || v <= m_Spec.minimum)
            return m_Geo.trackX - k;
        if (v >= m_Spec.maximum)
            return m_Geo.trackX + length - k;
        // The rounding covers the edge's whole screen coordinate, and the knob width comes off
        // afterwards: x 100, width 200, knob 10 and value 25 of 0..100 give 150 - 10 = 140.
        return WLIB_Trunc(UI_ApplyRounding(m_Spec.placeRounding, offset * length / range + m_Geo.trackX)) - k;
    }
    case EUiSliderShape::Vertical:
    {
        if (range <= 0.0)
            return TravelEnd();
        return WLIB_Trunc(UI_ApplyRounding(m_Spec.placeRounding, m_Geo.trackY + length - offset * length / range));
    }
    }
    return std::nullopt;
}

double CUiSlider::ValueAt(int pos) const
{
    const int length = TrackLength();
    const double range = Range();
    if (length < 2 || range <= 0.0)
        return m_Spec.minimum;
    switch (m_Spec.shape)
    {
    case EUiSliderShape::Centred:
        if (pos >= TravelEnd())
            return m_Spec.maximum;
        if (pos <= TravelStart())
            return m_Spec.minimum;
        return m_Spec.minimum +
               UI_ApplyRounding(m_Spec.valueRounding, static_cast<double>(pos - TravelStart()) * range / (length - 1));
    case EUiSliderShape::RightEdge:
    {
        if (pos >= TravelEnd())
            return m_Spec.maximum;
        if (pos <= TravelStart())
            return m_Spec.minimum;
        // For 1..80 on a 160 pixel track, one pixel in gives 79 / 160 = 0.49, which the ceiling
        // makes 1. That is the count itself with base 0; with the minimum as base it would be 2.
        const double steps =
            UI_ApplyRounding(m_Spec.valueRounding, static_cast<double>(pos - TravelStart()) * range / length);
        return (m_Spec.stepsFromMinimum ? m_Spec.minimum : 0.0) + steps;
    }
    case EUiSliderShape::Vertical:
        // There are no end tests here, so a coordinate outside the travel gives a value outside
        // the range; clamp it first. With track y 10 and height 200, y 60 gives (210 - 60) * 100 /
        // 200 = 75.
        return m_Spec.minimum +
               UI_ApplyRounding(m_Spec.valueRounding, static_cast<double>(TravelEnd() - pos) * range / length);
    }
    return m_Spec.minimum;
}

SUiKnobClamp CUiSlider::Clamp(int mouse) const
{
    SUiKnobClamp out;
    out.trackFound = true;
    const int lo = TravelStart();
    const int hi = TravelEnd();
    out.outside = mouse < lo || mouse > hi;
    // The std::max keeps the bounds in order for std::clamp if the track length is negative.
    out.mouse = std::clamp(mouse, lo, std::max(lo, hi));
    out.knob = m_Spec.shape == EUiSliderShape::RightEdge ? out.mouse - m_Geo.knobWidth : out.mouse;
    return out;
}

SUiKnobClamp CUiSlider::ClampDragged(const CDDSprite* track, int mouse, const char* owner, int number)
{
    if (!track)
    {
        WLIB_Log(75, "%s- Slider bar number %d sprite does not exist.\n", owner ? owner : "", number);
        SUiKnobClamp out;
        out.mouse = mouse;
        out.knob = mouse;
        return out;
    }
    const int knobWidth = m_Geo.knobWidth;
    // The null knob sets the width to 0, hence the copy put back after it. The new geometry stays
    // in the slider, so later KnobPos and ValueAt calls use it too.
    m_Geo = UI_SliderGeometry(track, nullptr);
    m_Geo.knobWidth = knobWidth;
    return Clamp(mouse);
}
