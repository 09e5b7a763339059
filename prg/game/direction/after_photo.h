// The after-photo directions the photo phase manager queues: a timed pause
// (AfterPhotoNormal), the name card of a photographed event ghost
// (AfterPhotoEvent) and the hint photograph of a photographed hint point,
// confirmed by the player and maybe followed by a message and chained
// hints (AfterPhotoHint). Update answers true once the direction is done.
// Missing layouts skip their steps; the directions still advance.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "game/direction/after_photo_tables.h"

namespace Game::Direction {

class AfterPhotoBase {
public:
    virtual ~AfterPhotoBase() = default;
    virtual bool Update(float step) = 0;

    float GetElapsed() const { return m_elapsed; }

protected:
    float m_elapsed = 0.0f;
};

class AfterPhotoNormal final : public AfterPhotoBase {
public:
    explicit AfterPhotoNormal(float duration) : m_duration(duration) {}
    bool Update(float step) override;
    float GetDuration() const { return m_duration; }

private:
    float m_duration;
};

class AfterPhotoEvent final : public AfterPhotoBase {
public:
    static constexpr float kNameCardTime = 2.0f;

    explicit AfterPhotoEvent(int32_t eventId) : m_eventId(eventId) {}
    bool Update(float step) override;
    int32_t GetState() const { return m_state; }

private:
    // One state's work; true to go on with the next state in this call.
    bool Step(int32_t ghostIndex, float step, bool* finished);

    int32_t m_state = 0;
    int32_t m_eventId;
    float m_timer = 0.0f;
};

class AfterPhotoHint final : public AfterPhotoBase {
public:
    explicit AfterPhotoHint(int32_t hintId) : m_hintId(hintId), m_record(FindHintRecord(hintId)) {}
    bool Update(float step) override;
    int32_t GetState() const { return m_state; }
    int32_t GetHintId() const { return m_hintId; }

private:
    bool Step(bool* finished);

    int32_t m_state = 0;
    int32_t m_hintId;
    const HintRecord* m_record;
};

}  // namespace Game::Direction
