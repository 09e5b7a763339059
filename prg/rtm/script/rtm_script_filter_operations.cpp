#include "rtm/script/rtm_script_filter_operations.h"

#include "layout/common/layout_common_fade.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/math/saturate_int.h"
#include "rtm/object/rtm_character_work.h"
#include "rtm/object/rtm_object.h"
#include "rtm/rtm_event_player.h"
#include "rtm/script/rtm_script_attributes.h"
#include "rtm/script/rtm_script_lookup.h"
#include "rtm/script/rtm_script_operate_groups.h"

namespace Rtm {

namespace {

// The noise attributes, in the order of the noise values.
constexpr const char* kNoiseAttributes[kRtmNoiseValueCount] = {"noize_scale",           "snow_noise_scale",       "noise_detail_value",
                                             "noise_update_interval", "noise_random_range_min", "noise_random_range_max"};

}  // namespace

// --- NoiseFilter ---

RtmAppScriptResource::RtmScriptNoiseFilterOperate::RtmScriptNoiseFilterOperate(const qmx::xml::CElement& element)
    : RtmScriptKindBase(element), m_noise(GetDefaultNoiseParam())
{
    for (int i = 0; i < kRtmNoiseValueCount; ++i)
        ReadRtmScriptFloat(element, kNoiseAttributes[i], &m_noise.values[i]);
    ReadRtmScriptFloat(element, "FadeinFrame", &m_fadeinFrame);
}

void RtmAppScriptResource::RtmScriptNoiseFilterOperate::Execute(RtmEventPlayer* player, float time, float step)
{
    if (player == nullptr)
        return;
    const RtmCosineFade fade = ComputeRtmCosineFade(GetTargetFrame(), m_fadeinFrame, time, step);
    if (!fade.fires && !fade.fading)
        return;
    for (int i = 0; i < kRtmNoiseValueCount; ++i)
        player->noiseParams[i] = FadedRtmValue(fade, player->noiseParams[i], m_noise.values[i]);
}

void RtmAppScriptResource::RtmScriptNoiseFilterOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = WriteBaseXml(parent, false);
    WriteRtmScriptFloat(element, "FadeinFrame", m_fadeinFrame);
    for (int i = 0; i < kRtmNoiseValueCount; ++i)
        WriteRtmScriptFloat(element, kNoiseAttributes[i], m_noise.values[i]);
}

// --- VignettingFilter ---

RtmAppScriptResource::RtmScriptVignettingFilterOperate::RtmScriptVignettingFilterOperate(
    const qmx::xml::CElement& element)
    : RtmScriptKindBase(element)
{
    ReadRtmScriptFloat(element, "vignetting_value", &m_value);
    ReadRtmScriptFloat(element, "FadeinFrame", &m_fadeinFrame);
}

void RtmAppScriptResource::RtmScriptVignettingFilterOperate::Execute(RtmEventPlayer* player, float time, float step)
{
    if (player == nullptr)
        return;
    const RtmCosineFade fade = ComputeRtmCosineFade(GetTargetFrame(), m_fadeinFrame, time, step);
    if (fade.fires || fade.fading)
        player->vignetting = FadedRtmValue(fade, player->vignetting, m_value);
}

void RtmAppScriptResource::RtmScriptVignettingFilterOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = WriteBaseXml(parent, false);
    WriteRtmScriptFloat(element, "FadeinFrame", m_fadeinFrame);
    WriteRtmScriptFloat(element, "vignetting_value", m_value);
}

// --- GhostFilter ---

RtmAppScriptResource::RtmScriptGhostFilterOperate::RtmScriptGhostFilterOperate(const qmx::xml::CElement& element)
    : RtmScriptKindBase(element)
{
    ReadRtmScriptFloat(element, "FadeinFrame", &m_fadeinFrame);
    ReadRtmScriptFloat(element, "DistortScale", &m_distortScale);
    ReadRtmScriptInt(element, "Enable", &m_enable);
}

void RtmAppScriptResource::RtmScriptGhostFilterOperate::Execute(RtmEventPlayer*, float time, float step)
{
    const RtmCosineFade fade = ComputeRtmCosineFade(GetTargetFrame(), m_fadeinFrame, time, step);
    if (!fade.fires && !fade.fading)
        return;
    RtmCharacterWork* work = FindCurrentRtmCharacter(GetTarget());
    if (work == nullptr)
        return;
    work->ghostDistortScale = FadedRtmValue(fade, work->ghostDistortScale, m_distortScale);
    work->MarkGhostParamDirty();
    work->ghostFilterOff = m_enable == 0 ? 1 : 0;
}

void RtmAppScriptResource::RtmScriptGhostFilterOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = WriteBaseXml(parent);
    WriteRtmScriptFloat(element, "FadeinFrame", m_fadeinFrame);
    WriteRtmScriptFloat(element, "DistortScale", m_distortScale);
    WriteRtmScriptInt(element, "Enable", m_enable);
}

// --- FeedbackBlur ---

RtmAppScriptResource::RtmScriptFeedbackBlurOperate::RtmScriptFeedbackBlurOperate(const qmx::xml::CElement& element)
    : RtmScriptKindBase(element)
{
    ReadRtmScriptInt(element, "preset_id", &m_presetId);
    ReadRtmScriptInt(element, "enable", &m_enable);
}

RtmAppScriptResource::RtmScriptFeedbackBlurOperate::RtmScriptFeedbackBlurOperate(qmgl::CByteArrayInputStream* cursor)
    : RtmScriptKindBase(cursor)
{
    m_presetId = cursor->ReadI32();
}

void RtmAppScriptResource::RtmScriptFeedbackBlurOperate::Execute(RtmEventPlayer* player, float time, float step)
{
    if (player == nullptr || !Fires(time, step))
        return;
    player->feedbackBlurChanged = 1;
    player->feedbackBlurPreset = m_enable != 0 ? m_presetId : -1;
}

void RtmAppScriptResource::RtmScriptFeedbackBlurOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = WriteBaseXml(parent);
    WriteRtmScriptInt(element, "preset_id", m_presetId);
    WriteRtmScriptInt(element, "enable", m_enable);
}

// --- DepthMapRange ---

RtmAppScriptResource::RtmScriptDepthMapRangeOperate::RtmScriptDepthMapRangeOperate(const qmx::xml::CElement& element)
    : RtmScriptKindBase(element)
{
    ReadRtmScriptFloat(element, "Min", &m_min);
    ReadRtmScriptFloat(element, "Max", &m_max);
}

void RtmAppScriptResource::RtmScriptDepthMapRangeOperate::Execute(RtmEventPlayer* player, float time, float step)
{
    if (player == nullptr || !Fires(time, step))
        return;
    player->SetDepthMapMax(m_max);
    player->SetDepthMapMin(m_min);
}

void RtmAppScriptResource::RtmScriptDepthMapRangeOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = WriteBaseXml(parent, false);
    WriteRtmScriptFloat(element, "Min", m_min);
    WriteRtmScriptFloat(element, "Max", m_max);
}

// --- ConstantFade ---

RtmAppScriptResource::RtmScriptConstantFadeOperate::RtmScriptConstantFadeOperate(const qmx::xml::CElement& element)
    : RtmScriptKindBase(element)
{
    ReadRtmScriptInt(element, "enable", &m_enable);
    ReadRtmScriptInt(element, "isWhite", &m_isWhite);
    ReadRtmScriptFloat(element, "FadeinFrame", &m_fadeinFrame);
}

RtmAppScriptResource::RtmScriptConstantFadeOperate::RtmScriptConstantFadeOperate(qmgl::CByteArrayInputStream* cursor)
    : RtmScriptKindBase(cursor)
{
    m_enable = cursor->ReadI32();
    m_isWhite = cursor->ReadI32();
    m_fadeinFrame = cursor->ReadF32();
}

int32_t RtmAppScriptResource::RtmScriptConstantFadeOperate::GetFadeFrames() const
{
    // A NaN or out-of-range frame count would make the cast undefined: NaN
    // gives 0 and the rest saturate to the int32 range.
    return Math::SaturateToInt32(m_fadeinFrame);
}

void RtmAppScriptResource::RtmScriptConstantFadeOperate::Execute(RtmEventPlayer*, float time, float step)
{
    if (!Fires(time, step))
        return;
    Layout::LayoutCommonFade* fade = Layout::GetCommonFade();
    if (fade == nullptr)
        return;
    const int32_t frames = GetFadeFrames();
    if (m_enable == 0)
        fade->StartFadeIn(frames, kRtmConstantFadePriority);
    else if (m_isWhite != 0)
        fade->StartFadeOutWhite(frames, kRtmConstantFadePriority);
    else
        fade->StartFadeOutBlack(frames, kRtmConstantFadePriority);
}

void RtmAppScriptResource::RtmScriptConstantFadeOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = WriteBaseXml(parent, false);
    WriteRtmScriptFloat(element, "FadeinFrame", m_fadeinFrame);
    WriteRtmScriptInt(element, "enable", m_enable);
    WriteRtmScriptInt(element, "isWhite", m_isWhite);
}

// --- Transparency ---

RtmAppScriptResource::RtmScriptTransparencyOperate::RtmScriptTransparencyOperate(const qmx::xml::CElement& element)
    : RtmScriptKindBase(element)
{
    ReadRtmScriptFloat(element, "Transparency", &m_transparency);
    ReadRtmScriptFloat(element, "FadeinFrame", &m_fadeinFrame);
}

void RtmAppScriptResource::RtmScriptTransparencyOperate::Execute(RtmEventPlayer*, float time, float step)
{
    const RtmCosineFade fade = ComputeRtmCosineFade(GetTargetFrame(), m_fadeinFrame, time, step);
    if (!fade.fires && !fade.fading)
        return;
    RtmObject* object = FindCurrentEventObjectByName(GetTarget());
    if (object == nullptr)
        return;
    object->SetTransparency(FadedRtmValue(fade, object->GetTransparency(), m_transparency));
}

void RtmAppScriptResource::RtmScriptTransparencyOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = WriteBaseXml(parent);
    WriteRtmScriptFloat(element, "Transparency", m_transparency);
    WriteRtmScriptFloat(element, "FadeinFrame", m_fadeinFrame);
}

bool CreateRtmScriptFilterOperate(int32_t type, const qmx::xml::CElement* element,
                                  qmgl::CByteArrayInputStream* cursor, RtmScriptOperateBase** out)
{
    using R = RtmAppScriptResource;
    switch (type) {
    case 3:
        *out = MakeRtmScriptOperate<R::RtmScriptNoiseFilterOperate>(element, cursor);
        return true;
    case 4:
        *out = MakeRtmScriptOperate<R::RtmScriptVignettingFilterOperate>(element, cursor);
        return true;
    case 6:
        *out = MakeRtmScriptOperate<R::RtmScriptGhostFilterOperate>(element, cursor);
        return true;
    case 12:
        *out = MakeRtmScriptOperate<R::RtmScriptDepthMapRangeOperate>(element, cursor);
        return true;
    case 13:
        *out = MakeRtmScriptOperate<R::RtmScriptTransparencyOperate>(element, cursor);
        return true;
    case 18:
        *out = MakeRtmScriptOperate<R::RtmScriptConstantFadeOperate>(element, cursor);
        return true;
    case 26:
        *out = MakeRtmScriptOperate<R::RtmScriptFeedbackBlurOperate>(element, cursor);
        return true;
    default:
        return false;
    }
}

}  // namespace Rtm
