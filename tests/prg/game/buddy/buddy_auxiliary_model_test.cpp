// The companion's auxiliary model: queued for the frame only while she is
// drawn, replaced and released with her work.
#include <gtest/gtest.h>

#include "game/buddy/buddy_work.h"
#include "graphics/frame/render_frame.h"
#include "support/companion_rig.h"
#include "support/g1m_model_fixture.h"
#include "system/memory/arenas.h"

namespace {

using testsupport::CompanionRig;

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

    qmgl::CG1MModel* data =
        testsupport::LoadModelImage(testsupport::JointModelFile(3), System::get_character_allocator());
    ASSERT_NE(data, nullptr);
    rig.work->CreateAuxiliaryModel(data);
    qmgl::CModelObject* first = rig.work->GetAuxiliaryModel().object;
    ASSERT_NE(first, nullptr);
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
    rig.work->CreateAuxiliaryModel(data);
    EXPECT_NE(rig.work->GetAuxiliaryModel().object, nullptr);
    EXPECT_EQ(arena->GetAllocationCount(), withOne) << "the first model went when the second came";
    rig.work->CreateAuxiliaryModel(nullptr);
    EXPECT_NE(rig.work->GetAuxiliaryModel().object, nullptr) << "a failed build keeps the held model";
    rig.companion->model = rig.main.Model();
    rig.work->Update(testsupport::PlayerStep(), rig.companion);
    rig.work->SetAuxiliaryModel(Graphics::ModelObjectHandle{});
    EXPECT_EQ(rig.work->GetAuxiliaryModel().object, nullptr);
    data->ReleaseReference();
}

}  // namespace
