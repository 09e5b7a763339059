// The light-area manager: the registered light-area resources of the stages
// and cutscenes in play, the activation handler that turns the collision
// world's reports (an area box against a character body) into each
// character's pending area, and the per-frame blend of every character from
// its previous area to the new one over one second. Characters in no area
// head for the dummy area "DUMMY_AREA".
//
// One manager lives for one in-game scene. Every operation but
// CreateLightAreaManager needs it and does nothing without it.
//
// Thread rules: update thread only (the activation handler runs in the
// collision world's event dispatch on that thread).
#pragma once
#include <cstddef>

namespace qmgl {
class CCollisionWorld;
class ICollisionEventHandler;
}  // namespace qmgl

namespace Game::LightArea {

class LightAreaDataResource;
class LightAreaObject;

// Seconds a blend from one area to the next takes.
constexpr float kLightAreaBlendSeconds = 1.0f;

// Replaces a live manager; takes a reference on `world`.
void CreateLightAreaManager(qmgl::CCollisionWorld* world);
void DestroyLightAreaManager();
bool HasLightAreaManager();

// Registration: a resource registered twice registers its boxes once.
void AddLightAreas(LightAreaDataResource* resource);
void RemoveLightAreas(LightAreaDataResource* resource);
void RemoveAllLightAreas();
void ResetLightAreaEnables();
// A counted reference to the first registered area named exactly `name`
// (length bytes); null when none.
LightAreaObject* FindLightArea(const char* name, size_t length);
// Blend step; dt exactly 0 changes nothing.
void UpdateLightAreas(float dt);
// Every registered resource back to its ".lad" file; how many were written.
int WriteAllLightAreas();
// The manager's dummy area (no reference added); null without a manager.
LightAreaObject* GetDummyLightArea();
// The group index the activation handler has in the world; -1 without one.
int GetLightAreaEventGroup();
// The activation handler the world calls for every overlapping pair; null
// without one.
qmgl::ICollisionEventHandler* GetLightAreaActivationHandler();

}  // namespace Game::LightArea
