// A strand part from a recording allocator for the strand tests, with
// strands laid out by hand (the allocator checked empty at the end).
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "qmgl/cloth/strand/strand_part.h"
#include "support/recording_allocator.h"

namespace strandtest {

using Math::Matrix44;
using Math::Vector4;
using qmgl::CStrandPart;
using qmgl::StrandNode;

inline Matrix44 Identity()
{
    Matrix44 m{};
    m.r[0].x = m.r[1].y = m.r[2].z = m.r[3].w = 1.0f;
    return m;
}

inline Matrix44 At(float x, float y, float z)
{
    Matrix44 m = Identity();
    m.r[3] = Vector4{x, y, z, 1.0f};
    return m;
}

inline float Length3(const Vector4& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// A skeleton whose joints' world matrices the test scripts; the model
// matrices are the same matrices unless `modelOnly` hides the world ones.
struct FakeSkeleton final : public qmgl::IStrandSkeleton {
    std::vector<Matrix44> joints;
    bool modelOnly = false;
    int worldQueries = 0;
    explicit FakeSkeleton(uint32_t count = 4) : joints(count, Identity()) {}
    bool GetJointMatrix(uint32_t joint, Matrix44* out) override
    {
        if (joint >= joints.size())
            return false;
        *out = joints[joint];
        return true;
    }
    Matrix44* GetWritableJoint(uint32_t joint) override { return joint < joints.size() ? &joints[joint] : nullptr; }
    bool GetJointWorldMatrix(uint32_t joint, Matrix44* out) override
    {
        ++worldQueries;
        return !modelOnly && GetJointMatrix(joint, out);
    }
};

inline Matrix44 Scaled(float s, float x = 0.0f, float y = 0.0f, float z = 0.0f)
{
    Matrix44 m = At(x, y, z);
    m.r[0].x = m.r[1].y = m.r[2].z = s;
    return m;
}

// A part from a recording allocator, released (and checked) at the end.
struct Rig {
    testsupport::RecordingAllocator allocator;
    CStrandPart* part = nullptr;
    Rig() { part = CStrandPart::Create(&allocator); }
    ~Rig()
    {
        if (part != nullptr)
            part->ReleaseReference();
        EXPECT_EQ(allocator.LiveCount(), 0);
    }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    // Strands of `lengths` nodes each (no ghosts), hanging down along -y
    // from x = 10 s with rest length `rest` and strandParam along the
    // strand (or along `direction` when given).
    bool Strands(const std::vector<uint32_t>& lengths, float rest, uint32_t shapes = 0,
                 Vector4 direction = Vector4{0, -1, 0, 0})
    {
        uint32_t total = 0;
        for (uint32_t n : lengths)
            total += n;
        if (!part->AllocateArrays(static_cast<uint32_t>(lengths.size()), total, shapes, 0, 0, 0))
            return false;
        uint32_t at = 0;
        for (uint32_t s = 0; s < lengths.size(); ++s) {
            part->GetStrandStart()[s] = at;
            part->GetStrandMatrices()[s] = Identity();
            for (uint32_t k = 0; k < lengths[s]; ++k) {
                StrandNode& n = part->GetNodes()[at + k];
                const float along = rest * static_cast<float>(k);
                n.position = Vector4{10.0f * static_cast<float>(s) + direction.x * along, direction.y * along,
                                     direction.z * along, 1.0f};
                n.restPosition = n.position;
                n.previousPosition = n.position;
                n.restLength = k == 0 ? 0.0f : rest;
                n.strand = s;
                n.index = at + k;
                n.strandParam = lengths[s] > 1 ? static_cast<float>(k) / static_cast<float>(lengths[s] - 1) : 0.0f;
                n.nodeFlags = (k == 0 ? qmgl::StrandNodeFlag::kFirst : 0u) |
                              (k + 1 == lengths[s] ? qmgl::StrandNodeFlag::kLast : 0u);
            }
            at += lengths[s];
        }
        part->GetStrandStart()[lengths.size()] = at;
        return true;
    }
};

}  // namespace strandtest
