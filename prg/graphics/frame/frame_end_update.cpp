// The end of a frame's update: the mirror view and the effect recording.
#include <cmath>
#include <vector>

#include "graphics/frame/frame_effect_recorder.h"
#include "graphics/model/game_model_object.h"
#include "graphics/frame/render_frame.h"
#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/model/camera.h"

namespace Graphics {
namespace {

// Camera flag: depth runs from far to near.
constexpr uint32_t kMirrorCameraSwappedDepth = 2;
// A plane normal shorter than this (squared) is used as it is.
constexpr float kMirrorNormalEpsilon = 1.1920929e-5f;
// The joint whose matrix places a mirror model's plane.
constexpr int32_t kMirrorPlaneJoint = 1;
// The camera of the 2D effects.
constexpr float kEffect2DFieldOfView = 0.61086524f;  // 35 degrees

FrameEffectRecorder* g_frameEffectRecorder = nullptr;

// The reflection through the plane with unit-or-short normal n through p,
// for row vectors: rows 0-2 I - 2 n n^T, row 3 2 (n . p) n.
Math::Matrix44 MirrorReflection(const Math::Vector4& n, const Math::Vector4& p)
{
    const float nv[3] = {n.x, n.y, n.z};
    const float d = 2.0f * (n.x * p.x + n.y * p.y + n.z * p.z);
    Math::Matrix44 r{};
    float* rows[3] = {&r.r[0].x, &r.r[1].x, &r.r[2].x};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            rows[i][j] = (i == j ? 1.0f : 0.0f) - 2.0f * nv[i] * nv[j];
    r.r[3] = Math::Vector4{d * n.x, d * n.y, d * n.z, 1.0f};
    return r;
}

Math::Vector4 TransformPoint(const Math::Vector4& v, const Math::Matrix44& m, float w)
{
    return Math::Vector4{v.x * m.r[0].x + v.y * m.r[1].x + v.z * m.r[2].x + w * m.r[3].x,
                         v.x * m.r[0].y + v.y * m.r[1].y + v.z * m.r[2].y + w * m.r[3].y,
                         v.x * m.r[0].z + v.y * m.r[1].z + v.z * m.r[2].z + w * m.r[3].z, v.w};
}

struct EffectRow {
    int32_t list;
    int32_t buffer;
    int32_t camera;  // 0 main, 1 the 2D effect camera, 2 second
    bool fog;
    bool resetState;
};
constexpr EffectRow kEffectRows[kEffectListCount] = {
    {0, 0, 0, true, false}, {1, 2, 1, false, false}, {2, 3, 0, false, false},
    {3, 4, 0, false, true}, {4, 1, 0, true, true},   {5, 5, 2, true, false},
};

}  // namespace

void SetFrameEffectRecorder(FrameEffectRecorder* recorder)
{
    g_frameEffectRecorder = recorder;
}

FrameEffectRecorder* GetFrameEffectRecorder()
{
    return g_frameEffectRecorder;
}

void RenderFrame::ChooseMirrorView()
{
    if (modelQueues[kMirrorQueue].empty())
        return;
    mainFrustum.SetFromMatrix(mainCamera.viewProjection, (mainCamera.flags & kMirrorCameraSwappedDepth) != 0,
                              qmgl::kFrustumDepthZeroToOne);
    float best = 0.0f;
    const Math::Matrix44* plane = nullptr;
    for (qmgl::CModelObject* model : modelQueues[kMirrorQueue]) {
        const ModelDrawCallbacks* callbacks = GetModelDrawCallbacks(model);
        if (callbacks == nullptr)
            continue;
        const ModelBounds& bounds = *callbacks->getBounds(model);
        if (!mainFrustum.IntersectsAabb(qmgl::CCollisionAabb{bounds.maximum, bounds.minimum}, false))
            continue;
        // A model without a joint 1 has no plane: it cannot be the mirror.
        const Math::Matrix44* joint = callbacks->getJointMatrix(model, kMirrorPlaneJoint);
        if (joint == nullptr)
            continue;
        const float dx = (bounds.minimum.x + bounds.maximum.x) * 0.5f - mainCamera.eye.x;
        const float dy = (bounds.minimum.y + bounds.maximum.y) * 0.5f - mainCamera.eye.y;
        const float dz = (bounds.minimum.z + bounds.maximum.z) * 0.5f - mainCamera.eye.z;
        const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (mirrorModel == nullptr || distance < best) {
            mirrorModel = model;
            best = distance;
            plane = joint;
        }
    }
    if (plane == nullptr)
        return;
    Math::Vector4 normal{plane->r[1].x, plane->r[1].y, plane->r[1].z, 0.0f};
    const float length2 = normal.x * normal.x + normal.y * normal.y + normal.z * normal.z;
    if (!(length2 < kMirrorNormalEpsilon)) {
        const float inverse = 1.0f / std::sqrt(length2);
        normal = Math::Vector4{normal.x * inverse, normal.y * inverse, normal.z * inverse, 0.0f};
    }
    const Math::Matrix44 reflection = MirrorReflection(normal, plane->r[3]);
    // The camera seen in the mirror: world points reflected, then viewed as
    // the main camera views them.
    secondCamera = mainCamera;
    secondCamera.eye = TransformPoint(mainCamera.eye, reflection, 1.0f);
    secondCamera.target = TransformPoint(mainCamera.target, reflection, 1.0f);
    secondCamera.up = TransformPoint(mainCamera.up, reflection, 0.0f);
    secondCamera.view = Math::MatrixMultiply(reflection, mainCamera.view);
    secondCamera.rolledView = Math::MatrixMultiply(reflection, mainCamera.rolledView);
    secondCamera.viewProjection = Math::MatrixMultiply(secondCamera.rolledView, secondCamera.projection);
    secondFrustum.SetFromMatrix(secondCamera.viewProjection, (secondCamera.flags & kMirrorCameraSwappedDepth) != 0,
                                qmgl::kFrustumDepthZeroToOne);
}

void RenderFrame::RecordEffectLists()
{
    FrameEffectRecorder* recorder = g_frameEffectRecorder;
    if (recorder == nullptr)
        return;
    qmgl::CCamera effect2D = mainCamera;
    effect2D.SetEye(Math::Vector4{0.0f, 0.0f, 10.0f, 1.0f});
    effect2D.SetTarget(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    effect2D.SetFieldOfView(kEffect2DFieldOfView);
    effect2D.Update(true, true);
    recorder->Lock();
    for (const EffectRow& row : kEffectRows) {
        qmgl::CEffectRenderQueue* buffer = m_effectBuffers[row.buffer];
        const qmgl::CCamera& camera = row.camera == 0 ? mainCamera : row.camera == 1 ? effect2D : secondCamera;
        std::vector<void*>& list = effectLists[row.list];
        const bool active = recorder->BeginRecording(buffer, camera, row.fog ? &fog : nullptr, effectLightSet);
        if (row.resetState && !list.empty())
            recorder->ResetBufferState(buffer);
        for (void* item : list)
            recorder->RecordItem(item);
        DropEffectList(list);
        if (active)
            recorder->FinishRecording();
        recorder->FinalizeBuffer(buffer);
    }
    recorder->Unlock();
}

}  // namespace Graphics
