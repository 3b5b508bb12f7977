// Helpers shared by the fuzz targets (fuzz/<name>_fuzz.cpp).
//
// Every target reads the input through the game's reader, checks what the reader promises when it
// fails (the object unchanged, or cleared) and, when it succeeds, uses the data as the game would:
// writes it back and reads it again, draws it, searches it, mixes it. A broken promise aborts with
// a message, so the fuzzer (and the replay test) reports it like a crash.
//
// Everything here is inline or in an unnamed namespace: the replay test links all targets into one
// executable, so a target must not define a non-inline function with external linkage other than its
// entry point.
#pragma once

#include "base/MyFile.h"
#include "base/RecordFields.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#define FUZZ_CHECK(cond)                                                                                \
    do                                                                                                 \
    {                                                                                                  \
        if (!(cond))                                                                                   \
        {                                                                                              \
            std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__);         \
            std::abort();                                                                              \
        }                                                                                              \
    } while (0)

namespace fuzz
{

using Bytes = std::vector<uint8_t>;

// Opens a memory file on the input.
inline void OpenInput(CMyFile& file, const uint8_t* data, size_t size)
{
    FUZZ_CHECK(file.OpenMemoryRead(data, static_cast<uint32_t>(size)));
}

// The bytes a record's writer gives (the writer may take extra arguments through the lambda).
template <class R> Bytes WriteRecord(R& rec)
{
    CMyFile file;
    FUZZ_CHECK(file.OpenMemoryWrite());
    FUZZ_CHECK(rec.Write(file));
    return file.TakeBytes();
}

// Reads the bytes into rec through its Read(CMyFile&).
template <class R> bool ReadRecord(R& rec, const Bytes& bytes)
{
    CMyFile file;
    FUZZ_CHECK(file.OpenMemoryRead(bytes.data(), static_cast<uint32_t>(bytes.size())));
    return rec.Read(file);
}

// How many write-read passes bring a record back to the same bytes: 1 for most; records whose
// reader reverses a list (graph edge lists) need 2.
template <class R> struct RoundTripPasses
{
    static constexpr int value = 1;
};

enum class EOnFailure
{
    Unchanged, // a failed Read leaves the object as it was
    Cleared,   // a failed Read leaves the object as a new one
};

// A record that declares its fields (base/RecordFields.h): its declared size is the bytes written, and
// what reads back from them holds the same fields.
template <class R> void ExpectDeclaredRoundTrip(const R& rec, const Bytes& written)
{
    if constexpr (DeclaredRecord<R>)
    {
        FUZZ_CHECK(RECORD_Size(rec) == written.size());
        R again;
        FUZZ_CHECK(ReadRecord(again, written));
        FUZZ_CHECK(RECORD_Equal(again, rec));
    }
}

// The common check of a record with Read(CMyFile&) and Write(CMyFile&): a failed read keeps its
// promise; what a successful read gives writes back to bytes that read again to the same record.
// `prepare` puts the object into a non-empty state first, so that "unchanged" means something.
template <class R, class Prepare>
bool CheckRecord(const uint8_t* data, size_t size, EOnFailure onFailure, Prepare prepare)
{
    R rec;
    prepare(rec);
    Bytes before = WriteRecord(rec);
    CMyFile file;
    OpenInput(file, data, size);
    bool ok = rec.Read(file);
    if (!ok)
    {
        if (onFailure == EOnFailure::Unchanged)
            FUZZ_CHECK(WriteRecord(rec) == before);
        else
        {
            R empty;
            FUZZ_CHECK(WriteRecord(rec) == WriteRecord(empty));
        }
        return false;
    }
    const Bytes written = WriteRecord(rec);
    Bytes bytes = written;
    for (int pass = 0; pass < RoundTripPasses<R>::value; ++pass)
    {
        R again;
        FUZZ_CHECK(ReadRecord(again, bytes));
        bytes = WriteRecord(again);
    }
    FUZZ_CHECK(bytes == written);
    ExpectDeclaredRoundTrip(rec, written);
    return true;
}

template <class R> bool CheckRecord(const uint8_t* data, size_t size, EOnFailure onFailure)
{
    return CheckRecord<R>(data, size, onFailure, [](R&) {});
}

// A folder of this process for readers that take a path; removed at exit.
inline const std::filesystem::path& TempFolder()
{
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "vellgard-fuzz-XXXXXX").string();
        FUZZ_CHECK(mkdtemp(pattern.data()) != nullptr);
        static std::filesystem::path keep = pattern;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(keep, ec);
        });
        return std::filesystem::path(pattern);
    }();
    return folder;
}

// Writes the input to a file of the temporary folder and returns its host path.
inline std::string WriteTempFile(const char* pszName, const uint8_t* data, size_t size)
{
    std::string path = (TempFolder() / pszName).string();
    FILE* f = std::fopen(path.c_str(), "wb");
    FUZZ_CHECK(f != nullptr);
    FUZZ_CHECK(size == 0 || std::fwrite(data, 1, size, f) == size);
    FUZZ_CHECK(std::fclose(f) == 0);
    return path;
}

} // namespace fuzz
