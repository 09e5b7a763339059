#include "rtm/script/rtm_script_stage_operations.h"

#include <bit>
#include <cstring>

#include "system/singleton_ptr.h"
#include "effect/effect_manager.h"
#include "game/environment/weather_state.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "rtm/object/rtm_character_work.h"
#include "rtm/script/rtm_script_attributes.h"
#include "rtm/script/rtm_script_fade.h"
#include "rtm/script/rtm_script_lookup.h"
#include "rtm/script/rtm_script_operate_groups.h"

namespace Rtm {

namespace {

// The rain block a new operation starts with, lane for lane; the two
// integer lanes (row 5 lane 3, row 11 lane 2) and row 6 lane 1 are set apart.
constexpr float kRainDefaults[kRtmRainRows][4] = {
    {0.2f, 0.2f, 0.2f, 1.0f},        {0.2f, 0.2f, 0.2f, 1.0f},      {0.0f, 0.0f, 0.0f, 0.0f},
    {0.005f, 0.032f, 1500.0f, 1.0f}, {5.0f, 0.0f, 0.2f, 16.0f},     {144.0f, 40.0f, 50.0f, 0.0f},
    {0.006f, 0.0f, 0.0f, 0.0f},      {0.2f, 0.2f, 0.2f, 1.0f},      {0.2f, 0.2f, 0.2f, 1.0f},
    {150.0f, 500.0f, 0.0f, 0.0f},    {1.5f, 3.0f, 4.0f, 9.0f},      {4.0f, 200.0f, 0.0f, 20.0f},
    {2.0f, 2.5f, 1.0f, 5.0f},        {10.0f, 0.0f, 0.0f, 0.0f},
};
constexpr int32_t kDefaultRainCount = 1024;
constexpr int32_t kDefaultSplashGenerateCount = 8;
// Where the counts live in the rows.
constexpr int32_t kRainCountRow = 5, kRainCountLane = 3;
constexpr int32_t kSplashCountRow = 11, kSplashCountLane = 2;

enum class RainLane { kVector, kFloat, kInt, kRainCount, kSplashCount };

struct RainAttribute {
    const char* name;
    int32_t row;
    int32_t lane;
    RainLane kind;
};

// In row-major order, which is also the order they are written in.
constexpr RainAttribute kRainAttributes[] = {
    {"color", 0, 0, RainLane::kVector},
    {"material_color", 1, 0, RainLane::kVector},
    {"alpha_min", 3, 0, RainLane::kFloat},
    {"alpha_max", 3, 1, RainLane::kFloat},
    {"range", 3, 2, RainLane::kFloat},
    {"random_rate", 4, 0, RainLane::kFloat},
    {"length_min", 4, 3, RainLane::kFloat},
    {"length_max", 5, 0, RainLane::kFloat},
    {"speed_min", 5, 1, RainLane::kFloat},
    {"speed_max", 5, 2, RainLane::kFloat},
    {"rain_count", kRainCountRow, kRainCountLane, RainLane::kRainCount},
    {"rain_width", 6, 0, RainLane::kFloat},
    {"rain_center", 6, 1, RainLane::kInt},
    {"splash_color", 7, 0, RainLane::kVector},
    {"splash_material_color", 8, 0, RainLane::kVector},
    {"splash_distance_fade", 9, 0, RainLane::kVector},
    {"splash_alpha_min", 10, 0, RainLane::kFloat},
    {"splash_alpha_max", 10, 1, RainLane::kFloat},
    {"splash_size_min", 10, 2, RainLane::kFloat},
    {"splash_size_max", 10, 3, RainLane::kFloat},
    {"splash_life", 11, 0, RainLane::kFloat},
    {"splash_adjust_density", 11, 1, RainLane::kFloat},
    {"splash_generate_count", kSplashCountRow, kSplashCountLane, RainLane::kSplashCount},
    {"ripple_life", 11, 3, RainLane::kFloat},
    {"ripple_size_min", 12, 0, RainLane::kFloat},
    {"ripple_size_max", 12, 1, RainLane::kFloat},
    {"ripple_alpha", 12, 2, RainLane::kFloat},
    {"ripple_fade_start_frame", 12, 3, RainLane::kFloat},
    {"ripple_scale_anime_end", 13, 0, RainLane::kFloat},
};

Math::Vector4 LanesAsVector(const uint32_t lanes[4])
{
    return {std::bit_cast<float>(lanes[0]), std::bit_cast<float>(lanes[1]), std::bit_cast<float>(lanes[2]),
            std::bit_cast<float>(lanes[3])};
}

}  // namespace

// --- WetRate ---

RtmAppScriptResource::RtmScriptWetRateOperate::RtmScriptWetRateOperate(const qmx::xml::CElement& element)
    : RtmScriptKindBase(element)
{
    ReadRtmScriptFloat(element, "wet_value", &m_wetValue);
    ReadRtmScriptFloat(element, "FadeinFrame", &m_fadeinFrame);
    ReadRtmScriptInt(element, "blackwet_flag", &m_blackWetFlag);
}

void RtmAppScriptResource::RtmScriptWetRateOperate::Execute(RtmEventPlayer*, float time, float step)
{
    const RtmCosineFade fade = ComputeRtmCosineFade(GetTargetFrame(), m_fadeinFrame, time, step);
    if (!fade.fires && !fade.fading)
        return;
    RtmCharacterWork* work = FindCurrentRtmCharacter(GetTarget());
    if (work == nullptr)
        return;
    work->SetWetRate(fade.fires ? m_wetValue : StepFade(work->GetWetRate(), m_wetValue, fade.w0, fade.w1));
    work->SetWetFlag(m_blackWetFlag != 0 ? 1 : 0);
}

void RtmAppScriptResource::RtmScriptWetRateOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = WriteBaseXml(parent);
    WriteRtmScriptFloat(element, "FadeinFrame", m_fadeinFrame);
    WriteRtmScriptFloat(element, "wet_value", m_wetValue);
    WriteRtmScriptInt(element, "blackwet_flag", m_blackWetFlag);
}

// --- ParticleRain ---

void RtmAppScriptResource::RtmScriptParticleRainOperate::SetDefaults()
{
    for (int32_t row = 0; row < kRtmRainRows; ++row)
        for (int32_t lane = 0; lane < 4; ++lane)
            m_rows[row][lane] = std::bit_cast<uint32_t>(kRainDefaults[row][lane]);
    m_rows[kRainCountRow][kRainCountLane] = static_cast<uint32_t>(kDefaultRainCount);
    m_rows[kSplashCountRow][kSplashCountLane] = static_cast<uint32_t>(kDefaultSplashGenerateCount);
    m_rows[6][1] = 0;  // "rain_center" is an integer
}

RtmAppScriptResource::RtmScriptParticleRainOperate::RtmScriptParticleRainOperate(const qmx::xml::CElement& element)
    : RtmScriptKindBase(element)
{
    SetDefaults();
    ReadRtmScriptInt(element, "Enable", &m_enable);
    for (const RainAttribute& a : kRainAttributes) {
        uint32_t* lanes = m_rows[a.row];
        switch (a.kind) {
        case RainLane::kVector: {
            Math::Vector4 v = LanesAsVector(lanes);
            ReadRtmScriptVector(element, a.name, &v);
            lanes[0] = std::bit_cast<uint32_t>(v.x);
            lanes[1] = std::bit_cast<uint32_t>(v.y);
            lanes[2] = std::bit_cast<uint32_t>(v.z);
            lanes[3] = std::bit_cast<uint32_t>(v.w);
            break;
        }
        case RainLane::kFloat: {
            float v = std::bit_cast<float>(lanes[a.lane]);
            ReadRtmScriptFloat(element, a.name, &v);
            lanes[a.lane] = std::bit_cast<uint32_t>(v);
            break;
        }
        case RainLane::kInt:
        case RainLane::kRainCount:
        case RainLane::kSplashCount: {
            int32_t v = static_cast<int32_t>(lanes[a.lane]);
            ReadRtmScriptInt(element, a.name, &v);
            lanes[a.lane] = static_cast<uint32_t>(v);
            break;
        }
        }
    }
}

RtmAppScriptResource::RtmScriptParticleRainOperate::RtmScriptParticleRainOperate(
    qmgl::CByteArrayInputStream* cursor)
    : RtmScriptKindBase(cursor)
{
    SetDefaults();
}

RtmAppScriptResource::RtmScriptParticleRainOperate::RtmScriptParticleRainOperate(const char* target, float frame)
    : RtmScriptKindBase(target, frame)
{
    SetDefaults();
}

void RtmAppScriptResource::RtmScriptParticleRainOperate::Execute(RtmEventPlayer*, float time, float step)
{
    if (!Fires(time, step))
        return;
    Game::Environment::WeatherState* weather = Game::Environment::GetWeatherState();
    if (weather == nullptr)
        return;
    weather->SetRainEnabled(m_enable != 0);
    // The counts go over as the integers they are; the rain context bounds
    // the drop count to the drops it holds.
    constexpr size_t kHandedOverBytes = sizeof(uint32_t) * 4 * kRtmRainRowsHandedOver;
    static_assert(kHandedOverBytes <= sizeof(Game::Environment::RainParameters), "the weather state holds the rows");
    std::memcpy(weather->Parameters(), m_rows, kHandedOverBytes);
}

int32_t RtmAppScriptResource::RtmScriptParticleRainOperate::GetRainCount() const
{
    return static_cast<int32_t>(m_rows[kRainCountRow][kRainCountLane]);
}

int32_t RtmAppScriptResource::RtmScriptParticleRainOperate::GetSplashGenerateCount() const
{
    return static_cast<int32_t>(m_rows[kSplashCountRow][kSplashCountLane]);
}

void RtmAppScriptResource::RtmScriptParticleRainOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = parent.AppendElement(GetName());
    WriteRtmScriptInt(element, "Enable", m_enable);
    for (const RainAttribute& a : kRainAttributes) {
        const uint32_t* lanes = m_rows[a.row];
        switch (a.kind) {
        case RainLane::kVector:
            WriteRtmScriptVector3(element, a.name, LanesAsVector(lanes));
            break;
        case RainLane::kFloat:
            WriteRtmScriptFloat(element, a.name, std::bit_cast<float>(lanes[a.lane]));
            break;
        case RainLane::kInt:
        case RainLane::kRainCount:
        case RainLane::kSplashCount:
            WriteRtmScriptInt(element, a.name, static_cast<int32_t>(lanes[a.lane]));
            break;
        }
    }
    WriteRtmScriptFloat(element, "TargetFrame", GetTargetFrame());
}

// --- WaterShader ---

RtmAppScriptResource::RtmScriptWaterShaderOperate::RtmScriptWaterShaderOperate(const qmx::xml::CElement& element)
    : RtmScriptKindBase(element)
{
    ReadRtmScriptVector(element, "refractive_index", &m_refractiveIndex);
    ReadRtmScriptVector(element, "reflection_color", &m_reflectionColour);
    ReadRtmScriptFloat(element, "depth", &m_depth);
    ReadRtmScriptFloat(element, "amplitude", &m_amplitude);
    ReadRtmScriptFloat(element, "top", &m_top);
    ReadRtmScriptFloat(element, "bottom", &m_bottom);
    ReadRtmScriptFloat(element, "bump_base_scale", &m_bumpBaseScale);
    ReadRtmScriptFloat(element, "bump_interaction_scale", &m_bumpInteractionScale);
}

void RtmAppScriptResource::RtmScriptWaterShaderOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = WriteBaseXml(parent, false);
    WriteRtmScriptVector3(element, "refractive_index", m_refractiveIndex);
    WriteRtmScriptVector3(element, "reflection_color", m_reflectionColour);
    WriteRtmScriptFloat(element, "depth", m_depth);
    WriteRtmScriptFloat(element, "amplitude", m_amplitude);
    WriteRtmScriptFloat(element, "top", m_top);
    WriteRtmScriptFloat(element, "bottom", m_bottom);
    WriteRtmScriptFloat(element, "bump_base_scale", m_bumpBaseScale);
    WriteRtmScriptFloat(element, "bump_interaction_scale", m_bumpInteractionScale);
}

// --- StageEffect ---

RtmAppScriptResource::RtmScriptStageEffectOperate::RtmScriptStageEffectOperate(qmgl::CByteArrayInputStream* cursor)
    : RtmScriptKindBase(cursor)
{
    m_effectId = cursor->ReadI32();
    m_enable = cursor->ReadI32();
}

RtmAppScriptResource::RtmScriptStageEffectOperate::~RtmScriptStageEffectOperate()
{
    if (m_changed == 0)
        return;
    // The script may outlive the effect manager: then there is nothing to undo.
    Effect::Manager* manager = System::SingletonPtr<Effect::Manager>::Holder().Peek();
    if (manager == nullptr)
        return;
    if (m_enable != 0)
        manager->StopStageEffect(m_effectId);
    else
        manager->StartStageEffect(m_effectId);
}

void RtmAppScriptResource::RtmScriptStageEffectOperate::Execute(RtmEventPlayer*, float time, float step)
{
    if (!Fires(time, step))
        return;
    Effect::Manager* manager = Effect::Manager::GetInstance();
    const bool active = manager->IsStageEffectActive(m_effectId);
    if (m_enable != 0) {
        if (!active)
            m_changed = 1;
        manager->StartStageEffect(m_effectId);
    } else {
        if (active)
            m_changed = 1;
        manager->StopStageEffect(m_effectId);
    }
}

bool CreateRtmScriptStageOperate(int32_t type, const qmx::xml::CElement* element,
                                 qmgl::CByteArrayInputStream* cursor, RtmScriptOperateBase** out)
{
    switch (type) {
    case 5:
        *out = MakeRtmScriptOperate<RtmAppScriptResource::RtmScriptWetRateOperate>(element, cursor);
        return true;
    case 14:
        *out = MakeRtmScriptOperate<RtmAppScriptResource::RtmScriptParticleRainOperate>(element, cursor);
        return true;
    case 23:
        *out = MakeRtmScriptOperate<RtmAppScriptResource::RtmScriptWaterShaderOperate>(element, cursor);
        return true;
    case 25:
        *out = MakeRtmScriptOperate<RtmAppScriptResource::RtmScriptStageEffectOperate>(element, cursor);
        return true;
    default:
        return false;
    }
}

}  // namespace Rtm
