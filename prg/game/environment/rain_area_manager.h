// The rain-area manager: the registered rain-area resources of the stages in
// play, in a collision world of its own where two probes follow the player's
// and the companion's characters. Each step the probes move onto their
// characters and the world reports which rain boxes and exclusive boxes they
// touch: one current rain area for the whole scene (switched at once; the
// area in force keeps priority while a probe still touches it, the dummy
// area "DUMMY AREA" with all parameters 0 when none does), and the two
// in-rain flags (the weather's rain switch, cleared by an exclusive box or
// by no rain box at all). The frame then takes the current area's 14
// parameter vectors and the exclusive records the camera sees.
//
// One manager lives for one in-game scene; every operation but
// CreateRainAreaManager does nothing without it.
//
// Thread rules: update thread only (the handlers run in the manager's
// world's event dispatch on that thread).
#pragma once
#include <cstdint>

namespace qmgl {
class CCollisionObject;
class CCollisionWorld;
}  // namespace qmgl

namespace Graphics {
class RenderFrame;
}

namespace Game::RainArea {

class RainAreaDataResource;
class RainAreaObject;

constexpr uint64_t kRainProbeKind = 2;
constexpr uint64_t kRainProbeMask = 2;
constexpr int32_t kRainPlayerProbe = 0;
constexpr int32_t kRainCompanionProbe = 1;

// Replaces a live manager: its world, the two probes, both handlers and the
// dummy area, which becomes the current area.
void CreateRainAreaManager();
void DestroyRainAreaManager();
bool HasRainAreaManager();

// Registration: a resource registered twice registers its boxes once;
// removing an unregistered resource does nothing.
void AddRainAreas(RainAreaDataResource* resource);
void RemoveRainAreas(RainAreaDataResource* resource);
void RemoveAllRainAreas();
// Moves the probes, steps the world and picks the current area; dt exactly
// 0 (or no weather state) changes nothing.
void UpdateRainAreas(float dt);
// The current area's parameters into the weather state (copyParameters) and
// the exclusive records of the areas in the frame's view, allocated from
// the frame's allocator (buildExclusiveList; count 0 and null records when
// none are registered or the allocator is full).
void SubmitRainAreas(Graphics::RenderFrame* frame, bool copyParameters, bool buildExclusiveList);

// No reference added; null without a manager.
RainAreaObject* GetCurrentRainArea();
RainAreaObject* GetDummyRainArea();
qmgl::CCollisionWorld* GetRainAreaWorld();
// kRainPlayerProbe or kRainCompanionProbe; null outside.
qmgl::CCollisionObject* GetRainProbe(int32_t which);
// Exclusive areas of every registered resource (set order, then file order).
uint32_t GetRainExclusiveAreaCount();

}  // namespace Game::RainArea
