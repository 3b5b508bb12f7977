/*
 * Keeps the battle camera above a scrollable terrain and translates between screen, field and
 * minimap coordinates. Position, yaw, pitch and zoom are the inputs: each change recomputes
 * m_Camera, and all but a pitch change also redraw the view marker on the minimap. Picking runs
 * the other way, rebuilding the projection and view matrices from m_Camera and the view size,
 * casting a ray through the screen point and testing it against terrain faces or billboards.
 * Loading a background supplies what the rest relies on: the field rectangle for the minimap, the
 * terrain extent that limits the camera, and the collect-flagged instances that picking searches.
 */
#include "engine/3d/3DScrollScene.h"

#include "base/MyFile.h"
#include "base/Polygon.h"
#include "base/Pt2iList.h"
#include "base/wlib_sys.h"
#include "base/wlib_math.h"
#include "engine/3d/AltitudeMap.h"
#include "engine/3d/BillboardGeometry.h"
#include "engine/DDRenderObject.h"
#include "engine/DDObjectFactory.h"
#include "engine/DDSprite.h"
#include "engine/TextBlock.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace
{
constexpr double PI = 3.141592653589793;
// The projection of the 3-D frame (GL3DFrame.cpp draws with the same values).
constexpr double FRAME_FOVY = 45.0;
constexpr double FRAME_NEAR = 50.0;
constexpr double FRAME_FAR = 250000.0;
// Added to a sprite's y to form its default z, so sprites lower on the screen get a higher z: y =
// 100 gives 24,675.
constexpr int OVERLAY_Z = 0x5FFF;

double Rad(double degrees)
{
    return degrees * PI / 180.0;
}

// Rounds down on both sides of zero, so cells have equal width across the origin: -0.5 becomes -1,
// where plain truncation would give 0.
int FloorToInt(double v)
{
    return WLIB_Trunc(std::floor(v));
}
} // namespace

// ------------------------------------------------------------------ matrix helpers

void M3D_MakePerspectiveD(double fovyDegrees, double aspect, double zNear, double zFar, double out[16])
{
    // Cotangent of half the opening angle; 45 degrees gives about 2.414. Matrices here are
    // column-major as in OpenGL, so out[c * 4 + r] is row r of column c.
    const double f = 1.0 / std::tan(Rad(fovyDegrees) / 2.0);
    for (int i = 0; i < 16; ++i)
        out[i] = 0.0;
    out[0] = f / aspect;
    out[5] = f;
    // Together with out[14] this maps the near plane to depth -1 and the far plane to +1, once the
    // division by w has been made; out[11] = -1 sets w to the distance in front of the eye.
    out[10] = (zFar + zNear) / (zNear - zFar);
    out[11] = -1.0;
    out[14] = 2.0 * zFar * zNear / (zNear - zFar);
}

void M3D_MakeLookAtD(const CVec3f& eye, const CVec3f& target, const CVec3f& up, double out[16])
{
    // As gluLookAt: forward, side = forward x up, up' = side x forward, in single precision as the
    // library computes them.
    const CVec3f f = (target - eye).Normalized();
    const CVec3f s = f.Cross(up).Normalized();
    const CVec3f u = s.Cross(f);
    // The rows of the rotation are side, up and minus forward, but the array is filled column by
    // column, which is why each group of four mixes the three vectors.
    const double m[16] = {s.x, u.x, -f.x, 0.0, s.y, u.y, -f.y, 0.0, s.z, u.z, -f.z, 0.0, 0.0, 0.0, 0.0, 1.0};
    for (int i = 0; i < 16; ++i)
        out[i] = m[i];
    // Then the translation by -eye.
    for (int r = 0; r < 4; ++r)
        out[12 + r] = m[r] * -eye.x + m[4 + r] * -eye.y + m[8 + r] * -eye.z + m[12 + r];
}

namespace
{
// Computes a * b for column-major matrices, so b acts on a point first. The product is built in r
// and copied last, which lets out be the same array as a or b.
void MultiplyD(const double a[16], const double b[16], double out[16])
{
    double r[16];
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
        {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += a[k * 4 + row] * b[c * 4 + k];
            r[c * 4 + row] = sum;
        }
    for (int i = 0; i < 16; ++i)
        out[i] = r[i];
}

// Gauss-Jordan with partial pivoting (as GLU's own inversion).
bool InvertD(const double m[16], double out[16])
{
    // The left half holds m, the right half the identity. The row operations that turn the left
    // half into the identity turn the right half into the inverse.
    double a[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            a[r][c] = m[c * 4 + r];
            a[r][c + 4] = r == c ? 1.0 : 0.0;
        }
    for (int col = 0; col < 4; ++col)
    {
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col]))
                pivot = r;
        // Even the largest remaining entry of the column is zero, so the matrix is singular and
        // out is left unwritten.
        if (a[pivot][col] == 0.0)
            return false;
        if (pivot != col)
            for (int c = 0; c < 8; ++c)
                std::swap(a[pivot][c], a[col][c]);
        const double inv = 1.0 / a[col][col];
        for (int c = 0; c < 8; ++c)
            a[col][c] *= inv;
        // Clears the column above the pivot as well as below it, so no back substitution is needed
        // afterwards.
        for (int r = 0; r < 4; ++r)
        {
            if (r == col)
                continue;
            const double factor = a[r][col];
            if (factor != 0.0)
                for (int c = 0; c < 8; ++c)
                    a[r][c] -= factor * a[col][c];
        }
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[c * 4 + r] = a[r][c + 4];
    return true;
}
} // namespace

// Reverses the projection: window coordinates go to the -1 .. 1 cube, through the inverse of
// projection * modelView, and are divided by w. When it returns false, out keeps what the caller
// put there.
bool M3D_UnProject(double winX, double winY, double winZ, const double modelView[16], const double projection[16],
                   const int viewport[4], double out[3])
{
    double pm[16];
    MultiplyD(projection, modelView, pm);
    double inv[16];
    if (!InvertD(pm, inv) || viewport[2] == 0 || viewport[3] == 0)
        return false;
    // In a viewport 800 wide starting at 0, winX = 400 gives 0 and winX = 800 gives 1. Depth 0 ..
    // 1 is stretched to -1 .. 1 in the same way.
    const double in[4] = {(winX - viewport[0]) / viewport[2] * 2.0 - 1.0,
                          (winY - viewport[1]) / viewport[3] * 2.0 - 1.0, winZ * 2.0 - 1.0, 1.0};
    double o[4];
    for (int r = 0; r < 4; ++r)
        o[r] = inv[r] * in[0] + inv[4 + r] * in[1] + inv[8 + r] * in[2] + inv[12 + r] * in[3];
    if (o[3] == 0.0)
        return false;
    out[0] = o[0] / o[3];
    out[1] = o[1] / o[3];
    out[2] = o[2] / o[3];
    return true;
}

// Moeller-Trumbore test. u and v are the hit's weights along the edges a-b and a-c, and t counts
// in lengths of dir, which need not be a unit vector. Both sides of the triangle are hit, since
// det may have either sign. Use t only after a true result: a hit behind the origin writes a
// negative t and returns false.
bool M3D_RayTriangle(const CVec3f& origin, const CVec3f& dir, const CVec3f& a, const CVec3f& b, const CVec3f& c,
                     float& t)
{
    const CVec3f e1 = b - a;
    const CVec3f e2 = c - a;
    const CVec3f p = dir.Cross(e2);
    const float det = e1.Dot(p);
    // Near zero means the ray runs parallel to the triangle or the triangle has no area; dividing
    // by det would then give meaningless weights.
    if (std::fabs(det) < 1e-12f)
        return false;
    const float invDet = 1.0f / det;
    const CVec3f s = origin - a;
    const float u = s.Dot(p) * invDet;
    if (u < 0.0f || u > 1.0f)
        return false;
    const CVec3f q = s.Cross(e1);
    const float v = dir.Dot(q) * invDet;
    if (v < 0.0f || u + v > 1.0f)
        return false;
    t = e2.Dot(q) * invDet;
    return t >= 0.0f;
}

// ------------------------------------------------------------------ scene

C3DScrollScene::C3DScrollScene(CRenderer* renderer) : m_pRenderer(renderer)
{
    m_nSceneType = DDSCENE_3D_SCROLL;
}

C3DScrollScene::~C3DScrollScene()
{
    // NewMiniMap takes this polygon out of m_Polygons, so the scene has to delete it here.
    delete m_pViewPolygon;
    m_pViewPolygon = nullptr;
}

CFloatRect C3DScrollScene::GetFieldRect() const
{
    return CFloatRect(static_cast<float>(m_FieldRect.left), static_cast<float>(m_FieldRect.top),
                      static_cast<float>(m_FieldRect.right), static_cast<float>(m_FieldRect.bottom));
}

void C3DScrollScene::GetSelectionRect(float& left, float& top, float& right, float& bottom) const
{
    left = m_Selection[0];
    top = m_Selection[1];
    right = m_Selection[2];
    bottom = m_Selection[3];
}

void C3DScrollScene::SetSelectionRect(float left, float top, float right, float bottom)
{
    m_Selection[0] = left;
    m_Selection[1] = top;
    m_Selection[2] = right;
    m_Selection[3] = bottom;
}

void C3DScrollScene::SetViewSize(int32_t width, int32_t height)
{
    // At least 1 by 1: the aspect ratio divides by the height, and M3D_UnProject refuses a
    // viewport without width or height.
    m_nViewWidth = std::max(1, width);
    m_nViewHeight = std::max(1, height);
}

// The camera rides over the terrain, so its height follows the altitude at q. A higher zoom number
// brings it lower, by m_fZoomStep per level. Without an altitude map the ground counts as 0.
float C3DScrollScene::GetCameraHeight(const CPt2i& q) const
{
    const float altitude = m_pAltitudeMap ? m_pAltitudeMap->GetAltitude(q, true) : 0.0f;
    return altitude + m_fMaxDistance - static_cast<float>(m_nZoom) * m_fZoomStep;
}

void C3DScrollScene::UpdateCamera()
{
    // The target is where the line of sight meets height 0: h below the eye and h / tan(pitch)
    // away along the ground. With yaw 0, pitch 45 and h = 1000 it lies about 1000 towards negative
    // z. The up vector is built perpendicular to that line, so it stays usable at pitch 90,
    // looking straight down. Pitch 0 would divide by zero.
    const double theta = Rad(m_fPitch);
    const double psi = Rad(m_Yaw.GetDegrees());
    const double h = GetCameraHeight(m_CameraPosition);
    const double m = -h * std::cos(theta) / std::sin(theta);
    m_Camera.m_Eye = CVec3f(static_cast<float>(m_CameraPosition.x), static_cast<float>(h),
                            static_cast<float>(m_CameraPosition.y));
    m_Camera.m_Target = m_Camera.m_Eye + CVec3f(static_cast<float>(m * std::sin(-psi)), static_cast<float>(-h),
                                                static_cast<float>(m * std::cos(-psi)));
    m_Camera.m_Up = CVec3f(static_cast<float>(-std::sin(theta) * std::sin(-psi)), static_cast<float>(std::cos(theta)),
                           static_cast<float>(-std::sin(theta) * std::cos(-psi)));
}

CPt2i C3DScrollScene::ClampCamera(const CPt2i& q) const
{
    CRect inner = m_TerrainExtent;
    inner.Deflate(C3DSCROLL_EXTENT_MARGIN, C3DSCROLL_EXTENT_MARGIN);
    // An extent narrower than twice the margin would turn inside out; its centre is then the only place.
    if (inner.right <= inner.left || inner.bottom <= inner.top)
        return m_TerrainExtent.GetCenter();
    return inner.ClampPoint(q);
}

void C3DScrollScene::SetYaw(const COrientation& yaw)
{
    // The base only stores the yaw, and its SetYaw is not virtual: a call made through a C3DScene
    // pointer leaves camera and view marker as they were.
    C3DScene::SetYaw(yaw);
    UpdateCamera();
    UpdateViewPolygon();
}

void C3DScrollScene::ChangePitch(float fDegrees)
{
    // The lower limit of 1 degree keeps the sine and tangent of the pitch, used as divisors
    // elsewhere, away from zero. The view marker is not refreshed because its shape depends on
    // position, yaw and zoom only.
    m_fPitch = std::clamp(m_fPitch + fDegrees, 1.0f, 90.0f);
    UpdateCamera();
}

void C3DScrollScene::SetZoom(int32_t nZoom, bool bKeepView)
{
    if (bKeepView)
    {
        const double theta = Rad(m_fPitch);
        const double psi = Rad(m_Yaw.GetDegrees());
        // Going nearer by some levels lowers the camera by levels * m_fZoomStep; moving it forward
        // by that height / tan(pitch) keeps the same ground point in the centre, exactly so only
        // on level ground. At pitch 45 the forward move about equals the drop.
        const double c = static_cast<double>(nZoom - m_nZoom) * m_fZoomStep / std::tan(theta);
        m_CameraPosition.x += FloorToInt(-c * std::sin(-psi));
        m_CameraPosition.y += FloorToInt(-c * std::cos(-psi));
        m_CameraPosition = ClampCamera(m_CameraPosition);
    }
    // Stored only now, since the shift above needs the old level. The value is taken as given; the
    // range 0 .. 100 is applied in Zoom.
    m_nZoom = nZoom;
    UpdateCamera();
    UpdateViewPolygon();
}

void C3DScrollScene::Zoom(int32_t nDelta)
{
    // Summed in 64 bits so a huge delta cannot overflow before the clamp. The camera then keeps
    // its ground position and changes only its height.
    const int64_t sum = static_cast<int64_t>(m_nZoom) + nDelta;
    SetZoom(static_cast<int32_t>(std::clamp<int64_t>(sum, 0, 100)), false);
}

void C3DScrollScene::ScrollBy(const CPt2i& v, bool bRotate)
{
    CPt2i step = v;
    // Turns a step given relative to the view into field directions; without bRotate the step is
    // already in field axes.
    if (bRotate)
        step.Rotate(-Rad(m_Yaw.GetDegrees()), true);
    m_CameraPosition = ClampCamera(m_CameraPosition + step);
    UpdateCamera();
    UpdateViewPolygon();
}

// Finds the camera position from which the line of sight passes through the field point. The
// camera's height depends on the terrain below it, which has no closed formula, so the line is
// followed backwards from the point until its height matches the height the camera would have
// there.
void C3DScrollScene::CenterViewAt(const CPt2i& field)
{
    const double theta = Rad(m_fPitch);
    const double alpha = -Rad(m_Yaw.GetDegrees());
    const double h0 = m_pAltitudeMap ? m_pAltitudeMap->GetAltitude(field, true) : 0.0;
    // (0, sin theta, cos theta) turned about the y axis by alpha: from the point back to the camera.
    const double dx = std::cos(theta) * std::sin(alpha);
    const double dy = std::sin(theta);
    const double dz = std::cos(theta) * std::cos(alpha);
    CPt2i best = m_CameraPosition;
    double bestError = std::numeric_limits<double>::max();
    // On flat ground at 0 with camera height 1000 and pitch 90, s = 960 misses by 40 and s = 980
    // by 20, which is under 25 and ends the search. Without such a match it runs on past 20,000
    // until a step no longer improves, and the best step is taken.
    for (int s = 100;; s += 20)
    {
        const CPt2i q(FloorToInt(field.x + s * dx), FloorToInt(field.y + s * dz));
        const double e = std::fabs(GetCameraHeight(q) - (h0 + s * dy));
        if (e < bestError)
        {
            bestError = e;
            best = q;
            if (e < 25.0)
                break;
        }
        else if (s > 20000)
            break;
    }
    // Near the edge of the terrain the clamp wins, so the point may then not end up in the centre.
    m_CameraPosition = ClampCamera(best);
    UpdateCamera();
    UpdateViewPolygon();
}

void C3DScrollScene::CenterAtScreenPoint(const CPt2i& screen)
{
    CenterViewAt(ScreenToField(screen, false));
}

void C3DScrollScene::CenterAtMiniMapPoint(const CPt2i& point)
{
    // The point is relative to the minimap's corner while the rectangle is in screen coordinates,
    // hence the conversion before the test. A point outside is logged and leaves the view alone.
    if (m_MiniMapRect.Contains(MiniMapToScreen(point)))
        CenterViewAt(MiniMapToField(point));
    else
        WLIB_Log(75, "Error Centering field at mini map point:  Point given was not on mini map\n");
}

// ------------------------------------------------------------------ picking

void C3DScrollScene::BuildMatrices(double projection[16], double modelView[16]) const
{
    // Uses the current m_Camera, so UpdateCamera must have run after the last change of position,
    // yaw, pitch or zoom for picks to be right.
    M3D_MakePerspectiveD(FRAME_FOVY, static_cast<double>(m_nViewWidth) / m_nViewHeight, FRAME_NEAR, FRAME_FAR,
                         projection);
    M3D_MakeLookAtD(m_Camera.m_Eye, m_Camera.m_Target, m_Camera.m_Up, modelView);
}

namespace
{
CVec3f UnProjectScreen(const double projection[16], const double modelView[16], int width, int height, double x,
                       double y, double depth)
{
    const int viewport[4] = {0, 0, width, height};
    // Stays the zero vector when the unprojection fails, as its result is not checked below.
    double out[3] = {0.0, 0.0, 0.0};
    // Screen y grows downward; the window's y from the bottom row, as the GL path does it.
    M3D_UnProject(x, height - y - 1.0, depth, modelView, projection, viewport, out);
    return CVec3f(static_cast<float>(out[0]), static_cast<float>(out[1]), static_cast<float>(out[2]));
}
} // namespace

CVec3f C3DScrollScene::ScreenToWorld(const CPt2i& screen, double depth) const
{
    double projection[16];
    double modelView[16];
    BuildMatrices(projection, modelView);
    return UnProjectScreen(projection, modelView, m_nViewWidth, m_nViewHeight, screen.x, screen.y, depth);
}

CRay3f C3DScrollScene::GetPickRay(const CPt2i& screen) const
{
    CRay3f ray;
    ray.origin = m_Camera.m_Eye;
    // From the near to the far plane and not normalised, so t = 1 lies a whole near-to-far span
    // from the eye. The t values of one ray can be compared with each other, but they are not
    // distances.
    ray.dir = ScreenToWorld(screen, 1.0) - ScreenToWorld(screen, 0.0);
    return ray;
}

// Gives the field point under a screen point: the nearest terrain hit among the collect-flagged
// instances, or, with bGroundOnly or no hit, the crossing with the plane y = 0. The result is
// clamped to the terrain extent, so a point in the sky still yields a field position.
CPt2i C3DScrollScene::ScreenToField(const CPt2i& screen, bool bGroundOnly) const
{
    const CRay3f ray = GetPickRay(screen);
    CPt2i result;
    bool hit = false;
    if (!bGroundOnly)
    {
        std::vector<CMeshInst*> insts;
        CollectFlaggedMeshInsts(insts);
        float bestT = std::numeric_limits<float>::max();
        for (const CMeshInst* inst : insts)
        {
            const CMesh* mesh = inst->m_pMesh;
            const CFrameData* frame = mesh ? mesh->GetFrame(0) : nullptr;
            if (!frame)
                continue;
            const int32_t vertexCount = frame->GetVertexCount();
            for (const CFace& face : mesh->m_Faces)
            {
                bool valid = true;
                CVec3f corner[3];
                for (int k = 0; k < 3; ++k)
                {
                    const int32_t v = face.m_nVertex[k];
                    // A face with a vertex index outside the frame is passed over instead of
                    // reading beyond the array.
                    if (v < 0 || v >= vertexCount)
                    {
                        valid = false;
                        break;
                    }
                    corner[k] = frame->m_Vertices[static_cast<size_t>(v)] + inst->m_Position;
                }
                float t = 0.0f;
                if (valid && M3D_RayTriangle(ray.origin, ray.dir, corner[0], corner[1], corner[2], t))
                {
                    // The instance's first face hit counts for it.
                    if (t < bestT)
                    {
                        bestT = t;
                        const CVec3f p = ray.origin + ray.dir * t;
                        result = CPt2i(FloorToInt(p.x), FloorToInt(p.z));
                        hit = true;
                    }
                    break;
                }
            }
        }
    }
    if (!hit)
    {
        // A level or upward ray would never reach the ground ahead, so it is bent slightly
        // downwards. With the eye at height 1000, t then stays at or below 1,000,000.
        const float dirY = std::min(ray.dir.y, -0.001f);
        const double t = -static_cast<double>(ray.origin.y) / dirY;
        result = CPt2i(FloorToInt(ray.origin.x + t * ray.dir.x), FloorToInt(ray.origin.z + t * ray.dir.z));
    }
    return m_TerrainExtent.ClampPoint(result);
}

// Returns the first instance in the map's order whose quad the ray meets; distance from the camera
// plays no part. Hidden instances and those without a type are skipped.
CBillboardInst* C3DScrollScene::PickBillboardInst(const CPt2i& screen) const
{
    const CRay3f ray = GetPickRay(screen);
    for (const auto& entry : m_WorldBillboards)
    {
        CBillboardInst* inst = entry.second;
        if (!inst || !inst->m_bVisible || !inst->m_pType)
            continue;
        // Picked as placed: no yaw correction and no mirroring.
        CBillboardInst plain = *inst;
        // Changed on the copy, so the instance in the map keeps its mirroring.
        plain.m_bMirrored = false;
        CBillboardQuad quad;
        if (!BB_GetQuad(plain, quad))
            continue;
        CVec3f c[4];
        BB_GetWorldCorners(plain, quad, 0.0f, c);
        float t = 0.0f;
        // The quad is tested as two triangles sharing the diagonal from corner 0 to corner 3.
        if (M3D_RayTriangle(ray.origin, ray.dir, c[0], c[1], c[3], t) ||
            M3D_RayTriangle(ray.origin, ray.dir, c[0], c[3], c[2], t))
            return inst;
    }
    return nullptr;
}

// Makes four planes through the eye and the edges of the selection rectangle, in the order left,
// right, top, bottom. With left < right and top < bottom the normals point inwards, so a point p
// is inside when n.Dot(p) >= c for all four.
void C3DScrollScene::GetSelectionFrustum(CPlane3f planes[4]) const
{
    double projection[16];
    double modelView[16];
    BuildMatrices(projection, modelView);
    auto rayDir = [&](float x, float y)
    {
        // Limits far-off rectangle edges so that they still give rays of usable size.
        const double cx = std::clamp(static_cast<double>(x), -100000.0, 100000.0);
        const double cy = std::clamp(static_cast<double>(y), -100000.0, 100000.0);
        return UnProjectScreen(projection, modelView, m_nViewWidth, m_nViewHeight, cx, cy, 1.0) -
               UnProjectScreen(projection, modelView, m_nViewWidth, m_nViewHeight, cx, cy, 0.0);
    };
    const CVec3f tl = rayDir(m_Selection[0], m_Selection[1]);
    const CVec3f tr = rayDir(m_Selection[2], m_Selection[1]);
    const CVec3f bl = rayDir(m_Selection[0], m_Selection[3]);
    const CVec3f br = rayDir(m_Selection[2], m_Selection[3]);
    const CVec3f normals[4] = {bl.Cross(tl).Normalized(), tr.Cross(br).Normalized(), tl.Cross(tr).Normalized(),
                               br.Cross(bl).Normalized()};
    for (int i = 0; i < 4; ++i)
    {
        planes[i].n = normals[i];
        // The eye lies on all four planes, so one point is enough to fix each offset.
        planes[i].c = normals[i].Dot(m_Camera.m_Eye);
    }
}

// ------------------------------------------------------------------ minimap

CPt2i C3DScrollScene::FieldToMiniMap(const CPt2i& field) const
{
    // Widened to 64 bits so neither the differences nor the products below overflow. With a field
    // from -10,000 to 10,000 and a minimap 200 wide, field x = 0 gives 10,000 * 200 / 20,000 =
    // 100, counted from the minimap's corner.
    const int64_t fw = std::llabs(static_cast<int64_t>(m_FieldRect.right) - m_FieldRect.left);
    const int64_t fh = std::llabs(static_cast<int64_t>(m_FieldRect.bottom) - m_FieldRect.top);
    const int64_t mw = std::llabs(static_cast<int64_t>(m_MiniMapRect.right) - m_MiniMapRect.left);
    const int64_t mh = std::llabs(static_cast<int64_t>(m_MiniMapRect.bottom) - m_MiniMapRect.top);
    // A field without size has no place on the minimap (the documented division would fault).
    const int64_t x = fw ? (static_cast<int64_t>(field.x) - m_FieldRect.left) * mw / fw : 0;
    const int64_t y = fh ? (static_cast<int64_t>(field.y) - m_FieldRect.top) * mh / fh : 0;
    return CPt2i(static_cast<int32_t>(x), static_cast<int32_t>(y));
}

CPt2i C3DScrollScene::MiniMapToField(const CPt2i& point) const
{
    const double fw = std::fabs(static_cast<double>(m_FieldRect.right) - m_FieldRect.left);
    const double fh = std::fabs(static_cast<double>(m_FieldRect.bottom) - m_FieldRect.top);
    const double mw = std::fabs(static_cast<double>(m_MiniMapRect.right) - m_MiniMapRect.left);
    const double mh = std::fabs(static_cast<double>(m_MiniMapRect.bottom) - m_MiniMapRect.top);
    // The reverse scaling: with a 20,000 wide field starting at -10,000 and a 200 wide minimap,
    // point 100 gives 10,000 - 10,000 = 0. One minimap pixel covers 100 field units there, so
    // going to the minimap and back loses the remainder.
    const int x = mw > 0.0 ? FloorToInt(point.x * fw / mw) : 0;
    const int y = mh > 0.0 ? FloorToInt(point.y * fh / mh) : 0;
    return CPt2i(x + m_FieldRect.left, y + m_FieldRect.top);
}

CPt2i C3DScrollScene::MiniMapToScreen(const CPt2i& point) const
{
    return point + CPt2i(m_MiniMapRect.left, m_MiniMapRect.top);
}

CPt2i C3DScrollScene::ScreenToMiniMap(const CPt2i& screen, bool bRotate) const
{
    CPt2i s = screen;
    if (bRotate)
    {
        // The turn is made about the minimap's centre, so the offset from it is rotated and the
        // centre added again before the corner is subtracted.
        const CPt2i centre = m_MiniMapRect.GetCenter();
        CPt2i offset = s - centre;
        offset.Rotate(-Rad(m_Yaw.GetDegrees()), true);
        s = offset + centre;
    }
    return s - CPt2i(m_MiniMapRect.left, m_MiniMapRect.top);
}

bool C3DScrollScene::NewMiniMap(const char* pszMiniMap, const char* pszFrame, int32_t nMiniMapSpriteId,
                                int32_t nMiniMapImageSetId, int32_t nFrameSpriteId, int32_t nFrameImageSetId,
                                const CPt2i& framePosition, const CRect& miniMapRect)
{
    CDDSprite* map = NewImageSetAndSprite(pszMiniMap, nMiniMapImageSetId, nMiniMapSpriteId, 1, 1, miniMapRect.left,
                                          miniMapRect.top, miniMapRect.top + OVERLAY_Z, false);
    // Without the map sprite nothing else is changed: the former rectangle and view marker stay in
    // use. A missing frame sprite, by contrast, is tolerated.
    if (!map)
        return false;
    map->m_dwFlags |= C3DSCROLL_OVERLAY_FLAG | C3DSCROLL_MINIMAP_FLAG;
    if (pszFrame && pszFrame[0])
    {
        CDDSprite* frame = NewImageSetAndSprite(pszFrame, nFrameImageSetId, nFrameSpriteId, 1, 1, framePosition.x,
                                                framePosition.y, framePosition.y + OVERLAY_Z, true);
        if (frame)
            frame->m_dwFlags |= C3DSCROLL_OVERLAY_FLAG;
    }
    m_MiniMapRect = miniMapRect;

    // Placeholder points, enough to create the polygon; UpdateViewPolygon replaces them with the
    // real triangle.
    CPt2iList points;
    for (int i = 0; i < 4; ++i)
        points.PushBack(CPt2i(0, 0));
    CPolygon shape;
    shape.Build(points, CPt2i(0, 0));
    CDDPolygon* polygon = NewPolygon(nMiniMapSpriteId, shape, 0xFFFFFF, map->GetZ() + 100);
    if (polygon)
    {
        // Owned by the battle scene alone: out of the 2-D list, so it is not drawn as a 2-D object.
        m_Polygons.Remove(nMiniMapSpriteId);
        // A second minimap replaces the marker of the first, which nothing else would free.
        delete m_pViewPolygon;
        m_pViewPolygon = polygon;
        m_pViewPolygon->SetVisible(false);
    }
    // Must follow the assignment of m_MiniMapRect, from which the marker's position is computed.
    UpdateViewPolygon();
    return true;
}

// Draws the marker as a triangle with its tip at the camera's place on the minimap, opening in the
// direction of view. Does nothing until NewMiniMap has made the polygon.
void C3DScrollScene::UpdateViewPolygon()
{
    if (!m_pViewPolygon)
        return;
    const CPt2i a = MiniMapToScreen(FieldToMiniMap(m_CameraPosition));
    // The marker shrinks as the camera comes down: k is 1.25 at zoom 0 and 0.75 at zoom 100. At
    // zoom 0 the two far corners are (10, -16) and (-10, -16) from the tip before the turn by the
    // yaw.
    const double k = 0.75 + (100 - m_nZoom) * 0.005;
    CPt2i side1(FloorToInt(8.0 * k), FloorToInt(-12.5 * k));
    CPt2i side2(FloorToInt(-8.0 * k), FloorToInt(-12.5 * k));
    const double psi = Rad(m_Yaw.GetDegrees());
    side1.Rotate(psi, false);
    side2.Rotate(psi, false);
    CPt2iList points;
    points.PushBack(a);
    points.PushBack(a + side1);
    points.PushBack(a + side2);
    m_pViewPolygon->m_Polygon.Rebuild(points, a);
    m_pViewPolygon->m_dwColor = 0xFFFFFFFF;
    m_pViewPolygon->SetVisible(true);
}

// ------------------------------------------------------------------ overlay objects

CDDSprite* C3DScrollScene::NewOverlaySprite2(CDDImageSet* imageSet, int id, int x, int y, int z)
{
    // A z of -1 asks for the default, so -1 itself cannot be given as a depth.
    CDDSprite* sprite = NewSprite2(imageSet, id, x, y, z == -1 ? y + OVERLAY_Z : z);
    if (sprite)
        sprite->m_dwFlags |= C3DSCROLL_OVERLAY_FLAG;
    return sprite;
}

CDDSprite* C3DScrollScene::NewOverlayTextSprite(CDDImageSet* imageSet, int id, const char16_t* text, int fontId,
                                                int x, int y, int z)
{
    // The default z is y alone here, without the overlay offset that the other two builders add.
    CDDSprite* sprite = NewSprite2(imageSet, id, x, y, z == -1 ? y : z);
    if (!sprite)
        return nullptr;
    sprite->m_dwFlags |= C3DSCROLL_OVERLAY_FLAG;
    // Attached before the block is fetched, since the position below is set on the sprite's text
    // block. A null text counts as empty.
    DD_AttachSpriteText(sprite, text ? text : u"", fontId);
    if (CTextBlock* block = sprite->GetTextBlock())
    {
        block->m_nX = 7;
        block->m_nY = 65;
    }
    return sprite;
}

CDDSprite* C3DScrollScene::NewOverlayImageSetAndSprite(const char* path, int imageSetId, int id, int rows,
                                                       int columns, int x, int y, int z, bool colorKey)
{
    CDDSprite* sprite =
        NewImageSetAndSprite(path, imageSetId, id, rows, columns, x, y, z == -1 ? y + OVERLAY_Z : z, colorKey);
    if (sprite)
        sprite->m_dwFlags |= C3DSCROLL_OVERLAY_FLAG;
    return sprite;
}

// ------------------------------------------------------------------ terrain

void C3DScrollScene::NewBackground(const char* pszPath, const TextureList& textures, int32_t nMeshIdOffset,
                                   int32_t nInstIdOffset, int32_t nTextureBase, int32_t nFieldWidth,
                                   int32_t nFieldHeight)
{
    WLIB_Log(25, "entering C3DScrollScene::NewBackground\n");
    WLIB_Log(25, "creating mesh\n");
    const char* path = pszPath ? pszPath : "";
    const size_t length = std::strlen(path);
    CMeshList loaded;
    // The last three characters, compared case-sensitively, choose the format: "bvm" is read as a
    // whole list of meshes, anything else is loaded as the single frame of one mesh with id 0.
    if (length >= 3 && std::strcmp(path + length - 3, "bvm") == 0)
    {
        CMyFile file;
        if (!file.Open(path, "rb") || loaded.Read(file) < 0)
            WLIB_Log(75, "C3DScrollScene::NewBackground: cannot read the terrain meshes %s\n", path);
    }
    else
    {
        auto mesh = std::make_unique<CMesh>();
        mesh->SetId(0);
        mesh->SetFrameCount(1);
        mesh->LoadFrame(path, 0);
        // Texture 0 is relative; NewBackgroundMeshes adds nTextureBase, which leads to the list's
        // entry with key 0.
        if (!mesh->m_Materials.empty())
            mesh->SetMaterialTexture(0, 0);
        loaded.Append(std::move(mesh));
    }
    NewBackgroundMeshes(loaded, textures, nMeshIdOffset, nInstIdOffset, nTextureBase, nFieldWidth, nFieldHeight);
}

void C3DScrollScene::NewBackgroundTextures(const CMeshList& meshes, const TextureList& textures, int32_t nMeshIdOffset,
                                           int32_t nInstIdOffset, int32_t nTextureBase, int32_t nFieldWidth,
                                           int32_t nFieldHeight)
{
    WLIB_Log(25, "entering C3DScrollScene::NewBackgroundTextures\n");
    // The description keeps its meshes: the scene takes a copy (written and read back in memory).
    CMeshList copy;
    // Declared before the reader, so the written bytes outlive it. Each step below runs only if
    // the one before succeeded; a failure is logged and the background is built from whatever was
    // read.
    CMyFile out;
    CMyFile in;
    const std::vector<uint8_t>* bytes = nullptr;
    if (!out.OpenMemoryWrite() || !meshes.Write(out) || (bytes = out.GetMemoryBytes()) == nullptr ||
        !in.OpenMemoryRead(bytes->data(), static_cast<uint32_t>(bytes->size())) || copy.Read(in) < 0)
        WLIB_Log(75, "C3DScrollScene::NewBackgroundTextures: the terrain meshes could not be copied\n");
    NewBackgroundMeshes(copy, textures, nMeshIdOffset, nInstIdOffset, nTextureBase, nFieldWidth, nFieldHeight);
}

void C3DScrollScene::NewBackgroundMeshes(CMeshList& loaded, const TextureList& textures, int32_t nMeshIdOffset,
                                         int32_t nInstIdOffset, int32_t nTextureBase, int32_t nFieldWidth,
                                         int32_t nFieldHeight)
{
    const int32_t half = nFieldWidth / 2;
    m_FieldRect = CRect(-half, -half, nFieldWidth - half, nFieldHeight - half);
    WLIB_Log(25, "creating textures\n");
    for (const auto& texture : textures)
        if (m_TextureLoader)
            m_TextureLoader(texture.second.c_str(), nTextureBase + texture.first);

    // Starts afresh, so the extent covers only the meshes of this call.
    m_TerrainExtent = CRect();
    bool first = true;
    std::vector<int32_t> ids;
    // The ids are gathered first because Take removes meshes from the list, which must not happen
    // while iterating over it.
    for (const auto& mesh : loaded)
        ids.push_back(mesh->GetId());
    for (const int32_t oldId : ids)
    {
        std::unique_ptr<CMesh> mesh = loaded.Take(oldId);
        if (!mesh)
            continue;
        CMesh* p = mesh.get();
        // The new id has to be set and the mesh appended before NewMeshInst, which looks the mesh
        // up by id. With mesh offset 1000 and texture base 500, mesh 3 with texture 2 becomes mesh
        // 1003 with texture 502.
        p->SetId(oldId + nMeshIdOffset);
        m_Meshes.Append(std::move(mesh));
        if (!p->m_Materials.empty())
            p->SetMaterialTexture(p->GetMaterialTexture(0) + nTextureBase, 0);
        CMeshInst* inst = NewMeshInst(oldId + nInstIdOffset, p->GetId(), true, false);
        if (inst)
            inst->m_bCollect = true;
        CFrameData* frame = p->GetFrame(0);
        // A mesh without a frame stays in the scene but adds nothing to the extent.
        if (!frame)
            continue;
        if (!frame->m_bBoundsValid)
            frame->ComputeBounds(frame->GetVertexCount());
        // The field lies in the x-z plane, so z supplies top and bottom.
        const CRect box(FloorToInt(frame->m_BoxMin.x), FloorToInt(frame->m_BoxMin.z), FloorToInt(frame->m_BoxMax.x),
                        FloorToInt(frame->m_BoxMax.z));
        // The first box is taken as it is; joining it to the empty rectangle would pull the origin
        // into an extent that may lie elsewhere.
        if (first)
            m_TerrainExtent = box;
        else
        {
            m_TerrainExtent.left = std::min(m_TerrainExtent.left, box.left);
            m_TerrainExtent.top = std::min(m_TerrainExtent.top, box.top);
            m_TerrainExtent.right = std::max(m_TerrainExtent.right, box.right);
            m_TerrainExtent.bottom = std::max(m_TerrainExtent.bottom, box.bottom);
        }
        first = false;
    }
    WLIB_Log(25, "exiting newbackground");
}

void C3DScrollScene::NewBackgroundOneTexture(const char* pszPath, const char* pszTexture, int32_t nMeshIdOffset,
                                             int32_t nInstIdOffset, int32_t nTextureBase, int32_t nFieldWidth,
                                             int32_t nFieldHeight)
{
    TextureList textures;
    // Key 0 matches the texture NewBackground gives a single mesh; a null name is passed on as an
    // empty one.
    textures.emplace_back(0, pszTexture ? pszTexture : "");
    NewBackground(pszPath, textures, nMeshIdOffset, nInstIdOffset, nTextureBase, nFieldWidth, nFieldHeight);
}
