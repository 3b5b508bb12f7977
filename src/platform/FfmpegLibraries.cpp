// FFmpeg's libraries opened with dlopen at their first use, and the table of the functions the player
// and the encoder call (see FfmpegLibraries.h).
#include "platform/FfmpegLibraries.h"

#include "platform/PlatformInternal.h"
#include "platform/video.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace plat::detail
{

namespace
{

// The libraries in the order they are opened: each one's FFmpeg dependencies before it.
enum FfmpegLibrary
{
    Avutil,
    Swresample,
    Swscale,
    Avcodec,
    Avformat,
};

// Opens the libraries by `sonames` (in FfmpegLibrary order) and fills `api`. On failure `why` names
// the library or the function that is missing and the libraries opened here are closed again.
bool LoadFfmpeg(const FfmpegSonames& sonames, FfmpegApi& api, std::string& why)
{
    void* handles[kFfmpegLibraryCount] = {};
    const auto fail = [&](const std::string& text)
    {
        why = "FFmpeg could not be loaded: " + text;
        for (void* handle : handles)
            if (handle != nullptr)
                dlclose(handle);
        api = FfmpegApi{};
        return false;
    };
    for (int i = 0; i < kFfmpegLibraryCount; ++i)
    {
        handles[i] = dlopen(sonames[i].c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handles[i] == nullptr)
        {
            const char* error = dlerror();
            return fail(error != nullptr ? std::string(error) : sonames[i] + " did not open");
        }
    }
#define VELLGARD_FFMPEG_LOOKUP(library, name)                                                          \
    api.name = reinterpret_cast<decltype(api.name)>(dlsym(handles[library], #name));                   \
    if (api.name == nullptr)                                                                           \
        return fail(sonames[library] + " has no " #name);
    VELLGARD_FFMPEG_FUNCTIONS(VELLGARD_FFMPEG_LOOKUP)
#undef VELLGARD_FFMPEG_LOOKUP
    // FFmpeg's own messages would go to standard error; the player and the encoder report failures
    // themselves.
    api.av_log_set_level(AV_LOG_QUIET);
    return true;
}

// The process's FFmpeg: loaded once, at the first use, and kept until the process ends.
struct Loaded
{
    std::once_flag once;
    FfmpegApi api;
    bool ok = false;
    std::string why;
    std::once_flag reported;
};

Loaded& Process()
{
    static Loaded* loaded = new Loaded; // never freed: the libraries stay loaded too
    return *loaded;
}

std::atomic<bool> g_pretendMissing{false};

void Report(Loaded& loaded, const std::string& why)
{
    std::call_once(loaded.reported,
                   [&] { std::fprintf(stderr, "%s; video clips are skipped and none can be written\n", why.c_str()); });
}

} // namespace

FfmpegSonames DefaultFfmpegSonames()
{
    return {"libavutil.so." + std::to_string(LIBAVUTIL_VERSION_MAJOR),
            "libswresample.so." + std::to_string(LIBSWRESAMPLE_VERSION_MAJOR),
            "libswscale.so." + std::to_string(LIBSWSCALE_VERSION_MAJOR),
            "libavcodec.so." + std::to_string(LIBAVCODEC_VERSION_MAJOR),
            "libavformat.so." + std::to_string(LIBAVFORMAT_VERSION_MAJOR)};
}

bool TryLoadFfmpeg(const FfmpegSonames& sonames, std::string& why)
{
    FfmpegApi api;
    why.clear();
    return LoadFfmpeg(sonames, api, why);
}

const FfmpegApi* Ffmpeg(std::string& why)
{
    Loaded& loaded = Process();
    // The first clip of the process pays for the loading (about 0.3 s of CPU), after the game's first
    // frame: loading it earlier, beside the start-up, held the start-up up (see base-library.md, Video).
    std::call_once(loaded.once,
                   [&loaded] { loaded.ok = LoadFfmpeg(DefaultFfmpegSonames(), loaded.api, loaded.why); });
    if (g_pretendMissing)
    {
        why = "FFmpeg could not be loaded: pretended missing for a test";
        Report(loaded, why);
        return nullptr;
    }
    if (!loaded.ok)
    {
        why = loaded.why;
        Report(loaded, why);
        return nullptr;
    }
    return &loaded.api;
}

std::string AvError(const FfmpegApi& ff, int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    ff.av_strerror(code, text, sizeof text);
    return text;
}

} // namespace plat::detail

namespace plat
{
void PretendVideoLibrariesMissing(bool missing)
{
    detail::g_pretendMissing = missing;
}
} // namespace plat
