// The facial-value table after the conditions: the setter of the kind a
// model reports writes its value and raises the set mark.
#include <gtest/gtest.h>

#include "graphics/model/game_model_object.h"
#include "game/story/event_script/handler_table.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "support/model/g1m_model_fixture.h"
#include "support/recording_allocator.h"

namespace {

namespace ES = Game::Story::EventScript;

TEST(FacialValueSettersTest, TheReportedKindsSetterWritesTheValueAndMark)
{
    testsupport::RecordingAllocator allocator;
    qmgl::CG1MModel* data = testsupport::LoadModelImage(testsupport::JointModelFile(1), &allocator);
    ASSERT_NE(data, nullptr);
    Graphics::ModelObjectHandle model = Graphics::CreateModelObject(&allocator, data, nullptr, nullptr, nullptr);
    ASSERT_NE(model.object, nullptr);
    const int32_t kind = model.control->getKind(model.object);
    ASSERT_EQ(kind, Graphics::kPlainModel);
    const ES::FacialValueSetter setter = ES::FindFacialValueSetter(kind);
    ASSERT_NE(setter, nullptr);
    const Graphics::GameModelState& state = static_cast<Graphics::ModelObject*>(model.object)->state;
    EXPECT_EQ(state.facialValueSet, 0);
    setter(0.75f, model.object);
    EXPECT_EQ(state.facialValue, 0.75f);
    EXPECT_EQ(state.facialValueSet, 1);
    Graphics::DestroyModelObject(&model);
    data->ReleaseReference();
}

}  // namespace
