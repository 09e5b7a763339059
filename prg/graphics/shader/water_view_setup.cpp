// The water view terms (water_view_setup.h).
#include "graphics/shader/water_view_setup.h"

#include "graphics/frame/render_frame.h"
#include "graphics/model/game_model_object.h"
#include "graphics/renderer.h"
#include "graphics/shader/classes/deferred_shader.h"
#include "graphics/shader/water_shader_extension.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/model/camera.h"
#include "qmgl/shader/classes/water_functions.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace Graphics {
namespace {

// The reflection is taken without widening the field of view.
constexpr float kWaterViewFovFactor = 1.0f;
// The screen parameters hold three rows: x, y and w of texture space.
constexpr uint32_t kWaterScreenRows = 3;

Math::Matrix44 ScreenRowsOf(const Math::Matrix44& viewProjection)
{
    Math::Matrix44 toTexture;
    MakeClipToTextureMatrix(&toTexture, viewProjection);
    Math::Matrix44 rows;
    Math::MatrixTranspose(&rows, toTexture);
    rows.r[2] = rows.r[3];
    return rows;
}

}  // namespace

bool BuildWaterViewTerms(Renderer* renderer, const RenderFrame* frame, qmgl::CModelObject* model,
                         WaterViewTerms* terms)
{
    qmgl::CGraphicsDevice* device = renderer != nullptr ? renderer->GetDevice() : nullptr;
    const ModelDrawCallbacks* callbacks = GetModelDrawCallbacks(model);
    if (device == nullptr || frame == nullptr || callbacks == nullptr)
        return false;
    const float waterHeight = callbacks->getBounds(model)->maximum.y;
    const qmgl::CCamera& camera = frame->mainCamera;
    qmgl::CCamera reflected;
    qmgl::ReflectCameraAtHeight(&reflected, camera, waterHeight, kWaterViewFovFactor);

    terms->viewport = device->GetViewport(0);
    terms->frameViewProjection = camera.viewProjection;
    terms->reflectionViewProjection = reflected.viewProjection;
    terms->frameScreenRows = ScreenRowsOf(camera.viewProjection);
    terms->reflectionScreenRows = ScreenRowsOf(reflected.viewProjection);
    const Math::Matrix44& p = camera.projection;
    terms->viewDepth = {-p.r[2].z, p.r[3].z, p.r[2].w, -p.r[3].w};
    BuildViewXYFromUVParams(p, &terms->viewXY, &terms->viewXYOption);
    terms->frameView = camera.view;
    return true;
}

void WriteWaterScreenRows(qmgl::CShaderParameterSet* set, const char* name, const Math::Matrix44& rows)
{
    const int32_t index = set != nullptr ? set->FindParameter(name) : -1;
    if (index >= 0)
        set->SetConstant(index, qmgl::kParameterFloat4, kWaterScreenRows, rows.r);
}

}  // namespace Graphics
