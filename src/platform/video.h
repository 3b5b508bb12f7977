// The platform's video window: a player for AVI clips (and whatever else FFmpeg's demuxers read)
// shown in the main window, and a small encoder that writes such clips.
//
// A player is what the game knows as its video window: it is opened on a file, reports the clip's
// length and the play position in milliseconds, plays and stops, and shows the current picture in a
// rectangle of the main window's frame. Time comes from the platform clock, so a fake clock drives
// playback in tests. With the SDL back end the pictures are drawn with OpenGL into the frame and the
// clip's sound (when it has a stream FFmpeg decodes) goes to an SDL audio device of its own, opened
// at the first update after Play (a clip whose device does not open plays silently); the headless
// back end decodes the pictures and nothing else.
//
// FFmpeg is not linked: its libraries are opened by the first Open or EncodeVideo of the process. When
// they cannot be opened, one line on standard error says so, every Open fails (LastError names the
// library or function missing) and EncodeVideo refuses with that reason.
//
// The player belongs to the main thread. Nothing here exposes FFmpeg.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat
{

class VideoPlayer
{
public:
    VideoPlayer();
    ~VideoPlayer(); // closes the clip
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    // Opens a clip by its host path and decodes its first picture. A file that cannot be read, has no
    // picture stream FFmpeg decodes, pictures larger than 4096 x 4096 or no decodable first picture
    // fails (false); LastError() then tells why. An open clip is closed first.
    bool Open(const std::string& hostPath);
    bool IsOpen() const;
    const std::string& LastError() const;

    // The clip's length in milliseconds. It comes from the file's header; when the data ends before
    // the header says, the length becomes the end of the last picture once decoding gets there.
    int32_t GetLength() const;
    // The play position in milliseconds (0 .. length). While playing, the position follows the clock
    // and the pictures are decoded up to it.
    int32_t GetPosition();
    // The size of the clip's pictures (the source rectangle); 0 x 0 when nothing is open.
    void GetSourceSize(int* width, int* height) const;

    // Where the pictures are shown, in pixels of the main window's frame (origin top left). The frame
    // is 1024 x 768 unless SetFrameSize says otherwise. Until it is set, the whole frame.
    void SetFrameRect(int x, int y, int width, int height);
    void GetFrameRect(int* x, int* y, int* width, int* height) const;
    void SetFrameSize(int width, int height);

    // Plays from the current position; the clock starts now. Nothing without an open clip.
    void Play();
    // Holds the position and the picture; the sound pauses.
    void Stop();
    bool IsPlaying() const;
    // Stops and forgets the clip; the picture disappears from the window.
    void Close();

    // Decodes up to the current position (GetPosition does this too).
    void Update();

    // Draws the current picture into the back buffer of the main window's OpenGL context (the GL
    // state is left as it was). Present draws and shows the frame. Both do nothing headless or
    // without a current context.
    void Draw();
    void Present();

    // What has been decoded (tests and diagnostics).
    int GetPicturesShown() const;       // pictures that became current since Open
    int32_t GetPictureTime() const;     // time of the current picture in milliseconds, -1 before one
    bool HasSound() const;              // the clip's sound plays on an audio device (from the update after Play)
    // The current picture as rows of red-green-blue bytes, top row first (no padding).
    bool GetPictureRgb(std::vector<uint8_t>& rgb, int* width, int* height);

    struct Impl; // FFmpeg, audio and OpenGL state, private to the platform layer

private:
    std::unique_ptr<Impl> m;
};

// Draws the pictures of every player that is playing or holding a picture after Play, in the order
// they were started, into the current back buffer. A window's presentation calls this right before
// it shows a frame, so that the video stays on top of whatever the game drew, as a child window
// would. Nothing headless.
void DrawVideoOverlay();
// Whether DrawVideoOverlay has anything to draw (a clip playing, or holding its picture after Play).
bool IsVideoOverlayShown();

// ---------------------------------------------------------------------------------------------------
// The encoder: an AVI file with Motion-JPEG pictures and, optionally, 16-bit mono PCM sound. Every
// libavcodec build has both encoders. With the same parameters the bytes are the same on every run
// (bit-exact mode, one thread).
struct VideoEncodeParams
{
    int width = 320;            // 16 .. 4096, even
    int height = 240;           // 16 .. 4096, even
    int framesPerSecond = 15;   // 1 .. 60
    int frameCount = 45;        // 1 .. 36000
    int quality = 4;            // JPEG quantiser scale, 1 (best) .. 31
    // Fills one picture: `rgb` holds height rows of width red-green-blue triples, `pitch` bytes apart.
    std::function<void(int frame, uint8_t* rgb, int pitch)> drawFrame;
    // Sound: mono samples at soundRate (8000 .. 48000); empty for a silent clip.
    std::vector<int16_t> sound;
    int soundRate = 22050;
};

// Encodes the clip into `avi`. False with `error` set on bad parameters, an encoder failure or FFmpeg
// that could not be loaded.
bool EncodeVideo(const VideoEncodeParams& params, std::vector<uint8_t>& avi, std::string& error);

// Tests: while set, the player and the encoder find FFmpeg as if its libraries could not be opened.
void PretendVideoLibrariesMissing(bool missing);

} // namespace plat
