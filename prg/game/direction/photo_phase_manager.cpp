#include "game/direction/photo_phase_manager.h"

#include <new>

#include "system/singleton_ptr.h"
#include "game/direction/after_photo.h"
#include "game/direction/photo_event_data_manager.h"
#include "qmgl/core/memory_allocator.h"
#include "system/memory/arenas.h"
#include "system/memory/game_arena_objects.h"

namespace Game::Direction {

PhotoPhaseManager* PhotoPhaseManager::GetInstance()
{
    return System::SingletonPtr<PhotoPhaseManager>::GetInstance();
}

PhotoPhaseManager::~PhotoPhaseManager()
{
    DropAll();
}

bool PhotoPhaseManager::Reserve()
{
    if (m_count < m_capacity)
        return true;
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    const int64_t capacity = m_capacity < kMinCapacity ? kMinCapacity : m_capacity * 2;
    void* memory = arena != nullptr ? arena->Allocate(static_cast<uint64_t>(capacity) * sizeof(AfterPhotoBase*),
                                                      &qmgl::kDefaultTag)
                                    : nullptr;
    if (memory == nullptr)
        return false;
    AfterPhotoBase** ring = static_cast<AfterPhotoBase**>(memory);
    for (int64_t i = 0; i < m_count; ++i)
        ring[i] = m_ring[(m_head + i) % m_capacity];
    if (m_ring != nullptr)
        arena->Free(m_ring);
    m_ring = ring;
    m_capacity = capacity;
    m_head = 0;
    return true;
}

void PhotoPhaseManager::DropAll()
{
    for (int64_t i = 0; i < m_count; ++i)
        System::DeleteInGameArena<AfterPhotoBase>(m_ring[(m_head + i) % m_capacity]);
    if (m_ring != nullptr) {
        if (qmgl::IMemoryAllocator* arena = System::get_game_allocator())
            arena->Free(m_ring);
    }
    m_ring = nullptr;
    m_capacity = m_head = m_count = 0;
}

void PhotoPhaseManager::Push(AfterPhotoBase* direction, int32_t phase, bool burst)
{
    m_burst = burst ? 1 : 0;
    m_phase = phase;
    if (direction == nullptr)
        return;
    if (!Reserve()) {
        System::DeleteInGameArena<AfterPhotoBase>(direction);
        return;
    }
    m_ring[(m_head + m_count) % m_capacity] = direction;
    ++m_count;
}

void PhotoPhaseManager::StartNormal(int32_t kind, bool burst)
{
    float duration = 0.0f;
    if (burst)
        duration = kBurstPause;
    else if (kind == 1)
        duration = kKind1Pause;
    else if (kind == 2)
        duration = kKind2Pause;
    Push(System::NewInGameArena<AfterPhotoNormal>(&qmgl::kDefaultTag, duration), kind, burst);
}

void PhotoPhaseManager::StartEvent(int32_t eventId, bool burst)
{
    Push(System::NewInGameArena<AfterPhotoEvent>(&qmgl::kDefaultTag, eventId), kPhaseEvent, burst);
}

void PhotoPhaseManager::StartHint(int32_t hintId, bool burst)
{
    Push(System::NewInGameArena<AfterPhotoHint>(&qmgl::kDefaultTag, hintId), kPhaseHint, burst);
}

void PhotoPhaseManager::Update(float step)
{
    if (m_count == 0)
        return;
    AfterPhotoBase* front = m_ring[m_head];
    if (!front->Update(step))
        return;
    m_head = (m_head + 1) % m_capacity;
    --m_count;
    System::DeleteInGameArena<AfterPhotoBase>(front);
    if (m_count == 0)
        m_phase = kPhaseNone;
}

void PhotoPhaseManager::Clear()
{
    PhotoEventDataManager::GetInstance()->Clear();
    DropAll();
    m_phase = kPhaseNone;
}

}  // namespace Game::Direction
