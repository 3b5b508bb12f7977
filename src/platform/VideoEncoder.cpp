// The Motion-JPEG encoder for sample clips (the sample-data generator's opening clip): pictures and
// sound into an AVI held in memory, with FFmpeg.
#include "platform/video.h"

#include "platform/FfmpegLibraries.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace plat
{

using detail::AvError;
using detail::FfmpegApi;

namespace
{

// A growing byte buffer with a file-like cursor. The two callbacks below get it as their opaque
// pointer and let the AVI writer treat it as a seekable file, which it needs to go back and fill
// in sizes once they are known.
struct MemorySink
{
    std::vector<uint8_t> bytes;
    // Where the next write lands. A seek may put it past the end of bytes; the next write then
    // fills the gap with zeros through resize.
    int64_t position = 0;
};

int WriteToMemory(void* opaque, uint8_t* buffer, int size)
{
    auto* sink = static_cast<MemorySink*>(opaque);
    if (size < 0 || sink->position < 0)
        return AVERROR(EINVAL);
    const size_t end = static_cast<size_t>(sink->position) + static_cast<size_t>(size);
    // The buffer grows but is not cut, so rewriting an earlier part keeps what follows. With 100
    // bytes held, 20 bytes at position 90 extend it to 110, while 4 bytes at position 4 overwrite
    // in place.
    if (end > sink->bytes.size())
        sink->bytes.resize(end);
    if (size > 0)
        std::memcpy(sink->bytes.data() + sink->position, buffer, static_cast<size_t>(size));
    sink->position += size;
    return size;
}

int64_t SeekInMemory(void* opaque, int64_t offset, int whence)
{
    auto* sink = static_cast<MemorySink*>(opaque);
    const int64_t size = static_cast<int64_t>(sink->bytes.size());
    int64_t target;
    // AVSEEK_FORCE is a flag that may be combined with whence, so it is masked off before the
    // comparison.
    switch (whence & ~AVSEEK_FORCE)
    {
    // A query for the total length, not a move: the cursor stays where it is.
    case AVSEEK_SIZE: return size;
    case SEEK_SET: target = offset; break;
    case SEEK_CUR: target = sink->position + offset; break;
    case SEEK_END: target = size + offset; break;
    default: return -1;
    }
    if (target < 0)
        return -1;
    sink->position = target;
    return target;
}

// Everything the encoder allocates, freed on every way out.
struct Encoder
{
    explicit Encoder(const FfmpegApi& api) : ff(&api) {}
    // A copy would free the same FFmpeg objects twice, and the I/O context keeps the address of
    // this object's sink.
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    const FfmpegApi* ff;
    MemorySink sink;
    AVFormatContext* out = nullptr;
    AVIOContext* io = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* sound = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* soundStream = nullptr;
    SwsContext* sws = nullptr;
    AVFrame* picture = nullptr;
    AVFrame* samples = nullptr;
    AVPacket* packet = nullptr;
    std::string error;

    // Works after Run has stopped at any step, since members not yet created are null and these
    // free calls accept pointers to null or null itself. The FfmpegApi must outlive the encoder
    // because it is used here.
    ~Encoder()
    {
        ff->av_frame_free(&picture);
        ff->av_frame_free(&samples);
        ff->av_packet_free(&packet);
        ff->sws_freeContext(sws);
        ff->avcodec_free_context(&video);
        ff->avcodec_free_context(&sound);
        if (io != nullptr)
        {
            // libavformat may have replaced the buffer allocated in Run, so the current one is
            // freed through the context; avio_context_free does not free it.
            ff->av_freep(&io->buffer);
            ff->avio_context_free(&io);
        }
        if (out != nullptr)
        {
            // The I/O context is already gone, so the link to it is cleared first. Freeing the
            // format context also frees both streams.
            out->pb = nullptr;
            ff->avformat_free_context(out);
        }
    }

    bool Fail(const std::string& what, int code)
    {
        error = what + ": " + AvError(*ff, code);
        return false;
    }

    // Sends one frame (null: drain) and writes the packets that come out.
    bool Send(AVCodecContext* codec, AVStream* stream, AVFrame* frame)
    {
        int r = ff->avcodec_send_frame(codec, frame);
        if (r < 0)
            return Fail("encoding failed", r);
        // One frame may yield no packet or several. EAGAIN means the codec wants more input and
        // EOF that draining is complete; both end the call successfully.
        while (true)
        {
            r = ff->avcodec_receive_packet(codec, packet);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
                return true;
            if (r < 0)
                return Fail("encoding failed", r);
            // The codec counts in its own time base, while writing the header may have changed the
            // stream's, so timestamps are converted for each packet.
            ff->av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // This call takes over the packet's data and leaves the packet blank, so the same one
            // can be reused on the next turn without an unref.
            r = ff->av_interleaved_write_frame(out, packet);
            if (r < 0)
                return Fail("writing the clip failed", r);
        }
    }

    // Sends the samples from index from up to but not including to, in frames of at most 4096. A
    // range of 10000 goes out as 4096, 4096 and 1808.
    bool SendSamples(const VideoEncodeParams& p, size_t from, size_t to)
    {
        while (from < to)
        {
            const int n = static_cast<int>(std::min<size_t>(to - from, 4096));
            // Unref drops the previous buffer and resets the fields, so format, rate, count and
            // layout must all be set again before a new buffer is requested.
            ff->av_frame_unref(samples);
            samples->format = AV_SAMPLE_FMT_S16;
            samples->sample_rate = p.soundRate;
            samples->nb_samples = n;
            AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
            if (ff->av_channel_layout_copy(&samples->ch_layout, &mono) < 0 || ff->av_frame_get_buffer(samples, 0) < 0)
            {
                error = "out of memory";
                return false;
            }
            std::memcpy(samples->data[0], p.sound.data() + from, static_cast<size_t>(n) * sizeof(int16_t));
            // The sound time base is one sample, so the index of the first sample is the
            // timestamp.
            samples->pts = static_cast<int64_t>(from);
            if (!Send(sound, soundStream, samples))
                return false;
            from += static_cast<size_t>(n);
        }
        return true;
    }

    // Builds the whole clip in a fixed order: codecs opened and streams described, header,
    // pictures with their sound, drained codecs, trailer. Call it once per Encoder, as a second
    // call would overwrite the pointers the destructor frees. On false, error holds the reason.
    bool Run(const VideoEncodeParams& p)
    {
        const AVCodec* jpeg = ff->avcodec_find_encoder(AV_CODEC_ID_MJPEG);
        const AVCodec* pcm = ff->avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
        if (jpeg == nullptr || (pcm == nullptr && !p.sound.empty()))
        {
            error = "this libavcodec has no Motion-JPEG or PCM encoder";
            return false;
        }
        int r = ff->avformat_alloc_output_context2(&out, nullptr, "avi", nullptr);
        if (r < 0 || out == nullptr)
            return Fail("no AVI writer", r);
        out->flags |= AVFMT_FLAG_BITEXACT;
        constexpr int kBufferSize = 1 << 16;
        auto* buffer = static_cast<unsigned char*>(ff->av_malloc(kBufferSize));
        if (buffer == nullptr)
        {
            error = "out of memory";
            return false;
        }
        io = ff->avio_alloc_context(buffer, kBufferSize, 1, &sink, nullptr, WriteToMemory, SeekInMemory);
        if (io == nullptr)
        {
            // No context owns the buffer yet, so the destructor would not free it.
            ff->av_free(buffer);
            error = "out of memory";
            return false;
        }
        out->pb = io;

        videoStream = ff->avformat_new_stream(out, nullptr);
        video = ff->avcodec_alloc_context3(jpeg);
        packet = ff->av_packet_alloc();
        picture = ff->av_frame_alloc();
        samples = ff->av_frame_alloc();
        if (videoStream == nullptr || video == nullptr || packet == nullptr || picture == nullptr || samples == nullptr)
        {
            error = "out of memory";
            return false;
        }
        video->width = p.width;
        video->height = p.height;
        video->time_base = AVRational{1, p.framesPerSecond};
        video->framerate = AVRational{p.framesPerSecond, 1};
        video->pix_fmt = AV_PIX_FMT_YUVJ420P;
        video->color_range = AVCOL_RANGE_JPEG;
        video->flags |= AV_CODEC_FLAG_BITEXACT | AV_CODEC_FLAG_QSCALE;
        // The quantiser scaled to FFmpeg's lambda units, so a lower value means better pictures
        // and larger data. Quality 5 gives 118 * 5 = 590.
        video->global_quality = FF_QP2LAMBDA * p.quality;
        video->thread_count = 1;
        // Has to be decided before avcodec_open2, which is when the encoder reads its flags.
        if (out->oformat->flags & AVFMT_GLOBALHEADER)
            video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        r = ff->avcodec_open2(video, jpeg, nullptr);
        if (r < 0)
            return Fail("cannot start the Motion-JPEG encoder", r);
        r = ff->avcodec_parameters_from_context(videoStream->codecpar, video);
        if (r < 0)
            return Fail("cannot describe the picture stream", r);
        videoStream->time_base = video->time_base;

        if (!p.sound.empty())
        {
            soundStream = ff->avformat_new_stream(out, nullptr);
            sound = ff->avcodec_alloc_context3(pcm);
            if (soundStream == nullptr || sound == nullptr)
            {
                error = "out of memory";
                return false;
            }
            sound->sample_fmt = AV_SAMPLE_FMT_S16;
            sound->sample_rate = p.soundRate;
            AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
            r = ff->av_channel_layout_copy(&sound->ch_layout, &mono);
            if (r < 0)
                return Fail("out of memory", r);
            sound->time_base = AVRational{1, p.soundRate};
            sound->flags |= AV_CODEC_FLAG_BITEXACT;
            r = ff->avcodec_open2(sound, pcm, nullptr);
            if (r < 0)
                return Fail("cannot start the PCM encoder", r);
            r = ff->avcodec_parameters_from_context(soundStream->codecpar, sound);
            if (r < 0)
                return Fail("cannot describe the sound stream", r);
            soundStream->time_base = sound->time_base;
        }

        // Both streams must be fully described by now, and no packet may be written earlier.
        r = ff->avformat_write_header(out, nullptr);
        if (r < 0)
            return Fail("cannot write the AVI header", r);

        picture->format = video->pix_fmt;
        picture->width = p.width;
        picture->height = p.height;
        r = ff->av_frame_get_buffer(picture, 0);
        if (r < 0)
            return Fail("out of memory", r);
        sws = ff->sws_getContext(p.width, p.height, AV_PIX_FMT_RGB24, p.width, p.height, video->pix_fmt,
                             SWS_BILINEAR | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr, nullptr);
        if (sws == nullptr)
        {
            error = "no colour conversion to the encoder's format";
            return false;
        }
        const int pitch = p.width * 3;
        std::vector<uint8_t> rgb(static_cast<size_t>(pitch) * p.height);
        size_t soundDone = 0;
        for (int i = 0; i < p.frameCount; ++i)
        {
            // Each picture starts black, so drawFrame need not cover every pixel and nothing
            // remains from the previous one. Without a drawFrame the clip is black.
            std::fill(rgb.begin(), rgb.end(), uint8_t{0});
            if (p.drawFrame)
                p.drawFrame(i, rgb.data(), pitch);
            // The encoder may still hold a reference to the last picture's buffer; this gives the
            // frame its own buffer in that case.
            r = ff->av_frame_make_writable(picture);
            if (r < 0)
                return Fail("out of memory", r);
            const uint8_t* src[4] = {rgb.data(), nullptr, nullptr, nullptr};
            const int srcPitch[4] = {pitch, 0, 0, 0};
            ff->sws_scale(sws, src, srcPitch, 0, p.height, picture->data, picture->linesize);
            picture->pts = i;
            picture->quality = video->global_quality;
            if (!Send(video, videoStream, picture))
                return false;
            if (sound != nullptr)
            {
                // The sound that belongs to this picture's time goes next to it in the file.
                const int64_t until = static_cast<int64_t>(i + 1) * p.soundRate / p.framesPerSecond;
                // The limit is computed from the start of the clip, so rounding does not add up.
                // At 22050 samples and 24 pictures per second, the first pictures end at samples
                // 918, 1837, 2756 and 3675, the last exact. Sound that runs out early is not
                // padded.
                const size_t to = std::min(static_cast<size_t>(until), p.sound.size());
                if (to > soundDone && !SendSamples(p, soundDone, to))
                    return false;
                soundDone = std::max(soundDone, to);
            }
        }
        if (!Send(video, videoStream, nullptr))
            return false;
        if (sound != nullptr)
        {
            // Sound longer than the pictures is not cut: the rest follows after the last picture.
            if (soundDone < p.sound.size() && !SendSamples(p, soundDone, p.sound.size()))
                return false;
            if (!Send(sound, soundStream, nullptr))
                return false;
        }
        // Comes after both codecs are drained, because it completes the file's index and sizes.
        r = ff->av_write_trailer(out);
        if (r < 0)
            return Fail("cannot finish the AVI file", r);
        // Pushes what is still in the I/O buffer into the sink, which the caller takes over next.
        ff->avio_flush(io);
        return true;
    }
};

} // namespace

// Checks the parameters, obtains FFmpeg and runs one Encoder. The result is moved into avi only
// after Run succeeds, so avi stays empty on failure.
bool EncodeVideo(const VideoEncodeParams& p, std::vector<uint8_t>& avi, std::string& error)
{
    avi.clear();
    error.clear();
    // Even sizes suit the 4:2:0 format used in Run, where colour has half the width and height.
    if (p.width < 16 || p.width > 4096 || p.height < 16 || p.height > 4096 || (p.width % 2) != 0 ||
        (p.height % 2) != 0)
    {
        error = "picture size out of range (16 .. 4096, even)";
        return false;
    }
    // The frame rate is a divisor in Run, so zero must be stopped here.
    if (p.framesPerSecond < 1 || p.framesPerSecond > 60 || p.frameCount < 1 || p.frameCount > 36000)
    {
        error = "frame rate or frame count out of range";
        return false;
    }
    if (p.quality < 1 || p.quality > 31)
    {
        error = "quality out of range (1 .. 31)";
        return false;
    }
    // A silent clip may carry any soundRate, as the rate is not used without samples.
    if (!p.sound.empty() && (p.soundRate < 8000 || p.soundRate > 48000))
    {
        error = "sound rate out of range (8000 .. 48000)";
        return false;
    }
    // The first clip waits here for the loading that Init started (or starts it); without FFmpeg
    // nothing can be written.
    const FfmpegApi* ff = detail::Ffmpeg(error);
    if (ff == nullptr)
        return false;
    Encoder encoder(*ff);
    if (!encoder.Run(p))
    {
        error = encoder.error;
        return false;
    }
    avi = std::move(encoder.sink.bytes);
    return true;
}

} // namespace plat
