// The platform clock: GetTickCount and Sleep go through one replaceable clock object so that tests
// can run the game on fake time.
#include "platform/platform.h"

#include <time.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{

// Real time: a steady millisecond counter cut to 32 bits, so it wraps after about 49.7 days as
// the Windows tick count does.
class RealClock final : public plat::IClock
{
public:
    DWORD Ticks() override
    {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
        return static_cast<DWORD>(static_cast<uint64_t>(ms) & 0xFFFFFFFFu);
    }

    void Sleep(DWORD milliseconds) override
    {
        if (milliseconds == 0)
            std::this_thread::yield();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};

RealClock g_realClock;
std::atomic<plat::IClock*> g_clock{&g_realClock};

} // namespace

namespace plat
{

void SetClock(IClock* clock)
{
    g_clock.store(clock != nullptr ? clock : &g_realClock);
}

IClock* GetClock()
{
    return g_clock.load();
}

double ThreadProcessorMicros()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

} // namespace plat

DWORD GetTickCount()
{
    return plat::GetClock()->Ticks();
}

void Sleep(DWORD milliseconds)
{
    plat::GetClock()->Sleep(milliseconds);
}
