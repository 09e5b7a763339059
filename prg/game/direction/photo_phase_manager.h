// Game::Direction::PhotoPhaseManager: the queue of after-photo directions
// that follows a Finder shot, and whether a photo phase is active (the
// in-game scene then runs its reduced photo-phase update and screen effects
// step aside). The shutter queues a timed pause first; shot evaluation adds
// event and hint directions after it. Only the front direction runs per
// Update.
//
// Directions and the queue's blocks come from the game arena; a direction
// the arena cannot hold is not queued (the phase is set all the same, and
// Clear ends it). Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Game::Direction {

class AfterPhotoBase;

class PhotoPhaseManager {
public:
    static constexpr int32_t kPhaseNone = 0;
    static constexpr int32_t kPhaseEvent = 3;
    static constexpr int32_t kPhaseHint = 4;
    static constexpr float kBurstPause = 0.20000002f;
    static constexpr float kKind1Pause = 1.5000001f;
    static constexpr float kKind2Pause = 1.0f;

    // Created on first use.
    static PhotoPhaseManager* GetInstance();

    PhotoPhaseManager() = default;
    ~PhotoPhaseManager();
    PhotoPhaseManager(const PhotoPhaseManager&) = delete;
    PhotoPhaseManager& operator=(const PhotoPhaseManager&) = delete;

    // A timed pause: 2 with enemies present, else 1; a burst's
    // intermediate shot pauses briefly whatever the kind.
    void StartNormal(int32_t kind, bool burst);
    void StartEvent(int32_t eventId, bool burst);
    void StartHint(int32_t hintId, bool burst);
    void Update(float step);
    bool IsActive() const { return m_phase != kPhaseNone; }
    // Empties the photo event maps and the queue; the burst flag stays.
    void Clear();

    int32_t GetPhase() const { return m_phase; }
    bool GetBurst() const { return m_burst != 0; }
    int64_t GetQueueCount() const { return m_count; }
    // Direction i from the front; null outside the queue.
    const AfterPhotoBase* GetDirection(int64_t i) const
    {
        return i >= 0 && i < m_count ? m_ring[(m_head + i) % m_capacity] : nullptr;
    }

private:
    static constexpr int64_t kMinCapacity = 8;

    void Push(AfterPhotoBase* direction, int32_t phase, bool burst);
    // Room for one more pointer (doubling); false when the arena has none.
    bool Reserve();
    void DropAll();

    // A ring of direction pointers; no storage until the first direction.
    AfterPhotoBase** m_ring = nullptr;
    int64_t m_capacity = 0;
    int64_t m_head = 0;
    int64_t m_count = 0;
    int32_t m_phase = kPhaseNone;
    int32_t m_burst = 0;
};

}  // namespace Game::Direction
