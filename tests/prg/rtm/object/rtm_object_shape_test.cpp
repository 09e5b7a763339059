// The opening cutscene's charm as the event plays it: its model package
// (the template's own writer) gives its model shape data, and its part
// motion, the event's shape motion, swells the charm's plate through the
// shape-motion scheduler's workers, which read the object's model
// reference after the object's update has returned; the frame's draw copy
// shows the swollen plate; and once the object is let go its shape goes on
// the update thread, after the render thread's passes.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "character/model/model_reference.h"
#include "character/motion/shape_motion_scheduler.h"
#include "graphics/model/game_model_object.h"
#include "graphics/model/model_operation_table.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/model/animation/g1a_animation.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "rtm/object/rtm_object.h"
#include "rtm/rtm_motion_pack_resource.h"
#include "rtm_object_rig.h"
#include "support/arena_scope.h"
#include "support/content/story/template_cutscene.h"
#include "support/content/template_content.h"
#include "support/file/file_image.h"
#include "support/temp_directory.h"
#include "system/memory/arenas.h"
#include "system/resource/model_package_resource.h"
#include "system/resource/resource_setup_queue.h"

namespace {

namespace tc = testsupport::template_cutscene;

std::vector<uint8_t> ReadCutsceneFile(const std::string& folder, const std::string& relative)
{
    std::ifstream in(std::filesystem::path(folder) / relative, std::ios::binary);
    return std::vector<uint8_t>{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Holds every worker on a job of its own until opened, so that a job
// posted after them runs only once the test lets it.
class WorkerGate {
public:
    static WorkerGate& Get()
    {
        static WorkerGate gate;
        return gate;
    }
    void Close()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = false;
    }
    void Open()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_open = true;
        }
        m_changed.notify_all();
    }
    void Pass()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = true;
};

// Overwrites the stack below the caller's frame, where a callee's
// temporaries lay.
__attribute__((noinline)) void OverwriteStack()
{
    volatile uint8_t bytes[16384];
    for (size_t i = 0; i < sizeof bytes; ++i)
        bytes[i] = 0;
}

// Offsets of the plate's (the second box's) first vertex's x in the
// charm's vertex buffer: 24 vertices a box, 40 bytes each.
constexpr size_t kPlateVertexX = 24 * 40;
constexpr float kPlateHalf = 3.0f;
constexpr float kPlateSwell = 1.5f;

float PlateCornerX(const qmgl::CG1MModel* model)
{
    qmgl::CVertexBuffer* buffer = (*model->GetVertexBuffers())[0].buffer;
    const uint8_t* data = buffer != nullptr ? buffer->Lock(0) : nullptr;
    float x = -1.0f;
    if (data != nullptr) {
        std::memcpy(&x, data + kPlateVertexX, sizeof x);
        buffer->Unlock();
    }
    return x < 0.0f ? -x : x;
}

TEST(RtmObjectShape, TheCharmsShapeMotionSwellsItsPlateAfterItsUpdateHasReturned)
{
    testsupport::ArenaScope arenas;
    devicetest::DeviceRig rig;
    ASSERT_NE(rig.device, nullptr);
    testsupport::TempDirectory folder;
    testsupport::TemplateContent content{folder.Path()};
    content.WriteAll();

    struct QueueScope {
        System::ResourceSetupQueue* queue;
        ~QueueScope()
        {
            if (queue != nullptr)
                queue->Flush();
        }
    } scope{System::ResourceSetupQueue::Create(arenas.Context())};
    ASSERT_NE(scope.queue, nullptr);
    std::optional<System::ModelPackageResource> bank;
    bank.emplace("RES:/character/R_HAR_A/R_HAR_A.gmpk", System::get_game_allocator());
    System::ModelPackageResource& package = *bank;
    testsupport::GiveImage(&package, System::get_game_allocator(),
                           ReadCutsceneFile(folder.Path(), "character/R_HAR_A/R_HAR_A.gmpk"));
    package.Build(rig.device, nullptr);
    ASSERT_EQ(package.GetEntryCount(), 1u);
    ASSERT_NE(package.GetEntry(0)->morphs, nullptr) << "the charm's package gives its model shape data";

    const std::string motions = std::string("rtm/") + tc::kFolder + "/Event_" + tc::kFolder + "_Motion.motpack";
    Rtm::RtmMotionPackResource pack(("RES:/" + motions).c_str(), System::get_game_allocator());
    testsupport::GiveImage(&pack, System::get_game_allocator(), ReadCutsceneFile(folder.Path(), motions));
    pack.TrySetup();
    const qmgl::CG1AAnimation* swell = nullptr;
    for (uint32_t i = 0; i < pack.GetMotionCount(); ++i)
        if (pack.GetMotion(i) != nullptr && pack.GetMotion(i)->GetKind() == Animation::kShapeMotionKind)
            swell = pack.GetMotion(i);
    ASSERT_NE(swell, nullptr) << "the event's motion pack holds the charm's shape motion";

    Character::InitializeShapeMotionScheduler(arenas.Context(), 32, 0);
    Rtm::RtmObject* charm = Rtm::RtmObject::Create(System::get_game_allocator(), 0, tc::kCharmObjectId);
    ASSERT_NE(charm, nullptr);
    charm->SetModelByName(&package, tc::kCharmModel);
    ASSERT_TRUE(charm->HasModel());
    const qmgl::CG1MModel* drawn = charm->GetModel().control->getModelData(charm->GetModel().object);
    ASSERT_NE(drawn, nullptr);
    EXPECT_NE(drawn, package.GetEntry(0)->model) << "the model draws its own copy of the model data";
    EXPECT_FLOAT_EQ(PlateCornerX(drawn), kPlateHalf);

    // Half-way through the key the plate's target weighs 0.5.
    charm->SetPartMotion(swell, "dummy");
    charm->AdvanceMotions(0.5f * swell->GetDuration());
    const float weight = charm->GetPartMotion().GetTime() / swell->GetDuration();
    ASSERT_GT(weight, 0.1f);

    // Every worker busy: the charm's job waits behind them until its
    // update has returned and its stack is gone.
    Character::WaitShapeMotionJobs();
    WorkerGate::Get().Close();
    Graphics::ModelOperationTable held{};
    held.setShapeMotion = [](qmgl::CModelObject*, const qmgl::CG1AAnimation*, float) { WorkerGate::Get().Pass(); };
    char tags[Character::kShapeMotionWorkerCount] = {};
    Graphics::ModelReference blockers[Character::kShapeMotionWorkerCount];
    for (int i = 0; i < Character::kShapeMotionWorkerCount; ++i) {
        blockers[i] = Graphics::ModelReference{nullptr, reinterpret_cast<qmgl::CModelObject*>(&tags[i]), &held};
        Character::PostShapeMotionJob(&blockers[i], swell, 0.0f);
    }
    charm->DefaultUpdate(0.0f);
    OverwriteStack();
    WorkerGate::Get().Open();
    Character::WaitShapeMotionJobs();

    drawn = charm->GetModel().control->getModelData(charm->GetModel().object);
    EXPECT_NEAR(PlateCornerX(drawn), kPlateHalf + weight * kPlateSwell, 1e-4f);

    // The frame draws a copy of the charm, swollen as the charm is; the
    // copy lives in the frame's memory and goes with the frame.
    charm->visible = 1;
    {
        rtmtest::RtmFrame frame;
        charm->QueueDraw(&frame.frame);
        const std::vector<qmgl::CModelObject*>& queued = frame.frame.modelQueues[Graphics::kDeferredQueue];
        ASSERT_EQ(queued.size(), 1u);
        ASSERT_NE(queued[0], charm->GetModel().object);
        EXPECT_NEAR(PlateCornerX(queued[0]->modelData), kPlateHalf + weight * kPlateSwell, 1e-4f);
    }

    // The event lets the object go, then its bank gives the package back;
    // the shape waits out the render thread's passes of the setup queue and
    // goes in the update side's, on the thread its arenas belong to (a
    // plain arena used off that thread fails a debug check).
    Rtm::RtmObject::Destroy(charm);
    bank.reset();
    std::thread render([&scope] {
        for (int pass = 0; pass < 16 && scope.queue->CountGraphicsSetups() + scope.queue->CountGraphicsDestroys() > 0;
             ++pass)
            scope.queue->ProcessGraphics(nullptr);
    });
    render.join();
    EXPECT_EQ(scope.queue->CountGraphicsSetups() + scope.queue->CountGraphicsDestroys(), 0);
    for (int pass = 0; pass < 4 && scope.queue->CountDataDestroys() > 0; ++pass)
        scope.queue->ProcessData();
    EXPECT_EQ(scope.queue->CountDataDestroys(), 0);
    Character::ReleaseShapeMotionScheduler();
}

}  // namespace
