// The debug menu view driven frame by frame with plain input masks: what it
// draws, how its cursor moves and repeats, pages in and out, and the route
// of a value item's input.
#include "game/debug/debug_menu_view.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/debug/debug_menu_value_property.h"

namespace {

using namespace Debug;

class RecordingOutput : public DebugMenuOutput {
public:
    void Line(const char* text) override { lines.emplace_back(text); }
    std::vector<std::string> lines;
};

DebugMenuInput Press(std::initializer_list<int32_t> triggered, std::initializer_list<int32_t> held = {})
{
    DebugMenuInput input;
    for (int32_t b : triggered) {
        input.triggered |= 1u << b;
        input.held |= 1u << b;
    }
    for (int32_t b : held)
        input.held |= 1u << b;
    return input;
}

DebugMenuInput Hold(std::initializer_list<int32_t> held)
{
    return Press({}, held);
}

// "prefix" followed by the number, built without operator+ on temporaries.
std::string Numbered(const char* prefix, int n)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%s%d", prefix, n);
    return text;
}

DebugMenuItem* Item(const std::string& label)
{
    return new DebugMenuItem(label.c_str(), label.size());
}

class CountingPage : public DebugMenu {
public:
    explicit CountingPage(const char* label) : DebugMenu(label, std::strlen(label)) {}
    void OnOpen() override { ++opened; }
    void OnClose() override { ++closed; }
    int opened = 0;
    int closed = 0;
};

class DebugMenuViewTest : public ::testing::Test {
protected:
    void SetUp() override { SetDebugMenuOutput(&output); }
    void TearDown() override { SetDebugMenuOutput(nullptr); }

    // One frame as the game raises it: input, then the drawing.
    void Frame(const DebugMenuInput& input)
    {
        stxx::typed_event_handler<DebugMenuViewEvent>::raise(DebugMenuViewEvent{input});
    }

    std::string CursorLabel(const DebugMenuView& view)
    {
        return view.GetCursorItem() != nullptr ? view.GetCursorItem()->GetLabel() : "<none>";
    }

    RecordingOutput output;
};

TEST_F(DebugMenuViewTest, DrawsTheScreenOfTheSelectedItemWithItsIndicator)
{
    DebugMenu root("Root", 4);
    char label[16];
    for (int i = 1; i <= 45; ++i) {
        std::snprintf(label, sizeof(label), "item%02d", i);
        root.Add(Item(label));
    }
    DebugMenuView view(&root);
    for (int i = 0; i < 40; ++i)
        view.HandleInput(Press({kMenuPadDown}));
    ASSERT_EQ(CursorLabel(view), "item41");
    output.lines.clear();
    view.Draw();
    std::vector<std::string> expected = {"Root", std::string(30, '-') + "(3/3)-",
                                         "> item41               "};
    for (int i = 42; i <= 45; ++i)
        expected.push_back(Numbered("  item", i).append(15, ' '));
    EXPECT_EQ(output.lines, expected);

    // The first screen carries "(1/3)-"; a page of one screen has no indicator.
    view.HandleInput(Press({kMenuPadDown}, {kMenuLeftShoulder, kMenuRightShoulder}));
    view.HandleInput(Press({kMenuPadUp}, {kMenuLeftShoulder, kMenuRightShoulder}));
    ASSERT_EQ(CursorLabel(view), "item01");
    output.lines.clear();
    view.Draw();
    ASSERT_EQ(output.lines.size(), 22u);
    EXPECT_EQ(output.lines[1], std::string(30, '-') + "(1/3)-");
    EXPECT_EQ(output.lines[2], "> item01               ");
    EXPECT_EQ(output.lines[21], "  item20               ");
}

TEST_F(DebugMenuViewTest, HeldDirectionRepeatsAfterTheDelayThenEveryFourthFrame)
{
    DebugMenu root("Root", 4);
    for (int i = 0; i < 30; ++i)
        root.Add(Item(Numbered("i", i)));
    DebugMenuView view(&root);
    Frame(Press({kMenuPadDown}));  // the press moves at once
    EXPECT_EQ(CursorLabel(view), "i1");
    std::vector<int> moves;
    std::string last = CursorLabel(view);
    for (int frame = 1; frame <= 40; ++frame) {
        Frame(Hold({kMenuPadDown}));
        if (CursorLabel(view) != last)
            moves.push_back(frame);
        last = CursorLabel(view);
    }
    EXPECT_EQ(moves, (std::vector<int>{28, 32, 36, 40}));
    // Released and pressed again: it moves at once, and the count starts over.
    Frame(DebugMenuInput{});
    Frame(Press({kMenuPadDown}));
    EXPECT_EQ(CursorLabel(view), "i6");
    Frame(Hold({kMenuPadDown}));
    EXPECT_EQ(CursorLabel(view), "i6");
}

TEST_F(DebugMenuViewTest, CursorWrapsAndNeverLandsOnSeparators)
{
    DebugMenu root("Root", 4);
    root.AddSeparator("-- first --");
    root.Add(Item("a"));
    root.Add(Item("b"));
    root.AddSeparator("");
    root.Add(Item("c"));
    root.AddSeparator("-- end --");
    DebugMenuView view(&root);
    EXPECT_EQ(CursorLabel(view), "a");
    EXPECT_TRUE(view.GetCursorItem()->IsSelected());
    view.HandleInput(Press({kMenuPadUp}));
    EXPECT_EQ(CursorLabel(view), "c");
    std::vector<std::string> visited;
    for (int i = 0; i < 6; ++i) {
        view.HandleInput(Press({kMenuPadDown}));
        visited.push_back(CursorLabel(view));
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"a", "b", "c", "a", "b", "c"}));
    int selected = 0;
    for (const DebugMenuItem* item : root.GetChildren())
        selected += item->IsSelected() ? 1 : 0;
    EXPECT_EQ(selected, 1);
}

TEST_F(DebugMenuViewTest, ShouldersJumpByGroupsEndsAndScreens)
{
    DebugMenu root("Root", 4);
    for (const char* label : {"a", "b", "-", "c", "d", "-", "e"}) {
        if (std::strcmp(label, "-") == 0)
            root.AddSeparator(label);
        else
            root.Add(Item(label));
    }
    DebugMenuView view(&root);
    struct Case {
        const char* from;
        DebugMenuInput input;
        const char* to;
    };
    const DebugMenuInput groupDown = Press({kMenuPadDown}, {kMenuLeftShoulder});
    const DebugMenuInput groupUp = Press({kMenuPadUp}, {kMenuLeftShoulder});
    const Case cases[] = {
        {"a", groupDown, "c"},
        {"c", groupDown, "e"},
        {"e", groupDown, "e"},  // no next group: the last item
        {"e", groupUp, "c"},    // at a group's start: the group before
        {"d", groupUp, "c"},    // inside a group: its start
        {"c", groupUp, "a"},
        {"a", groupUp, "a"},
        {"a", Press({kMenuPadDown}, {kMenuLeftShoulder, kMenuRightShoulder}), "e"},
        {"e", Press({kMenuPadUp}, {kMenuLeftShoulder, kMenuRightShoulder}), "a"},
        {"a", Press({kMenuPadDown}, {kMenuRightShoulder}), "e"},  // a screen on, stopping at the end
        {"d", Press({kMenuPadUp}, {kMenuRightShoulder}), "a"},
    };
    for (const Case& c : cases) {
        // Walk to the starting item with single steps.
        for (int guard = 0; guard < 10 && CursorLabel(view) != c.from; ++guard)
            view.HandleInput(Press({kMenuPadDown}));
        ASSERT_EQ(CursorLabel(view), c.from);
        view.HandleInput(c.input);
        EXPECT_EQ(CursorLabel(view), c.to) << "from " << c.from;
    }
}

TEST_F(DebugMenuViewTest, PagesOpenWithRightFaceAndCloseWithBottomFace)
{
    DebugMenu root("Root", 4);
    root.Add(Item("first"));
    auto* sub = new CountingPage("Sub");
    root.Add(sub);
    sub->Add(Item("inner"));
    auto* deeper = new CountingPage("Deeper");
    sub->Add(deeper);
    deeper->Add(Item("deepest"));
    DebugMenuView view(&root);

    view.HandleInput(Press({kMenuBottomFace}));  // nothing above the root
    EXPECT_EQ(view.GetPageDepth(), 1u);
    EXPECT_EQ(CursorLabel(view), "first");
    view.HandleInput(Press({kMenuPadDown}));
    view.HandleInput(Press({kMenuRightFace}));
    EXPECT_EQ(view.GetCurrentPage(), sub);
    EXPECT_EQ(sub->opened, 1);
    EXPECT_FALSE(sub->IsSelected());
    EXPECT_EQ(CursorLabel(view), "inner");
    view.HandleInput(Press({kMenuPadDown}));
    view.HandleInput(Press({kMenuRightFace}));
    output.lines.clear();
    view.Draw();
    EXPECT_EQ(output.lines[0], "Root/Deeper");
    view.fullPath = true;
    output.lines.clear();
    view.Draw();
    EXPECT_EQ(output.lines[0], "Root/Sub/Deeper");

    view.HandleInput(Press({kMenuBottomFace}));
    EXPECT_EQ(deeper->closed, 1);
    EXPECT_EQ(view.GetCurrentPage(), sub);
    EXPECT_EQ(view.GetCursorItem(), deeper);  // back on the page's own entry
    EXPECT_TRUE(deeper->IsSelected());
    view.HandleInput(Press({kMenuBottomFace}));
    EXPECT_EQ(view.GetCursorItem(), sub);
    // Going away while shown: the selection passes on, a page in the stack pops.
    view.HandleInput(Press({kMenuRightFace}));
    view.Forget(sub);
    root.Remove(sub);
    EXPECT_EQ(view.GetPageDepth(), 1u);
    EXPECT_EQ(CursorLabel(view), "first");
    view.Forget(&root);
    EXPECT_EQ(view.GetPageDepth(), 0u);
}

class DetailedItem : public DebugMenuItem {
public:
    explicit DetailedItem(const char* label) : DebugMenuItem(label, std::strlen(label)) {}
    void DrawDetail() override { PrintDebugMenuLine("detail of %s", label.c_str()); }
};

TEST_F(DebugMenuViewTest, ForgottenSelectionPassesOnAndDetailFollowsIt)
{
    DebugMenu empty("Empty", 5);  // outlives the view, as a shown page must
    DebugMenu root("Root", 4);
    DebugMenuItem* a = root.Add(new DetailedItem("a"));
    root.AddSeparator("-");
    root.Add(new DetailedItem("b"));
    DebugMenuView view(&root);
    output.lines.clear();
    view.Draw();
    EXPECT_EQ(output.lines.back(), "detail of a");
    view.Forget(a);
    root.Remove(a);
    EXPECT_EQ(CursorLabel(view), "b");
    EXPECT_TRUE(view.GetCursorItem()->IsSelected());
    view.showDetail = false;
    output.lines.clear();
    view.Draw();
    EXPECT_EQ(output.lines.back(), "> b                    ");
    // A page without selectable items draws its lines and selects nothing.
    empty.AddSeparator("only a label");
    view.SetRoot(&empty);
    view.HandleInput(Press({kMenuPadDown}));
    EXPECT_EQ(view.GetCursorItem(), nullptr);
    output.lines.clear();
    view.Draw();
    EXPECT_EQ(output.lines, (std::vector<std::string>{"Empty", std::string(30, '-'),
                                                      "  only a label         "}));
}

TEST_F(DebugMenuViewTest, ValueItemsTakeSidewaysInputAndPassTheRestOn)
{
    int32_t speed = 5;
    DebugMenu root("Root", 4);
    auto* property = new DebugMenuValueProperty<int32_t>("speed", 5, &speed);
    root.Add(property);
    root.Add(Item("other"));
    DebugMenuView view(&root);
    ASSERT_EQ(view.GetCursorItem(), property);
    Frame(Press({kMenuPadRight}));
    EXPECT_EQ(speed, 6);
    EXPECT_EQ(view.GetCursorItem(), property);  // sideways input does not move the cursor
    EXPECT_EQ(output.lines[2], "> speed                6");
    Frame(Press({kMenuPadDown}));
    EXPECT_EQ(CursorLabel(view), "other");
    view.enabled = false;
    Frame(Press({kMenuPadUp}));
    EXPECT_EQ(CursorLabel(view), "other");
}

}  // namespace
