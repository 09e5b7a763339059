// What the frame's shadow pass (RenderFrame::DrawShadow and its three light
// passes, shadow_pass.cpp) computes outside the frame record.
#pragma once
#include <deque>

#include "graphics/frame/render_frame.h"
#include "graphics/shader/shader_extension_state.h"

namespace qmgl {
struct CCollisionAabb;
struct CCollisionFrustum;
}

namespace Graphics {

// |d.y| in this range (straight up or down) takes (0, 0, 1) as the
// flashlight view's up vector instead of (0, 1, 0).
constexpr float kFlashlightUpSwitchLow = 0.9988079f;
constexpr float kFlashlightUpSwitchHigh = 1.0011921f;

// The flashlight's shadow matrix, view x projection (row vectors): a
// left-handed look-to view at `position` along `direction`, and a
// projection with t = tan(coneAngle / 2) of x scale -1/t, y scale 1/t,
// z scale far / (far - near), z offset near x far / (near - far), w from z.
Math::Matrix44 FlashlightShadowMatrix(const Math::Vector4& position, const Math::Vector4& direction, float nearZ,
                                      float farZ, float coneAngle);

// The frame's shadow light: the mapper of the first parallel light, else of
// the first point light, else of the first spot light (null: none).
qmgl::CShadowMapper* ChooseShadowLight(const std::deque<ParallelLightEntry>& parallels,
                                       const std::deque<PointLightEntry>& points,
                                       const std::deque<SpotLightEntry>& spots);

// --- bounds as the mappers take them (shadow_bounds.cpp) ---
// The oriented box (three half axes, then the centre) of a queued model's
// bounds; false for a model without draw callbacks or bounds.
bool ShadowCasterBox(qmgl::CModelObject* model, Math::Matrix44* box);
// The oriented box of an axis-aligned box.
Math::Matrix44 CasterBoxOfAabb(const qmgl::CCollisionAabb& aabb);

// The axis-aligned box of a frustum's corners as an oriented box; false
// when the planes meet in no single corner.
bool FrustumBoundBox(const qmgl::CCollisionFrustum& frustum, Math::Matrix44* box);

// One receiver bound of a mapper (between its ResetBounds and its caster
// tests): the fit aims the map at the part of `box` its camera sees.
void AddShadowReceiverBound(qmgl::CShadowMapper* mapper, const Math::Matrix44& box);

// The game shaders' record of a spot light record (rows: position,
// direction, colour, -, attenuation, cone); identity projection.
FlashLightRecord MakeFlashLightRecord(const SpotLightEntry& light);

}  // namespace Graphics
