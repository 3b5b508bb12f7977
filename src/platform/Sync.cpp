// Critical sections and events over the standard library. Event handles live in a table so that
// a stale or foreign handle gives a failure instead of a crash, and a handle closed while another
// thread still waits on it stays alive until that wait ends.
#include "platform/win32.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace
{

// ---------------------------------------------------------------------------------------------------
// Critical sections

std::recursive_mutex* SectionMutex(CRITICAL_SECTION* cs)
{
    // A section used before InitializeCriticalSection is created here, once, even when two
    // threads get to it at the same moment.
    std::atomic_ref<void*> impl(cs->impl);
    void* current = impl.load();
    if (current == nullptr)
    {
        auto* created = new std::recursive_mutex;
        void* expected = nullptr;
        if (impl.compare_exchange_strong(expected, created))
            current = created;
        else
        {
            delete created;
            current = expected;
        }
    }
    return static_cast<std::recursive_mutex*>(current);
}

// ---------------------------------------------------------------------------------------------------
// Events

class Event
{
public:
    Event(bool manualReset, bool signalled) : m_manualReset(manualReset), m_signalled(signalled) {}

    void Set()
    {
        {
            std::lock_guard lock(m_mutex);
            m_signalled = true;
        }
        if (m_manualReset)
            m_changed.notify_all();
        else
            m_changed.notify_one();
    }

    void Reset()
    {
        std::lock_guard lock(m_mutex);
        m_signalled = false;
    }

    DWORD Wait(DWORD milliseconds)
    {
        std::unique_lock lock(m_mutex);
        const auto ready = [this] { return m_signalled; };
        if (milliseconds == INFINITE)
            m_changed.wait(lock, ready);
        else if (!m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds), ready))
            return WAIT_TIMEOUT;
        if (!m_manualReset)
            m_signalled = false; // an auto-reset event releases one waiter
        return WAIT_OBJECT_0;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    const bool m_manualReset;
    bool m_signalled;
};

std::mutex g_handlesMutex;
std::map<uintptr_t, std::shared_ptr<Event>> g_handles;
uintptr_t g_nextHandle = 0x100;

std::shared_ptr<Event> FindEvent(HANDLE handle)
{
    std::lock_guard lock(g_handlesMutex);
    const auto it = g_handles.find(reinterpret_cast<uintptr_t>(handle));
    return it != g_handles.end() ? it->second : nullptr;
}

} // namespace

void InitializeCriticalSection(CRITICAL_SECTION* cs)
{
    if (cs != nullptr)
        cs->impl = new std::recursive_mutex;
}

void DeleteCriticalSection(CRITICAL_SECTION* cs)
{
    if (cs == nullptr)
        return;
    delete static_cast<std::recursive_mutex*>(cs->impl);
    cs->impl = nullptr;
}

void EnterCriticalSection(CRITICAL_SECTION* cs)
{
    if (cs != nullptr)
        SectionMutex(cs)->lock();
}

void LeaveCriticalSection(CRITICAL_SECTION* cs)
{
    if (cs != nullptr && cs->impl != nullptr)
        static_cast<std::recursive_mutex*>(cs->impl)->unlock();
}

HANDLE CreateEventA(void* /*attributes*/, BOOL manualReset, BOOL initialState, const char* /*name*/)
{
    // Names would share one event between processes; the game names none, so each call makes a
    // new event.
    auto event = std::make_shared<Event>(manualReset != FALSE, initialState != FALSE);
    std::lock_guard lock(g_handlesMutex);
    const uintptr_t handle = g_nextHandle;
    g_nextHandle += 4; // handle values are never reused
    g_handles.emplace(handle, std::move(event));
    return reinterpret_cast<HANDLE>(handle);
}

BOOL SetEvent(HANDLE event)
{
    const auto found = FindEvent(event);
    if (!found)
        return FALSE;
    found->Set();
    return TRUE;
}

BOOL ResetEvent(HANDLE event)
{
    const auto found = FindEvent(event);
    if (!found)
        return FALSE;
    found->Reset();
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    const auto found = FindEvent(handle);
    if (!found)
        return WAIT_FAILED;
    return found->Wait(milliseconds);
}

BOOL CloseHandle(HANDLE handle)
{
    std::lock_guard lock(g_handlesMutex);
    return g_handles.erase(reinterpret_cast<uintptr_t>(handle)) != 0 ? TRUE : FALSE;
}
