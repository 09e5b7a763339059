// The standard per-frame advance of an item: fade, pose, placement and the
// model's own advance, in that order, and nothing without a model.
#include <gtest/gtest.h>

#include <string>

#include "character/model/model_reference.h"
#include "item/item_manager.h"
#include "item/item_object.h"
#include "support/arena_scope.h"
#include "support/item/item_manager_scope.h"
#include "system/memory/arenas.h"

namespace {

std::string g_modelSteps;
float g_placedX = 0.0f;
float g_advancedBy = 0.0f;

const Graphics::ModelOperationTable& SteppedOperations()
{
    static const Graphics::ModelOperationTable table = [] {
        Graphics::ModelOperationTable t;
        t.resetPose = [](qmgl::CModelObject*) { g_modelSteps += "pose "; };
        t.setModelMatrix = [](qmgl::CModelObject*, const Math::Matrix44& m) {
            g_modelSteps += "place ";
            g_placedX = m.r[3].x;
        };
        t.advance = [](qmgl::CModelObject*, float dt) {
            g_modelSteps += "advance";
            g_advancedBy = dt;
        };
        return t;
    }();
    return table;
}

TEST(ItemUpdateTest, TheStepPosesPlacesAndAdvancesTheModel)
{
    testsupport::ArenaScope arenas;
    testsupport::ItemManagerScope items;
    Item::WorkHolder holder;
    Item::MakeWork<Item::ItemWork>(&holder, System::get_game_allocator());
    Item::ItemObject* item = Item::CreateItemObject(&holder, Item::kDefaultWorkTag, 2, 1, nullptr);
    ASSERT_NE(item, nullptr);
    item->fade.StartFadeOut(1.0f, 0.0f);
    const float remaining = item->fade.fadeOutRemaining;

    g_modelSteps.clear();
    Item::UpdateItems(0.25f);
    EXPECT_EQ(g_modelSteps, "");
    EXPECT_EQ(item->fade.fadeOutRemaining, remaining) << "without a model nothing advances";

    int modelToken = 0;
    item->model = Item::ItemModelHolder{nullptr, reinterpret_cast<qmgl::CModelObject*>(&modelToken),
                                        &SteppedOperations()};
    item->world.r[3] = {4.0f, 0.0f, 0.0f, 1.0f};
    Item::UpdateItems(0.25f);
    EXPECT_EQ(g_modelSteps, "pose place advance");
    EXPECT_EQ(g_placedX, 4.0f) << "placed at the item's world matrix";
    EXPECT_EQ(g_advancedBy, 0.25f);
    EXPECT_LT(item->fade.fadeOutRemaining, remaining) << "the fade runs";
    item->model = Item::ItemModelHolder{};
}

}  // namespace
