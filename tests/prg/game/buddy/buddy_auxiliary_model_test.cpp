// The companion's auxiliary model: queued for the frame only while she is
// drawn, replaced and released with her work.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "system/singleton_ptr.h"
#include "game/buddy/buddy_work.h"
#include "graphics/frame/render_frame.h"
#include "support/loadset/bank_rig.h"
#include "support/game/companion_rig.h"
#include "support/file/file_image.h"
#include "support/model/g1m_model_fixture.h"
#include "support/package_writer.h"
#include "support/setup_queue_scope.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_factory.h"
#include "system/loadset/load_set_id_helper.h"
#include "system/loadset/load_set_manager.h"
#include "system/loadset/load_set_slots.h"
#include "system/memory/arenas.h"
#include "system/resource/model_package_resource.h"

namespace {

using testsupport::CompanionRig;

// What the character-type-73 set of a test publishes in its model slot.
enum class AuxiliaryPackage { kModel, kNoPackage, kNoEntries, kEntryWithoutModel };
AuxiliaryPackage g_auxiliaryPackage = AuxiliaryPackage::kModel;
int32_t g_auxiliarySetIndex = 0;

// A character set that publishes a model package of one entry (or less) at
// its first update.
class AuxiliaryModelSet final : public LoadSet {
public:
    AuxiliaryModelSet(int32_t index, int32_t instance)
        : LoadSet(index, instance), m_package("RES:/character/test/shadow.gmpk", System::get_character_allocator())
    {
        testsupport::ModelPackageSpec spec;
        spec.blobs = {testsupport::JointModelFile(3)};
        if (g_auxiliaryPackage == AuxiliaryPackage::kModel)
            spec.entries = {testsupport::ModelPackageEntrySpec{-2, 0, -1, -1}};
        if (g_auxiliaryPackage == AuxiliaryPackage::kEntryWithoutModel)
            spec.entries = {testsupport::ModelPackageEntrySpec{-2, -1, -1, -1}};
        for (size_t i = 0; i < spec.entries.size(); ++i)
            spec.names.push_back("SHADOW");
        testsupport::GiveImage(&m_package, System::get_character_allocator(),
                               testsupport::BuildModelPackage(spec).bytes);
        m_package.TrySetup(nullptr);
    }
    void Update() override
    {
        if (!IsReady()) {
            if (g_auxiliaryPackage != AuxiliaryPackage::kNoPackage)
                Publish(System::kSlotModelPackage, &m_package);
            SetReady();
        }
    }
    void CancelLoading() override {}
    void ReleaseResources() override {}

private:
    System::ModelPackageResource m_package;
};

LoadSet* MakeAuxiliaryModelSet(qmgl::IMemoryAllocator*, uint32_t instance)
{
    return NewLoadSet<AuxiliaryModelSet>(g_auxiliarySetIndex, static_cast<int32_t>(instance));
}

// The load-set manager with the type-73 set loaded (and, unless `updated`
// is false, updated once so that it is ready); everything goes again before
// the rig's arenas do.
class AuxiliaryLoadSetScope {
public:
    explicit AuxiliaryLoadSetScope(AuxiliaryPackage package, bool updated = true)
    {
        g_auxiliaryPackage = package;
        // Id tables in which set kAuxiliarySet alone holds character type 73.
        for (System::LoadSetCharacterRow& row : m_tables->character) {
            if (row.characterId == 73)
                row.characterId = 0;
        }
        m_tables->character[kAuxiliarySet].characterId = 73;
        System::LoadSetIdHelper::GetInstance()->SetTables(&m_tables->view);
        System::LoadSetIdHelper::GetInstance()->BuildMaps();
        g_auxiliarySetIndex = System::LoadSetIdHelper::GetInstance()->FindCharacterLoadSet(73);
        if (g_auxiliarySetIndex != kAuxiliarySet)
            return;
        m_factories[g_auxiliarySetIndex] = &MakeAuxiliaryModelSet;
        m_manager = System::LoadSetManager::GetInstance();
        m_manager->SetFactoryTable(m_factories.data());
        set = m_manager->Load(g_auxiliarySetIndex, System::get_game_allocator(), 0);
        if (updated)
            m_manager->Update();
    }
    ~AuxiliaryLoadSetScope()
    {
        if (m_manager != nullptr) {
            m_manager->ReleaseAll();
            for (int i = 0; i < 64 && m_manager->GetFinalizingCount() > 0; ++i)
                m_manager->Update();
        }
        System::SingletonPtr<System::LoadSetManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        System::SingletonPtr<System::LoadSetIdHelper>::Holder().Handle(System::SingletonInvalidateEvent{});
    }

    LoadSet* set = nullptr;

private:
    static constexpr int32_t kAuxiliarySet = 600;
    std::unique_ptr<testsupport::RigTables> m_tables = std::make_unique<testsupport::RigTables>();
    System::LoadSetManager* m_manager = nullptr;
    // On the heap: the table is too big for a test's stack.
    std::vector<System::LoadSetFactory> m_factories = std::vector<System::LoadSetFactory>(System::kLoadSetCount);
};

TEST(BuddyAuxiliaryModelTest, TheModelIsQueuedOnlyWhileTheCompanionIsDrawn)
{
    struct Case {
        const char* name;
        float transparency;
        bool drawn;
        bool queued;
    };
    const Case cases[] = {
        {"drawn", 1.0f, true, true},
        {"faded out", 0.0f, true, false},
        {"flag bit 0 clear", 1.0f, false, false},
    };
    CompanionRig rig;
    ASSERT_NE(rig.work, nullptr);
    rig.companion->model = nullptr;  // the default draw has nothing to queue
    Graphics::RenderFrame frame;
    rig.work->Draw(&frame, rig.companion);
    EXPECT_TRUE(frame.auxiliaryModelQueue.empty()) << "no auxiliary model yet";

    AuxiliaryLoadSetScope loaded(AuxiliaryPackage::kModel);
    ASSERT_NE(loaded.set, nullptr);
    ASSERT_TRUE(loaded.set->IsReady());
    rig.work->CreateAuxiliaryModel(loaded.set);
    qmgl::CModelObject* first = rig.work->GetAuxiliaryModel().object;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->modelData, loaded.set->FindModelData()) << "built from the set's model data";
    for (const Case& c : cases) {
        rig.companion->transparency = c.transparency;
        if (c.drawn)
            rig.companion->flags |= 1u;
        else
            rig.companion->flags &= ~1u;
        Graphics::RenderFrame drawn;
        rig.work->Draw(&drawn, rig.companion);
        EXPECT_EQ(drawn.auxiliaryModelQueue.size(), c.queued ? 1u : 0u) << c.name;
        if (c.queued && !drawn.auxiliaryModelQueue.empty()) {
            EXPECT_EQ(drawn.auxiliaryModelQueue[0], first) << c.name;
        }
    }
    rig.work->Draw(&frame, nullptr);
    rig.work->Draw(nullptr, rig.companion);

    // A second build replaces the first; the update moves it along.
    qmgl::IMemoryAllocator* arena = System::get_character_allocator();
    const int32_t withOne = arena->GetAllocationCount();
    rig.work->CreateAuxiliaryModel(loaded.set);
    EXPECT_NE(rig.work->GetAuxiliaryModel().object, nullptr);
    EXPECT_EQ(arena->GetAllocationCount(), withOne) << "the first model went when the second came";
    rig.work->CreateAuxiliaryModel(nullptr);
    EXPECT_NE(rig.work->GetAuxiliaryModel().object, nullptr) << "a failed build keeps the held model";
    rig.companion->model = rig.main.Model();
    rig.work->Update(testsupport::PlayerStep(), rig.companion);
    rig.work->SetAuxiliaryModel(Graphics::ModelObjectHandle{});
    EXPECT_EQ(rig.work->GetAuxiliaryModel().object, nullptr);
}

// The frames in flight name the auxiliary model in their queue: a replaced
// or cleared one stays in its arena until the render side's passes have
// passed them, then goes on the update side.
TEST(BuddyAuxiliaryModelTest, ALetGoModelOutlivesTheFramesInFlight)
{
    for (const bool replaced : {true, false}) {
        SCOPED_TRACE(replaced ? "replaced" : "cleared");
        CompanionRig rig;
        ASSERT_NE(rig.work, nullptr);
        rig.companion->model = nullptr;
        const testsupport::SetupQueueScope scope(rig.players.Context());
        System::ResourceSetupQueue* queue = scope.Get();
        ASSERT_NE(queue, nullptr);
        AuxiliaryLoadSetScope loaded(AuxiliaryPackage::kModel);
        ASSERT_NE(loaded.set, nullptr);
        qmgl::IMemoryAllocator* arena = System::get_character_allocator();
        const int32_t without = arena->GetAllocationCount();
        rig.work->CreateAuxiliaryModel(loaded.set);
        ASSERT_NE(rig.work->GetAuxiliaryModel().object, nullptr);
        const int32_t withOne = arena->GetAllocationCount();
        Graphics::RenderFrame frame;
        rig.work->Draw(&frame, rig.companion);
        ASSERT_EQ(frame.auxiliaryModelQueue.size(), 1u);

        if (replaced)
            rig.work->CreateAuxiliaryModel(loaded.set);
        else
            rig.work->SetAuxiliaryModel(Graphics::ModelObjectHandle{});
        EXPECT_NE(rig.work->GetAuxiliaryModel().object, frame.auxiliaryModelQueue[0]);
        const int32_t held = arena->GetAllocationCount();
        EXPECT_EQ(held, withOne + (replaced ? withOne - without : 0)) << "the queued model is still in its arena";
        testsupport::ExpectHeldThroughTheFramesInFlight(queue, [arena] { return arena->GetAllocationCount(); }, held);
        EXPECT_EQ(queue->CountDataDestroys(), 0);
    }
}

TEST(BuddyAuxiliaryModelTest, ASetWithoutAModelMakesNoneAndKeepsTheHeldOne)
{
    struct Case {
        const char* name;
        AuxiliaryPackage package;
        bool updated;
        bool passed;
    };
    const Case cases[] = {
        {"no load set", AuxiliaryPackage::kModel, true, false},
        {"set not ready", AuxiliaryPackage::kModel, false, true},
        {"no model package", AuxiliaryPackage::kNoPackage, true, true},
        {"package without entries", AuxiliaryPackage::kNoEntries, true, true},
        {"entry without model data", AuxiliaryPackage::kEntryWithoutModel, true, true},
    };
    for (const Case& c : cases) {
        for (const bool held : {false, true}) {
            CompanionRig rig;
            ASSERT_NE(rig.work, nullptr);
            std::optional<AuxiliaryLoadSetScope> withModel;
            qmgl::CModelObject* before = nullptr;
            if (held) {
                withModel.emplace(AuxiliaryPackage::kModel);
                rig.work->CreateAuxiliaryModel(withModel->set);
                before = rig.work->GetAuxiliaryModel().object;
                ASSERT_NE(before, nullptr) << c.name;
                withModel.reset();
            }
            AuxiliaryLoadSetScope loaded(c.package, c.updated);
            ASSERT_NE(loaded.set, nullptr) << c.name;
            EXPECT_EQ(loaded.set->IsReady(), c.updated) << c.name;
            qmgl::IMemoryAllocator* arena = System::get_character_allocator();
            const int32_t allocations = arena->GetAllocationCount();
            rig.work->CreateAuxiliaryModel(c.passed ? loaded.set : nullptr);
            EXPECT_EQ(rig.work->GetAuxiliaryModel().object, before) << c.name << (held ? ", held" : "");
            EXPECT_EQ(arena->GetAllocationCount(), allocations) << c.name << (held ? ", held" : "");
        }
    }
}

}  // namespace
