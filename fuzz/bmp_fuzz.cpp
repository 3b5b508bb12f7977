// Windows bitmaps (CMyImage::LoadBmp): a failed load leaves the image as it was; a loaded picture is
// drawn and survives a "bvi" round trip.
#include "FuzzImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string path = fuzz::WriteTempFile("input.bmp", data, size);
    CMyImage image, marker;
    fuzz::MakeMarkerImage(image);
    fuzz::MakeMarkerImage(marker);
    if (FAILED(image.LoadBmp(path.c_str())))
    {
        FUZZ_CHECK(fuzz::SameImage(image, marker));
        return 0;
    }
    FUZZ_CHECK(!image.IsEmpty());
    fuzz::CheckBviRoundTrip(image);
    fuzz::UseImage(image);
    return 0;
}
