#include "game/direction/photo_phase_manager.h"

#include <new>

#include "app/singleton_ptr.h"
#include "game/direction/after_photo.h"
#include "game/direction/photo_event_data_manager.h"
#include "qmgl/core/memory_allocator.h"
#include "system/memory/arenas.h"

namespace Game::Direction {
namespace {

template <class T, class... Args>
T* NewDirection(Args... args)
{
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    void* memory = arena != nullptr ? arena->Allocate(sizeof(T), &qmgl::kDefaultTag) : nullptr;
    return memory != nullptr ? new (memory) T(args...) : nullptr;
}

void DeleteDirection(AfterPhotoBase* direction)
{
    direction->~AfterPhotoBase();
    if (qmgl::IMemoryAllocator* arena = System::get_game_allocator())
        arena->Free(direction);
}

}  // namespace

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
        DeleteDirection(m_ring[(m_head + i) % m_capacity]);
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
        DeleteDirection(direction);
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
    Push(NewDirection<AfterPhotoNormal>(duration), kind, burst);
}

void PhotoPhaseManager::StartEvent(int32_t eventId, bool burst)
{
    Push(NewDirection<AfterPhotoEvent>(eventId), kPhaseEvent, burst);
}

void PhotoPhaseManager::StartHint(int32_t hintId, bool burst)
{
    Push(NewDirection<AfterPhotoHint>(hintId), kPhaseHint, burst);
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
    DeleteDirection(front);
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
