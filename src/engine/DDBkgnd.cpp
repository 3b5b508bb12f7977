/*
 * Manages a picture and an optional view buffer for it. The constructor wraps the picture in an
 * image set that lives as long as the object; InitBuffer then has to succeed before UpdateBuffer
 * can draw the visible part into the buffer. The buffer set and its two rectangles are created and
 * deleted together, so one null test stands for all three.
 */
#include "engine/DDBkgnd.h"

#include "base/MyImage.h"
#include "base/wlib_sys.h"
#include "engine/DDImageSet.h"

#include <cstdlib>

CDDBkgnd::CDDBkgnd(CMyImage* image)
{
    WLIB_Log(25, "CDDBkgnd constructor2\n");
    const int width = image ? image->GetWidth() : 0;
    const int height = image ? image->GetHeight() : 0;
    const bool alpha = image && CMyImage::GetBPPForImageFormat(image->GetFormat(), false) == 32;
    m_pSourceSet = new CDDImageSet(0, 1, 1, width, height, false, alpha, image, nullptr);
}

CDDBkgnd::~CDDBkgnd()
{
    delete m_pSourceSet;
    ReleaseBuffer();
}

void CDDBkgnd::ReleaseBuffer()
{
    delete m_pBufferSet;
    delete m_pBufferRect;
    delete m_pDestRect;
    m_pBufferSet = nullptr;
    m_pBufferRect = nullptr;
    m_pDestRect = nullptr;
}

int CDDBkgnd::GetWidth() const
{
    return m_pSourceSet->m_nCellWidth;
}

int CDDBkgnd::GetHeight() const
{
    return m_pSourceSet->m_nCellHeight;
}

HRESULT CDDBkgnd::InitBuffer(const CRect& destination, int32_t pitch, int32_t format)
{
    WLIB_Log(25, "DDBkgnd::InitBuffer\n");
    ReleaseBuffer();
    // The absolute value allows for a rectangle with swapped edges: left 650 and right 10 still
    // give a width of 640.
    const int width = std::abs(destination.right - destination.left);
    const int height = std::abs(destination.bottom - destination.top);
    auto* image = new CMyImage();
    HRESULT hr = image->Create(height, width, pitch, format);
    if (FAILED(hr))
    {
        WLIB_Log(75, "DDBkgnd::InitBuffer - cannot create a %d x %d buffer (pitch %d, format %d)\n", width,
                 height, pitch, format);
        // No image set holds the image yet, so it is deleted here.
        delete image;
        return hr;
    }
    m_pDestRect = new CRect(destination);
    m_pBufferRect = new CRect(0, 0, width, height);
    m_pBufferSet = new CDDImageSet(0, 1, 1, width, height, false, false, image, nullptr);
    return S_OK;
}

HRESULT CDDBkgnd::UpdateBuffer(const CRect& view)
{
    WLIB_Log(25, "CDDBkgnd UpdateBuffer(%s)", view.ToString());
    // The second test covers a background made from a null image.
    if (!m_pBufferSet || !m_pSourceSet->GetImage())
        return E_FAIL;
    CMyImage* buffer = m_pBufferSet->GetImage();
    HRESULT hr = m_pSourceSet->GetImage()->Draw2(buffer->GetPixels(), buffer->GetFormat(), buffer->GetPitch(),
                                                 view, *m_pBufferRect, MYIMAGE_DRAW_COPY, nullptr);
    WLIB_ASSERT(hr == S_OK);
    return hr;
}
