// The sample opening video: a short clip (file id 1) of a sun rising over hills, with a soft chord,
// encoded as a Motion-JPEG AVI through the platform's encoder. Same bytes on every run.
#pragma once

#include <string>

// The clip's shape: 320 x 240 (4:3) at 15 pictures a second for 3 seconds, 22,050 Hz mono sound.
constexpr int SAMPLE_VIDEO_WIDTH = 320;
constexpr int SAMPLE_VIDEO_HEIGHT = 240;
constexpr int SAMPLE_VIDEO_FPS = 15;
constexpr int SAMPLE_VIDEO_FRAMES = 45;
constexpr int SAMPLE_VIDEO_SOUND_RATE = 22050;

// Writes the opening video under its game path, relative to the current folder (the game folder).
bool WriteVideoSampleData(std::string& error);
