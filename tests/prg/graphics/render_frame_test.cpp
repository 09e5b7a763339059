#include "graphics/render_frame.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "graphics/draw_callback.h"
#include "support/arena_scope.h"
#include "system/arenas.h"

namespace {

using testsupport::ArenaScope;

// Writes every hook it receives into a shared log.
class LoggingCallback final : public Graphics::DrawCallback {
public:
    LoggingCallback(std::vector<std::string>* log, char id) : m_log(log), m_id(id) {}
    void OnBeginFrame(Graphics::Renderer*, Graphics::RenderFrame*) override { Note("begin"); }
    void OnEndDraw3D(Graphics::Renderer*, Graphics::RenderFrame*) override { Note("3d"); }
    void OnEndDraw2D(Graphics::Renderer*, Graphics::RenderFrame*) override { Note("2d"); }
    void OnFrameDrawn(Graphics::Renderer*, Graphics::RenderFrame*) override { Note("drawn"); }
    void OnDiscard() override { Note("discard"); }

private:
    void Note(const char* what) { m_log->push_back(std::string(1, m_id) + ":" + what); }
    std::vector<std::string>* m_log;
    char m_id;
};

LoggingCallback* Queue(Graphics::RenderFrame& frame, std::vector<std::string>* log, char id)
{
    void* memory = frame.GetAllocator().Allocate(sizeof(LoggingCallback), nullptr);
    EXPECT_NE(memory, nullptr);
    auto* callback = ::new (memory) LoggingCallback(log, id);
    frame.AddDrawCallback(callback);
    return callback;
}

TEST(RenderFrameTest, ANewRecordSplitsItsBlockIntoTwoAllocators)
{
    ArenaScope arenas;
    ASSERT_TRUE(arenas.IsComplete());
    Graphics::RenderFrame frame;
    EXPECT_TRUE(frame.HasMemoryBlock());
    EXPECT_EQ(frame.GetAllocator().GetMaxFreeBlockSize(), 8388608);
    EXPECT_EQ(frame.GetSecondAllocator().GetMaxFreeBlockSize(), 2097152);
    auto* first = static_cast<unsigned char*>(frame.GetAllocator().GetBase());
    EXPECT_EQ(static_cast<unsigned char*>(frame.GetSecondAllocator().GetBase()), first + 0x800000);
    EXPECT_TRUE(frame.IsReady());
    EXPECT_EQ(frame.GetTimeStep(), 0.0f);
}

TEST(RenderFrameTest, WithoutItsBlockEveryAllocationAnswersNull)
{
    System::ArenaSizing sizing;
    sizing.arenaBytes[System::kArenaGraphics] = 0x100000;  // far below one block
    ArenaScope arenas(sizing);
    const int64_t before = System::get_graphics_allocator()->GetUsedSize();
    {
        Graphics::RenderFrame frame;
        EXPECT_FALSE(frame.HasMemoryBlock());
        EXPECT_EQ(frame.GetAllocator().Allocate(16, nullptr), nullptr);
        EXPECT_EQ(frame.GetSecondAllocator().Allocate(16, nullptr), nullptr);
        frame.Reset();
        frame.MarkReady(nullptr);
    }
    EXPECT_EQ(System::get_graphics_allocator()->GetUsedSize(), before);
}

TEST(RenderFrameTest, ResetDiscardsEveryCallbackOnceAndEmptiesTheRecord)
{
    ArenaScope arenas;
    Graphics::RenderFrame frame;
    std::vector<std::string> log;
    Queue(frame, &log, 'a');
    Queue(frame, &log, 'b');
    frame.GetSecondAllocator().Allocate(100, nullptr);
    frame.SetReady(false);  // a photograph waits for this frame's image
    frame.finalCopy = 1;
    frame.flashlightValid = 1;
    frame.SetTimeStep(0.5f);

    frame.Reset();
    EXPECT_EQ(log, (std::vector<std::string>{"a:discard", "b:discard"}));
    EXPECT_EQ(frame.GetDrawCallbackCount(), 0);
    EXPECT_EQ(frame.GetAllocator().GetUsedSize(), 0);
    EXPECT_EQ(frame.GetSecondAllocator().GetUsedSize(), 0);
    EXPECT_EQ(frame.finalCopy, 0);
    EXPECT_EQ(frame.flashlightValid, 0u);
    EXPECT_EQ(frame.GetTimeStep(), 0.0f);
    EXPECT_FALSE(frame.IsReady()) << "Reset leaves the ready flag alone";

    frame.Reset();
    EXPECT_EQ(log.size(), 2u) << "a discarded callback is gone from the record";
}

TEST(RenderFrameTest, TheRenderSideCallsTheHooksInDrawingOrderAndMarksTheRecordReady)
{
    ArenaScope arenas;
    Graphics::RenderFrame frame;
    std::vector<std::string> log;
    Queue(frame, &log, 'a');
    Queue(frame, &log, 'b');
    frame.SetReady(false);
    frame.SetTimeStep(1.0f / 60.0f);

    frame.BeginFrame(nullptr);
    frame.Draw3D(nullptr);
    frame.Draw2D(nullptr);
    frame.MarkReady(nullptr);
    const std::vector<std::string> expected = {"a:begin", "b:begin", "a:3d",    "b:3d",
                                               "a:2d",    "b:2d",    "a:drawn", "b:drawn"};
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(frame.IsReady()) << "set again even though the update cleared it";
    EXPECT_EQ(frame.GetTimeStep(), 0.0f);
    EXPECT_EQ(frame.GetDrawCallbackCount(), 2) << "drawing keeps the callbacks until the reset";
}

}  // namespace
