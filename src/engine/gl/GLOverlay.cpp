// The 2-D overlay of a 3-D frame, drawn with OpenGL primitives over what the 3-D frame left: the
// selection rectangle, the scene's render list (screen-fixed sprites, texts, lines, frames and
// polygons), the minimap turned with the camera and its view triangle, and the dialog chain.
//
// Screen coordinates have y downward; the orthographic projection here has y upward, so a screen y is
// drawn at H - y (H the renderer's height). Sprites are textured quads (one texture per image set,
// made on first use); glyphs are pixel rectangles. Outlines are drawn through pixel centres so that a
// line at screen row y lights exactly that row.
#include "base/MyImage.h"
#include "base/Profiler.h"
#include "base/Rect.h"
#include "base/wlib_sys.h"
#include "engine/DDBkgnd.h"
#include "engine/DDDialog.h"
#include "engine/DDImageSet.h"
#include "engine/DDRenderDispatch.h"
#include "engine/DDRenderObject.h"
#include "engine/DDSprite.h"
#include "engine/GameFont.h"
#include "engine/Scene.h"
#include "engine/TextBlock.h"
#include "engine/gl/BattleOverlaySource.h"
#include "engine/gl/GLRenderer.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdlib>
#include <vector>

namespace
{
constexpr const char* ORTHO_SECTION = "CGLRenderer::RenderOrthoInnerLoop";

// An outline colour 0x00BBGGRR as the current colour, opaque.
void SetOutlineColour(uint32_t colour)
{
    glColor4f(static_cast<float>(colour & 0xFFu) / 255.0f, static_cast<float>((colour >> 8) & 0xFFu) / 255.0f,
              static_cast<float>((colour >> 16) & 0xFFu) / 255.0f, 1.0f);
}

// A line segment vertex through the centre of screen pixel (x, y).
void LineVertex(float x, float y, float height)
{
    glVertex2f(x + 0.5f, height - y - 0.5f);
}

// Switches blending on with the usual source-alpha weighting.
void EnableOverlayBlending()
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// The pass

HRESULT CGLRenderer::RenderOrthoInnerLoop(CDDScene* scene)
{
    if (!scene)
        return E_FAIL;
    const float height = static_cast<float>(m_nHeight);

    glEnable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluOrtho2D(0.0, static_cast<double>(m_nWidth), 0.0, static_cast<double>(m_nHeight));
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);

    const CBattleOverlaySource* battle = scene->GetSceneType() == DDSCENE_3D_SCROLL
                                             ? dynamic_cast<const CBattleOverlaySource*>(scene)
                                             : nullptr;

    // The rubber band of a selection being dragged (a point while there is none).
    if (battle)
    {
        float left = 0.0f;
        float top = 0.0f;
        float right = 0.0f;
        float bottom = 0.0f;
        battle->GetSelectionRect(left, top, right, bottom);
        glDisable(GL_TEXTURE_2D);
        glLineWidth(1.0f);
        glColor3f(0.0f, 1.0f, 0.0f);
        glBegin(GL_LINES);
        LineVertex(left, top, height);
        LineVertex(right, top, height);
        LineVertex(right, top, height);
        LineVertex(right, bottom, height);
        LineVertex(right, bottom, height);
        LineVertex(left, bottom, height);
        LineVertex(left, bottom, height);
        LineVertex(left, top, height);
        glEnd();
    }

    EnableOverlayBlending();
    PROFILER_StartTimer(ORTHO_SECTION);

    float yaw = 0.0f;
    CPt2i centre(0, 0);
    if (battle)
    {
        yaw = battle->GetYaw().GetDegrees();
        centre = battle->GetMiniMapRect().GetCenter();
    }

    for (CDDRenderObject* object : scene->GetRenderList())
    {
        if (!object)
            continue;
        const uint32_t flags = object->GetFlags();
        if (!object->IsSprite())
        {
            RenderObject(object, nullptr);
            continue;
        }
        auto* sprite = dynamic_cast<CDDSprite*>(object);
        if (!sprite)
            continue;
        if ((flags & DDRO_OVERLAY) && (flags & DDRO_MINIMAP))
            RenderSprite(sprite, nullptr, yaw, centre);
        else
            RenderSprite(sprite, nullptr, 0.0f, CPt2i(0, 0));
    }
    PROFILER_StopTimer(ORTHO_SECTION);

    // The view cone on the minimap: a triangle from the camera's point that fades outward, turned with
    // the minimap.
    const CDDPolygon* view = battle ? battle->GetViewPolygon() : nullptr;
    if (view && view->m_Polygon.GetNumVertices() >= 3)
    {
        glDisable(GL_TEXTURE_2D);
        float px[3];
        float py[3];
        for (int i = 0; i < 3; ++i)
        {
            const CPt2i vertex = view->m_Polygon.GetVertex(i);
            px[i] = static_cast<float>(vertex.x - centre.x);
            py[i] = static_cast<float>(centre.y - vertex.y);
        }
        glPushMatrix();
        glTranslatef(static_cast<float>(centre.x), height - static_cast<float>(centre.y), 0.0f);
        glRotatef(yaw, 0.0f, 0.0f, 1.0f);
        glBegin(GL_TRIANGLES);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glVertex2f(px[0], py[0]);
        glColor4f(1.0f, 1.0f, 1.0f, 0.0f);
        glVertex2f(px[1], py[1]);
        glVertex2f(px[2], py[2]);
        glEnd();
        glPopMatrix();
    }

    // Dialogs over the battle keep the blending of the overlay, so that their pictures' and glyphs'
    // soft edges show the frame behind them.
    if (scene->GetDialog())
        Render(scene->GetDialog());
    glDisable(GL_BLEND);

    glDisable(GL_SCISSOR_TEST);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    return S_OK;
}

// ---------------------------------------------------------------------------------------------------
// Objects

HRESULT CGLRenderer::RenderObject(CDDRenderObject* object, CDDDialog* dialog)
{
    if (!object)
        return E_POINTER;
    return DD_DispatchRenderObject(object,
                                   DDRenderOverloads{
                                       [&](CDDSprite* sprite)
                                       { return RenderSprite(sprite, dialog, 0.0f, CPt2i(0, 0)); },
                                       [this](CTextBlock* block) { return DrawTextBlock(block); },
                                       [this](CDDLine* line) { return DrawLine(line); },
                                       [this](CDDFrameRect* frame) { return DrawFrameRect(frame); },
                                       [this](CDDPolygon* polygon) { return DrawPolygon(polygon); },
                                   });
}

HRESULT CGLRenderer::RenderSprite(CDDSprite* sprite, CDDDialog* dialog, float angle, const CPt2i& centre)
{
    if (!sprite || sprite->IsHidden())
        return S_OK;
    CDDImageSet* set = sprite->GetImageSet();
    CMyImage* image = set ? set->GetImage() : nullptr;
    if (!image || image->IsEmpty() || image->GetWidth() < 1 || image->GetHeight() < 1)
        return S_OK;
    // A cell outside the set shows nothing, as in the 2-D pipeline.
    const int row = sprite->GetRow();
    const int column = sprite->GetCol();
    if (row < 0 || column < 0 || row >= set->GetRows() || column >= set->GetColumns())
        return S_OK;

    const uint32_t name = GetImageSetTexture(set, dialog);
    if (name == 0)
        return S_OK;
    glEnable(GL_TEXTURE_2D);
    BindTexture(name);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);

    const float height = static_cast<float>(m_nHeight);
    const float x0 = static_cast<float>(sprite->GetX());
    const float x1 = static_cast<float>(sprite->GetX() + sprite->GetWidth());
    const float y0 = height - static_cast<float>(sprite->GetY() + sprite->GetHeight()); // lower edge
    const float y1 = height - static_cast<float>(sprite->GetY());                       // upper edge

    // The texture holds the whole picture; fractions of the picture's own size address the cell.
    // Texture row 0 is the picture's top row, so the cell's top goes to the quad's upper edge.
    const float du = static_cast<float>(set->GetCellWidth()) / static_cast<float>(image->GetWidth());
    const float dv = static_cast<float>(set->GetCellHeight()) / static_cast<float>(image->GetHeight());
    const float u0 = static_cast<float>(column) * du;
    const float u1 = static_cast<float>(column + 1) * du;
    const float vTop = static_cast<float>(row) * dv;
    const float vBottom = static_cast<float>(row + 1) * dv;

    if (angle == 0.0f)
    {
        glBegin(GL_TRIANGLE_STRIP);
        glTexCoord2f(u0, vBottom);
        glVertex2f(x0, y0);
        glTexCoord2f(u1, vBottom);
        glVertex2f(x1, y0);
        glTexCoord2f(u0, vTop);
        glVertex2f(x0, y1);
        glTexCoord2f(u1, vTop);
        glVertex2f(x1, y1);
        glEnd();
        if (CTextBlock* block = sprite->GetTextBlock())
        {
            CTextBlockOffset offset(block, sprite->GetX(), sprite->GetY());
            DrawTextBlock(block);
        }
        return S_OK;
    }

    // Turned about the centre (the minimap): the quad relative to the centre, counter-clockwise by the
    // angle. Its text block is left out.
    const float cx = static_cast<float>(centre.x);
    const float cy = height - static_cast<float>(centre.y);
    glPushMatrix();
    glTranslatef(cx, cy, 0.0f);
    glRotatef(angle, 0.0f, 0.0f, 1.0f);
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(u0, vBottom);
    glVertex2f(x0 - cx, y0 - cy);
    glTexCoord2f(u1, vBottom);
    glVertex2f(x1 - cx, y0 - cy);
    glTexCoord2f(u0, vTop);
    glVertex2f(x0 - cx, y1 - cy);
    glTexCoord2f(u1, vTop);
    glVertex2f(x1 - cx, y1 - cy);
    glEnd();
    glPopMatrix();
    return S_OK;
}

HRESULT CGLRenderer::DrawTextBlock(CTextBlock* block)
{
    glDisable(GL_TEXTURE_2D);
    // Glyph pixels follow the frame's scale in the window (1 in a plain window).
    const plat::Viewport vp = plat::GetFrameViewport();
    const float zoomX =
        m_nWidth > 0 && vp.width > 0 ? static_cast<float>(vp.width) / static_cast<float>(m_nWidth) : 1.0f;
    const float zoomY =
        m_nHeight > 0 && vp.height > 0 ? static_cast<float>(vp.height) / static_cast<float>(m_nHeight) : 1.0f;
    glPixelZoom(zoomX, zoomY);
    const HRESULT hr = CRenderer::DrawTextBlock(block);
    glPixelZoom(1.0f, 1.0f);
    glEnable(GL_TEXTURE_2D);
    return hr;
}

int CGLRenderer::DrawChar(CGameFont* font, int x, int y, char16_t ch)
{
    if (m_b2DMode)
        return CRenderer::DrawChar(font, x, y, ch);
    if (!font || !font->GetImage() || font->GetImage()->IsEmpty())
        return 0;
    CMyImage* picture = font->GetImage();
    CRect source = font->GetCharRect(ch);
    // The advance is the whole glyph width, also for a glyph cut at a screen edge, as in the 2-D
    // pipeline: the rest of the line keeps its place.
    const int advance = std::abs(source.right - source.left);
    if (advance == 0 || !ClipBlitPoint(x, y, source, false))
        return advance;
    const int width = source.right - source.left;
    const int height = source.bottom - source.top;
    if (width <= 0 || height <= 0 || source.left < 0 || source.top < 0 ||
        source.right > picture->GetWidth() || source.bottom > picture->GetHeight())
        return advance;

    // 32-bit rows, bottom row first as the pixel transfer wants them. A picture with alpha is copied
    // as it is; any other is drawn with its colour key into cleared rows, so that the background of
    // the glyph stays transparent.
    std::vector<uint8_t> rows(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    const int32_t style =
        picture->GetFormat() == MYIMAGE_FORMAT_BGRA ? MYIMAGE_DRAW_COPY : MYIMAGE_DRAW_COLORKEY;
    const float opacity = 1.0f;
    for (int i = 0; i < height; ++i)
    {
        uint8_t* dest = rows.data() + static_cast<size_t>(i) * static_cast<size_t>(width) * 4;
        const HRESULT hr = picture->Draw(dest, MYIMAGE_FORMAT_BGRA, width * 4, source.left,
                                         source.bottom - 1 - i, width, 1, style, &opacity);
        if (FAILED(hr))
        {
            WLIB_Log(75, "CGLRenderer::DrawChar - glyph %u could not be converted\n",
                     static_cast<unsigned>(ch));
            return advance;
        }
    }
    glRasterPos2i(x, m_nHeight - height - y);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glDrawPixels(width, height, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    return advance;
}

HRESULT CGLRenderer::DrawLine(const CDDLine* line)
{
    if (!line)
        return E_POINTER;
    const float height = static_cast<float>(m_nHeight);
    glDisable(GL_TEXTURE_2D);
    SetOutlineColour(line->m_dwColor);
    glBegin(GL_LINES);
    LineVertex(static_cast<float>(line->m_ptA.x), static_cast<float>(line->m_ptA.y), height);
    LineVertex(static_cast<float>(line->m_ptB.x), static_cast<float>(line->m_ptB.y), height);
    glEnd();
    return S_OK;
}

HRESULT CGLRenderer::DrawFrameRect(const CDDFrameRect* frame)
{
    if (!frame)
        return E_POINTER;
    const float height = static_cast<float>(m_nHeight);
    const CRect& rect = frame->m_Rect;
    const float left = static_cast<float>(rect.left);
    const float top = static_cast<float>(rect.top);
    const float right = static_cast<float>(rect.right);
    const float bottom = static_cast<float>(rect.bottom);
    glDisable(GL_TEXTURE_2D);
    SetOutlineColour(frame->m_dwColor);
    glBegin(GL_LINES);
    LineVertex(left, top, height); // top edge, left to right
    LineVertex(right, top, height);
    LineVertex(right, top, height); // right edge, top to bottom
    LineVertex(right, bottom, height);
    LineVertex(right, bottom, height); // bottom edge, right to left
    LineVertex(left, bottom, height);
    LineVertex(left, bottom, height); // left edge, bottom to top
    LineVertex(left, top, height);
    glEnd();
    return S_OK;
}

HRESULT CGLRenderer::DrawPolygon(const CDDPolygon* polygon)
{
    if (!polygon)
        return E_POINTER;
    const CPolygon& shape = polygon->m_Polygon;
    const int count = shape.GetNumVertices();
    if (count < 2)
        return S_OK;
    const float height = static_cast<float>(m_nHeight);
    glDisable(GL_TEXTURE_2D);
    SetOutlineColour(polygon->m_dwColor);
    glBegin(GL_LINES);
    for (int i = 0; i < count; ++i)
    {
        const CPt2i from = shape.GetVertex(i);
        const CPt2i to = shape.GetVertex((i + 1) % count); // the last segment closes the outline
        LineVertex(static_cast<float>(from.x), static_cast<float>(from.y), height);
        LineVertex(static_cast<float>(to.x), static_cast<float>(to.y), height);
    }
    glEnd();
    return S_OK;
}

// ---------------------------------------------------------------------------------------------------
// Dialogs

HRESULT CGLRenderer::RenderBkgnd(CDDBkgnd* background, CDDDialog* dialog)
{
    if (!background || !dialog)
        return E_POINTER;
    CDDImageSet* set = background->GetSourceSet();
    if (!set || !set->GetImage() || set->GetImage()->IsEmpty())
        return S_OK;
    uint32_t name = GetDialogBkgndTexture(dialog);
    auto source = m_ImageSetTextureSources.find(name);
    if (name == 0 || source == m_ImageSetTextureSources.end() || source->second != set->GetImage())
        name = CreateImageSetTexture(set, dialog, true);
    if (name == 0)
        return S_OK;
    glEnable(GL_TEXTURE_2D);
    BindTexture(name);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);

    // The whole picture fitted to the dialog's rectangle, upright.
    const CRect& rect = dialog->GetDialogRect();
    const float height = static_cast<float>(m_nHeight);
    const float x0 = static_cast<float>(rect.left);
    const float x1 = static_cast<float>(rect.left + dialog->GetWidth());
    const float y0 = height - static_cast<float>(rect.top + dialog->GetHeight());
    const float y1 = height - static_cast<float>(rect.top);
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(x0, y0);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(x1, y0);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(x0, y1);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(x1, y1);
    glEnd();
    return S_OK;
}

HRESULT CGLRenderer::Render(CDDDialog* dialog)
{
    WLIB_Log(25, "Entering CGLRenderer::Render(Dialog)\n");
    if (!dialog)
        return E_FAIL;
    DD_WalkDialogChain(
        dialog, [this](CDDDialog* d) { RenderBkgnd(d->GetBackground(), d); },
        [this](CDDRenderObject* object, CDDDialog* d) { RenderObject(object, d); });
    return S_OK;
}
