#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_test_target.h"
#include "qmgl/device/console/hud_registry.h"
#include "qmgl/device/console/text_console.h"
#include "support/recording_allocator.h"

namespace {

using devicetest::Lines;
using devicetest::RecordingTarget;

struct Cell {
    int32_t column;
    int32_t line;
    int32_t glyph;  // from the texture rectangle of a 16 x 8 grid
};

// Cells of a fixed-font console at origin (100, 50) with 8 x 16 pixel cells.
std::vector<Cell> Cells(const RecordingTarget& target)
{
    std::vector<Cell> cells;
    for (const qmgl::S_TEXT_QUAD& quad : target.quads) {
        EXPECT_EQ(quad.x1 - quad.x0, 8);
        EXPECT_EQ(quad.y1 - quad.y0, 16);
        const int32_t column = static_cast<int32_t>(quad.u0 * 16.0f + 0.5f);
        const int32_t row = static_cast<int32_t>(quad.v0 * 8.0f + 0.5f);
        cells.push_back({(quad.x0 - 100) / 8, (quad.y0 - 50) / 16, row * 16 + column});
    }
    return cells;
}

TEST(TextConsole, PlacesCharactersInCellsAndWraps)
{
    struct Case {
        const char* name;
        std::string text;
        int32_t columns;
        std::vector<Cell> cells;
        int32_t line;
        int32_t column;
    } cases[] = {
        {"newline", "ab\ncd", 9, {{0, 0, 'a'}, {1, 0, 'b'}, {0, 1, 'c'}, {1, 1, 'd'}}, 1, 2},
        {"tenth character wraps", "123456789A", 9, {}, 1, 1},
        {"high characters advance undrawn", std::string("a\x80") + "b", 9, {{0, 0, 'a'}, {2, 0, 'b'}}, 0, 3},
        {"0x7F is the solid glyph", "\x7F", 9, {{0, 0, 0x7F}}, 0, 1},
        {"control characters are not drawn", "\t!", 9, {{1, 0, '!'}}, 0, 2},
    };
    for (const Case& item : cases) {
        RecordingTarget target;
        qmgl::CTextConsole console;
        console.InitializeFixedFont(&target, 100, 50, item.columns, 16, nullptr, 0);
        console.Print(item.text.c_str());
        if (std::string(item.name) == "tenth character wraps") {
            ASSERT_EQ(target.quads.size(), 10u);
            const std::vector<Cell> cells = Cells(target);
            EXPECT_EQ(cells[8].column, 8);
            EXPECT_EQ(cells[9].column, 0);
            EXPECT_EQ(cells[9].line, 1);
            EXPECT_EQ(cells[9].glyph, 'A');
        } else {
            const std::vector<Cell> cells = Cells(target);
            ASSERT_EQ(cells.size(), item.cells.size()) << item.name;
            for (size_t i = 0; i < cells.size(); ++i) {
                EXPECT_EQ(cells[i].column, item.cells[i].column) << item.name << " " << i;
                EXPECT_EQ(cells[i].line, item.cells[i].line) << item.name << " " << i;
                EXPECT_EQ(cells[i].glyph, item.cells[i].glyph) << item.name << " " << i;
            }
        }
        EXPECT_EQ(console.GetLine(), item.line) << item.name;
        EXPECT_EQ(console.GetColumn(), item.column) << item.name;
    }
}

TEST(TextConsole, ColoursFontBindingAndSaveSlots)
{
    RecordingTarget target;
    qmgl::CTextConsole console;
    // Full form: 256 x 128 texture, 12 x 20 cells.
    console.Initialize(&target, 0, 0, 40, 256, 128, 12, 20, reinterpret_cast<qmgl::CTextureSet*>(&target), 3);
    console.SetColors(0xFF112233u, 0xFF445566u);
    ASSERT_TRUE(console.PushCharacterRange(-128, 127));
    EXPECT_FALSE(console.PushCharacterRange(0, 1));
    console.Print("A\x01");
    ASSERT_EQ(target.quads.size(), 2u);
    EXPECT_EQ(target.binds, std::vector<int32_t>{3});
    EXPECT_EQ(target.quads[0].colour, 0xFF112233u);
    EXPECT_EQ(target.quads[1].colour, 0xFF445566u);
    EXPECT_FLOAT_EQ(target.quads[0].u0, 1 * 12.0f / 256.0f);
    EXPECT_FLOAT_EQ(target.quads[0].v0, 4 * 20.0f / 128.0f);
    EXPECT_EQ(target.quads[1].x0, 12);
    ASSERT_TRUE(console.PopCharacterRange());
    console.Print("\x01");
    EXPECT_EQ(target.quads.size(), 2u);

    console.Printf("%d-%s", 42, "x");
    EXPECT_EQ(console.GetColumn(), 7);
    ASSERT_TRUE(console.PushOrigin(500, 600));
    EXPECT_FALSE(console.PushOrigin(1, 1));
    console.PrintLine("z");
    EXPECT_EQ(target.quads.back().x0, 500);
    EXPECT_EQ(target.quads.back().y0, 600);
    ASSERT_TRUE(console.PopOrigin());
    EXPECT_FALSE(console.PopOrigin());
    EXPECT_EQ(console.GetColumn(), 7);
    EXPECT_EQ(console.GetOriginX(), 0);

    // A text longer than the format buffer is cut, not overrun.
    const std::string longText(3000, 'q');
    console.SetCursor(0, 0);
    const size_t before = target.quads.size();
    console.Printf("%s", longText.c_str());
    EXPECT_EQ(target.quads.size() - before, 1023u);
}

TEST(TextConsole, LayoutOnlyConsoleCountsWithoutDrawing)
{
    qmgl::CTextConsole console;
    console.InitializeLayout(0, 0, 4, 16);
    EXPECT_EQ(console.GetCellWidth(), 8);
    console.Print("abcdef");
    EXPECT_EQ(console.GetLine(), 1);
    EXPECT_EQ(console.GetColumn(), 2);
    console.SaveCursor();
    console.PrintLine("x");
    console.RestoreCursor();
    EXPECT_EQ(console.GetLine(), 1);
    EXPECT_EQ(console.GetColumn(), 2);
}

// --- HUD line ------------------------------------------------------------------------------

class TestEntry final : public qmgl::CHudEntry {
public:
    explicit TestEntry(const char* name) : m_name(name) {}
    const char* GetName(uint32_t) override { return m_name; }
    qmgl::CGraphicsDevice* GetOwningDevice() override { return device; }
    void Destroy() override {}
    qmgl::CGraphicsDevice* device = nullptr;

private:
    const char* m_name;
};

int g_runs = 0;
void CountRun(qmgl::CHudEntry*, qmgl::CTextConsole* console, qmgl::CSafeResource*, qmgl::CSafeResource*,
              qmgl::CSafeResource*)
{
    ++g_runs;
    console->PrintLine("body");
}

struct RegistryScope {
    qmgl::CHudRegistry* registry;
    explicit RegistryScope(qmgl::IMemoryAllocator* allocator) : registry(qmgl::CHudRegistry::Create(allocator)) {}
    ~RegistryScope()
    {
        if (registry != nullptr)
            qmgl::CSafeResource::Release(registry);
    }
};

TEST(HudLine, HeaderNamesTheStateOfTheCurrentEntry)
{
    testsupport::RecordingAllocator allocator;
    RegistryScope scope(&allocator);
    qmgl::CHudRegistry* registry = scope.registry;
    ASSERT_NE(registry, nullptr);
    EXPECT_EQ(qmgl::CHudRegistry::Create(&allocator), registry);
    qmgl::CGraphicsDevice* device = reinterpret_cast<qmgl::CGraphicsDevice*>(&allocator);
    registry->AttachDevice(device);

    RecordingTarget target;
    qmgl::CTextConsole console;
    auto header = [&](const qmgl::S_HUD_KEYS& keys) {
        target.quads.clear();
        console.InitializeFixedFont(&target, 0, 0, 80, 16, nullptr, 0);
        registry->Run(&console, keys);
        return Lines(target);
    };
    registry->SetEnabled(true);
    EXPECT_EQ(header({}), std::vector<std::string>{"-- QMGL HUD( 0)[NO_ENTRY] --"});

    TestEntry first("FIRST");
    TestEntry second("SECOND");
    TestEntry third("THIRD");
    EXPECT_EQ(registry->GetEntryCount(), 3u);
    EXPECT_EQ(registry->GetCurrentEntry(), &first);
    registry->SetEnabled(false);
    EXPECT_EQ(header({}), std::vector<std::string>{"-- QMGL HUD( 3)[DISABLE] --"});

    registry->SetEnabled(true);
    EXPECT_EQ(header({}), std::vector<std::string>{"-- QMGL HUD( 3)[FIRST(INVALID)] --"});
    first.callback = CountRun;
    EXPECT_EQ(header({}), std::vector<std::string>{"-- QMGL HUD( 3)[FIRST(OTHER)] --"});
    first.device = device;
    g_runs = 0;
    EXPECT_EQ(header({}), (std::vector<std::string>{"-- QMGL HUD( 3)[FIRST] --", "body"}));
    EXPECT_EQ(g_runs, 1);
}

TEST(HudLine, KeysToggleAndCycleOnlyWithBothModifiers)
{
    testsupport::RecordingAllocator allocator;
    RegistryScope scope(&allocator);
    qmgl::CHudRegistry* registry = scope.registry;
    ASSERT_NE(registry, nullptr);
    TestEntry first("A");
    TestEntry second("B");
    TestEntry third("C");
    qmgl::S_HUD_KEYS keys;
    keys.active = true;
    keys.modifiers = 1;  // one modifier is not enough
    keys.toggle = true;
    registry->Run(nullptr, keys);
    EXPECT_FALSE(registry->IsEnabled());
    keys.modifiers = 5;
    registry->Run(nullptr, keys);
    EXPECT_TRUE(registry->IsEnabled());

    struct Step {
        bool next;
        qmgl::CHudEntry* current;
    } steps[] = {{false, &third}, {true, &first}, {true, &second}, {false, &first}};
    keys.toggle = false;
    for (const Step& step : steps) {
        keys.next = step.next;
        keys.previous = !step.next;
        registry->Run(nullptr, keys);
        EXPECT_EQ(registry->GetCurrentEntry(), step.current);
    }

    // Removing the current entry disables the registry and moves to its successor.
    registry->RemoveEntry(&first);
    EXPECT_FALSE(registry->IsEnabled());
    EXPECT_EQ(registry->GetCurrentEntry(), &second);
    EXPECT_EQ(registry->GetEntryCount(), 2u);
    registry->AddEntryAndMakeCurrent(&first);
    registry->AddEntry(&first);  // already listed
    EXPECT_EQ(registry->GetEntryCount(), 3u);
    EXPECT_EQ(registry->GetCurrentEntry(), &first);
}

}  // namespace
