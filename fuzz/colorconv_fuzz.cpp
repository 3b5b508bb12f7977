// Colour-conversion databases (CColorConversionDB): a refused file leaves the database empty; every
// conversion that read is found by its full name and recolours a picture as the game does.
#include "FuzzSupport.h"

#include "base/ColorConversionDB.h"
#include "base/MyImage.h"
#include "base/UIntMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CColorConversionDB db;
    {
        // Something to be deleted by the read.
        static const uint8_t one[] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 'A', 0, 'B', 0,
                                      1, 0, 0, 0, 2, 0, 0, 0};
        CMyFile file;
        fuzz::OpenInput(file, one, sizeof(one));
        FUZZ_CHECK(db.Read(file) && db.GetCount() == 1);
    }
    CMyFile file;
    fuzz::OpenInput(file, data, size);
    if (!db.Read(file))
    {
        FUZZ_CHECK(db.GetCount() == 0);
        return 0;
    }
    CMyImage picture;
    FUZZ_CHECK(picture.Create(4, 4, 12, MYIMAGE_FORMAT_BGR) == S_OK);
    for (int32_t i = 0; i < db.GetCount(); ++i)
    {
        const CColorConversion* conversion = db.GetConversion(i);
        FUZZ_CHECK(conversion != nullptr);
        const int found = db.FindByName(conversion->GetName().GetString());
        FUZZ_CHECK(found >= 0 && found <= i);
        if (i >= 8)
            continue;
        CUIntMap map;
        for (int32_t p = 0; p < conversion->GetPairCount() && p < 64; ++p)
            map.Set(conversion->GetSourceColor(p), static_cast<int32_t>(conversion->GetTargetColor(p)));
        picture.ReplaceColors(map);
    }
    FUZZ_CHECK(db.GetConversion(db.GetCount()) == nullptr);
    return 0;
}
