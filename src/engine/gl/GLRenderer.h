// The OpenGL renderer: the display of the game. It owns the window with its OpenGL context (made by
// the platform layer), shows 2-D frames by drawing the software screen image onto the frame with one
// pixel transfer when the frame is presented, and keeps the settings the video options feed the 3-D
// frame.
//
// Full screen is a desktop-sized window with the width x height frame scaled into it (aspect kept);
// VELLGARD_WINDOWED=1 gives a plain window of the frame's size. The desktop never changes its display
// mode: the colour depth is chosen from the caller's list among the depths the frame can be shown in,
// and GetBPP reports it. The screen image is always 24-bit (format 25, blue-green-red rows, top row
// first).
#pragma once

#include "base/Pt2i.h"
#include "base/UIntMap.h"
#include "engine/Renderer.h"
#include "platform/platform.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class C3DScene;
class CBattleFrameSource;
class CBillboard;
class CBillboardInst;
class CCamera;
class CFrustum;
class CMaterial;
class CMeshInst;
class COrientation;
struct CVec3f;
class CDDBkgnd;
class CDDFrameRect;
class CDDImageSet;
class CDDLine;
class CDDPolygon;
class CDDRenderObject;
class CDDSprite;
class CTextBlock;

class CGLRenderer : public CRenderer
{
public:
    CGLRenderer();
    ~CGLRenderer() override;

    // --- virtual operations
    // Releases the screen image and the OpenGL objects, then the window with its context. Safe to
    // call more than once.
    void Shutdown() override;
    // Chooses the colour depth, makes sure the window matches the requested frame size and screen
    // mode, and creates the screen image. E_FAIL without a window or context, or without a usable
    // depth in the list.
    HRESULT InitDisplay(const std::vector<int>& depths, int width, int height, bool fullScreen) override;
    HRESULT RestoreSurfaces() override;
    // Creates the window "Vellgard" with its OpenGL context (full screen unless VELLGARD_WINDOWED=1).
    // The show command is not needed: the window is shown when the display is made.
    HRESULT CreateAppWindow(HINSTANCE instance, int showCommand, WNDPROC proc) override;
    // 0 when the depth is the current one. Otherwise the depth is chosen again from {bits}; with
    // `recreate` the window and display are made anew first.
    HRESULT ChangeColourDepthDisplayMode(int bits, bool recreate) override;
    // The colour depth chosen by InitDisplay (0 before).
    int GetBPP() override;
    HRESULT SetPalette(const uint32_t* entries, bool store) override; // true colour: nothing, 0
    // Shows the frame: in 2-D mode uploads the screen image (UploadScreenImage), draws the recorder's
    // mark over it when it is on, then shows the back buffer. A 2-D frame the window already shows
    // (the same screen image, viewport and mark; no video clip over it; shown less than
    // CShownFrame::REFRESH_MS ago; not forgotten) is left where it is: nothing is drawn and
    // DidLastFrameChange says false. E_FAIL when there is no display.
    HRESULT Present() override;
    // In 2-D mode the screen image (CRenderer). A 3-D frame is not in the screen image: the path is
    // kept and the next Present saves the frame it shows (the back buffer's viewport, before the
    // recorder's mark is drawn over it). S_OK then; the failure of that save is logged.
    HRESULT SaveScreenImage(const char* path) override;
    // The frame in the back buffer's viewport of the current context as a 24-bit picture, top row
    // first. False without a viewport.
    static bool ReadFrame(CMyImage& image);
    // False only for the generic software implementation of old Windows systems.
    bool IsHardwareAccelerated() override;
    // The pipeline's own Render overloads (background, dialog, static and scroll scene) stay visible.
    using CRenderer::Render;
    // Sets 2-D mode and runs the one scene dispatch (CRenderer::Render): 2-D scenes and full-screen
    // dialogs over 3-D scenes are drawn into the screen image, which Present uploads; other 3-D scenes
    // go to Render3D, which leaves 2-D mode and draws a C3DScene with the 3-D frame (E_NOTIMPL for any
    // other scene).
    HRESULT Render(CDDScene* scene) override;
    bool Supports3D() override;
    HRESULT DrawImageBuffer() override;                           // 0: the upload happens in Present
    HRESULT BlendPalette(COLORREF colour, float amount) override; // nothing, 0
    // Clears the colour and depth buffers of the whole window and fills the screen image with the
    // colour, so that the next presentation shows a cleared screen in either mode. E_FAIL without
    // a display.
    HRESULT Clear(COLORREF colour) override;

    // --- the frame
    // 3-D state: clear colour black, clear depth 1, raster position at the origin, pixel zoom 1,
    // back-face culling, viewport on the frame. Returns true.
    bool Init3DState();
    // 2-D state: identity matrices; culling, texturing, alpha test, depth test, blending, fog,
    // scissor test, lighting, light 0 and normalisation off; raster position at the origin, zoom 1.
    void Init2DState();
    // Draws the screen image onto the frame viewport of the back buffer with one pixel transfer:
    // row 0 at the top, scaled to the viewport; the rest of the window becomes black. E_FAIL without
    // a display or screen image.
    HRESULT UploadScreenImage();
    // The same into any rectangle of the drawable (drawable pixels, origin at the bottom left).
    HRESULT UploadScreenImage(const plat::Viewport& target);
    // The recorder's mark (CRenderer::RECORDING_MARK_*) in the top-left corner of the viewport of the
    // back buffer, when it is on; nothing otherwise.
    void DrawRecordingMark(const plat::Viewport& target);
    // Waits until every drawing command given so far is carried out (glFinish); nothing without a
    // display.
    void WaitForDrawing();
    bool Is2DMode() const { return m_b2DMode; }
    void Set2DMode(bool on) { m_b2DMode = on; }

    // --- settings the video options feed
    // The options' flags as the renderer takes them: bilinear filtering -> anisotropic filtering,
    // fog -> fog, high detail -> full-size textures and sorted billboards, texture compression ->
    // the negation of "no texture compression".
    void SetVideoOptions(bool bilinearFiltering, bool fog, bool highDetail, bool textureCompression) override;
    void SetAnisotropicFiltering(bool on) { m_bAnisotropicFiltering = on; }
    void SetFog(bool on) { m_bFog = on; }
    void SetFullSizeTextures(bool on) { m_bFullSizeTextures = on; }
    void SetSortedBillboards(bool on) { m_bSortedBillboards = on; }
    void SetNoTextureCompression(bool on) { m_bNoTextureCompression = on; }
    bool GetAnisotropicFiltering() const { return m_bAnisotropicFiltering; }
    bool GetFog() const { return m_bFog; }
    bool GetFullSizeTextures() const { return m_bFullSizeTextures; }
    bool GetSortedBillboards() const { return m_bSortedBillboards; }
    bool GetNoTextureCompression() const { return m_bNoTextureCompression; }
    // Duration of the last 3-D frame in milliseconds.
    DWORD GetLastRenderTime() const { return m_dwLastRenderTime; }
    void SetLastRenderTime(DWORD ms) { m_dwLastRenderTime = ms; }

    // --- the 3-D frame (GL3DFrame.cpp)
    // One complete battle frame in this order: perspective projection (45 degrees, near 50, far
    // 250,000) and the scene's camera; frustum; alpha test and blending; fog (when on) and the mesh
    // light; opaque instances (dynamic and static lists merged in draw order), then transparent ones
    // without depth writes; the walls round a battle scene's field; the visible billboards, sorted
    // back to front (sorted billboards on) or by texture with depth writes and an alpha threshold of
    // 0.25, pulled toward the camera by a polygon offset; the order line; the overlay pass. Sets the
    // last render time. E_FAIL for a null scene.
    HRESULT Render3D(C3DScene* scene);
    // One mesh instance: culled by its frame's box moved by the position (only when not
    // interpolating and a frustum is given); static instances are compiled into display lists once.
    void DrawMeshInst(CMeshInst* inst, const CFrustum* frustum);
    // One billboard facing the camera yaw (degrees), with its cell's texture.
    void DrawBillboard(CBillboardInst* inst, const COrientation& yaw);
    // The planes of the current projection and model-view matrices.
    void ExtractFrustum(CFrustum& frustum);
    // Light 0 and the global ambient for meshes (scene light direction) or billboards (from above).
    void SetLights(const C3DScene* scene, bool billboards);
    void SetFog(const C3DScene* scene);
    // The four translucent walls round the field grown by one unit: alpha 0.1 while the camera eye is
    // inside, 0.05 outside.
    void DrawFieldBorder(const CBattleFrameSource& field, const CCamera& camera);
    // The world point under a screen point at a depth (0 near .. 1 far) seen through the scene's camera.
    CVec3f ScreenToWorld(const C3DScene* scene, int x, int y, double depth);
    // What the last 3-D frame did (for tests and profiling).
    struct C3DFrameStats
    {
        int32_t nMeshesDrawn = 0;
        int32_t nMeshesCulled = 0;
        int32_t nBillboardsDrawn = 0;
        float fBorderAlpha = 0.0f; // 0 when no walls were drawn
        bool bOrderLine = false;
    };
    const C3DFrameStats& GetFrameStats() const { return m_FrameStats; }

    // --- the 2-D overlay of a 3-D frame (GLOverlay.cpp). Screen coordinates (y downward) are drawn
    // through an orthographic projection with y upward: a screen y lands at height - y.
    // The overlay pass after the 3-D part of a frame: selection rectangle, the scene's render list,
    // the minimap's view triangle and the dialog chain. A battle scene (type 3) offers what it needs
    // through CBattleOverlaySource (BattleOverlaySource.h); any other scene draws unrotated. Returns 0
    // (E_FAIL for a null scene).
    HRESULT RenderOrthoInnerLoop(CDDScene* scene);
    // One render object by its kind; the dialog (null for the scene's own objects) selects the
    // texture map of sprites.
    HRESULT RenderObject(CDDRenderObject* object, CDDDialog* dialog);
    // A sprite's current cell as a textured quad; a non-zero angle turns it (and leaves out its text
    // block) by that many degrees about the centre, counter-clockwise on the screen. Hidden sprites
    // and cells outside their set draw nothing. Returns 0.
    HRESULT RenderSprite(CDDSprite* sprite, CDDDialog* dialog, float angle, const CPt2i& centre);
    // Outlines in the object's colour (texturing off). Return 0.
    HRESULT DrawLine(const CDDLine* line);
    HRESULT DrawFrameRect(const CDDFrameRect* frame);
    HRESULT DrawPolygon(const CDDPolygon* polygon);
    // A dialog's background picture fitted to the dialog's rectangle as one textured quad. Returns 0.
    HRESULT RenderBkgnd(CDDBkgnd* background, CDDDialog* dialog);
    // One glyph. In 2-D mode the 2-D pipeline's glyph blit into the screen image; otherwise the glyph
    // as a pixel rectangle straight onto the frame. Returns the glyph's advance (its whole width).
    int DrawChar(CGameFont* font, int x, int y, char16_t ch) override;

    // --- texture store (GLTextureStore.cpp). Textures are kept under integer ids the callers choose
    // (texture map), and per image set for the overlay: the scene's own sets in the scene texture map,
    // each dialog's sets in a map of its own. Every call needs the context current.
    // Makes the texture of `textureId` from an image (power-of-two copy, mipmapped; compressed unless
    // switched off; half size without full-size textures). An id already in use is reported and then
    // names the new texture.
    void CreateTextureFromImage(CMyImage* image, int textureId);
    // Loads a picture file (with a separate alpha picture when alphaPath is not empty) and makes the
    // texture of the id from it; a file that cannot be loaded gives a black 32 x 32 stand-in (logged).
    // The third argument is not used.
    void LoadTexture(const char* path, int textureId, int unused, const char* alphaPath);
    // Makes the texture of the id from a picture file with hand-built mipmap levels, each scaled from
    // the power-of-two copy and given a transparent one-pixel border (decals that must not bleed at
    // their edges). Without full-size textures the first level is skipped. A file that cannot be
    // loaded gives the black stand-in (logged).
    void CreateTextureFromFile(const char* path, int textureId);
    // One texture per cell of a billboard sheet (the whole sheet as one texture in texture mode 1),
    // under the billboard's texture ids; the cells' texture coordinates are rewritten to the used part
    // of their textures.
    void CreateBillboardTextures(CBillboard* billboard, CMyImage* sheet);
    // The texture of an image set drawn in the overlay: entered under the dialog (as its background
    // with `background`, else under the set's id in the dialog's map; null dialog: the scene texture
    // map). Returns the texture name (0 when none could be made).
    uint32_t CreateImageSetTexture(CDDImageSet* imageSet, CDDDialog* dialog, bool background);
    // Null dialog: the scene texture map. Otherwise the dialog's map, made empty when absent and
    // `create` is set; null when absent and not asked for.
    CUIntMap* GetDialogTextureMap(CDDDialog* dialog, bool create);
    // The texture name of an image set in the dialog's map (scene map for null), re-made when the set
    // now shows another picture than the texture was made from; made on first use. 0 when none.
    uint32_t GetImageSetTexture(CDDImageSet* imageSet, CDDDialog* dialog);
    // Deletes the textures made for a dialog (all dialogs for null); the scene texture map stays.
    void ReleaseTextures(CDDDialog* dialog) override;
    // Deletes every texture of the texture map and every display list; with the flag also every
    // dialog's textures.
    void ReleaseSceneTextures(bool alsoDialogs);
    // The texture name of a texture id; false when the id has none.
    bool FindTexture(int textureId, uint32_t& name) const;
    // Binds a 2-D texture unless it is the one bound last.
    void BindTexture(uint32_t name);
    uint32_t GetBoundTexture() const { return m_nBoundTexture; }
    const CUIntMap& GetTextureMap() const { return m_TextureMap; }
    const CUIntMap& GetSceneTextureMap() const { return m_SceneTextureMap; }
    CUIntMap& GetDisplayListMap() { return m_DisplayListMap; }
    // The background texture made for a dialog (0 when none).
    uint32_t GetDialogBkgndTexture(const CDDDialog* dialog) const;
    // Forgets every texture and display list name without deleting them: the context that held them
    // is gone (a new window, or shut-down).
    void ForgetTextureNames();

    // --- display facts
    bool IsDisplayReady() const { return m_bDisplayReady; }
    // True exactly for the generic software implementation (vendor "Microsoft Corporation", version
    // "1.1.0", whole strings); null strings are not it.
    static bool IsGenericSoftwareImplementation(const char* vendor, const char* version);

protected:
    // The overlay's own dialog and text drawing. They have the names and signatures of CRenderer's 2-D
    // pipeline functions (CRenderer::Render(CDDDialog*), CRenderer::DrawTextBlock), which are not
    // virtual: these hide them. They are kept out of the public interface so that the static type of a
    // pointer cannot choose between the overlay and the software pipeline from outside.
    // A dialog over a 3-D frame: its background, its render list and its child chain (a full-screen
    // dialog further down is drawn alone). Returns 0 (E_FAIL for a null dialog).
    HRESULT Render(CDDDialog* dialog);
    // The 2-D pipeline's text layout, glyph by glyph through DrawChar, with texturing off.
    HRESULT DrawTextBlock(CTextBlock* block);
    // A full-screen dialog over a 3-D scene is drawn in 2-D mode.
    void Begin2DOver3D() override;
    // The 3-D hook of the scene dispatch: leaves 2-D mode; a C3DScene is drawn by the 3-D frame,
    // any other scene gives E_NOTIMPL.
    HRESULT Render3D(CDDScene* scene) override;

    DWORD m_dwLastRenderTime = 0;
    bool m_bNoTextureCompression = false;
    bool m_bFullSizeTextures = true;
    bool m_bFog = true;
    bool m_bAnisotropicFiltering = true;
    bool m_bSortedBillboards = true;
    bool m_b2DMode = false;
    std::string m_strPendingFrameSave; // where Present saves the 3-D frame it shows (empty: nowhere)
    uint32_t m_nBoundTexture = 0; // the texture name last bound (0: none)
    // Texture store: per dialog, image-set id -> texture name; per dialog, its background texture;
    // image-set id -> texture name for the scene's own sets; mesh-instance id -> display list; texture
    // id -> texture name.
    std::map<const CDDDialog*, std::unique_ptr<CUIntMap>> m_DialogTextureMaps;
    std::map<const CDDDialog*, uint32_t> m_DialogBkgndTextures;
    CUIntMap m_SceneTextureMap;
    CUIntMap m_DisplayListMap;
    CUIntMap m_TextureMap;
    // Texture name -> the picture an image-set texture was made from (to notice a set that now shows
    // another picture under the same id).
    std::map<uint32_t, const CMyImage*> m_ImageSetTextureSources;

    C3DFrameStats m_FrameStats;
    float m_fMaxAnisotropy = -1.0f; // the driver's limit; -1 until asked, 0 without the extension
    // Texture environment, filters, wrap and anisotropy of a material for the bound texture.
    void ApplyTextureSettings(const CMaterial& material);

    // Texture store helpers: deletes one texture name (forgetting it as bound and as made from a
    // picture); uploads an image set's picture into the bound texture.
    void DeleteTextureName(uint32_t name);
    void UploadImageSet(CDDImageSet* imageSet);
    // Enters a texture name under the id (a new name when 0) and binds it; an id already in use is
    // reported and its old texture deleted.
    void EnterTexture(int textureId, uint32_t name);
    // Uploads a power-of-two copy (tight rows, BGR or BGRA) as the bound texture with its mipmaps,
    // scaled to half size first without full-size textures.
    void UploadCopy(const uint8_t* pixels, int32_t width, int32_t height, bool alpha);

private:
    bool WindowMatches(int width, int height, bool fullScreen) const;
    HRESULT MakeWindow(int frameWidth, int frameHeight, bool fullScreen);

    int m_nBPP = 0;
    bool m_bDisplayReady = false;
    HINSTANCE m_hInstance = nullptr;
    WNDPROC m_pWndProc = nullptr;
    // The window as made: its frame size and whether it fills the desktop.
    int m_nWindowFrameWidth = 0;
    int m_nWindowFrameHeight = 0;
    bool m_bWindowFullScreen = false;
    // Driver facts read once the context exists.
    bool m_bHasBGR = false;
    std::string m_strVendor;
    std::string m_strVersion;
    // Rows converted to RGB when the driver has no BGR pixel format.
    std::vector<uint8_t> m_RGBRows;
};
