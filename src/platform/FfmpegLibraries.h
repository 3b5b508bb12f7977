// FFmpeg, loaded when the process first needs it instead of when it starts. Linking FFmpeg's libraries
// maps every codec library they were built with (over a hundred shared libraries, about 0.3 s of CPU),
// which the game paid before its first line ran. The platform opens them with dlopen at the first clip
// it opens or writes, and the player and the encoder reach FFmpeg only through the table below. Its
// headers still give the types, constants and inline helpers: none of the inline helpers used here
// calls into the libraries (the program links no FFmpeg library, so one that did would not link).
//
// Only Video.cpp, VideoEncoder.cpp and FfmpegLibraries.cpp include this.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <string>

namespace plat::detail
{

// Every FFmpeg function the platform calls, with the library that has it. A new call goes here first.
#define VELLGARD_FFMPEG_FUNCTIONS(X)                                                                   \
    X(Avutil, av_log_set_level)                                                                        \
    X(Avutil, av_strerror)                                                                             \
    X(Avutil, av_malloc)                                                                               \
    X(Avutil, av_free)                                                                                 \
    X(Avutil, av_freep)                                                                                \
    X(Avutil, av_dict_set)                                                                             \
    X(Avutil, av_dict_free)                                                                            \
    X(Avutil, av_rescale_q)                                                                            \
    X(Avutil, av_frame_alloc)                                                                          \
    X(Avutil, av_frame_free)                                                                           \
    X(Avutil, av_frame_unref)                                                                          \
    X(Avutil, av_frame_move_ref)                                                                       \
    X(Avutil, av_frame_get_buffer)                                                                     \
    X(Avutil, av_frame_make_writable)                                                                  \
    X(Avutil, av_channel_layout_copy)                                                                  \
    X(Avutil, av_channel_layout_default)                                                               \
    X(Avutil, av_channel_layout_uninit)                                                                \
    X(Swresample, swr_alloc_set_opts2)                                                                 \
    X(Swresample, swr_init)                                                                            \
    X(Swresample, swr_convert)                                                                         \
    X(Swresample, swr_get_out_samples)                                                                 \
    X(Swresample, swr_free)                                                                            \
    X(Swscale, sws_getContext)                                                                         \
    X(Swscale, sws_getCachedContext)                                                                   \
    X(Swscale, sws_scale)                                                                              \
    X(Swscale, sws_freeContext)                                                                        \
    X(Avcodec, avcodec_find_encoder)                                                                   \
    X(Avcodec, avcodec_alloc_context3)                                                                 \
    X(Avcodec, avcodec_free_context)                                                                   \
    X(Avcodec, avcodec_parameters_to_context)                                                          \
    X(Avcodec, avcodec_parameters_from_context)                                                        \
    X(Avcodec, avcodec_open2)                                                                          \
    X(Avcodec, avcodec_send_packet)                                                                    \
    X(Avcodec, avcodec_receive_frame)                                                                  \
    X(Avcodec, avcodec_send_frame)                                                                     \
    X(Avcodec, avcodec_receive_packet)                                                                 \
    X(Avcodec, av_packet_alloc)                                                                        \
    X(Avcodec, av_packet_free)                                                                         \
    X(Avcodec, av_packet_unref)                                                                        \
    X(Avcodec, av_packet_move_ref)                                                                     \
    X(Avcodec, av_packet_rescale_ts)                                                                   \
    X(Avformat, avformat_open_input)                                                                   \
    X(Avformat, avformat_find_stream_info)                                                             \
    X(Avformat, avformat_close_input)                                                                  \
    X(Avformat, av_find_best_stream)                                                                   \
    X(Avformat, av_guess_frame_rate)                                                                   \
    X(Avformat, av_read_frame)                                                                         \
    X(Avformat, avformat_alloc_output_context2)                                                        \
    X(Avformat, avformat_free_context)                                                                 \
    X(Avformat, avformat_new_stream)                                                                   \
    X(Avformat, avformat_write_header)                                                                 \
    X(Avformat, av_interleaved_write_frame)                                                            \
    X(Avformat, av_write_trailer)                                                                      \
    X(Avformat, avio_alloc_context)                                                                    \
    X(Avformat, avio_context_free)                                                                     \
    X(Avformat, avio_flush)

// The loaded functions, each under its FFmpeg name: `ff->avcodec_open2(...)`.
struct FfmpegApi
{
#define VELLGARD_FFMPEG_MEMBER(library, name) decltype(&::name) name = nullptr;
    VELLGARD_FFMPEG_FUNCTIONS(VELLGARD_FFMPEG_MEMBER)
#undef VELLGARD_FFMPEG_MEMBER
};

// Loads FFmpeg at the first call of the process (any thread; a second caller waits for the first) and
// gives the table; null when FFmpeg could not be loaded, with `why` set to one line that says what is
// missing. The first failure of a process is also printed once on standard error.
const FfmpegApi* Ffmpeg(std::string& why);

// The text of an FFmpeg error code.
std::string AvError(const FfmpegApi& ff, int code);

} // namespace plat::detail
