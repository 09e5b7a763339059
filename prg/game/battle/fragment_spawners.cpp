// The seven spawners of the release patterns.
#include "game/battle/fragment_spawners.h"

#include <algorithm>
#include <cmath>

#include "game/battle/fragment_rules.h"
#include "qmgl/core/math/trig.h"
#include "qmx/math/random.h"

namespace Game::Battle {
namespace {

using Math::kPi;
constexpr float kDegree = kPi / 180.0f;
// Per fragment index modulo 8.
constexpr float kAngleJitter[8] = {30.1f, -20.08f, -15.04f, 45.06f, -60.12f, 32.05f, -58.03f, 10.04f};
constexpr float kRingRadius[8] = {100.0f, 134.0f, 150.0f, 180.0f, 124.0f, 180.0f, 152.0f, 82.0f};
constexpr float kDivisorOffsetA[8] = {1.0f, -0.8f, 2.1f, 0.4f, -1.4f, 0.9f, 0.3f, -0.2f};
constexpr float kDivisorOffsetB[8] = {0.5f, -0.4f, 1.05f, 0.2f, -0.7f, 0.45f, 0.15f, -0.1f};
constexpr float kDelayA[8] = {0.0f, 0.5f, 0.17f, 0.8f, 0.6f, 0.3f, 0.4f, 0.2f};
constexpr float kDelayB[8] = {0.0f, 0.25f, 0.085f, 0.4f, 0.3f, 0.15f, 0.2f, 0.1f};
// Yaws of the second ring family, degrees.
constexpr float kYawSet[6] = {-60.0f, -30.0f, -15.0f, 20.0f, 40.0f, 65.0f};
constexpr float kBarrierRadius = 50.0f;
// The camera rings lean back from the view axis by this much.
constexpr float kConeAngle = 45.0f * kDegree;
constexpr float kMinApproachDivisor = 4.0f;

float Draw()
{
    return qmx::math::RandomFloat();
}

int32_t DrawJitterStart()
{
    return std::min(static_cast<int32_t>(8.0f * Draw()), 7);
}

float JitteredAngle(float a, int32_t k, int32_t i)
{
    return a + kAngleJitter[(k * i) % 8] * kDegree;
}

// 3 + 2r seconds, the extra of patterns 8..11.
float DrawExtraSeconds()
{
    return 3.0f + 2.0f * Draw();
}

// (20 + 25r) degrees, negated by a second draw.
float DrawSignedSwing()
{
    float swing = (20.0f + 25.0f * Draw()) * kDegree;
    if (static_cast<int32_t>(2.0f * Draw()) != 0)
        swing = -swing;
    return swing;
}

class SpawnRun {
public:
    SpawnRun(const FragmentSpawnRequest& request, FragmentSpawnSink* sink) : m_request(request), m_sink(sink) {}

    FragmentSpawnDesc Defaults() const
    {
        FragmentSpawnDesc desc;
        desc.origin = m_request.position;
        desc.targetJoint = m_request.joint;
        return desc;
    }
    // Target, type and stay of the call (the record's own fields otherwise).
    void SetCallFields(FragmentSpawnDesc* desc, int32_t type) const
    {
        desc->stayTime = m_request.stayTime;
        desc->type = type;
        desc->hasTarget = m_request.character != nullptr ? 1 : 0;
        desc->target = m_request.character;
    }
    float DistanceToPosition(const Math::Vector4& offset) const
    {
        const float dx = offset.x - m_request.position.x;
        const float dy = offset.y - m_request.position.y;
        const float dz = offset.z - m_request.position.z;
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    // Approach divisor and start delay of the reference ring for index i.
    void SetApproach(FragmentSpawnDesc* desc, int32_t i) const
    {
        if (desc->type == kFragmentBound)
            desc->approachDivisor = std::max(kMinApproachDivisor, DistanceToPosition(desc->offset) * 4.0f / 100.0f);
        else if (desc->type == kFragmentForced)
            desc->approachDivisor = kDivisorOffsetB[i % 8] + 2.0f;
        else
            desc->approachDivisor = kDivisorOffsetA[i % 8] + 4.0f;
        desc->startDelay = desc->type == kFragmentForced ? kDelayB[i % 8] : kDelayA[i % 8];
    }
    // Bound fragments start from their joint; then the live limit decides.
    void Finish(FragmentSpawnDesc* desc) const
    {
        if (desc->type == kFragmentBound) {
            const Math::Vector4 point = m_sink->GetJointPoint(m_request.character, desc->targetJoint, desc->controlKind);
            desc->offset.x += point.x;
            desc->offset.y += point.y;
            desc->offset.z += point.z;
        }
        if (m_sink->GetLiveFragmentCount() < kFragmentLiveLimit)
            m_sink->CreateFragment(*desc);
    }

    void CameraRing();
    void TiltedRing(bool yawSet);
    void UprightRing();

private:
    const FragmentSpawnRequest& m_request;
    FragmentSpawnSink* m_sink;
};

void SpawnRun::CameraRing()
{
    const int32_t pattern = m_request.pattern;
    const bool barrier = pattern == 13;
    const bool gather = pattern == 4 || pattern == 10;
    const bool flagged = gather || pattern == 5 || pattern == 11;
    const bool drawExtra = pattern == 10 || pattern == 11;
    const int32_t k = DrawJitterStart();
    // Without an active view the ring stands on the world axes.
    Math::Vector4 rows[3] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    if (!m_sink->GetInverseViewRotation(rows)) {
        rows[0] = {1, 0, 0, 0};
        rows[1] = {0, 1, 0, 0};
        rows[2] = {0, 0, 1, 0};
    }
    int32_t gatherJoint = -1;
    if (gather)
        gatherJoint = m_request.templateDesc != nullptr ? m_request.templateDesc->gatherJoint
                                                        : m_sink->PickRandomJoint(m_request.character);
    if (m_request.count < 1)
        return;
    const float step = 2.0f * kPi / static_cast<float>(m_request.count);
    float a = 0.0f;
    for (int32_t i = 0; i < m_request.count; ++i) {
        FragmentSpawnDesc desc = Defaults();
        a += step;
        const float phi = JitteredAngle(a, k, i);
        const float r = barrier ? kBarrierRadius : kRingRadius[i % 8];
        const float x = -r * std::cos(kConeAngle) * std::sin(phi);
        const float y = r * std::cos(kConeAngle) * std::cos(phi);
        const float z = -r * std::sin(kConeAngle);
        desc.offset = {x * rows[0].x + y * rows[1].x + z * rows[2].x, x * rows[0].y + y * rows[1].y + z * rows[2].y,
                       x * rows[0].z + y * rows[1].z + z * rows[2].z, 1.0f};
        SetCallFields(&desc, barrier ? kFragmentBarrier : m_request.type);
        desc.controlKind = pattern;
        if (flagged)
            desc.controlFlag = 1;
        if (gather)
            desc.gatherJoint = gatherJoint;
        if (drawExtra)
            desc.extra1 = DrawExtraSeconds();
        SetApproach(&desc, i);
        Finish(&desc);
    }
}

void SpawnRun::TiltedRing(bool yawSet)
{
    const int32_t pattern = m_request.pattern;
    const float radius = 50.0f + 50.0f * Draw();
    float controlValue = 100.0f;
    float speed = 0.7853982f;
    float psi0 = 0.0f;
    if (yawSet) {
        psi0 = kYawSet[std::min(static_cast<int32_t>(6.0f * Draw()), 5)] * kDegree;
    } else {
        controlValue = 50.0f + 50.0f * Draw();
        psi0 = (30.0f + 30.0f * Draw()) * kDegree;
        speed = kPi / 6.0f + (kPi / 12.0f) * Draw();
        if (static_cast<int32_t>(2.0f * Draw()) != 0)
            psi0 = -psi0;
    }
    float angle2 = 0.0f;
    float extra1 = 0.0f;
    float extra2 = 0.0f;
    if (pattern == 6 || pattern == 7) {
        angle2 = (30.0f + 30.0f * Draw()) * kDegree;
    } else if (pattern == 8 || pattern == 9) {
        extra1 = DrawExtraSeconds();
        extra2 = DrawSignedSwing();
    }
    const int32_t k = DrawJitterStart();
    if (m_request.count < 1)
        return;
    const float step = 2.0f * kPi / static_cast<float>(m_request.count);
    float a = 0.0f;
    for (int32_t i = 0; i < m_request.count; ++i) {
        FragmentSpawnDesc desc;
        float psi = psi0;
        if (m_request.templateDesc != nullptr) {
            desc = *m_request.templateDesc;
            psi = desc.angle1;
        } else {
            desc = Defaults();
            desc.angle1 = psi0;
            desc.controlValue = controlValue;
            desc.angularSpeed = speed;
            desc.controlKind = pattern;
            desc.angle2 = angle2;
            desc.extra1 = extra1;
            desc.extra2 = extra2;
            desc.type = m_request.type;
        }
        a += step;
        const float phi = JitteredAngle(a, k, i);
        const float alpha = (10.0f * Draw() - 5.0f) * kDegree;
        const float vx = radius * std::sin(phi);
        const float vy = -radius * std::cos(phi) * std::sin(alpha);
        const float vz = radius * std::cos(phi) * std::cos(alpha);
        desc.offset = {vx * std::cos(psi) - vy * std::sin(psi), vx * std::sin(psi) + vy * std::cos(psi), vz, 1.0f};
        SetCallFields(&desc, desc.type);
        SetApproach(&desc, i);
        if (yawSet) {
            if (desc.type != kFragmentBound)
                desc.approachDivisor = kMinApproachDivisor;
            desc.startDelay = 0.0f;
        }
        Finish(&desc);
    }
}

void SpawnRun::UprightRing()
{
    const float radius = 50.0f + 50.0f * Draw();
    const int32_t k = DrawJitterStart();
    if (m_request.count < 1)
        return;
    const float step = 2.0f * kPi / static_cast<float>(m_request.count);
    float a = 0.0f;
    for (int32_t i = 0; i < m_request.count; ++i) {
        FragmentSpawnDesc desc;
        if (m_request.templateDesc != nullptr) {
            desc = *m_request.templateDesc;
        } else {
            desc = Defaults();
            desc.controlKind = 3;
            desc.type = m_request.type;
        }
        a += step;
        const float phi = JitteredAngle(a, k, i);
        const float psi = m_request.templateDesc != nullptr ? desc.angle1 : 0.0f;
        desc.offset = {radius * std::cos(phi), radius * std::sin(phi) * std::cos(psi),
                       radius * std::sin(phi) * std::sin(psi), 1.0f};
        SetCallFields(&desc, desc.type);
        SetApproach(&desc, i);
        Finish(&desc);
    }
}

}  // namespace

void SpawnFragments(const FragmentSpawnRequest& request, FragmentSpawnSink* sink)
{
    if (sink == nullptr)
        return;
    SpawnRun run(request, sink);
    switch (request.pattern) {
    case 1:
    case 6:
    case 8:
        run.TiltedRing(false);
        break;
    case 2:
    case 7:
    case 9:
        run.TiltedRing(true);
        break;
    case 3:
        run.UprightRing();
        break;
    default:
        run.CameraRing();
        break;
    }
}

}  // namespace Game::Battle
