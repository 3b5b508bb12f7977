// Water-box lists (CWaterBoxList record): whatever reads builds its water quads as the battle does;
// a list that reads completely writes back to bytes that read to the same bytes again.
#include "FuzzSupport.h"

#include "engine/3d/Mesh.h"
#include "engine/3d/MeshInst.h"
#include "engine/3d/WaterBox.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CWaterBoxList list;
    CMyFile file;
    fuzz::OpenInput(file, data, size);
    const bool ok = list.Read(file);
    for (size_t i = 0; i < list.GetCount(); ++i)
    {
        const CWaterBox* box = list.Get(i);
        FUZZ_CHECK(std::memchr(box->m_szTextureName, 0, sizeof(box->m_szTextureName)) != nullptr);
        CMesh mesh;
        CMeshInst inst;
        inst.m_pMesh = &mesh;
        BuildWaterMesh(*box, inst);
        FUZZ_CHECK(mesh.FacesAreValid());
        FUZZ_CHECK(mesh.m_Faces.size() == 2 && mesh.m_FaceGroups.size() == 1);
    }
    if (!ok)
        return 0;
    const fuzz::Bytes first = fuzz::WriteRecord(list);
    CWaterBoxList copy;
    FUZZ_CHECK(fuzz::ReadRecord(copy, first));
    FUZZ_CHECK(copy.GetCount() == list.GetCount());
    FUZZ_CHECK(fuzz::WriteRecord(copy) == first);
    return 0;
}
