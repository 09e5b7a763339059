// The screen filter and fade operations of a cutscene script, each a kind
// class inside Rtm::RtmAppScriptResource:
//   "NoiseFilter"      sets or cosine-fades the player's six noise values;
//   "VignettingFilter" sets or cosine-fades the player's vignetting;
//   "GhostFilter"      sets or fades a character's ghost distortion scale
//                      and switches its ghost filter;
//   "FeedbackBlur"     asks for a feedback-blur preset (-1 withdraws it);
//   "DepthMapRange"    sets the player's depth map range;
//   "ConstantFade"     starts the common screen fade at TargetFrame;
//   "Transparency"     sets or cosine-fades an event object's transparency.
// Only "FeedbackBlur" and "ConstantFade" carry own fields in the compiled
// form; the others take their defaults there. They keep no run-time state.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "rtm/script/rtm_app_script_resource.h"
#include "rtm/script/rtm_script_operations.h"
#include "rtm/script/rtm_script_fade.h"

namespace Rtm {

// The priority every "ConstantFade" starts the screen fade with.
constexpr int32_t kRtmConstantFadePriority = 12;

class RtmAppScriptResource::RtmScriptNoiseFilterOperate final : public RtmScriptKindBase<3> {
public:
    explicit RtmScriptNoiseFilterOperate(const qmx::xml::CElement& element);
    explicit RtmScriptNoiseFilterOperate(qmgl::CByteArrayInputStream* cursor)
        : RtmScriptKindBase(cursor), m_noise(GetDefaultNoiseParam())
    {
    }
    RtmScriptNoiseFilterOperate(const char* target, float frame)
        : RtmScriptKindBase(target, frame), m_noise(GetDefaultNoiseParam())
    {
    }
    RtmScriptNoiseFilterOperate(const RtmScriptNoiseFilterOperate&) = default;

    RtmScriptOperateBase* Clone() const override { return CloneRtmScriptOperate(*this); }
    void Execute(RtmEventPlayer* player, float time, float step) override;
    void WriteXml(qmx::xml::CElement parent) const override;

    const RtmNoiseParam& GetNoise() const { return m_noise; }
    float GetFadeinFrame() const { return m_fadeinFrame; }

private:
    RtmNoiseParam m_noise;
    float m_fadeinFrame = 0.0f;
};

class RtmAppScriptResource::RtmScriptVignettingFilterOperate final : public RtmScriptKindBase<4> {
public:
    explicit RtmScriptVignettingFilterOperate(const qmx::xml::CElement& element);
    explicit RtmScriptVignettingFilterOperate(qmgl::CByteArrayInputStream* cursor) : RtmScriptKindBase(cursor) {}
    RtmScriptVignettingFilterOperate(const char* target, float frame) : RtmScriptKindBase(target, frame) {}
    RtmScriptVignettingFilterOperate(const RtmScriptVignettingFilterOperate&) = default;

    RtmScriptOperateBase* Clone() const override { return CloneRtmScriptOperate(*this); }
    void Execute(RtmEventPlayer* player, float time, float step) override;
    void WriteXml(qmx::xml::CElement parent) const override;

    float GetValue() const { return m_value; }

private:
    float m_value = 0.5f;
    float m_fadeinFrame = 0.0f;
};

class RtmAppScriptResource::RtmScriptGhostFilterOperate final : public RtmScriptKindBase<6> {
public:
    explicit RtmScriptGhostFilterOperate(const qmx::xml::CElement& element);
    explicit RtmScriptGhostFilterOperate(qmgl::CByteArrayInputStream* cursor) : RtmScriptKindBase(cursor) {}
    RtmScriptGhostFilterOperate(const char* target, float frame) : RtmScriptKindBase(target, frame) {}
    RtmScriptGhostFilterOperate(const RtmScriptGhostFilterOperate&) = default;

    RtmScriptOperateBase* Clone() const override { return CloneRtmScriptOperate(*this); }
    void Execute(RtmEventPlayer* player, float time, float step) override;
    void WriteXml(qmx::xml::CElement parent) const override;

private:
    float m_fadeinFrame = 0.0f;
    float m_distortScale = 0.0f;
    int32_t m_enable = 1;
};

class RtmAppScriptResource::RtmScriptFeedbackBlurOperate final : public RtmScriptKindBase<26> {
public:
    explicit RtmScriptFeedbackBlurOperate(const qmx::xml::CElement& element);
    // The preset id; enable stays 1.
    explicit RtmScriptFeedbackBlurOperate(qmgl::CByteArrayInputStream* cursor);
    RtmScriptFeedbackBlurOperate(const char* target, float frame) : RtmScriptKindBase(target, frame) {}
    RtmScriptFeedbackBlurOperate(const RtmScriptFeedbackBlurOperate&) = default;

    RtmScriptOperateBase* Clone() const override { return CloneRtmScriptOperate(*this); }
    void Execute(RtmEventPlayer* player, float time, float step) override;
    void WriteXml(qmx::xml::CElement parent) const override;

    int32_t GetPresetId() const { return m_presetId; }
    int32_t GetEnable() const { return m_enable; }

private:
    int32_t m_presetId = 0;
    int32_t m_enable = 1;
};

class RtmAppScriptResource::RtmScriptDepthMapRangeOperate final : public RtmScriptKindBase<12> {
public:
    explicit RtmScriptDepthMapRangeOperate(const qmx::xml::CElement& element);
    explicit RtmScriptDepthMapRangeOperate(qmgl::CByteArrayInputStream* cursor) : RtmScriptKindBase(cursor) {}
    RtmScriptDepthMapRangeOperate(const char* target, float frame) : RtmScriptKindBase(target, frame) {}
    RtmScriptDepthMapRangeOperate(const RtmScriptDepthMapRangeOperate&) = default;

    RtmScriptOperateBase* Clone() const override { return CloneRtmScriptOperate(*this); }
    void Execute(RtmEventPlayer* player, float time, float step) override;
    void WriteXml(qmx::xml::CElement parent) const override;

private:
    float m_min = 30.0f;
    float m_max = 1000.0f;
};

class RtmAppScriptResource::RtmScriptConstantFadeOperate final : public RtmScriptKindBase<18> {
public:
    explicit RtmScriptConstantFadeOperate(const qmx::xml::CElement& element);
    // enable, isWhite, FadeinFrame.
    explicit RtmScriptConstantFadeOperate(qmgl::CByteArrayInputStream* cursor);
    RtmScriptConstantFadeOperate(const char* target, float frame) : RtmScriptKindBase(target, frame) {}
    RtmScriptConstantFadeOperate(const RtmScriptConstantFadeOperate&) = default;

    RtmScriptOperateBase* Clone() const override { return CloneRtmScriptOperate(*this); }
    void Execute(RtmEventPlayer* player, float time, float step) override;
    void WriteXml(qmx::xml::CElement parent) const override;

    // The fade's layout frames: "FadeinFrame" truncated toward zero.
    int32_t GetFadeFrames() const;

private:
    int32_t m_enable = 1;
    int32_t m_isWhite = 0;
    float m_fadeinFrame = 0.0f;
};

class RtmAppScriptResource::RtmScriptTransparencyOperate final : public RtmScriptKindBase<13> {
public:
    explicit RtmScriptTransparencyOperate(const qmx::xml::CElement& element);
    explicit RtmScriptTransparencyOperate(qmgl::CByteArrayInputStream* cursor) : RtmScriptKindBase(cursor) {}
    RtmScriptTransparencyOperate(const char* target, float frame) : RtmScriptKindBase(target, frame) {}
    RtmScriptTransparencyOperate(const RtmScriptTransparencyOperate&) = default;

    RtmScriptOperateBase* Clone() const override { return CloneRtmScriptOperate(*this); }
    void Execute(RtmEventPlayer* player, float time, float step) override;
    void WriteXml(qmx::xml::CElement parent) const override;

private:
    float m_transparency = 1.0f;
    float m_fadeinFrame = 0.0f;
};

}  // namespace Rtm
