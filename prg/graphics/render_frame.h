// Graphics::RenderFrame: the record in which the update describes one frame
// to the renderer. Three exist (update side, shared, render side); the
// application swaps them under its frame lock, so one thread at a time
// touches a record: the update thread from Reset to EndUpdate, the render
// thread from BeginFrame to MarkReady.
//
// Everything queued for one frame lives in memory the record owns: a 10 MiB
// block from the graphics arena split into two bump allocators (8 MiB and
// 2 MiB). When the block cannot be had both allocators have capacity 0 and
// every allocation from the record answers null; nothing here fails loudly.
//
// What exists so far is what the application's hand-off and the draw
// callbacks need; the model, light, effect and layout queues, the cameras
// and the passes are added with the pipeline.
#pragma once
#include <atomic>
#include <cstdint>
#include <deque>

#include "graphics/quick_allocator.h"

namespace qmgl {
class IMemoryAllocator;
}

namespace Graphics {

class DrawCallback;
class Renderer;

// The record's block and how it is split.
constexpr uint64_t kFrameBlockSize = 0xA00000;      // 10 MiB per record
constexpr uint64_t kFrameFirstAllocatorSize = 0x800000;  // the first 8 MiB
constexpr uint64_t kFrameSecondAllocatorSize = 0x200000; // the last 2 MiB

// The nine pass switches, in record order.
enum FrameSwitch : int32_t {
    kSwitchCharacters,
    kSwitchStageForward,
    kSwitchStageGBuffer,
    kSwitchEffects,
    kSwitchGhosts,
    kSwitchLayouts,
    kSwitchWater,
    kSwitchMirror,
    kSwitchContactShadow,
    kSwitchCount
};

class RenderFrame {
public:
    // Takes the block from the graphics arena.
    RenderFrame();
    // Gives the block back to the arena it came from.
    ~RenderFrame();
    RenderFrame(const RenderFrame&) = delete;
    RenderFrame& operator=(const RenderFrame&) = delete;

    // Update side, at the start of every update step: discards every queued
    // callback (OnDiscard, in queue order), empties the queues, restores the
    // per-step fields and empties both allocators. The caller stores dt
    // right after it. `ready` is not touched.
    void Reset();
    // Update side, once after the update steps.
    void EndUpdate();

    // Render side, in this order: BeginFrame, (when the clear succeeded)
    // Draw3D and Draw2D, then after present MarkReady, which runs every
    // callback's OnFrameDrawn, sets `ready` and zeroes dt.
    void BeginFrame(Renderer* renderer);
    void Draw3D(Renderer* renderer);
    void Draw2D(Renderer* renderer);
    void MarkReady(Renderer* renderer);

    // Appends to the callback queue; a null callback is ignored.
    void AddDrawCallback(DrawCallback* callback);
    int32_t GetDrawCallbackCount() const { return static_cast<int32_t>(m_drawCallbacks.size()); }

    System::QuickAllocator& GetAllocator() { return m_allocator; }
    System::QuickAllocator& GetSecondAllocator() { return m_secondAllocator; }
    bool HasMemoryBlock() const { return m_memoryBlock != nullptr; }

    // Seconds of game time the record stands for.
    float GetTimeStep() const { return m_dt; }
    void SetTimeStep(float dt) { m_dt = dt; }

    // 1: the record may go back to the update side. Work that needs this
    // frame's drawn image clears it when it is queued; MarkReady sets it.
    bool IsReady() const { return m_ready.load(std::memory_order_acquire) != 0; }
    void SetReady(bool ready) { m_ready.store(ready ? 1 : 0, std::memory_order_release); }

    // The display parameters the option settings store every update step:
    // vector 0 for the main screen, vector 1 for the second screen.
    float displayParams[2][4] = {{1.0f, 0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 1.0f, 0.0f}};
    float backgroundColour[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // Non-zero: the pass runs. The contact-shadow switch starts off, which
    // keeps contact shadows out of the frame.
    uint8_t switches[kSwitchCount] = {1, 1, 1, 1, 1, 1, 1, 1, 0};
    uint8_t finalCopy = 0;
    uint64_t flashlightValid = 0;

private:
    void* m_memoryBlock = nullptr;
    qmgl::IMemoryAllocator* m_memoryOwner = nullptr;
    System::QuickAllocator m_allocator;
    System::QuickAllocator m_secondAllocator;
    std::deque<DrawCallback*> m_drawCallbacks;
    float m_dt = 0.0f;
    // Written by the thread that holds the record, read by the update thread
    // under the frame lock when it looks at the shared record; atomic so that
    // no reader ever sees a torn or stale word across the hand-off.
    std::atomic<uint8_t> m_ready{1};
};

}  // namespace Graphics
