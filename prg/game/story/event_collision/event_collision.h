// Game::Story::EventCollision: an event box of the story data made into a
// box-shaped collision object, so that characters collide with it or report
// contacts through the world's pair events. The event-script control keeps
// them by id (event_script_control.h); the three options choose the filter
// bits of the object's user mask word.
//
// Thread rules: update thread only. The mask word is written under the
// object's spin lock, because the world's parallel update reads it.
#pragma once
#include <cstdint>

#include "game/story/area/event_shapes.h"
#include "qmgl/core/math/math_types.h"

namespace qmgl {
class CCollisionObject;
}

namespace Game::Story {

// The mask word every event collision carries.
constexpr uint64_t kEventCollisionMaskBase = 2;
// The bits the first, second and third option add.
constexpr uint64_t kEventCollisionMaskFirst = 1024;
constexpr uint64_t kEventCollisionMaskSecond = 512;
constexpr uint64_t kEventCollisionMaskThird = 256;

// The user mask word of an event collision with these options.
uint64_t MakeEventCollisionMask(bool first, bool second, bool third);
// Where the collision object of a box sits: P + (S / 2) x R. Story boxes
// turn about their corner, so the centre is always taken that way.
Math::Vector4 GetEventBoxCentre(const AreaBox& shape);

class EventCollision {
public:
    EventCollision(const EventBox& box, bool first, bool second, bool third);
    // Releases the collision object (the world and group references are
    // the map's to give back before this runs).
    virtual ~EventCollision();
    EventCollision(const EventCollision&) = delete;
    EventCollision& operator=(const EventCollision&) = delete;

    // Creates the box object from the record (mask word, rotation, centre,
    // half extents), releasing any earlier one; false, keeping no object,
    // when the collision system cannot create it.
    bool BuildCollisionObject();

    // Drops the object without releasing it: its collision system, whose
    // pool held it, has gone.
    void ForgetCollisionObject() { m_object = nullptr; }

    const EventBox& GetBox() const { return m_box; }
    bool GetFirst() const { return m_first; }
    bool GetSecond() const { return m_second; }
    bool GetThird() const { return m_third; }
    // Null when the object could not be created.
    qmgl::CCollisionObject* GetCollisionObject() const { return m_object; }

private:
    EventBox m_box;
    bool m_first;
    bool m_second;
    bool m_third;
    qmgl::CCollisionObject* m_object = nullptr;
};

}  // namespace Game::Story
