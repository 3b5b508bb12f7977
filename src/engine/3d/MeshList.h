// CMeshList: a scene's meshes, owned, in order; reads and writes mesh-list files.
//
// Mesh-list file: int32 20001, int32 count, then count binary meshes (Mesh.h). A file that begins with
// 1 is a single binary mesh: it is read as one, gets id 0 and texture id 0, and is appended.
#pragma once

#include "engine/3d/Mesh.h"

#include <cstdint>
#include <memory>
#include <vector>

class CMyFile;

constexpr int32_t MESHLIST_VERSION = 20001;

class CMeshList
{
public:
    CMeshList() = default;
    virtual ~CMeshList() = default;
    CMeshList(const CMeshList&) = delete;
    CMeshList& operator=(const CMeshList&) = delete;

    // The first mesh with the id, or null.
    CMesh* Find(int32_t nId) const;
    // Unlinks the first mesh with the id, deleting it when asked (else the caller owns it and must
    // have taken it with Take); false when absent.
    bool Remove(int32_t nId, bool bDelete);
    // Unlinks the first mesh with the id and hands it over; null when absent.
    std::unique_ptr<CMesh> Take(int32_t nId);
    void Append(std::unique_ptr<CMesh> mesh) { m_Meshes.push_back(std::move(mesh)); }
    void DeleteAll() { m_Meshes.clear(); }

    // Reads a mesh-list file and appends its meshes. Returns the number of meshes appended, or -1 for
    // an unknown first value or a damaged file (logged); the list is then unchanged.
    int32_t Read(CMyFile& file);
    // Writes the list form (20001).
    bool Write(CMyFile& file) const;

    size_t GetCount() const { return m_Meshes.size(); }
    CMesh* Get(size_t i) const { return m_Meshes[i].get(); }
    auto begin() const { return m_Meshes.begin(); }
    auto end() const { return m_Meshes.end(); }

private:
    std::vector<std::unique_ptr<CMesh>> m_Meshes;
};
