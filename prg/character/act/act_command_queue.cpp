#include "character/act/act_command_queue.h"

#include <cassert>
#include <cmath>

#include "character/act/blackboard.h"
#include "character/act/act_behavior.h"
#include "character/act/act_name_list.h"
#include "character/act/act_service_hooks.h"
#include "character/act/character_put_service.h"
#include "character/character_manager.h"
#include "character/character_update.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"
#include "system/memory/arenas.h"

namespace Character {
namespace {

ActCommandQueue* g_queue = nullptr;
int32_t g_users = 0;

// The owner record a behaviour keeps on its character's blackboard; null
// when there is none. Reading it makes no entry.
const ActOwnerRecord* OwnerRecordOf(const Act::Blackboard* blackboard)
{
    if (blackboard == nullptr)
        return nullptr;
    const Act::Blackboard::Entry* entry = blackboard->Find(Act::Keys::OwnerRecord);
    if (entry == nullptr || entry->value == nullptr)
        return nullptr;
    return static_cast<const ActOwnerRecord*>(*static_cast<void* const*>(entry->value));
}

// The global mode id at modeIndex of the record's active modes; -1 outside
// the list or without one.
int32_t ModeValueOf(const ActOwnerRecord* record, int32_t modeIndex)
{
    if (record == nullptr || record->activeModes == nullptr || modeIndex < 0 ||
        static_cast<uint64_t>(modeIndex) >= record->activeModes->GetCount())
        return -1;
    return record->activeModes->GetId(static_cast<uint64_t>(modeIndex));
}

bool ValidSlot(int32_t slot)
{
    const bool valid = slot >= 0 && slot < ActCommandQueue::kModeSlotCount;
    assert(valid && "mode slot outside 0-11");
    return valid;
}

}  // namespace

ActCommandQueue* ActCommandQueue::Get() { return g_queue; }

int32_t ActCommandQueue::GetUserCount() { return g_users; }

void ActCommandQueue::AddUser()
{
    if (g_users != 0) {
        ++g_users;
        return;
    }
    qmgl::IMemoryAllocator* arena = System::get_character_allocator();
    void* memory = arena != nullptr ? arena->Allocate(sizeof(ActCommandQueue), &qmgl::kDefaultTag) : nullptr;
    g_queue = memory != nullptr ? ::new (memory) ActCommandQueue() : nullptr;
    if (g_queue != nullptr) {
        g_queue->m_allocator = arena;
        for (int32_t& slot : g_queue->m_modeSlots)
            slot = -1;
    }
    ++g_users;
}

void ActCommandQueue::RemoveUser()
{
    if (g_users == 0)
        return;
    if (--g_users != 0 || g_queue == nullptr)
        return;
    // Pending commands are destroyed unrun.
    ActCommandQueue* queue = g_queue;
    g_queue = nullptr;
    DestroyList(queue->m_allocator, queue->m_head, false);
    qmgl::IMemoryAllocator* allocator = queue->m_allocator;
    queue->~ActCommandQueue();
    allocator->Free(queue);
}

void* ActCommandQueue::AllocateNode(uint64_t bytes)
{
    if (g_queue == nullptr)
        return nullptr;
    return g_queue->m_allocator->Allocate(bytes, &qmgl::kDefaultTag);
}

void ActCommandQueue::Append(command_node* node)
{
    node->m_next = nullptr;
    *m_tail = node;
    m_tail = &node->m_next;
}

void ActCommandQueue::DestroyList(qmgl::IMemoryAllocator* allocator, command_node* node, bool execute)
{
    while (node != nullptr) {
        command_node* next = node->m_next;
        if (execute)
            node->Execute();
        node->~command_node();
        allocator->Free(node);
        node = next;
    }
}

void ActCommandQueue::ExecuteAll()
{
    if (g_queue == nullptr)
        return;
    // The list is taken off the queue first: a command's own work (a spawn
    // runs the new character's update) may queue more, which then goes to
    // the next step instead of changing the list being run.
    command_node* list = g_queue->m_head;
    g_queue->m_head = nullptr;
    g_queue->m_tail = &g_queue->m_head;
    DestroyList(g_queue->m_allocator, list, true);
}

int32_t ActCommandQueue::GetPendingCount() const
{
    int32_t count = 0;
    for (const command_node* node = m_head; node != nullptr; node = node->m_next)
        ++count;
    return count;
}

const ActCommandQueue::put_new_character_command* ActCommandQueue::ScanPendingSpawns(int32_t type, int32_t* count)
{
    if (g_queue == nullptr)
        return nullptr;
    const put_new_character_command* first = nullptr;
    for (const command_node* node = g_queue->m_head; node != nullptr; node = node->m_next) {
        const put_new_character_command* spawn = node->AsSpawn();
        if (spawn == nullptr || (type >= 0 && spawn->type != type))
            continue;
        if (first == nullptr)
            first = spawn;
        if (count == nullptr)
            break;
        ++*count;
    }
    return first;
}

int32_t ActCommandQueue::CountPendingSpawns(int32_t type)
{
    int32_t count = 0;
    ScanPendingSpawns(type, &count);
    return count;
}

const ActCommandQueue::put_new_character_command* ActCommandQueue::FindPendingSpawn(int32_t type)
{
    return ScanPendingSpawns(type, nullptr);
}

void ActCommandQueue::PutNewCharacter(int32_t type, const Math::Vector4& position, float yaw, int32_t modeValue,
                                      int32_t keepFade, int32_t resourceInstance)
{
    Queue(put_new_character_command{type, yaw, keepFade, resourceInstance, modeValue, position});
}

float ActCommandQueue::YawOfForward(const Math::Vector4& forward)
{
    // Shorter than this, the axis has no usable direction.
    constexpr float kMinLength = 0.0012f;
    constexpr float kRadiansPerDegree = 0.017453292f;
    const float length = std::sqrt(forward.x * forward.x + forward.z * forward.z);
    if (length < kMinLength)
        return 0.0f;
    float cosine = forward.z / length;
    cosine = std::fmin(1.0f, std::fmax(-1.0f, cosine));
    const float degrees = std::acos(cosine) * 57.29578f;
    // Turning towards -x is the negative direction, so that placing with
    // the yaw gives the axis back.
    const float yaw = degrees * kRadiansPerDegree;
    return forward.x < 0.0f ? -yaw : yaw;
}

void ActCommandQueue::PutNewCharacter(int32_t type, Act::Blackboard* blackboard, const Math::Vector4& position,
                                      float yaw, int32_t modeIndex, int32_t keepFade)
{
    if (g_queue == nullptr)
        return;
    const ActOwnerRecord* record = OwnerRecordOf(blackboard);
    const CharacterObject* caller = record != nullptr ? record->owner : nullptr;
    PutNewCharacter(type, position, yaw, ModeValueOf(record, modeIndex), keepFade,
                    caller != nullptr ? caller->GetResourceInstance() : 0);
}

void ActCommandQueue::PutNewCharacterHere(int32_t type, Act::Blackboard* blackboard, int32_t modeIndex,
                                          int32_t keepFade)
{
    if (g_queue == nullptr)
        return;
    const ActOwnerRecord* record = OwnerRecordOf(blackboard);
    if (record == nullptr || record->owner == nullptr)
        return;
    PutNewCharacterHere(record->owner, type, ModeValueOf(record, modeIndex), keepFade);
}

void ActCommandQueue::PutNewCharacterHere(const CharacterObject* caller, int32_t type, int32_t modeValue,
                                          int32_t keepFade)
{
    if (caller == nullptr)
        return;
    const Math::Matrix44& world = caller->GetWorldMatrix();
    PutNewCharacter(type, world.r[3], YawOfForward(world.r[2]), modeValue, keepFade, caller->GetResourceInstance());
}

void ActCommandQueue::put_new_character_command::Execute()
{
    const uint16_t id = CharacterManager::FindFreeId(type, kSpawnFirstId, kSpawnEndId);
    if (id == kSpawnEndId)
        return;
    CharacterObject* character = nullptr;
    ActServiceHooks* hooks = GetActServiceHooks();
    if (hooks == nullptr || !hooks->PutCharacter(type, position, yaw, resourceInstance, &character))
        character = PutCharacterAt(type, id, position, yaw, resourceInstance);
    if (character == nullptr)
        return;
    if (modeValue != -1) {
        character->blackboard.GetInt(Act::Keys::Mode) = modeValue;
        character->blackboard.GetBool(Act::Keys::ActRestart) = true;
    }
    // A fade-out of length 0: the weight, and with it the opacity, is 0 at
    // once.
    if (keepFade == 0)
        character->fade0.StartFadeOut(0.0f, 0.0f);
    // A zero step poses the new character before it is first drawn. The
    // context holds no reference, so none is left to release.
    CharacterObject::Update(character, CharacterUpdateContext{});
}

int32_t ActCommandQueue::GetModeSlot(int32_t slot)
{
    if (g_queue == nullptr || !ValidSlot(slot))
        return -1;
    return g_queue->m_modeSlots[slot];
}

void ActCommandQueue::SetModeSlot(int32_t slot, int32_t value)
{
    if (g_queue == nullptr || !ValidSlot(slot))
        return;
    g_queue->m_modeSlots[slot] = value;
}

}  // namespace Character
