#include "character/character_manager.h"
#include "character/model/character_model_setup.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <new>

#include "character/act/act_behavior.h"
#include "character/character_types.h"
#include "character/motion/pose/ik_rig.h"
#include "system/typed_event_handler.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"

#include "qmgl/core/memory_allocator.h"
#include "system/memory/allocation_failure.h"
#include "system/memory/arenas.h"

namespace Character {
namespace {

// The global manager; null before Initialize and after Shutdown.
CharacterManager* g_manager = nullptr;
qmgl::IMemoryAllocator* g_managerAllocator = nullptr;

}  // namespace

namespace {

int32_t g_playerKind = -1;
CharacterObject* g_playerCharacter = nullptr;

// Ids in this range are placeholders that the counters skip.
constexpr uint16_t kUncountedFirstId = 9990;
constexpr uint16_t kUncountedLastId = 9995;
// The parameter record's life values: signed 16-bit words at these bytes.
constexpr uint64_t kParamHitPointsOffset = 0;
constexpr uint64_t kParamSpiritOffset = 56;

const CharacterObject& AsCharacter(const void* object) { return *static_cast<const CharacterObject*>(object); }

// A character's joints come with its model; until it has one they are where it stands.
const TransformSourceTable kCharacterTransforms = {
    [](const void* object) { return &AsCharacter(object).GetWorldMatrix().r[3]; },
    [](const void* object, int32_t) { return AsCharacter(object).GetWorldMatrix().r[3]; },
    [](const void* object) { return &AsCharacter(object).GetWorldMatrix(); },
    [](const void* object, int32_t) { return AsCharacter(object).GetWorldMatrix(); },
};

int32_t ParamInt16(const uint8_t* p) { return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8)); }

}  // namespace

void SetPlayerCharacterKind(int32_t kind) { g_playerKind = kind; }

int32_t GetPlayerCharacterKind() { return g_playerKind; }

void SetPlayerCharacter(CharacterObject* character) { g_playerCharacter = character; }

CharacterObject* GetPlayerCharacter() { return g_playerCharacter; }

CharacterObject::CharacterObject(int32_t type, uint16_t id, int32_t resourceInstance)
    : m_key{type, 1, id}, m_transformTable(&kCharacterTransforms), m_bucketNext(this),
      jointBuffer(System::get_character_allocator()), lookAt(type), motion(&jointBuffer), targetSet(type),
      effects(m_key, resourceInstance), m_resourceInstance(resourceInstance)
{
    localLight.InitForCharacter(static_cast<uint32_t>(type));
    moveState.Init();
    const uint32_t traits = GetCharacterTraits(static_cast<uint32_t>(type));
    if ((traits & kTraitHostile) != 0)
        flags |= kCharacterFlagEnemy;
    if ((traits & kTraitSpectral) != 0)
        flags |= kCharacterFlagWallHit;
    CreateCollisionBody();
    if (const uint8_t* record = GetCharacterParam(static_cast<uint32_t>(type))) {
        hitPoints = maxHitPoints = ParamInt16(record + kParamHitPointsOffset);
        spirit = maxSpirit = ParamInt16(record + kParamSpiritOffset);
    } else if (type == 1) {
        moveState.SetMode(kMoveModeNoRecordType1);
    }
    subModelData1 = subModelData2 = nullptr;
    if (GetPlayerCharacterKind() == 3) {
        sneakMode = kSneakModeQuiet;
        sneakAct = kSneakActQuiet;
        targetSet.Setup(1);
    }
}

void CharacterObject::CreateCollisionBody()
{
    qmgl::CCollisionSystem* system = qmgl::CCollisionSystem::GetInstance();
    qmgl::CCollisionObject* body =
        system != nullptr ? system->CreateSphere(Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f}, kCollisionBodyRadius) : nullptr;
    if (collisionBody != nullptr)
        collisionBody->ReleaseReference();
    collisionBody = body;
    if (body == nullptr)
        return;
    qmgl::CCollisionSpinLockScope lock(&body->lock);
    body->userData = this;
    body->categoryBits = kCollisionBodyKind;
}

CharacterObject::~CharacterObject()
{
    // What the character owns goes first, each through the arena it came
    // from; the members then go in the reverse order of their making.
    if (work != nullptr) {
        work->~CharacterWork();
        if (workAllocator != nullptr)
            workAllocator->Free(work);
    }
    work = nullptr;
    workRef = TypedWorkReference{};
    ReleaseCharacterModels(this);
    windAreaBlend.Release();
    windAreaState.Release();
    lightAreaState.Release();
    lightAreaBlend.Release();
    ReleaseWallHitHandler(wallHitHandler.handler, wallHitHandler.allocator);
    wallHitHandler = WallHitHandlerSlot{};
    if (collisionBody != nullptr) {
        {
            qmgl::CCollisionSpinLockScope lock(&collisionBody->lock);
            collisionBody->userData = nullptr;
        }
        collisionBody->ReleaseReference();
        collisionBody = nullptr;
    }
    blackboard.Clear();
    if (behavior != nullptr) {
        behavior->~ActBehaviorBase();
        if (behaviorAllocator != nullptr)
            behaviorAllocator->Free(behavior);
        behavior = nullptr;
    }
    if (ikRig != nullptr) {
        ikRig->~IkRig();
        if (ikRigAllocator != nullptr)
            ikRigAllocator->Free(ikRig);
        ikRig = nullptr;
    }
    // The manager nulls the handles before the destruction; a character
    // destroyed any other way lets go of them here.
    while (m_handles != nullptr) {
        CharacterHandle* handle = m_handles;
        m_handles = handle->next;
        handle->character = nullptr;
        handle->previous = handle->next = nullptr;
    }
}

void CharacterHandle::Link(CharacterHandle* handle)
{
    CharacterObject* character = handle->character;
    if (character == nullptr)
        return;
    handle->previous = nullptr;
    handle->next = character->m_handles;
    if (character->m_handles != nullptr)
        character->m_handles->previous = handle;
    character->m_handles = handle;
}

CharacterObject* CharacterHandle::Unlink(CharacterHandle* handle)
{
    CharacterObject* character = handle->character;
    if (handle->previous != nullptr)
        handle->previous->next = handle->next;
    else if (character != nullptr && character->m_handles == handle)
        character->m_handles = handle->next;
    if (handle->next != nullptr)
        handle->next->previous = handle->previous;
    handle->previous = handle->next = nullptr;
    return character;
}

void CharacterObject::InstallBehavior(ActBehaviorBase* host, qmgl::IMemoryAllocator* allocator)
{
    if (behavior != nullptr) {
        behavior->~ActBehaviorBase();
        if (behaviorAllocator != nullptr)
            behaviorAllocator->Free(behavior);
    }
    behavior = host;
    behaviorAllocator = allocator;
    if (host != nullptr && host->Initialize(&blackboard))
        host->Move(&blackboard, this);
}

CharacterObject* CharacterIteration::Next()
{
    if (m_current != nullptr)
        m_current = m_current->m_bucketNext;
    while (m_current == nullptr && m_bucket != m_bucketEnd) {
        m_current = *m_bucket;
        ++m_bucket;
    }
    if (m_current == nullptr)
        End();
    return m_current;
}

void CharacterIteration::End()
{
    if (m_iterations != nullptr)
        --*m_iterations;
    m_iterations = nullptr;
    m_bucket = m_bucketEnd;
    m_current = nullptr;
}

int32_t CharacterManager::BucketOf(int32_t type, uint16_t id)
{
    const uint32_t key = (static_cast<uint32_t>(type) << 16) | id;
    const uint32_t h = 9u * key;
    return static_cast<int32_t>(((static_cast<uint32_t>(type) & 0xFFFF) + (h ^ (h >> 11))) & 15u);
}

void CharacterManager::Initialize()
{
    Shutdown();
    qmgl::IMemoryAllocator* arena = System::get_character_allocator();
    void* memory = arena != nullptr ? arena->Allocate(sizeof(CharacterManager), &qmgl::kDefaultTag) : nullptr;
    if (memory == nullptr) {
        System::OnAllocationFailure();
        return;
    }
    g_manager = ::new (memory) CharacterManager();
    g_manager->m_allocator = arena;
    g_managerAllocator = arena;
}

CharacterManager* CharacterManager::GetInstance()
{
    return g_manager;
}

void CharacterManager::Shutdown()
{
    if (g_manager == nullptr)
        return;
    g_manager->RemoveAll();
    g_manager->~CharacterManager();
    g_managerAllocator->Free(g_manager);
    g_manager = nullptr;
    g_managerAllocator = nullptr;
}

CharacterObject* CharacterManager::CreateCharacter(int32_t type, uint16_t id, int32_t resourceInstance)
{
    return CreateCharacterEx(type, id, resourceInstance, false);
}

CharacterObject* CharacterManager::CreateCharacterEx(int32_t type, uint16_t id, int32_t resourceInstance,
                                                     bool figureFlag)
{
    if (g_manager == nullptr || id == 0xFFFF || Find(type, id) != nullptr)
        return nullptr;
    assert(g_manager->m_iterations == 0 && "a character is created during a walk");
    void* memory = g_manager->m_allocator->Allocate(sizeof(CharacterObject), &qmgl::kDefaultTag);
    if (memory == nullptr) {
        System::OnAllocationFailure();
        return nullptr;
    }
    auto* character = ::new (memory) CharacterObject(type, id, resourceInstance);
    CharacterObject*& head = g_manager->m_buckets[BucketOf(type, id)];
    character->m_bucketNext = head;
    head = character;
    ++g_manager->m_count;
    character->figureFlag = figureFlag ? 1 : 0;
    stxx::typed_event_handler<CharacterCreatedEvent>::raise(CharacterCreatedEvent{character});
    return character;
}

void CharacterManager::ReleaseCharacter(CharacterObject* character)
{
    if (g_manager == nullptr || character == nullptr || character->m_bucketNext == character)
        return;
    CharacterObject** link = &g_manager->m_buckets[BucketOf(character->GetType(), character->GetKey().id)];
    while (*link != nullptr && *link != character)
        link = &(*link)->m_bucketNext;
    if (*link == nullptr)
        return;
    assert(g_manager->m_iterations == 0 && "a character is released during a walk");
    *link = character->m_bucketNext;
    character->m_bucketNext = character;
    g_manager->DestroyCharacter(character);
    --g_manager->m_count;
}

void CharacterManager::ReleaseByHandle(const CharacterHandle* handle)
{
    if (handle != nullptr)
        ReleaseCharacter(handle->character);
}

CharacterBucketStatistics CharacterManager::GetStatistics()
{
    CharacterBucketStatistics out;
    if (g_manager == nullptr)
        return out;
    int32_t counts[kBucketCount] = {};
    for (int32_t b = 0; b < kBucketCount; ++b) {
        for (const CharacterObject* c = g_manager->m_buckets[b]; c != nullptr; c = c->m_bucketNext)
            ++counts[b];
        if (counts[b] != 0)
            ++out.usedBuckets;
        out.longestBucket = std::max(out.longestBucket, counts[b]);
    }
    out.bucketCount = kBucketCount;
    out.mean = static_cast<float>(g_manager->m_count) / static_cast<float>(kBucketCount);
    float sum = 0.0f;
    for (int32_t count : counts) {
        const float d = static_cast<float>(count) - out.mean;
        sum += d * d;
    }
    out.deviation = std::sqrt(sum / static_cast<float>(kBucketCount - 1));
    return out;
}

void CharacterManager::ReleaseAll()
{
    if (g_manager != nullptr)
        g_manager->RemoveAll();
}

void CharacterManager::RemoveAll()
{
    for (CharacterObject*& head : m_buckets) {
        while (head != nullptr) {
            CharacterObject* character = head;
            head = character->m_bucketNext;
            character->m_bucketNext = character;
            DestroyCharacter(character);
        }
    }
    m_count = 0;
}

void CharacterManager::DestroyCharacter(CharacterObject* character)
{
    stxx::typed_event_handler<CharacterReleaseEvent>::raise(CharacterReleaseEvent{character});
    // Every handle stops pointing at the character.
    while (character->m_handles != nullptr) {
        CharacterHandle* handle = character->m_handles;
        character->m_handles = handle->next;
        handle->character = nullptr;
        handle->previous = handle->next = nullptr;
    }
    character->m_link.Destroy();
    if (character == g_playerCharacter)
        g_playerCharacter = nullptr;
    character->~CharacterObject();
    m_allocator->Free(character);
}

CharacterObject* CharacterManager::FindByKey(const CharacterKey& key)
{
    CharacterObject* c = Find(key.type, key.id);
    return c != nullptr && c->GetKey().category == key.category ? c : nullptr;
}

static bool IsCountedOfType(const CharacterObject& c, int32_t type, bool onlyWithLife)
{
    return c.GetType() == type && (c.GetKey().id < kUncountedFirstId || c.GetKey().id > kUncountedLastId) &&
           (c.flags & kCharacterFlagVanished) == 0 && (!onlyWithLife || c.hitPoints != 0);
}

int32_t CharacterManager::CountOfType(int32_t type, bool onlyWithLife)
{
    int32_t count = 0;
    int32_t unused = 0;
    CountOfTypes(type, type, onlyWithLife, &count, &unused);
    return count;
}

void CharacterManager::CountOfTypes(int32_t typeA, int32_t typeB, bool onlyWithLife, int32_t* countA, int32_t* countB)
{
    *countA = 0;
    *countB = 0;
    CharacterIteration walk = BeginIteration();
    for (CharacterObject* c = walk.Next(); c != nullptr; c = walk.Next()) {
        if (IsCountedOfType(*c, typeA, onlyWithLife))
            ++*countA;
        if (IsCountedOfType(*c, typeB, onlyWithLife))
            ++*countB;
    }
}

bool CharacterManager::AnyOfType(int32_t type, bool onlyWithLife)
{
    CharacterIteration walk = BeginIteration();
    for (CharacterObject* c = walk.Next(); c != nullptr; c = walk.Next()) {
        if (IsCountedOfType(*c, type, onlyWithLife))
            return true;
    }
    return false;
}

uint16_t CharacterManager::FindFreeId(int32_t type, uint16_t first, uint16_t end)
{
    if (first >= end)
        return end;
    if (g_manager == nullptr || Find(type, first) == nullptr)
        return first;
    // One walk over the buckets marks the ids in use, rather than a bucket
    // walk for every id tried (thousands of characters made that quadratic).
    const uint32_t span = uint32_t{end} - first;
    const uint32_t words = (span + 63) / 64;
    uint64_t used[(uint32_t{1} << 16) / 64];
    std::memset(used, 0, words * sizeof(uint64_t));
    for (int32_t b = 0; b < kBucketCount; ++b) {
        for (const CharacterObject* c = g_manager->m_buckets[b]; c != nullptr; c = c->m_bucketNext) {
            if (c->m_key.type != type || c->m_key.category != 1 || c->m_key.id < first || c->m_key.id >= end)
                continue;
            const uint32_t offset = uint32_t{c->m_key.id} - first;
            used[offset / 64] |= uint64_t{1} << (offset % 64);
        }
    }
    for (uint32_t w = 0; w < words; ++w) {
        const uint64_t unused = ~used[w];
        if (unused == 0)
            continue;
        const uint32_t offset = w * 64 + static_cast<uint32_t>(__builtin_ctzll(unused));
        return offset < span ? static_cast<uint16_t>(first + offset) : end;
    }
    return end;
}

CharacterObject* CharacterManager::Find(int32_t type, uint16_t id)
{
    if (g_manager == nullptr)
        return nullptr;
    for (CharacterObject* c = g_manager->m_buckets[BucketOf(type, id)]; c != nullptr; c = c->m_bucketNext) {
        if (c->m_key.type == type && c->m_key.id == id && c->m_key.category == 1)
            return c;
    }
    return nullptr;
}

CharacterIteration CharacterManager::BeginIteration()
{
    CharacterIteration walk;
    if (g_manager == nullptr)
        return walk;
    walk.m_bucket = g_manager->m_buckets;
    walk.m_bucketEnd = g_manager->m_buckets + kBucketCount;
    walk.m_iterations = &g_manager->m_iterations;
    ++g_manager->m_iterations;
    return walk;
}

int64_t CharacterManager::GetCount()
{
    return g_manager != nullptr ? g_manager->m_count : 0;
}

void ReleaseCharacterManager()
{
    CharacterManager::Shutdown();
}

}  // namespace Character
