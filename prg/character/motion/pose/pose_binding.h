// Animation::PoseBinding: how a character's joint buffer and the pose its IK
// rig solves on differ. Reparenting pairs hang joints under other parents
// while solving (and back when reading); axis frames turn joints into the
// axis conventions the IK links use (and back). Without either, joint 2
// hangs under joint 1 while solving and under joint 0 when read back.
//
// Used on the game update thread only.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {
class CJointBuffer;
class CPose;
class IMemoryAllocator;
}  // namespace qmgl

namespace Animation {

// The scratch a transfer takes from the binding's allocator: 1,260 joints.
constexpr uint64_t kPoseBindingScratchBytes = 65536;

class PoseBinding {
public:
    struct ReparentPair {
        int32_t joint;
        int32_t ikParent;
    };
    // Three axis codes: 1, 2, 3 = +x, +y, +z; -1, -2, -3 the negated axes.
    struct AxisEntry {
        int32_t joint;
        int32_t codes[3];
    };

    explicit PoseBinding(qmgl::IMemoryAllocator* allocator) : m_allocator(allocator) {}
    ~PoseBinding() { Release(); }
    PoseBinding(const PoseBinding&) = delete;
    PoseBinding& operator=(const PoseBinding&) = delete;

    // Replace a table (count 0 empties it). False, the table empty, when an
    // allocation fails.
    bool SetReparentPairs(const ReparentPair* pairs, int32_t count);
    bool SetAxisFrames(const AxisEntry* entries, int32_t count);
    void Release();

    // The row of an axis code; any other code writes only the fourth lane.
    static void AxisFromCode(int32_t code, Math::Vector4* out);

    // The buffer into the pose as local joints, through the tables; the
    // horizontal root motion when asked for, else 0. A scratch that cannot
    // be had, or a refused transfer, leaves the pose as it was.
    Math::Vector4 SampleIntoPose(qmgl::CJointBuffer* buffer, qmgl::CPose* pose, bool extractRootMotion);
    // The pose's local joints back into the buffer, through the tables.
    void ReadFromPose(qmgl::CPose* pose, qmgl::CJointBuffer* buffer);

    qmgl::IMemoryAllocator* GetAllocator() const { return m_allocator; }
    int64_t GetPairCount() const { return m_pairCount; }
    int64_t GetAxisCount() const { return m_axisCount; }
    const Math::Quaternion* GetAxisRotations() const { return m_axisRotations; }
    const Math::Quaternion* GetInverseAxisRotations() const { return m_inverseAxisRotations; }

private:
    void ReleasePairs();
    void ReleaseAxes();

    qmgl::IMemoryAllocator* m_allocator;
    int64_t m_pairCount = 0;
    int32_t* m_pairJoints = nullptr;
    int32_t* m_ikParents = nullptr;
    int32_t* m_savedParents = nullptr;
    int64_t m_axisCount = 0;
    int32_t* m_axisJoints = nullptr;
    Math::Quaternion* m_axisRotations = nullptr;
    Math::Quaternion* m_inverseAxisRotations = nullptr;
};

}  // namespace Animation
