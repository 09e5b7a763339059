// The standard draw of an item: which frame queues its flags, fade and
// owner send its model to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/character_manager.h"
#include "character/character_types.h"
#include "character/model/model_reference.h"
#include "graphics/frame/render_frame.h"
#include "graphics/model/game_model_object.h"
#include "item/item_manager.h"
#include "item/item_model_install.h"
#include "item/item_object.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "support/arena_scope.h"
#include "support/model/g1m_model_fixture.h"
#include "support/item/item_manager_scope.h"
#include "support/recording_allocator.h"
#include "support/setup_queue_scope.h"
#include "system/memory/arenas.h"

namespace {

Graphics::ModelFrameRecord g_itemDrawRecord;

const Graphics::ModelOperationTable& ItemDrawOperations()
{
    static const Graphics::ModelOperationTable table = [] {
        Graphics::ModelOperationTable t;
        t.getDrawRecord = [](qmgl::CModelObject*, Graphics::RenderFrame*) { return &g_itemDrawRecord; };
        return t;
    }();
    return table;
}

uint32_t FindType(bool spectral)
{
    for (uint32_t type = 0; type < 80; ++type)
        if (((Character::GetCharacterTraits(type) & Character::kTraitSpectral) != 0) == spectral)
            return type;
    return 0;
}

class ItemDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Character::CharacterManager::Initialize();
        m_data = testsupport::LoadModelImage(testsupport::JointModelFile(3), System::get_character_allocator());
        ASSERT_NE(m_data, nullptr);
        m_model = Graphics::CreateModelObject(System::get_character_allocator(), m_data, nullptr, nullptr, nullptr);
        ASSERT_NE(m_model.object, nullptr);
    }
    void TearDown() override
    {
        Item::ReleaseAllItems();
        Character::CharacterManager::Shutdown();
        Graphics::DestroyModelObject(&m_model);
        if (m_data != nullptr)
            m_data->ReleaseReference();
    }
    // The queues that hold the model: d(eferred) f(orward) g(host) s(hadow) p (spot shadow).
    std::string Queues(const Graphics::RenderFrame& frame) const
    {
        std::string out;
        const struct {
            char name;
            Graphics::ModelQueueId queue;
        } queues[] = {{'d', Graphics::kDeferredQueue},     {'f', Graphics::kForwardQueue},
                      {'g', Graphics::kGhostQueue},        {'s', Graphics::kExtraShadowQueue},
                      {'p', Graphics::kContactShadowQueue}};
        for (const auto& q : queues)
            for (qmgl::CModelObject* model : frame.modelQueues[q.queue])
                if (model == m_model.object)
                    out += q.name;
        return out;
    }

    testsupport::ArenaScope m_arenas;
    testsupport::ItemManagerScope m_items;
    qmgl::CG1MModel* m_data = nullptr;
    Graphics::ModelObjectHandle m_model;
};

TEST_F(ItemDrawTest, TheQueuesFollowTheFlagsTheFadeAndTheOwner)
{
    struct Case {
        const char* name;
        bool ghostOwner;
        uint8_t mainPass, forwardPass, shadow, spotShadow;
        float mainAlpha;
        bool fadedOut;
        const char* queues;
    };
    const Case cases[] = {
        {"a plain item with every flag", false, 1, 1, 1, 1, 1.0f, false, "dfsp"},
        {"spot shadows only with shadows", false, 1, 1, 0, 1, 1.0f, false, "df"},
        {"shadows without spot shadows", false, 0, 0, 1, 0, 1.0f, false, "s"},
        {"main alpha 0: no main pass", false, 1, 1, 1, 0, 0.0f, false, "fs"},
        {"faded out: nothing at all", false, 1, 1, 1, 1, 1.0f, true, ""},
        {"a ghost's item: only as a ghost", true, 1, 1, 1, 1, 1.0f, false, "g"},
        {"a ghost's item off the main pass: nothing", true, 0, 1, 1, 1, 1.0f, false, ""},
    };
    uint16_t id = 1;
    for (const Case& c : cases) {
        Character::CharacterObject* owner = Character::CharacterManager::CreateCharacter(
            static_cast<int32_t>(FindType(c.ghostOwner)), id++, 0);
        ASSERT_NE(owner, nullptr) << c.name;
        Item::WorkHolder holder;
        Item::MakeWork<Item::ItemWork>(&holder, System::get_game_allocator());
        Item::ItemObject* item = Item::CreateItemObject(&holder, Item::kDefaultWorkTag, 2, 1, owner);
        ASSERT_NE(item, nullptr);
        item->model = Item::ItemModelHolder{nullptr, m_model.object, &ItemDrawOperations()};
        item->mainPass = c.mainPass;
        item->forwardPass = c.forwardPass;
        item->shadow = c.shadow;
        item->spotShadow = c.spotShadow;
        item->mainPassAlpha = c.mainAlpha;
        if (c.fadedOut)
            item->fade.StartFadeOut(1.0f, 1.0f);
        Graphics::RenderFrame frame;
        Item::DrawItems(&frame);
        EXPECT_EQ(Queues(frame), c.queues) << c.name;
        item->model = Item::ItemModelHolder{};
        Item::ReleaseAllItems();
    }
}

TEST_F(ItemDrawTest, AnItemWithoutAModelDrawsNothing)
{
    Item::WorkHolder holder;
    Item::MakeWork<Item::ItemWork>(&holder, System::get_game_allocator());
    ASSERT_NE(Item::CreateItemObject(&holder, Item::kDefaultWorkTag, 2, 1, nullptr), nullptr);
    Graphics::RenderFrame frame;
    Item::DrawItems(&frame);
    for (const auto& queue : frame.modelQueues)
        EXPECT_TRUE(queue.empty());
}

// The frames in flight queue an item's model itself: a model the item lets
// go of, for another one or with the item, stays in its allocator until the
// render side's passes have passed those frames, then goes on the update
// side.
TEST_F(ItemDrawTest, ALetGoModelOutlivesTheFramesInFlight)
{
    for (const bool replaced : {true, false}) {
        SCOPED_TRACE(replaced ? "replaced" : "with its item");
        testsupport::RecordingAllocator arena;
        const testsupport::SetupQueueScope scope(m_arenas.Context());
        System::ResourceSetupQueue* queue = scope.Get();
        ASSERT_NE(queue, nullptr);
        Item::WorkHolder holder;
        Item::MakeWork<Item::ItemWork>(&holder, System::get_game_allocator());
        Item::ItemObject* item = Item::CreateItemObject(&holder, Item::kDefaultWorkTag, 2, 1, nullptr);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(Item::InstallItemModel(item, &arena, m_data));
        const int64_t one = arena.LiveCount();
        item->mainPass = 1;
        Graphics::RenderFrame frame;
        Item::DrawItems(&frame);
        ASSERT_EQ(frame.modelQueues[Graphics::kDeferredQueue].size(), 1u);
        EXPECT_EQ(frame.modelQueues[Graphics::kDeferredQueue][0], item->model.model);
        if (replaced)
            ASSERT_TRUE(Item::InstallItemModel(item, &arena, m_data));
        else
            Item::ReleaseAllItems();
        const int64_t held = arena.LiveCount();
        EXPECT_EQ(held, replaced ? 2 * one : one) << "the queued model is still in its allocator";
        testsupport::ExpectHeldThroughTheFramesInFlight(queue, [&arena] { return arena.LiveCount(); }, held);
        EXPECT_EQ(arena.LiveCount(), held - one);
        // What is left goes with the scope's flush, before its allocator.
        Item::ReleaseAllItems();
    }
}

}  // namespace
