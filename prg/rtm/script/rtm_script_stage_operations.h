// The weather, water and stage operations of a cutscene script, each a
// kind class inside Rtm::RtmAppScriptResource:
//   "WetRate"      sets or cosine-fades a character's wet rate and sets its
//                  wet-look flag in every firing and fading update;
//   "ParticleRain" switches the particle rain and hands the weather state
//                  its thirteen rain rows (the fourteenth is the
//                  operation's own), in one step when it fires;
//   "WaterShader"  carries water-surface values it reads and writes back
//                  but never applies;
//   "StageEffect"  starts (enable non-zero) or stops the stage effects of
//                  an id, and undoes the change it made when destroyed.
// Only the compiled "StageEffect" carries own fields (id and enable);
// "StageEffect" and the rain keep "Target" unused. Only "StageEffect"
// keeps state: whether it changed its id's effects.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "rtm/script/rtm_app_script_resource.h"
#include "rtm/script/rtm_script_operations.h"

namespace Rtm {

// Rows of lanes the rain operation holds; the weather state takes 13.
constexpr int32_t kRtmRainRows = 14;
constexpr int32_t kRtmRainRowsHandedOver = 13;

class RtmAppScriptResource::RtmScriptWetRateOperate final : public RtmScriptKindBase<5> {
public:
    explicit RtmScriptWetRateOperate(const qmx::xml::CElement& element);
    explicit RtmScriptWetRateOperate(qmgl::CByteArrayInputStream* cursor) : RtmScriptKindBase(cursor) {}
    RtmScriptWetRateOperate(const char* target, float frame) : RtmScriptKindBase(target, frame) {}
    RtmScriptWetRateOperate(const RtmScriptWetRateOperate&) = default;

    RtmScriptOperateBase* Clone() const override { return CloneRtmScriptOperate(*this); }
    void Execute(RtmEventPlayer* player, float time, float step) override;
    void WriteXml(qmx::xml::CElement parent) const override;

private:
    float m_wetValue = 0.0f;
    float m_fadeinFrame = 0.0f;
    int32_t m_blackWetFlag = 0;
};

class RtmAppScriptResource::RtmScriptParticleRainOperate final : public RtmScriptKindBase<14> {
public:
    explicit RtmScriptParticleRainOperate(const qmx::xml::CElement& element);
    explicit RtmScriptParticleRainOperate(qmgl::CByteArrayInputStream* cursor);
    RtmScriptParticleRainOperate(const char* target, float frame);
    RtmScriptParticleRainOperate(const RtmScriptParticleRainOperate&) = default;

    RtmScriptOperateBase* Clone() const override { return CloneRtmScriptOperate(*this); }
    void Execute(RtmEventPlayer* player, float time, float step) override;
    void WriteXml(qmx::xml::CElement parent) const override;

    // Lane bits (floats, or integers where the rows hold counts).
    uint32_t GetLane(int32_t row, int32_t lane) const { return m_rows[row][lane]; }
    int32_t GetRainCount() const;
    int32_t GetSplashGenerateCount() const;

private:
    void SetDefaults();

    int32_t m_enable = 1;
    uint32_t m_rows[kRtmRainRows][4];
};

class RtmAppScriptResource::RtmScriptWaterShaderOperate final : public RtmScriptKindBase<23> {
public:
    explicit RtmScriptWaterShaderOperate(const qmx::xml::CElement& element);
    explicit RtmScriptWaterShaderOperate(qmgl::CByteArrayInputStream* cursor) : RtmScriptKindBase(cursor) {}
    RtmScriptWaterShaderOperate(const char* target, float frame) : RtmScriptKindBase(target, frame) {}
    RtmScriptWaterShaderOperate(const RtmScriptWaterShaderOperate&) = default;

    RtmScriptOperateBase* Clone() const override { return CloneRtmScriptOperate(*this); }
    void Execute(RtmEventPlayer*, float, float) override {}
    void WriteXml(qmx::xml::CElement parent) const override;

private:
    Math::Vector4 m_refractiveIndex{1.33299f, 1.33299f, 1.33299f, 0.0f};
    Math::Vector4 m_reflectionColour{1.0f, 1.0f, 1.0f, 1.0f};
    float m_depth = 1.0f;
    float m_amplitude = 0.3f;
    float m_top = 1.0f;
    float m_bottom = -1.0f;
    float m_bumpBaseScale = 1.0f;
    float m_bumpInteractionScale = 1.0f;
};

class RtmAppScriptResource::RtmScriptStageEffectOperate final : public RtmScriptKindBase<25> {
public:
    // The XML form reads no attribute: id 0, enable 0.
    explicit RtmScriptStageEffectOperate(const qmx::xml::CElement& element) : RtmScriptKindBase(element) {}
    // Reads the id and enable words after the target text.
    explicit RtmScriptStageEffectOperate(qmgl::CByteArrayInputStream* cursor);
    RtmScriptStageEffectOperate(const char* target, float frame) : RtmScriptKindBase(target, frame) {}
    // A clone inherits `changed`, and so undoes the change again.
    RtmScriptStageEffectOperate(const RtmScriptStageEffectOperate&) = default;
    ~RtmScriptStageEffectOperate() override;

    RtmScriptOperateBase* Clone() const override { return CloneRtmScriptOperate(*this); }
    void Execute(RtmEventPlayer* player, float time, float step) override;
    // Writes no element.
    void WriteXml(qmx::xml::CElement) const override {}

    int32_t GetEffectId() const { return m_effectId; }
    int32_t GetEnable() const { return m_enable; }
    uint8_t GetChanged() const { return m_changed; }

private:
    int32_t m_effectId = 0;
    int32_t m_enable = 0;
    uint8_t m_changed = 0;
};

}  // namespace Rtm
