// RIFF WAVE files (CMmioWave): a refused file leaves no format and no samples; an accepted one
// delivers exactly its "data" chunk, twice after a reset, and PCM samples are mixed as the sound
// device mixes them.
#include "FuzzSupport.h"

#include "base/MmioWave.h"
#include "platform/audio.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string path = fuzz::WriteTempFile("input.wav", data, size);
    CMmioWave wave;
    if (FAILED(wave.Open(path.c_str(), nullptr, WAVEFILE_READ)))
    {
        FUZZ_CHECK(wave.GetFormat() == nullptr);
        return 0;
    }
    const WAVEFORMATEX* pwfx = wave.GetFormat();
    FUZZ_CHECK(pwfx != nullptr);
    FUZZ_CHECK(wave.GetSize() <= size);
    FUZZ_CHECK(wave.GetFormatExtraBytes().size() == (pwfx->wFormatTag == WAVE_FORMAT_PCM ? 0u : pwfx->cbSize));

    std::vector<BYTE> samples;
    for (int pass = 0; pass < 2; ++pass)
    {
        FUZZ_CHECK(SUCCEEDED(wave.ResetFile()));
        std::vector<BYTE> all;
        BYTE block[333];
        for (;;)
        {
            DWORD got = 0;
            FUZZ_CHECK(SUCCEEDED(wave.Read(block, sizeof(block), &got)));
            FUZZ_CHECK(got <= sizeof(block));
            if (got == 0)
                break;
            all.insert(all.end(), block, block + got);
        }
        FUZZ_CHECK(all.size() == wave.GetSize());
        if (pass == 1)
            FUZZ_CHECK(all == samples);
        samples.swap(all);
    }

    // Mix PCM as the device does (8- or 16-bit, mono or stereo).
    if (pwfx->wFormatTag == WAVE_FORMAT_PCM && (pwfx->nChannels == 1 || pwfx->nChannels == 2) &&
        (pwfx->wBitsPerSample == 8 || pwfx->wBitsPerSample == 16) && pwfx->nSamplesPerSec >= 1000 &&
        pwfx->nSamplesPerSec <= 192000 && !samples.empty())
    {
        plat::AudioVoice voice;
        voice.data = samples.data();
        voice.bytes = static_cast<DWORD>(samples.size());
        voice.channels = pwfx->nChannels;
        voice.bitsPerSample = pwfx->wBitsPerSample;
        voice.sampleRate = pwfx->nSamplesPerSec;
        voice.looping = true;
        const int frames = 2048;
        std::vector<float> mix(2 * frames, 0.0f);
        std::vector<int16_t> pcm(2 * frames);
        plat::AudioMixVoice(voice, mix.data(), frames);
        plat::AudioMixToPcm16(mix.data(), pcm.data(), 2 * frames);
    }
    FUZZ_CHECK(SUCCEEDED(wave.Close()));
    return 0;
}
