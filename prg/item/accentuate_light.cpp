#include "item/accentuate_light.h"

#include <algorithm>
#include <cmath>

#include "character/character_manager.h"
#include "graphics/frame/render_frame.h"
#include "item/item_game_services.h"
#include "item/item_manager.h"
#include "item/equipment/player_items.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/model/camera.h"

namespace Item {
namespace {

// The player is near within this distance; the near level is full up to
// the first and falls to 0 at the second.
constexpr float kNearFull = 250.0f;
constexpr float kNearEnd = 500.0f;

}  // namespace

const WorkTypeTag AccentuateLight::kTypeTag{"AccentuateLight"};

AccentuateLight::AccentuateLight(const AccentuateLightRecord& record)
    : active(record.active), touchPoint(record.touchPoint),
      position{record.position[0], record.position[1], record.position[2], 1.0f},
      levels{record.levels[0], record.levels[1], record.levels[2], record.levels[3]},
      color{record.color[0], record.color[1], record.color[2], 1.0f}
{
    const float range = record.rangeEnd - record.rangeStart;
    lightRecord[0] = Math::Vector4{record.position[0] + record.offset[0], record.position[1] + record.offset[1],
                                   record.position[2] + record.offset[2], 1.0f};
    lightRecord[1] = Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    lightRecord[2] = Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    lightRecord[3] = Math::Vector4{1.0f / range, record.rangeEnd, static_cast<float>(record.falloff),
                                   record.rangeEnd * record.rangeEnd};
}

bool AccentuateLight::IsWorking() const
{
    if (active == 0)
        return false;
    if (IsTouchActive())
        return false;
    return touchPoint < 0 || (IsTouchEntryEnabled(touchPoint) && !IsTouchEntryInState3(touchPoint));
}

void AccentuateLight::UpdateNearness(const Math::Vector4& p)
{
    const float dx = p.x - position.x, dy = p.y - position.y, dz = p.z - position.z;
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (d <= kNearEnd) {
        near = 1;
        nearLevel = levels[kNear] / 100.0f * (1.0f - std::max(0.0f, d - kNearFull) / kNearFull);
    } else {
        near = 0;
        nearLevel = 0.0f;
    }
}

void AccentuateLight::CheckSeen()
{
    const Character::CharacterObject* character = GetPlayerCharacter();
    if (character == nullptr)
        return;
    const bool raised = IsPlayerFinderRaised();
    if (!raised && !character->animation.IsMotionKind0Or10())
        return;
    const qmgl::CCamera* view = GetActiveView();
    if (view == nullptr)
        return;
    const Math::Vector4 clip = Math::Vector4Transform(position, view->viewProjection);
    const bool onScreen = clip.w > 0.0f && clip.x / clip.w > -1.0f && clip.x / clip.w < 1.0f &&
                          clip.y / clip.w > -1.0f && clip.y / clip.w < 1.0f;
    if (!onScreen) {
        seen = 0;
        return;
    }
    if (flashing != 0 || seen != 0)
        return;
    flareStart = intensity;
    flashing = 1;
    flareTime = 0.0f;
    seen = 1;
    flareTarget = raised ? levels[kFinder] / 100.0f : 1.0f;
}

void AccentuateLight::CheckFlashLight()
{
    const Character::CharacterObject* character = GetPlayerCharacter();
    if (character == nullptr || IsPlayerFinderRaised())
        return;
    const ItemRange items = CollectItemsOfOwner(character);
    const ItemObject* lamp = nullptr;
    for (auto it = items.first; it != items.end && lamp == nullptr; ++it)
        if (it->second->key.kind == kItemKindFlashLight)
            lamp = it->second;
    const FlashLight* flash = GetTypedWork<FlashLight>(lamp);
    if (flash == nullptr || flash->lit == 0)
        return;
    const Math::Vector4& spot = flash->lights.spot[0];
    const Math::Vector4& direction = flash->lights.spot[1];
    const Math::Vector4 v{position.x - spot.x, position.y - spot.y, position.z - spot.z, 0.0f};
    const float e = v.x * direction.x + v.y * direction.y + v.z * direction.z;
    const Math::Vector4 cross = Math::Vector3Cross(v, direction);
    const float r = std::sqrt(cross.x * cross.x + cross.y * cross.y + cross.z * cross.z);
    const float rangeEnd = flash->lights.spot[4].y;
    const float inner = flash->lights.spot[5].y;
    const bool inside = e >= 0.0f && e <= rangeEnd && r <= std::tan(inner / 2.0f) * e;
    if (inside && litByFlashLight == 0) {
        litByFlashLight = 1;
        flashing = 1;
        flareTime = 0.0f;
        flareStart = intensity;
        flareTarget = levels[kLit] / 100.0f;
    } else if (!inside && litByFlashLight != 0) {
        // The gone flare starts at its peak.
        flareStart = nearLevel;
        litByFlashLight = 0;
        flashing = 1;
        flareTime = kFlareRise;
        flareTarget = levels[kGone] / 100.0f;
    }
}

bool AccentuateLight::Update(float dt, ItemObject*)
{
    if (!IsWorking())
        return true;
    intensity = near != 0 ? nearLevel : 0.0f;
    if (flashing != 0) {
        const float t = flareTime + dt;
        flareTime = t;
        if (t < kFlareEnd) {
            if (t < kFlareRise) {
                intensity = flareStart + (t / kFlareRise) * (flareTarget - flareStart);
            } else if (t < kFlareHold) {
                intensity = flareTarget;
            } else {
                const float u = (t - kFlareHold) * 4.0f;
                intensity = flareStart + (flareTarget - nearLevel) * (1.0f - u * u);
            }
        } else {
            flashing = 0;
            flareTime = kFlareEnd;
        }
    }
    outputColor = Math::Vector4{intensity * color.x, intensity * color.y, intensity * color.z, intensity * color.w};
    return true;
}

void AccentuateLight::Draw(Graphics::RenderFrame* frame, ItemObject*)
{
    if (frame == nullptr || !IsWorking() || !(intensity > 0.0f))
        return;
    if (outputColor.x == 0.0f && outputColor.y == 0.0f && outputColor.z == 0.0f && outputColor.w == outputColor.w)
        return;
    lightRecord[1] = outputColor;
    Graphics::PointLightEntry entry;
    for (int32_t i = 0; i < 4; ++i)
        entry.record[i] = lightRecord[i];
    frame->pendingPointLights.push_back(entry);
}

}  // namespace Item
