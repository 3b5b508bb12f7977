/*
 * Loads and stores the water areas of a battlefield and turns one of them into a two-triangle
 * mesh. Old records are read by filling in what they lack, and Write stores the newest layout.
 * CWaterBoxList::Read relies on CWaterBox::Read for each entry and stops at the first one that
 * fails. BuildWaterMesh stands apart from the file code and needs no more than a box and an
 * instance that has a mesh.
 */
#include "engine/3d/WaterBox.h"

#include "base/MyFile.h"
#include "base/RecordLimits.h"
#include "base/wlib_sys.h"
#include "engine/3d/Mesh.h"
#include "engine/3d/MeshInst.h"

#include <cmath>
#include <cstring>

namespace
{
// The smallest water box on file: version, area record, level, empty name.
constexpr uint32_t WATERBOX_MIN_BYTES = 4 + 20 + 4 + 1;
}

bool CWaterBox::Read(CMyFile& file)
{
    int32_t version = 0;
    if (!file.Read(version))
    {
        WLIB_Log(75, "CWaterBox::Read - the file ends before the record\n");
        return false;
    }
    if (version < 1 || version > 3)
    {
        WLIB_ASSERT(false);
        WLIB_Log(75, "CWaterBox::Read - unknown version %d\n", version);
        return false;
    }
    // Read into a separate box, so a failure part way leaves this one as it was.
    CWaterBox box;
    bool ok = box.m_Area.Read(file);
    if (ok && version >= 2)
        ok = box.m_TexRect.Read(file);
    else
        box.m_TexRect = CFloatRect(0.0f, 0.0f, 20.0f, 20.0f);
    ok = ok && file.Read(box.m_fWaterLevel) && file.ReadString(box.m_szTextureName, WATERBOX_NAME_CAPACITY);
    // Older versions end at the name, so both tilts keep the 0 they start with in the new box.
    if (ok && version == 3)
        ok = file.Read(box.m_fTiltZ) && file.Read(box.m_fTiltX);
    if (!ok)
    {
        WLIB_Log(75, "CWaterBox::Read - a damaged version-%d record\n", version);
        return false;
    }
    // The texture id is not part of the record; without this line the assignment below would reset
    // it to -1.
    box.m_nTextureId = m_nTextureId;
    *this = box;
    return true;
}

bool CWaterBox::Write(CMyFile& file) const
{
    return file.Write(int32_t{3}) && m_Area.Write(file) && m_TexRect.Write(file) && file.Write(m_fWaterLevel) &&
           file.WriteString(m_szTextureName) && file.Write(m_fTiltZ) && file.Write(m_fTiltX);
}

bool CWaterBoxList::Read(CMyFile& file)
{
    DeleteAll();
    int32_t version = 0;
    int32_t count = 0;
    if (!file.Read(version))
    {
        WLIB_Log(75, "CWaterBoxList::Read - the file ends before the record\n");
        return false;
    }
    if (version != 1)
    {
        WLIB_ASSERT(false);
        WLIB_Log(75, "CWaterBoxList::Read - unknown version %d\n", version);
        return false;
    }
    // Checked before the loop, so a damaged count is refused before a box is made. With 29 bytes
    // as the least per box, a count of 10 calls for 290.
    if (!file.Read(count) || !WLIB_CountFits(file, count, WATERBOX_MIN_BYTES))
    {
        WLIB_Log(75, "CWaterBoxList::Read - a count of %d the file cannot hold\n", count);
        return false;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        auto box = std::make_unique<CWaterBox>();
        if (!box->Read(file))
            return false;
        m_Boxes.push_back(std::move(box));
    }
    return true;
}

bool CWaterBoxList::Write(CMyFile& file) const
{
    if (!file.Write(int32_t{1}) || !file.Write(static_cast<int32_t>(m_Boxes.size())))
        return false;
    for (const auto& box : m_Boxes)
        if (!box->Write(file))
            return false;
    return true;
}

void BuildWaterMesh(const CWaterBox& box, CMeshInst& inst)
{
    CMesh* mesh = inst.m_pMesh;
    if (!mesh)
        return;
    // Saved first because the material list is replaced at the end; -1 without a material.
    const int32_t textureId = mesh->m_Materials.empty() ? -1 : mesh->m_Materials[0].m_nTextureId;
    mesh->FreeFrames(false);
    mesh->m_nVertices = 4;
    mesh->m_nNormals = 1;
    mesh->SetFrameCount(1);
    auto frame = std::make_unique<CFrameData>(4, 1);

    const double pi = 3.14159265358979323846;
    const CFloatRect& a = box.m_Area;
    // u is half the depth times the sine of the tilt: with top and bottom 20 apart and a tilt of
    // 30 degrees, 10 x 0.5 = 5, so the bottom corners rise by 5 and the top corners sink by 5. v
    // does the same along x, raising the right side and lowering the left.
    const float u = std::fabs(a.top - a.bottom) * 0.5f * static_cast<float>(std::sin(box.m_fTiltZ * pi / 180.0));
    const float v = std::fabs(a.right - a.left) * 0.5f * static_cast<float>(std::sin(box.m_fTiltX * pi / 180.0));
    const float h = box.m_fWaterLevel;
    frame->m_Vertices[0] = {a.left, h + u - v, a.bottom};
    frame->m_Vertices[1] = {a.right, h + u + v, a.bottom};
    frame->m_Vertices[2] = {a.right, h - u + v, a.top};
    frame->m_Vertices[3] = {a.left, h - u - v, a.top};
    frame->m_Normals[0] = {0.0f, -1.0f, 0.0f};
    mesh->m_Frames[0] = std::move(frame);

    const CFloatRect& t = box.m_TexRect;
    mesh->SetTexCoordCount(4);
    mesh->m_TexCoords[0] = {t.left, t.bottom};
    mesh->m_TexCoords[1] = {t.right, t.bottom};
    mesh->m_TexCoords[2] = {t.right, t.top};
    mesh->m_TexCoords[3] = {t.left, t.top};

    // The triangles share the diagonal from corner 0 to corner 2; texture coordinates use the same
    // numbers as the vertices, and all corners share the one normal.
    const int32_t corners[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (const auto& c : corners)
    {
        CFace face;
        face.m_pMesh = mesh;
        for (int k = 0; k < 3; ++k)
        {
            face.m_nVertex[k] = c[k];
            face.m_nTexCoord[k] = c[k];
            face.m_nNormal[k] = 0;
        }
        mesh->m_Faces.push_back(face);
    }
    mesh->m_nFaces = 2;
    mesh->m_Materials.assign(1, CMaterial());
    mesh->m_Materials[0].m_nTextureId = textureId;
    mesh->MakeSingleGroup();
}
