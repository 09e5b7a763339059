// G2A animations sampled straight into the model object's local joint matrices.
#include "qmgl/model/g1m_records.h"
#include "qmgl/model/g2a_animation.h"
#include "qmgl/model/joint_record.h"
#include "qmgl/model/model_object.h"
#include "qmgl/model/pose_buffer.h"

namespace qmgl {

void CModelObject::SampleG2A(const CG2AAnimation* animation, float time)
{
    const S_SKELETON_VIEW skeleton = SkeletonOfModel(this);
    if (skeleton.header == nullptr || jointMatrices == nullptr || animation == nullptr)
        return;
    const int32_t position = animation->PositionFromSeconds(time);
    const auto* bind = reinterpret_cast<const S_JOINT_RECORD*>(skeleton.joints);
    animation->Lock();
    for (int32_t entry = 0; entry < animation->GetEntryCount(); ++entry) {
        const int32_t joint = G2AEntryJoint(*skeleton.header, *animation, entry);
        if (joint == kG2AWalkStop)
            break;
        if (joint >= 0)
            animation->SampleMatrixWithBind(&jointMatrices[joint], entry, position, bind, joint);
    }
    animation->Unlock();
}

void CModelObject::BlendG2A(const CG2AAnimation* animationA, const CG2AAnimation* animationB, float timeA,
                            float timeB, float weight)
{
    const S_SKELETON_VIEW skeleton = SkeletonOfModel(this);
    if (skeleton.header == nullptr || jointMatrices == nullptr || animationA == nullptr || animationB == nullptr)
        return;
    const int32_t positionA = animationA->PositionFromSeconds(timeA);
    const int32_t positionB = animationB->PositionFromSeconds(timeB);
    const auto* bind = reinterpret_cast<const S_JOINT_RECORD*>(skeleton.joints);
    const int32_t tracks = animationA->GetEntryCount() < animationB->GetEntryCount() ? animationA->GetEntryCount()
                                                                                      : animationB->GetEntryCount();
    animationA->Lock();
    animationB->Lock();
    for (int32_t entry = 0; entry < tracks; ++entry) {
        const int32_t joint = G2AEntryJoint(*skeleton.header, *animationA, entry);
        if (joint == kG2AWalkStop)
            break;
        if (joint < 0)
            continue;
        S_JOINT_RECORD record = bind[joint];
        animationA->SampleVectorWithBind(&record, entry, positionA, bind, joint);
        animationB->BlendSampleVectorWithBind(&record, entry, positionB, weight, bind, joint);
        LocalMatrixFromRotationVectorRecord(&jointMatrices[joint], record, true);
    }
    animationB->Unlock();
    animationA->Unlock();
}

}  // namespace qmgl
