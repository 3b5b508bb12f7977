// The video window: clips decoded with FFmpeg, drawn with OpenGL into the main window's frame, their
// sound queued to an SDL audio device of their own. The encoder for sample clips is VideoEncoder.cpp.
#include "platform/video.h"

#include "platform/FfmpegLibraries.h"
#include "platform/PlatformInternal.h"
#include "platform/platform.h"
#include "platform/win32.h"

#include <SDL.h>
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>

#ifndef GL_CLAMP_TO_EDGE
#define GL_CLAMP_TO_EDGE 0x812F
#endif

namespace
{

constexpr int kMaxPictureSide = 4096;
// How far ahead of the play position packets are read, so that the sound queued to the audio device
// runs ahead of the pictures.
constexpr int kReadAheadMs = 500;
// Bound on the picture packets waiting for the decoder (files without usable time stamps).
constexpr size_t kMaxQueuedPackets = 512;
// Bound on the sound waiting in the audio device (about ten seconds of 48 kHz stereo).
constexpr uint32_t kMaxQueuedSoundBytes = 48000u * 4u * 10u;
// A clip whose header gives no length plays until its data ends.
constexpr int32_t kUnknownLength = std::numeric_limits<int32_t>::max() / 2;
// Consecutive decoder errors after which the rest of the clip is given up.
constexpr int kMaxDecodeErrors = 64;
// Containers the player opens: media files that do not refer to other files.
constexpr const char* kFormats = "avi,matroska,webm,mov,mp4,m4a,3gp,3g2,mj2,mpeg,mpegts,ogg,mjpeg";

using plat::detail::AvError;
using plat::detail::FfmpegApi;

int32_t ClampMs(int64_t ms)
{
    constexpr int64_t limit = int64_t{1} << 30;
    return static_cast<int32_t>(std::clamp<int64_t>(ms, -limit, limit));
}

// A time stamp relative to the stream's start, in milliseconds (damaged stamps saturate).
int32_t ToMs(const FfmpegApi& ff, int64_t ts, int64_t start, AVRational timeBase)
{
    if (timeBase.num <= 0 || timeBase.den <= 0)
        return 0;
    int64_t relative = 0;
    if (__builtin_sub_overflow(ts, start, &relative))
        relative = ts < 0 ? std::numeric_limits<int64_t>::min() / 2 : std::numeric_limits<int64_t>::max() / 2;
    relative = std::clamp<int64_t>(relative, std::numeric_limits<int64_t>::min() / 2,
                                   std::numeric_limits<int64_t>::max() / 2);
    return ClampMs(ff.av_rescale_q(relative, timeBase, AVRational{1, 1000}));
}

int NextPowerOfTwo(int v)
{
    int p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

bool SdlActive()
{
    return plat::IsInitialised() && !plat::IsHeadless();
}

} // namespace

namespace plat
{

struct VideoPlayer::Impl
{
    ~Impl() { Close(); }

    std::string error;
    // FFmpeg's functions: set by the first Open that found FFmpeg loaded; nothing of FFmpeg's exists
    // before that
    const detail::FfmpegApi* ff = nullptr;

    // demuxing and decoding
    AVFormatContext* fmt = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* sound = nullptr;
    int videoIndex = -1;
    int soundIndex = -1;
    AVRational videoTimeBase{0, 1};
    int64_t videoStart = 0;
    double frameMs = 40.0;
    int32_t length = 0;
    int sourceWidth = 0;
    int sourceHeight = 0;
    std::deque<AVPacket*> packets; // picture packets read but not yet decoded
    int32_t lastPacketMs = -1;
    bool demuxEnded = false;
    bool decoderFlushed = false;
    bool decoderEnded = false;
    bool endKnown = false;
    int decodeErrors = 0;

    AVFrame* scratch = nullptr;
    AVFrame* current = nullptr;
    AVFrame* pending = nullptr;
    bool hasCurrent = false;
    bool hasPending = false;
    int32_t currentMs = -1;
    int32_t pendingMs = 0;
    int picturesShown = 0;

    // the current picture as RGB with one extra column and row (copies of the last ones), so that
    // filtering at the picture's edges inside a larger texture does not reach foreign texels
    SwsContext* sws = nullptr;
    std::vector<uint8_t> rgb;
    int rgbWidth = 0;
    int rgbHeight = 0;
    int rgbLimit = 0;
    bool rgbStale = true;

    // playing
    bool playing = false;
    bool shown = false; // on screen: from Play until Close
    DWORD startTick = 0;
    int32_t startPosition = 0;
    int32_t heldPosition = 0;

    // where the pictures go
    int frameWidth = 1024;
    int frameHeight = 768;
    bool rectSet = false;
    int rectX = 0;
    int rectY = 0;
    int rectWidth = 0;
    int rectHeight = 0;

    struct Rect
    {
        int x, y, w, h;
    };
    // The clip's rectangle in frame pixels: the one set, or the whole frame.
    Rect ClipRect() const
    {
        return rectSet ? Rect{rectX, rectY, rectWidth, rectHeight} : Rect{0, 0, frameWidth, frameHeight};
    }

    // sound: decoded to 16-bit stereo at soundRate; what is decoded before the audio device opens
    // (at the first Play) waits in preroll
    bool audioSubsystem = false;
    SDL_AudioDeviceID audio = 0;
    int soundRate = 0;
    SwrContext* swr = nullptr;
    AVFrame* soundFrame = nullptr;
    std::vector<int16_t> soundBuffer;
    std::vector<int16_t> preroll;

    // OpenGL
    GLuint texture = 0;
    void* textureContext = nullptr;
    int textureWidth = 0;
    int textureHeight = 0;
    bool textureStale = true;

    bool Fail(const std::string& text)
    {
        error = text;
        Close();
        return false;
    }

    bool Open(const std::string& hostPath);
    void Close();
    bool OpenSound();
    bool StartAudio();
    void CloseSound();
    void ReadPackets(int32_t targetMs);
    void DecodeSound(const AVPacket* packet);
    bool DecodeNextPicture();
    void Advance(int32_t targetMs);
    void NoteEnd();
    int32_t Position() const;
    bool ConvertPicture(int limit);
    void Draw();
    void DrawOnSurface(SDL_Surface* target);
    void ReleaseTexture();
};

namespace
{
std::vector<VideoPlayer::Impl*>& ShownPlayers()
{
    static std::vector<VideoPlayer::Impl*> players;
    return players;
}

void Unshow(VideoPlayer::Impl* player)
{
    auto& players = ShownPlayers();
    players.erase(std::remove(players.begin(), players.end(), player), players.end());
}
} // namespace

bool VideoPlayer::Impl::Open(const std::string& hostPath)
{
    Close();
    error.clear();
    if (hostPath.empty())
        return Fail("no file name");
    // The first clip waits here for the loading that Init started; without FFmpeg no clip opens.
    ff = detail::Ffmpeg(error);
    if (ff == nullptr)
        return Fail(error);

    AVDictionary* options = nullptr;
    ff->av_dict_set(&options, "protocol_whitelist", "file", 0);
    ff->av_dict_set(&options, "format_whitelist", kFormats, 0);
    // "file:" keeps a colon in the name from being taken for another protocol.
    const std::string url = "file:" + hostPath;
    int r = ff->avformat_open_input(&fmt, url.c_str(), nullptr, &options);
    ff->av_dict_free(&options);
    if (r < 0)
    {
        fmt = nullptr;
        return Fail("cannot open " + hostPath + ": " + AvError(*ff, r));
    }
    r = ff->avformat_find_stream_info(fmt, nullptr);
    if (r < 0)
        return Fail("cannot read the streams of " + hostPath + ": " + AvError(*ff, r));

    const AVCodec* videoCodec = nullptr;
    videoIndex = ff->av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, &videoCodec, 0);
    if (videoIndex < 0 || videoCodec == nullptr)
        return Fail(hostPath + " has no picture stream that can be decoded");
    AVStream* stream = fmt->streams[videoIndex];
    const AVCodecParameters* par = stream->codecpar;
    if (par->width <= 0 || par->height <= 0 || par->width > kMaxPictureSide || par->height > kMaxPictureSide)
        return Fail(hostPath + ": picture size " + std::to_string(par->width) + " x " + std::to_string(par->height) +
                    " is out of range");
    video = ff->avcodec_alloc_context3(videoCodec);
    if (video == nullptr || ff->avcodec_parameters_to_context(video, par) < 0)
        return Fail("out of memory");
    video->thread_count = 1;
    r = ff->avcodec_open2(video, videoCodec, nullptr);
    if (r < 0)
        return Fail("cannot start the picture decoder: " + AvError(*ff, r));
    sourceWidth = par->width;
    sourceHeight = par->height;
    videoTimeBase = stream->time_base;
    if (videoTimeBase.num <= 0 || videoTimeBase.den <= 0)
        return Fail(hostPath + ": bad time base");
    videoStart = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    const AVRational rate = ff->av_guess_frame_rate(fmt, stream, nullptr);
    if (rate.num > 0 && rate.den > 0)
    {
        const double fps = av_q2d(rate);
        if (fps >= 1.0 && fps <= 1000.0)
            frameMs = 1000.0 / fps;
    }
    int64_t lengthMs = 0;
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        lengthMs = ff->av_rescale_q(stream->duration, videoTimeBase, AVRational{1, 1000});
    else if (fmt->duration != AV_NOPTS_VALUE && fmt->duration > 0)
        lengthMs = fmt->duration / (AV_TIME_BASE / 1000);
    length = lengthMs > 0 ? static_cast<int32_t>(std::min<int64_t>(lengthMs, kUnknownLength)) : kUnknownLength;

    scratch = ff->av_frame_alloc();
    current = ff->av_frame_alloc();
    pending = ff->av_frame_alloc();
    if (scratch == nullptr || current == nullptr || pending == nullptr)
        return Fail("out of memory");

    // The sound is optional: a stream that cannot be decoded or played leaves the clip silent.
    const AVCodec* soundCodec = nullptr;
    soundIndex = ff->av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, videoIndex, &soundCodec, 0);
    if (soundIndex >= 0 && soundCodec != nullptr && SdlActive())
    {
        sound = ff->avcodec_alloc_context3(soundCodec);
        if (sound == nullptr || ff->avcodec_parameters_to_context(sound, fmt->streams[soundIndex]->codecpar) < 0 ||
            ff->avcodec_open2(sound, soundCodec, nullptr) < 0 || !OpenSound())
            CloseSound();
    }
    else
        soundIndex = -1;

    // The window shows the first picture as soon as the clip is open.
    if (!DecodeNextPicture())
        return Fail(hostPath + ": no picture could be decoded");
    ff->av_frame_unref(current);
    ff->av_frame_move_ref(current, pending);
    hasPending = false;
    hasCurrent = true;
    currentMs = std::max(pendingMs, 0);
    picturesShown = 1;
    rgbStale = true;
    textureStale = true;
    heldPosition = 0;
    return true;
}

void VideoPlayer::Impl::Close()
{
    Unshow(this);
    playing = false;
    shown = false;
    CloseSound();
    ReleaseTexture();
    if (ff != nullptr) // without FFmpeg nothing of FFmpeg's was made
    {
        for (AVPacket* packet : packets)
            ff->av_packet_free(&packet);
        ff->avcodec_free_context(&video);
        ff->avformat_close_input(&fmt);
        ff->av_frame_free(&scratch);
        ff->av_frame_free(&current);
        ff->av_frame_free(&pending);
        ff->sws_freeContext(sws);
        sws = nullptr;
    }
    packets.clear();
    rgb.clear();
    rgb.shrink_to_fit();
    rgbWidth = rgbHeight = rgbLimit = 0;
    rgbStale = true;
    videoIndex = soundIndex = -1;
    length = 0;
    sourceWidth = sourceHeight = 0;
    frameMs = 40.0;
    lastPacketMs = -1;
    demuxEnded = decoderFlushed = decoderEnded = endKnown = false;
    decodeErrors = 0;
    hasCurrent = hasPending = false;
    currentMs = -1;
    pendingMs = 0;
    picturesShown = 0;
    heldPosition = startPosition = 0;
}

bool VideoPlayer::Impl::OpenSound()
{
    if (sound->sample_rate <= 0 || sound->sample_rate > 384000 || sound->ch_layout.nb_channels <= 0 ||
        sound->ch_layout.nb_channels > 8)
        return false;
    soundRate = std::clamp(sound->sample_rate, 8000, 48000);
    AVChannelLayout in{};
    if (sound->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        ff->av_channel_layout_default(&in, sound->ch_layout.nb_channels);
    else if (ff->av_channel_layout_copy(&in, &sound->ch_layout) < 0)
        return false;
    AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
    const int r = ff->swr_alloc_set_opts2(&swr, &out, AV_SAMPLE_FMT_S16, soundRate, &in, sound->sample_fmt,
                                      sound->sample_rate, 0, nullptr);
    ff->av_channel_layout_uninit(&in);
    if (r < 0 || swr == nullptr || ff->swr_init(swr) < 0)
        return false;
    soundFrame = ff->av_frame_alloc();
    return soundFrame != nullptr;
}

// The audio device opens when the clip first plays (the game releases its own sound device around
// that moment); a device that cannot be opened leaves the clip silent.
bool VideoPlayer::Impl::StartAudio()
{
    if (audio != 0)
        return true;
    if (swr == nullptr || !SdlActive())
        return false;
    if (!audioSubsystem)
    {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        audioSubsystem = true;
    }
    SDL_AudioSpec want{};
    want.freq = soundRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    audio = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0); // SDL converts to what the device takes
    if (audio == 0)
        return false;
    // The pictures started at Play: the sound of the time since then is skipped.
    const int64_t skip = static_cast<int64_t>(std::max(Position(), 0)) * soundRate / 1000 * 2;
    if (skip < static_cast<int64_t>(preroll.size()))
        SDL_QueueAudio(audio, preroll.data() + skip, static_cast<Uint32>((preroll.size() - skip) * sizeof(int16_t)));
    preroll.clear();
    preroll.shrink_to_fit();
    return true;
}

void VideoPlayer::Impl::CloseSound()
{
    if (audio != 0)
    {
        SDL_CloseAudioDevice(audio);
        audio = 0;
    }
    if (audioSubsystem)
    {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioSubsystem = false;
    }
    if (ff != nullptr)
    {
        ff->swr_free(&swr);
        ff->av_frame_free(&soundFrame);
        ff->avcodec_free_context(&sound);
    }
    soundBuffer.clear();
    soundBuffer.shrink_to_fit();
    preroll.clear();
    preroll.shrink_to_fit();
    soundRate = 0;
    soundIndex = -1;
}

void VideoPlayer::Impl::DecodeSound(const AVPacket* packet)
{
    if (sound == nullptr || swr == nullptr)
        return;
    if (ff->avcodec_send_packet(sound, packet) < 0)
        return; // a damaged sound packet is skipped
    while (ff->avcodec_receive_frame(sound, soundFrame) == 0)
    {
        const int room = ff->swr_get_out_samples(swr, soundFrame->nb_samples);
        const size_t queued = audio != 0 ? SDL_GetQueuedAudioSize(audio) : preroll.size() * sizeof(int16_t);
        if (room > 0 && room <= (1 << 20) && queued < kMaxQueuedSoundBytes)
        {
            soundBuffer.resize(static_cast<size_t>(room) * 2);
            uint8_t* out = reinterpret_cast<uint8_t*>(soundBuffer.data());
            const int n = ff->swr_convert(swr, &out, room, const_cast<const uint8_t**>(soundFrame->extended_data),
                                      soundFrame->nb_samples);
            if (n > 0 && audio != 0)
                SDL_QueueAudio(audio, soundBuffer.data(), static_cast<Uint32>(n) * 4u);
            else if (n > 0)
                preroll.insert(preroll.end(), soundBuffer.begin(), soundBuffer.begin() + static_cast<ptrdiff_t>(n) * 2);
        }
        ff->av_frame_unref(soundFrame);
    }
}

void VideoPlayer::Impl::ReadPackets(int32_t targetMs)
{
    if (fmt == nullptr)
        return;
    AVPacket* packet = ff->av_packet_alloc();
    if (packet == nullptr)
        return;
    int retries = 0;
    while (!demuxEnded && packets.size() < kMaxQueuedPackets &&
           (packets.empty() || lastPacketMs < static_cast<int64_t>(targetMs) + kReadAheadMs))
    {
        const int r = ff->av_read_frame(fmt, packet);
        if (r < 0)
        {
            if (r == AVERROR(EAGAIN) && ++retries < 64)
                continue;
            demuxEnded = true; // the end, or data that cannot be read any further
            break;
        }
        if (packet->stream_index == videoIndex)
        {
            const int64_t ts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            if (ts != AV_NOPTS_VALUE)
                lastPacketMs = ToMs(*ff, ts, videoStart, videoTimeBase);
            AVPacket* queued = ff->av_packet_alloc();
            if (queued == nullptr)
            {
                ff->av_packet_unref(packet);
                break;
            }
            ff->av_packet_move_ref(queued, packet);
            packets.push_back(queued);
        }
        else
        {
            if (packet->stream_index == soundIndex)
                DecodeSound(packet);
            ff->av_packet_unref(packet);
        }
    }
    ff->av_packet_free(&packet);
}

bool VideoPlayer::Impl::DecodeNextPicture()
{
    if (video == nullptr || decoderEnded)
        return false;
    if (hasPending)
        return true;
    int stalls = 0; // the decoder refusing input while it has no picture to give
    while (true)
    {
        const int r = ff->avcodec_receive_frame(video, scratch);
        if (r == 0)
        {
            decodeErrors = 0;
            if (scratch->width <= 0 || scratch->height <= 0 || scratch->width > kMaxPictureSide ||
                scratch->height > kMaxPictureSide)
            {
                ff->av_frame_unref(scratch);
                continue;
            }
            const int64_t ts = scratch->best_effort_timestamp;
            int32_t ms;
            if (ts != AV_NOPTS_VALUE)
                ms = ToMs(*ff, ts, videoStart, videoTimeBase);
            else
                ms = currentMs < 0 ? 0 : ClampMs(static_cast<int64_t>(std::floor(currentMs + frameMs + 0.5)));
            ff->av_frame_unref(pending);
            ff->av_frame_move_ref(pending, scratch);
            pendingMs = ms;
            hasPending = true;
            return true;
        }
        if (r == AVERROR_EOF)
        {
            decoderEnded = true;
            return false;
        }
        if (r != AVERROR(EAGAIN) && ++decodeErrors > kMaxDecodeErrors)
        {
            decoderEnded = true;
            return false;
        }
        // The decoder wants input.
        if (packets.empty())
            ReadPackets(std::max(currentMs, 0));
        if (packets.empty())
        {
            if (decoderFlushed)
            {
                decoderEnded = true;
                return false;
            }
            ff->avcodec_send_packet(video, nullptr); // drain the pictures still inside
            decoderFlushed = true;
            continue;
        }
        AVPacket* packet = packets.front();
        const int sent = ff->avcodec_send_packet(video, packet);
        if (sent == AVERROR(EAGAIN))
        {
            if (++stalls > kMaxDecodeErrors)
            {
                decoderEnded = true;
                return false;
            }
            continue; // take the waiting picture first
        }
        packets.pop_front();
        ff->av_packet_free(&packet);
        if (sent < 0 && sent != AVERROR_EOF && ++decodeErrors > kMaxDecodeErrors)
        {
            decoderEnded = true;
            return false;
        }
    }
}

void VideoPlayer::Impl::NoteEnd()
{
    if (endKnown || !decoderEnded || hasPending)
        return;
    endKnown = true;
    // The data ended: the clip is as long as its last picture lasts, when that is shorter than the
    // header says.
    const int32_t end = ClampMs(static_cast<int64_t>(std::floor(std::max(currentMs, 0) + frameMs + 0.5)));
    if (end < length)
        length = std::max(end, 0);
}

void VideoPlayer::Impl::Advance(int32_t targetMs)
{
    if (fmt == nullptr)
        return;
    ReadPackets(targetMs);
    while (true)
    {
        if (!hasPending && !DecodeNextPicture())
        {
            NoteEnd();
            break;
        }
        if (pendingMs > targetMs)
            break;
        ff->av_frame_unref(current);
        ff->av_frame_move_ref(current, pending);
        hasPending = false;
        hasCurrent = true;
        currentMs = pendingMs;
        ++picturesShown;
        rgbStale = true;
        textureStale = true;
    }
}

int32_t VideoPlayer::Impl::Position() const
{
    if (!playing)
        return std::min(heldPosition, length);
    const uint32_t elapsed = static_cast<uint32_t>(GetTickCount() - startTick);
    const int64_t position = static_cast<int64_t>(startPosition) + elapsed;
    return static_cast<int32_t>(std::min<int64_t>(position, length));
}

bool VideoPlayer::Impl::ConvertPicture(int limit)
{
    if (!hasCurrent)
        return false;
    if (!rgbStale && limit == rgbLimit)
        return !rgb.empty();
    rgbStale = false;
    rgbLimit = limit;
    rgb.clear();
    const int w = current->width;
    const int h = current->height;
    if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide || current->format < 0)
        return false;
    // A picture larger than the limit is scaled down with its aspect kept.
    int tw = w;
    int th = h;
    if (tw > limit || th > limit)
    {
        const double scale = std::min(static_cast<double>(limit) / tw, static_cast<double>(limit) / th);
        tw = std::max(1, static_cast<int>(tw * scale));
        th = std::max(1, static_cast<int>(th * scale));
    }
    sws = ff->sws_getCachedContext(sws, w, h, static_cast<AVPixelFormat>(current->format), tw, th, AV_PIX_FMT_RGB24,
                               SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (sws == nullptr)
        return false;
    const int pitch = (tw + 1) * 3;
    rgb.assign(static_cast<size_t>(pitch) * (th + 1), 0);
    uint8_t* dst[4] = {rgb.data(), nullptr, nullptr, nullptr};
    int dstPitch[4] = {pitch, 0, 0, 0};
    if (ff->sws_scale(sws, current->data, current->linesize, 0, h, dst, dstPitch) != th)
    {
        rgb.clear();
        return false;
    }
    for (int y = 0; y < th; ++y)
    {
        uint8_t* row = rgb.data() + static_cast<size_t>(y) * pitch;
        std::memcpy(row + tw * 3, row + (tw - 1) * 3, 3);
    }
    std::memcpy(rgb.data() + static_cast<size_t>(th) * pitch, rgb.data() + static_cast<size_t>(th - 1) * pitch,
                pitch);
    rgbWidth = tw;
    rgbHeight = th;
    return true;
}

// The software twin of Draw for a window without OpenGL: the picture scaled (nearest pixel) into the
// clip's rectangle of the frame viewport on the window surface.
void VideoPlayer::Impl::DrawOnSurface(SDL_Surface* target)
{
    if (!SdlActive() || !hasCurrent || target == nullptr)
        return;
    if (!ConvertPicture(kMaxPictureSide))
        return;
    textureStale = true; // the rows may have been converted again at another size
    const Viewport vp = GetFrameViewport();
    const auto [x, y, w, h] = ClipRect();
    if (w <= 0 || h <= 0 || vp.width <= 0 || vp.height <= 0 || frameWidth <= 0 || frameHeight <= 0)
        return;
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(rgb.data(), rgbWidth, rgbHeight, 24,
                                                             (rgbWidth + 1) * 3, SDL_PIXELFORMAT_RGB24);
    if (source == nullptr)
        return;
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    const auto scale = [](int value, int to, int from)
    { return static_cast<int>(static_cast<int64_t>(value) * to / from); };
    SDL_Rect dest{vp.x + scale(x, vp.width, frameWidth), vp.y + scale(y, vp.height, frameHeight),
                  scale(w, vp.width, frameWidth), scale(h, vp.height, frameHeight)};
    if (dest.w > 0 && dest.h > 0)
        SDL_BlitScaled(source, nullptr, target, &dest);
    SDL_FreeSurface(source);
}

void VideoPlayer::Impl::ReleaseTexture()
{
    if (texture != 0 && SdlActive() && textureContext != nullptr && SDL_GL_GetCurrentContext() == textureContext)
        glDeleteTextures(1, &texture);
    // A texture of another context went away with that context.
    texture = 0;
    textureContext = nullptr;
    textureWidth = textureHeight = 0;
    textureStale = true;
}

void VideoPlayer::Impl::Draw()
{
    if (!SdlActive() || !hasCurrent)
        return;
    void* context = SDL_GL_GetCurrentContext();
    if (context == nullptr)
        return;
    if (context != textureContext)
    {
        texture = 0; // made in a context that is gone or not current
        textureWidth = textureHeight = 0;
        textureContext = context;
        textureStale = true;
    }
    GLint maxTexture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    if (maxTexture < 64)
        return;
    const bool wasStale = rgbStale;
    if (!ConvertPicture(maxTexture - 1))
        return;
    if (wasStale)
        textureStale = true;

    const Viewport vp = GetFrameViewport();
    const auto [x, y, w, h] = ClipRect();
    if (w <= 0 || h <= 0 || vp.width <= 0 || vp.height <= 0)
        return;

    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    if (texture == 0)
        glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    const int needWidth = NextPowerOfTwo(rgbWidth + 1);
    const int needHeight = NextPowerOfTwo(rgbHeight + 1);
    if (needWidth > textureWidth || needHeight > textureHeight)
    {
        textureWidth = std::max(needWidth, textureWidth);
        textureHeight = std::max(needHeight, textureHeight);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, textureWidth, textureHeight, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
        textureStale = true;
    }
    if (textureStale)
    {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, rgbWidth + 1, rgbHeight + 1, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        textureStale = false;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    glViewport(vp.x, vp.y, vp.width, vp.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);

    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, frameWidth, frameHeight, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    const float u = static_cast<float>(rgbWidth) / static_cast<float>(textureWidth);
    const float v = static_cast<float>(rgbHeight) / static_cast<float>(textureHeight);
    const float left = static_cast<float>(x);
    const float top = static_cast<float>(y);
    const float right = static_cast<float>(x + w);
    const float bottom = static_cast<float>(y + h);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(left, top);
    glTexCoord2f(u, 0.0f);
    glVertex2f(right, top);
    glTexCoord2f(u, v);
    glVertex2f(right, bottom);
    glTexCoord2f(0.0f, v);
    glVertex2f(left, bottom);
    glEnd();

    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib(); // also the matrix mode, the texture binding and the viewport
}

// ---------------------------------------------------------------------------------------------------

VideoPlayer::VideoPlayer() : m(std::make_unique<Impl>()) {}

VideoPlayer::~VideoPlayer() = default;

bool VideoPlayer::Open(const std::string& hostPath)
{
    return m->Open(hostPath);
}

bool VideoPlayer::IsOpen() const
{
    return m->fmt != nullptr;
}

const std::string& VideoPlayer::LastError() const
{
    return m->error;
}

int32_t VideoPlayer::GetLength() const
{
    return m->length;
}

int32_t VideoPlayer::GetPosition()
{
    Update();
    return m->Position();
}

void VideoPlayer::GetSourceSize(int* width, int* height) const
{
    if (width != nullptr)
        *width = m->sourceWidth;
    if (height != nullptr)
        *height = m->sourceHeight;
}

void VideoPlayer::SetFrameRect(int x, int y, int width, int height)
{
    m->rectSet = true;
    m->rectX = x;
    m->rectY = y;
    m->rectWidth = std::max(width, 0);
    m->rectHeight = std::max(height, 0);
}

void VideoPlayer::GetFrameRect(int* x, int* y, int* width, int* height) const
{
    const Impl::Rect rect = m->ClipRect();
    if (x != nullptr)
        *x = rect.x;
    if (y != nullptr)
        *y = rect.y;
    if (width != nullptr)
        *width = rect.w;
    if (height != nullptr)
        *height = rect.h;
}

void VideoPlayer::SetFrameSize(int width, int height)
{
    if (width > 0 && height > 0)
    {
        m->frameWidth = width;
        m->frameHeight = height;
    }
}

void VideoPlayer::Play()
{
    if (!IsOpen() || m->playing)
        return;
    m->startPosition = m->Position();
    m->startTick = GetTickCount();
    m->playing = true;
    if (!m->shown)
    {
        m->shown = true;
        ShownPlayers().push_back(m.get());
    }
    // The audio device itself opens at the next update (see Update).
    if (m->audio != 0)
        SDL_PauseAudioDevice(m->audio, 0);
}

void VideoPlayer::Stop()
{
    if (!m->playing)
        return;
    m->heldPosition = m->Position();
    m->playing = false;
    if (m->audio != 0)
        SDL_PauseAudioDevice(m->audio, 1);
}

bool VideoPlayer::IsPlaying() const
{
    return m->playing;
}

void VideoPlayer::Close()
{
    m->Close();
}

void VideoPlayer::Update()
{
    if (!IsOpen())
        return;
    // The clip's audio device opens at the first update after Play, not in Play itself: the game
    // makes its own sound device anew right after starting a clip, and where the audio driver has
    // room for one output only, the game's device goes first and the clip stays silent.
    if (m->playing && m->swr != nullptr && m->audio == 0)
    {
        if (m->StartAudio())
            SDL_PauseAudioDevice(m->audio, 0);
        else
            m->CloseSound(); // silent from here on
    }
    m->Advance(m->Position());
}

void VideoPlayer::Draw()
{
    m->Draw();
}

void VideoPlayer::Present()
{
    Update();
    m->Draw();
    SwapBuffers();
}

int VideoPlayer::GetPicturesShown() const
{
    return m->picturesShown;
}

int32_t VideoPlayer::GetPictureTime() const
{
    return m->hasCurrent ? m->currentMs : -1;
}

bool VideoPlayer::HasSound() const
{
    return m->audio != 0;
}

bool VideoPlayer::GetPictureRgb(std::vector<uint8_t>& rgb, int* width, int* height)
{
    rgb.clear();
    if (!m->ConvertPicture(kMaxPictureSide))
        return false;
    const int w = m->rgbWidth;
    const int h = m->rgbHeight;
    const size_t pitch = static_cast<size_t>(w + 1) * 3;
    rgb.resize(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        std::memcpy(rgb.data() + static_cast<size_t>(y) * w * 3, m->rgb.data() + y * pitch, static_cast<size_t>(w) * 3);
    if (width != nullptr)
        *width = w;
    if (height != nullptr)
        *height = h;
    // The drawing keeps its own limit; convert again for it when it differs.
    m->rgbStale = true;
    m->textureStale = true;
    return true;
}

void DrawVideoOverlay()
{
    for (VideoPlayer::Impl* player : ShownPlayers())
        player->Draw();
}

bool IsVideoOverlayShown()
{
    return !ShownPlayers().empty();
}

namespace detail
{
void DrawVideoOverlayOnSurface(void* surface)
{
    for (VideoPlayer::Impl* player : ShownPlayers())
        player->DrawOnSurface(static_cast<SDL_Surface*>(surface));
}
} // namespace detail

} // namespace plat
