// Game::Touchmode::TouchRequest: the start record of a touch. The touch-mode
// manager fills it from one entry's rows of the touch tables when the player
// starts a touch, hands it to the touch machine, and every control copies it
// as its parameter block (a per-kind extension follows it in the manager's
// buffer).
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Game::Touchmode {

struct TouchArea;
struct TouchCameraDef;
struct TouchEntryDef;
struct TouchEntryState;
struct TouchPoseDef;
struct TouchTargetDef;
struct TouchViewDef;

// 42 degrees: the field of view of a view the tables leave open.
constexpr float kDefaultTouchFieldOfView = 0.7330383f;
// The kind a request carries before it is filled.
constexpr int32_t kUnfilledTouchKind = 27;
constexpr int32_t kTouchRequestViews = 5;

struct TouchView {
    Math::Vector4 eye{};
    Math::Vector4 target{0.0f, 0.0f, 0.0f, 1.0f};
    float fieldOfView = kDefaultTouchFieldOfView;
    float roll = 0.0f;
};

struct TouchRequest {
    Math::Vector4 areaCentre{};
    Math::Vector4 targetPoint{};
    Math::Vector4 touchRotation{};
    Math::Vector4 playerOffset{};
    Math::Vector4 endPosition{};
    Math::Vector4 endRotation{};
    const char* cameraMotionA = nullptr;
    const char* cameraMotionB = nullptr;
    TouchView views[kTouchRequestViews];
    float eases[3] = {};
    float times[3] = {1.0f, 1.0f, 1.0f};
    int32_t helperId = 0;  // 0: no helper
    float helperDelay = 0.0f;
    float helperMotionValue = 0.0f;
    Math::Vector4 helperOffset{};
    Math::Vector4 helperRotation{};
    int32_t zone = 0;
    int32_t entryIndex = -1;
    int32_t kind = kUnfilledTouchKind;
};

// What the helper roll reads besides the tables: the player's wetness and a
// random source giving a value in [0, 1] per call (the global generator).
struct HelperRollSource {
    float wetness;
    float (*random)(void* user);
    void* user;
};

// Fills `request` from the rows of entry `entryIndex`, in place over its
// defaults: positions and times, the camera names, the five views and three
// eases (unless the camera row's first view is all zero), zone, index and
// kind, and a helper when the entry's group rolls one.
void BuildTouchRequest(TouchRequest& request, int32_t entryIndex, const TouchEntryDef& definition,
                       const TouchArea& area, const TouchPoseDef& pose, const TouchCameraDef& camera,
                       const TouchViewDef& view, const TouchTargetDef& target, const TouchEntryState& state,
                       const HelperRollSource& roll);

}  // namespace Game::Touchmode
