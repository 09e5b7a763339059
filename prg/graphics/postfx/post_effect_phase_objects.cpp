// The update objects that run their own course once applied: the keyed
// radial blur, the camera flash curves, the damage and feedback-blur fades
// (in, hold, out) and the cross fade of a captured image.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/frame/render_frame.h"
#include "graphics/game_graphics_services.h"
#include "graphics/postfx/hdr_object.h"
#include "graphics/postfx/post_effect_builtin_objects.h"
#include "graphics/postfx/post_effect_manager.h"
#include "graphics/postfx/post_effect_param_container.h"
#include "graphics/postfx/post_effect_param_sets.h"
#include "system/milestone_report.h"

namespace Graphics::PostEffect {
namespace {

constexpr float kDegreesToRadians = 0.0174533f;

float Lerp(float from, float to, float t)
{
    return from + (to - from) * t;
}

// The set of the record, copied; false (nothing copied) when it names none.
template <class Set>
bool SetOf(const RequestRecord& record, uint32_t table, Set* out)
{
    const uint8_t* set = RecordSet(record, table);
    if (set == nullptr)
        return false;
    std::memcpy(out, set, sizeof(Set));
    return true;
}

// --- radial blur ---

struct RadialBlurState {
    RadialBlurParams set;
    float centre[4];
};
static_assert(sizeof(RadialBlurState) == 100);

class RadialBlurUpdateObject final : public UpdateObject {
public:
    RadialBlurUpdateObject()
    {
        Reset();
        m_strengthIndex = m_alphaIndex = -1;  // idle until the first request
    }

    void Apply(const RequestRecord& record) override
    {
        m_id = record.id;
        m_byTable = record.byTable;
        if (record.byTable) {
            if (!SetOf(record, kPsfRadialBlur, &m_stored.set))
                return;
            std::memcpy(m_stored.centre, record.position, sizeof m_stored.centre);
        } else {
            // The block carries the centre as its seventh vector.
            std::memcpy(&m_stored.set, record.params, sizeof m_stored.set);
            std::memcpy(m_stored.centre, record.params + 96, sizeof m_stored.centre);
        }
        m_strengthIndex = m_alphaIndex = 0;
        m_time = 0.0f;
        m_running = m_stored;
    }

    void Update(float step) override
    {
        if (m_strengthIndex == -1 && m_alphaIndex == -1)
            return;
        const RadialBlurParams& s = m_running.set;
        Track(s.strength, s.strengthKeyCount, &m_strengthIndex, &m_strength);
        if (KeyCount(s.alphaKeyCount) == 1) {
            if (m_alphaIndex != -1)
                m_alpha = s.alpha[0].value;
            m_time += step;
            return;
        }
        Track(s.alpha, s.alphaKeyCount, &m_alphaIndex, &m_alpha);
        m_time += step;
    }

    void WriteParameters(RenderFrame*, HDRObject* hdr) override
    {
        if (IsPhotoPhaseActive()) {
            hdr->SetRadialBlur({}, {});
            hdr->SetRadialBlurCenter({0.0f, 0.0f, 0.0f, 1.0f}, false);
            return;
        }
        const RadialBlurParams& s = m_running.set;
        hdr->SetRadialBlur({m_strength, m_strength * 1.7778f, s.scale, 1.0f / s.divisor}, {0.5f, 0.5f, 0.0f, m_alpha});
        const float* c = m_running.centre;
        hdr->SetRadialBlurCenter({c[0], c[1], c[2], c[3]}, s.worldCentre != 0);
    }

    void Reset() override
    {
        std::memset(&m_stored, 0, sizeof m_stored);
        m_stored.set.strengthKeyCount = m_stored.set.alphaKeyCount = 1;
        m_strengthIndex = m_alphaIndex = 0;
        m_time = 0.0f;
        m_running = m_stored;
    }
    void Finish() override { Reset(); }

private:
    // The file's key counts are not checked against the four keys.
    static int32_t KeyCount(int32_t count) { return std::clamp(count, 1, 4); }

    void Track(const RadialBlurKey* keys, int32_t count, int32_t* index, float* out) const
    {
        if (*index == -1)
            return;
        const int32_t n = KeyCount(count);
        if (n == 1) {
            *out = keys[0].value;
            return;
        }
        const int32_t i = std::min(*index, n - 2);
        const RadialBlurKey& a = keys[i];
        const RadialBlurKey& b = keys[i + 1];
        const float span = b.time - a.time;
        // A segment of no length shows its later key.
        *out = span > 0.0f ? a.value + (m_time - a.time) / span * (b.value - a.value) : b.value;
        if (m_time >= b.time)
            *index = i + 1 < n - 1 ? i + 1 : -1;
    }

    RadialBlurState m_stored{};
    RadialBlurState m_running{};
    float m_strength = 0.0f;
    float m_alpha = 0.0f;
    int32_t m_strengthIndex = -1;
    int32_t m_alphaIndex = -1;
    float m_time = 0.0f;
};

// --- camera flash ---

struct FlashCurve {
    int32_t state = 2;  // 0 rising, 1 falling, 2 done
    float target = 0.0f;
    float value = 0.0f;

    float Step(float x)
    {
        if (state == 2)
            return value;
        const float goal = state == 0 ? target : 0.0f;
        value += (1.0f - std::exp(-x)) * (goal - value);
        const float margin = std::fabs(target) * 0.01f;
        if (state == 0 && std::fabs(value) >= std::fabs(goal) - margin)
            state = 1;
        else if (state == 1 && std::fabs(value) <= std::fabs(goal) - margin)
            state = 2;
        return value;
    }
};

class CameraFlashUpdateObject final : public UpdateObject {
public:
    CameraFlashUpdateObject() { Reset(); }

    void Apply(const RequestRecord& record) override
    {
        m_id = record.id;
        m_byTable = record.byTable;
        CameraFlashParams set{};
        if (!SetOf(record, kPsfCameraFlash, &set))
            return;
        Start(set);
        if (record.byTable)
            System::ReportMilestone("post effect: camera flash %d starts", record.id);
    }

    void Update(float step) override
    {
        const float* r = m_r;
        const float x = step / 30.0f * r[7];
        const bool done = m_curves[0].state == 2 && m_curves[1].state == 2 && m_curves[2].state == 2 &&
                          m_curves[3].state == 2;
        m_output[0] = done ? 0.0f : r[0];
        m_output[1] = done ? 0.0f : r[1];
        if (m_elapsed >= r[8]) {
            m_elapsed = r[8];
            m_output[3] = 0.0f;
        } else {
            m_output[3] = r[3];
        }
        m_output[5] = m_curves[0].Step(x);
        m_output[6] = m_curves[1].Step(x);
        m_output[4] = m_curves[2].Step(x);
        m_output[2] = m_curves[3].Step(x);
        m_elapsed += x;
    }

    void WriteParameters(RenderFrame*, HDRObject* hdr) override { hdr->SetFlashOffsets(m_output); }

    void Reset() override { Start(CameraFlashParams{0, 0, 0, 1000, 0, 0, 0, 1, 15}); }
    void Finish() override { Reset(); }

    const float* GetSet() const { return m_r; }

private:
    void Start(const CameraFlashParams& set)
    {
        std::memcpy(m_r, &set, sizeof m_r);
        m_elapsed = 0.0f;
        m_curves[0] = {0, m_r[5], 0.0f};
        m_curves[1] = {0, m_r[6], 0.0f};
        m_curves[2] = {0, m_r[4], 0.0f};
        m_curves[3] = {0, m_r[2], 0.0f};
    }

    float m_r[9] = {};
    FlashCurve m_curves[4];
    float m_output[7] = {};
    float m_elapsed = 0.0f;
};

// --- fades: damage and feedback blur ---

// Phases 0 fade in, 1 hold, 2 fade out, 3 done; keys 0 start, 1 requested, 2 end.
struct Fade {
    float times[3] = {};
    bool hold = false;
    int32_t phase = 0;
    float elapsed = 0.0f;

    // The blend weight of the phase and the keys it runs between (-1: none).
    float Weight() const
    {
        const float d = times[phase];
        return d > 0.0f ? std::min(1.0f, elapsed / d) : 1.0f;
    }
    void Advance(float step)
    {
        if (elapsed > times[phase]) {
            if (phase == 1 && hold)
                return;
            elapsed = 0.0f;
            ++phase;
        } else {
            elapsed += step;
        }
    }
    void Finish()
    {
        if (phase == 0 || phase == 1) {
            phase = 2;
            elapsed = 0.0f;
            hold = false;
        }
    }
};

class DamageEffectUpdateObject final : public UpdateObject {
public:
    DamageEffectUpdateObject() { Reset(); }

    void Apply(const RequestRecord& record) override
    {
        m_id = record.id;
        m_byTable = record.byTable;
        DamageEffectParams set{};
        if (!SetOf(record, kPsfDamageEffect, &set))
            return;
        m_keys[1] = {set.saturation, set.brightness, set.contrast, set.contrastMedian};
        m_current = m_keys[1];
        m_fade = Fade{{set.fadeIn, set.hold, set.fadeOut}, set.holdUntilFinished != 0, 0, 0.0f};
        // Photo mode's filters post blocks as their settings change; only
        // requests by set make a line.
        if (record.byTable)
            System::ReportMilestone("post effect: damage effect %d starts", record.id);
    }

    void Update(float step) override
    {
        if (m_fade.phase >= 3)
            return;
        if (m_fade.phase == 0 || m_fade.phase == 2) {
            const Math::Vector4& from = m_keys[m_fade.phase == 0 ? 0 : 1];
            const Math::Vector4& to = m_keys[m_fade.phase == 0 ? 1 : 2];
            const float t = m_fade.Weight();
            m_current = {Lerp(from.x, to.x, t), Lerp(from.y, to.y, t), Lerp(from.z, to.z, t), Lerp(from.w, to.w, t)};
        }
        m_fade.Advance(step);
    }

    void WriteParameters(RenderFrame*, HDRObject* hdr) override
    {
        ColorBlock block{};
        block.saturationBrightness = {m_current.x, m_current.y, 0.0f, 0.0f};
        block.median = {m_current.w, m_current.w, m_current.w, 0.0f};
        block.contrast = {m_current.z, m_current.z, m_current.z, 0.0f};
        hdr->SetDamageColorMatrix(block);
    }

    void Reset() override
    {
        m_fade = Fade{};
        m_keys[1] = m_current = kNeutral;
    }
    void Finish() override { m_fade.Finish(); }

    int32_t GetPhase() const { return m_fade.phase; }
    bool GetHold() const { return m_fade.hold; }

private:
    static constexpr Math::Vector4 kNeutral{1.0f, 1.0f, 1.0f, 0.1f};
    Math::Vector4 m_keys[3] = {kNeutral, kNeutral, kNeutral};
    Math::Vector4 m_current = kNeutral;
    Fade m_fade;
};

struct FeedbackKey {
    Math::Vector4 colour;
    float angle;
    float scale;
};

class FeedbackBlurUpdateObject final : public UpdateObject {
public:
    FeedbackBlurUpdateObject() { Reset(); }

    void Apply(const RequestRecord& record) override
    {
        m_id = record.id;
        m_byTable = record.byTable;
        FeedbackBlurParams set{};
        if (!SetOf(record, kPsfFeedbackBlur, &set))
            return;
        m_keys[1] = {{set.colour[0], set.colour[1], set.colour[2], set.colour[3]}, set.angle, set.scale};
        m_current = m_keys[1];
        m_fade = Fade{{set.fadeIn, set.hold, set.fadeOut}, set.holdUntilFinished != 0, 0, 0.0f};
    }

    void Update(float step) override
    {
        m_activeLast = m_active;
        m_active = false;
        if (m_fade.phase >= 3)
            return;
        m_active = true;
        if (m_fade.phase == 0 || m_fade.phase == 2) {
            const FeedbackKey& from = m_keys[m_fade.phase == 0 ? 0 : 1];
            const FeedbackKey& to = m_keys[m_fade.phase == 0 ? 1 : 2];
            const float t = m_fade.Weight();
            m_current.colour = {Lerp(from.colour.x, to.colour.x, t), Lerp(from.colour.y, to.colour.y, t),
                                Lerp(from.colour.z, to.colour.z, t), Lerp(from.colour.w, to.colour.w, t)};
            m_current.angle = Lerp(from.angle, to.angle, t);
            m_current.scale = Lerp(from.scale, to.scale, t);
        }
        m_fade.Advance(step);
    }

    void WriteParameters(RenderFrame* frame, HDRObject* hdr) override
    {
        Math::Vector4 colour = m_current.colour;
        // The first active frame only captures the image.
        if (m_active && !m_activeLast) {
            if (frame != nullptr)
                frame->SetReady(false);
            colour.w = 0.0f;
        }
        if (IsPhotoPhaseActive())
            hdr->SetFeedbackBlur({}, 0.0f, 0.0f, m_active);
        else
            hdr->SetFeedbackBlur(colour, m_current.angle * kDegreesToRadians, m_current.scale, m_active);
    }

    void Reset() override
    {
        m_fade = Fade{};
        m_fade.phase = 3;
        m_keys[1] = m_current = kNeutral;
    }
    void Finish() override { m_fade.Finish(); }

private:
    static constexpr FeedbackKey kNeutral{{1.0f, 1.0f, 1.0f, 0.0f}, 0.0f, 1.0f};
    FeedbackKey m_keys[3] = {kNeutral, kNeutral, kNeutral};
    FeedbackKey m_current = kNeutral;
    Fade m_fade;
    bool m_active = false;
    bool m_activeLast = false;
};

// --- cross fade ---

class CrossFadeUpdateObject final : public UpdateObject {
public:
    void Apply(const RequestRecord& record) override
    {
        m_id = record.id;
        m_byTable = record.byTable;
        if (!SetOf(record, kPsfCrossFade, &m_set))
            return;
        static constexpr float kPresets[5][4] = {
            {0.0f, 0.0f, 1.0f, 1.0f},  {0.25f, 0.1f, 0.25f, 1.0f}, {0.0f, 0.0f, 0.58f, 1.0f},
            {0.42f, 0.0f, 0.58f, 1.0f}, {0.42f, 0.0f, 1.0f, 1.0f},
        };
        if (m_set.preset < 5) {
            const float* p = kPresets[m_set.preset];
            m_set.x1 = p[0];
            m_set.y1 = p[1];
            m_set.x2 = p[2];
            m_set.y2 = p[3];
        }
        m_elapsed = 0.0f;
        m_value = 0.0f;
        m_running = true;
        m_capture = true;
    }

    void Update(float step) override
    {
        if (!m_running)
            return;
        const float duration = m_set.duration;
        m_running = m_elapsed < duration;
        // A fade of no length is over at once (0 / 0 drew NaN for a frame).
        const float p = duration > 0.0f ? std::clamp(m_elapsed / duration, 0.0f, 1.0f) : 1.0f;
        m_elapsed = std::min(duration, m_elapsed + step);
        const float q = 1.0f - p;
        const float x = 3.0f * q * q * p * m_set.x1 + 3.0f * q * p * p * m_set.x2 + p * p * p;
        const float r = 1.0f - x;
        m_value = 3.0f * r * r * x * m_set.y1 + 3.0f * r * x * x * m_set.y2 + x * x * x;
    }

    void WriteParameters(RenderFrame* frame, HDRObject* hdr) override
    {
        hdr->SetCrossFade(m_running && !m_capture, m_value, m_capture);
        if (m_capture) {
            if (frame != nullptr)
                frame->SetReady(false);
            m_capture = false;
        }
    }

    void Reset() override
    {
        m_set = CrossFadeParams{0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0, {}};
        m_elapsed = m_value = 0.0f;
        m_running = m_capture = false;
    }
    void Finish() override { Reset(); }

    bool IsRunning() const { return m_running; }

private:
    CrossFadeParams m_set{0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0, {}};
    float m_elapsed = 0.0f;
    float m_value = 0.0f;
    bool m_running = false;
    bool m_capture = false;
};

RadialBlurUpdateObject g_radialBlur;
CameraFlashUpdateObject g_cameraFlash;
DamageEffectUpdateObject g_damage;
FeedbackBlurUpdateObject g_feedbackBlur;
CrossFadeUpdateObject g_crossFade;

}  // namespace

UpdateObject* RadialBlurObject() { return &g_radialBlur; }
UpdateObject* CameraFlashObject() { return &g_cameraFlash; }
UpdateObject* DamageEffectObject() { return &g_damage; }
UpdateObject* FeedbackBlurObject() { return &g_feedbackBlur; }
UpdateObject* CrossFadeObject() { return &g_crossFade; }

bool IsCrossFadeRunning()
{
    return g_crossFade.IsRunning();
}

int32_t GetDamageEffectPhase()
{
    return g_damage.GetPhase();
}

bool GetDamageEffectHold()
{
    return g_damage.GetHold();
}

const float* GetCameraFlashSet()
{
    return g_cameraFlash.GetSet();
}

}  // namespace Graphics::PostEffect
