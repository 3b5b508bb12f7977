// Fresh memory made present in one call instead of one page fault per page at its first touch.
//
// On a virtual machine whose page faults are dear (measured on the build machine: 27-46 us a 4 KB page
// touched, against 1.2-1.3 us a page made present by madvise(MADV_POPULATE_WRITE) or MAP_POPULATE), a
// buffer of a few megabytes touched page by page costs tens of milliseconds before its first byte is
// written. Large buffers that are about to be written whole (cost tables, a record's memory file, the
// object arena's blocks) are made present first. Only whole pages inside the range are touched; a range
// below PREFAULT_MIN_BYTES, a kernel without the call (before 5.14) or a failure changes nothing.
#pragma once

#include <cstddef>

constexpr size_t PREFAULT_MIN_BYTES = 64 * 1024;

void WLIB_PrefaultPages(void* pStart, size_t nBytes);
