// The RIFF WAVE reader and writer.
#include "base/MmioWave.h"

#include "support/RecordTest.h"
#include "support/TempFolder.h"
#include "support/WaveFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using rt::Bytes;
using rt::ReadAll;
using rt::TempFolder;
using rt::PcmFmtBody;
using rt::RiffBuilder;

uint32_t At32(const Bytes& b, size_t offset)
{
    // The number is put together from single bytes, low byte first, so neither alignment nor the
    // byte order of the machine matters. The caller must make sure that offset + 4 lies within the
    // bytes, since the index is not checked.
    return static_cast<uint32_t>(b[offset]) | (static_cast<uint32_t>(b[offset + 1]) << 8) |
           (static_cast<uint32_t>(b[offset + 2]) << 16) | (static_cast<uint32_t>(b[offset + 3]) << 24);
}

std::string Text(const Bytes& b, size_t offset)
{
    // A chunk name has four characters and no terminator, so the length is given explicitly.
    return std::string(reinterpret_cast<const char*>(b.data()) + offset, 4);
}

Bytes ReadAllSamples(CMmioWave& wave)
{
    Bytes all;
    // Five is odd on purpose of the check: the reads cut through 16-bit samples and stereo frames.
    // If each read is filled as far as possible, 12 bytes arrive as 5, 5, 2 and then 0.
    BYTE chunk[5];
    DWORD read = 0;
    do
    {
        // The end of the wave is S_OK with a count of 0 and not an error. The loop depends on that
        // count, so Read has to set it on each call.
        EXPECT_EQ(wave.Read(chunk, sizeof(chunk), &read), S_OK);
        all.insert(all.end(), chunk, chunk + read);
    } while (read != 0);
    return all;
}

TEST(WaveFileTest, PcmWaveWrittenByTheWriterReadsBack)
{
    TempFolder folder;
    const std::string path = folder / "sound/pcm.wav"; // the folder is created by the safe save
    const WAVEFORMATEX format = rt::PcmFormat(2, 16, 22050);
    // Six 16-bit values are 12 bytes, or three frames of two channels.
    const Bytes samples = rt::Pcm16Bytes({1, -1, 300, -300, 32767, -32768});
    rt::WriteWave(path, format, samples);

    // The layout: RIFF/WAVE, a 16-byte "fmt ", "fact" with the frame count, "data".
    const Bytes file = ReadAll(path);
    // 12 bytes of RIFF header, 8 + 16 for "fmt ", 8 + 4 for "fact" and 8 for the head of "data"
    // make 56. With the 12 sample bytes the file has 68.
    ASSERT_EQ(file.size(), 12u + 24u + 12u + 8u + samples.size());
    EXPECT_EQ(Text(file, 0), "RIFF");
    // The RIFF size leaves out its own name and size field, so it is 68 - 8 = 60 here.
    EXPECT_EQ(At32(file, 4), file.size() - 8);
    EXPECT_EQ(Text(file, 8), "WAVE");
    EXPECT_EQ(Text(file, 12), "fmt ");
    EXPECT_EQ(At32(file, 16), 16u);
    // The "fmt " chunk starts at 12 and takes 24 bytes, so "fact" starts at 36 with its number at
    // 44, and "data" starts at 48.
    EXPECT_EQ(Text(file, 36), "fact");
    EXPECT_EQ(At32(file, 44), 3u); // three stereo frames
    EXPECT_EQ(Text(file, 48), "data");
    EXPECT_EQ(At32(file, 52), samples.size());

    CMmioWave wave;
    ASSERT_EQ(wave.Open(path.c_str(), nullptr, WAVEFILE_READ), S_OK);
    EXPECT_EQ(wave.GetSize(), samples.size());
    const WAVEFORMATEX* got = wave.GetFormat();
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(got->nChannels, 2);
    EXPECT_EQ(got->nSamplesPerSec, 22050u);
    // Two channels of 16 bits make a block of 4 bytes, and 22050 blocks a second make 88200 bytes.
    EXPECT_EQ(got->nAvgBytesPerSec, 88200u);
    EXPECT_EQ(got->nBlockAlign, 4);
    EXPECT_EQ(got->wBitsPerSample, 16);
    // A 16-byte "fmt " body ends before cbSize, so the reader has to supply the 0 itself.
    EXPECT_EQ(got->cbSize, 0);
    EXPECT_EQ(ReadAllSamples(wave), samples);
    // Rewinding reads the same samples again.
    ASSERT_EQ(wave.ResetFile(), S_OK);
    EXPECT_EQ(ReadAllSamples(wave), samples);
}

TEST(WaveFileTest, NonPcmFormatKeepsItsExtraBytes)
{
    TempFolder folder;
    const std::string path = folder / "adpcm.wav";
    WAVEFORMATEX format = rt::PcmFormat(1, 4, 11025);
    format.wFormatTag = 2;
    format.nBlockAlign = 256;
    format.cbSize = 3; // odd: the chunk gets a pad byte
    const Bytes extra = {0xAB, 0xCD, 0xEF};
    const Bytes data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    {
        CMmioWave wave;
        ASSERT_EQ(wave.Open(path.c_str(), &format, WAVEFILE_WRITE, extra.data()), S_OK);
        // The byte count of a compressed wave does not tell its number of samples, so the caller
        // states it before Close finishes the file.
        wave.SetFactSampleCount(20);
        DWORD written = 0;
        ASSERT_EQ(wave.Write(data.data(), 4, &written), S_OK);
        // Two writes of 4 and 6 bytes must end up as one unbroken run of samples.
        ASSERT_EQ(wave.Write(data.data() + 4, 6, &written), S_OK);
        ASSERT_EQ(wave.Close(), S_OK);
    }
    const Bytes file = ReadAll(path);
    EXPECT_EQ(At32(file, 16), 21u); // 18 + 3
    // The chunk size says 21, but the body takes 22 bytes because RIFF chunks start at even
    // offsets. A writer that counted the pad byte, or left it out, would put "fact" in the wrong
    // place.
    EXPECT_EQ(Text(file, 12 + 8 + 22), "fact");
    EXPECT_EQ(At32(file, 12 + 8 + 22 + 8), 20u);

    CMmioWave wave;
    ASSERT_EQ(wave.Open(path.c_str(), nullptr, WAVEFILE_READ), S_OK);
    ASSERT_NE(wave.GetFormat(), nullptr);
    EXPECT_EQ(wave.GetFormat()->wFormatTag, 2);
    EXPECT_EQ(wave.GetFormat()->nBlockAlign, 256);
    EXPECT_EQ(wave.GetFormat()->cbSize, 3);
    // The reader returns exactly cbSize bytes, so the pad byte must not appear among them.
    EXPECT_EQ(wave.GetFormatExtraBytes(), extra);
    EXPECT_EQ(ReadAllSamples(wave), data);
}

TEST(WaveFileTest, EveryTruncationFailsCleanly)
{
    TempFolder folder;
    WAVEFORMATEX adpcm = rt::PcmFormat(1, 4);
    adpcm.wFormatTag = 2;
    adpcm.cbSize = 2;
    struct Case
    {
        const char* name;
        WAVEFORMATEX format;
        Bytes extra;
        Bytes data;
    };
    // One wave has a plain format and the other has extra format bytes, so that cuts are tried
    // with both shapes of the "fmt " chunk.
    const Case cases[] = {
        {"pcm.wav", rt::PcmFormat(1, 16), {}, rt::Pcm16Bytes({5, 6, 7, 8, 9})},
        {"adpcm.wav", adpcm, {0x11, 0x22}, {1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases)
    {
        const std::string good = folder / c.name;
        rt::WriteWave(good, c.format, c.data, c.extra);
        const Bytes whole = ReadAll(good);
        const std::string cut = folder / "cut.wav";
        for (const auto& [name, bytes] : rt::Truncations(whole))
        {
            folder.MakeFile("cut.wav", bytes);
            CMmioWave wave;
            // The failure has to come from Open and not from a later Read. Afterwards the object
            // must look unopened, with no size and no format left from the headers it had already
            // parsed.
            EXPECT_EQ(wave.Open(cut.c_str(), nullptr, WAVEFILE_READ), E_FAIL) << c.name << " " << name;
            EXPECT_EQ(wave.GetSize(), 0u);
            EXPECT_EQ(wave.GetFormat(), nullptr);
        }
    }
}

TEST(WaveFileTest, DamagedHeadersFailAndStrayChunksAreSkipped)
{
    const Bytes fmt = RiffBuilder().Chunk("fmt ", PcmFmtBody(1, 8)).Get();
    const Bytes data = RiffBuilder().Chunk("data", {1, 2, 3, 4}).Get();
    // Puts finished chunks one after the other, so each case can drop, reorder or replace a chunk
    // without building the others again.
    auto join = [](std::initializer_list<Bytes> parts)
    {
        Bytes all;
        for (const Bytes& p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    struct Case
    {
        const char* what;
        Bytes file;
        HRESULT expected;
    };
    Bytes notRiff = RiffBuilder::Wave(join({fmt, data}));
    // Overwriting four bytes of a valid file leaves the name as the sole reason for the failure.
    // The form type at offset 8, after the name and the size, is changed in the same way below.
    std::memcpy(notRiff.data(), "RIFX", 4);
    Bytes notWave = RiffBuilder::Wave(join({fmt, data}));
    std::memcpy(notWave.data() + 8, "AVI ", 4);
    // The chunk claims almost 4 GB and holds two bytes. Adding just 16 to this size wraps to 0 in
    // 32 bits, so a check that adds an offset in 32 bits would let it pass.
    Bytes hugeData =
        RiffBuilder::Wave(join({fmt, RiffBuilder().Raw("data").U32(0xFFFFFFF0u).Bytes({1, 2}).Get()}));
    Bytes shortFmt = RiffBuilder::Wave(join({RiffBuilder().Chunk("fmt ", Bytes(14, 0)).Get(), data}));
    // The fixed fields take 18 bytes, which leaves 2 in the 20-byte chunk, while cbSize promises
    // 40. Following cbSize would read into the chunks behind it.
    Bytes extraBeyond = RiffBuilder::Wave(join({RiffBuilder()
                                                    .Raw("fmt ")
                                                    .U32(20)
                                                    .U16(2)
                                                    .U16(1)
                                                    .U32(8000)
                                                    .U32(4000)
                                                    .U16(256)
                                                    .U16(4)
                                                    .U16(40)
                                                    .U16(0) // cbSize 40 in a 20-byte chunk
                                                    .Get(),
                                                data}));
    // The body ends after the 32 bits per sample, so there is no cbSize to read although the tag
    // is not PCM. That counts as no extra bytes.
    Bytes nonPcmSixteen = RiffBuilder::Wave(join(
        {RiffBuilder().Raw("fmt ").U32(16).U16(3).U16(1).U32(8000).U32(32000).U16(4).U16(32).Get(), data}));
    // The stray chunks have odd lengths, 3 and 1, to check that the reader also steps over the pad
    // byte. Without that step it would look for the next name one byte too early.
    const Case cases[] = {
        {"good", RiffBuilder::Wave(join({fmt, data})), S_OK},
        {"not RIFF", notRiff, E_FAIL},
        {"not WAVE", notWave, E_FAIL},
        {"no fmt", RiffBuilder::Wave(data), E_FAIL},
        {"no data", RiffBuilder::Wave(fmt), E_FAIL},
        {"fmt shorter than 16", shortFmt, E_FAIL},
        {"extra bytes beyond their chunk", extraBeyond, E_FAIL},
        {"data size beyond the file", hugeData, E_FAIL},
        {"odd chunks before fmt and data",
         RiffBuilder::Wave(join({RiffBuilder().Chunk("LIST", {9, 9, 9}).Get(), fmt,
                                 RiffBuilder().Chunk("junk", {7}).Get(), data})),
         S_OK},
        {"non-PCM 16-byte fmt has no extra bytes", nonPcmSixteen, S_OK},
        {"empty", Bytes{}, E_FAIL},
    };
    TempFolder folder;
    for (const Case& c : cases)
    {
        folder.MakeFile("case.wav", c.file);
        CMmioWave wave;
        const std::string path = folder / "case.wav";
        EXPECT_EQ(wave.Open(path.c_str(), nullptr, WAVEFILE_READ), c.expected) << c.what;
        if (c.expected == S_OK)
        {
            // The cases that succeed all carry the same four data bytes, so one expectation fits
            // them all.
            EXPECT_EQ(wave.GetSize(), 4u) << c.what;
            EXPECT_EQ(ReadAllSamples(wave), (Bytes{1, 2, 3, 4})) << c.what;
        }
    }
}

TEST(WaveFileTest, MissingFilesAndArgumentsAreRefused)
{
    TempFolder folder;
    CMmioWave wave;
    const std::string missing = folder / "none.wav";
    EXPECT_EQ(wave.Open(missing.c_str(), nullptr, WAVEFILE_READ), E_FAIL); // no resource fallback here
    EXPECT_EQ(wave.Open(nullptr, nullptr, WAVEFILE_READ), E_INVALIDARG);
    // A new wave cannot be written without a format, and the 7 in the next call is neither of the
    // two modes.
    EXPECT_EQ(wave.Open(missing.c_str(), nullptr, WAVEFILE_WRITE), E_INVALIDARG);
    EXPECT_EQ(wave.Open(missing.c_str(), nullptr, 7), E_INVALIDARG);
    WAVEFORMATEX adpcm = rt::PcmFormat(1, 4);
    adpcm.wFormatTag = 2;
    adpcm.cbSize = 4;
    // The format announces 4 extra bytes, so a null pointer for them is a wrong argument.
    EXPECT_EQ(wave.Open(missing.c_str(), &adpcm, WAVEFILE_WRITE, nullptr), E_INVALIDARG);
    // After the failed calls the object still counts as never opened.
    EXPECT_EQ(wave.ResetFile(), CO_E_NOTINITIALIZED);
    BYTE b[4];
    // Starts at 99 so that the 0 below proves that a failing Read sets the count as well.
    DWORD n = 99;
    EXPECT_EQ(wave.Read(b, 4, &n), E_FAIL);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(wave.Read(nullptr, 4, &n), E_INVALIDARG);
    // A file in place of a folder: the wave cannot be created.
    folder.MakeFile("blocker");
    const std::string blocked = folder / "blocker/x.wav";
    const WAVEFORMATEX pcm = rt::PcmFormat(1, 8);
    // The arguments are valid this time, so the result is E_FAIL and not E_INVALIDARG.
    EXPECT_EQ(wave.Open(blocked.c_str(), &pcm, WAVEFILE_WRITE), E_FAIL);
}

TEST(WaveFileTest, TheFileChangesOnlyWhenTheWaveIsFinished)
{
    TempFolder folder;
    const std::string path = folder / "keep.wav";
    const WAVEFORMATEX pcm = rt::PcmFormat(1, 8);
    rt::WriteWave(path, pcm, {1, 2, 3, 4});
    const Bytes before = ReadAll(path);
    {
        CMmioWave wave;
        ASSERT_EQ(wave.Open(path.c_str(), &pcm, WAVEFILE_WRITE), S_OK);
        DWORD n = 0;
        // The start of the old file just serves as two sample bytes. Their number matters: a size
        // of 2 at the end tells the new wave from the old one with 4.
        ASSERT_EQ(wave.Write(before.data(), 2, &n), S_OK);
        BYTE b[2];
        EXPECT_EQ(wave.Read(b, 2, &n), E_FAIL); // a wave being written is not read
        EXPECT_EQ(ReadAll(path), before);       // nothing reaches the file before Close
        // The destructor finishes the wave.
    }
    CMmioWave wave;
    ASSERT_EQ(wave.Open(path.c_str(), nullptr, WAVEFILE_READ), S_OK);
    EXPECT_EQ(wave.GetSize(), 2u);
}

} // namespace
