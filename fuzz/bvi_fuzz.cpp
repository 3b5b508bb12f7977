// The engine's own picture record (CMyImage::ReadBvi): a failed read leaves the image as it was; a
// picture that read writes back to a record that reads to the same picture, and is drawn.
#include "FuzzImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CMyImage image, marker;
    fuzz::MakeMarkerImage(image);
    fuzz::MakeMarkerImage(marker);
    CMyFile file;
    fuzz::OpenInput(file, data, size);
    if (FAILED(image.ReadBvi(file)))
    {
        FUZZ_CHECK(fuzz::SameImage(image, marker));
        return 0;
    }
    fuzz::CheckBviRoundTrip(image);
    fuzz::UseImage(image);
    return 0;
}
