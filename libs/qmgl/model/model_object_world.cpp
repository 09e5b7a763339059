// The model object's entry operations of the world-matrix workers.
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/g1m/g1m_records.h"
#include "qmgl/model/pose/joint_world_matrices.h"
#include "qmgl/model/model_object.h"

namespace qmgl {
namespace {

// Mode byte [1] of the model object: propagate with the normalising worker.
constexpr uint8_t kPropagationNormalising = 1;

}  // namespace

bool CModelObject::RunWorldMatrices(const Math::Matrix44* root, const Math::Vector4* scales, const uint8_t* mask,
                                    bool ownScales)
{
    if (modelData == nullptr || modelData->GetSkeletons() == nullptr || jointMatrices == nullptr ||
        skeletonIndex < 0 || static_cast<uint32_t>(skeletonIndex) >= modelData->GetSkeletons()->count)
        return false;
    const S_G1M_SKELETON_ENTRY& skeleton = (*modelData->GetSkeletons())[static_cast<uint32_t>(skeletonIndex)];
    Math::Matrix44 identity{};
    identity.r[0].x = identity.r[1].y = identity.r[2].z = identity.r[3].w = 1.0f;
    // Without a world matrix the given one stands in for the call.
    const bool borrowed = m_worldMatrix == nullptr;
    Math::Matrix44 given = root != nullptr ? *root : identity;
    if (borrowed)
        m_worldMatrix = &given;
    S_JOINT_WORLD_INPUTS inputs;
    inputs.root = m_worldMatrix;
    inputs.scales = scales;
    inputs.mask = mask;
    inputs.attachParent = attachParent;
    inputs.attachJointId = m_attachJointId;
    inputs.normalising = m_flags[1] == kPropagationNormalising;
    const bool done = PropagateJointMatrices(jointMatrices, *skeleton.header, skeleton.joints, inputs);
    if (done && ownScales)
        ApplyOwnJointScales(jointMatrices, *skeleton.header, scales);
    if (borrowed)
        m_worldMatrix = nullptr;
    return done;
}

bool CModelObject::UpdateWorldMatrices(const Math::Matrix44* root)
{
    return RunWorldMatrices(root, nullptr, nullptr, false);
}

bool CModelObject::UpdateWorldMatricesScaled(const Math::Matrix44* root, const Math::Vector4* scales)
{
    return RunWorldMatrices(root, scales, nullptr, true);
}

bool CModelObject::UpdateWorldMatricesMasked(const Math::Matrix44* root, const Math::Vector4* scales,
                                             const uint8_t* mask)
{
    return RunWorldMatrices(root, scales, mask, false);
}

}  // namespace qmgl
