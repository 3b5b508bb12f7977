// CDDBkgnd: the full-size picture behind a scene or a dialog.
//
// The source image set holds the whole picture as one cell (alpha on for 32-bit pictures, no colour
// key). A scrolling scene also gives the background a view buffer: an image of the visible area into
// which UpdateBuffer scales the part of the picture in view; the buffer is shown at the destination
// rectangle on the screen.
#pragma once

#include "base/Rect.h"
#include "platform/win32.h"

#include <cstdint>

class CDDImageSet;
class CMyImage;

class CDDBkgnd
{
public:
    // Takes the image (null gives an empty background of size 0 x 0) and wraps it in the source set
    // (id 0, one cell of the image's size). No buffer.
    explicit CDDBkgnd(CMyImage* image);
    // Deletes the source set and, with a buffer, the buffer set and both rectangles.
    virtual ~CDDBkgnd();

    CDDBkgnd(const CDDBkgnd&) = delete;
    CDDBkgnd& operator=(const CDDBkgnd&) = delete;

    // The picture's size.
    int GetWidth() const;
    int GetHeight() const;

    // Keeps the destination rectangle; buffer rectangle := (0, 0, |right - left|, |bottom - top|);
    // creates the buffer image of that size with the given pitch and CMyImage format and wraps it in the
    // view buffer set (id 0, one cell, no key, no alpha). An earlier buffer is replaced. S_OK, or the
    // image's error (E_INVALIDARG for a size below 1 or a pitch too small) with the background left
    // without a buffer.
    HRESULT InitBuffer(const CRect& destination, int32_t pitch, int32_t format);
    bool HasBuffer() const { return m_pBufferSet != nullptr; }
    // Scales the view rectangle of the picture into the whole buffer image (CMyImage::Draw2, style 0).
    // E_FAIL without a buffer; otherwise the result of the draw.
    HRESULT UpdateBuffer(const CRect& view);

    CDDImageSet* GetSourceSet() const { return m_pSourceSet; }
    CDDImageSet* GetBufferSet() const { return m_pBufferSet; }
    // Null without a buffer.
    const CRect* GetBufferRect() const { return m_pBufferRect; }
    const CRect* GetDestRect() const { return m_pDestRect; }

private:
    void ReleaseBuffer();

    CDDImageSet* m_pSourceSet = nullptr; // owned
    CDDImageSet* m_pBufferSet = nullptr; // owned, may be null
    CRect* m_pBufferRect = nullptr;      // owned, present with the buffer
    CRect* m_pDestRect = nullptr;        // owned, present with the buffer
};
