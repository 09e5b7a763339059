// The wind-area manager: the registered wind-area resources of the stages in
// play, the activation handler that turns the collision world's reports (a
// wind box against a character body) into each character's pending area,
// and the per-step update that makes it the character's target. Characters
// in no area get the dummy area "DUMMY AREA": power 0, direction (0, 0, 1).
// Wind areas have no enabled flags: every reported area is taken.
//
// One manager lives for one in-game scene. Every operation but
// CreateWindAreaManager needs it and does nothing without it.
//
// Thread rules: update thread only (the activation handler runs in the
// collision world's event dispatch on that thread).
#pragma once

namespace qmgl {
class CCollisionWorld;
class CWind;
class ICollisionEventHandler;
struct S_TREE_SWAY_PARAMS;
}  // namespace qmgl

namespace Graphics {
class RenderFrame;
}

namespace Game::WindArea {

class WindAreaDataResource;
class WindAreaObject;
struct WindAreaBlend;

// Seconds after which the from area follows the target.
constexpr float kWindAreaFollowSeconds = 1.0f;

// Replaces a live manager; takes a reference on `world`.
void CreateWindAreaManager(qmgl::CCollisionWorld* world);
void DestroyWindAreaManager();
bool HasWindAreaManager();

// Registration: a resource registered twice registers its boxes once.
void AddWindAreas(WindAreaDataResource* resource);
void RemoveWindAreas(WindAreaDataResource* resource);
void RemoveAllWindAreas();
// Blend step for every character; dt exactly 0 changes nothing.
void UpdateWindAreas(float dt);
// Every registered resource back to its ".wad" files; how many files were
// written.
int WriteAllWindAreas();
// The frame has nothing to take from the wind areas; the in-game scene
// calls it beside the light and rain submissions. The first call with wind
// areas registered reports a milestone, once per manager.
void SubmitWindArea(Graphics::RenderFrame* frame);

// Hands the target area's values to one model's wind state: the gust
// direction at once, the eight gust parameters, and the eleven sway values
// into `sway` (when given). Nothing until the blend has a from and a target.
void ApplyWindToModel(const WindAreaBlend& blend, qmgl::CWind* wind, qmgl::S_TREE_SWAY_PARAMS* sway);

// The manager's dummy area (no reference added); null without a manager.
WindAreaObject* GetDummyWindArea();
// The group index the activation handler has in the world; -1 without one.
int GetWindAreaEventGroup();
// The activation handler; null without one.
qmgl::ICollisionEventHandler* GetWindAreaActivationHandler();

}  // namespace Game::WindArea
