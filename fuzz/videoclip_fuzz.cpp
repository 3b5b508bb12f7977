// Video clips (plat::VideoPlayer, which CVideoClip plays): a clip that does not open says why and is
// closed; a clip that opens has a sane size and length, and plays to its end under a fake clock with
// its pictures decoded as the game shows them.
#include "FuzzSupport.h"

#include "platform/platform.h"
#include "platform/video.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static plat::FakeClock* clock = [] {
        FUZZ_CHECK(plat::IsInitialised() || plat::Init(plat::Backend::Headless));
        return new plat::FakeClock();
    }();
    plat::IClock* previous = plat::GetClock();
    plat::SetClock(clock);
    std::string path = fuzz::WriteTempFile("input.avi", data, size);
    {
        plat::VideoPlayer player;
        if (!player.Open(path))
        {
            FUZZ_CHECK(!player.IsOpen() && !player.LastError().empty());
        }
        else
        {
            int w = 0, h = 0;
            player.GetSourceSize(&w, &h);
            FUZZ_CHECK(w >= 1 && h >= 1 && w <= 4096 && h <= 4096);
            FUZZ_CHECK(player.GetLength() >= 0);
            player.Play();
            for (int step = 0; step < 40; ++step)
            {
                const int32_t pos = player.GetPosition();
                FUZZ_CHECK(pos >= 0 && pos <= player.GetLength());
                if (pos >= player.GetLength())
                    break;
                clock->Advance(250);
            }
            std::vector<uint8_t> rgb;
            int pw = 0, ph = 0;
            if (player.GetPictureRgb(rgb, &pw, &ph))
                FUZZ_CHECK(rgb.size() == static_cast<size_t>(pw) * ph * 3);
            player.Stop();
            player.Close();
        }
    }
    plat::SetClock(previous);
    return 0;
}
