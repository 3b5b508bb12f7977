// Small wave files for tests, written with the game's own writer, and a RIFF builder for damaged ones.
#pragma once

#include "base/MmioWave.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace rt
{

inline WAVEFORMATEX PcmFormat(WORD channels, WORD bits, DWORD rate = 22050)
{
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = channels;
    f.wBitsPerSample = bits;
    f.nSamplesPerSec = rate;
    f.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    f.nAvgBytesPerSec = rate * f.nBlockAlign;
    return f;
}

inline std::vector<BYTE> Pcm16Bytes(const std::vector<int16_t>& samples)
{
    std::vector<BYTE> bytes;
    for (int16_t s : samples)
    {
        bytes.push_back(static_cast<BYTE>(static_cast<uint16_t>(s) & 0xFF));
        bytes.push_back(static_cast<BYTE>(static_cast<uint16_t>(s) >> 8));
    }
    return bytes;
}

// Writes a wave with the project's writer; fails the test when that does not work.
inline void WriteWave(const std::string& path, const WAVEFORMATEX& format, const std::vector<BYTE>& data,
                      const std::vector<BYTE>& extra = {})
{
    CMmioWave wave;
    ASSERT_EQ(wave.Open(path.c_str(), &format, WAVEFILE_WRITE, extra.empty() ? nullptr : extra.data()), S_OK);
    DWORD written = 0;
    if (!data.empty())
    {
        ASSERT_EQ(wave.Write(data.data(), static_cast<DWORD>(data.size()), &written), S_OK);
    }
    ASSERT_EQ(wave.Close(), S_OK);
}

// Builds RIFF files chunk by chunk.
class RiffBuilder
{
public:
    RiffBuilder& Raw(const std::string& text)
    {
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        return *this;
    }
    RiffBuilder& U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(static_cast<BYTE>(v >> (8 * i)));
        return *this;
    }
    RiffBuilder& U16(uint16_t v)
    {
        m_bytes.push_back(static_cast<BYTE>(v));
        m_bytes.push_back(static_cast<BYTE>(v >> 8));
        return *this;
    }
    RiffBuilder& Bytes(const std::vector<BYTE>& b)
    {
        m_bytes.insert(m_bytes.end(), b.begin(), b.end());
        return *this;
    }
    // A chunk with its header and, for an odd size, its pad byte.
    RiffBuilder& Chunk(const std::string& id, const std::vector<BYTE>& body)
    {
        Raw(id).U32(static_cast<uint32_t>(body.size())).Bytes(body);
        if (body.size() & 1u)
            m_bytes.push_back(0);
        return *this;
    }
    // "RIFF", size of everything after it, "WAVE", then the chunks given.
    static std::vector<BYTE> Wave(const std::vector<BYTE>& chunks)
    {
        RiffBuilder b;
        b.Raw("RIFF").U32(static_cast<uint32_t>(chunks.size() + 4)).Raw("WAVE").Bytes(chunks);
        return b.m_bytes;
    }
    const std::vector<BYTE>& Get() const { return m_bytes; }

private:
    std::vector<BYTE> m_bytes;
};

// The 16 bytes of a PCM "fmt " chunk.
inline std::vector<BYTE> PcmFmtBody(WORD channels, WORD bits, DWORD rate = 22050)
{
    RiffBuilder b;
    const WORD align = static_cast<WORD>(channels * bits / 8);
    b.U16(WAVE_FORMAT_PCM).U16(channels).U32(rate).U32(rate * align).U16(align).U16(bits);
    return b.Get();
}

} // namespace rt
