// The draw context's list draws: runs of entries per shader, and the model
// state each entry brings along (light set, colour factor, fog, shadow
// receiving, culling).
#include <vector>

#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/model/draw/draw_context.h"
#include "qmgl/model/draw/draw_entry.h"
#include "qmgl/model/model_object.h"
#include "qmgl/shader/classes/pass_state_override.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/shader.h"

namespace qmgl {
namespace {

const float kNeutralColorFactor[4] = {1.0f, 1.0f, 1.0f, 1.0f};

CShader* EntryShaderOf(const CDrawContext& context, const S_DRAW_ENTRY& entry, bool secondBank)
{
    const int32_t slot = static_cast<int32_t>(entry.draw->arguments.slotOffset) + entry.primitive->slotOffset;
    return context.SelectShader(slot, 0, secondBank);
}

void RecordListCullMode(CGraphicsDevice* device, uint32_t mode)
{
    if (device != nullptr && device->GetCullMode() != mode)
        RecordStateSwitch(device, DL_SET_CULL_MODE, mode);
}

}  // namespace

void CDrawContext::ApplyModelState(const S_DRAW_ENTRY& entry, const S_DRAW_PASS& pass)
{
    const S_DRAW_ITEM* item = entry.draw;
    if (item == nullptr)
        return;
    const uint32_t flags = item->flags;
    const CModelObject* model = item->model;
    if (m_drawObject == 0) {
        CLightSet* own = model != nullptr ? model->lightSet : nullptr;
        SetLightSet(own != nullptr ? own : m_baseLightSet);
    }
    CRenderContext* render = m_renderContext;
    if (m_cameraDrawFlags[0] == 0 && render != nullptr) {
        const float* factor = item->colorFactor != nullptr ? item->colorFactor : kNeutralColorFactor;
        render->SetColorFactor(factor[0], factor[1], factor[2], factor[3]);
    }
    if (m_cameraDrawFlags[1] == 0 && render != nullptr) {
        const bool fogged = (flags & kDrawItemNotFogged) == 0 && m_lightView.fog.kind != 0;
        if (fogged != (render->m_fogEnabled != 0)) {
            render->m_fogEnabled = fogged ? 1 : 0;
            render->UpdateFogParameters();
        }
        const int32_t mode = static_cast<int32_t>(flags & kDrawItemShadowModeMask);
        if (mode != render->m_shadowFilterMode) {
            render->m_shadowFilterMode = mode;
            if (CShaderParameterSet* selectable = render->GetSet(kSetSelectable))
                selectable->SetFloatVector(kSSLoop, kParameterInt, &render->m_filterSampleCount);
            render->ApplyShadowFilterMode();
        }
    }
    const int32_t phase = pass.drawState.phase;
    uint32_t cull;
    if ((phase == 0 && (flags & kDrawItemNoCullFirst) != 0) || (phase == 1 && (flags & kDrawItemNoCullSecond) != 0))
        cull = kDrawCullNone;
    else if (entry.primitive != nullptr && entry.primitive->cull != 0)
        cull = entry.primitive->cull;
    else
        cull = static_cast<uint32_t>(m_defaultCullMode);
    if (pass.noCulling)
        cull = kDrawCullNone;
    else if (pass.flipCulling && cull != kDrawCullNone)
        cull = cull == kDrawCullBack ? kDrawCullFront : kDrawCullBack;
    RecordListCullMode(m_device, cull);
}

void CDrawContext::DrawEntries(uint32_t count, const S_DRAW_ENTRY* first, S_DRAW_PASS& pass, bool reverse)
{
    DrawEntryList(count, first, pass, reverse, false);
}

void CDrawContext::DrawEntriesSecondBank(uint32_t count, const S_DRAW_ENTRY* first, S_DRAW_PASS& pass, bool reverse)
{
    DrawEntryList(count, first, pass, reverse, true);
}

void CDrawContext::DrawEntryRun(CShader* shader, const S_DRAW_ENTRY* const* run, uint32_t length, S_DRAW_PASS& pass)
{
    pass.drawState.Clear();
    if (!BeginMeshShader(shader))
        return;
    const S_DRAW_ENTRY_HOOKS* hooks = pass.hooks;
    const auto draw = [&](const S_DRAW_ENTRY& entry) {
        if (hooks != nullptr && hooks->drawEntry != nullptr)
            hooks->drawEntry(this, shader, entry, pass);
    };
    const auto endEntries = [&] {
        if (hooks != nullptr && hooks->endEntries != nullptr)
            hooks->endEntries(shader);
    };
    const int32_t passes = shader->BeginPasses();
    if (passes <= 0) {
        shader->EndPasses();
        return;
    }
    if (hooks != nullptr && hooks->drawsPerEntry != nullptr && hooks->drawsPerEntry(shader)) {
        for (uint32_t e = 0; e < length; ++e) {
            ApplyModelState(*run[e], pass);
            for (int32_t p = 0; p < passes; ++p) {
                if (!shader->BeginPass(p))
                    break;
                pass.drawState.ClearLayout();
                draw(*run[e]);
                shader->EndPass();
            }
            endEntries();
        }
    } else {
        for (int32_t p = 0; p < passes; ++p) {
            if (!shader->BeginPass(p))
                break;
            pass.drawState.ClearLayout();
            for (uint32_t e = 0; e < length; ++e) {
                ApplyModelState(*run[e], pass);
                draw(*run[e]);
            }
            shader->EndPass();
        }
        endEntries();
    }
    shader->EndPasses();
}

void CDrawContext::DrawEntryList(uint32_t count, const S_DRAW_ENTRY* first, S_DRAW_PASS& pass, bool reverse,
                                 bool secondBank)
{
    if (first == nullptr || count == 0 || m_device == nullptr)
        return;
    m_defaultCullMode = static_cast<int32_t>(m_device->GetCullMode());
    // Runs are gathered as pointers in walk order; a run holds at most
    // every entry.
    std::vector<const S_DRAW_ENTRY*> run;
    run.reserve(count);
    CShader* runShader = nullptr;
    const auto flush = [&] {
        if (runShader != nullptr && !run.empty())
            DrawEntryRun(runShader, run.data(), static_cast<uint32_t>(run.size()), pass);
        run.clear();
    };
    for (uint32_t i = 0; i < count; ++i) {
        const S_DRAW_ENTRY& entry = first[reverse ? count - 1 - i : i];
        if (entry.primitive == nullptr || entry.draw == nullptr)
            continue;
        CShader* shader = EntryShaderOf(*this, entry, secondBank);
        if (shader != runShader) {
            flush();
            runShader = shader;
        }
        if (shader != nullptr)
            run.push_back(&entry);
    }
    flush();
    RecordListCullMode(m_device, static_cast<uint32_t>(m_defaultCullMode));
}

}  // namespace qmgl
