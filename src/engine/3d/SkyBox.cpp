#include "engine/3d/SkyBox.h"

#include "base/MyFile.h"
#include "base/wlib_sys.h"
#include "engine/3d/3DScene.h"
#include "engine/3d/Mesh.h"

#include <cstdio>

void CSkyBoxInfo::Reset()
{
    for (std::string& name : m_Names)
        name.clear();
    m_dwColor = SKYBOX_DEFAULT_COLOR;
}

bool CSkyBoxInfo::Read(CMyFile& file)
{
    int32_t version = 0;
    if (!file.Read(version))
    {
        WLIB_Log(75, "CSkyBoxInfo::Read - the file ends before the record\n");
        return false;
    }
    if (version != 1)
    {
        WLIB_ASSERT(false);
        WLIB_Log(75, "CSkyBoxInfo::Read - unknown version %d\n", version);
        return false;
    }
    CSkyBoxInfo read;
    for (std::string& name : read.m_Names)
        if (!file.ReadString(name, SKYBOX_MAX_NAME))
        {
            WLIB_Log(75, "CSkyBoxInfo::Read - a damaged face name\n");
            return false;
        }
    if (!file.Read(read.m_dwColor))
    {
        WLIB_Log(75, "CSkyBoxInfo::Read - the file ends before the colour\n");
        return false;
    }
    *this = read;
    return true;
}

bool CSkyBoxInfo::Write(CMyFile& file) const
{
    if (!file.Write(int32_t{1}))
        return false;
    for (const std::string& name : m_Names)
        if (!file.WriteString(name))
            return false;
    return file.Write(m_dwColor);
}

CMeshInst* C3DScene::BuildSkyBox(const CSkyBoxInfo& sky, int32_t nMeshId, int32_t nInstId, int32_t nFirstTextureId,
                                 const char* pszFolder, const CFloatRect& extent, const TextureLoader& loader)
{
    CMesh* mesh = NewMesh(nMeshId);
    mesh->m_nFaces = 12;
    mesh->m_nVertices = 8;
    mesh->m_nNormals = 1;
    mesh->SetTexCoordCount(4);
    mesh->m_TexCoords[0] = {0.0f, 0.0f};
    mesh->m_TexCoords[1] = {1.0f, 0.0f};
    mesh->m_TexCoords[2] = {0.0f, 1.0f};
    mesh->m_TexCoords[3] = {1.0f, 1.0f};
    mesh->SetFrameCount(1);
    auto frame = std::make_unique<CFrameData>(8, 1);
    const float l = extent.left;
    const float r = extent.right;
    const float t = extent.top;
    const float b = extent.bottom;
    const CVec3f corners[4] = {{r, 0.0f, t}, {l, 0.0f, t}, {r, 0.0f, b}, {l, 0.0f, b}};
    for (int i = 0; i < 4; ++i)
    {
        frame->m_Vertices[static_cast<size_t>(i)] = {corners[i].x, SKYBOX_TOP, corners[i].z};
        frame->m_Vertices[static_cast<size_t>(i + 4)] = {corners[i].x, SKYBOX_BOTTOM, corners[i].z};
    }
    frame->m_Normals[0] = {0.0f, 1.0f, 0.0f};
    mesh->m_Frames[0] = std::move(frame);

    static const int32_t FACES[12][6] = {
        {0, 3, 1, 3, 0, 2}, {0, 2, 3, 3, 1, 2}, {4, 5, 7, 1, 0, 2}, {4, 7, 6, 1, 2, 3},
        {5, 4, 0, 2, 3, 1}, {5, 0, 1, 2, 1, 0}, {6, 0, 4, 3, 0, 2}, {6, 2, 0, 3, 1, 0},
        {6, 7, 3, 2, 3, 1}, {6, 3, 2, 2, 1, 0}, {7, 5, 1, 2, 3, 1}, {7, 1, 3, 2, 1, 0}};
    for (const auto& f : FACES)
    {
        CFace face;
        face.m_pMesh = mesh;
        for (int k = 0; k < 3; ++k)
        {
            face.m_nVertex[k] = f[k];
            face.m_nTexCoord[k] = f[3 + k];
            face.m_nNormal[k] = 0;
        }
        mesh->m_Faces.push_back(face);
    }

    // Group i draws faces 2i and 2i + 1 with material i, textured by the name of its face.
    static const int32_t NAME_OF_GROUP[SKYBOX_FACES] = {0, 1, 2, 4, 3, 5};
    mesh->m_Materials.assign(SKYBOX_FACES, CMaterial());
    mesh->m_FaceGroups.clear();
    for (int32_t i = 0; i < SKYBOX_FACES; ++i)
    {
        CFaceGroup group;
        group.m_Faces = {2 * i, 2 * i + 1};
        group.m_nMaterial = i;
        mesh->m_FaceGroups.push_back(group);

        CMaterial& material = mesh->m_Materials[static_cast<size_t>(i)];
        const std::string& name = sky.m_Names[NAME_OF_GROUP[i]];
        float colour[3] = {1.0f, 1.0f, 1.0f};
        if (!name.empty())
        {
            material.m_nTextureId = nFirstTextureId + i;
            char path[600];
            std::snprintf(path, sizeof(path), "%s\\%s", pszFolder ? pszFolder : "", name.c_str());
            if (loader)
                loader(path, material.m_nTextureId);
        }
        else
        {
            material.m_nTextureId = -1;
            colour[0] = static_cast<float>(sky.m_dwColor & 0xFF) / 255.0f;
            colour[1] = static_cast<float>((sky.m_dwColor >> 8) & 0xFF) / 255.0f;
            colour[2] = static_cast<float>((sky.m_dwColor >> 16) & 0xFF) / 255.0f;
        }
        for (int k = 0; k < 3; ++k)
        {
            material.m_Color[k] = colour[k];
            material.m_Ambient[k] = colour[k];
            material.m_Diffuse[k] = colour[k];
            material.m_Emission[k] = colour[k];
        }
        material.m_bTint = true;
    }
    return NewMeshInst(nInstId, nMeshId, false, false);
}
