#include "qmgl/scl/render/model_node_draw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace qmgl::scl;

// Both fakes write what they are asked to do into one shared log.
struct ModelNodeDrawLog {
    std::vector<std::string> lines;
};

class FakeDevice final : public IModelNodeDevice {
public:
    explicit FakeDevice(ModelNodeDrawLog* log) : m_log(log) {}
    void BlitToTarget0(void* texture, const int32_t rect[4]) override
    {
        m_log->lines.push_back("blit " + std::to_string(texture != nullptr) + " " + std::to_string(rect[0]) + "," +
                               std::to_string(rect[1]) + "," + std::to_string(rect[2]) + "," + std::to_string(rect[3]));
    }
    void RecordDrawCommand(const uint32_t* words, uint32_t count) override
    {
        ASSERT_EQ(count, 3u);
        m_log->lines.push_back("draw " + std::to_string(words[0]) + " " + std::to_string(words[1]) + " " +
                               std::to_string(words[2]));
    }

private:
    ModelNodeDrawLog* m_log;
};

class FakeModel final : public ILayoutModel {
public:
    FakeModel(ModelNodeDrawLog* log, bool drawable, std::vector<bool> visible) : m_log(log), m_drawable(drawable), m_visible(visible) {}
    void SetNodeData(const S_MODEL_NODE_DATA*, int32_t index) override { Say("node " + std::to_string(index)); }
    void SetDrawArgument(const void*) override { Say("argument"); }
    void SetEnabled(bool enabled) override { Say("enabled " + std::to_string(enabled)); }
    void SetLevel(int32_t level) override { Say("level " + std::to_string(level)); }
    void SetOpacity(float opacity) override { Say("opacity " + std::to_string(static_cast<int>(opacity))); }
    void SetSource(const void*) override { Say("source"); }
    bool BeginDraw() override { return m_drawable; }
    uint32_t GetPartCount() const override { return static_cast<uint32_t>(m_visible.size()); }
    bool IsPartVisible(uint32_t part) const override { return m_visible[part]; }
    void DrawPart(uint32_t part) override { Say("part " + std::to_string(part)); }
    void FinishPart(uint32_t part) override { Say("finish " + std::to_string(part)); }
    uint32_t EndDraw() override
    {
        Say("end");
        return 0x1200;
    }

private:
    void Say(const std::string& line) { m_log->lines.push_back(line); }
    ModelNodeDrawLog* m_log;
    bool m_drawable;
    std::vector<bool> m_visible;
};

TEST(ModelNodeDraw, BlitsSetsUpAndDrawsEachVisiblePart)
{
    ModelNodeDrawLog log;
    FakeDevice device(&log);
    FakeModel model(&log, true, {true, false, true});
    int texture = 0;
    const S_MODEL_NODE_DATA node{&texture, 320, 200};
    const uint32_t result = DrawModelNode(&device, &node, &model, nullptr, nullptr, nullptr, 9, 250.0f);
    EXPECT_EQ(result, 0x1201u);
    const std::vector<std::string> expected = {
        "blit 1 0,0,320,200", "node -1", "argument", "enabled 1", "level 7", "opacity 100", "source",
        "part 0", "draw 196653 0 3", "finish 0", "part 2", "draw 196653 0 3", "finish 2", "end",
    };
    EXPECT_EQ(log.lines, expected);
}

TEST(ModelNodeDraw, ClampsAndStopsWhenNothingIsToDraw)
{
    const struct {
        int32_t level;
        float opacity;
        const char* levelLine;
        const char* opacityLine;
    } cases[] = {
        {0, -5.0f, "level 1", "opacity 0"},
        {4, 50.0f, "level 4", "opacity 50"},
        {-100, NAN, "level 1", "opacity 0"},
    };
    for (const auto& c : cases) {
        ModelNodeDrawLog log;
        FakeDevice device(&log);
        FakeModel model(&log, false, {true});
        const S_MODEL_NODE_DATA node{};
        EXPECT_EQ(DrawModelNode(&device, &node, &model, nullptr, nullptr, nullptr, c.level, c.opacity), 1u);
        ASSERT_EQ(log.lines.size(), 7u) << "no parts and no end without anything to draw";
        EXPECT_EQ(log.lines[4], c.levelLine);
        EXPECT_EQ(log.lines[5], c.opacityLine);
    }
}

}  // namespace
