// The drawing protocol of a shader: begin and end, passes and pass groups,
// the per-draw parameter commit, and the compute sequence.
#include "qmgl/device/graphics_device.h"
#include "qmgl/model/light_view.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/shader.h"
#include "qmgl/shader/shader_file.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "qmgl/shader/shadow/shadow_mapper.h"

namespace qmgl {
namespace {

// Dirty bits that ask for the light constants: the four light arrays, and
// the light set's parameters written directly ("litDir" .. "litOcc").
constexpr uint64_t kLightArrayBits = 0xF;
constexpr uint64_t kDirectLightBits = 0x3F8;

CShadowMapper* ViewShadowMapper(const CRenderContext& context)
{
    const S_LIGHT_VIEW* view = context.GetLightView();
    return view != nullptr ? static_cast<CShadowMapper*>(view->shadowMapper) : nullptr;
}

}  // namespace

bool CShader::Begin()
{
    CShaderParameterSet* sets[kExternalSets] = {m_ownSet, m_shared[0], m_shared[1], m_shared[2], m_shared[3]};
    m_context->BindShader(this, sets, m_file != nullptr ? m_file->GetHeader().parameterMask : 0);
    m_context->m_lightSelection = m_renderState.lightSelection;
    if (m_renderState.shadowWord != 0) {
        if (CShadowMapper* mapper = ViewShadowMapper(*m_context)) {
            mapper->ApplyReceiverConstants(this);
            m_flags |= kShaderSamplerLayout;
        }
    }
    // The fog constants follow the context's copy of the mode and variant.
    if (m_context->m_fogMode != m_renderState.fogMode || m_context->m_fogVariant != m_renderState.fogVariant) {
        m_context->m_fogMode = m_renderState.fogMode;
        m_context->m_fogVariant = m_renderState.fogVariant;
        m_context->SetFog(m_context->m_fog);
    }
    if (BindPassPrograms(0))
        return true;
    m_context->BindShader(nullptr, nullptr, 0);
    return false;
}

int32_t CShader::BeginPasses()
{
    CountDroppedStateChange(RefreshStateBlockIfDirty());
    return GetPassCount();
}

bool CShader::BeginPass(int32_t pass)
{
    if (!BindPassPrograms(pass))
        return false;
    m_currentPass = pass;
    RefreshBindingList(pass);
    if (m_context->GetProgram(5) != nullptr) {
        if (m_device->IsInPassGroup()) {
            OnPassGroupContinued(pass);
            return true;
        }
        m_device->RecordBeginPassGroup();
    } else if (m_device->IsInPassGroup()) {
        m_device->RecordEndPassGroup();
    }
    return true;
}

void CShader::ApplyParameters()
{
    CountDroppedStateChange(RefreshStateBlockIfDirty());
    ApplyResources();
    if ((m_flags & kShaderChoosePrograms) != 0)
        BindPassPrograms(m_currentPass > 0 ? m_currentPass : 0);
    CShaderParameterSet* arrays = m_context->GetSet(kSetLightArray);
    CShaderParameterSet* light = m_context->GetSet(kSetLight);
    if ((arrays->m_dirtyMask & kLightArrayBits) != 0 || (light->m_dirtyMask & kDirectLightBits) != 0) {
        m_context->UpdateLightParameters(m_renderState.lightCounts);
        arrays->m_dirtyMask &= ~kLightArrayBits;
        light->m_dirtyMask &= ~kDirectLightBits;
    }
    m_context->ApplyParameters();
}

void CShader::EndPasses()
{
    if (m_device->IsInPassGroup())
        m_device->RecordEndPassGroup();
}

void CShader::End()
{
    ReleaseBoundTextures();
    m_context->SetVertexProgram(m_context->GetProgram(0));
    m_context->SetHullProgram(nullptr);
    m_context->SetDomainProgram(nullptr);
    m_context->SetGeometryProgram(nullptr);
    m_context->SetComputeProgram(nullptr);
    m_context->SetPixelProgram(m_context->GetProgram(1));
}

bool CShader::BeginCompute(void* argument)
{
    if (!CanCompute())
        return false;
    CShaderParameterSet* sets[kExternalSets] = {m_ownSet, m_shared[0], m_shared[1], m_shared[2], m_shared[3]};
    m_context->BindShader(this, sets, m_file != nullptr ? m_file->GetHeader().parameterMask : 0);
    if (BindComputeProgram(argument, 0))
        return true;
    m_context->BindShader(nullptr, nullptr, 0);
    return false;
}

bool CShader::BeginComputePass(void* argument, int32_t pass)
{
    if (!BindComputeProgram(argument, pass))
        return false;
    m_currentPass = pass;
    OnComputePassBegun(argument, pass);
    return true;
}

void CShader::CommitPass(void* argument)
{
    CountDroppedStateChange(RefreshStateBlockIfDirty());
    if ((m_flags & kShaderChoosePrograms) != 0)
        BindComputeProgram(argument, m_currentPass);
    m_context->DiscardParameterChanges();
}

void CShader::EndCompute(void*)
{
    ReleaseBoundTextures();
    m_context->BindComputeParameters(nullptr);
}

}  // namespace qmgl
