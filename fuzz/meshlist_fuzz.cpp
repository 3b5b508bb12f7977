// Mesh lists and binary meshes ("bvm", CMeshList): a refused file leaves the list as it was; meshes that
// read name only vertices, normals and texture coordinates they hold, write back to bytes that read to
// the same bytes again, and give bounds over every frame as the renderer asks for them.
#include "FuzzSupport.h"

#include "engine/3d/MeshList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CMeshList list;
    CMyFile file;
    fuzz::OpenInput(file, data, size);
    const int32_t nRead = list.Read(file);
    if (nRead < 0)
    {
        FUZZ_CHECK(list.GetCount() == 0);
        return 0;
    }
    FUZZ_CHECK(static_cast<size_t>(nRead) == list.GetCount());
    for (const auto& mesh : list)
    {
        FUZZ_CHECK(mesh->FacesAreValid());
        FUZZ_CHECK(mesh->m_FaceGroups.size() == 1 && mesh->m_Materials.size() == 1);
        for (int32_t f = 0; f < mesh->m_nFrames; ++f)
        {
            CFrameData* frame = mesh->GetFrame(f);
            FUZZ_CHECK(frame != nullptr);
            frame->ComputeBounds(mesh->m_nVertices);
            for (const CFace& face : mesh->m_Faces)
                for (int k = 0; k < 3; ++k)
                {
                    const CVec3f& v = frame->m_Vertices[static_cast<size_t>(face.m_nVertex[k])];
                    const CVec3f& n = frame->m_Normals[static_cast<size_t>(face.m_nNormal[k])];
                    (void)(v.x + n.x);
                    if (face.m_nTexCoord[k] >= 0)
                        (void)mesh->m_TexCoords[static_cast<size_t>(face.m_nTexCoord[k])].u;
                }
        }
    }
    const fuzz::Bytes first = fuzz::WriteRecord(list);
    CMeshList copy;
    CMyFile again;
    FUZZ_CHECK(again.OpenMemoryRead(first.data(), static_cast<uint32_t>(first.size())));
    FUZZ_CHECK(copy.Read(again) == nRead);
    FUZZ_CHECK(fuzz::WriteRecord(copy) == first);
    return 0;
}
