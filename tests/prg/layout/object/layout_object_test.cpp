// The layout handle over a layout built in memory: part instances cloned
// once per index with their pane animations, dummy panes, name prefixes,
// animations by name, texts with the keyboard rules, colours, hit tests
// and following handles.
#include "layout/object/layout_object.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "layout/resource/layout_data_resource.h"
#include "layout/layout_system.h"
#include "layout/object/layout_lookup_misses.h"
#include "layout/message/msg_manager.h"
#include "qmgl/scl/animation/animation.h"
#include "qmgl/scl/animation/animation_data.h"
#include "qmgl/scl/fake_texture.h"
#include "qmgl/scl/pane/text/text_box_pane.h"
#include "qmgl/scl/pane/texture_map.h"
#include "support/input/game_input_rig.h"
#include "support/layout/pane_tree_builder.h"
#include "support/recording_allocator.h"

namespace {

using Layout::LayoutObject;
using qmgl::scl::CPane;
using testsupport::AnimationSpec;
using testsupport::PaneGroupSpec;
using testsupport::MakePane;
using testsupport::PaneSpec;

constexpr int32_t kNull = 0;
constexpr int32_t kPicture = 1;
constexpr int32_t kTextBox = 2;
constexpr int32_t kWindow = 3;

PaneSpec ScreenTree()
{
    PaneSpec item = MakePane("item", kNull);
    item.children = {MakePane("icon", kPicture), MakePane("label", kTextBox, 100, 20), MakePane("dummy_mark", kPicture)};
    item.children[0].x = 5.0f;
    PaneSpec frame = MakePane("frame", kWindow, 40, 20, 100.0f, 50.0f);
    PaneSpec root = MakePane("root", kNull, 640, 480);
    root.children = {item, MakePane("list", kNull), MakePane("dummy_top", kPicture), frame,
                     MakePane("title", kTextBox, 200, 20)};
    return root;
}

class LayoutObjectTest : public testsupport::GameInputRig {
protected:
    void SetUp() override
    {
        GameInputRig::SetUp();
        Frame();
        qmgl::scl::CLayout* layout =
            builder.Build(ScreenTree(), {PaneGroupSpec{"g_item", {"icon", "label"}}, PaneGroupSpec{"g_frame", {"frame"}}},
                          {AnimationSpec{"appear", 0, 10, 0, {"g_item"}}, AnimationSpec{"fade", 5, 25, 0, {"g_frame"}}});
        ASSERT_NE(layout, nullptr);
        instance.SetLayout(layout);
    }
    void TearDown() override
    {
        instance.Release();
        GameInputRig::TearDown();
    }
    void ConnectPad()
    {
        env.backend.ConnectGamepad(0);
        Frame();
        ASSERT_TRUE(System::Input::IsPadConnected(0));
    }
    qmgl::scl::CLayout* LayoutOf() { return instance.GetLayout(); }
    std::u16string TextOf(const char* pane)
    {
        const CPane* found = LayoutOf()->FindPane(pane);
        const char16_t* text = found != nullptr ? static_cast<const qmgl::scl::CTextBoxPane*>(found)->GetCurrentText()
                                                : nullptr;
        return text != nullptr ? std::u16string(text) : u"<null>";
    }

    testsupport::RecordingAllocator heap;
    testsupport::PaneTreeBuilder builder{&heap};
    Layout::LayoutInstance instance;
};

TEST_F(LayoutObjectTest, APartIsClonedOnceUnderItsIndexedRoot)
{
    LayoutObject row;
    row.Setup(&instance, nullptr, Layout::kHandlePartFree, "item", "list", 7, nullptr, nullptr);
    EXPECT_EQ(row.GetKind(), Layout::kHandlePart) << "kind 2 is stored as 1";
    CPane* root = LayoutOf()->FindPane("07_item_RootNull");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetParent(), LayoutOf()->FindPane("list"));
    EXPECT_EQ(row.GetRootPane(), root);
    ASSERT_NE(row.GetPartTopPane(), nullptr);
    EXPECT_STREQ(row.GetPartTopPane()->GetName(), "07_item");
    EXPECT_EQ(row.GetPartTopPane()->GetParent(), root);
    ASSERT_EQ(row.GetPartTopPane()->GetChildCount(), 3u);
    EXPECT_STREQ(row.GetPartTopPane()->GetChild(2)->GetName(), "07_dummy_mark");
    EXPECT_EQ(LayoutOf()->FindPane("item")->GetChildCount(), 3u) << "the template keeps its children";
    CPane* icon = row.FindPane("icon");
    ASSERT_NE(icon, nullptr) << "names are looked up with the index prefix";
    EXPECT_STREQ(icon->GetName(), "07_icon");
    EXPECT_EQ(icon->GetParent(), row.GetPartTopPane());
    EXPECT_FLOAT_EQ(icon->GetTranslation().x, 5.0f);

    const uint32_t panes = LayoutOf()->GetPaneCount();
    LayoutObject again;
    again.Setup(&instance, nullptr, Layout::kHandlePart, "item", "list", 7, nullptr, nullptr);
    EXPECT_EQ(LayoutOf()->GetPaneCount(), panes) << "a second Setup finds the instance";
    EXPECT_EQ(again.GetPartTopPane(), row.GetPartTopPane());

    LayoutObject wide;
    wide.Setup(&instance, nullptr, Layout::kHandlePart, "item", nullptr, 123, nullptr, nullptr);
    ASSERT_NE(LayoutOf()->FindPane("123_item_RootNull"), nullptr);
    EXPECT_EQ(LayoutOf()->FindPane("123_item_RootNull")->GetParent(), LayoutOf()->GetRootPane());
    EXPECT_NE(wide.FindPane("label"), nullptr);
}

TEST_F(LayoutObjectTest, NamesTheLayoutLacksAreRecordedOnceInTheFormLookedUp)
{
    Layout::TakeLookupMisses();
    LayoutObject screen;
    screen.Setup(&instance, nullptr, Layout::kHandleLayout, nullptr, nullptr, -1, nullptr, nullptr);
    LayoutObject row;
    row.Setup(&instance, nullptr, Layout::kHandlePart, "item", "list", 3, nullptr, nullptr);
    EXPECT_NE(screen.FindPane("title"), nullptr);
    EXPECT_NE(row.FindPane("icon"), nullptr);
    screen.PrepareAnimation("appear");
    row.PrepareAnimation("appear");
    EXPECT_TRUE(Layout::TakeLookupMisses().empty()) << "found names are not misses";

    screen.SetPaneVisible("banner", false);
    screen.SetPaneAlpha("banner", 0);
    row.SetPaneVisible("title", false);  // outside the part's sub-tree
    screen.PlayAnimation("vanish", 1.0f, true);
    row.PrepareAnimation("vanish");
    const std::vector<std::string> expected = {"pane banner", "pane 03_title", "animation vanish",
                                               "animation 03_vanish"};
    EXPECT_EQ(Layout::TakeLookupMisses(), expected);
    EXPECT_TRUE(Layout::TakeLookupMisses().empty()) << "taking clears";

    for (int32_t i = 0; i < static_cast<int32_t>(Layout::kMostLookupMisses) + 5; ++i)
        screen.FindPane(("missing_" + std::to_string(i)).c_str());
    EXPECT_EQ(Layout::TakeLookupMisses().size(), Layout::kMostLookupMisses);
}

TEST_F(LayoutObjectTest, PaneAnimationsOfThePartTargetTheClones)
{
    LayoutObject row;
    row.Setup(&instance, nullptr, Layout::kHandlePart, "item", "list", 0, nullptr, nullptr);
    const qmgl::scl::CPaneGroup* group = LayoutOf()->FindGroup("00_g_item");
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetPaneCount(), 2u);
    EXPECT_EQ(group->GetPane(0), row.FindPane("icon"));
    EXPECT_EQ(group->GetPane(1), row.FindPane("label"));
    EXPECT_EQ(LayoutOf()->FindGroup("00_g_frame"), nullptr) << "groups outside the part are not copied";

    row.PrepareAnimation("appear");
    EXPECT_EQ(row.GetCurrentAnimation(), nullptr) << "prepared, not current";
    qmgl::scl::CAnimation* prepared = row.FindAnimationInstance("00_appear");
    ASSERT_NE(prepared, nullptr);
    const uint32_t instances = LayoutOf()->GetAnimationCount();
    row.PlayAnimation("appear", 2.0f, true);
    EXPECT_EQ(LayoutOf()->GetAnimationCount(), instances) << "the prepared instance is played";
    qmgl::scl::CAnimation* played = row.GetCurrentAnimation();
    EXPECT_EQ(played, prepared);
    ASSERT_NE(played, nullptr);
    ASSERT_NE(played->GetResource(), nullptr);
    EXPECT_TRUE(played->GetResource()->HasName("00_appear"));
    ASSERT_EQ(played->GetResource()->GetGroupCount(), 1u);
    EXPECT_EQ(played->GetResource()->GetGroup(0), group);
    EXPECT_EQ(played->GetResource()->GetLastFrame(), 10);
    EXPECT_EQ(row.FindAnimationInstance("00_appear"), played);
}

TEST_F(LayoutObjectTest, DummyPanesAreHiddenOutsidePartInstances)
{
    LayoutObject row;
    row.Setup(&instance, nullptr, Layout::kHandlePart, "item", "list", 0, nullptr, nullptr);
    EXPECT_TRUE(LayoutOf()->FindPane("00_dummy_mark")->IsVisibleInTree());
    LayoutObject whole;
    whole.Setup(&instance, nullptr, Layout::kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
    EXPECT_FALSE(whole.IsPaneVisible("dummy_top"));
    EXPECT_FALSE(whole.IsPaneVisible("dummy_mark"));
    EXPECT_TRUE(whole.IsPaneVisible("00_dummy_mark")) << "the clone carries the index prefix";
    EXPECT_TRUE(whole.IsPaneVisible("frame"));
}

TEST_F(LayoutObjectTest, PlayingTheCurrentNameDoesNotRewindAndSpeedsAreHalved)
{
    LayoutObject whole;
    whole.Setup(&instance, nullptr, Layout::kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
    whole.PlayAnimation("fade", 2.0f, true);
    qmgl::scl::CAnimation* fade = whole.GetCurrentAnimation();
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->GetStep(), 1.0f);
    EXPECT_TRUE(whole.IsAnimationPlaying());
    EXPECT_EQ(whole.GetAnimationFrameCount(), 20);
    fade->SetFrame(12.0f, false);
    whole.PlayAnimation("fade", 2.0f, true);
    EXPECT_EQ(whole.GetCurrentAnimation(), fade);
    EXPECT_FLOAT_EQ(fade->GetFrame(), 12.0f) << "the current animation keeps its frame";

    whole.PlayAnimation("appear", 1.0f, true);
    EXPECT_NE(whole.GetCurrentAnimation(), fade);
    EXPECT_FALSE(fade->IsPlaying()) << "the previous animation is stopped";

    whole.StopAnimation();
    EXPECT_EQ(whole.GetCurrentAnimation(), nullptr);
    EXPECT_FALSE(whole.IsAnimationPlaying());
}

TEST_F(LayoutObjectTest, SeekClampsThePositionToTheRange)
{
    LayoutObject whole;
    whole.Setup(&instance, nullptr, Layout::kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
    struct Case {
        float position;
        float frame;
    };
    const Case cases[] = {{1.5f, 25.0f}, {-0.2f, 5.0f}, {0.5f, 15.0f}};
    for (const Case& c : cases) {
        whole.SeekAnimation("fade", c.position);
        ASSERT_NE(whole.GetCurrentAnimation(), nullptr);
        EXPECT_FLOAT_EQ(whole.GetCurrentAnimation()->GetFrame(), c.frame) << c.position;
        EXPECT_FALSE(whole.IsAnimationPlaying()) << "a sought animation is held";
    }
}

// Frame operations by name start the animation when none runs, place the
// frame from the range's start, and stop it for a negative frame.
TEST_F(LayoutObjectTest, FrameOperationsByNameHoldTheirFrame)
{
    LayoutObject whole;
    whole.Setup(&instance, nullptr, Layout::kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
    struct Case {
        const char* name;
        void (*apply)(LayoutObject*);
        float frame;  // -1: stopped where it was
        bool playing;
    };
    const Case cases[] = {
        {"offset 3", [](LayoutObject* o) { o->SetAnimationOffsetByName("fade", 3); }, 8.0f, true},
        {"time 2.5", [](LayoutObject* o) { o->SetAnimationTimeByName("fade", 2.5f); }, 7.5f, true},
        {"frame 9", [](LayoutObject* o) { o->SetAnimationFrameByName("fade", 9); }, 9.0f, true},
        {"jump -1", [](LayoutObject* o) { o->JumpAnimationFrame(-1); }, -1.0f, false},
        {"set 6", [](LayoutObject* o) { o->SetAnimationFrame(6); }, 6.0f, false},
        {"set -2", [](LayoutObject* o) { o->SetAnimationFrameF(-2.0f); }, -1.0f, false},
    };
    for (const Case& c : cases) {
        whole.PlayAnimation("fade", 1.0f, true);
        qmgl::scl::CAnimation* fade = whole.GetCurrentAnimation();
        ASSERT_NE(fade, nullptr);
        fade->SetFrame(20.0f, false);
        c.apply(&whole);
        ASSERT_EQ(whole.GetCurrentAnimation(), fade) << c.name;
        EXPECT_FLOAT_EQ(fade->GetFrame(), c.frame < 0.0f ? 20.0f : c.frame) << c.name;
        EXPECT_EQ(whole.IsAnimationPlaying(), c.playing) << c.name;
        whole.StopAnimation();
    }
}

TEST_F(LayoutObjectTest, WithoutAPadButtonGlyphsWidenAndTheLengthIsDropped)
{
    LayoutObject whole;
    whole.Setup(&instance, nullptr, Layout::kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
    ASSERT_FALSE(System::Input::IsPadConnected(0));
    whole.SetText("title", u"^20~09~", 3);
    EXPECT_EQ(TextOf("title"), u"^20~44~^20~45~^20~43~^20~46~");

    std::u16string many;
    for (int i = 0; i < 146; ++i)
        many += u"^20~00~";
    whole.SetText("title", many.c_str(), 4);
    EXPECT_EQ(TextOf("title").size(), 4088u) << "146 codes widen in full";

    int32_t id = 2015;
    LayoutObject::RemapMessageId(&id);
    EXPECT_EQ(id, 2136);
}

TEST_F(LayoutObjectTest, AMessageTextRemembersItsRemappedId)
{
    LayoutObject whole;
    whole.Setup(&instance, nullptr, Layout::kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
    Message::MsgManager* messages = Message::MsgManager::GetInstance();
    const int32_t before = messages->GetEntryIndex();
    const std::u16string text = TextOf("title");
    whole.SetMessageText("title", 2015, false);
    EXPECT_EQ(messages->GetEntryIndex(), before);
    whole.SetMessageText("title", 2015, true);
    EXPECT_EQ(messages->GetEntryIndex(), 2136) << "the keyboard id is the one remembered";
    EXPECT_EQ(TextOf("title"), text) << "no file is loaded: the pane keeps its text";
    messages->SetEntryIndex(before);
}

TEST_F(LayoutObjectTest, WithAPadTextAndLengthPassUnchanged)
{
    ConnectPad();
    LayoutObject whole;
    whole.Setup(&instance, nullptr, Layout::kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
    whole.SetText("title", u"^20~09~", 3);
    EXPECT_EQ(TextOf("title"), u"^20") << "the given length stands";
    int32_t id = 2015;
    LayoutObject::RemapMessageId(&id);
    EXPECT_EQ(id, 2015);
}

TEST_F(LayoutObjectTest, ColoursAndTextModesGoOnlyToPanesOfTheirKind)
{
    LayoutObject whole;
    whole.Setup(&instance, nullptr, Layout::kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
    CPane* title = LayoutOf()->FindPane("title");
    CPane* icon = LayoutOf()->FindPane("icon");
    const uint32_t titleBefore = title->GetVertexColor(0);
    whole.SetPaneColor("title", 1, 2, 3, 4);
    EXPECT_EQ(title->GetVertexColor(0), titleBefore) << "a text pane takes no picture colour";
    whole.SetTextColor("title", 255, 128, 0);
    for (int32_t corner = 0; corner < 4; ++corner)
        EXPECT_EQ(title->GetVertexColor(corner), 0xFF0037FFu) << corner;
    whole.SetPaneColor("icon", 1, 2, 3, 4);
    EXPECT_EQ(icon->GetVertexColor(3), 0x04030201u);
    const uint32_t iconBefore = icon->GetVertexColor(0);
    whole.SetTextColor("icon", 9, 9, 9);
    EXPECT_EQ(icon->GetVertexColor(0), iconBefore);

    auto* box = static_cast<qmgl::scl::CTextBoxPane*>(title);
    whole.SetTextMode("title", true);
    EXPECT_EQ(box->GetTextStyle(0)->textMode, 1);
    whole.SetTextMode("title", false);
    EXPECT_EQ(box->GetTextStyle(0)->textMode, 2);
}

TEST_F(LayoutObjectTest, HitTestsTakeTheLeftEdgeAndLeaveTheRight)
{
    LayoutObject whole;
    whole.Setup(&instance, nullptr, Layout::kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
    struct Case {
        int32_t x;
        int32_t y;
        bool inside;
    };
    const Case cases[] = {{80, 50, true}, {120, 50, false}, {119, 59, true}, {100, 60, false}, {100, 40, true}};
    for (const Case& c : cases)
        EXPECT_EQ(whole.IsPointInPane("frame", c.x, c.y), c.inside) << c.x << "," << c.y;
    EXPECT_FALSE(whole.IsPointInPane("nobody", 100, 50));
}

// Kind 4 with an anchor name but no other instance leaves the anchor unset
// instead of reading the other layout through null.
TEST_F(LayoutObjectTest, AFollowingPartWithoutTheOtherLayoutHasNoAnchor)
{
    LayoutObject cursor;
    cursor.Setup(&instance, nullptr, Layout::kHandlePartFollower, "target", "item", 2, nullptr, nullptr);
    EXPECT_EQ(cursor.GetAnchorPane(), nullptr);
    EXPECT_NE(cursor.GetPartTopPane(), nullptr);
    cursor.UpdateAnchor();  // nothing to follow
    EXPECT_FLOAT_EQ(LayoutOf()->FindPane("02_item_RootNull")->GetTranslation().x, 0.0f);
}

TEST_F(LayoutObjectTest, AFollowerTakesTheAnchorsPlacePlusItsOffset)
{
    testsupport::PaneTreeBuilder otherBuilder{&heap};
    PaneSpec otherRoot = MakePane("root", kNull, 640, 480);
    otherRoot.children = {MakePane("target", kPicture, 30, 30, 200.0f, 100.0f)};
    Layout::LayoutInstance other;
    other.SetLayout(otherBuilder.Build(otherRoot));
    other.GetLayout()->GetRootPane()->UpdateMatrixTree(nullptr, false);

    LayoutObject follower;
    follower.Setup(&instance, nullptr, Layout::kHandleFollower, "target", nullptr, 0, nullptr, &other);
    ASSERT_EQ(follower.GetFollowerPane(), LayoutOf()->GetRootPane());
    ASSERT_NE(follower.GetAnchorPane(), nullptr);
    follower.SetPanePosition(3.0f, 4.0f, "frame");
    follower.UpdateAnchor();
    const Math::Vector4 at = LayoutOf()->GetRootPane()->GetTranslation();
    EXPECT_FLOAT_EQ(at.x, 203.0f);
    EXPECT_FLOAT_EQ(at.y, 104.0f);
    EXPECT_EQ(LayoutOf()->GetRootPane()->GetWidth(), 30);

    LayoutObject missing;
    missing.Setup(&instance, nullptr, Layout::kHandleFollower, "nobody", nullptr, 0, nullptr, &other);
    missing.UpdateAnchor();
    EXPECT_FLOAT_EQ(LayoutOf()->GetRootPane()->GetTranslation().x, 203.0f) << "a missing anchor moves nothing";
    other.Release();
}

TEST_F(LayoutObjectTest, AFollowingPartStartsOnItsAnchorAndTakesItsShape)
{
    testsupport::PaneTreeBuilder otherBuilder{&heap};
    PaneSpec otherRoot = MakePane("root", kNull, 640, 480);
    otherRoot.children = {MakePane("target", kPicture, 30, 20, 200.0f, 100.0f)};
    Layout::LayoutInstance other;
    other.SetLayout(otherBuilder.Build(otherRoot));
    other.GetLayout()->GetRootPane()->UpdateMatrixTree(nullptr, false);

    LayoutObject cursor;
    cursor.Setup(&instance, nullptr, Layout::kHandlePartFollower, "target", "item", 1, "list", &other);
    ASSERT_NE(cursor.GetAnchorPane(), nullptr);
    EXPECT_EQ(cursor.GetFollowerPane(), LayoutOf()->FindPane("item")) << "the template pane";
    CPane* root = LayoutOf()->FindPane("01_item_RootNull");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetParent(), LayoutOf()->FindPane("list"));
    EXPECT_FLOAT_EQ(root->GetTranslation().x, 200.0f) << "a new instance starts on the anchor";
    cursor.UpdateAnchor();
    EXPECT_EQ(cursor.GetPartTopPane()->GetWidth(), 30);
    EXPECT_EQ(cursor.GetPartTopPane()->GetHeight(), 20);
    EXPECT_EQ(root->GetWidth(), 4) << "the shape goes to the part's top pane, not its root";
    other.Release();
}

// A scripted run of update steps: the pad comes and goes between frames,
// and each step's texts follow the pad present at that step.
TEST_F(LayoutObjectTest, TextsFollowThePadFromStepToStep)
{
    LayoutObject whole;
    whole.Setup(&instance, nullptr, Layout::kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
    struct Step {
        bool pad;
        const char16_t* shown;
        int32_t id;
    };
    const Step script[] = {{false, u"^20~44~^20~43~", 2136},
                           {true, u"^20~20~", 2015},
                           {true, u"^20~20~", 2015},
                           {false, u"^20~44~^20~43~", 2136}};
    bool connected = false;
    for (const Step& step : script) {
        if (step.pad != connected) {
            if (step.pad)
                env.backend.ConnectGamepad(0);
            else
                env.backend.DisconnectGamepad(0);
            connected = step.pad;
        }
        Frame();
        ASSERT_EQ(System::Input::IsPadConnected(0), step.pad);
        whole.SetText("title", u"^20~20~", -1);
        EXPECT_EQ(TextOf("title"), step.shown) << step.pad;
        int32_t id = 2015;
        LayoutObject::RemapMessageId(&id);
        EXPECT_EQ(id, step.id) << step.pad;
    }
}

TEST_F(LayoutObjectTest, CopiesTakeTheBindingOfTheirKind)
{
    LayoutObject row;
    row.Setup(&instance, nullptr, Layout::kHandlePart, "item", "list", 4, nullptr, nullptr);
    row.AddPane("icon");
    LayoutObject copy;
    copy.CopyFrom(row);
    EXPECT_TRUE(copy.IsCopied());
    EXPECT_EQ(copy.GetPartIndex(), 4);
    EXPECT_EQ(copy.GetPartTopPane(), row.GetPartTopPane());
    EXPECT_TRUE(copy.GetPaneNames().empty());
    ASSERT_EQ(row.GetPaneNames().size(), 1u);
    EXPECT_EQ(row.GetPaneNames()[0], "04_icon");
    EXPECT_EQ(copy.FindPane("icon"), row.FindPane("icon"));
}

TEST_F(LayoutObjectTest, ChildTexturesAreBoundUnderTheirEntryOnceAndCoordinatesMirror)
{
    scltest::FakeTexture texture(8, 8);
    LayoutObject whole;
    whole.Setup(&instance, nullptr, Layout::kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
    CPane* icon = LayoutOf()->FindPane("icon");
    icon->SetTextureMapCount(1);
    ASSERT_NE(icon->GetTextureSlot(0, 0), nullptr);
    const uint32_t entries = LayoutOf()->GetDictionaryCount();
    whole.BindChildTexture("icon", "map_tex", &texture.texture, false, 0);
    whole.BindChildTexture("icon", "map_tex", &texture.texture, false, 0);
    EXPECT_EQ(LayoutOf()->GetDictionaryCount(), entries + 1) << "the second bind reuses the entry";
    const qmgl::scl::S_RESOURCE_VALUE* entry = LayoutOf()->FindResource("map_tex");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(icon->GetTextureSlot(0, 0)->GetTextureHandle(), entry);
    whole.BindChildTexture("icon", "map_tex", &texture.texture, true, 0);
    EXPECT_EQ(LayoutOf()->GetDictionaryCount(), entries + 1) << "a rebind replaces the entry's texture";
    EXPECT_EQ(icon->GetTextureSlot(0, 0)->GetTextureHandle(), entry);

    struct Corner {
        float u;
        float v;
    };
    const Corner plain[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    const Corner mirrored[] = {{1, 0}, {0, 0}, {1, 1}, {0, 1}};
    for (const bool mirror : {true, false}) {
        whole.SetPaneTexCoordMirror("icon", mirror, 0);
        for (int32_t corner = 0; corner < 4; ++corner) {
            const qmgl::scl::S_TEXCOORD at = icon->GetTexCoordValue(0, corner, 0);
            const Corner& want = mirror ? mirrored[corner] : plain[corner];
            EXPECT_FLOAT_EQ(at.u, want.u) << mirror << corner;
            EXPECT_FLOAT_EQ(at.v, want.v) << mirror << corner;
        }
    }

    whole.BindChildLayout("icon", 200, 0);  // no texture layout of that kind: nothing
    EXPECT_EQ(LayoutOf()->GetDictionaryCount(), entries + 1);
    icon->GetTextureSlot(0, 0)->SetTextureHandle(nullptr, 0, 0);
    instance.Release();  // the layout lets go of the texture before it goes
}

// The render side reads pane texts under the layout lock while the update
// thread replaces them through SetText (run under TSan to see a race).
TEST_F(LayoutObjectTest, SetTextWhileTheRenderThreadReadsTextsUnderTheLock)
{
    LayoutObject whole;
    whole.Setup(&instance, nullptr, Layout::kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
    const auto* title = static_cast<const qmgl::scl::CTextBoxPane*>(LayoutOf()->FindPane("title"));
    constexpr int kPasses = 300;
    size_t readUnits = 0;
    std::thread render([&] {
        for (int i = 0; i < kPasses; ++i) {
            const Layout::LayoutSystemLock hold;
            if (const char16_t* text = title->GetCurrentText())
                readUnits += std::u16string(text).size();
        }
    });
    for (int i = 0; i < kPasses; ++i)
        whole.SetText("title", (i & 1) != 0 ? u"^20~09~" : u"plain text", -1);
    render.join();
    EXPECT_EQ(TextOf("title"), u"^20~44~^20~45~^20~43~^20~46~");
    EXPECT_LE(readUnits, size_t{kPasses} * 28);
}

}  // namespace
