// Character::ActCommandQueue: work that behaviours must not do while the
// character manager is walked (spawning characters, above all), queued as
// commands and run once per in-game step, after the character update. The
// same global object carries twelve shared mode slots through which
// behaviours of different characters pass mode ids to each other.
//
// The queue exists while at least one behaviour host does: the first host
// (AddUser) creates it, the last (RemoveUser) destroys it with any pending
// commands unrun. Slot values live exactly as long as the queue.
//
// Thread rules: update thread only; no lock. A command queued while
// ExecuteAll runs (a spawn's own update may queue) runs at the next step.
#pragma once
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "qmgl/core/math/math_types.h"

namespace Act {
class Blackboard;
}

namespace qmgl {
class IMemoryAllocator;
}

namespace Character {

class CharacterObject;
struct WallHitHandlerSetup;
struct WallHitHandlerSlot;

class ActCommandQueue {
public:
    static constexpr int32_t kModeSlotCount = 12;
    // The id range spawned characters take (the end is "none free").
    static constexpr uint16_t kSpawnFirstId = 10000;
    static constexpr uint16_t kSpawnEndId = 19999;

    struct put_new_character_command;

    class command_node {
    public:
        virtual ~command_node() = default;
        virtual void Execute() = 0;
        // The spawn a command is; null for any other command.
        virtual const put_new_character_command* AsSpawn() const { return nullptr; }

    private:
        friend class ActCommandQueue;
        command_node* m_next = nullptr;
    };

    template <class Command>
    class command_holder final : public command_node {
    public:
        explicit command_holder(Command command) : m_command(std::move(command)) {}
        void Execute() override { m_command.Execute(); }
        const put_new_character_command* AsSpawn() const override
        {
            if constexpr (std::is_same_v<Command, put_new_character_command>)
                return &m_command;
            else
                return nullptr;
        }

    private:
        Command m_command;
    };

    // Spawns a character of `type` with a free id of the spawn range.
    struct put_new_character_command {
        int32_t type;
        float yaw;
        int32_t keepFade;          // 0: the new character starts hidden
        int32_t resourceInstance;  // the spawning character's
        int32_t modeValue;         // behaviour mode for the new one, -1 for none
        Math::Vector4 position;
        void Execute();
    };

    // The global queue; null while no behaviour host exists.
    static ActCommandQueue* Get();
    static void AddUser();
    static void RemoveUser();
    static int32_t GetUserCount();

    // Runs and frees every queued command, in queue order.
    static void ExecuteAll();
    // Queues a spawn; nothing without a queue or when no memory is left.
    static void PutNewCharacter(int32_t type, const Math::Vector4& position, float yaw, int32_t modeValue,
                                int32_t keepFade, int32_t resourceInstance);
    // The behaviour forms: the blackboard's owner record names the calling
    // character (its resource instance passes on) and its active mode list,
    // whose global id at modeIndex becomes the new character's mode (-1 for
    // an index outside the list, or without a list). Nothing is queued
    // without a queue; the Here form also needs the calling character.
    static void PutNewCharacter(int32_t type, Act::Blackboard* blackboard, const Math::Vector4& position, float yaw,
                                int32_t modeIndex, int32_t keepFade);
    static void PutNewCharacterHere(int32_t type, Act::Blackboard* blackboard, int32_t modeIndex, int32_t keepFade);
    // Queues a spawn where `caller` stands, turned like it (its forward axis,
    // row 2 of its world matrix, about the vertical), with its resource
    // instance.
    static void PutNewCharacterHere(const CharacterObject* caller, int32_t type, int32_t modeValue, int32_t keepFade);
    // The yaw, in radians, that turns +z towards the forward axis with its
    // height dropped: 0 for a vertical or tiny axis.
    static float YawOfForward(const Math::Vector4& forward);
    // The wall-hit probe commands: a setup fills the slot from the request
    // (the command holds its own reference on the world until it is
    // destroyed); a reset empties a filled slot. False when dropped.
    static bool PushWallHitHandlerSetup(const WallHitHandlerSetup& request);
    static bool PushWallHitHandlerReset(WallHitHandlerSlot* slot);
    // Queues any command; false (dropped) without a queue or memory.
    template <class Command>
    static bool Queue(Command command);

    // Slots 0-11. Without a queue, or for a slot outside the range (checked
    // builds assert), reads give -1 and writes do nothing.
    static int32_t GetModeSlot(int32_t slot);
    static void SetModeSlot(int32_t slot, int32_t value);
    static void ClearModeSlot(int32_t slot) { SetModeSlot(slot, -1); }

    // Commands waiting for the next ExecuteAll.
    int32_t GetPendingCount() const;
    // Spawns waiting for the next ExecuteAll: of `type`, or of any type for
    // -1; 0 without a queue.
    static int32_t CountPendingSpawns(int32_t type);
    // The first of them, or null; valid until the next ExecuteAll.
    static const put_new_character_command* FindPendingSpawn(int32_t type);

private:
    // The first pending spawn of `type` (any type for -1), or null; counts
    // all of them into `count` when given.
    static const put_new_character_command* ScanPendingSpawns(int32_t type, int32_t* count);
    static void* AllocateNode(uint64_t bytes);
    void Append(command_node* node);
    static void DestroyList(qmgl::IMemoryAllocator* allocator, command_node* node, bool execute);

    qmgl::IMemoryAllocator* m_allocator = nullptr;
    command_node* m_head = nullptr;
    command_node** m_tail = &m_head;
    int32_t m_modeSlots[kModeSlotCount];
};

template <class Command>
bool ActCommandQueue::Queue(Command command)
{
    void* memory = AllocateNode(sizeof(command_holder<Command>));
    if (memory == nullptr)
        return false;
    Get()->Append(::new (memory) command_holder<Command>(std::move(command)));
    return true;
}

}  // namespace Character
