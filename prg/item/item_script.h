// Item::ItemScript: the behaviour script of a scripted item, made from the
// compiled script image of the item's load set. This build holds the least
// the projectile needs, under the script's own names: it takes the item's
// pose, keeps a target position and runs one entry from Start until the
// run ends (End). The interpreter that executes the entry comes with the
// item scripts; until then a started run stays active until End.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <string>

#include "qmgl/core/math/math_types.h"

namespace qmgl {
class IMemoryAllocator;
}

namespace Item {

class ItemObject;

class ItemScript {
public:
    ItemScript(const void* image, uint64_t size) : m_image(image), m_size(size) {}

    void SetTargetItem(ItemObject* item) { m_item = item; }
    ItemObject* GetTargetItem() const { return m_item; }
    // Takes the target item's world matrix as the script's pose.
    void PullTargetPose();
    void SetTargetPosition(const Math::Vector4& position) { m_targetPosition = position; }
    const Math::Vector4& GetTargetPosition() const { return m_targetPosition; }
    // Runs `entry` with the argument; false without an image.
    bool Start(const char* entry, int32_t argument);
    void Update(float dt);
    bool IsActive() const { return m_active; }
    // The run's end.
    void End() { m_active = false; }

    const std::string& GetEntry() const { return m_entry; }
    int32_t GetArgument() const { return m_argument; }
    float GetClock() const { return m_clock; }
    const Math::Matrix44& GetPose() const { return m_pose; }

private:
    const void* m_image;
    uint64_t m_size;
    ItemObject* m_item = nullptr;
    Math::Matrix44 m_pose{};
    Math::Vector4 m_targetPosition{0.0f, 0.0f, 0.0f, 0.0f};
    std::string m_entry;
    int32_t m_argument = 0;
    float m_clock = 0.0f;
    bool m_active = false;
};

// A script on `allocator` over the image; null without memory or image.
ItemScript* CreateItemScript(qmgl::IMemoryAllocator* allocator, const void* image, uint64_t size);
// Destroys and frees a script made by CreateItemScript; nothing for null.
void DestroyItemScript(ItemScript* script, qmgl::IMemoryAllocator* allocator);

}  // namespace Item
