// The 3-D battle frame of the OpenGL renderer: camera, frustum, fog and light, the mesh instances,
// the walls round the field, the billboards, the order line and the 2-D overlay on top.
#include "engine/gl/GLRenderer.h"

#include "base/Profiler.h"
#include "base/wlib_sys.h"
#include "engine/3d/3DScene.h"
#include "engine/3d/BattleFrameSource.h"
#include "engine/3d/BillboardGeometry.h"
#include "engine/3d/Frustum.h"
#include "engine/3d/Mesh.h"
#include "engine/Scene.h"
#include "platform/platform.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstring>

#ifndef GL_TEXTURE_MAX_ANISOTROPY_EXT
// Defined here only where the GL headers lack the anisotropy extension's names; the renderer still
// asks the driver for the extension before using either value.
#define GL_TEXTURE_MAX_ANISOTROPY_EXT 0x84FE
#endif
#ifndef GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT 0x84FF
#endif

namespace
{
constexpr double PI = 3.14159265358979323846;
// Render3D and ScreenToWorld both build their projection from these three values, so a point
// picked on the screen matches the picture drawn. Change them here and never in one of the two
// alone.
constexpr double FRAME_FOVY = 45.0;
constexpr double FRAME_NEAR = 50.0;
// The far plane is 5000 times the near distance. Depth precision falls as that ratio grows, so
// moving the near plane closer costs more accuracy far away than moving the far plane out.
constexpr double FRAME_FAR = 250000.0;

// Turns a material's filter code into the GL constant. An unknown code asserts and gives -1, which
// ApplyTextureSettings takes as "leave the texture's filter as it is".
GLint MinFilter(int32_t code)
{
    switch (code)
    {
    case 0: return GL_NEAREST;
    case 1: return GL_LINEAR;
    case 2: return GL_NEAREST_MIPMAP_NEAREST;
    case 3: return GL_NEAREST_MIPMAP_LINEAR;
    case 4: return GL_LINEAR_MIPMAP_NEAREST;
    case 5: return GL_LINEAR_MIPMAP_LINEAR;
    default:
        WLIB_ASSERT(false);
        return -1;
    }
}

GLint Wrap(int32_t code)
{
    // Code 0 repeats the texture; every other code clamps to the edge.
    return code == 0 ? GL_REPEAT : GL_CLAMP_TO_EDGE;
}

// Two sorted instance lists drawn as one: the head that orders first, the first list winning ties.
template <class Draw> void DrawMerged(const CMeshInstList& first, const CMeshInstList& second, Draw draw)
{
    // Both lists must already be sorted by DrawsBefore, because only the two heads are compared.
    // With keys 1, 4 in the first list and 1, 3 in the second, the order drawn is first 1, second
    // 1, second 3, first 4.
    size_t i = 0;
    size_t j = 0;
    const auto& a = first.m_Items;
    const auto& b = second.m_Items;
    while (i < a.size() || j < b.size())
    {
        // The second list's head goes first only when it strictly orders before the first's, or
        // when the first list is used up. The size tests come before the comparison so that
        // neither list is read past its end.
        if (j >= b.size() || (i < a.size() && !CMeshInstList::DrawsBefore(b[j], a[i])))
            draw(a[i++]);
        else
            draw(b[j++]);
    }
}
} // namespace

// Draws one whole frame in an order that matters: opaque meshes fill the depth buffer, then
// transparent meshes, border walls and billboards are tested against it, and the order line and
// overlay go on top without a depth test. Needs a current GL context; a null scene gives E_FAIL
// before any state is touched.
HRESULT CGLRenderer::Render3D(C3DScene* scene)
{
    if (!scene)
        return E_FAIL;
    WLIB_Log(25, "Entering CGLRenderer::Render.. \n");
    const DWORD start = GetTickCount();
    PROFILER_StartTimer("CGLRenderer::Render - Total");
    // Cleared before any drawing, because the draw methods below add their counts to it.
    m_FrameStats = C3DFrameStats();
    // DrawChar looks at this flag: while it is false, the overlay's glyphs go through GL pixel
    // transfers instead of the base renderer's path.
    m_b2DMode = false;
    Init3DState();

    const bool battle = scene->GetSceneType() == DDSCENE_3D_SCROLL;
    // The cast can still give null for a scene of this type; the walls and the order line are then
    // skipped and the rest of the frame is drawn.
    const CBattleFrameSource* field = battle ? dynamic_cast<const CBattleFrameSource*>(scene) : nullptr;

    // Camera and frustum.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A size of zero, as with a minimised window, becomes 1 so that the aspect ratio never divides
    // by zero. At 1024 x 768 the ratio is 1.333.
    const int width = m_nWidth > 0 ? m_nWidth : 1;
    const int height = m_nHeight > 0 ? m_nHeight : 1;
    gluPerspective(FRAME_FOVY, static_cast<double>(width) / height, FRAME_NEAR, FRAME_FAR);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const CCamera& camera = scene->m_Camera;
    gluLookAt(camera.m_Eye.x, camera.m_Eye.y, camera.m_Eye.z, camera.m_Target.x, camera.m_Target.y,
              camera.m_Target.z, camera.m_Up.x, camera.m_Up.y, camera.m_Up.z);
    CFrustum frustum;
    // Both matrices must be loaded by now, since the frustum is worked out from what GL currently
    // holds.
    ExtractFrustum(frustum);

    glEnable(GL_ALPHA_TEST);
    // Fragments with alpha 0 are dropped altogether, so the clear parts of a texture write no
    // depth and hide nothing behind them.
    glAlphaFunc(GL_GREATER, 0.0f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (m_bFog)
    {
        SetFog(scene);
        glEnable(GL_FOG);
    }
    // GL transforms a light's position by the modelview matrix in force at the call. Set after
    // gluLookAt, the direction is in world space; set before it, the light would turn with the
    // camera.
    SetLights(scene, false);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);

    // Meshes: opaque, then transparent without depth writes.
    PROFILER_StartTimer("CGLRenderer::Render - DrawMeshes");
    auto draw = [&](CMeshInst* inst) { DrawMeshInst(inst, &frustum); };
    // The dynamic list is passed first, so a dynamic instance is drawn ahead of a static one that
    // orders equal to it.
    DrawMerged(scene->m_OpaqueDynamic, scene->m_OpaqueStatic, draw);
    // Transparent surfaces are still hidden by opaque ones but no longer hide each other. The mask
    // stays off through the border walls, and through the billboards too when they are sorted by
    // depth.
    glDepthMask(GL_FALSE);
    DrawMerged(scene->m_TransparentDynamic, scene->m_TransparentStatic, draw);
    PROFILER_StopTimer("CGLRenderer::Render - DrawMeshes");

    if (field && field->GetBorderWalls())
    {
        glDisable(GL_LIGHTING);
        glDisable(GL_LIGHT0);
        glDisable(GL_FOG);
        // The walls are seen from inside and outside the field, so neither side may be culled.
        glDisable(GL_CULL_FACE);
        DrawFieldBorder(*field, camera);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        if (m_bFog)
            glEnable(GL_FOG);
        glEnable(GL_CULL_FACE);
    }

    // Billboards.
    PROFILER_StartTimer("CGLRenderer::Render-BillboardsTotal");
    PROFILER_StartTimer("CGLRenderer::Render-BillboardsSorting");
    scene->CollectVisibleBillboards(&frustum);
    // Two ways to draw billboards. Sorted by depth, they blend in order and write no depth.
    // Otherwise they are grouped by texture and the depth buffer settles which one is in front.
    if (m_bSortedBillboards)
        scene->SortBillboardsByDepth();
    else
    {
        glDepthMask(GL_TRUE);
        scene->SortBillboardsByTexture();
        // With depth writes on, a faint edge pixel would block whatever is drawn later behind it,
        // so weak fragments are dropped: alpha 0.2 is discarded, 0.3 is kept.
        glAlphaFunc(GL_GREATER, 0.25f);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    PROFILER_StopTimer("CGLRenderer::Render-BillboardsSorting");
    // Replaces the mesh lighting; the camera matrix is still loaded, as the light direction needs.
    SetLights(scene, true);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pulls billboards towards the viewer in the depth test without moving them on the screen. The
    // units are smallest depth steps, not world distance: in a 24-bit buffer 10000 steps are about
    // 0.0006 of the depth range.
    glPolygonOffset(0.0f, -10000.0f);
    const COrientation yaw = battle ? scene->GetYaw() : COrientation();
    const int32_t nVisible = scene->GetVisibleBillboardCount();
    for (int32_t i = 0; i < nVisible; ++i)
        DrawBillboard(scene->GetVisibleBillboard(i), yaw);
    glDisable(GL_POLYGON_OFFSET_FILL);
    if (!m_bSortedBillboards)
        glDepthMask(GL_FALSE);
    // The order line is drawn opaque; the overlay pass switches blending on again for itself.
    glDisable(GL_BLEND);
    PROFILER_StopTimer("CGLRenderer::Render-BillboardsTotal");

    glDisable(GL_LIGHT0);
    glDisable(GL_LIGHTING);
    if (m_bFog)
        glDisable(GL_FOG);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);

    if (field)
    {
        CVec3f from;
        CVec3f to;
        field->GetOrderLine(from, to);
        // Equal end points mean that there is no order to show. Depth testing is already off, so
        // the line is visible through anything standing in front of it.
        if (!(from == to))
        {
            glDisable(GL_TEXTURE_2D);
            glLineWidth(1.0f);
            glColor3f(1.0f, 0.0f, 0.0f);
            glBegin(GL_LINES);
            glVertex3f(from.x, from.y, from.z);
            glVertex3f(to.x, to.y, to.z);
            glEnd();
            glPointSize(4.0f);
            glColor3f(0.6f, 0.0f, 0.0f);
            glBegin(GL_POINTS);
            glVertex3f(from.x, from.y, from.z);
            glEnd();
            glPointSize(1.0f);
            m_FrameStats.bOrderLine = true;
        }
    }

    PROFILER_StartTimer("CGLRenderer::Render - Ortho");
    // Depth writes back on, so that the next clear reaches the depth buffer.
    glDepthMask(GL_TRUE);
    // This pass loads an identity modelview matrix and does not bring the camera back, so
    // everything that needs the camera must be drawn before it.
    RenderOrthoInnerLoop(scene);
    PROFILER_StopTimer("CGLRenderer::Render - Ortho");

    glDisable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
    PROFILER_StopTimer("CGLRenderer::Render - Total");
    // Milliseconds spent issuing the frame; GL may still be working on the commands when this is
    // taken.
    m_dwLastRenderTime = GetTickCount() - start;
    WLIB_Log(25, "Exiting CGLRenderer::Render.. \n");
    return S_OK;
}

void CGLRenderer::ExtractFrustum(CFrustum& frustum)
{
    float projection[16];
    float modelView[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    frustum.Extract(projection, modelView);
}

void CGLRenderer::SetFog(const C3DScene* scene)
{
    const GLfloat colour[4] = {scene->m_FogColor[0] / 255.0f, scene->m_FogColor[1] / 255.0f,
                               scene->m_FogColor[2] / 255.0f, 1.0f};
    glFogfv(GL_FOG_COLOR, colour);
    const int32_t mode = scene->m_nFogMode;
    // A negative mode sets only the fog colour; the fog equation and its parameters stay as GL
    // last had them.
    if (mode < 0)
        return;
    if (mode == C3DSCENE_FOG_EXP || mode == C3DSCENE_FOG_EXP2)
    {
        glFogi(GL_FOG_MODE, mode == C3DSCENE_FOG_EXP ? GL_EXP : GL_EXP2);
        glFogf(GL_FOG_DENSITY, scene->m_fFogDensity);
        glHint(GL_FOG_HINT, GL_DONT_CARE);
    }
    else if (mode == C3DSCENE_FOG_LINEAR)
    {
        glFogi(GL_FOG_MODE, GL_LINEAR);
        glFogf(GL_FOG_START, scene->m_fFogStart);
        glFogf(GL_FOG_END, scene->m_fFogEnd);
    }
}

void CGLRenderer::SetLights(const C3DScene* scene, bool billboards)
{
    const float l[3] = {scene->m_LightColor[0] / 255.0f, scene->m_LightColor[1] / 255.0f,
                        scene->m_LightColor[2] / 255.0f};
    // The global ambient is a share of the light's colour: 0.4 for meshes, 0.8 for billboards. A
    // light of 255, 128, 0 gives meshes an ambient of about 0.4, 0.2, 0.
    const float k = billboards ? 0.8f : 0.4f;
    const GLfloat ambient[4] = {k * l[0], k * l[1], k * l[2], k};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    const CVec3f& d = scene->m_LightDirection;
    // The fourth component 0 makes the light directional, so distance plays no part. Billboards
    // ignore the scene's direction and use a fixed one along the y axis.
    const GLfloat position[4] = {billboards ? 0.0f : d.x, billboards ? -1.0f : d.y, billboards ? 0.0f : d.z, 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    const GLfloat diffuse[4] = {l[0], l[1], l[2], 1.0f};
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    // With a black specular light, the materials' specular colour and shininess add nothing from
    // this light.
    const GLfloat specular[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
}

// These parameters belong to the texture currently bound, so the caller must bind first.
void CGLRenderer::ApplyTextureSettings(const CMaterial& material)
{
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    if (m_bAnisotropicFiltering)
    {
        // A negative value means the driver has not been asked yet. It becomes 0 before the query,
        // so a driver without the extension is asked once and then left alone.
        if (m_fMaxAnisotropy < 0.0f)
        {
            const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
            m_fMaxAnisotropy = 0.0f;
            if (ext && std::strstr(ext, "GL_EXT_texture_filter_anisotropic"))
                glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &m_fMaxAnisotropy);
        }
        if (m_fMaxAnisotropy > 0.0f)
            glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, m_fMaxAnisotropy);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, material.m_nMagFilter == 0 ? GL_NEAREST : GL_LINEAR);
    const GLint minFilter = MinFilter(material.m_nMinFilter);
    if (minFilter >= 0)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, Wrap(material.m_nWrap));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, Wrap(material.m_nWrap));
}

void CGLRenderer::DrawMeshInst(CMeshInst* inst, const CFrustum* frustum)
{
    CMesh* mesh = inst ? inst->m_pMesh : nullptr;
    if (!mesh)
        return;
    // Equal frame numbers mean a still pose, which can be culled and drawn from one frame;
    // otherwise the two frames are blended by m_fBlend.
    const bool interpolate = inst->m_nFrameA != inst->m_nFrameB;
    CFrameData* frameA = mesh->GetFrame(inst->m_nFrameA);
    CFrameData* frameB = mesh->GetFrame(inst->m_nFrameB);
    if (!frameA || !frameB)
        return; // a frame the mesh lacks: nothing to draw
    if (!interpolate && frustum)
    {
        // Bounds are worked out on first use and kept with the frame. Instances between two frames
        // skip this test and are always drawn.
        if (!frameA->m_bBoundsValid)
            frameA->ComputeBounds(mesh->m_nVertices);
        if (!frustum->BoxInFrustum(frameA->m_BoxMin + inst->m_Position, frameA->m_BoxMax + inst->m_Position))
        {
            ++m_FrameStats.nMeshesCulled;
            return;
        }
    }
    ++m_FrameStats.nMeshesDrawn;

    glPushMatrix();
    glTranslatef(inst->m_Position.x, inst->m_Position.y, inst->m_Position.z);
    const CQuat& q = inst->m_Rotation;
    // For a unit quaternion w is the cosine of half the angle. Rounding can push it just past 1,
    // where acos gives no number, hence the clamp. With w = 0.7071 the half angle is 45 degrees,
    // so the turn is 90.
    const double w = std::fmax(-1.0, std::fmin(1.0, static_cast<double>(q.w)));
    const double angle = 2.0 * std::acos(w);
    const double s = std::sqrt(std::fmax(0.0, 1.0 - w * w));
    // s is the sine of half the angle, and dividing by it gives the unit axis. Near 0 there is no
    // turn to make and the division would blow up, so the rotation is left out.
    if (s > 1e-6)
        glRotatef(static_cast<float>(angle * 180.0 / PI), static_cast<float>(q.x / s), static_cast<float>(q.y / s),
                  static_cast<float>(q.z / s));
    if (inst->m_fScale != 1.0f)
    {
        glScalef(inst->m_fScale, inst->m_fScale, inst->m_fScale);
        // Scaling changes the length of the normals and would change the lighting with it.
        // Blending does so too: halfway between two perpendicular unit normals the result is only
        // 0.707 long.
        glEnable(GL_NORMALIZE);
    }
    else if (interpolate)
        glEnable(GL_NORMALIZE);

    const float t = inst->m_fBlend;
    const size_t nVertices = frameA->m_Vertices.size();
    const size_t nNormals = frameA->m_Normals.size();
    // Blending reads both frames with the same index. If their counts differ, frame A is drawn
    // alone.
    const bool framesMatch = frameB->m_Vertices.size() == nVertices && frameB->m_Normals.size() == nNormals;
    for (const CFaceGroup& group : mesh->m_FaceGroups)
    {
        if (group.m_nMaterial < 0 || static_cast<size_t>(group.m_nMaterial) >= mesh->m_Materials.size())
            continue;
        const CMaterial& m = mesh->m_Materials[static_cast<size_t>(group.m_nMaterial)];
        const bool textured = m.m_nTextureId != -1;
        if (!textured)
            glDisable(GL_TEXTURE_2D);
        else
        {
            glEnable(GL_TEXTURE_2D);
            uint32_t name = 0;
            if (FindTexture(m.m_nTextureId, name))
                BindTexture(name);
            else
                WLIB_ASSERT(false);
            ApplyTextureSettings(m);
        }
        glColor4fv(m.m_Color);
        glMaterialfv(GL_FRONT, GL_SPECULAR, m.m_Specular);
        glMaterialf(GL_FRONT, GL_SHININESS, m.m_fShininess);
        glMaterialfv(GL_FRONT, GL_DIFFUSE, m.m_Diffuse);
        glMaterialfv(GL_FRONT, GL_AMBIENT, m.m_Ambient);
        glMaterialfv(GL_FRONT, GL_EMISSION, m.m_Emission);

        // Every index is checked: a damaged mesh draws what it can instead of reading past its arrays.
        auto corner = [&](const CFace& face, int k, bool blend)
        {
            const int32_t vi = face.m_nVertex[k];
            const int32_t ni = face.m_nNormal[k];
            const int32_t ti = face.m_nTexCoord[k];
            if (vi < 0 || static_cast<size_t>(vi) >= nVertices)
            {
                WLIB_ASSERT(vi >= 0);
                return;
            }
            // A normal index out of range sets nothing, so GL goes on using the last normal.
            // Normal and texture coordinate must come before glVertex3f, which takes the values
            // current at that moment.
            if (ni >= 0 && static_cast<size_t>(ni) < nNormals)
            {
                CVec3f n = frameA->m_Normals[static_cast<size_t>(ni)];
                if (blend)
                    n = frameB->m_Normals[static_cast<size_t>(ni)] * t + n * (1.0f - t);
                glNormal3f(n.x, n.y, n.z);
            }
            if (textured && ti >= 0 && static_cast<size_t>(ti) < mesh->m_TexCoords.size())
                glTexCoord2f(mesh->m_TexCoords[static_cast<size_t>(ti)].u, mesh->m_TexCoords[static_cast<size_t>(ti)].v);
            CVec3f v = frameA->m_Vertices[static_cast<size_t>(vi)];
            // t = 0 is frame A and t = 1 is frame B: a coordinate of 10 in A and 20 in B gives
            // 12.5 at t = 0.25.
            if (blend)
                v = v * (1.0f - t) + frameB->m_Vertices[static_cast<size_t>(vi)] * t;
            glVertex3f(v.x, v.y, v.z);
        };
        auto batch = [&](bool blend)
        {
            glBegin(GL_TRIANGLES);
            for (int32_t f : group.m_Faces)
            {
                if (f < 0 || static_cast<size_t>(f) >= mesh->m_Faces.size())
                    continue;
                const CFace& face = mesh->m_Faces[static_cast<size_t>(f)];
                for (int k = 0; k < 3; ++k)
                    corner(face, k, blend);
            }
            glEnd();
        };

        if (!interpolate || !framesMatch)
        {
            bool compiling = false;
            // A display list stores the vertices as they are when it is compiled, so only static
            // instances get one. Material and texture are set above and are not part of it.
            if (inst->m_bStatic)
            {
                int32_t list = -1;
                if (m_DisplayListMap.Find(static_cast<uint32_t>(inst->m_nId), list) && list != -1)
                {
                    glCallList(static_cast<GLuint>(list));
                    if (textured)
                    {
                        glDisable(GL_TEXTURE_2D);
                        glDisable(GL_NORMALIZE);
                    }
                    // Jumps past the clean-up at the end of the loop, which is why the same two
                    // switches are turned off just above.
                    continue;
                }
                const GLuint name = glGenLists(1);
                // Without a free list name the batch is simply drawn directly. Otherwise it is
                // compiled and executed at once, so the instance also appears in the frame that
                // builds the list.
                if (name != 0)
                {
                    m_DisplayListMap.Set(static_cast<uint32_t>(inst->m_nId), static_cast<int32_t>(name));
                    glNewList(name, GL_COMPILE_AND_EXECUTE);
                    compiling = true;
                }
            }
            batch(false);
            if (compiling)
                glEndList();
        }
        else
            batch(true);

        if (textured)
        {
            glDisable(GL_TEXTURE_2D);
            glDisable(GL_NORMALIZE);
        }
    }
    glPopMatrix();
}

void CGLRenderer::DrawBillboard(CBillboardInst* inst, const COrientation& yaw)
{
    CBillboardQuad quad;
    if (!inst || !BB_GetQuad(*inst, quad))
        return;
    ++m_FrameStats.nBillboardsDrawn;
    glPushMatrix();
    float ex = 0.0f, ey = 0.0f, ez = 0.0f;
    BB_GetEulerDegrees(inst->m_Rotation, yaw.GetDegrees(), ex, ey, ez);
    glTranslatef(inst->m_Position.x, inst->m_Position.y, inst->m_Position.z);
    // GL applies the last call to the vertices first: the quad is scaled, turned about z, then x,
    // then y, and finally moved into place.
    glRotatef(ey, 0.0f, 1.0f, 0.0f);
    glRotatef(ex, 1.0f, 0.0f, 0.0f);
    glRotatef(ez, 0.0f, 0.0f, 1.0f);
    if (inst->m_fScale != 1.0f)
    {
        glScalef(inst->m_fScale, inst->m_fScale, inst->m_fScale);
        glEnable(GL_NORMALIZE);
    }

    glEnable(GL_TEXTURE_2D);
    uint32_t name = 0;
    if (FindTexture(inst->GetTextureId(), name))
        BindTexture(name);
    else
        WLIB_Log(100, "Error in GLRenderer::Render - couldn't find texname\n");
    const CMaterial& m = inst->m_Material;
    ApplyTextureSettings(m);

    glMaterialf(GL_FRONT, GL_SHININESS, m.m_fShininess);
    auto setColour = [&](GLenum which, const float* value)
    {
        GLfloat c[4] = {value[0], value[1], value[2], value[3]};
        // The tint scales all four components, alpha included: a diffuse value of 0.8 with a tint
        // of 0.5 becomes 0.4.
        if (m.m_bTint)
            for (int k = 0; k < 4; ++k)
                c[k] *= m.m_Color[k];
        glMaterialfv(GL_FRONT, which, c);
    };
    setColour(GL_SPECULAR, m.m_Specular);
    setColour(GL_DIFFUSE, m.m_Diffuse);
    setColour(GL_AMBIENT, m.m_Ambient);
    setColour(GL_EMISSION, m.m_Emission);

    // Corners run lower left, lower right, upper left, upper right. Culling is on, so changing
    // this order could make the billboard vanish.
    glBegin(GL_TRIANGLE_STRIP);
    glNormal3f(0.0f, 0.0f, -1.0f);
    glTexCoord2f(quad.uLeft, quad.vLower);
    glVertex3f(quad.x0, quad.y0, 0.0f);
    glTexCoord2f(quad.uRight, quad.vLower);
    glVertex3f(quad.x1, quad.y0, 0.0f);
    glTexCoord2f(quad.uLeft, quad.vUpper);
    glVertex3f(quad.x0, quad.y1, 0.0f);
    glTexCoord2f(quad.uRight, quad.vUpper);
    glVertex3f(quad.x1, quad.y1, 0.0f);
    glEnd();

    glPopMatrix();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_NORMALIZE);
}

// Draws four upright walls round the field. Lighting, fog and culling must already be off, and
// blending on, or the thin black would not show as a light shade.
void CGLRenderer::DrawFieldBorder(const CBattleFrameSource& field, const CCamera& camera)
{
    CFloatRect rect = field.GetFieldRect();
    rect.Normalize();
    // The walls stand one unit outside the field: an edge from 0 to 5000 gives walls at -1 and
    // 5001. The rectangle's top and bottom are z values here, and Normalize puts the smaller
    // first.
    const float x0 = rect.left - 1.0f;
    const float x1 = rect.right + 1.0f;
    const float z0 = rect.top - 1.0f;
    const float z1 = rect.bottom + 1.0f;
    const float ex = camera.m_Eye.x;
    const float ez = camera.m_Eye.z;
    const bool inside = ex >= x0 && ex <= x1 && ez >= z0 && ez <= z1;
    // From outside, a view across the field passes through two walls, and two layers of 0.05
    // darken by about 0.0975, close to the single layer of 0.1 seen from inside.
    const float alpha = inside ? 0.1f : 0.05f;
    m_FrameStats.fBorderAlpha = alpha;
    const float bottom = -10.0f;
    const float top = 30000.0f;
    glDisable(GL_TEXTURE_2D);
    glColor4f(0.0f, 0.0f, 0.0f, alpha);
    glBegin(GL_QUADS);
    // x = x0, z from z1 to z0; z = z0, x from x0 to x1; x = x1, z from z0 to z1; z = z1, x from x0 to x1.
    glVertex3f(x0, bottom, z1); glVertex3f(x0, bottom, z0); glVertex3f(x0, top, z0); glVertex3f(x0, top, z1);
    glVertex3f(x0, bottom, z0); glVertex3f(x1, bottom, z0); glVertex3f(x1, top, z0); glVertex3f(x0, top, z0);
    glVertex3f(x1, bottom, z0); glVertex3f(x1, bottom, z1); glVertex3f(x1, top, z1); glVertex3f(x1, top, z0);
    glVertex3f(x0, bottom, z1); glVertex3f(x1, bottom, z1); glVertex3f(x1, top, z1); glVertex3f(x0, top, z1);
    glEnd();
}

// Finds the world point under a screen pixel at a window depth from 0 (near plane) to 1 (far
// plane); calls with 0 and 1 give the two ends of the pixel's line of sight. The scene must not be
// null and a GL context must be current.
CVec3f CGLRenderer::ScreenToWorld(const C3DScene* scene, int x, int y, double depth)
{
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble projection[16];
    GLdouble modelView[16];
    // The frame's matrices are rebuilt on pushed stacks, read back and popped, so the caller's
    // matrices survive. The matrix mode is left at modelview.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluPerspective(FRAME_FOVY, viewport[3] > 0 ? static_cast<double>(viewport[2]) / viewport[3] : 1.0, FRAME_NEAR,
                   FRAME_FAR);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    const CCamera& c = scene->m_Camera;
    gluLookAt(c.m_Eye.x, c.m_Eye.y, c.m_Eye.z, c.m_Target.x, c.m_Target.y, c.m_Target.z, c.m_Up.x, c.m_Up.y, c.m_Up.z);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glPopMatrix();
    GLdouble wx = 0.0, wy = 0.0, wz = 0.0;
    // GL counts window rows from the bottom: with a viewport 768 high, screen row 0 becomes 767
    // and row 767 becomes 0.
    gluUnProject(x, viewport[3] - y - 1, depth, modelView, projection, viewport, &wx, &wy, &wz);
    return CVec3f(static_cast<float>(wx), static_cast<float>(wy), static_cast<float>(wz));
}
