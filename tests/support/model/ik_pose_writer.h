// Poses, link descriptions and mass records for the IK tree tests and
// benchmarks: a skeleton as {parent, offset from the parent} rows, turned
// into a pose with local records; hinge, ball and universal descriptions;
// and one mass record per link. Header-only.
#pragma once
#include <cstdint>
#include <vector>

#include "qmgl/core/math/math_types.h"
#include "qmgl/model/ik/fbik_link_desc.h"
#include "qmgl/model/ik/fbik_targets.h"
#include "qmgl/model/pose/pose.h"

namespace testsupport {

struct IkBone {
    int32_t parent;            // -1 for the root
    Math::Vector4 offset;      // from the parent, in the parent's frame
    Math::Quaternion rotation = Math::Quaternion{0, 0, 0, 1};
};

// A pose of the bones' local records (unit scales); count 1.
inline qmgl::CPose* WriteIkPose(const std::vector<IkBone>& bones, qmgl::IMemoryAllocator* allocator)
{
    qmgl::CPose* pose = qmgl::CPose::Create(static_cast<int32_t>(bones.size()), allocator);
    if (pose == nullptr)
        return nullptr;
    std::vector<qmgl::S_POSE_JOINT> records(bones.size());
    std::vector<int32_t> parents(bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        qmgl::InitJointRecord(&records[i]);
        records[i].position = Math::Vector4{bones[i].offset.x, bones[i].offset.y, bones[i].offset.z, 1.0f};
        records[i].rotation = bones[i].rotation;
        parents[i] = bones[i].parent;
    }
    pose->SetJoints(records.data(), parents.data(), false);
    return pose;
}

// A description of `kind` for `link` in the joint's own frame, weight 1,
// the limits given in order.
inline qmgl::S_FBIK_LINK_DESC IkDescription(int32_t kind, int32_t link, std::initializer_list<float> limits = {},
                                            float weight = 1.0f)
{
    qmgl::S_FBIK_LINK_DESC desc{};
    desc.kind = kind;
    desc.linkIndex = link;
    desc.pivot = Math::Vector4{0, 0, 0, 1};
    desc.parentFrame = Math::Quaternion{0, 0, 0, 1};
    desc.childFrame = Math::Quaternion{0, 0, 0, 1};
    desc.weight = weight;
    int i = 0;
    for (float v : limits)
        desc.limits.values[i++] = v;
    return desc;
}

// Limits wide enough never to be met (a hinge's or universal's full turn,
// a ball's wide cone and twist).
inline qmgl::S_FBIK_LINK_DESC IkFreeMovingDescription(int32_t kind, int32_t link)
{
    switch (kind) {
    case qmgl::kFbIkHinge: return IkDescription(kind, link, {-3.0f, 3.0f});
    case qmgl::kFbIkUniversal: return IkDescription(kind, link, {-3.0f, 3.0f, -3.0f, 3.0f});
    default: return IkDescription(kind, link, {3, 3, 3, 3, -3, -3, -3, -3, -3, 3, 3, 3, 3, 3});
    }
}

inline qmgl::S_FBIK_SETTINGS IkSettings(float rootWeight = 1.0f)
{
    qmgl::S_FBIK_SETTINGS settings{};
    settings.maxLinearSpeed = 0.0f;
    settings.maxAngularSpeed = 18.849556f;
    settings.rootWeight = rootWeight;
    for (float& w : settings.rootTranslationWeights)
        w = rootWeight;
    settings.postureGain = 0.0f;
    settings.rootPivot = Math::Vector4{0, 0, 0, 0};
    settings.rootChildFrame = Math::Quaternion{0, 0, 0, 1};
    return settings;
}

inline qmgl::S_FBIK_MASS IkMass(int32_t link, float mass, const Math::Vector4& offset,
                                const Math::Vector4& moments = {0.01f, 0.02f, 0.03f, 0})
{
    qmgl::S_FBIK_MASS record{};
    record.link = link;
    record.mass = mass;
    record.comOffset = offset;
    record.moments[0] = moments.x;
    record.moments[1] = moments.y;
    record.moments[2] = moments.z;
    return record;
}

// A target with the identity frame, all three axes, type 0.
inline qmgl::S_FBIK_TARGET IkTarget(int32_t type, int32_t link, const Math::Vector4& target, float weight = 1.0f,
                                    float gain = 1.0f)
{
    qmgl::S_FBIK_TARGET t{};
    t.point = Math::Vector4{0, 0, 0, 1};
    t.offset = Math::Quaternion{0, 0, 0, 1};
    t.link = link;
    t.target = target;
    t.select.frame[0] = Math::Vector4{1, 0, 0, 0};
    t.select.frame[1] = Math::Vector4{0, 1, 0, 0};
    t.select.frame[2] = Math::Vector4{0, 0, 1, 0};
    t.select.mask = 7;
    t.type = type;
    t.weight = weight;
    t.gain = gain;
    return t;
}

}  // namespace testsupport
