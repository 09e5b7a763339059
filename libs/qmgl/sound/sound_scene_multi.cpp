// The sound scene's step for several listeners: each listener has its own
// voice of a source, hold timer and zone activity; reverb and ambient loops
// are chosen among the listeners by the layout's listener options. Stream
// areas and channels belong to the single-listener step.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "qmgl/sound/sound_layout_data.h"
#include "qmgl/sound/sound_scene.h"
#include "qmgl/sound/sound_scene_steps.h"
#include "qmgl/sound/sound_shape_math.h"

namespace qmgl {

namespace {

// Source state bits the several-listener step keeps: 10-11 retrigger
// requests (mode 0, mode 1), 12 cleared with them.
constexpr uint32_t kRetriggerAsMode0 = 1u << 10;
constexpr uint32_t kRetriggerAsMode1 = 1u << 11;
constexpr uint32_t kRetriggerBits = 0x7u << 10;
// Choice callback answer bits asking for a retrigger request.
constexpr int32_t kChoiceAsksMode0 = 1 << 16;
constexpr int32_t kChoiceAsksMode1 = 1 << 17;
// Listener choice by record flags.
constexpr uint32_t kChoiceNearest = 1;
constexpr uint32_t kChoiceFarthest = 2;
// Start pitch limits of a several-listener voice, in octaves.
constexpr float kMultiPitchLow = -2.0f;
constexpr float kMultiPitchHigh = 1.0f;
// Option bits: 0 and 1 the reverb and ambient modes (every listener must
// have a choice, lowest value wins), 8+k and 12+k the list positions that
// take part.
constexpr uint32_t kOptionReverbAll = 1u << 0;
constexpr uint32_t kOptionAmbientAll = 1u << 1;
constexpr uint32_t kOptionReverbFirst = 8;
constexpr uint32_t kOptionAmbientFirst = 12;

struct ListenerBasis {
    Math::Vector4 right, up, front, position;
};

// An orthonormal frame from a listener's front and top vectors; the world
// axes when they give none.
ListenerBasis BasisOf(const qmsl::QmslListener& listener)
{
    using namespace soundshape::detail;
    ListenerBasis b;
    b.position = AsPoint(listener.position);
    const float fl = std::sqrt(Dot(listener.front, listener.front));
    Math::Vector4 up = listener.top;
    if (fl > soundshape::kEps) {
        b.front = Scale(listener.front, 1.0f / fl);
        up = Sub(up, Scale(b.front, Dot(up, b.front)));
        const float ul = std::sqrt(Dot(up, up));
        if (ul > soundshape::kEps) {
            b.up = Scale(up, 1.0f / ul);
            b.right = Cross(b.up, b.front);
            return b;
        }
    }
    b.right = {1, 0, 0, 0};
    b.up = {0, 1, 0, 0};
    b.front = {0, 0, 1, 0};
    return b;
}

// The row-vector matrix that maps listener `from`'s frame onto `to`'s: a
// point at some place relative to `from` lands at the same place relative
// to `to`.
Math::Matrix44 FrameMap(const qmsl::QmslListener& from, const qmsl::QmslListener& to)
{
    const ListenerBasis a = BasisOf(from);
    const ListenerBasis b = BasisOf(to);
    const Math::Vector4 fa[3] = {a.right, a.up, a.front};
    const Math::Vector4 fb[3] = {b.right, b.up, b.front};
    auto axis = [](const Math::Vector4& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); };
    // Row i, column c: sum over the axes k of from's axis k (component i)
    // times to's axis k (component c).
    Math::Matrix44 m{};
    for (int i = 0; i < 3; ++i) {
        float row[3];
        for (int c = 0; c < 3; ++c) {
            row[c] = 0.0f;
            for (int k = 0; k < 3; ++k)
                row[c] += axis(fa[k], i) * axis(fb[k], c);
        }
        m.r[i] = {row[0], row[1], row[2], 0.0f};
    }
    m.r[3] = {b.position.x - (a.position.x * m.r[0].x + a.position.y * m.r[1].x + a.position.z * m.r[2].x),
              b.position.y - (a.position.x * m.r[0].y + a.position.y * m.r[1].y + a.position.z * m.r[2].y),
              b.position.z - (a.position.x * m.r[0].z + a.position.y * m.r[1].z + a.position.z * m.r[2].z), 1.0f};
    return m;
}

}  // namespace

int32_t CSoundScene::ChooseAmongListeners(const int32_t* perListener, int32_t count, uint32_t firstBit,
                                          bool allMustHave, const int32_t* order) const
{
    int32_t best = -1;
    for (int32_t k = 0; k < kSoundListenerListLength; ++k) {
        if ((m_optionBits & (1u << (firstBit + uint32_t(k)))) == 0)
            continue;
        const int32_t listener = order[k];
        if (listener < 0 || listener >= count)
            continue;
        const int32_t zone = perListener[listener];
        if (zone < 0) {
            if (allMustHave)
                return -1;  // a listener without one: the default applies
            continue;
        }
        if (best < 0) {
            best = zone;
            continue;
        }
        // Ties stay with the listener listed first.
        const int32_t p = m_zones[zone].record->priority;
        const int32_t q = m_zones[best].record->priority;
        if (allMustHave ? p < q : p > q)
            best = zone;
    }
    return best;
}

void CSoundScene::UpdateZonesMulti(uint32_t dt, const qmsl::QmslListener* listeners, int32_t count,
                                   int32_t reverbZones[kSoundSceneListeners],
                                   int32_t ambientZones[kSoundSceneListeners][kSoundAmbientCategories])
{
    for (int32_t i = 0; i < m_zoneCount; ++i) {
        S_SOUND_ZONE_STATE& z = m_zones[i];
        if ((z.flags & kStateInvalid) != 0 || (z.flags & kStateEnabled) == 0)
            continue;
        const S_SOUND_ZONE_RECORD* record = z.record;
        const uint32_t hold = scenestep::HoldTime(record->holdMs);
        uint32_t insideBits = 0;
        for (int32_t j = 0; j < count; ++j) {
            const uint32_t armed = scenestep::kHoldArmed << j;
            const uint32_t active = scenestep::kActive0 << j;
            bool outside = true;
            if ((record->flags & (kZoneActiveInside | kZoneActiveOutside)) != 0)
                outside = !(scenestep::HasInsideTest(z.shape) &&
                            soundshape::IsInside(scenestep::ListenerPoint(listeners[j]), z.shape));
            if (!outside)
                insideBits |= scenestep::kZoneOutside0 << j;
            if ((record->flags & kZoneActiveInside) != 0) {
                if (!outside) {
                    z.holdMs[j] = 0;
                    z.flags = (z.flags & ~armed) | active;
                } else {
                    scenestep::HoldFor(z.flags, z.holdMs[j], dt, armed);
                    if (z.holdMs[j] >= hold)
                        z.flags &= ~active;
                }
            } else if ((record->flags & kZoneActiveOutside) != 0) {
                if (outside) {
                    z.holdMs[j] = 0;
                    z.flags |= armed | active;
                } else {
                    if ((z.flags & armed) != 0) {
                        z.holdMs[j] = 0;
                        z.flags &= ~armed;
                    } else {
                        z.holdMs[j] += dt;
                    }
                    if (z.holdMs[j] >= hold)
                        z.flags &= ~active;
                }
            }
        }
        // Listeners not given in this step are outside and inactive.
        for (int32_t j = count; j < kSoundSceneListeners; ++j)
            z.flags &= ~((scenestep::kActive0 | scenestep::kHoldArmed) << j);
        z.flags = (z.flags | scenestep::kZoneOutsideAll) & ~insideBits;
        if ((z.flags & scenestep::kActiveAll) == 0) {
            StopVoice(&z.voice, scenestep::kStopMode0);
            continue;
        }
        for (int32_t j = 0; j < count; ++j) {
            if ((z.flags & (scenestep::kActive0 << j)) == 0)
                continue;
            // Per listener: lower priority values win; the first zone wins a tie.
            int32_t& reverb = reverbZones[j];
            if (record->reverbPreset >= 0 && (reverb < 0 || record->priority < m_zones[reverb].record->priority))
                reverb = i;
            const int32_t category = record->ambientCategory;
            if (category >= 0 && category < kSoundAmbientCategories) {
                int32_t& ambient = ambientZones[j][category];
                if (ambient < 0 || record->priority < m_zones[ambient].record->priority)
                    ambient = i;
            }
        }
    }
}

void CSoundScene::EvaluateSourceMulti(int32_t index, float gain, float pitch,
                                      const qmsl::QmslListener* listeners, int32_t count,
                                      const Math::Matrix44* frames)
{
    S_SOUND_SOURCE_STATE& s = m_sources[index];
    const S_SOUND_SOURCE_RECORD* record = s.record;
    s.flags &= ~(kRetriggerBits | kSourceVoiceEnded | kSourceNoVoice);
    int32_t mask = (1 << count) - 1;
    if (m_maskCallback != nullptr) {
        const int32_t answer = m_maskCallback(this, index, count);
        if (answer >= 0)
            mask &= answer;
    }
    const bool positional = (record->flags & kSourceNonPositional) == 0;
    const bool cutoff = (record->flags & kSourceCutoff) != 0;
    S_SOUND_LISTENER_CANDIDATE candidates[kSoundSceneListeners];
    int32_t n = 0;
    for (int32_t j = 0; j < count; ++j) {
        if ((mask & (1 << j)) == 0)
            continue;
        const Math::Vector4 point = scenestep::ListenerPoint(listeners[j]);
        float distance = soundshape::Distance(point, s.shape);
        bool candidate = false;
        if (positional) {
            candidate = distance >= 0.0f && !(cutoff && distance > record->cutoffDistance);
        } else if (scenestep::HasInsideTest(s.shape)) {
            candidate = (record->flags & (kSourceInsideListener0 << j)) != 0 || soundshape::IsInside(point, s.shape);
        } else {
            // Points and line sets have no inside; other kinds play at once.
            candidate = s.shape.kind == SoundShape::None;
            distance = 0.0f;
        }
        if (candidate)
            candidates[n++] = S_SOUND_LISTENER_CANDIDATE{j, distance};
    }

    uint32_t kept = 0;  // bit k: candidates[k] plays
    bool chosen = false;
    if (m_choiceCallback != nullptr && n > 0) {
        const int32_t answer = m_choiceCallback(this, index, candidates, n);
        if (answer >= 0) {
            chosen = true;
            kept = uint32_t(answer) & ((1u << n) - 1);
            if ((answer & kChoiceAsksMode0) != 0)
                s.flags |= kRetriggerAsMode0;
            else if ((answer & kChoiceAsksMode1) != 0)
                s.flags |= kRetriggerAsMode1;
        }
    }
    if (!chosen) {
        const uint32_t rule = (record->flags >> kSourceChoiceShift) & 3u;
        const int32_t limit = int32_t((record->flags >> kSourceChoiceCountShift) % kSourceChoiceCountModulo);
        if (rule == kChoiceNearest || rule == kChoiceFarthest) {
            int32_t order[kSoundSceneListeners];
            for (int32_t k = 0; k < n; ++k)
                order[k] = k;
            std::stable_sort(order, order + n, [&](int32_t a, int32_t b) {
                return rule == kChoiceNearest ? candidates[a].distance < candidates[b].distance
                                              : candidates[a].distance > candidates[b].distance;
            });
            for (int32_t k = 0; k < n && k < limit; ++k)
                kept |= 1u << order[k];
        } else {
            kept = (1u << n) - 1;
        }
    }

    const float startPitch = std::clamp(record->pitch + pitch, kMultiPitchLow, kMultiPitchHigh);
    const float x = s.volume.current * s.enable.current * gain;
    for (int32_t j = 0; j < kSoundSceneListeners; ++j) {
        bool plays = false;
        for (int32_t k = 0; k < n; ++k)
            plays = plays || (candidates[k].listener == j && (kept & (1u << k)) != 0);
        uint32_t& voice = s.voices[j];
        if (!plays) {
            StopVoice(&voice, scenestep::kStopMode0);
            continue;
        }
        if (voice == 0 && !StartVoice(&s, &voice, x, startPitch, listeners[j], &frames[j]))
            continue;
        s.holdMs[j] = 0;
        s.flags &= ~(scenestep::kHoldArmed << j);
    }
}

void CSoundScene::UpdateSourcesMulti(uint32_t dt, float gain, float pitch, const qmsl::QmslListener* listeners,
                                     int32_t count, const Math::Matrix44* frames)
{
    for (int32_t i = 0; i < m_sourceCount; ++i) {
        S_SOUND_SOURCE_STATE& s = m_sources[i];
        if ((s.flags & kStateInvalid) != 0)
            continue;
        CheckVoices(s);
        if ((s.flags & kStateEnabled) == 0 || !StepEnableFade(s, dt))
            continue;
        scenestep::Advance(s.volume, dt);
        const S_SOUND_SOURCE_RECORD* record = s.record;
        const float x = s.volume.current * s.enable.current * gain;
        const uint32_t hold = scenestep::HoldTime(record->holdMs);
        const bool positional = (record->flags & kSourceNonPositional) == 0;
        // Playing voices follow their own listener; beyond the cut-off or
        // outside they are held, then stopped.
        for (int32_t j = 0; j < kSoundSceneListeners; ++j) {
            uint32_t& voice = s.voices[j];
            if (voice == 0)
                continue;
            if (j >= count) {
                StopVoice(&voice, scenestep::kStopMode0);
                continue;
            }
            bool away = false;
            if (!positional && scenestep::HasInsideTest(s.shape))
                away = (record->flags & (kSourceInsideListener0 << j)) == 0 &&
                       !soundshape::IsInside(scenestep::ListenerPoint(listeners[j]), s.shape);
            bool beyond = false;
            if (!UpdateVoice(&s, voice, x, pitch, &beyond, listeners[j], &frames[j]) && positional) {
                StopVoice(&voice, scenestep::kStopMode0);
                continue;
            }
            if (!beyond && !away) {
                s.holdMs[j] = 0;
                s.flags &= ~(scenestep::kHoldArmed << j);
                continue;
            }
            scenestep::HoldFor(s.flags, s.holdMs[j], dt, scenestep::kHoldArmed << j);
            if (s.holdMs[j] >= hold)
                StopVoice(&voice, scenestep::kStopMode0);
        }
        // Requests of the last choice replace the record's retrigger mode.
        uint32_t mode = (record->flags >> kSourceRetriggerShift) & 3u;
        if ((s.flags & kRetriggerAsMode0) != 0)
            mode = 0;
        else if ((s.flags & kRetriggerAsMode1) != 0)
            mode = 1;
        const bool idle = (s.flags & kSourceNoVoice) != 0;
        const bool ended = (s.flags & kSourceVoiceEnded) != 0;
        if (mode >= 2 || idle || (mode == 1 && ended))
            EvaluateSourceMulti(i, gain, pitch, listeners, count, frames);
    }
}

bool CSoundScene::UpdateMulti(uint32_t elapsedMs, const qmsl::QmslListener* listeners, int32_t count)
{
    if (m_layout == nullptr || listeners == nullptr || count < 1 || count > kSoundSceneListeners)
        return false;
    if ((m_flags & kRunning) == 0)
        return true;
    m_output->GetListener(&m_listener);
    if (!StepFaders(elapsedMs))
        return true;
    const float gain = m_master.current * m_sourceGain.current;
    const float pitch = m_pitch.current * m_master.current;
    Math::Matrix44 frames[kSoundSceneListeners];
    for (int32_t j = 0; j < count; ++j)
        frames[j] = FrameMap(listeners[j], m_listener);

    UpdateSourcesMulti(elapsedMs, gain, pitch, listeners, count, frames);
    int32_t reverbZones[kSoundSceneListeners] = {-1, -1, -1, -1};
    int32_t ambientZones[kSoundSceneListeners][kSoundAmbientCategories];
    for (auto& row : ambientZones)
        std::fill(std::begin(row), std::end(row), -1);
    UpdateZonesMulti(elapsedMs, listeners, count, reverbZones, ambientZones);
    const int32_t reverb = ChooseAmongListeners(reverbZones, count, kOptionReverbFirst,
                                                (m_optionBits & kOptionReverbAll) != 0, m_lists[0]);
    int32_t ambient[kSoundAmbientCategories];
    for (int32_t c = 0; c < kSoundAmbientCategories; ++c) {
        int32_t perListener[kSoundSceneListeners];
        for (int32_t j = 0; j < kSoundSceneListeners; ++j)
            perListener[j] = ambientZones[j][c];
        ambient[c] = ChooseAmongListeners(perListener, count, kOptionAmbientFirst,
                                          (m_optionBits & kOptionAmbientAll) != 0, m_lists[1]);
    }
    StepReverbAndAmbient(elapsedMs, reverb, ambient);
    return true;
}

}  // namespace qmgl
