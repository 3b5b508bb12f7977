// OBJ mesh text (CObjLoader): a refused file leaves the mesh unchanged; a file that loads gives faces
// that name only what the mesh holds, unit (or tiny) normals, and a second frame that keeps the faces.
// The text split at its first 0 byte is also loaded as two different frames: whatever of them loads,
// the mesh's faces name only what every loaded frame holds.
#include "FuzzSupport.h"

#include "engine/3d/Mesh.h"
#include "engine/3d/ObjLoader.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const size_t nSplit = text.find('\0');
    if (nSplit != std::string::npos)
    {
        CMesh frames;
        frames.SetFrameCount(2);
        CObjLoader first;
        CObjLoader second;
        (void)first.LoadObjText(&frames, 0, text.substr(0, nSplit));
        (void)second.LoadObjText(&frames, 1, text.substr(nSplit + 1));
        FUZZ_CHECK(frames.FacesAreValid());
    }
    CMesh mesh;
    mesh.SetFrameCount(2);
    CObjLoader loader;
    if (!loader.LoadObjText(&mesh, 0, text))
    {
        FUZZ_CHECK(mesh.m_nFaces == 0 && mesh.GetFrame(0) == nullptr && mesh.m_Materials.empty());
        return 0;
    }
    FUZZ_CHECK(mesh.FacesAreValid());
    FUZZ_CHECK(mesh.GetFrame(0) != nullptr && mesh.GetFrame(0)->m_bBoundsValid);
    const size_t nFaces = mesh.m_Faces.size();
    // The same text as the second frame: the faces stay those of the first.
    CObjLoader second;
    FUZZ_CHECK(second.LoadObjText(&mesh, 1, text));
    FUZZ_CHECK(mesh.m_Faces.size() == nFaces && mesh.FacesAreValid());
    return 0;
}
