// The costume preview on the mission select state over test load sets and
// the real load-set manager: the load and release sequence of rapid costume
// changes, the preview character made once its set is ready, nothing drawn
// before the texture is set up, the glasses model left out, the view's
// zoom on the update step, costumes switched every frame while a render
// thread draws the queued callbacks, and flat arenas over many frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "character/act/model_motion_lookup.h"
#include "character/character_manager.h"
#include "character/motion/animation/animation_object.h"
#include "character/motion/animation/animation_pack_data.h"
#include "character/script/animation_script_resource.h"
#include "character/model/factory_model_operations.h"
#include "item/equipment/costume_data.h"
#include "graphics/frame/draw_callback.h"
#include "graphics/frame/render_frame.h"
#include "graphics/frame/scene_passes.h"
#include "graphics/model/custom_scene_coordinator.h"
#include "graphics/model/game_model_object.h"
#include "graphics/renderer.h"
#include "item/item_manager.h"
#include "layout/mission_select/layout_costume_select.h"
#include "menu/mission_select/preview/costume_texture_resource.h"
#include "menu/mission_select/preview/preview_release_queue.h"
#include "menu/mission_select/state_mission_select_top.h"
#include "prg/menu/menu_state_rig.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "support/device/device_creation_rig.h"
#include "support/graphics/frame_pass_fixtures.h"
#include "support/model/g1m_model_fixture.h"
#include "support/layout/mission_select_layout_builder.h"
#include "support/recording_allocator.h"
#include "support/game/touch_object_motions_fixture.h"
#include "qmgl/model/animation/camera_track.h"
#include "system/resource/file/file_data_resource.h"
#include "support/loadset/test_load_set.h"
#include "system/loadset/load_set_id_helper.h"
#include "system/resource/resource_setup_queue.h"

namespace {

using Menu::StateMissionSelectTop;
using testsupport::g_loadSetLog;

// Character 0's costumes 0, 1 and 2 load sets 553, 554 and 556; character
// 1's costume 0 loads 574.
constexpr int32_t kCostumeA = 553;
constexpr int32_t kCostumeB = 554;
constexpr int32_t kCostumeC = 556;
constexpr int32_t kSecondCharacterCostume = 574;
constexpr float kFrameTime = 1.0f / 60.0f;

std::atomic<uint32_t> g_previewPartsDrawn{0};
// Reads the drawn model's record, as a real draw would.
void CountPreviewRange(qmgl::CDrawContext*, const Graphics::PrimitiveEntry* entries, uint32_t count,
                       const Graphics::CoordinatorDrawState&, bool)
{
    for (uint32_t i = 0; i < count; ++i)
        if (entries[i].draw != nullptr && Graphics::GetModelDrawCallbacks(entries[i].draw->model) != nullptr)
            g_previewPartsDrawn.fetch_add(1, std::memory_order_relaxed);
}

class StatePreviewTest : public menutest::MenuStateRig {
protected:
    void SetUp() override
    {
        MenuStateRig::SetUp();
        CostumeData::GetInstance()->Reset();
        for (int32_t costume = 0; costume < 3; ++costume)
            CostumeData::GetInstance()->SetCostumeUnlocked(0, costume, true);
        g_loadSetLog.clear();
        testsupport::g_readyIndices.clear();
        queue = System::ResourceSetupQueue::Create(env.context);
        ASSERT_NE(queue, nullptr);
        System::InitializeLoadSetIdHelper();
        factories[kCostumeA] = &testsupport::MakeTestLoadSet<kCostumeA>;
        factories[kCostumeB] = &testsupport::MakeTestLoadSet<kCostumeB>;
        factories[kCostumeC] = &testsupport::MakeTestLoadSet<kCostumeC>;
        factories[kSecondCharacterCostume] = &testsupport::MakeTestLoadSet<kSecondCharacterCostume>;
        loads = System::LoadSetManager::GetInstance();
        loads->SetFactoryTable(factories);
        Character::CharacterManager::Initialize();
        ASSERT_TRUE(Item::CreateItemManager());
        modelData = testsupport::LoadModelImage(testsupport::JointModelFile(1), &modelAllocator);
        ASSERT_NE(modelData, nullptr);

        costumeRig = std::make_unique<layouttest::ScreenLayoutRig>();
        costumeRig->Build(0, testsupport::CostumeSelectPanes(), testsupport::CostumeSelectAnimations());
        costumes = std::make_unique<Layout::LayoutCostumeSelect>(costumeRig->Instance(0));
        costumes->Setup();
        state = std::make_unique<StateMissionSelectTop>();
        state->UseLayouts(nullptr, costumes.get(), nullptr);
        state->Enter();
        frame = std::make_unique<Graphics::RenderFrame>();
    }
    void TearDown() override
    {
        // The device replays what the frames recorded on its own thread:
        // present, so that it is done with the preview's targets before the
        // setup queue's flush destroys them.
        if (renderer != nullptr) {
            renderer->PresentWithSound();
            renderer->WaitForGpu();
        }
        state.reset();
        for (auto& record : records)
            if (record != nullptr)
                record->Reset();
        if (frame != nullptr)
            frame->Reset();
        frame.reset();
        costumes.reset();
        // The layouts leave through the setup queue, while their memory lasts.
        costumeRig->ReleaseAll();
        queue->Flush();
        costumeRig.reset();
        for (auto& record : records)
            record.reset();
        renderer.reset();
        device.reset();
        Item::DestroyItemManager();
        Character::CharacterManager::Shutdown();
        loads->ReleaseAll();
        queue->Flush();
        for (int i = 0; i < 64 && loads->GetFinalizingCount() > 0; ++i)
            loads->Update();
        EXPECT_EQ(loads->GetFinalizingCount(), 0);
        System::SingletonPtr<System::LoadSetManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        System::SingletonPtr<System::LoadSetIdHelper>::Holder().Handle(System::SingletonInvalidateEvent{});
        if (modelData != nullptr)
            modelData->ReleaseReference();
        Graphics::SetPrimitiveSetSource(nullptr);
        Graphics::SetSceneRangeDrawFunction(nullptr);
        TearDownRig();
    }

    // A renderer on the stand-in device, and the preview's texture set up
    // on it by the render side's passes.
    Graphics::Renderer* SetUpTexture()
    {
        device = std::make_unique<testsupport::DeviceCreationRig>();
        renderer = std::make_unique<Graphics::Renderer>(nullptr, device->window, &device->allocator);
        renderer->SetPresentInterval(0);
        for (int i = 0; i < 8 && !state->GetTextureResource()->IsReady(); ++i)
            queue->ProcessGraphics(renderer.get());
        EXPECT_TRUE(state->GetTextureResource()->IsReady());
        return renderer.get();
    }
    // The load-set manager's step and the render side's passes that let
    // released sets go.
    void PassLoads(int passes = 12)
    {
        for (int i = 0; i < passes; ++i) {
            loads->Update();
            queue->ProcessGraphics(nullptr);
        }
        loads->Update();
    }
    void Choose(int32_t character, int32_t costume)
    {
        state->WorkRecord().choices[character][0] = costume;
        state->RequestPreview(character, costume);
    }
    // The "create" and "release" lines of the load-set log.
    static std::vector<std::string> LoadsAndReleases()
    {
        std::vector<std::string> out;
        for (const std::string& line : g_loadSetLog)
            if (line.rfind("create", 0) == 0 || line.rfind("release", 0) == 0)
                out.push_back(line);
        return out;
    }
    // A model for the preview character, freed with it. It lives on the
    // heap, not in an arena, so that a draw of it after its character went
    // is caught.
    void GiveModel(Character::CharacterObject* character)
    {
        const Graphics::ModelObjectHandle made =
            Graphics::CreateModelObject(&characterModels, modelData, nullptr, nullptr, nullptr);
        ASSERT_NE(made.object, nullptr);
        const Graphics::ModelReference reference = Graphics::MakeFactoryModelReference(made);
        character->model = reference.model;
        character->modelOps = reference.operations;
        character->modelAllocator = reference.allocator;
    }
    // Poll, load and give the preview character its model until it shows.
    Character::CharacterObject* ShowPreviewCharacter()
    {
        for (int i = 0; i < 8; ++i) {
            state->PollPreviews();
            if (Character::CharacterObject* c = state->FindPreviewCharacter()) {
                if (c->model == nullptr)
                    GiveModel(c);
                return c;
            }
            PassLoads(1);
        }
        return nullptr;
    }
    void Ready(std::initializer_list<int32_t> indices)
    {
        for (int32_t index : indices)
            testsupport::g_readyIndices.insert(index);
    }
    // One update step of the preview into the record.
    void UpdateStep()
    {
        frame->Reset();
        frame->SetTimeStep(kFrameTime);
        state->UpdatePreview(frame.get());
    }

    System::ResourceSetupQueue* queue = nullptr;
    System::LoadSetManager* loads = nullptr;
    System::LoadSetFactory factories[System::kLoadSetCount] = {};
    testsupport::RecordingAllocator modelAllocator;
    testsupport::RecordingAllocator characterModels;
    qmgl::CG1MModel* modelData = nullptr;
    std::unique_ptr<layouttest::ScreenLayoutRig> costumeRig;
    std::unique_ptr<Layout::LayoutCostumeSelect> costumes;
    std::unique_ptr<StateMissionSelectTop> state;
    std::unique_ptr<Graphics::RenderFrame> frame;
    std::unique_ptr<Graphics::RenderFrame> records[3];
    std::unique_ptr<testsupport::DeviceCreationRig> device;
    std::unique_ptr<Graphics::Renderer> renderer;
};

TEST_F(StatePreviewTest, ThePreviewCharacterTakesTheSetsMotionsScriptClothAndCameraMotions)
{
    testsupport::TouchObjectMotions motions({{"idle", 1.0f}});
    testsupport::TouchObjectMotions cameras({{"cam_turn", 2.5f}});
    auto* motionPackage = const_cast<System::MotionPackageResource*>(&motions.Package());
    auto* cameraPackage = const_cast<System::MotionPackageResource*>(&cameras.Package());
    Animation::AnimationPackResource pack{"RES:/character/t/t.anmpk", System::get_game_allocator()};
    Animation::ScriptResource script{"RES:/character/t/t.anmscr", System::get_game_allocator()};
    System::FileDataResource<System::DataPack*> cloth{"RES:/character/t/t.clp", System::get_game_allocator()};
    testsupport::g_publishedResources[kCostumeA] = {{System::kSlotMotionPackage, motionPackage},
                                                    {System::kSlotAnimationPackData, &pack},
                                                    {System::kSlotAnimationScript, &script},
                                                    {System::kSlotCameraMotionPackage, cameraPackage},
                                                    {System::kSlotClothPack, &cloth}};
    Ready({kCostumeA});
    Choose(0, 0);
    Character::CharacterObject* c = ShowPreviewCharacter();
    testsupport::g_publishedResources.clear();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->motion.GetPackage(), motionPackage);
    EXPECT_EQ(c->blend4.GetPackage(), motionPackage) << "the other motion users too";
    EXPECT_EQ(c->animation.GetPack(), &pack);
    EXPECT_EQ(c->animation3.GetPack(), &pack);
    EXPECT_EQ(c->animation.GetScriptResource(), &script) << "the facial resource beside the first pack binding";
    EXPECT_EQ(c->animation1.GetScriptResource(), nullptr);
    EXPECT_EQ(c->subModelData1, &cloth) << "the first sub-model resource";
    EXPECT_EQ(c->subModelData2, nullptr) << "no slot holds a second one";
    const qmgl::ICameraAnimation* turn = Act::FindCharacterCameraMotion(c, "cam_turn", 8);
    ASSERT_NE(turn, nullptr) << "the extra resource is the model motion table";
    EXPECT_NEAR(turn->GetLength(), 2.5f, 1e-3f);
    // The set's resources outlive the character only while the state lives.
    state.reset();
}

TEST_F(StatePreviewTest, RapidCostumeChangesReleaseUnfinishedLoadsAndWaitForTheRelease)
{
    state->OnOpenCostumeSelect();
    EXPECT_EQ(LoadsAndReleases(), (std::vector<std::string>{"create 553/0"})) << "the worn costume";
    Choose(0, 1);
    Choose(0, 0);
    EXPECT_EQ(LoadsAndReleases(),
              (std::vector<std::string>{"create 553/0", "release 553/0", "create 554/0", "release 554/0"}));
    state->PollPreviews();
    EXPECT_EQ(LoadsAndReleases().size(), 4u) << "A is still being released";
    ASSERT_FALSE(loads->IsReleased(kCostumeA, 0));
    while (!loads->IsReleased(kCostumeA, 0)) {
        state->PollPreviews();
        ASSERT_EQ(LoadsAndReleases().size(), 4u) << "no load of A before its release is over";
        PassLoads(1);
    }
    state->PollPreviews();
    EXPECT_EQ(LoadsAndReleases(), (std::vector<std::string>{"create 553/0", "release 553/0", "create 554/0",
                                                            "release 554/0", "create 553/0"}));
}

TEST_F(StatePreviewTest, ALoadedCostumeStaysLoadedAndOnlyItsCharacterIsMadeAgain)
{
    Ready({kCostumeA, kCostumeB});
    state->OnOpenCostumeSelect();
    PassLoads(1);
    Character::CharacterObject* first = ShowPreviewCharacter();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetType(), 24);
    EXPECT_EQ(state->GetWorkRecord().shownCostume[0], 0);
    Choose(0, 1);
    PassLoads(1);
    ASSERT_NE(ShowPreviewCharacter(), nullptr);
    EXPECT_EQ(state->GetWorkRecord().shownCostume[0], 1);
    const size_t before = LoadsAndReleases().size();
    Choose(0, 0);
    ASSERT_NE(ShowPreviewCharacter(), nullptr);
    EXPECT_EQ(LoadsAndReleases().size(), before) << "costume 0's set was kept";
    EXPECT_EQ(state->GetWorkRecord().shownCostume[0], 0);

    state->ReleasePreviews();
    EXPECT_EQ(state->GetPreviewCount(), 0);
    EXPECT_EQ(state->FindPreviewCharacter(), nullptr);
    for (int i = 0; i < 32 && !(loads->IsReleased(kCostumeA, 0) && loads->IsReleased(kCostumeB, 0)); ++i)
        PassLoads(1);
    EXPECT_TRUE(loads->IsReleased(kCostumeA, 0));
    EXPECT_TRUE(loads->IsReleased(kCostumeB, 0));
}

TEST_F(StatePreviewTest, BeforeTheTextureIsSetUpNothingIsQueuedAndTheImageStaysHidden)
{
    Ready({kCostumeA});
    state->OnOpenCostumeSelect();
    PassLoads(1);
    ASSERT_NE(ShowPreviewCharacter(), nullptr);
    ASSERT_NE(state->GetTextureResource(), nullptr);
    ASSERT_FALSE(state->GetTextureResource()->IsReady());
    costumes->Main().SetPaneVisible("cos_chara_image", false);
    UpdateStep();
    EXPECT_EQ(frame->GetDrawCallbackCount(), 0);
    EXPECT_EQ(costumes->GetPreviewTexture(), nullptr);
    EXPECT_FALSE(costumes->Main().IsPaneVisible("cos_chara_image"));

    SetUpTexture();
    UpdateStep();
    EXPECT_EQ(frame->GetDrawCallbackCount(), 1);
    EXPECT_EQ(costumes->GetPreviewTexture(), state->GetTextureResource()->GetColourTarget());
    EXPECT_TRUE(costumes->Main().IsPaneVisible("cos_chara_image"));
    frame->Reset();
}

TEST_F(StatePreviewTest, TheUpdateStepRunsTheZoomAndAJumpOnACharacterChange)
{
    Ready({kCostumeA, kSecondCharacterCostume});
    state->OnOpenCostumeSelect();
    PassLoads(1);
    ASSERT_NE(ShowPreviewCharacter(), nullptr);
    state->OnPreviewViewChanged(15.0f, 1);
    const float expected[] = {245.0f, 221.875f, 198.75f};
    for (float distance : expected) {
        UpdateStep();
        EXPECT_NEAR(state->GetPreviewView().distance.current, distance, 1e-3f);
    }
    for (int i = 3; i < 9; ++i)
        UpdateStep();
    EXPECT_NEAR(state->GetPreviewView().distance.current, 60.0f, 1e-3f) << "from the ninth update on";

    state->OnCostumeCharacterChanged(1, 0);
    PassLoads(1);
    Character::CharacterObject* second = ShowPreviewCharacter();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetType(), 26);
    UpdateStep();
    EXPECT_FLOAT_EQ(state->GetPreviewView().distance.current, 60.0f);
    EXPECT_FLOAT_EQ(state->GetPreviewView().eyeHeight.current, 157.0f);
    frame->Reset();
}

// Character 1 wearing catalogue glasses: her attached model 0 is not drawn.
TEST_F(StatePreviewTest, CharacterOneWithCatalogueGlassesLeavesOutAttachedModelZero)
{
    Ready({kSecondCharacterCostume});
    state->OnOpenCostumeSelect();
    state->OnCostumeCharacterChanged(1, 0);
    PassLoads(1);
    Character::CharacterObject* c = ShowPreviewCharacter();
    ASSERT_NE(c, nullptr);
    const Graphics::ModelObjectHandle attached =
        Graphics::CreateModelObject(&modelAllocator, modelData, nullptr, nullptr, nullptr);
    ASSERT_NE(attached.object, nullptr);
    c->attachedModels.push_back(Character::AttachedModel{nullptr, attached.object, nullptr});
    c->partVisible.assign(1, 1);
    Graphics::Renderer& renderer = *SetUpTexture();
    Graphics::SetPrimitiveSetSource(&testsupport::TwoRangeParts);
    Graphics::SetSceneRangeDrawFunction(&CountPreviewRange);

    struct Case {
        int32_t glasses;
        uint32_t models;
    };
    for (const Case& k : {Case{0, 2}, Case{3, 1}, Case{4, 1}, Case{5, 2}}) {
        state->WorkRecord().choices[1][1] = k.glasses;
        UpdateStep();
        g_previewPartsDrawn = 0;
        frame->Draw3D(&renderer);
        EXPECT_EQ(g_previewPartsDrawn.load(), 3 * k.models) << "glasses " << k.glasses;
    }
    frame->Reset();
    c->attachedModels.clear();
    Graphics::ModelObjectHandle own = attached;
    Graphics::DestroyModelObject(&own);
}

// Costumes switch every frame while a render thread draws the records the
// update hands it, three records in turn as the application passes them:
// no callback may reach a character or model released in the meantime.
TEST_F(StatePreviewTest, CostumesSwitchedEveryFrameWhileTheRenderThreadDraws)
{
    Ready({kCostumeA, kCostumeB, kCostumeC});
    Graphics::Renderer& renderer = *SetUpTexture();
    Graphics::SetPrimitiveSetSource(&testsupport::TwoRangeParts);
    Graphics::SetSceneRangeDrawFunction(&CountPreviewRange);
    g_previewPartsDrawn = 0;

    std::mutex lock;
    std::condition_variable changed;
    std::deque<Graphics::RenderFrame*> toRender;
    std::deque<Graphics::RenderFrame*> toUpdate;
    bool done = false;
    for (auto& record : records) {
        record = std::make_unique<Graphics::RenderFrame>();
        toUpdate.push_back(record.get());
    }
    std::thread render([&] {
        for (;;) {
            Graphics::RenderFrame* next = nullptr;
            {
                std::unique_lock<std::mutex> held(lock);
                changed.wait(held, [&] { return done || !toRender.empty(); });
                if (toRender.empty())
                    return;
                next = toRender.front();
                toRender.pop_front();
            }
            next->Draw3D(&renderer);
            {
                std::lock_guard<std::mutex> held(lock);
                toUpdate.push_back(next);
            }
            changed.notify_all();
        }
    });

    state->OnOpenCostumeSelect();
    constexpr int32_t kFrames = 300;
    for (int32_t i = 0; i < kFrames; ++i) {
        Graphics::RenderFrame* record = nullptr;
        {
            std::unique_lock<std::mutex> held(lock);
            changed.wait(held, [&] { return !toUpdate.empty(); });
            record = toUpdate.front();
            toUpdate.pop_front();
        }
        record->Reset();
        record->SetTimeStep(kFrameTime);
        const int32_t costumes[] = {0, 1, 2};
        Choose(0, costumes[i % 3]);
        loads->Update();
        state->PollPreviews();
        if (Character::CharacterObject* c = state->FindPreviewCharacter(); c != nullptr && c->model == nullptr)
            GiveModel(c);
        state->UpdatePreview(record);
        {
            std::lock_guard<std::mutex> held(lock);
            toRender.push_back(record);
        }
        changed.notify_all();
    }
    {
        std::unique_lock<std::mutex> held(lock);
        changed.wait(held, [&] { return toUpdate.size() == 3; });
        done = true;
    }
    changed.notify_all();
    render.join();
    EXPECT_GT(g_previewPartsDrawn.load(), 0u) << "the preview was drawn";
    state->ReleasePreviews();
    for (auto& record : records)
        record->Reset();
    EXPECT_EQ(state->GetReleaseQueue()->GetPendingCount(), 0) << "every release ran once its records let go";
}

// Ten thousand preview frames, drawn on the stand-in device, leave the
// graphics, game and character arenas as they were after the first hundred.
TEST_F(StatePreviewTest, TheArenasAreFlatOverTenThousandFrames)
{
    Ready({kCostumeA});
    Graphics::Renderer& renderer = *SetUpTexture();
    Graphics::SetPrimitiveSetSource(&testsupport::TwoRangeParts);
    Graphics::SetSceneRangeDrawFunction(&CountPreviewRange);
    state->OnOpenCostumeSelect();
    PassLoads(1);
    ASSERT_NE(ShowPreviewCharacter(), nullptr);
    qmgl::IMemoryAllocator* arenas[] = {System::get_graphics_allocator(), System::get_game_allocator(),
                                        System::get_character_allocator()};
    int32_t counts[3] = {};
    int64_t peaks[3] = {};
    constexpr int32_t kFlatFrames = 10000;
    for (int32_t i = 0; i < kFlatFrames; ++i) {
        if (i == 100)
            for (int32_t a = 0; a < 3; ++a) {
                counts[a] = arenas[a]->GetAllocationCount();
                peaks[a] = arenas[a]->GetPeakUsedSize();
            }
        UpdateStep();
        frame->Draw3D(&renderer);
    }
    for (int32_t a = 0; a < 3; ++a) {
        EXPECT_EQ(arenas[a]->GetAllocationCount(), counts[a]) << "arena " << a;
        EXPECT_EQ(arenas[a]->GetPeakUsedSize(), peaks[a]) << "arena " << a;
    }
    frame->Reset();
}

}  // namespace
