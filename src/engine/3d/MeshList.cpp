/*
 * Keeps a list of owned meshes that can be searched by id, taken out, loaded and saved. Read
 * accepts either a mesh list or a single binary mesh, told apart by the first int32, and appends
 * what it finds to the meshes already present. Ids are not checked for duplicates, so Find, Take
 * and Remove act on the first match.
 */
#include "engine/3d/MeshList.h"

#include "base/MyFile.h"
#include "base/RecordLimits.h"
#include "base/wlib_sys.h"

namespace
{
// The smallest binary mesh: its header and the texture-coordinate count and texture id.
constexpr uint32_t MIN_MESH_BYTES = 37;
} // namespace

CMesh* CMeshList::Find(int32_t nId) const
{
    for (const auto& mesh : m_Meshes)
        if (mesh->GetId() == nId)
            return mesh.get();
    return nullptr;
}

std::unique_ptr<CMesh> CMeshList::Take(int32_t nId)
{
    for (auto it = m_Meshes.begin(); it != m_Meshes.end(); ++it)
        if ((*it)->GetId() == nId)
        {
            // Ownership moves out before the erase, which then destroys an empty pointer instead
            // of the mesh.
            std::unique_ptr<CMesh> mesh = std::move(*it);
            m_Meshes.erase(it);
            return mesh;
        }
    return nullptr;
}

bool CMeshList::Remove(int32_t nId, bool bDelete)
{
    std::unique_ptr<CMesh> mesh = Take(nId);
    if (!mesh)
        return false;
    // Without bDelete the mesh stays alive with no owner, so the caller must delete it later;
    // otherwise it is destroyed on return.
    if (!bDelete)
        (void)mesh.release(); // the caller keeps its own pointer to it
    return true;
}

int32_t CMeshList::Read(CMyFile& file)
{
    int32_t nFirst = 0;
    if (!file.Read(nFirst))
    {
        WLIB_Log(100, "CMeshList::Read - empty mesh-list file\n");
        return -1;
    }
    // Meshes gather in a local vector, so a damaged one leaves the list unchanged.
    std::vector<std::unique_ptr<CMesh>> meshes;
    if (nFirst == MESHLIST_VERSION)
    {
        int32_t nCount = 0;
        if (!file.Read(nCount) || !WLIB_CountFits(file, nCount, MIN_MESH_BYTES))
        {
            WLIB_Log(100, "CMeshList::Read - a mesh count the file cannot hold\n");
            return -1;
        }
        for (int32_t i = 0; i < nCount; ++i)
        {
            auto mesh = std::make_unique<CMesh>();
            if (mesh->Read(file) < 0)
            {
                WLIB_Log(100, "CMeshList::Read - mesh %d of %d is damaged\n", i, nCount);
                return -1;
            }
            meshes.push_back(std::move(mesh));
        }
    }
    else if (nFirst == 1)
    {
        // The value just read is the mesh's own version number; stepping back 4 bytes lets
        // CMesh::Read read it again.
        file.SeekRelative(-4);
        auto mesh = std::make_unique<CMesh>();
        if (mesh->Read(file) < 0)
            return -1;
        // A lone mesh gets id 0 and texture id 0 in place of the file's values. Material 0 exists,
        // because a successful CMesh::Read creates it.
        mesh->SetId(0);
        mesh->SetMaterialTexture(0, 0);
        meshes.push_back(std::move(mesh));
    }
    else
    {
        WLIB_Log(100, "CMeshList::Read - unknown mesh-list version %d\n", nFirst);
        return -1;
    }
    const int32_t nRead = static_cast<int32_t>(meshes.size());
    for (auto& mesh : meshes)
        m_Meshes.push_back(std::move(mesh));
    return nRead;
}

bool CMeshList::Write(CMyFile& file) const
{
    bool ok = file.Write(MESHLIST_VERSION) && file.Write(static_cast<int32_t>(m_Meshes.size()));
    for (const auto& mesh : m_Meshes)
        ok = ok && mesh->Write(file);
    return ok;
}
