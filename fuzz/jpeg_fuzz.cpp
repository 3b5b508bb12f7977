// JPEG pictures (CMyImage::LoadJpg): a failed load leaves the image empty; a loaded picture is blue,
// green, red of the declared size, is drawn and survives a "bvi" round trip.
#include "FuzzImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string path = fuzz::WriteTempFile("input.jpg", data, size);
    CMyImage image;
    fuzz::MakeMarkerImage(image);
    if (FAILED(image.LoadJpg(path.c_str())))
    {
        FUZZ_CHECK(image.IsEmpty() && image.GetWidth() == 0 && image.GetPalette() == nullptr);
        return 0;
    }
    FUZZ_CHECK(image.GetFormat() == MYIMAGE_FORMAT_BGR && image.GetPitch() == image.GetWidth() * 3);
    FUZZ_CHECK(!image.IsEmpty());
    fuzz::CheckBviRoundTrip(image);
    fuzz::UseImage(image);
    return 0;
}
