/*
 * Describes a sheet image cut into equal cells, and keeps such sheets in an owning list. The
 * constructor runs Init first and then attaches the image and shrink data, which the set deletes
 * at its end. Cell lookups are pure arithmetic on the stored sizes, while hit tests read the
 * image's pixels and choose between key and alpha by the flags. The list finds sets by a linear
 * search on their id, so with duplicate ids the earliest added one wins.
 */
#include "engine/DDImageSet.h"

#include "base/MyImage.h"
#include "base/wlib_sys.h"
#include "engine/ImageShrinkData.h"

CDDImageSet::CDDImageSet(int id, int rows, int columns, int cellWidth, int cellHeight, bool colorKey,
                         bool alpha, CMyImage* image, CImageShrinkData* shrinkData)
{
    Init(id, rows, columns, cellWidth, cellHeight, colorKey, alpha);
    // The flag is tested instead of the parameter because Init may have dropped the key in favour
    // of alpha.
    if (image && (m_dwFlags & DDIS_COLORKEY))
        image->SetColorKey(image->GetPixel(0, 0));
    m_pImage = image;
    m_pShrinkData = shrinkData;
    // Set after Init, which assigns the flags afresh. A later call of Init clears this bit, and
    // PtIsTransparent then answers false for every point.
    if (image)
        m_dwFlags |= DDIS_HAS_IMAGE;
}

CDDImageSet::~CDDImageSet()
{
    delete m_pImage;
    delete m_pShrinkData;
}

void CDDImageSet::Init(int id, int rows, int columns, int cellWidth, int cellHeight, bool colorKey,
                       bool alpha)
{
    WLIB_Log(25,
             "Entering CDDImageSet::Init(nID:%d,nRows:%d,nCols:%d,nCellWidth:%d,nCellHeight:%d,"
             "bUsesColorKey:%d,bUsesAlpha:%d)\n",
             id, rows, columns, cellWidth, cellHeight, colorKey ? 1 : 0, alpha ? 1 : 0);
    m_nID = id;
    m_nRows = rows;
    m_nColumns = columns;
    m_nCellWidth = cellWidth;
    m_nCellHeight = cellHeight;
    m_dwFlags = 0;
    if (colorKey && alpha)
    {
        WLIB_Log(75, "Error in CDDImageSet::Init:  can't turn on both transparency AND alpha, only on or the "
                     "other.\n");
        colorKey = false;
    }
    if (colorKey)
        m_dwFlags |= DDIS_COLORKEY;
    if (alpha)
        m_dwFlags |= DDIS_ALPHA;
}

HRESULT CDDImageSet::GetSrcRect(int row, int column, CRect& rect) const
{
    // Negative cells are refused as well: they would address pixels before the image.
    if (row < 0 || column < 0 || row >= m_nRows || column >= m_nColumns)
    {
        WLIB_Log(100, "Failed getting src rect for row:\ntotalr:%d\ntotalc:%d\nr:%d\nc:%d\n", m_nRows,
                 m_nColumns, row, column);
        return E_FAIL;
    }
    // With 32 x 16 cells, row 1 and column 2 give (64, 16, 96, 32). The right edge equals the left
    // edge of the next column.
    rect = CRect(column * m_nCellWidth, row * m_nCellHeight, (column + 1) * m_nCellWidth,
                 (row + 1) * m_nCellHeight);
    return S_OK;
}

bool CDDImageSet::PtIsTransparent(int x, int y) const
{
    WLIB_Log(25, "CDDImageSet::Entering PtIsTransparent(%d, %d)\n", x, y);
    const CMyImage* image = m_pImage;
    if (!image || !(m_dwFlags & DDIS_HAS_IMAGE))
        return false;
    // Init never leaves both flags set, so a keyed set whose image has lost its key does not fall
    // back to alpha: it counts as opaque.
    const bool keyed = (m_dwFlags & DDIS_COLORKEY) && image->HasColorKey();
    const bool alpha = !keyed && (m_dwFlags & DDIS_ALPHA);
    if (!keyed && !alpha)
        return false;
    // Nothing is drawn outside the image.
    if (x < 0 || y < 0 || x >= image->GetWidth() || y >= image->GetHeight() || image->IsEmpty())
        return true;
    const uint32_t pixel = image->GetPixel(x, y);
    if (keyed)
        return pixel == image->GetColorKey();
    // The alpha byte: the high byte of a 32-bit pixel, the byte after the index of format 10. Formats
    // without an alpha channel are opaque.
    uint32_t a = 255;
    // A 32-bit pixel 0x14FFFFFF has alpha 0x14 = 20 and is transparent; 0x15FFFFFF has 21 and is
    // hit.
    if (image->GetFormat() == MYIMAGE_FORMAT_BGRA)
        a = pixel >> 24;
    else if (image->GetFormat() == MYIMAGE_FORMAT_PAL8A)
        a = (pixel >> 8) & 0xFF;
    return a <= DDIS_ALPHA_TRANSPARENT_MAX;
}

// ---------------------------------------------------------------------------------------------------

CDDImageSetList::~CDDImageSetList()
{
    DeleteAll(true);
}

void CDDImageSetList::Add(CDDImageSet* set)
{
    if (set)
        m_Sets.push_back(set);
}

CDDImageSet* CDDImageSetList::Find(int id) const
{
    for (CDDImageSet* set : m_Sets)
        if (set->m_nID == id)
            return set;
    return nullptr;
}

CDDImageSet* CDDImageSetList::Remove(int id)
{
    for (auto it = m_Sets.begin(); it != m_Sets.end(); ++it)
    {
        if ((*it)->m_nID == id)
        {
            CDDImageSet* set = *it;
            // The pointer is copied out first because erase invalidates the iterator; from here
            // the caller has to delete the set.
            m_Sets.erase(it);
            return set;
        }
    }
    return nullptr;
}

void CDDImageSetList::DeleteAll(bool deleteSets)
{
    std::vector<CDDImageSet*> sets;
    // Swapping first leaves the member list empty before the first destructor runs. Without
    // deletion the pointers are simply dropped, so someone else must hold them.
    sets.swap(m_Sets);
    if (deleteSets)
        for (CDDImageSet* set : sets)
            delete set;
}
