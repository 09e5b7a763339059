#include "game/camera/camera_tuning_pages.h"

#include <string>

#include <gtest/gtest.h>

#include "game/debug/debug_menu_item.h"
#include "game/debug/debug_menu_value_property.h"
#include "game/camera/camera_tuning.h"
#include "support/recording_allocator.h"

namespace {

using Debug::DebugMenu;
using Debug::DebugMenuValueProperty;
using FloatProperty = DebugMenuValueProperty<float>;
using IntProperty = DebugMenuValueProperty<int32_t>;

template <class T>
Debug::DebugMenuEntryDescriptor<T> TestEntry(const char* label, T step, T minimum, T maximum)
{
    return Debug::DebugMenuEntryDescriptor<T>{label,
                                              std::char_traits<char>::length(label),
                                              {{+[](DebugMenuValueProperty<T>* p, T v) { p->SetStep(v); }, step},
                                               {+[](DebugMenuValueProperty<T>* p, T v) { p->SetMinimum(v); }, minimum},
                                               {+[](DebugMenuValueProperty<T>* p, T v) { p->SetMaximum(v); }, maximum}}};
}

// The menu's allocator for one test, and back to the C heap after it.
class MenuAllocatorScope {
public:
    explicit MenuAllocatorScope(qmgl::IMemoryAllocator* a) { Debug::SetDebugMenuAllocator(a); }
    ~MenuAllocatorScope() { Debug::SetDebugMenuAllocator(nullptr); }
};

TEST(TuningPageProperties, StepsWrapsAndSnapsOnEitherType)
{
    enum Op { kUp, kDown, kUpBy8 };
    struct Case {
        const char* name;
        bool isInt;
        float step, minimum, maximum;
        float start;
        Op op;
        float expected;
    } cases[] = {
        {"int wraps past the maximum", true, 1, 0, 100, 100, kUp, 0},
        {"int repeat stops at the end", true, 1, 0, 100, 95, kUpBy8, 100},
        {"int wraps below the minimum", true, 1, 0, 100, 0, kDown, 100},
        {"float stays at the maximum", false, 1, 0, 10, 10, kUp, 10},
        {"float stays at the minimum", false, 0.01f, 0.01f, 100, 0.01f, kDown, 0.01f},
        {"float snaps to the step grid", false, 0.01f, 0.01f, 100, 2.004f, kUp, 2.01f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DebugMenu page("p", 1);
        int32_t i = static_cast<int32_t>(c.start);
        float f = c.start;
        if (c.isInt) {
            IntProperty* p = page.AddIntProperty(
                TestEntry<int32_t>("i", static_cast<int32_t>(c.step), static_cast<int32_t>(c.minimum),
                                   static_cast<int32_t>(c.maximum)),
                &i);
            ASSERT_NE(p, nullptr);
            c.op == kUp ? p->Increment() : c.op == kDown ? p->Decrement() : p->IncrementRepeat(8);
            EXPECT_EQ(i, static_cast<int32_t>(c.expected));
        } else {
            FloatProperty* p = page.AddFloatProperty(TestEntry<float>("f", c.step, c.minimum, c.maximum), &f);
            ASSERT_NE(p, nullptr);
            c.op == kUp ? p->Increment() : c.op == kDown ? p->Decrement() : p->IncrementRepeat(8);
            EXPECT_NEAR(f, c.expected, 1e-6f);
        }
        EXPECT_EQ(page.GetChildren().size(), 1u);
        EXPECT_EQ(page.GetChildren()[0]->control, &page) << "the page is the parent";
    }
}

TEST(TuningPageProperties, ResetWatchAndOutsideChangesOnARecordField)
{
    Game::Camera::WalkCameraParam& r = Game::Camera::GetWalkCameraParam(0);
    const Game::Camera::WalkCameraParam saved = r;
    {
        DebugMenu page("walk", 4);
        Game::Camera::BuildWalkTuningPage(&r, &page);
        auto* fov = static_cast<FloatProperty*>(page.GetChildren()[22]);
        ASSERT_EQ(fov->GetLabel(), "fov(DEG)");
        fov->Increment();
        EXPECT_FLOAT_EQ(r.fov, 42.1f);
        fov->Reset();
        EXPECT_FLOAT_EQ(r.fov, 42.0f) << "back to the value at page-build time, written back";
        fov->flags |= FloatProperty::kWatch;
        fov->Increment();
        EXPECT_FLOAT_EQ(fov->value, 42.1f);
        EXPECT_FLOAT_EQ(r.fov, 42.0f) << "a watching property does not write";
        fov->flags &= ~FloatProperty::kWatch;
        fov->SetValue(50.0f);
        EXPECT_FLOAT_EQ(r.fov, 50.0f);
        fov->HandleInput(Debug::DebugMenuInput{});
        EXPECT_NE(fov->flags & FloatProperty::kEdited, 0) << "edited during the next pass";
        fov->HandleInput(Debug::DebugMenuInput{});
        EXPECT_EQ(fov->flags & FloatProperty::kEdited, 0) << "and only that one";
    }
    r = saved;
}

TEST(TuningPages, ADestroyedPageLeavesNoPointerInTheRecords)
{
    Game::Camera::FpsCameraParam& fps = Game::Camera::GetFpsCameraParam(0);
    Game::Camera::GraspFpsCameraParam& grasp = Game::Camera::GetGraspFpsCameraParam();
    const float lockon = fps.lockonFov, speed = fps.fovSpeed;
    auto* page = new DebugMenu("fps", 3);
    Game::Camera::BuildFpsTuningPage(&fps, page);
    Game::Camera::BuildGraspFpsTuningPage(&grasp, page);
    ASSERT_NE(fps.lockonFovProperty, nullptr);
    ASSERT_NE(grasp.offsetProperties[5], nullptr);
    Game::Camera::SetFpsLockonFov(30.0f);
    EXPECT_FLOAT_EQ(fps.lockonFovProperty->value, 30.0f) << "the page shows it";
    delete page;
    EXPECT_EQ(fps.lockonFovProperty, nullptr);
    EXPECT_EQ(fps.fovSpeedProperty, nullptr);
    EXPECT_EQ(grasp.lookAtObjectIdProperty, nullptr);
    for (FloatProperty* p : grasp.offsetProperties)
        EXPECT_EQ(p, nullptr);
    // Writing after the page went touches only the record.
    Game::Camera::SetFpsLockonFov(31.0f);
    Game::Camera::SetFpsFovSpeed(3.0f);
    Game::Camera::SyncGraspFpsTuningPage();
    EXPECT_FLOAT_EQ(fps.lockonFov, 31.0f);
    fps.lockonFov = lockon;
    fps.fovSpeed = speed;
}

TEST(TuningPages, ABuilderKeepsEarlierEntriesWhenAnAllocationFails)
{
    testsupport::RecordingAllocator menuArena;
    MenuAllocatorScope scope(&menuArena);
    Game::Camera::FpsCameraParam& fps = Game::Camera::GetFpsCameraParam(0);
    struct Case {
        const char* name;
        int32_t passes, failures;
        size_t entries;
        bool lockon, speed;
    } cases[] = {
        {"all fit", 1000, 0, 21, true, true},
        {"only lockon fails", 10, 1, 20, false, true},
        {"everything from lockon on fails", 10, 1000, 10, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DebugMenu page("fps", 3);
        menuArena.FailAfter(c.passes, c.failures);
        Game::Camera::BuildFpsTuningPage(&fps, &page);
        menuArena.FailNext(0);
        EXPECT_EQ(page.GetChildren().size(), c.entries);
        EXPECT_EQ(page.GetChildren()[9]->GetLabel(), "fov(DEG)");
        EXPECT_EQ(fps.lockonFovProperty != nullptr, c.lockon);
        EXPECT_EQ(fps.fovSpeedProperty != nullptr, c.speed);
    }
    EXPECT_EQ(fps.lockonFovProperty, nullptr);
    EXPECT_EQ(menuArena.LiveCount(), 0) << "the pages gave their entries back to the menu's allocator";
}

TEST(TuningPages, StandHeightsGetFourSubPagesInTableOrder)
{
    DebugMenu page("heights", 7);
    Game::Camera::BuildStandHeightPages(&page);
    const char* names[] = {"VOZI", "DIZ", "VUD", "ZAVURO"};
    ASSERT_EQ(page.GetChildren().size(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(names[i]);
        DebugMenu* sub = page.GetChildren()[i]->GetSubMenu();
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(sub->GetLabel(), names[i]);
        ASSERT_EQ(sub->GetChildren().size(), 1u);
        auto* rate = static_cast<FloatProperty*>(sub->GetChildren()[0]);
        EXPECT_EQ(rate->GetLabel(), "stand height rate");
        EXPECT_EQ(rate->variable, &Game::Camera::GetStandHeightRateEntry(i).rate);
        EXPECT_FLOAT_EQ(rate->maximum, 2.0f);
    }
}

TEST(TuningPages, TheGraspPageAndItsRecordTakeEachOthersChanges)
{
    Game::Camera::GraspFpsCameraParam& r = Game::Camera::GetGraspFpsCameraParam();
    const Game::Camera::GraspFpsCameraParam saved = r;
    {
        DebugMenu page("grasp", 5);
        Game::Camera::BuildGraspFpsTuningPage(&r, &page);
        ASSERT_EQ(page.GetChildren().size(), 12u);
        IntProperty* oid = r.lookAtObjectIdProperty;
        ASSERT_NE(oid, nullptr);
        EXPECT_EQ(oid->variable, nullptr) << "unbound";
        r.eyeOffset.y = 12.5f;  // as the camera copies a grasp
        Game::Camera::SyncGraspFpsTuningPage();
        EXPECT_FLOAT_EQ(r.offsetProperties[4]->value, 12.5f) << "the page shows the record";
        oid->Increment();  // an edit on the page
        ASSERT_NE(oid->flags & IntProperty::kEdited, 0);
        Game::Camera::SyncGraspFpsTuningPage();
        EXPECT_EQ(r.lookAtObjectId, oid->value) << "the record takes the edit";
    }
    r = saved;
}

TEST(TuningPages, TwentyFourFactoriesBindTheirRecords)
{
    for (int32_t i = 0; i < Game::Camera::kTuningPageFactoryCount; ++i)
        EXPECT_NE(Game::Camera::GetTuningPageFactory(i), nullptr) << i;
    EXPECT_EQ(Game::Camera::GetTuningPageFactory(24), nullptr);
    DebugMenu page("walk 7", 6);
    Game::Camera::GetTuningPageFactory(22)(&page);
    auto* centerY = static_cast<FloatProperty*>(page.GetChildren()[1]);
    EXPECT_EQ(centerY->variable, &Game::Camera::GetWalkCameraParam(7).centerOffset.y);
    EXPECT_EQ(page.GetChildren().size(), 30u);
}

}  // namespace
