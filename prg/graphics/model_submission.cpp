// Model submission: runs, passes, techniques and material colours.
#include "graphics/model_submission.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/game_model_object.h"
#include "graphics/render_frame.h"
#include "graphics/render_state.h"
#include "graphics/submesh_uploads.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/model/draw_context.h"
#include "qmgl/model/model_object.h"
#include "qmgl/shader/shader.h"
#include "qmgl/shader/shadow_mapper.h"

namespace Graphics {
namespace {

// Light kinds of a shadow mapper.
constexpr int32_t kSubmissionParallelLight = 1;
constexpr int32_t kSubmissionPointLight = 2;

// Device cull modes.
constexpr uint32_t kCullNone = 1;
constexpr uint32_t kCullBack = 2;
constexpr uint32_t kCullFront = 3;

EntryDrawFunction g_entryDraw = &DrawPrimitiveSubmeshes;

qmgl::CShader* EntryShader(qmgl::CDrawContext* context, const PrimitiveEntry& entry, bool alternate)
{
    const int32_t slot = static_cast<int32_t>(entry.draw->arguments.slotOffset) + entry.primitive->slotOffset;
    return context->SelectShader(slot, 0, alternate);
}

void DrawEntry(qmgl::CDrawContext* context, qmgl::CShader* shader, ShaderTechniques* techniques,
               const PrimitiveEntry& entry, CoordinatorDrawState& state)
{
    qmgl::CModelObject* model = entry.draw->model;
    if (techniques != nullptr) {
        const int32_t technique = SelectPassTechnique(state.passKind, model, state.frame);
        if (technique >= 0 && technique < techniques->GetTechniqueCount() && technique != techniques->GetTechnique())
            techniques->SelectTechnique(technique);
    }
    const ModelDrawCallbacks* callbacks = GetModelDrawCallbacks(model);
    if (state.takeTransparency)
        state.transparency = GetModelTransparency(callbacks != nullptr ? callbacks->getKind(model) : -1, model);
    ModelDrawPrimitive primitive;
    primitive.drawKind = entry.primitive->drawKind;
    if (callbacks != nullptr)
        callbacks->beginModelDraw(model, state.renderer, state.frame, shader, &primitive);
    if (g_entryDraw != nullptr)
        g_entryDraw(context, shader, entry, state);
    if (callbacks != nullptr)
        callbacks->endModelDraw(model, state.renderer, state.frame, shader, &primitive);
}

void DrawRun(qmgl::CDrawContext* context, qmgl::CShader* shader, const PrimitiveEntry* const* run, uint32_t length,
             CoordinatorDrawState& state)
{
    state.caches.Clear();
    if (!context->BeginMeshShader(shader))
        return;
    const int32_t passes = shader->BeginPasses();
    if (passes <= 0) {
        shader->EndPasses();
        return;
    }
    auto* techniques = dynamic_cast<ShaderTechniques*>(shader);
    if (techniques != nullptr && techniques->IsPerObject()) {
        for (uint32_t e = 0; e < length; ++e) {
            SetupDrawEntry(context, *run[e], state);
            for (int32_t pass = 0; pass < passes; ++pass) {
                if (!shader->BeginPass(pass))
                    break;
                state.caches.ClearLayout();
                DrawEntry(context, shader, techniques, *run[e], state);
                shader->EndPass();
            }
            techniques->EndObject();
        }
    } else {
        for (int32_t pass = 0; pass < passes; ++pass) {
            if (!shader->BeginPass(pass))
                break;
            state.caches.ClearLayout();
            for (uint32_t e = 0; e < length; ++e) {
                SetupDrawEntry(context, *run[e], state);
                DrawEntry(context, shader, techniques, *run[e], state);
            }
            shader->EndPass();
        }
        if (techniques != nullptr)
            techniques->EndObject();
    }
    shader->EndPasses();
}

void Submit(qmgl::CDrawContext* context, const PrimitiveEntry* first, uint32_t count, const CoordinatorDrawState& in,
            bool reverse, bool alternate)
{
    if (context == nullptr || first == nullptr || count == 0)
        return;
    qmgl::CGraphicsDevice* device = context->GetDevice();
    const uint32_t savedCull = device != nullptr ? device->GetCullMode() : 0;
    CoordinatorDrawState state = in;
    // Runs are gathered as pointers in walk order; a run holds at most
    // every entry.
    std::vector<const PrimitiveEntry*> run;
    run.reserve(count);
    qmgl::CShader* runShader = nullptr;
    const auto flush = [&] {
        if (runShader != nullptr && !run.empty())
            DrawRun(context, runShader, run.data(), static_cast<uint32_t>(run.size()), state);
        run.clear();
    };
    for (uint32_t i = 0; i < count; ++i) {
        const PrimitiveEntry& entry = first[reverse ? count - 1 - i : i];
        if (entry.primitive == nullptr || entry.draw == nullptr)
            continue;
        qmgl::CShader* shader = EntryShader(context, entry, alternate);
        if (shader != runShader) {
            flush();
            runShader = shader;
        }
        if (shader != nullptr)
            run.push_back(&entry);
    }
    flush();
    if (device != nullptr)
        SetCullMode(device, savedCull);
}

}  // namespace

void SetupDrawEntry(qmgl::CDrawContext* context, const PrimitiveEntry& entry, const CoordinatorDrawState& state)
{
    qmgl::CGraphicsDevice* device = context != nullptr ? context->GetDevice() : nullptr;
    if (device == nullptr || entry.primitive == nullptr)
        return;
    uint32_t mode = entry.primitive->cull;
    if (mode < kCullNone || mode > kCullFront)
        return;
    if (state.noCull)
        mode = kCullNone;
    else if (state.mirror && mode != kCullNone)
        mode = mode == kCullBack ? kCullFront : kCullBack;
    SetCullMode(device, mode);
}

void SetEntryDrawFunction(EntryDrawFunction function)
{
    g_entryDraw = function != nullptr ? function : &DrawPrimitiveSubmeshes;
}

void DrawItems(qmgl::CDrawContext* context, const PrimitiveEntry* first, uint32_t count,
               const CoordinatorDrawState& state, bool reverse)
{
    Submit(context, first, count, state, reverse, false);
}

void DrawItemsAlternate(qmgl::CDrawContext* context, const PrimitiveEntry* first, uint32_t count,
                        const CoordinatorDrawState& state, bool reverse)
{
    Submit(context, first, count, state, reverse, true);
}

int32_t SelectPassTechnique(int32_t passKind, qmgl::CModelObject* model, const RenderFrame* frame)
{
    switch (passKind) {
    case 0:
    case 4:
        return 0;
    case 1: {
        const ModelDrawCallbacks* callbacks = GetModelDrawCallbacks(model);
        qmgl::CShadowMapper* light = frame != nullptr ? frame->shadowLight : nullptr;
        if (light != nullptr && callbacks != nullptr && callbacks->getShadowCaster(model) == light) {
            const int32_t kind = light->ShadowView().lightKind;
            return kind == kSubmissionParallelLight ? 0 : kind == kSubmissionPointLight ? 1 : 2;
        }
        return 2;
    }
    case 2:
        return 2;
    case 3:
        return model != nullptr && model->lightSet != nullptr ? 1 : 0;
    default:
        return -1;
    }
}

void ScaleMaterialColours(const float in[16], float transparency, float out[16])
{
    std::memcpy(out, in, sizeof(float) * 16);
    if (transparency < 1.0f) {
        out[12] *= transparency;
        out[13] *= transparency;
        out[14] *= transparency;
    }
}

void GBufferMaterialVector(const float colours[16], float out[4])
{
    out[0] = colours[8];
    out[1] = colours[9];
    out[2] = colours[10];
    out[3] = std::log2(colours[11]) * 0.1f;
}

}  // namespace Graphics
