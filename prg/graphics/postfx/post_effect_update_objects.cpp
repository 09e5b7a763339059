// The update objects that hand their set straight to the HDR object on
// every update (HDR, colour correction, depth of field, vignetting), the
// table of the built-in objects, and the set lookup they share.
#include <cstring>

#include "graphics/postfx/hdr_object.h"
#include "graphics/postfx/post_effect_builtin_objects.h"
#include "graphics/postfx/post_effect_param_container.h"
#include "graphics/postfx/post_effect_param_sets.h"
#include "graphics/postfx/post_effect_update_object.h"

namespace Graphics::PostEffect {
namespace {

template <class Set>
bool CopySet(const RequestRecord& record, uint32_t table, Set* out)
{
    const uint8_t* set = RecordSet(record, table);
    if (set == nullptr)
        return false;
    std::memcpy(out, set, sizeof(Set));
    return true;
}

class HdrRelatedUpdateObject final : public UpdateObject {
public:
    void Apply(const RequestRecord& record) override
    {
        m_id = record.id;
        m_byTable = record.byTable;
        CopySet(record, kPsfHdr, &m_set);
    }
    void Update(float) override {}
    void WriteParameters(RenderFrame*, HDRObject* hdr) override
    {
        hdr->SetExposure(m_set.exposureKey, m_set.rangeMin, m_set.rangeMax);
        hdr->SetAdaptBaseRate(m_set.adaptBaseRate);
        hdr->SetBloom(m_set.bloomWeight, m_set.bloomScale, m_set.threshold);
    }

private:
    HdrParams m_set = kDefaultHdrParams;
};

class ColorCorrectUpdateObject final : public UpdateObject {
public:
    void Apply(const RequestRecord& record) override
    {
        m_id = record.id;
        m_byTable = record.byTable;
        CopySet(record, kPsfColorCorrect, &m_set);
    }
    void Update(float) override {}
    void WriteParameters(RenderFrame*, HDRObject* hdr) override
    {
        ColorBlock block{};
        block.saturationBrightness = {m_set.saturation, m_set.brightness, 0.0f, 0.0f};
        block.median = {m_set.contrastMedian, m_set.contrastMedian, m_set.contrastMedian, 0.0f};
        block.contrast = {m_set.contrast, m_set.contrast, m_set.contrast, 0.0f};
        hdr->SetColorMatrix(block);
        const float* c = m_set.blendColour;
        hdr->SetBlendColor({c[0], c[1], c[2], c[3]});
        hdr->SetBlendType(m_set.blendType);
    }
    void Reset() override { m_set = kDefaultColorCorrectParams; }

private:
    ColorCorrectParams m_set = kDefaultColorCorrectParams;
};

class DOFUpdateObject final : public UpdateObject {
public:
    void Apply(const RequestRecord& record) override
    {
        m_id = record.id;
        m_byTable = record.byTable;
        CopySet(record, kPsfDof, &m_set);
    }
    void Update(float) override {}
    // Field of view, near and far come from the camera when the HDR object binds.
    void WriteParameters(RenderFrame*, HDRObject* hdr) override
    {
        hdr->SetDepthOfField(m_set.enabled != 0, m_set.eyeToTarget, m_set.aperture, 0.0f, 0.0f, 0.0f,
                             m_set.weightRate);
    }
    void Reset() override { m_set = DofParams{}; }

private:
    DofParams m_set{};
};

class VignettingUpdateObject final : public UpdateObject {
public:
    void Apply(const RequestRecord& record) override
    {
        m_id = record.id;
        m_byTable = record.byTable;
        VignettingParams set{};
        if (CopySet(record, kPsfVignetting, &set))
            m_strength = set.strength;
    }
    void Update(float) override {}
    void WriteParameters(RenderFrame*, HDRObject* hdr) override { hdr->SetVignetting(m_strength); }
    void Reset() override { m_strength = 0.0f; }

private:
    float m_strength = 0.0f;
};

HdrRelatedUpdateObject g_hdr;
ColorCorrectUpdateObject g_colorCorrect;
DOFUpdateObject g_dof;
VignettingUpdateObject g_vignetting;

}  // namespace


const uint8_t* RecordSet(const RequestRecord& record, uint32_t table)
{
    if (!record.byTable)
        return record.params;
    const PostEffectParamContainer* container = PostEffectParamContainer::GetInstance();
    return record.id >= 0 ? container->GetSet(table, uint32_t(record.id)) : nullptr;
}

UpdateObject* BuiltInUpdateObject(int32_t category)
{
    switch (category) {
    case 0: return &g_hdr;
    case 1: return &g_colorCorrect;
    case 2: return GhostObject();
    case 3: return NoiseObject();
    case 4: return RadialBlurObject();
    case 5: return CameraFlashObject();
    case 6: return DamageEffectObject();
    case 7: return &g_dof;
    case 8: return &g_vignetting;
    case 9: return CrossFadeObject();
    case 10: return FeedbackBlurObject();
    case 11: return CctvNoiseObject();
    default: break;
    }
    return nullptr;
}

}  // namespace Graphics::PostEffect
