// Game::SearchTargetMarker: the base of every on-screen pointer that leads
// the eye towards a search target (filaments). It follows one target of
// the search object's list by handle or id, keeps the target's reference
// points and their screen positions, and the yaw and pitch offsets of the
// target from the view of this frame and the last.
//
// Markers have no virtual destructor: their owner destroys them as what
// they are. Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "game/story/search_object_list.h"
#include "qmgl/core/math/math_types.h"

namespace qmgl {
class CCamera;
}

namespace Game {

class SearchTargetMarker {
public:
    explicit SearchTargetMarker(const SearchObject::SearchTargetEntry& entry);

    virtual void Hook() {}
    virtual void UpdateView(const qmgl::CCamera* view) = 0;

    uint64_t GetTargetHandle() const { return targetHandle; }
    int32_t GetTargetId() const { return targetId; }
    void Refresh(const SearchObject::SearchTargetEntry& entry);
    // The hook, then the view update.
    void Update(const qmgl::CCamera* view);
    // The yaw offset crossed the back of the view, or the marker was reset.
    bool HasAngleJump() const;
    // Shown unless disabled or, in front of the camera, any reference point
    // lies strictly inside the box.
    bool IsShown(float boxX, float boxY, bool enabled) const;

    uint64_t targetHandle;
    int32_t targetId;
    Math::Vector4 points[3];
    Math::Vector4 screen[3];
    float distance;
    float viewAngle;
    int32_t type;
    uint8_t behind = 0;
    Math::Vector4 offset{0.0f, 0.0f, 0.0f, 0.0f};
    Math::Vector4 previousOffset{0.0f, 0.0f, 0.0f, 0.0f};
    uint8_t reset = 1;

protected:
    ~SearchTargetMarker() = default;
};

}  // namespace Game
