// The end of the update: the nearest visible mirror model and the camera
// reflected in its plane, and the effect lists recorded row by row.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/frame/frame_effect_recorder.h"
#include "graphics/model/game_model_object.h"
#include "graphics/frame/render_frame.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/model/g1m/g1m_loader.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "support/arena_scope.h"
#include "support/model/g1m_model_fixture.h"
#include "support/recording_allocator.h"

namespace {

struct MirrorRig {
    testsupport::ArenaScope arenas;
    testsupport::RecordingAllocator allocator;
    std::vector<qmgl::CG1MModel*> data;
    std::vector<Graphics::ModelObjectHandle> models;
    Graphics::RenderFrame frame;

    MirrorRig()
    {
        frame.mainCamera.Setup(Math::Vector4{0.0f, 0.0f, -100.0f, 1.0f}, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f},
                               Math::Vector4{0.0f, 1.0f, 0.0f, 0.0f}, 0.0f, 1.0f, 1.0f, 1000.0f, 1.0f, 1.0f);
    }
    ~MirrorRig()
    {
        for (Graphics::ModelObjectHandle& handle : models)
            Graphics::DestroyModelObject(&handle);
        for (qmgl::CG1MModel* model : data)
            model->ReleaseReference();
    }
    // A model of `joints` joints whose box is centred at (x, y, z) and whose
    // joint 1 (when it has one) is `plane`.
    qmgl::CModelObject* Mirror(int joints, float x, float y, float z, const Math::Matrix44& plane)
    {
        data.push_back(testsupport::LoadModelImage(testsupport::JointModelFile(joints), &allocator));
        models.push_back(Graphics::CreateModelObject(&allocator, data.back(), nullptr, nullptr, nullptr));
        qmgl::CModelObject* model = models.back().object;
        models.back().control->setJointMatrix(model, 1, plane);
        Graphics::ModelBounds& bounds = *models.back().control->getBounds(model);
        bounds.minimum = {x - 1.0f, y - 1.0f, z - 1.0f, 0.0f};
        bounds.maximum = {x + 1.0f, y + 1.0f, z + 1.0f, 0.0f};
        frame.modelQueues[Graphics::kMirrorQueue].push_back(model);
        return model;
    }
};

Math::Matrix44 Plane(float normalY, float height)
{
    Math::Matrix44 m = Math::IdentityMatrix();
    m.r[1] = {0.0f, normalY, 0.0f, 0.0f};
    m.r[3] = {0.0f, height, 0.0f, 1.0f};
    return m;
}

Math::Vector4 Project(const Math::Vector4& p, const Math::Matrix44& m)
{
    Math::Vector4 out{};
    const float v[4] = {p.x, p.y, p.z, 1.0f};
    float* o = &out.x;
    for (int c = 0; c < 4; ++c) {
        const float* col[4] = {&m.r[0].x, &m.r[1].x, &m.r[2].x, &m.r[3].x};
        o[c] = v[0] * col[0][c] + v[1] * col[1][c] + v[2] * col[2][c] + v[3] * col[3][c];
    }
    return out;
}

TEST(FrameEndUpdate, TheNearestVisibleMirrorWinsAndTiesKeepTheFirst)
{
    MirrorRig rig;
    qmgl::CModelObject* first = rig.Mirror(2, 0.0f, 0.0f, 0.0f, Plane(1.0f, 0.0f));
    rig.Mirror(2, 0.0f, 0.0f, 0.0f, Plane(1.0f, 0.0f));
    rig.Mirror(2, 5000.0f, 0.0f, 0.0f, Plane(1.0f, 0.0f));  // outside the view, though nearer than none
    rig.frame.EndUpdate();
    EXPECT_EQ(rig.frame.mirrorModel, first);

    rig.frame.mirrorModel = nullptr;
    qmgl::CModelObject* nearer = rig.Mirror(2, 0.0f, 0.0f, -10.0f, Plane(1.0f, 0.0f));
    rig.frame.EndUpdate();
    EXPECT_EQ(rig.frame.mirrorModel, nearer);
}

TEST(FrameEndUpdate, AMirrorWithoutAPlaneJointIsNotChosen)
{
    MirrorRig rig;
    rig.frame.secondCamera = rig.frame.mainCamera;
    const Math::Matrix44 before = rig.frame.secondCamera.viewProjection;
    rig.Mirror(1, 0.0f, 0.0f, 0.0f, Plane(1.0f, 5.0f));
    rig.frame.EndUpdate();
    EXPECT_EQ(rig.frame.mirrorModel, nullptr);
    EXPECT_EQ(std::memcmp(&rig.frame.secondCamera.viewProjection, &before, sizeof(before)), 0);
}

TEST(FrameEndUpdate, TheSecondCameraSeesTheWorldReflectedInThePlane)
{
    struct Case {
        const char* name;
        float normalY;  // the plane joint's Y axis
        float height;
    } cases[] = {{"unit normal", 1.0f, 5.0f}, {"long normal", 3.0f, -2.0f}, {"short normal", 0.001f, 5.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MirrorRig rig;
        rig.Mirror(2, 0.0f, 0.0f, 0.0f, Plane(c.normalY, c.height));
        rig.frame.EndUpdate();
        ASSERT_NE(rig.frame.mirrorModel, nullptr);
        // The normal is made unit unless it is too short; then it is used as it is.
        const float n = c.normalY * c.normalY < 1.1920929e-5f ? c.normalY : 1.0f;
        const float scale = 1.0f - 2.0f * n * n;
        const float offset = 2.0f * n * n * c.height;
        for (const Math::Vector4& q : {Math::Vector4{1, 2, 3, 1}, Math::Vector4{-4, 7, 20, 1}}) {
            const Math::Vector4 mirrored{q.x, q.y * scale + offset, q.z, 1.0f};
            const Math::Vector4 seen = Project(q, rig.frame.secondCamera.viewProjection);
            const Math::Vector4 expected = Project(mirrored, rig.frame.mainCamera.viewProjection);
            EXPECT_NEAR(seen.x, expected.x, 1e-3f);
            EXPECT_NEAR(seen.y, expected.y, 1e-3f);
            EXPECT_NEAR(seen.z, expected.z, 1e-3f);
            EXPECT_NEAR(seen.w, expected.w, 1e-3f);
        }
        EXPECT_NEAR(rig.frame.secondCamera.eye.y, offset, 1e-3f) << "the eye at height 0 is mirrored";
    }
}

class LoggingRecorder final : public Graphics::FrameEffectRecorder {
public:
    void Lock() override { log.push_back("lock"); }
    void Unlock() override { log.push_back("unlock"); }
    bool BeginRecording(qmgl::CEffectRenderQueue*, const qmgl::CCamera& camera, const qmgl::SFogBlock* fog,
                        qmgl::CLightSet*) override
    {
        log.push_back(std::string("begin") + (fog != nullptr ? " fog" : "") +
                      (camera.eye.z == 10.0f ? " 2d" : ""));
        return true;
    }
    void ResetBufferState(qmgl::CEffectRenderQueue*) override { log.push_back("reset"); }
    void RecordItem(void* item) override { log.push_back("item " + std::to_string(reinterpret_cast<uintptr_t>(item))); }
    void FinishRecording() override { log.push_back("finish"); }
    void FinalizeBuffer(qmgl::CEffectRenderQueue*) override { log.push_back("final"); }
    void DrawGroup(qmgl::CEffectRenderQueue*, qmgl::CShader*, qmgl::CLightSet*, const qmgl::CCamera&) override
    {
        log.push_back("draw");
    }
    std::vector<std::string> log;
};

TEST(FrameEndUpdate, EffectListsAreRecordedRowByRowUnderTheLock)
{
    MirrorRig rig;
    rig.frame.effectLists[0].push_back(reinterpret_cast<void*>(1));
    rig.frame.effectLists[1].push_back(reinterpret_cast<void*>(2));
    rig.frame.effectLists[4].push_back(reinterpret_cast<void*>(5));
    rig.frame.effectLists[4].push_back(reinterpret_cast<void*>(6));
    // Without a recorder the lists stay.
    rig.frame.EndUpdate();
    EXPECT_EQ(rig.frame.effectLists[4].size(), 2u);

    LoggingRecorder recorder;
    Graphics::SetFrameEffectRecorder(&recorder);
    rig.frame.EndUpdate();
    Graphics::SetFrameEffectRecorder(nullptr);
    const std::vector<std::string> expected = {
        "lock",
        "begin fog", "item 1", "finish", "final",       // list 0: main camera with fog
        "begin 2d", "item 2", "finish", "final",        // list 1: the 2D camera
        "begin", "finish", "final",                     // list 2
        "begin", "finish", "final",                     // list 3 empty: its state stays
        "begin fog", "reset", "item 5", "item 6", "finish", "final",
        "begin fog", "finish", "final",                 // list 5: the second camera
        "unlock"};
    EXPECT_EQ(recorder.log, expected);
    for (const std::vector<void*>& list : rig.frame.effectLists)
        EXPECT_TRUE(list.empty());
}

}  // namespace
