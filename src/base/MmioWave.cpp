/*
 * Reads wave samples straight from the file, but builds a written wave whole in memory. For
 * reading, Open runs ReadHeader for the format and ResetFile to find the samples, and Read then
 * counts m_dwDataRemaining down to 0. For writing, Open runs WriteHeader and ResetFile to lay out
 * the chunks with blank sizes, Write appends samples, and Close fills in the blanks and puts the
 * block into the file. m_nMode decides which of the two paths a call takes.
 */
#include "base/MmioWave.h"

#include "base/wlib_sys.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr DWORD CHUNK_HEADER_BYTES = 8;
constexpr DWORD PCM_FORMAT_BYTES = 16; // PCMWAVEFORMAT
constexpr DWORD FORMATEX_BYTES = 18;   // WAVEFORMATEX without its extra bytes

// Both pointers must give at least four bytes; the terminator of id is not compared.
bool SameId(const BYTE* bytes, const char* id)
{
    return std::memcmp(bytes, id, 4) == 0;
}

// Puts the value together byte by byte, so neither alignment nor the machine's byte order matters:
// 10 00 00 00 (hex) gives 16. The casts come before the shifts because p[3] << 24 as an int could
// reach the sign bit.
uint32_t Le32(const BYTE* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t Le16(const BYTE* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
} // namespace

CMmioWave::CMmioWave() = default;

CMmioWave::~CMmioWave()
{
    // Close must run first: for a wave being written it takes the tag and block size from m_pwfx
    // to work out the sample count.
    Close();
    FreeFormat();
}

void CMmioWave::FreeFormat()
{
    m_pwfx.reset();
    m_FormatExtraBytes.clear();
}

HRESULT CMmioWave::Open(const char* pszFileName, const WAVEFORMATEX* pwfx, int nMode, const BYTE* pExtraBytes)
{
    // Finishes a wave that is still open. This has to come before m_nMode changes, since Close
    // chooses between saving and plain closing by the old mode.
    Close();
    m_nMode = nMode;
    m_bIsReadingFromMemory = false;
    m_dwSize = 0;

    if (nMode == WAVEFILE_WRITE)
    {
        if (pszFileName == nullptr || pwfx == nullptr)
            return E_INVALIDARG;
        // WriteHeader copies cbSize bytes from pExtraBytes without a null test of its own, so the
        // pair is checked here.
        if (pwfx->wFormatTag != WAVE_FORMAT_PCM && pwfx->cbSize != 0 && pExtraBytes == nullptr)
            return E_INVALIDARG;
        if (!m_File.Open(pszFileName, "swb"))
        {
            WLIB_Log(75, "CMmioWave::Open - cannot create %s\n", pszFileName);
            return E_FAIL;
        }
        m_strFileName = pszFileName;
        HRESULT hr = WriteHeader(pwfx, pExtraBytes);
        if (SUCCEEDED(hr))
            hr = ResetFile();
        if (FAILED(hr))
        {
            m_File.Discard();
            m_WriteBytes.clear();
            FreeFormat();
        }
        return hr;
    }

    if (nMode != WAVEFILE_READ || pszFileName == nullptr)
        return E_INVALIDARG;
    FreeFormat();
    if (!m_File.Open(pszFileName, "rb"))
    {
        // The original could fall back to a "WAVE" or "WAV" resource of the executable; there are
        // no resources here, so a wave is a file or nothing.
        WLIB_Log(75, "CMmioWave::Open - cannot open %s\n", pszFileName);
        return E_FAIL;
    }
    m_strFileName = pszFileName;
    HRESULT hr = ReadHeader();
    if (SUCCEEDED(hr))
        hr = ResetFile();
    if (FAILED(hr))
    {
        m_File.Close();
        FreeFormat();
        return hr;
    }
    // ResetFile has just set m_dwDataRemaining to the full size of the samples. The copy keeps
    // that figure while Read counts the other down, and Close does not clear it.
    m_dwSize = m_dwDataRemaining;
    return S_OK;
}

// Steps from header to header without reading the contents. The position is 64-bit, so a huge size
// ends the loop and cannot wrap it back. The size found is not compared with dwEnd; both callers
// do that themselves.
bool CMmioWave::FindChunk(const char* id, DWORD dwFrom, DWORD dwEnd, DWORD* pdwDataOffset, DWORD* pdwSize)
{
    uint64_t pos = dwFrom;
    while (pos + CHUNK_HEADER_BYTES <= dwEnd)
    {
        BYTE header[CHUNK_HEADER_BYTES];
        if (m_File.Seek(static_cast<uint32_t>(pos)) == MYFILE_INVALID_POSITION ||
            !m_File.Read(header, sizeof(header)))
            return false;
        const uint32_t size = Le32(header + 4);
        if (SameId(header, id))
        {
            *pdwDataOffset = static_cast<DWORD>(pos + CHUNK_HEADER_BYTES);
            *pdwSize = size;
            return true;
        }
        // The pad byte is not part of the stored size: from a chunk at 12, size 16 leads to 36,
        // and size 17 to 38.
        pos += CHUNK_HEADER_BYTES + static_cast<uint64_t>(size) + (size & 1u);
    }
    return false;
}

HRESULT CMmioWave::ReadHeader()
{
    const char* name = m_strFileName.c_str();
    const uint32_t fileSize = m_File.GetSize();
    BYTE riff[12];
    if (fileSize < sizeof(riff) || m_File.Seek(0) != 0 || !m_File.Read(riff, sizeof(riff)) ||
        !SameId(riff, "RIFF") || !SameId(riff + 8, "WAVE"))
    {
        WLIB_Log(75, "CMmioWave::ReadHeader - %s is not a RIFF WAVE file\n", name);
        FreeFormat();
        return E_FAIL;
    }
    // The chunks inside RIFF end where it says, but never beyond the file.
    const uint64_t riffEnd = CHUNK_HEADER_BYTES + static_cast<uint64_t>(Le32(riff + 4));
    // The RIFF size leaves out its own 8-byte header, so a stored 36 means an end at 44. The sum
    // is made in 64 bits because a size near the 32-bit limit would wrap and slip under the file
    // size.
    m_dwRiffEnd = static_cast<DWORD>(std::min<uint64_t>(riffEnd, fileSize));

    DWORD fmtOffset = 0;
    DWORD fmtSize = 0;
    if (!FindChunk("fmt ", sizeof(riff), m_dwRiffEnd, &fmtOffset, &fmtSize) || fmtSize < PCM_FORMAT_BYTES ||
        static_cast<uint64_t>(fmtOffset) + fmtSize > m_dwRiffEnd)
    {
        WLIB_Log(75, "CMmioWave::ReadHeader - %s has no complete \"fmt \" chunk\n", name);
        FreeFormat();
        return E_FAIL;
    }
    BYTE pcm[PCM_FORMAT_BYTES];
    if (m_File.Seek(fmtOffset) != fmtOffset || !m_File.Read(pcm, sizeof(pcm)))
    {
        FreeFormat();
        return E_FAIL;
    }
    auto format = std::make_unique<WAVEFORMATEX>();
    format->wFormatTag = Le16(pcm);
    format->nChannels = Le16(pcm + 2);
    format->nSamplesPerSec = Le32(pcm + 4);
    format->nAvgBytesPerSec = Le32(pcm + 8);
    format->nBlockAlign = Le16(pcm + 12);
    format->wBitsPerSample = Le16(pcm + 14);
    format->cbSize = 0;
    std::vector<BYTE> extra;
    // A non-PCM format names its extra bytes, which must lie within the chunk. (A 16-byte chunk of a
    // non-PCM format has none.)
    if (format->wFormatTag != WAVE_FORMAT_PCM && fmtSize >= FORMATEX_BYTES)
    {
        uint16_t cbSize = 0;
        // The 16 bytes just read leave the file at cbSize. A chunk of 50 bytes has room for at
        // most 32 extra bytes after the first 18, and the test comes before extra is resized.
        if (!m_File.Read(cbSize) || FORMATEX_BYTES + static_cast<DWORD>(cbSize) > fmtSize)
        {
            WLIB_Log(75, "CMmioWave::ReadHeader - %s: format extra bytes beyond their chunk\n", name);
            FreeFormat();
            return E_FAIL;
        }
        extra.resize(cbSize);
        if (cbSize != 0 && !m_File.Read(extra.data(), cbSize))
        {
            FreeFormat();
            return E_FAIL;
        }
        format->cbSize = cbSize;
    }
    // The members are set only once the whole chunk has been read, so a failure never leaves a
    // format without its extra bytes.
    m_pwfx = std::move(format);
    m_FormatExtraBytes = std::move(extra);
    return S_OK;
}

HRESULT CMmioWave::ResetFile()
{
    if (!m_File.IsOpen())
        return CO_E_NOTINITIALIZED;
    if (m_nMode == WAVEFILE_READ)
    {
        DWORD offset = 0;
        DWORD size = 0;
        // Searches again from the first chunk, at offset 12, on each call, so it works as a rewind
        // wherever Read has left the file.
        if (!FindChunk("data", 12, m_dwRiffEnd, &offset, &size) ||
            static_cast<uint64_t>(offset) + size > m_dwRiffEnd)
        {
            WLIB_Log(75, "CMmioWave::ResetFile - %s has no complete \"data\" chunk\n", m_strFileName.c_str());
            return E_FAIL;
        }
        if (m_File.Seek(offset) != offset)
            return E_FAIL;
        m_dwDataOffset = offset;
        m_dwDataRemaining = size;
        return S_OK;
    }
    if (m_nMode == WAVEFILE_WRITE)
    {
        // On a later call the 8-byte "data" header stays and the samples written after it are
        // dropped.
        if (m_bDataStarted)
        {
            // Starts the samples afresh.
            m_WriteBytes.resize(m_nDataChunkStart + CHUNK_HEADER_BYTES);
            return S_OK;
        }
        // Close needs this offset to fill in the size, which stays 0 until then, and to count the
        // sample bytes.
        m_nDataChunkStart = m_WriteBytes.size();
        AppendWrite("data", 4);
        AppendWrite32(0);
        m_bDataStarted = true;
        return S_OK;
    }
    return E_FAIL;
}

HRESULT CMmioWave::Read(BYTE* pBuffer, DWORD dwSizeToRead, DWORD* pdwSizeRead)
{
    if (pBuffer == nullptr || pdwSizeRead == nullptr)
        return E_INVALIDARG;
    *pdwSizeRead = 0;
    if (m_nMode != WAVEFILE_READ || !m_File.IsOpen())
        return E_FAIL;
    // A request past the end is cut short: with 100 bytes left, asking for 4,096 gives 100, and
    // the next call gives 0 with S_OK. Callers must look for the end in *pdwSizeRead, not in the
    // result.
    DWORD n = std::min(dwSizeToRead, m_dwDataRemaining);
    if (n != 0 && !m_File.Read(pBuffer, n))
    {
        WLIB_Log(75, "CMmioWave::Read - %s ended early\n", m_strFileName.c_str());
        return E_FAIL;
    }
    m_dwDataRemaining -= n;
    *pdwSizeRead = n;
    return S_OK;
}

HRESULT CMmioWave::Write(const BYTE* pbSrc, DWORD dwSizeToWrite, DWORD* pdwSizeWrote)
{
    if (pbSrc == nullptr || pdwSizeWrote == nullptr)
        return E_INVALIDARG;
    *pdwSizeWrote = 0;
    if (m_nMode != WAVEFILE_WRITE || !m_File.IsOpen() || !m_bDataStarted)
        return E_FAIL;
    // The RIFF sizes are 32-bit.
    if (static_cast<uint64_t>(m_WriteBytes.size()) + dwSizeToWrite + 1 > 0xFFFFFFFFull)
        return E_FAIL;
    // The extra 1 in the test above keeps room for the pad byte that Close adds after an odd
    // number of sample bytes.
    AppendWrite(pbSrc, dwSizeToWrite);
    *pdwSizeWrote = dwSizeToWrite;
    return S_OK;
}

// Close patches by position, so the order and sizes here must match it: the RIFF size lies at 4
// and the "fmt " size at 16. For PCM, "fact" then starts at 36 with its count at 44, "data" starts
// at 48 and the first sample lies at 56.
HRESULT CMmioWave::WriteHeader(const WAVEFORMATEX* pwfx, const BYTE* pExtraBytes)
{
    if (pwfx == nullptr)
        return E_INVALIDARG;
    m_WriteBytes.clear();
    m_bDataStarted = false;
    AppendWrite("RIFF", 4);
    AppendWrite32(0); // filled in by Close
    AppendWrite("WAVE", 4);

    const bool pcm = pwfx->wFormatTag == WAVE_FORMAT_PCM;
    const DWORD fmtBytes = pcm ? PCM_FORMAT_BYTES : FORMATEX_BYTES + pwfx->cbSize;
    AppendWrite("fmt ", 4);
    AppendWrite32(fmtBytes);
    AppendWrite16(pwfx->wFormatTag);
    AppendWrite16(pwfx->nChannels);
    AppendWrite32(pwfx->nSamplesPerSec);
    AppendWrite32(pwfx->nAvgBytesPerSec);
    AppendWrite16(pwfx->nBlockAlign);
    AppendWrite16(pwfx->wBitsPerSample);
    auto format = std::make_unique<WAVEFORMATEX>(*pwfx);
    std::vector<BYTE> extra;
    if (!pcm)
    {
        AppendWrite16(pwfx->cbSize);
        if (pwfx->cbSize != 0)
        {
            AppendWrite(pExtraBytes, pwfx->cbSize);
            extra.assign(pExtraBytes, pExtraBytes + pwfx->cbSize);
        }
    }
    else
        format->cbSize = 0;
    // The pad byte is not counted in the chunk size: cbSize 1 gives a size of 19 and one 0 byte
    // after it.
    if (fmtBytes & 1u)
        m_WriteBytes.push_back(0);

    AppendWrite("fact", 4);
    AppendWrite32(4);
    AppendWrite32(0xFFFFFFFFu); // filled in by Close

    m_pwfx = std::move(format);
    m_FormatExtraBytes = std::move(extra);
    return S_OK;
}

HRESULT CMmioWave::Close()
{
    HRESULT hr = S_OK;
    if (m_nMode == WAVEFILE_WRITE && m_File.IsOpen())
    {
        // Makes sure that a "data" header exists, as the subtraction below relies on its 8 bytes.
        if (!m_bDataStarted)
            ResetFile();
        const size_t dataBytes = m_WriteBytes.size() - m_nDataChunkStart - CHUNK_HEADER_BYTES;
        Patch32(m_nDataChunkStart + 4, static_cast<uint32_t>(dataBytes));
        // The pad byte goes in after the "data" size is set but before the RIFF size, which must
        // count it. A PCM wave with 5 sample bytes gets "data" size 5, grows from 61 to 62 bytes
        // and gets RIFF size 54.
        if (dataBytes & 1u)
            m_WriteBytes.push_back(0);
        Patch32(4, static_cast<uint32_t>(m_WriteBytes.size() - CHUNK_HEADER_BYTES));
        // The "fact" chunk follows "fmt " and its pad byte.
        const DWORD fmtBytes = Le32(m_WriteBytes.data() + 16);
        // RIFF header, "fmt " header, its contents and pad, then the "fact" header: for PCM 12 + 8
        // + 16 + 0 + 8 = 44.
        const size_t factCount = 12 + CHUNK_HEADER_BYTES + fmtBytes + (fmtBytes & 1u) + CHUNK_HEADER_BYTES;
        DWORD samples = m_dwFactSamples;
        // PCM counts whole sample frames: 1,000 bytes at 4 bytes a frame give 250. A block size of
        // 0 gives 0 instead of a division by zero.
        if (m_pwfx && m_pwfx->wFormatTag == WAVE_FORMAT_PCM)
            samples = m_pwfx->nBlockAlign ? static_cast<DWORD>(dataBytes / m_pwfx->nBlockAlign) : 0;
        Patch32(factCount, samples);
        bool ok = m_File.Write(m_WriteBytes.data(), static_cast<uint32_t>(m_WriteBytes.size()));
        // The file is closed even when the write failed; either failure makes the result E_FAIL.
        ok = m_File.Close() && ok;
        if (!ok)
        {
            WLIB_Log(75, "CMmioWave::Close - writing %s failed\n", m_strFileName.c_str());
            hr = E_FAIL;
        }
    }
    else if (m_File.IsOpen())
        m_File.Close();
    // Frees the samples' memory, not just their count. The format stays, so GetFormat still
    // answers after closing.
    m_WriteBytes.clear();
    m_WriteBytes.shrink_to_fit();
    m_bDataStarted = false;
    m_nDataChunkStart = 0;
    m_dwDataRemaining = 0;
    return hr;
}

// The source must not lie inside m_WriteBytes, because the insert may move that block while
// copying.
void CMmioWave::AppendWrite(const void* p, size_t n)
{
    const BYTE* bytes = static_cast<const BYTE*>(p);
    m_WriteBytes.insert(m_WriteBytes.end(), bytes, bytes + n);
}

void CMmioWave::AppendWrite32(uint32_t v)
{
    const BYTE b[4] = {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16),
                       static_cast<BYTE>(v >> 24)};
    AppendWrite(b, 4);
}

void CMmioWave::AppendWrite16(uint16_t v)
{
    const BYTE b[2] = {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8)};
    AppendWrite(b, 2);
}

// Overwrites four bytes already there, lowest first, and never grows the block; an offset too near
// the end changes nothing.
void CMmioWave::Patch32(size_t offset, uint32_t v)
{
    if (offset + 4 > m_WriteBytes.size())
        return;
    for (int i = 0; i < 4; ++i)
        m_WriteBytes[offset + i] = static_cast<BYTE>(v >> (8 * i));
}
