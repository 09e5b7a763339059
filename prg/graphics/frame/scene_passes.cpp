// The view-space light records and the deferred shader's variation and
// batch rules shared by light culling and deferred shading.
#include "graphics/frame/scene_passes.h"

#include <algorithm>

#include "graphics/frame/render_frame.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/shader/shader.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace Graphics {

namespace {

Math::Vector4 PositionInView(const Math::Vector4& position, const Math::Matrix44& worldToView)
{
    Math::Vector4 view = Math::Vector4Transform({position.x, position.y, position.z, 1.0f}, worldToView);
    view.w = position.w;
    return view;
}

Math::Vector4 DirectionInView(const Math::Vector4& direction, const Math::Matrix44& worldToView)
{
    Math::Vector4 view;
    Math::Vector3RotateByMatrix(&view, worldToView, direction);
    return view;
}

}  // namespace

int32_t LightBatchCount(int32_t lights)
{
    return std::min(std::max(lights, 0) / kLightsPerBatch + 1, kLightBatchLimit);
}

int32_t PointPassVariation(int32_t parallelLights, bool shadowLight, bool firstParallelHasMapper)
{
    const int32_t n = std::min(std::max(parallelLights, 0), kFoldedParallelLimit);
    if (n == 0)
        return shadowLight ? kDeferredPointShadow : kDeferredPoint;
    if (firstParallelHasMapper)
        return 8 + n;
    return shadowLight ? 12 + n : 4 + n;
}

void PointRecordInView(const PointLightEntry& light, const Math::Matrix44& worldToView, Math::Vector4 out[4])
{
    for (int32_t i = 0; i < 4; ++i)
        out[i] = light.record[i];
    out[0] = PositionInView(light.record[0], worldToView);
}

void SpotRecordInView(const SpotLightEntry& light, const Math::Matrix44& worldToView, Math::Vector4 out[6])
{
    for (int32_t i = 0; i < 6; ++i)
        out[i] = light.record[i];
    out[0] = PositionInView(light.record[0], worldToView);
    out[1] = DirectionInView(light.record[1], worldToView);
}

FlashLightRecord FlashLightInView(const SpotLightEntry& light, const Math::Matrix44& worldToView)
{
    FlashLightRecord record;
    record.position = PositionInView(light.record[0], worldToView);
    record.direction = DirectionInView(light.record[1], worldToView);
    record.colour = light.record[2];
    record.attenuation = light.record[4];
    record.coneCosines = light.record[5];
    record.projection = Math::IdentityMatrix();
    return record;
}

void TakeFlashLightProjector(const RenderFrame& frame, FlashLightRecord* record)
{
    if (record == nullptr || frame.flashlightTextures == nullptr)
        return;
    record->projection = frame.flashlightTextureMatrix;
    record->cookies = frame.flashlightTextures;
    record->cookieIndex = frame.flashlightTextureIndex;
}

void MarkShaderConstantsDirty(qmgl::CShader* shader)
{
    if (shader != nullptr)
        shader->MarkAllConstantBuffersDirty();
}

}  // namespace Graphics
