// The art of the screens' dialog kit: the slider tracks and knobs (horizontal and vertical) and the
// background of the palace's gold amount question.
#pragma once

#include <string>

// Horizontal track 201 x 8 (200 steps between its ends), its knob 16 x 28 in two cells (released,
// pressed); vertical track 8 x 101, its knob 28 x 16 in two cells.
constexpr int SAMPLE_SLIDER_TRACK_LENGTH = 201;
constexpr int SAMPLE_SLIDER_TRACK_THICKNESS = 8;
constexpr int SAMPLE_SLIDER_KNOB_WIDTH = 16;
constexpr int SAMPLE_SLIDER_KNOB_HEIGHT = 28;

bool WriteDialogKitSampleData(std::string& error);
