/*
 * Asks the kernel to make the whole pages inside a large buffer present and writable in one call,
 * ignoring failure.
 */
#include "base/Prefault.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

void WLIB_PrefaultPages(void* pStart, size_t nBytes)
{
    if (!pStart || nBytes < PREFAULT_MIN_BYTES)
        return;
    static const uintptr_t nPage = [] {
        const long n = sysconf(_SC_PAGESIZE);
        return n > 0 ? static_cast<uintptr_t>(n) : uintptr_t{4096};
    }();
    // The start rounds up and the end down: with 4096-byte pages, 0x1234 becomes 0x2000, so
    // neighbouring data is left alone.
    const uintptr_t nBegin = (reinterpret_cast<uintptr_t>(pStart) + nPage - 1) & ~(nPage - 1);
    const uintptr_t nEnd = (reinterpret_cast<uintptr_t>(pStart) + nBytes) & ~(nPage - 1);
    if (nEnd > nBegin)
        (void)madvise(reinterpret_cast<void*>(nBegin), nEnd - nBegin, MADV_POPULATE_WRITE);
}
