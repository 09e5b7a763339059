// The default step posts each character's shape motion to the scheduler's
// workers and goes on posing and placing the same models while the jobs
// run: the jobs write only the shape state, the step everything else, and
// the reference a job reads outlives the step (the thread sanitizer build
// runs this with real workers; with detect_stack_use_after_return the
// address sanitizer catches a reference that died with the step).
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "character/character_manager.h"
#include "character/model/character_model_data.h"
#include "character/model/model_reference.h"
#include "character/motion/shape_motion_scheduler.h"
#include "support/arena_scope.h"
#include "support/file/file_image.h"
#include "support/model/g1a_writer.h"
#include "support/package_writer.h"
#include "support/recording_allocator.h"
#include "system/resource/motion_package_resource.h"

namespace {

using Character::CharacterManager;
using Character::CharacterObject;

// A model whose shape state and placement are separate fields; nothing
// here locks, so a step that touched the shape state would race its job.
struct ShapedModel {
    float shapeTime = -1.0f;          // the job's
    int32_t shapeWrites = 0;          // the job's
    Math::Matrix44 placed{};          // the step's
    int32_t poses = 0;                // the step's
    int32_t finishes = 0;             // the step's
    qmgl::CModelObject* Model() { return reinterpret_cast<qmgl::CModelObject*>(this); }
    static ShapedModel* Of(qmgl::CModelObject* model) { return reinterpret_cast<ShapedModel*>(model); }
};

const Graphics::ModelOperationTable& ShapedModelOperations()
{
    static const Graphics::ModelOperationTable table = [] {
        Graphics::ModelOperationTable t;
        t.setShapeMotion = [](qmgl::CModelObject* model, const Animation::Motion*, float time) {
            ShapedModel::Of(model)->shapeTime = time;
            ++ShapedModel::Of(model)->shapeWrites;
        };
        t.resetPose = [](qmgl::CModelObject* model) { ++ShapedModel::Of(model)->poses; };
        t.setModelMatrix = [](qmgl::CModelObject* model, const Math::Matrix44& m) { ShapedModel::Of(model)->placed = m; };
        t.finish = [](qmgl::CModelObject* model) { ++ShapedModel::Of(model)->finishes; };
        return t;
    }();
    return table;
}

TEST(ShapeMotionStep, ShapeJobsRunOnWorkersWhileTheStepPlacesTheirModels)
{
    constexpr int kModels = 8;
    testsupport::ArenaScope arenas;
    Character::InitializeShapeMotionScheduler(arenas.Context(), 32, 0);
    CharacterManager::Initialize();

    testsupport::G1ASpec smile;
    smile.kind = Animation::kShapeMotionKind;
    smile.duration = 2.0f;
    testsupport::ItemPackageSpec items;
    items.items = {testsupport::BuildG1A(smile).bytes};
    items.nameIndex = testsupport::BuildNameIndexBlock({"SMILE"});
    testsupport::RecordingAllocator allocator;
    testsupport::RecordingAllocator images;
    {
        System::MotionPackageResource clips{"RES:/motion/F_T.gapk", &allocator};
        testsupport::GiveImage(&clips, &images, testsupport::BuildItemPackage(items).bytes);
        clips.Parse();
        ASSERT_EQ(clips.GetAnimationCount(), 1u);

        // The model data names its main model after the facial motion it plays.
        const std::vector<uint8_t> modelNames = testsupport::BuildNameIndexBlock({"SMILE"});
        Character::CharacterModelData data;
        data.partNames = qmx::data::NameIndexTable::FromData(modelNames.data(), modelNames.size());
        data.partNameStrings = qmx::data::NameIndexTable::GetDataAfterSlots(data.partNames);
        ShapedModel models[kModels];
        std::vector<CharacterObject*> characters;
        for (int i = 0; i < kModels; ++i) {
            CharacterObject* c = CharacterManager::CreateCharacter(12, static_cast<uint16_t>(i + 1), 0);
            ASSERT_NE(c, nullptr);
            c->model = models[i].Model();
            c->modelOps = &ShapedModelOperations();
            c->modelData = &data;
            c->modelMatrix.r[3] = Math::Vector4{static_cast<float>(i), 0, 0, 1};
            c->shapeMotion.SetPackage(&clips);
            ASSERT_TRUE(c->shapeMotion.SetMotionByName("SMILE.fc", 8, 0.0f, 0.0f, 1.0f) ||
                        c->shapeMotion.SetMotionByName("SMILE", 5, 0.0f, 0.0f, 1.0f));
            characters.push_back(c);
        }
        Character::CharacterUpdateContext context;
        context.dt = context.realDt = 0.25f;
        for (int step = 1; step <= 3; ++step) {
            for (CharacterObject* c : characters)
                CharacterObject::DefaultUpdate(c, context);
            Character::WaitShapeMotionJobs();
            for (int i = 0; i < kModels; ++i) {
                EXPECT_EQ(models[i].shapeWrites, step) << i;
                EXPECT_EQ(models[i].finishes, step) << i;
                EXPECT_EQ(models[i].placed.r[3].x, static_cast<float>(i)) << i;
            }
        }
        for (CharacterObject* c : characters)
            c->model = nullptr;
        CharacterManager::Shutdown();
    }
    Character::ReleaseShapeMotionScheduler();
}

}  // namespace
