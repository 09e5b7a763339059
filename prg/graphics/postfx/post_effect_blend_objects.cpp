// The update objects that blend between two parameter sets over the
// request's time: the noise filter and the CCTV look.
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "graphics/postfx/hdr_object.h"
#include "graphics/postfx/post_effect_animations.h"
#include "graphics/postfx/post_effect_builtin_objects.h"
#include "graphics/postfx/post_effect_manager.h"
#include "graphics/postfx/post_effect_param_container.h"
#include "graphics/postfx/post_effect_param_sets.h"
#include "qmx/math/random.h"

namespace Graphics::PostEffect {
namespace {

float BlendLerp(float from, float to, float t)
{
    return from + (to - from) * t;
}

float Fraction(float value)
{
    return value - std::floor(value);
}

// The weight of a running blend: 1 at once for a blend of no length.
float BlendWeight(float elapsed, float duration)
{
    if (elapsed > 0.0f)
        return duration > 0.0f ? elapsed / duration : 1.0f;
    return duration == 0.0f ? 1.0f : 0.0f;
}

class NoiseUpdateObject final : public UpdateObject {
public:
    void Apply(const RequestRecord& record) override
    {
        m_id = record.id;
        m_byTable = record.byTable;
        const uint8_t* set = RecordSet(record, kPsfNoise);
        if (set == nullptr)
            return;
        NoiseParams target;
        std::memcpy(&target, set, sizeof target);
        if (m_blending)
            m_slots[m_write] = m_blended;
        m_write ^= 1;
        m_duration = record.value;
        m_elapsed = 0.0f;
        m_slots[m_write] = target;
        m_blending = true;
    }

    void Update(float step) override
    {
        if (m_blending) {
            const float t = BlendWeight(m_elapsed, m_duration);
            const NoiseParams& to = m_slots[m_write];
            const NoiseParams& from = m_slots[m_write ^ 1];
            for (int i = 0; i < 6; ++i)
                m_blended.f[i] = BlendLerp(from.f[i], to.f[i], t);
            // Durations count sixtieths of a second.
            m_elapsed += 2.0f * step;
            if (m_duration < m_elapsed)
                m_blending = false;
        }
        m_interval.next = m_blended.f[2];
        m_interval.SetIntervalRange(m_blended.f[3], m_blended.f[3]);
        m_interval.Advance(step);
    }

    void WriteParameters(RenderFrame*, HDRObject* hdr) override
    {
        const float* f = m_blended.f;
        hdr->SetNoiseFilterParam0({m_interval.randomA, m_interval.randomB, f[0], f[1]});
        hdr->SetNoiseFilterParam1({2.0f * m_interval.current, 2.0f * m_interval.current, f[4], f[5]});
    }

    void Reset() override
    {
        m_slots[0] = m_slots[1] = m_blended = NoiseParams{};
        m_interval.current = m_interval.next = m_interval.randomA = m_interval.randomB = 0.0f;
        m_duration = 120.0f;
        m_elapsed = 0.0f;
        m_blending = false;
        m_interval.SetIntervalRange(2.0f, 2.0f);
    }

private:
    NoiseParams m_slots[2] = {};
    NoiseParams m_blended = {};
    NoiseIntervalAnimation m_interval;
    int32_t m_write = 0;
    float m_duration = 120.0f;
    float m_elapsed = 0.0f;
    bool m_blending = false;
};

class CCTVNoiseUpdateObject final : public UpdateObject {
public:
    CCTVNoiseUpdateObject() { Reset(); }

    void Apply(const RequestRecord& record) override
    {
        m_id = record.id;
        m_byTable = record.byTable;
        const uint8_t* set = RecordSet(record, kPsfCctvNoise);
        if (set == nullptr)
            return;
        if (m_blending)
            m_slots[m_write] = m_blended;
        m_elapsed = 0.0f;
        m_duration = record.value;
        m_blending = true;
        m_write ^= 1;
        std::memcpy(&m_slots[m_write], set, sizeof(CctvNoiseParams));
        m_blended.period = m_slots[m_write].period;
        m_active = true;
        if (m_slots[m_write ^ 1].c[14] > 0.0f && m_slots[m_write].c[14] == 0.0f)
            m_holdC14 = true;
    }

    void Update(float step) override
    {
        if (!m_active)
            return;
        CctvNoiseParams& to = m_slots[m_write];
        CctvNoiseParams& from = m_slots[m_write ^ 1];
        if (m_blending) {
            const float t = BlendWeight(m_elapsed, m_duration);
            for (int i = 0; i < 14; ++i)
                m_blended.c[i] = BlendLerp(from.c[i], to.c[i], t);
            if (!m_holdC14)
                m_blended.c[14] = BlendLerp(from.c[14], to.c[14], t);
            m_elapsed += step;
            if (m_elapsed > m_duration)
                m_blending = false;
        }
        m_counter += int32_t(step);
        if (m_counter > m_blended.period)
            m_counter = 0;
        const float* c = m_blended.c;
        float p = c[14] * step + m_phase[4];
        if ((p >= 1.0f && m_holdC14) || (p == 0.0f && c[14] == 0.0f)) {
            m_phase[4] = 0.0f;
            m_holdC14 = false;
            m_blended.c[14] = from.c[14] = to.c[14];
            p = 0.0f;
        }
        m_phase[4] = Fraction(p);
        const float u = step / 4096.0f;
        m_phase[0] = Fraction(m_phase[0] + u * c[1]);
        m_phase[1] = Fraction(m_phase[1] + u * c[2]);
        m_phase[2] = Fraction(m_phase[2] + u * c[13]);
        m_phase[3] = Fraction(m_phase[3] + u * c[13]);
        m_phase[5] = Fraction(m_phase[5] + step / 360.0f * c[13]);
        m_jitter = c[4] + (c[5] - c[4]) * (qmx::math::RandomFloat() * step);
    }

    void WriteParameters(RenderFrame*, HDRObject* hdr) override
    {
        const float* c = m_blended.c;
        const float* ph = m_phase;
        const Math::Vector4 vectors[6] = {
            {c[0], ph[0], 0.0f, 0.0f},           {m_jitter, c[3], ph[1], 0.0f},
            {c[6], c[7] - c[6], c[8], c[9] - c[8]}, {c[10], c[11], c[12], 0.2f},
            {ph[2], ph[3], ph[5], 0.0f},         {0.75f, 2.0f, 7.0f, ph[4]},
        };
        hdr->SetCCTV(vectors, m_active);
        hdr->SetFrameskip(m_counter);
    }

    void Reset() override
    {
        std::memset(m_slots, 0, sizeof m_slots);
        std::memset(&m_blended, 0, sizeof m_blended);
        m_active = false;
        m_phase[4] = m_jitter = 0.0f;
        m_counter = 0;
        for (const int i : {0, 1, 2, 3, 5})
            m_phase[i] = qmx::math::RandomFloat();
        m_elapsed = m_duration = 0.0f;
        m_blending = false;
        m_holdC14 = false;
    }
    void Finish() override { Reset(); }

private:
    CctvNoiseParams m_slots[2];
    CctvNoiseParams m_blended;
    int32_t m_write = 0;
    bool m_active = false;
    float m_phase[6] = {};  // A, B, C, D, E, F
    float m_jitter = 0.0f;
    int32_t m_counter = 0;
    float m_elapsed = 0.0f;
    float m_duration = 0.0f;
    bool m_blending = false;
    bool m_holdC14 = false;
};

NoiseUpdateObject g_noiseObject;
CCTVNoiseUpdateObject g_cctvObject;

}  // namespace

UpdateObject* NoiseObject() { return &g_noiseObject; }
UpdateObject* CctvNoiseObject() { return &g_cctvObject; }

}  // namespace Graphics::PostEffect
