// Menu::CostumeTextureResource: the costume preview's render target, a
// 576 x 846 colour target and its depth target. The mission select state
// makes it on Enter and queues it for set-up; the set-up step (Parse, on
// the render thread) creates both targets and then marks the resource
// ready, and only from then on does the update side hand the targets to
// draw callbacks and to the costume layout.
//
// Thread rules: Parse and the destructor on the render thread (through the
// resource setup queue); IsReady and the target getters on the update
// thread once IsReady has answered true (the ready flag publishes the
// targets). The count changes under the engine's reference-count lock.
#pragma once
#include <atomic>
#include <cstdint>

#include "system/resource/resource_bases.h"

namespace qmgl {
class CGraphicsDevice;
class CTexture;
}  // namespace qmgl

namespace Menu {

class CostumeTextureResource final : public System::GraphicsResource {
public:
    static constexpr int32_t kWidth = 576;
    static constexpr int32_t kHeight = 846;

    // In the file-handle arena with one reference; null without room.
    static CostumeTextureResource* Create();

    explicit CostumeTextureResource(qmgl::IMemoryAllocator* allocator) : GraphicsResource(allocator) {}
    // Releases both targets.
    ~CostumeTextureResource() override;

    bool IsThreadSafe() const { return true; }
    // The set-up step: nothing without a renderer that can draw.
    void Parse(System::GraphicsSetupContext* renderer) override;
    // Creates both targets on `device` (each replacing and releasing an
    // earlier one), then marks the resource ready when both exist.
    void Setup(qmgl::CGraphicsDevice* device);

    bool IsReady() const { return m_ready.load(std::memory_order_acquire); }
    qmgl::CTexture* GetColourTarget() const { return m_colour; }
    qmgl::CTexture* GetDepthTarget() const { return m_depth; }

private:
    qmgl::CTexture* m_colour = nullptr;  // one reference
    qmgl::CTexture* m_depth = nullptr;   // one reference
    // Stored (release) by the set-up on the render thread after both
    // targets exist, read (acquire) by the preview's update.
    std::atomic<bool> m_ready{false};
};

}  // namespace Menu
