// Menu::PreviewReleaseQueue: keeps the costume preview's released character
// and accessory items alive until no frame record can still draw them.
//
// A preview draw callback carries raw pointers to the models it draws one
// frame later on the render thread, while the next update may already
// release the character or its items. So a release is not done at once:
// it waits in this queue, tagged with the serial of the last callback
// queued before it, and runs once every callback up to that serial has been
// discarded by its frame record (the record's reset, after the render
// thread is done with it). Until then the character and the items count as
// releasing: the preview neither finds, updates nor draws them.
//
// The queue is counted: the state holds one reference and every queued
// callback another, so it outlives the state while records still hold
// callbacks; the last reference runs what is left and frees the queue.
//
// Thread rules: update thread only (the callbacks' discards run there too).
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "character/character_handle.h"
#include "system/memory/arenas.h"
#include "system/memory/byte_allocator.h"

namespace Character {
class CharacterObject;
}
namespace Item {
class ItemObject;
}

namespace Menu {

class PreviewReleaseQueue {
public:
    // In the game arena with one reference; null without room.
    static PreviewReleaseQueue* Create();

    void AddReference() { m_references.fetch_add(1, std::memory_order_relaxed); }
    // At zero: every release left runs and the queue is freed.
    void ReleaseReference();

    // A callback that may draw the preview's models was queued: its serial.
    uint64_t OnCallbackQueued();
    // That callback's record was reset; runs the releases it was holding up.
    void OnCallbackDiscarded(uint64_t serial);

    // Releases the character (and then frees `modelData`, the block its
    // model data record lives in, from the game arena; may be null) once no
    // queued callback can reach it; at once when none is queued.
    void ReleaseCharacterLater(Character::CharacterObject* character, void* modelData);
    // The same for one item filed under `owner`.
    void ReleaseItemLater(Character::CharacterObject* owner, Item::ItemObject* item);
    bool IsReleasing(const Character::CharacterObject* character) const;
    bool IsReleasing(const Item::ItemObject* item) const;
    // Runs the releases no live callback holds up, in the order they came.
    void Sweep();

    int32_t GetPendingCount() const { return m_pendingCount; }
    int32_t GetLiveCallbackCount() const { return static_cast<int32_t>(m_live.size()); }

private:
    // One waiting release, from the queue's own pool or else the game arena:
    // its handle is linked into the character's handle list, so the node
    // never moves.
    struct Release {
        uint64_t serial = 0;  // the last callback queued before the release
        // Nulled by the manager should the character go some other way.
        Character::CharacterHandle character;
        Character::CharacterObject* owner = nullptr;
        Item::ItemObject* item = nullptr;
        void* modelData = nullptr;
        Release* next = nullptr;
        bool pooled = false;
    };
    // Nodes the queue holds itself, so that a short game arena does not make
    // a release run while a callback can still draw what it frees: costumes
    // switched every frame keep about twenty releases waiting.
    static constexpr int32_t kPoolSize = 32;
    template <class T>
    using GameVector = std::vector<T, System::arena_allocator<T, System::get_game_allocator>>;

    PreviewReleaseQueue();
    ~PreviewReleaseQueue() = default;
    // Queues the node (or, without a pool node or room for one, runs the
    // release at once).
    void Push(const Release& release);
    void FreeNode(Release* node);
    static void Run(Release* release);

    // Counted by the state and the callbacks; all on the update thread,
    // atomic so that a count is never torn whoever drops it.
    std::atomic<int32_t> m_references{1};
    uint64_t m_lastSerial = 0;
    GameVector<uint64_t> m_live;
    Release* m_head = nullptr;
    Release* m_tail = nullptr;
    int32_t m_pendingCount = 0;
    std::array<Release, kPoolSize> m_pool{};
    Release* m_freePool = nullptr;
};

}  // namespace Menu
