#include "character/model/character_model_setup.h"

#include <gtest/gtest.h>

#include <deque>

#include "character/character_manager.h"
#include "character/model/character_model_data.h"
#include "character/model/factory_model_operations.h"
#include "character/model/model_joints.h"
#include "graphics/frame/render_frame.h"
#include "character/option/option_manager.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "support/model/g1m_model_fixture.h"
#include "system/memory/arenas.h"
#include "prg/character/recording_model.h"
#include "support/arena_scope.h"
#include "support/setup_queue_scope.h"

namespace {

using Character::CharacterManager;
using Character::CharacterModelData;
using Character::CharacterModelEntry;
using Character::CharacterObject;
using testsupport::ModelCall;
using testsupport::ModelCallLog;

// Models made by the test's creation function: a recording skeleton per
// (resource, parameters), answered again while the slot holds it.
struct MadeModel {
    testsupport::RecordingSkeleton skeleton;
    const void* resource = nullptr;
    const void* parameters = nullptr;
    qmgl::CModelObject* skeletonOf = nullptr;  // the main model it was made over
};
std::deque<MadeModel> g_setupModels;

Graphics::ModelReference CreateRecordingModel(const Character::ModelSource& source,
                                              const Graphics::ModelReference& current)
{
    for (MadeModel& made : g_setupModels) {
        if (made.skeleton.Model() == current.model && made.resource == source.resource &&
            made.parameters == source.creationParameters)
            return current;
    }
    MadeModel& made = g_setupModels.emplace_back();
    made.resource = source.resource;
    made.parameters = source.creationParameters;
    made.skeletonOf = source.skeleton != nullptr ? source.skeleton->model : nullptr;
    made.skeleton.SetJoints({0, 2, 5});
    made.skeleton.joints[0].r[3] = Math::Vector4{-1, 0, 2, 1};
    made.skeleton.joints[2].r[3] = Math::Vector4{3, 7, -4, 1};
    made.skeleton.joints[5].r[3] = Math::Vector4{0, 9, 0, 1};
    return testsupport::RecordingSkeletonModel(&made.skeleton);
}

class CharacterModelSetupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CharacterManager::Initialize();
        Character::SetModelCreateFunction(&CreateRecordingModel);
        character = CharacterManager::CreateCharacter(12, 1, 0);
        ASSERT_NE(character, nullptr);
        for (size_t i = 0; i < 4; ++i)
            resources[i] = &m_resourceTags[i];
        ModelCallLog::Get().Take();
    }
    void TearDown() override
    {
        Character::ReleaseCharacterModels(character);  // the test owns the models
        Character::SetModelCreateFunction(nullptr);
        CharacterManager::Shutdown();
        g_setupModels.clear();
    }
    // Entry i: `counts[i]` attachments, resource i, the shared list.
    void Build(std::initializer_list<int32_t> counts)
    {
        entries.clear();
        for (int32_t count : counts) {
            CharacterModelEntry entry;
            entry.attachmentCount = count;
            entry.resource = resources[entries.size()];
            entry.parameterList = &list;
            entries.push_back(entry);
        }
        data.entries = entries.data();
        data.entryCount = static_cast<int32_t>(entries.size());
    }
    size_t Releases()
    {
        size_t n = 0;
        for (const ModelCall& call : ModelCallLog::Get().Take())
            n += call.kind == ModelCall::kRelease ? 1 : 0;
        return n;
    }

    testsupport::ArenaScope m_arenas;
    CharacterObject* character = nullptr;
    char m_resourceTags[4] = {};  // distinct addresses stand for resources
    const void* resources[4] = {};
    Character::CharacterModelParameter parameters[2];
    Character::CharacterModelParameterList list{parameters, 2};
    std::vector<CharacterModelEntry> entries;
    CharacterModelData data;
};

TEST_F(CharacterModelSetupTest, TheEntryGivesTheModelsAndASecondSetupKeepsThem)
{
    Build({2, 0, 0});
    Character::SetupModel(character, &data, 0);
    ASSERT_NE(character->model, nullptr);
    ASSERT_EQ(character->attachedModels.size(), 2u);
    EXPECT_EQ(character->partVisible, (std::vector<uint8_t>{1, 1}));
    ASSERT_EQ(g_setupModels.size(), 3u);
    EXPECT_EQ(g_setupModels[1].resource, resources[1]) << "attachment i comes from entry variant + 1 + i";
    EXPECT_EQ(g_setupModels[2].resource, resources[2]);
    EXPECT_EQ(g_setupModels[1].skeletonOf, character->model) << "attachments follow the main skeleton";
    EXPECT_EQ(g_setupModels[0].skeletonOf, nullptr);

    // The box of the joints, maximum first, w 0.
    EXPECT_EQ(character->boundsMax.x, 3.0f);
    EXPECT_EQ(character->boundsMax.y, 9.0f);
    EXPECT_EQ(character->boundsMax.z, 2.0f);
    EXPECT_EQ(character->boundsMin.x, -1.0f);
    EXPECT_EQ(character->boundsMin.y, 0.0f);
    EXPECT_EQ(character->boundsMin.z, -4.0f);
    EXPECT_EQ(character->boundsMax.w, 0.0f);

    void* main = character->model;
    void* first = character->attachedModels[0].model;
    character->partVisible[1] = 0;
    Releases();
    Character::SetupModel(character, &data, 0);
    EXPECT_EQ(character->model, main);
    EXPECT_EQ(character->attachedModels[0].model, first);
    EXPECT_EQ(g_setupModels.size(), 3u) << "nothing new was made";
    EXPECT_EQ(Releases(), 0u) << "the same objects are not released";
    EXPECT_EQ(character->partVisible, (std::vector<uint8_t>{1, 1})) << "the parts show again";

    // Another entry: the main model is replaced, the held one released.
    Character::SetupModel(character, &data, 1);
    EXPECT_NE(character->model, main);
    EXPECT_TRUE(character->attachedModels.empty());
    EXPECT_EQ(Releases(), 3u);
}

TEST_F(CharacterModelSetupTest, CountsAndVariantsOutsideTheTableAreRefusedOrAbsent)
{
    // A variant outside the table leaves everything as it was.
    Build({1, 0});
    Character::SetupModel(character, &data, 0);
    void* main = character->model;
    for (int64_t variant : {int64_t{2}, int64_t{-1}, int64_t{1000}}) {
        Character::SetupModel(character, &data, variant);
        EXPECT_EQ(character->model, main) << variant;
        EXPECT_EQ(character->modelVariant, 0) << variant;
        EXPECT_EQ(character->attachedModels.size(), 1u) << variant;
    }

    // A negative count counts as none.
    Build({-3});
    Character::SetupModel(character, &data, 0);
    EXPECT_TRUE(character->attachedModels.empty());
    EXPECT_TRUE(character->partVisible.empty());

    // Attachments past the table are absent (their slot stays empty).
    Build({3, 0});
    Character::SetupModel(character, &data, 0);
    ASSERT_EQ(character->attachedModels.size(), 3u);
    EXPECT_NE(character->attachedModels[0].model, nullptr);
    EXPECT_EQ(character->attachedModels[1].model, nullptr);
    EXPECT_EQ(character->attachedModels[2].model, nullptr);
}

TEST_F(CharacterModelSetupTest, TheTextureOptionGoesIntoEveryParameter)
{
    Menu::OptionManager* options = Menu::OptionManager::GetInstance();
    ASSERT_NE(options, nullptr);
    const uint8_t quality = options->GetRecord().textureQuality;
    options->SetTextureQuality(2);
    const float startup = options->GetTextureValue();
    options->SetStartupTextureValue(0.625f);
    struct Case {
        uint8_t quality;
        float expected;
    };
    const Case cases[] = {{0, 2.0f}, {1, 1.0f}, {2, 0.625f}, {7, 0.0f}};
    Build({0});
    for (const Case& k : cases) {
        options->SetTextureQuality(k.quality);
        parameters[0] = parameters[1] = Character::CharacterModelParameter{-5.0f, false};
        Character::SetupModel(character, &data, 0);
        for (const Character::CharacterModelParameter& p : parameters) {
            EXPECT_EQ(p.value, k.expected) << int(k.quality);
            EXPECT_TRUE(p.apply) << int(k.quality);
        }
    }
    options->SetTextureQuality(quality);
    options->SetStartupTextureValue(startup);
}


// A record whose entry 0 is a main model with one attachment, both made
// from `data`.
struct MainAndAttachment {
    explicit MainAndAttachment(qmgl::CG1MModel* data)
    {
        entries[0].attachmentCount = 1;
        entries[0].resource = data;
        entries[1].resource = data;
        table.entries = entries;
        table.entryCount = 2;
    }
    CharacterModelEntry entries[2];
    CharacterModelData table;
};

// The default creation makes factory models whose operations come from
// their kind's control table.
TEST(CharacterFactoryModelSetup, FactoryModelsAreMadeOnceAndReachedThroughTheirKindsOperations)
{
    testsupport::ArenaScope arenas;
    CharacterManager::Initialize();
    Character::SetModelCreateFunction(nullptr);
    qmgl::CG1MModel* data = testsupport::LoadModelImage(testsupport::JointModelFile(4), System::get_character_allocator());
    ASSERT_NE(data, nullptr);
    const MainAndAttachment record(data);
    CharacterObject* c = CharacterManager::CreateCharacter(12, 1, 0);
    ASSERT_NE(c, nullptr);

    Character::SetupModel(c, &record.table, 0);
    ASSERT_NE(c->model, nullptr);
    ASSERT_EQ(c->attachedModels.size(), 1u);
    ASSERT_NE(c->attachedModels[0].model, nullptr);
    const Graphics::ModelReference model = Character::ModelOf(*c);
    ASSERT_NE(model.operations, nullptr);
    EXPECT_EQ(model.operations, Graphics::GetFactoryModelOperations(model.operations->getModelKind(model.model)));
    EXPECT_EQ(Character::FindModelJoint(model, 3), 3) << "the skeleton's id table is the joint map";
    EXPECT_EQ(Character::FindModelJoint(model, 4), -1);

    void* main = c->model;
    Character::SetupModel(c, &record.table, 0);
    EXPECT_EQ(c->model, main);

    // A step and a release go through the same operations.
    Character::CharacterUpdateContext context;
    context.dt = context.realDt = 1.0f / 60.0f;
    CharacterObject::DefaultUpdate(c, context);
    CharacterManager::ReleaseCharacter(c);  // frees the models through their arena
    CharacterManager::Shutdown();
    data->ReleaseReference();
}

// The character's pose is laid out for its factory-made main model: the
// joint buffer binds to it, every update hands the buffer to it, and the
// buffer lets go of it with the models.
TEST(CharacterFactoryModelSetup, TheJointBufferFollowsTheMainModelAndPosesIt)
{
    testsupport::ArenaScope arenas;
    CharacterManager::Initialize();
    Character::SetModelCreateFunction(nullptr);
    qmgl::CG1MModel* data = testsupport::LoadModelImage(testsupport::JointModelFile(4), System::get_character_allocator());
    ASSERT_NE(data, nullptr);
    CharacterModelEntry entries[1];
    entries[0].resource = data;
    CharacterModelData table;
    table.entries = entries;
    table.entryCount = 1;
    CharacterObject* c = CharacterManager::CreateCharacter(12, 1, 0);
    ASSERT_NE(c, nullptr);

    Character::SetupModel(c, &table, 0);
    ASSERT_NE(c->model, nullptr);
    ASSERT_EQ(c->jointBuffer.GetModel(), c->model);
    ASSERT_EQ(c->jointBuffer.GetJointCount(), 4);
    c->jointBuffer.GetRecords()[3].position = Math::Vector4{4, 5, 6, 1};

    Character::CharacterUpdateContext context;
    context.dt = context.realDt = 1.0f / 60.0f;
    CharacterObject::DefaultUpdate(c, context);
    const Graphics::ModelReference model = Character::ModelOf(*c);
    Math::Matrix44 joint{};
    ASSERT_TRUE(model.operations->getJointMatrix(model.model, 3, &joint));
    EXPECT_FLOAT_EQ(joint.r[3].x, 4.0f) << "the pose reached the model";
    EXPECT_FLOAT_EQ(joint.r[3].y, 5.0f);
    EXPECT_FLOAT_EQ(joint.r[3].z, 6.0f);

    Character::ReleaseCharacterModels(c);
    EXPECT_EQ(c->jointBuffer.GetModel(), nullptr) << "no pose for a model that is gone";
    CharacterManager::ReleaseCharacter(c);
    CharacterManager::Shutdown();
    data->ReleaseReference();
}


// The frame the update thread built last (and, threaded, the one the render
// thread is drawing) names a released character's models: they go only
// after the render side's passes have passed it, then on the update side,
// whose arena they came from.
TEST(CharacterFactoryModelSetup, ReleasedModelsGoOnlyAfterTheRenderPasses)
{
    testsupport::ArenaScope arenas;
    const testsupport::SetupQueueScope scope(arenas.Context());
    System::ResourceSetupQueue* queue = scope.Get();
    ASSERT_NE(queue, nullptr);
    CharacterManager::Initialize();
    Character::SetModelCreateFunction(nullptr);
    qmgl::CG1MModel* data = testsupport::LoadModelImage(testsupport::JointModelFile(4), System::get_character_allocator());
    ASSERT_NE(data, nullptr);
    const MainAndAttachment record(data);
    qmgl::IMemoryAllocator* heap = System::get_character_allocator();
    CharacterObject* c = CharacterManager::CreateCharacter(12, 1, 0);
    ASSERT_NE(c, nullptr);
    const int32_t withoutModels = heap->GetAllocationCount();
    Character::SetupModel(c, &record.table, 0);
    ASSERT_NE(c->model, nullptr);
    ASSERT_EQ(c->attachedModels.size(), 1u);

    Graphics::RenderFrame frame;
    for (void* model : {c->model, c->attachedModels[0].model})
        frame.modelQueues[Graphics::kDeferredQueue].push_back(static_cast<qmgl::CModelObject*>(model));
    CharacterManager::ReleaseCharacter(c);
    const int32_t released = heap->GetAllocationCount();
    EXPECT_EQ(queue->CountGraphicsDestroys(), 2) << "one carrier per model";
    for (int pass = 0; pass < 3; ++pass) {
        queue->ProcessGraphics(nullptr);
        queue->ProcessData();
        frame.BeginFrame(nullptr);  // reads the queued models
        EXPECT_EQ(heap->GetAllocationCount(), released) << pass;
    }
    queue->ProcessGraphics(nullptr);
    EXPECT_EQ(heap->GetAllocationCount(), released) << "the render side only hands them over";
    queue->ProcessData();
    EXPECT_EQ(queue->CountGraphicsDestroys(), 0);
    EXPECT_EQ(queue->CountDataDestroys(), 0);
    EXPECT_LT(heap->GetAllocationCount(), released) << "the models went on this pass";
    EXPECT_LE(heap->GetAllocationCount(), withoutModels) << "nothing of them is left";
    frame.modelQueues[Graphics::kDeferredQueue].clear();
    CharacterManager::Shutdown();
    data->ReleaseReference();
}

}  // namespace
