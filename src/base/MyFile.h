// CMyFile: the one wrapper through which files of records are written and read.
//
// A CMyFile is closed, failed (an Open that was refused) or open. An open file has one of three back
// ends behind the same calls:
//   - a disk file, opened by a documented game path (backslashes, any letter case) or a host path;
//     every path goes through the game folder's path resolver (base/PathResolver.h);
//   - a memory file: a growable byte buffer, opened for reading from given bytes or for writing,
//     after which the written bytes are taken out. Records use it for their buffer form
//     (base/RecordBuffer.h), so no temporary file is ever written;
//   - a hashing file, written only: the bytes are folded into a hash as they come (OpenHashWrite).
//
// A file is opened either for reading or for writing, never both.
//
// Records are written field by field, little-endian, with fixed-width types only: use the typed
// Read/Write overloads below (int8_t .. uint32_t, float, double). Other types (bool, long, size_t,
// enums, structs) are rejected at compile time on purpose.
#pragma once

#include "platform/win32.h"

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#ifndef VELLGARD_FILETIME_DEFINED
#define VELLGARD_FILETIME_DEFINED
// Windows' file time: 100-nanosecond intervals since 1 January 1601 (UTC), split in two 32-bit halves.
struct FILETIME
{
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
#endif

// Result of a failed Seek/SeekRelative, as Windows' INVALID_SET_FILE_POINTER.
constexpr DWORD MYFILE_INVALID_POSITION = 0xFFFFFFFFu;

// The fixed-width types a record may hold.
template <class T>
concept MyFileField = std::same_as<T, int8_t> || std::same_as<T, uint8_t> || std::same_as<T, int16_t> ||
                      std::same_as<T, uint16_t> || std::same_as<T, int32_t> || std::same_as<T, uint32_t> ||
                      std::same_as<T, float> || std::same_as<T, double>;

class CMyFileBackend; // internal: the disk or memory store behind an open file

class CMyFile
{
public:
    CMyFile();
    virtual ~CMyFile(); // closes an open file (a safe-save that was not closed is discarded)

    CMyFile(const CMyFile&) = delete;
    CMyFile& operator=(const CMyFile&) = delete;

    // ---- opening and closing -------------------------------------------------------------------
    // Modes, compared as whole strings:
    //   "wb"  write only, always create (an existing file is emptied); missing folders are created
    //   "rb"  read only, the file must exist
    //   "twb" as "wb" (a temporary file on the original system; no difference here)
    //   "trb" as "rb"
    //   "swb" safe-save: write only; the bytes go to a temporary file in the same folder, which
    //         replaces the named file only when Close() finds that every write succeeded. Until
    //         then the old file is untouched; a safe-save that fails, is Discard()ed or is
    //         destroyed without Close() leaves the old file as it was.
    // Any other mode fails. Opening an object that is already open closes it first.
    // Returns false (and leaves the failed state) when the file cannot be opened.
    bool Open(const char* pszPath, const char* pszMode);

    // Memory back end. OpenMemoryRead copies (or takes) the bytes and reads them from position 0.
    bool OpenMemoryRead(const void* pData, uint32_t nBytes);
    bool OpenMemoryRead(std::vector<uint8_t>&& bytes);
    // Opens an empty growable buffer for writing.
    bool OpenMemoryWrite();
    // The same, writing into the given vector's storage (emptied first; its capacity is kept), so that
    // a buffer written again and again (a hash of every turn) is not allocated each time. TakeBytes
    // gives it back.
    bool OpenMemoryWrite(std::vector<uint8_t>&& storage);
    // The bytes written so far to a memory file opened for writing (null for any other file).
    const std::vector<uint8_t>* GetMemoryBytes() const;
    // Takes the bytes out of a memory file opened for writing and closes it. Empty for any other
    // file (which is left as it is).
    std::vector<uint8_t> TakeBytes();
    // A file that only hashes what is written to it: TakeHash gives the 64-bit FNV-1a hash of the
    // file's bytes (HASH_Fnv1a64 of what a memory file would hold) and closes it, false when a write
    // failed. The bytes are folded as they are written and not kept: a write before the last 64 KiB
    // written, or past the end, fails.
    bool OpenHashWrite();
    bool TakeHash(uint64_t& nHash);

    // Closes the file and returns to the closed state. TRUE when the close succeeded: for a file
    // opened for writing this includes flushing every buffered byte; for a safe-save it also
    // includes replacing the old file. FALSE when nothing was open or any of that failed (a
    // failed safe-save removes its temporary file and keeps the old one).
    BOOL Close();
    // Abandons a safe-save (the old file stays) or simply closes any other file.
    void Discard();
    // Why the file failed, as the system's error number (errno; MYFILE_DescribeError words it): of the
    // last Open that was refused, of the first write, flush, sync, close or rename that failed (while
    // the file is open, or after the Close or Discard that ended it). 0 when nothing failed or the
    // failure was not the system's (a bad mode, a record that refused to write).
    int GetErrno() const;

    // ---- the temporary files of safe-saves ------------------------------------------------------
    // A safe-save's temporary file is named ".<name>.tmp<process id>-<serial>" beside its target. One
    // whose process was killed mid-write stays behind; every safe-save of a file first removes its
    // stale ones: those of processes that no longer run, and those named with this process's id that
    // it does not have open (an earlier process had the same id). A temporary of a process that runs
    // is never touched. The same for the file at a path (at a start, before the first save), or for
    // every file of its folder (bWholeFolder: the path may name a file that does not exist); by host
    // folder (empty or ending in '/') and name, every file's when strName is empty. Returns how many
    // were removed; each is logged (level 75).
    static int RemoveStaleTemporaries(const char* pszPath, bool bWholeFolder = false);
    static int RemoveStaleTemporaries(const std::string& strFolder, const std::string& strName);

    // Test seam: every later safe-save fails at this step with this errno as if the system had
    // refused it, until ESafeSaveStep::None is injected.
    enum class ESafeSaveStep
    {
        None = 0,
        Create, // opening the temporary file
        Write,  // writing its bytes
        Sync,   // flushing them to the device
        Rename, // replacing the target
    };
    static void InjectSafeSaveFault(ESafeSaveStep step, int nErrno);

    bool IsOpen() const;   // open (either back end)
    bool IsFailed() const; // the last Open was refused
    bool IsMemory() const; // open on the memory back end
    bool IsWriting() const;
    // True once any write or flush of this open file has failed (sticky until Close).
    bool HasWriteFailed() const;
    // The host path an open disk file was resolved to (empty for memory files).
    const std::string& GetHostPath() const;

    // ---- raw transfer --------------------------------------------------------------------------
    // Exact: true only when all nBytes were transferred. A short read fails; what it did read is
    // in the destination and the position is after it.
    bool Read(void* pDest, uint32_t nBytes);
    bool Write(const void* pSrc, uint32_t nBytes);

    // ---- fixed-width fields, little-endian -----------------------------------------------------
    // A field that fits the open window is moved without leaving this header (see "Windows" below).
    template <MyFileField T> bool Read(T& value)
    {
        if (static_cast<size_t>(m_pGetEnd - m_pGet) >= sizeof(T))
        {
            value = FromLittleEndian<T>(m_pGet);
            m_pGet += sizeof(T);
            return true;
        }
        uint8_t bytes[sizeof(T)];
        if (!Read(bytes, sizeof(T)))
            return false;
        value = FromLittleEndian<T>(bytes);
        return true;
    }
    template <MyFileField T> bool Write(T value)
    {
        if (static_cast<size_t>(m_pPutEnd - m_pPut) >= sizeof(T))
        {
            ToLittleEndian(value, m_pPut);
            m_pPut += sizeof(T);
            return true;
        }
        uint8_t bytes[sizeof(T)];
        ToLittleEndian(value, bytes);
        return Write(bytes, sizeof(T));
    }
    // Anything else (bool, long, size_t, enums, structs ...) must be converted to a fixed-width type
    // by the caller.
    template <class T>
        requires(!MyFileField<T> && !std::is_pointer_v<T>)
    bool Read(T&) = delete;
    template <class T>
        requires(!MyFileField<T> && !std::is_pointer_v<T>)
    bool Write(T) = delete;

    // ---- texts ---------------------------------------------------------------------------------
    // Reads an 8-bit text stored with its 0 byte into a buffer of nCapacity bytes (0 included).
    // Fails when the file ends first or when no 0 byte lies within nCapacity bytes; then the
    // buffer holds an empty text (when nCapacity > 0) and the position is where it was. On success
    // the position is just after the 0 byte. Never writes past nCapacity.
    bool ReadString(char* pszDest, uint32_t nCapacity);
    // As ReadString, with 16-bit units (UTF-16, little-endian in the file); nCapacity in units.
    bool ReadWideString(char16_t* pszDest, uint32_t nCapacity);
    // The same into growable strings: at most nMaxLength characters (the terminator not counted).
    bool ReadString(std::string& strDest, uint32_t nMaxLength);
    bool ReadWideString(std::u16string& strDest, uint32_t nMaxLength);

    // Writes the text and its terminator (1 byte, or one 0 unit of 2 bytes).
    bool WriteString(const char* psz);
    bool WriteString(const std::string& str);
    bool WriteWideString(const char16_t* psz);
    bool WriteWideString(const std::u16string& str);

    // Formats into a buffer of 1,024 bytes and writes the text and its 0 byte. A longer text is cut
    // to 1,023 bytes. True when everything was written.
    bool Printf(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
    // Formats 16-bit text into a buffer of 256 units and writes the units and a 0 unit. A longer text
    // is cut to 255 units. Conversions: %d %i %u %x %X %o %c %f %e %g %% with flags, width and
    // precision; %s and %ls take a 16-bit text (const char16_t*), %S and %hs an 8-bit Windows-1252
    // text; %c takes a 16-bit unit (as int), %hc an 8-bit character.
    bool PrintfW(const char16_t* pszFormat, ...);

    // ---- position, size, times -----------------------------------------------------------------
    // Moves to an offset from the start; returns the new position or MYFILE_INVALID_POSITION.
    // Moving past the end is allowed (a later read fails; a later write of a disk file fills the gap
    // with zeros, as does a write of a memory file).
    DWORD Seek(uint32_t nOffset);
    // Moves by a signed offset from the current position (not before the start).
    DWORD SeekRelative(int32_t nOffset);
    DWORD GetPosition() const;
    // The file's size in bytes (low 32 bits); 0 when nothing is open.
    uint32_t GetSize();
    // Creation, last access and last write time of the open file; any destination may be null.
    bool GetFileTime(FILETIME* pCreation, FILETIME* pLastAccess, FILETIME* pLastWrite);

private:
    // ---- windows ------------------------------------------------------------------------------------
    // Fields are written and read through a window: bytes of the back end's own store at the current
    // position that this object may fill (a file open for writing) or take (open for reading) directly,
    // without a virtual call per field: the memory file's buffer, grown ahead in large steps, or the
    // disk file's 64 KiB buffer. The back end's position and length learn what went through the window
    // when it is closed (CloseWindow), which every other call does first, so the window never shows.
    void CloseWindow() const;
    void OpenWindow();

    template <MyFileField T> static T FromLittleEndian(const uint8_t* p)
    {
        T value;
        if constexpr (std::endian::native == std::endian::little)
            __builtin_memcpy(&value, p, sizeof(T));
        else
        {
            using U = std::conditional_t<sizeof(T) == 1, uint8_t,
                                         std::conditional_t<sizeof(T) == 2, uint16_t,
                                                            std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;
            U u = 0;
            for (size_t i = 0; i < sizeof(T); ++i)
                u = static_cast<U>(u | (static_cast<U>(p[i]) << (8 * i)));
            static_assert(sizeof(value) == sizeof(u));
            __builtin_memcpy(&value, &u, sizeof(T));
        }
        return value;
    }
    template <MyFileField T> static void ToLittleEndian(T value, uint8_t* p)
    {
        if constexpr (std::endian::native == std::endian::little)
            __builtin_memcpy(p, &value, sizeof(T));
        else
        {
            using U = std::conditional_t<sizeof(T) == 1, uint8_t,
                                         std::conditional_t<sizeof(T) == 2, uint16_t,
                                                            std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;
            U u;
            __builtin_memcpy(&u, &value, sizeof(T));
            for (size_t i = 0; i < sizeof(T); ++i)
                p[i] = static_cast<uint8_t>(u >> (8 * i));
        }
    }

    enum class EState
    {
        Closed,
        Failed,
        Open,
    };

    EState m_eState = EState::Closed;
    int m_nErrno = 0; // GetErrno once the back end is gone
    std::unique_ptr<CMyFileBackend> m_pBackend;
    // The open window: [m_pPut, m_pPutEnd) may be written, [m_pGet, m_pGetEnd) read; at most one of the
    // two is not empty. m_pWindowStart is where the window began (what went through it is counted
    // from there). Mutable: a const query closes the window before it asks the back end.
    mutable uint8_t* m_pPut = nullptr;
    mutable uint8_t* m_pPutEnd = nullptr;
    mutable const uint8_t* m_pGet = nullptr;
    mutable const uint8_t* m_pGetEnd = nullptr;
    mutable const uint8_t* m_pWindowStart = nullptr;
};

// The words for a system error number of a failed file operation (CMyFile::GetErrno): "no space left
// on the device", "read-only file system", ...; for 0 "the data could not be written".
const char* MYFILE_DescribeError(int nErrno);
