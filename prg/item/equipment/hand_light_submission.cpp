// A hand light's draw-time lights: where the spot shines from and to, its
// projector matrix and shadow mapper, and the point light around the lamp,
// handed to the frame record.
//
// The spot comes from the lamp joint of the light's own model (the item's
// world matrix when the model lacks it), or from the camera in camera mode.
// Camera mode halves the spot colour for that draw only.
#include <cmath>

#include "character/model/model_reference.h"
#include "graphics/frame/render_frame.h"
#include "graphics/shadow/tarq5_shadow_mapper.h"
#include "item/equipment/player_items.h"
#include "item/equipment/projector_textures.h"
#include "item/item_game_services.h"
#include "qmgl/core/math/vector_ops.h"
#include "system/milestone_report.h"

namespace Item {
namespace {

// The spot colour in camera mode, relative to the light's own.
constexpr float kCameraModeColourScale = 0.5f;

Math::Vector4 HandLightNormalised(const Math::Vector4& v)
{
    Math::Vector4 out;
    Math::Vector3NormalizeSafe(&out, v);
    return out;
}

Math::Vector4 HandLightViewDirection(const qmgl::CCamera& camera)
{
    return HandLightNormalised(Math::Vector4{camera.target.x - camera.eye.x, camera.target.y - camera.eye.y,
                                             camera.target.z - camera.eye.z, camera.target.w - camera.eye.w});
}

bool TouchRuns()
{
    return IsTouchActive();
}

// The projector matrix of this draw into the frame, or no projector when the
// list lacks the entry, the texture has no area or the beam runs along up.
// True when the spot projects the texture.
bool SubmitProjector(Graphics::RenderFrame* frame, const qmgl::CTextureSet* textures, int32_t index,
                     const Math::Vector4& position, const Math::Vector4& direction, float coneRadians,
                     float rangeEnd)
{
    uint32_t width = 0;
    uint32_t height = 0;
    Math::Matrix44 projector;
    if (!GetProjectorTextureSize(textures, index, &width, &height) ||
        !ComputeProjectorMatrix(position, direction, coneRadians, rangeEnd, width, height, &projector)) {
        frame->flashlightTextures = nullptr;
        return false;
    }
    frame->flashlightTextureMatrix = projector;
    frame->flashlightTextures = textures;
    frame->flashlightTextureIndex = index;
    return true;
}

}  // namespace

void HandLightWork::SubmitLight(Graphics::RenderFrame* frame, const ItemObject* item)
{
    if (frame == nullptr || item == nullptr || lit == 0)
        return;
    const HandLightConstants& constants = GetConstants();
    Math::Matrix44 lamp = item->world;
    if (item->model.model != nullptr && item->model.ops != nullptr && item->model.ops->getJointMatrix != nullptr)
        item->model.ops->getJointMatrix(item->model.model, kLampJoint, &lamp);

    const qmgl::CCamera& camera = frame->mainCamera;
    Math::Vector4 position;
    Math::Vector4 direction;
    if (cameraMode != 0) {
        // The camera's up axis is the view matrix's second column.
        const Math::Matrix44& view = camera.view;
        const float offset = constants.cameraUpOffset;
        direction = HandLightViewDirection(camera);
        position = Math::Vector4{camera.eye.x + offset * view.r[0].y, camera.eye.y + offset * view.r[1].y,
                                 camera.eye.z + offset * view.r[2].y, camera.eye.w};
    } else {
        position = lamp.r[3];
        // The lamp's forward axis: (0, 0, 1, 0) x J.
        direction = TouchRuns() ? HandLightViewDirection(camera) : HandLightNormalised(lamp.r[2]);
    }
    lights.spot[0] = position;
    lights.spot[1] = direction;

    frame->flashlightTextures = nullptr;
    if (projectorTextures != nullptr &&
        SubmitProjector(frame, projectorTextures, textureIndex, position, direction, lights.spot[5].y,
                        constants.spotRangeEnd) &&
        m_projectionReported == 0) {
        System::ReportMilestone("hand light: projects texture %d of the common textures", textureIndex);
        m_projectionReported = 1;
    }

    const Math::Vector4& o = lights.pointOffset;
    lights.point[0] = Math::Vector4{o.x * lamp.r[0].x + o.y * lamp.r[1].x + o.z * lamp.r[2].x + position.x,
                                    o.x * lamp.r[0].y + o.y * lamp.r[1].y + o.z * lamp.r[2].y + position.y,
                                    o.x * lamp.r[0].z + o.y * lamp.r[1].z + o.z * lamp.r[2].z + position.z,
                                    o.w + position.w};

    const Math::Vector4& colour = constants.spotColour;
    const float scale = cameraMode != 0 ? kCameraModeColourScale : 1.0f;
    lights.spot[2] = Math::Vector4{colour.x * scale, colour.y * scale, colour.z * scale, colour.w * scale};

    Graphics::Tarq5ShadowMapper* mapper = nullptr;
    if (constants.shadow) {
        // A frame without room for the mapper draws this light without shadow.
        mapper = Graphics::Tarq5ShadowMapper::Create(&frame->GetAllocator());
        if (mapper != nullptr)
            mapper->SetHandLightShadow(constants.shadowConstants[0], constants.shadowConstants[1],
                                       constants.shadowConstants[2], constants.shadowConstants[3]);
    }

    for (int32_t row = 0; row < 6; ++row)
        frame->flashlight.record[row] = lights.spot[row];
    frame->flashlight.shadowMapper = mapper;
    frame->flashlight.extra = 0;
    frame->flashlightValid = 1;
    Graphics::PointLightEntry point;
    for (int32_t row = 0; row < 4; ++row)
        point.record[row] = lights.point[row];
    frame->pendingPointLights.push_back(point);
}

}  // namespace Item
