// The buffer form of a record: the record's own file form as a block of bytes (network messages,
// lockstep frames, replays). A record is turned into bytes by writing it with its ordinary Write
// through a memory CMyFile, and back by reading it with its ordinary Read from one; the bytes are the
// ones a file written by the same Write would hold, and no file is created.
//
// A record kind gets its buffer form either by deriving from CBufferFormRecord<Kind>:
//
//     class CIntList : public CBufferFormRecord<CIntList> { ... bool Write(CMyFile&); bool Read(CMyFile&); };
//
// which adds GetSaveSize, SaveToBuffer and LoadFromBuffer, or by calling the free functions below
// from its own members. Write and Read may take the file by reference or by pointer.
#pragma once

#include "base/MyFile.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace record_buffer_detail
{
template <class R> bool CallWrite(R& rec, CMyFile& file)
{
    if constexpr (requires { rec.Write(file); })
        return static_cast<bool>(rec.Write(file));
    else
        return static_cast<bool>(rec.Write(&file));
}

template <class R> bool CallRead(R& rec, CMyFile& file)
{
    if constexpr (requires { rec.Read(file); })
        return static_cast<bool>(rec.Read(file));
    else
        return static_cast<bool>(rec.Read(&file));
}

// Writing does not change a record, but older record kinds declare Write without const.
template <class R> bool CallWriteConst(const R& rec, CMyFile& file)
{
    if constexpr (requires { rec.Write(file); } || requires { rec.Write(&file); })
        return CallWrite(rec, file);
    else
        return CallWrite(const_cast<R&>(rec), file);
}
} // namespace record_buffer_detail

// The record's bytes. False (and no bytes) when its Write failed or memory ran out.
template <class R> bool RecordToBytes(const R& rec, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    CMyFile file;
    if (!file.OpenMemoryWrite())
        return false;
    const bool bWritten = record_buffer_detail::CallWriteConst(rec, file);
    const bool bClean = !file.HasWriteFailed();
    bytes = file.TakeBytes();
    if (!bWritten || !bClean)
    {
        bytes.clear();
        return false;
    }
    return true;
}

// The size in bytes of the record's buffer form (0 when it cannot be produced).
template <class R> int32_t RecordGetSaveSize(const R& rec)
{
    std::vector<uint8_t> bytes;
    if (!RecordToBytes(rec, bytes) || bytes.size() > 0x7FFFFFFFu)
        return 0;
    return static_cast<int32_t>(bytes.size());
}

// Copies the first nSize bytes of the record's buffer form into pBuffer. True when nSize bytes were
// copied; a record shorter than nSize fills only its own length and fails. Never writes more than
// nSize bytes.
template <class R> bool RecordSaveToBuffer(const R& rec, void* pBuffer, int32_t nSize)
{
    if (nSize < 0 || (pBuffer == nullptr && nSize > 0))
        return false;
    std::vector<uint8_t> bytes;
    if (!RecordToBytes(rec, bytes))
        return false;
    const size_t nCopy = bytes.size() < static_cast<size_t>(nSize) ? bytes.size() : static_cast<size_t>(nSize);
    if (nCopy > 0)
        std::memcpy(pBuffer, bytes.data(), nCopy);
    return nCopy == static_cast<size_t>(nSize);
}

// Reads the record with its own Read from nSize bytes (a list's Read appends, as from a file).
// Returns the Read's result; false for a null buffer or a negative size.
template <class R> bool RecordLoadFromBuffer(R& rec, const void* pBuffer, int32_t nSize)
{
    if (nSize < 0 || (pBuffer == nullptr && nSize > 0))
        return false;
    CMyFile file;
    if (!file.OpenMemoryRead(pBuffer, static_cast<uint32_t>(nSize)))
        return false;
    return record_buffer_detail::CallRead(rec, file);
}

// Base that gives a record kind its buffer form through its own Write and Read.
template <class TRecord> class CBufferFormRecord
{
public:
    int32_t GetSaveSize() const { return RecordGetSaveSize(Self()); }
    bool SaveToBuffer(void* pBuffer, int32_t nSize) const { return RecordSaveToBuffer(Self(), pBuffer, nSize); }
    bool LoadFromBuffer(const void* pBuffer, int32_t nSize)
    {
        return RecordLoadFromBuffer(static_cast<TRecord&>(*this), pBuffer, nSize);
    }
    bool GetBytes(std::vector<uint8_t>& bytes) const { return RecordToBytes(Self(), bytes); }

protected:
    CBufferFormRecord() = default;
    ~CBufferFormRecord() = default;

private:
    const TRecord& Self() const { return static_cast<const TRecord&>(*this); }
};
