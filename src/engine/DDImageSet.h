// Image sets: sheets of equal cells cut from one image.
//
// Cell (row r, column c) covers (c * cell width, r * cell height) to ((c + 1) * cell width,
// (r + 1) * cell height) of the image. A set with shrink data keeps these positions in the untrimmed
// sheet and maps them into its packed image (CImageShrinkData). The renderer chooses its draw style
// from the colour-key and alpha flags. Owners keep their sets in a CDDImageSetList, in creation order.
#pragma once

#include "base/Pt2i.h"
#include "base/Rect.h"
#include "platform/win32.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CMyImage;
class CImageShrinkData;

// Flags of CDDImageSet::m_dwFlags.
constexpr uint32_t DDIS_HAS_IMAGE = 0x1; // an image is attached
constexpr uint32_t DDIS_COLORKEY = 0x2;  // the image's key colour is transparent
constexpr uint32_t DDIS_ALPHA = 0x4;     // per-pixel alpha

// Pixels whose alpha is at most this value count as transparent in hit tests.
constexpr uint32_t DDIS_ALPHA_TRANSPARENT_MAX = 20;

class CDDImageSet
{
public:
    // Init with the first seven values; then, when the colour key stayed on (not so when alpha was asked
    // for as well), the image's key := its pixel at (0, 0) and its key flag is set. The set takes the
    // image and the shrink data (both may be null); DDIS_HAS_IMAGE is set when there is an image.
    CDDImageSet(int id, int rows, int columns, int cellWidth, int cellHeight, bool colorKey, bool alpha,
                CMyImage* image, CImageShrinkData* shrinkData);
    // Deletes the image and the shrink data.
    virtual ~CDDImageSet();

    CDDImageSet(const CDDImageSet&) = delete;
    CDDImageSet& operator=(const CDDImageSet&) = delete;

    // Stores the numbers; flags := DDIS_COLORKEY for a colour key, DDIS_ALPHA for alpha. Asking for both
    // is an error (logged): alpha is kept, the key dropped.
    void Init(int id, int rows, int columns, int cellWidth, int cellHeight, bool colorKey, bool alpha);

    // The cell rectangle and S_OK; E_FAIL (logged, rectangle unchanged) for a cell outside the set.
    HRESULT GetSrcRect(int row, int column, CRect& rect) const;

    // Whether the image pixel (x, y) is transparent: with the colour key (and the image's key on) when
    // it has the key value; otherwise with alpha when its alpha is at most 20; otherwise never. Points
    // outside the image are transparent for keyed and alpha sets.
    bool PtIsTransparent(int x, int y) const;

    int GetID() const { return m_nID; }
    int GetRows() const { return m_nRows; }
    int GetColumns() const { return m_nColumns; }
    int GetCellWidth() const { return m_nCellWidth; }
    int GetCellHeight() const { return m_nCellHeight; }
    uint32_t GetFlags() const { return m_dwFlags; }
    bool UsesColorKey() const { return (m_dwFlags & DDIS_COLORKEY) != 0; }
    bool UsesAlpha() const { return (m_dwFlags & DDIS_ALPHA) != 0; }
    CMyImage* GetImage() const { return m_pImage; }
    CImageShrinkData* GetShrinkData() const { return m_pShrinkData; }

    int32_t m_nID = -1;
    int32_t m_nColumns = 0;
    int32_t m_nRows = 0;
    int32_t m_nCellHeight = 0;
    int32_t m_nCellWidth = 0;
    uint32_t m_dwFlags = 0;
    // Drawing offset (hot spot) of the cells relative to a sprite's position; screens that anchor
    // their pictures read and set it. (0, 0) unless set.
    CPt2i m_ptOffset;

private:
    CMyImage* m_pImage = nullptr;              // owned
    CImageShrinkData* m_pShrinkData = nullptr; // owned, may be null
};

// An ordered list of image sets that owns them: destroying the list deletes them.
class CDDImageSetList
{
public:
    CDDImageSetList() = default;
    virtual ~CDDImageSetList();

    CDDImageSetList(const CDDImageSetList&) = delete;
    CDDImageSetList& operator=(const CDDImageSetList&) = delete;

    // Appends (null is ignored).
    void Add(CDDImageSet* set);
    // The first set with the id, or null.
    CDDImageSet* Find(int id) const;
    // Unlinks the first set with the id and returns it without deleting it; null when none.
    CDDImageSet* Remove(int id);
    // Empties the list, deleting the sets when the flag is set.
    void DeleteAll(bool deleteSets);

    int GetCount() const { return static_cast<int>(m_Sets.size()); }
    std::vector<CDDImageSet*>::const_iterator begin() const { return m_Sets.begin(); }
    std::vector<CDDImageSet*>::const_iterator end() const { return m_Sets.end(); }

private:
    std::vector<CDDImageSet*> m_Sets;
};
