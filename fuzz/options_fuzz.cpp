// The options file (COptionsInfo): a refused record leaves every option as it was; options that read
// are used (speed sliders), write back as version 4 and read to the same options.
#include "FuzzSupport.h"

#include "shell/OptionsInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto prepare = [](COptionsInfo& o) {
        o.m_bFog = false;
        o.m_nEffectsVolume = 1234;
        o.SetScrollSpeed(3);
    };
    if (!fuzz::CheckRecord<COptionsInfo>(data, size, fuzz::EOnFailure::Unchanged, prepare))
        return 0;
    COptionsInfo options;
    CMyFile file;
    fuzz::OpenInput(file, data, size);
    FUZZ_CHECK(options.Read(file));
    FUZZ_CHECK(options.m_nEffectsVolume >= 0 && options.m_nEffectsVolume <= COptionsInfo::MAX_VOLUME);
    options.SetScrollSpeed(options.GetScrollSpeed());
    options.SetGameSpeed(options.GetGameSpeed());
    return 0;
}
