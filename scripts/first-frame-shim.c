// Preloaded into the game by scripts/first-frame.sh: prints, on standard error, when each start-up step
// ends, in seconds since the script took its start time (FIRST_FRAME_T0, CLOCK_REALTIME), and ends the
// process right after the first frame reached the window. A measurement aid, not part of the game.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static double g_t0;

static double Now(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec / 1e9 - g_t0;
}

static void Mark(const char* what) { fprintf(stderr, "first-frame-mark %s %.4f\n", what, Now()); }

__attribute__((constructor)) static void Start(void)
{
    const char* t0 = getenv("FIRST_FRAME_T0");
    g_t0 = t0 ? atof(t0) : 0.0;
    Mark("libraries-loaded");
}

// The real function behind a wrapper, looked up once.
#define REAL(name, type)              \
    typedef __typeof__(type) RealType; \
    static RealType real;              \
    if (!real)                         \
    real = (RealType)dlsym(RTLD_NEXT, name)

typedef struct SDL_Window SDL_Window;

int SDL_Init(unsigned flags)
{
    REAL("SDL_Init", int (*)(unsigned));
    const int result = real(flags);
    Mark("sdl-init");
    return result;
}

SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, unsigned flags)
{
    REAL("SDL_CreateWindow", SDL_Window* (*)(const char*, int, int, int, int, unsigned));
    SDL_Window* window = real(title, x, y, w, h, flags);
    Mark("window");
    return window;
}

void* SDL_GL_CreateContext(SDL_Window* window)
{
    REAL("SDL_GL_CreateContext", void* (*)(SDL_Window*));
    void* context = real(window);
    Mark("gl-context");
    return context;
}

static void FirstFrame(void)
{
    Mark("first-frame");
    fflush(stderr);
    _exit(0);
}

void SDL_GL_SwapWindow(SDL_Window* window)
{
    REAL("SDL_GL_SwapWindow", void (*)(SDL_Window*));
    real(window);
    FirstFrame();
}

int SDL_UpdateWindowSurface(SDL_Window* window)
{
    REAL("SDL_UpdateWindowSurface", int (*)(SDL_Window*));
    const int result = real(window);
    FirstFrame();
    return result;
}
