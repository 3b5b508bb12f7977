// Sky boxes (CSkyBoxInfo record): a refused record leaves the sky box as it was; one that reads
// builds its mesh as the battle does (texture paths from the names) and writes back to bytes that read
// to the same bytes again.
#include "FuzzSupport.h"

#include "engine/3d/3DScene.h"
#include "engine/3d/Mesh.h"
#include "engine/3d/SkyBox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CSkyBoxInfo sky;
    sky.m_Names[0] = "kept.bmp";
    CMyFile file;
    fuzz::OpenInput(file, data, size);
    if (!sky.Read(file))
    {
        FUZZ_CHECK(sky.m_Names[0] == "kept.bmp" && sky.m_dwColor == SKYBOX_DEFAULT_COLOR);
        return 0;
    }
    C3DScene scene;
    int loads = 0;
    CMeshInst* inst =
        scene.BuildSkyBox(sky, 1, 2, 100, "images\\bttl\\terrain", CFloatRect(-10.0f, -10.0f, 10.0f, 10.0f),
                          [&](const char* path, int32_t) { loads += path != nullptr; });
    FUZZ_CHECK(inst && inst->m_pMesh && inst->m_pMesh->FacesAreValid());
    int named = 0;
    for (const std::string& name : sky.m_Names)
        named += !name.empty();
    FUZZ_CHECK(loads == named);
    const fuzz::Bytes first = fuzz::WriteRecord(sky);
    CSkyBoxInfo copy;
    FUZZ_CHECK(fuzz::ReadRecord(copy, first));
    FUZZ_CHECK(fuzz::WriteRecord(copy) == first);
    return 0;
}
