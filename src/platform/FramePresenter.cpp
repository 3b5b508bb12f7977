// Frames without OpenGL: frame images drawn in software are shown in the main window through the
// window's own surface (SDL's window framebuffer), scaled as the OpenGL frame is.
#include "platform/PlatformInternal.h"
#include "platform/platform.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace
{

struct Presenter
{
    int depth = 0;
    std::vector<int> refusedDepths;
    bool lost = false;                    // the window surface must be made again
    SDL_Surface* windowSurface = nullptr; // SDL's, valid until the window changes size or goes
    int presented = 0;
};

Presenter g_presenter;

bool DepthAccepted(int bits)
{
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    const std::vector<int>& refused = g_presenter.refusedDepths;
    return std::find(refused.begin(), refused.end(), bits) == refused.end();
}

SDL_Window* Window()
{
    return static_cast<SDL_Window*>(plat::detail::BackendWindow());
}

// The window's own surface. SDL would otherwise back it with an accelerated renderer (OpenGL) where it
// can: the frames are shown through the window system's plain image path, so that no OpenGL driver is
// loaded at all.
SDL_Surface* WindowSurface(SDL_Window* window)
{
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_GetWindowSurface(window);
}

// Stretches the frame into the viewport of the window surface, each window pixel taking the frame
// pixel under its centre (the rule the OpenGL renderer's zoomed pixel transfer follows, so that a
// scaled frame looks alike with both).
bool StretchNearest(SDL_Surface* source, SDL_Surface* target, const plat::Viewport& vp)
{
    SDL_Surface* converted = SDL_ConvertSurface(source, target->format, 0);
    if (converted == nullptr)
        return false;
    const int bytes = target->format->BytesPerPixel;
    // The zoom factors as the OpenGL renderer passes them (single precision).
    const float zoomX = static_cast<float>(vp.width) / static_cast<float>(converted->w);
    const float zoomY = static_cast<float>(vp.height) / static_cast<float>(converted->h);
    std::vector<int> columns(static_cast<size_t>(vp.width));
    for (int c = 0; c < vp.width; ++c)
    {
        const float u = (static_cast<float>(c) + 0.5f) / zoomX;
        columns[static_cast<size_t>(c)] = std::clamp(static_cast<int>(u), 0, converted->w - 1);
    }
    const int rowCount = std::min(vp.height, target->h - vp.y);
    const int columnCount = std::min(vp.width, target->w - vp.x);
    if (SDL_MUSTLOCK(target))
        SDL_LockSurface(target);
    for (int r = 0; r < rowCount; ++r)
    {
        if (vp.y + r < 0)
            continue;
        // The OpenGL frame counts its rows from the bottom.
        const float v = (static_cast<float>(vp.height - 1 - r) + 0.5f) / zoomY;
        const int sourceRow = converted->h - 1 - std::clamp(static_cast<int>(v), 0, converted->h - 1);
        const auto* from = static_cast<const uint8_t*>(converted->pixels) +
                           static_cast<size_t>(sourceRow) * converted->pitch;
        auto* to = static_cast<uint8_t*>(target->pixels) + static_cast<size_t>(vp.y + r) * target->pitch;
        for (int c = 0; c < columnCount; ++c)
        {
            if (vp.x + c < 0)
                continue;
            std::memcpy(to + static_cast<size_t>(vp.x + c) * bytes,
                        from + static_cast<size_t>(columns[static_cast<size_t>(c)]) * bytes,
                        static_cast<size_t>(bytes));
        }
    }
    if (SDL_MUSTLOCK(target))
        SDL_UnlockSurface(target);
    SDL_FreeSurface(converted);
    return true;
}

// Shows the frame on the window surface: straight when it fills the window at its own size, otherwise
// scaled into the frame viewport over black bars.
// The mark over the frame: two fills, the edge's colour and then the inside, clipped to the surface.
void DrawMark(SDL_Surface* target, const plat::Viewport& vp, const plat::FrameMark& mark)
{
    auto fill = [&](int inset, uint32_t colour) {
        const int side = mark.size - 2 * inset;
        if (side <= 0)
            return;
        SDL_Rect square{vp.x + mark.margin + inset, vp.y + mark.margin + inset, side, side};
        SDL_FillRect(target, &square,
                     SDL_MapRGB(target->format, static_cast<Uint8>(colour & 0xFF),
                                static_cast<Uint8>((colour >> 8) & 0xFF), static_cast<Uint8>((colour >> 16) & 0xFF)));
    };
    fill(0, mark.borderColour);
    fill(mark.border, mark.colour);
}

bool DrawOnWindow(SDL_Window* window, SDL_Surface* target, const plat::FrameBuffer& frame,
                  const uint32_t* palette, const plat::FrameMark* mark)
{
    const Uint32 format = frame.bits == 8 ? SDL_PIXELFORMAT_INDEX8 : SDL_PIXELFORMAT_BGR24;
    SDL_Surface* source =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(frame.pixels.data()), frame.width,
                                           frame.height, frame.bits, frame.pitch, format);
    if (source == nullptr)
        return false;
    if (frame.bits == 8)
    {
        SDL_Color colours[256];
        for (int i = 0; i < 256; ++i)
        {
            const uint32_t entry = palette != nullptr ? palette[i] : 0;
            colours[i] = SDL_Color{static_cast<Uint8>(entry & 0xFF), static_cast<Uint8>((entry >> 8) & 0xFF),
                                   static_cast<Uint8>((entry >> 16) & 0xFF), 255};
        }
        SDL_SetPaletteColors(source->format->palette, colours, 0, 256);
    }
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);

    const plat::Viewport vp = plat::GetFrameViewport();
    bool ok = true;
    if (vp.x == 0 && vp.y == 0 && vp.width == frame.width && vp.height == frame.height &&
        target->w == vp.width && target->h == vp.height)
    {
        ok = SDL_BlitSurface(source, nullptr, target, nullptr) == 0;
    }
    else if (vp.width > 0 && vp.height > 0)
    {
        SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
        ok = StretchNearest(source, target, vp);
    }
    SDL_FreeSurface(source);
    // A playing video clip is drawn over the frame, whatever the mode drew.
    if (ok)
        plat::detail::DrawVideoOverlayOnSurface(target);
    if (ok && mark != nullptr)
        DrawMark(target, vp, *mark);
    return ok && SDL_UpdateWindowSurface(window) == 0;
}

} // namespace

namespace plat
{

bool SetFrameDepth(int width, int height, int bits)
{
    if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF || !DepthAccepted(bits))
        return false;
    g_presenter.depth = bits;
    return true;
}

int GetFrameDepth()
{
    return g_presenter.depth;
}

FrameFormat GetFrameFormat()
{
    if (g_presenter.depth == 0)
        return FrameFormat{};
    if (g_presenter.depth == 8)
        return FrameFormat{8, 0, 0, 0};
    return FrameFormat{24, 0xFF0000u, 0x00FF00u, 0x0000FFu}; // bytes blue, green, red
}

void ScriptRefusedFrameDepths(const std::vector<int>& depths)
{
    g_presenter.refusedDepths = depths;
}

bool CreateFrameBuffer(FrameBuffer& buffer, int width, int height)
{
    if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF)
        return false;
    const int bits = g_presenter.depth == 8 ? 8 : 24;
    buffer.width = width;
    buffer.height = height;
    buffer.bits = bits;
    buffer.pitch = width * (bits / 8);
    buffer.pixels.assign(static_cast<size_t>(buffer.pitch) * static_cast<size_t>(height), 0);
    return true;
}

FrameResult PresentFrame(const FrameBuffer& frame, const uint32_t* palette, const FrameMark* mark)
{
    if (frame.width <= 0 || frame.height <= 0 || (frame.bits != 8 && frame.bits != 24) ||
        frame.pitch < frame.width * (frame.bits / 8) ||
        frame.pixels.size() < static_cast<size_t>(frame.pitch) * static_cast<size_t>(frame.height))
        return FrameResult::Failed;
    if (g_presenter.lost)
        return FrameResult::SurfaceLost;
    if (!IsInitialised() || GetMainWindow() == nullptr)
        return FrameResult::Failed;
    if (IsHeadless())
    {
        ++g_presenter.presented;
        return FrameResult::Ok;
    }
    SDL_Window* window = Window();
    if (window == nullptr || detail::BackendWindowHasGL())
        return FrameResult::Failed;
    if (g_presenter.windowSurface == nullptr)
    {
        g_presenter.windowSurface = WindowSurface(window);
        if (g_presenter.windowSurface == nullptr)
            return FrameResult::Failed;
    }
    if (!DrawOnWindow(window, g_presenter.windowSurface, frame, palette, mark))
    {
        // The surface SDL gave out no longer belongs to the window (a size change not yet reported).
        detail::NoteFrameSurfaceLost();
        return FrameResult::SurfaceLost;
    }
    ++g_presenter.presented;
    return FrameResult::Ok;
}

bool IsFrameSurfaceLost()
{
    return g_presenter.lost;
}

bool RestoreFrameSurface()
{
    if (!IsInitialised() || GetMainWindow() == nullptr)
        return false;
    g_presenter.windowSurface = nullptr;
    if (!IsHeadless())
    {
        SDL_Window* window = Window();
        if (window == nullptr || detail::BackendWindowHasGL())
            return false;
        g_presenter.windowSurface = WindowSurface(window);
        if (g_presenter.windowSurface == nullptr)
            return false;
    }
    g_presenter.lost = false;
    return true;
}

int GetPresentedFrameCount()
{
    return g_presenter.presented;
}

void ScriptFrameSurfaceLoss()
{
    detail::NoteFrameSurfaceLost();
}

bool ReadFrameSurface(std::vector<uint8_t>& bgr, int* width, int* height)
{
    bgr.clear();
    SDL_Surface* surface = g_presenter.windowSurface;
    if (!IsInitialised() || IsHeadless() || surface == nullptr || g_presenter.lost)
        return false;
    const int pitch = surface->w * 3;
    bgr.resize(static_cast<size_t>(pitch) * static_cast<size_t>(surface->h));
    if (SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch,
                          SDL_PIXELFORMAT_BGR24, bgr.data(), pitch) != 0)
    {
        bgr.clear();
        return false;
    }
    if (width != nullptr)
        *width = surface->w;
    if (height != nullptr)
        *height = surface->h;
    return true;
}

} // namespace plat

namespace plat::detail
{

void NoteFrameSurfaceLost()
{
    g_presenter.windowSurface = nullptr;
    g_presenter.lost = true;
}

void ForgetFrameSurface()
{
    // The window is going: a new one starts with a surface of its own.
    g_presenter.windowSurface = nullptr;
    g_presenter.lost = false;
}

void ResetFramePresenter()
{
    g_presenter = Presenter{};
}

} // namespace plat::detail
