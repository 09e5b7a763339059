// Rtm::RtmEffectTimeline: one effect track of a cutscene event. At the
// start of each of its ranges it starts the track's named effect through
// the effect manager, placed in event space (through the event origin) or
// on an event object, and destroys it at the range's end. A range start
// replaces any effect still running; a start stops the walk for that
// update, so a range that starts and ends in one update is destroyed only
// by the next start, Reset or Release.
//
// Track: an offset table of two entries. Entry 0, the 144-byte
// description: position (4 f32), rotation quaternion (4 f32), scale (4 f32;
// under 0.001 long it becomes (1, 1, 1, 1)), name (64 bytes, read up to its
// field), colour (4 f32; above 0 sent as int(c x 255), else -1), two i32
// parameters, f32 attachment parameter, i16 object id (negative: not
// attached), i16 placement (1: the attach-capable start without target).
// Entry 1: (f32 start, f32 length) pairs. Only whole records inside their
// entries are taken; a short description leaves the track without effect.
//
// Creator kinds: attached 8 with "_HM" in the name else 6; placement 1
// kind 9; otherwise 5 with "_HM" else 4. "_SB" in the name sets the
// start's flag (never for kind 9).
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "qmgl/core/math/math_types.h"
#include "rtm/rtm_timeline_base.h"

namespace Rtm {

class RtmEventPlayer;
struct RtmBlock;

constexpr uint64_t kRtmEffectDescriptionBytes = 144;
constexpr uint64_t kRtmEffectNameBytes = 64;

struct RtmEffectDescription {
    Math::Vector4 position{};
    Math::Quaternion rotation{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Vector4 scale{1.0f, 1.0f, 1.0f, 1.0f};
    std::string name;
    Math::Vector4 colour{};
    int32_t parameters[2] = {};
    float attachParameter = 0.0f;
    int16_t objectId = -1;
    int16_t placement = 0;
};

struct RtmEffectRange {
    float start = 0.0f;
    float end = 0.0f;
};

class RtmEffectTimeline final : public RtmTimelineBase {
public:
    RtmEffectTimeline(qmgl::IMemoryAllocator* allocator, RtmEventPlayer* player)
        : RtmTimelineBase(allocator), m_player(player)
    {
    }
    ~RtmEffectTimeline() override { Release(); }

    void Setup(const RtmBlock& block);
    void Load(const RtmBlock& block) { Setup(block); }
    void SetOrigin(const Math::Matrix44* origin) { m_origin = origin; }
    RtmEventPlayer* GetPlayer() const { return m_player; }
    const RtmEffectDescription& GetDescription() const { return m_description; }
    const std::vector<RtmEffectRange>& GetRanges() const { return m_ranges; }
    int32_t GetHandle() const { return m_handle; }
    // Destroys the running effect, if any.
    void StopEffect() { Reset(); }

    void Release() override;
    void Reset() override;
    void Update(float frame, float step) override;
    int32_t IsReady(float, float) override { return 1; }
    void OnStart(float, float) override {}

private:
    void StartEffect();

    std::vector<RtmEffectRange> m_ranges;
    RtmEffectDescription m_description;
    const Math::Matrix44* m_origin = nullptr;
    int32_t m_handle = -1;
    RtmEventPlayer* m_player;
};

// The colour lane as the effect takes it: int(c x 255) above 0, else -1.
int32_t RtmEffectColourLane(float component);
// The description's rotation followed by the origin's.
Math::Quaternion RtmEffectRotation(const Math::Quaternion& description, const Math::Matrix44& origin);

}  // namespace Rtm
