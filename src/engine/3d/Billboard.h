// Billboards: the flat, camera-facing pictures of the 3-D battle (soldier figures, projectiles,
// effects). A billboard type (CBillboard) is a sprite sheet of rows x columns cells, optionally trimmed
// and packed (shrink data); an instance (CBillboardInst) shows one cell of a type in the world.
#pragma once

#include "base/Pt2i.h"
#include "base/Rect.h"
#include "engine/3d/Material.h"
#include "engine/3d/Math3D.h"

#include <cstdint>
#include <memory>
#include <vector>

// Texture coordinates of one cell: v of its upper image edge, v of its lower edge, u of its right
// edge, u of its left edge.
struct CBillboardTexCoords
{
    float fTop = 0.0f;
    float fBottom = 0.0f;
    float fRight = 0.0f;
    float fLeft = 0.0f;
};

class CBillboard
{
public:
    CBillboard() = default;
    virtual ~CBillboard() = default;

    // Cells of equal size from the whole image: each cell's rectangle is (0, 0, W / C, H / R) and cell
    // (i, j) spans v i/R .. (i+1)/R and u j/C .. (j+1)/C. A missing image gives empty cells (logged).
    // Returns 0.
    int32_t Load(int32_t nColumns, int32_t nRows, const char* pszImagePath);
    // Trimmed cells from a packed image and its shrink data ("isd"): each cell's rectangle is its
    // content relative to the untrimmed cell's left and bottom edges (y upward), its texture
    // coordinates the packed rectangle as fractions of the packed image. Returns 0; damaged shrink
    // data leaves the type with no cells (logged).
    int32_t LoadWithShrinkData(const char* pszShrinkPath, const char* pszImagePath);

    // Texture mode 1: every cell uses the first texture id; otherwise first id + row x columns + column.
    int32_t GetTextureId(int32_t nRow, int32_t nColumn) const;
    int32_t GetCellIndex(int32_t nRow, int32_t nColumn) const { return nRow * m_nColumns + nColumn; }
    // Whether (row, column) names a cell of the sheet.
    bool IsCell(int32_t nRow, int32_t nColumn) const
    {
        return nRow >= 0 && nColumn >= 0 && nRow < m_nRows && nColumn < m_nColumns;
    }
    int32_t GetCellCount() const { return static_cast<int32_t>(m_CellRects.size()); }

    int32_t m_nFirstTextureId = -1;
    int32_t m_nTextureMode = 1;
    std::vector<CRect> m_CellRects;                  // pixels, relative to the origin, y upward
    std::vector<CBillboardTexCoords> m_CellTexCoords; // one per cell
    int32_t m_nColumns = 1;
    int32_t m_nRows = 1;
    CPt2i m_Anchor;                                  // added to every cell rectangle when drawn
    int32_t m_nId = 0;

private:
    void Allocate(int32_t nColumns, int32_t nRows);
};

class CBillboardInst
{
public:
    CBillboardInst() = default;
    virtual ~CBillboardInst() = default;

    // The type's texture id of the instance's cell (-1 without a type).
    int32_t GetTextureId() const;

    CBillboard* m_pType = nullptr;
    float m_fSortBias = 0.0f; // added to the depth key of the back-to-front sort
    CVec3f m_Position;
    CQuat m_Rotation;
    int32_t m_nRow = 0;
    int32_t m_nColumn = 0;
    float m_fScale = 1.0f;
    bool m_bMirrored = false;
    CMaterial m_Material;
    int32_t m_nLayer = 0;
    int32_t m_nId = -1;
    bool m_bVisible = true;
};

// The billboard types of a scene, owned, in order.
class CBillboardList
{
public:
    CBillboard* Find(int32_t nId) const;
    void Append(std::unique_ptr<CBillboard> type) { m_Types.push_back(std::move(type)); }
    // Empties the list; with the flag the types are deleted, else their owners have taken them.
    void DeleteAll(bool bDelete);
    size_t GetCount() const { return m_Types.size(); }

    ~CBillboardList() { DeleteAll(true); }

private:
    std::vector<std::unique_ptr<CBillboard>> m_Types;
};
