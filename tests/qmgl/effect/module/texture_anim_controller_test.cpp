#include "qmgl/effect/module/texture_anim_controller.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>
#include <vector>

#include "support/effect/effect_data_writer.h"

namespace {

using qmgl::TextureAnimControllerTable;
using qmgl::TextureAnimState;
using testsupport::BuildTextureAnimController;
using testsupport::TextureAnimControllerSpec;
using TextureAnimControllerRect = std::array<float, 4>;

// Four cells side by side along U.
std::vector<TextureAnimControllerRect> FourCells()
{
    return {{0.0f, 0.0f, 0.25f, 1.0f}, {0.25f, 0.0f, 0.5f, 1.0f}, {0.5f, 0.0f, 0.75f, 1.0f}, {0.75f, 0.0f, 1.0f, 1.0f}};
}

TextureAnimControllerSpec Spec(int32_t kind, float rate)
{
    TextureAnimControllerSpec spec;
    spec.kind = kind;
    spec.rate = rate;
    spec.cells = FourCells();
    return spec;
}

TextureAnimControllerSpec Scroll(int16_t speedU, int16_t speedV, TextureAnimControllerRect cell)
{
    TextureAnimControllerSpec spec;
    spec.kind = 4;
    spec.speedU = speedU;
    spec.speedV = speedV;
    spec.cells = {cell};
    return spec;
}

struct TextureAnimControllerCase {
    const char* name;
    TextureAnimControllerSpec controller;
    uint32_t startValue;  // Start
    float duration;
    float elapsed;
    int advances;         // Advance this many times after Start
    uint32_t start;       // the state afterwards
    float position;
    uint32_t value;       // CellOfValue(value) == cellOfValue
    uint32_t cellOfValue;
    uint32_t index;       // GetCell(index, time) == cell
    float time;
    TextureAnimControllerRect cell;
};

TEST(TextureAnimControllerTest, OperationsOfEachKind)
{
    const TextureAnimControllerRect c1 = FourCells()[1];
    const TextureAnimControllerRect c2 = FourCells()[2];
    const TextureAnimControllerRect c3 = FourCells()[3];
    const TextureAnimControllerRect box = {0.25f, 0.5f, 0.75f, 1.0f};  // scrolls wrap at 1 unit both ways
    const TextureAnimControllerCase cases[] = {
        {"static: start 6 wraps to 2, advance keeps it", Spec(0, 0.0f), 6, 0, 5, 3, 2, 2.0f, 9, 1, 3, 0, c3},
        {"by time: 1 + 1.25 x 2", Spec(1, 2.0f), 5, 0, 1.25f, 1, 1, 3.5f, 4, 0, 2, 0, c2},
        {"by time wraps at n", Spec(1, 2.0f), 1, 0, 3.0f, 1, 1, 3.0f, 7, 3, 1, 0, c1},
        {"by normalised time: 1 + 3 x 2 / 4", Spec(2, 2.0f), 1, 4.0f, 3.0f, 1, 1, 2.5f, 2, 2, 1, 0, c1},
        {"by ticks: start 5 x 3 mod 12", Spec(3, 3.0f), 5, 0, 0, 0, 3, 3.0f, 6, 6, 7, 0, c2},
        {"by ticks: one tick per advance", Spec(3, 3.0f), 1, 0, 0, 2, 3, 5.0f, 1, 3, 11, 0, c3},
        {"by ticks wraps at n x r", Spec(3, 3.0f), 3, 0, 0, 4, 9, 1.0f, 0, 0, 3, 0, c1},
        {"scroll with speeds 0 keeps the cell", Scroll(0, 0, box), 3, 0, 0, 1, 0, 0.0f, 1, 0, 0, 5.0f, box},
        {"scroll 1024 moves one unit a second", Scroll(1024, 0, box), 0, 0, 0, 1, 0, 0.0f, 0, 0, 0, 0.5f,
         {0.75f, 0.5f, 1.25f, 1.0f}},
        {"scroll wraps after ceil of the size", Scroll(1024, -1024, box), 0, 0, 0, 0, 0, 0.0f, 0, 0, 0, 1.5f,
         {0.75f, 0.0f, 1.25f, 0.5f}},
        {"index past the last cell shows the last", Spec(1, 1.0f), 0, 0, 0, 0, 0, 0.0f, 0, 0, 9, 0, c3},
    };
    for (const TextureAnimControllerCase& c : cases) {
        const std::vector<uint8_t> data = BuildTextureAnimController(c.controller);
        ASSERT_TRUE(qmgl::ValidateTextureAnimController(data.data(), data.size())) << c.name;
        const auto& ops = TextureAnimControllerTable[c.controller.kind];
        TextureAnimState state{77, 99.0f, c.duration, 0.0f};
        ops.start(data.data(), &state, c.startValue);
        state.elapsed = c.elapsed;
        for (int i = 0; i < c.advances; ++i)
            ops.advance(data.data(), &state);
        EXPECT_EQ(state.start, c.start) << c.name;
        EXPECT_FLOAT_EQ(state.position, c.position) << c.name;
        EXPECT_EQ(ops.cellOfValue(data.data(), c.value), c.cellOfValue) << c.name;
        TextureAnimControllerRect out{};
        ops.getCell(data.data(), out.data(), c.index, c.time);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(out[i], c.cell[i]) << c.name << " component " << i;
    }
}

TEST(TextureAnimControllerTest, EvaluatePositionMatchesAdvance)
{
    const std::vector<uint8_t> byTime = BuildTextureAnimController(Spec(1, 2.0f));
    const std::vector<uint8_t> normalised = BuildTextureAnimController(Spec(2, 2.0f));
    const std::vector<uint8_t> ticks = BuildTextureAnimController(Spec(3, 3.0f));
    const std::vector<uint8_t> still = BuildTextureAnimController(Spec(0, 0.0f));
    EXPECT_FLOAT_EQ(TextureAnimControllerTable[1].evaluatePosition(byTime.data(), 0.0f, 1, 1.25f, 0.0f), 3.5f);
    EXPECT_FLOAT_EQ(TextureAnimControllerTable[2].evaluatePosition(normalised.data(), 0.0f, 1, 3.0f, 4.0f), 2.5f);
    EXPECT_FLOAT_EQ(TextureAnimControllerTable[3].evaluatePosition(ticks.data(), 11.0f, 0, 0.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(TextureAnimControllerTable[0].evaluatePosition(still.data(), 2.5f, 1, 9.0f, 1.0f), 2.5f);
    EXPECT_FLOAT_EQ(TextureAnimControllerTable[4].evaluatePosition(still.data(), 1.5f, 1, 9.0f, 1.0f), 1.5f);
}

// Controllers that cannot be evaluated (no cells; ticks at rate 0; a scroll
// cell of zero size) are refused at bind time, and at draw time leave the
// state alone and show the whole texture instead of dividing by zero.
TEST(TextureAnimControllerTest, ControllersThatCannotBeEvaluatedAreRefusedAndHarmless)
{
    for (int32_t kind = 0; kind < 5; ++kind) {
        TextureAnimControllerSpec spec = Spec(kind, 2.0f);
        spec.cells.clear();
        const std::vector<uint8_t> data = BuildTextureAnimController(spec);
        EXPECT_FALSE(qmgl::ValidateTextureAnimController(data.data(), data.size())) << "kind " << kind;
        const auto& ops = TextureAnimControllerTable[kind];
        TextureAnimState state{3, 1.5f, 2.0f, 4.0f};
        ops.start(data.data(), &state, 7);
        ops.advance(data.data(), &state);
        EXPECT_EQ(state.start, 3u) << "kind " << kind;
        EXPECT_EQ(state.position, 1.5f) << "kind " << kind;
        EXPECT_EQ(ops.cellOfValue(data.data(), 7), 0u) << "kind " << kind;
        EXPECT_EQ(ops.evaluatePosition(data.data(), 1.5f, 3, 4.0f, 2.0f), 1.5f) << "kind " << kind;
        TextureAnimControllerRect out{};
        ops.getCell(data.data(), out.data(), 0, 1.0f);
        EXPECT_EQ(out, (TextureAnimControllerRect{0.0f, 0.0f, 1.0f, 1.0f})) << "kind " << kind;
    }

    const std::vector<uint8_t> stopped = BuildTextureAnimController(Spec(3, 0.0f));
    EXPECT_FALSE(qmgl::ValidateTextureAnimController(stopped.data(), stopped.size()));
    TextureAnimState state{1, 2.0f, 0.0f, 0.0f};
    TextureAnimControllerTable[3].start(stopped.data(), &state, 5);
    TextureAnimControllerTable[3].advance(stopped.data(), &state);
    EXPECT_EQ(state.start, 1u);
    EXPECT_EQ(state.position, 2.0f);

    const TextureAnimControllerRect flat = {0.5f, 0.0f, 0.5f, 1.0f};
    const std::vector<uint8_t> thin = BuildTextureAnimController(Scroll(1024, 0, flat));
    EXPECT_FALSE(qmgl::ValidateTextureAnimController(thin.data(), thin.size()));
    TextureAnimControllerRect out{};
    TextureAnimControllerTable[4].getCell(thin.data(), out.data(), 0, 0.5f);
    EXPECT_EQ(out, flat);
}

TEST(TextureAnimControllerTest, ValidatorChecksKindAndExtent)
{
    std::vector<uint8_t> data = BuildTextureAnimController(Spec(1, 1.0f));
    EXPECT_TRUE(qmgl::ValidateTextureAnimController(data.data(), data.size()));
    EXPECT_FALSE(qmgl::ValidateTextureAnimController(data.data(), data.size() - 1));
    EXPECT_FALSE(qmgl::ValidateTextureAnimController(data.data(), 8));
    TextureAnimControllerSpec many = Spec(1, 1.0f);
    many.cellCountOverride = 0x10000001;  // n x 16 past 32 bits
    data = BuildTextureAnimController(many);
    EXPECT_FALSE(qmgl::ValidateTextureAnimController(data.data(), data.size()));
    data = BuildTextureAnimController(Spec(5, 1.0f));
    EXPECT_FALSE(qmgl::ValidateTextureAnimController(data.data(), data.size()));
    EXPECT_EQ(qmgl::TextureAnimOperations(data.data()), nullptr);
    EXPECT_EQ(qmgl::TextureAnimOperations(nullptr), nullptr);
}

TEST(TextureAnimControllerTest, CellIndexOfAPosition)
{
    EXPECT_EQ(qmgl::TextureAnimCellIndex(2.9f), 2u);
    EXPECT_EQ(qmgl::TextureAnimCellIndex(-1.0f), 0u);
    EXPECT_EQ(qmgl::TextureAnimCellIndex(std::numeric_limits<float>::quiet_NaN()), 0u);
    EXPECT_EQ(qmgl::TextureAnimCellIndex(1e20f), UINT32_MAX);
}

}  // namespace
