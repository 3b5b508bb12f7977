// Detail-texture lists (CDetailTextureObjList record, decals with optional stored meshes): meshes
// that read name only what they hold; a list that reads completely writes back to bytes that read to
// the same bytes again.
#include "FuzzSupport.h"

#include "engine/3d/DetailTexture.h"
#include "engine/3d/Mesh.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CDetailTextureObjList list;
    CMyFile file;
    fuzz::OpenInput(file, data, size);
    const bool ok = list.Read(file);
    for (size_t i = 0; i < list.GetCount(); ++i)
    {
        const CDetailTextureObj* decal = list.Get(i);
        FUZZ_CHECK(std::memchr(decal->m_szTextureName, 0, sizeof(decal->m_szTextureName)) != nullptr);
        if (decal->m_pMesh)
            FUZZ_CHECK(decal->m_pMesh->FacesAreValid());
    }
    if (!ok)
        return 0;
    const fuzz::Bytes first = fuzz::WriteRecord(list);
    CDetailTextureObjList copy;
    FUZZ_CHECK(fuzz::ReadRecord(copy, first));
    FUZZ_CHECK(copy.GetCount() == list.GetCount());
    FUZZ_CHECK(fuzz::WriteRecord(copy) == first);
    return 0;
}
