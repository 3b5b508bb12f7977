// CMmioWave: a RIFF WAVE file read or written chunk by chunk.
//
// Layout (little-endian, every chunk padded to an even size): a "RIFF" chunk of form type "WAVE"
// holding a "fmt " chunk (16 bytes of PCMWAVEFORMAT for PCM; for any other format tag the 18 bytes of
// WAVEFORMATEX followed by its cbSize extra bytes), a "fact" chunk (written only: the sample count)
// and a "data" chunk with the samples. Other chunks are skipped when reading.
//
// Reading checks every chunk against what the file holds: a header that is not RIFF/WAVE, a missing
// or short "fmt " chunk, extra format bytes beyond their chunk, a missing "data" chunk or one that
// runs past the end of the file all fail with E_FAIL and a log line, and nothing is allocated from a
// size the file does not back.
//
// Waves stored as resources of the executable do not exist on this platform: a name that does not
// open as a file fails.
#pragma once

#include "base/MyFile.h"
#include "platform/audio.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

constexpr int WAVEFILE_READ = 1;
constexpr int WAVEFILE_WRITE = 2;

class CMmioWave
{
public:
    CMmioWave();
    virtual ~CMmioWave(); // closes (a wave being written is finished and saved) and frees the format

    CMmioWave(const CMmioWave&) = delete;
    CMmioWave& operator=(const CMmioWave&) = delete;

    // Reading (WAVEFILE_READ): the name is required; the header is read and the file is positioned
    // at the start of the samples. Writing (WAVEFILE_WRITE): the format is required; for a non-PCM
    // format with cbSize > 0 `pExtraBytes` must hold those cbSize bytes. The file is written with a
    // safe save when Close() finishes it: an unfinished or failed write leaves any old file as it was.
    HRESULT Open(const char* pszFileName, const WAVEFORMATEX* pwfx, int nMode,
                 const BYTE* pExtraBytes = nullptr);

    // Reading: up to dwSizeToRead bytes of the samples still unread. Writing is refused (E_FAIL).
    HRESULT Read(BYTE* pBuffer, DWORD dwSizeToRead, DWORD* pdwSizeRead);
    // Writing: appends samples. Reading is refused (E_FAIL).
    HRESULT Write(const BYTE* pbSrc, DWORD dwSizeToWrite, DWORD* pdwSizeWrote);

    // Reading: back to the first sample. Writing: starts the "data" chunk (Open does this).
    HRESULT ResetFile();

    // Writing: fills in the chunk sizes and the "fact" sample count and saves the file; the result
    // tells whether the file was written. Reading: closes the file. S_OK when nothing is open.
    HRESULT Close();

    // Size of the "data" chunk after opening for reading (0 when nothing was opened).
    DWORD GetSize() const { return m_dwSize; }
    // The format read or being written (null before a successful Open); cbSize extra bytes in
    // GetFormatExtraBytes.
    const WAVEFORMATEX* GetFormat() const { return m_pwfx.get(); }
    const std::vector<BYTE>& GetFormatExtraBytes() const { return m_FormatExtraBytes; }
    int GetMode() const { return m_nMode; }

    // The sample count written into the "fact" chunk of a non-PCM wave (a PCM wave's count is its
    // number of sample frames). 0 unless set.
    void SetFactSampleCount(DWORD dwSamples) { m_dwFactSamples = dwSamples; }

protected:
    HRESULT ReadHeader();
    HRESULT WriteHeader(const WAVEFORMATEX* pwfx, const BYTE* pExtraBytes);

private:
    void FreeFormat();
    void AppendWrite(const void* p, size_t n);
    void AppendWrite32(uint32_t v);
    void AppendWrite16(uint16_t v);
    void Patch32(size_t offset, uint32_t v);
    // Finds the chunk `id` among the chunks from `dwFrom` up to `dwEnd`: its data offset and size.
    bool FindChunk(const char* id, DWORD dwFrom, DWORD dwEnd, DWORD* pdwDataOffset, DWORD* pdwSize);

    std::unique_ptr<WAVEFORMATEX> m_pwfx;
    std::vector<BYTE> m_FormatExtraBytes;
    CMyFile m_File;
    std::string m_strFileName;
    // Reading: the RIFF chunk's contents end (within the file), the "data" chunk and what is unread.
    DWORD m_dwRiffEnd = 0;
    DWORD m_dwDataOffset = 0;
    DWORD m_dwDataRemaining = 0;
    DWORD m_dwSize = 0;
    // Writing: the whole file as it grows, and where the "data" chunk starts.
    std::vector<BYTE> m_WriteBytes;
    size_t m_nDataChunkStart = 0;
    bool m_bDataStarted = false;
    DWORD m_dwFactSamples = 0;
    int m_nMode = 0;
    // A memory source; nothing sets it (always false).
    bool m_bIsReadingFromMemory = false;
};
