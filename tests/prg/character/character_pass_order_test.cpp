// One pass of the default step on a model with a root joint, the model
// operations and the per-pass services interleaved in the order they run:
// face update, glide, pose, blink, the pose hand-over, then (root joint
// only) the Finder aim, the look-at solve and its write, and the model
// placement after the pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/character_manager.h"
#include "character/control/character_step_services.h"
#include "prg/character/recording_model.h"
#include "qmgl/model/model_object.h"
#include "support/arena_scope.h"
#include "support/model/g1m_model_fixture.h"
#include "support/recording_allocator.h"

namespace {

std::vector<std::string>& PassOrder()
{
    static std::vector<std::string> order;
    return order;
}

// The services logged since the last model operation go first.
void DrainPassServices()
{
    for (const Character::StepServiceCall& call : Character::TakeStepServiceLog()) {
        switch (call.service) {
        case Character::StepService::kFaceStateStep: PassOrder().push_back("face"); break;
        case Character::StepService::kFaceStateApply: PassOrder().push_back("blink"); break;
        case Character::StepService::kMoveBlendStep: PassOrder().push_back("glide"); break;
        case Character::StepService::kPlayerPoseStep: PassOrder().push_back("aim"); break;
        case Character::StepService::kLookAtStep: PassOrder().push_back("look-solve"); break;
        case Character::StepService::kLookAtUpdate: PassOrder().push_back("look-apply"); break;
        }
    }
}

void PassOperation(const char* name)
{
    DrainPassServices();
    PassOrder().push_back(name);
}

const Graphics::ModelOperationTable& PassOrderOperations()
{
    static const Graphics::ModelOperationTable table = [] {
        Graphics::ModelOperationTable t = testsupport::RecordingSkeletonOperations();
        t.resetPose = [](qmgl::CModelObject*) { PassOperation("begin-pose"); };
        t.applyPose = [](qmgl::CModelObject*, const void*) { PassOperation("hand-over"); };
        t.setModelMatrix = [](qmgl::CModelObject*, const Math::Matrix44&) { PassOperation("place"); };
        t.finish = [](qmgl::CModelObject*) { PassOperation("finish"); };
        return t;
    }();
    return table;
}

TEST(CharacterPassOrderTest, APassWithARootJointRunsItsStepsInOrder)
{
    testsupport::ArenaScope arenas;
    testsupport::RecordingAllocator allocator;
    Character::CharacterManager::Initialize();
    Character::CharacterObject* c = Character::CharacterManager::CreateCharacter(12, 1, 0);
    ASSERT_NE(c, nullptr);
    qmgl::CG1MModel* data = testsupport::LoadModelImage(testsupport::JointModelFile(3), &allocator);
    ASSERT_NE(data, nullptr);
    {
        qmgl::CModelObject bound;
        bound.SetModelData(data);
        testsupport::RecordingSkeleton skeleton;
        skeleton.SetJoints({0, 1, 2});
        c->model = skeleton.Model();
        c->modelOps = &PassOrderOperations();
        c->motion.BindSkeleton(&bound);
        ASSERT_EQ(c->jointBuffer.GetJointCount(), 3);

        PassOrder().clear();
        Character::SetStepServiceLogging(true);
        Character::CharacterUpdateContext context;
        context.dt = context.realDt = 0.1f;
        Character::CharacterObject::DefaultUpdate(c, context);
        DrainPassServices();
        Character::SetStepServiceLogging(false);

        const std::vector<std::string> expected = {"face",       "glide",      "begin-pose", "blink", "hand-over",
                                                   "aim",        "look-solve", "look-apply", "place", "finish"};
        EXPECT_EQ(PassOrder(), expected);
        c->model = nullptr;
        c->jointBuffer.Release();
    }
    data->ReleaseReference();
    Character::CharacterManager::Shutdown();
    testsupport::ModelCallLog::Get().Take();
}

}  // namespace
