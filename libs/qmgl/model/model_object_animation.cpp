// A model object's per-frame animation: joint tracks into a pose, the pose
// into local joint matrices, then the morph weights.
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/pose/joint_record.h"
#include "qmgl/model/model_object.h"
#include "qmgl/model/morph/morph_instance.h"
#include "qmgl/model/pose/pose_buffer.h"

namespace qmgl {

bool CModelObject::EvaluateAnimation(S_JOINT_RECORD* records, const S_MODEL_ANIMATION& animation, float time)
{
    const S_SKELETON_VIEW skeleton = SkeletonOfModel(this);
    if (skeleton.header == nullptr || jointMatrices == nullptr || records == nullptr)
        return false;
    // Every frame starts from the bind pose, so that a joint the animations
    // do not drive never keeps an earlier frame's sample.
    CPoseBuffer pose(this, records);
    pose.CopyBindPose();
    if (animation.joints != nullptr)
        pose.SampleG2A(animation.joints, time);
    if (animation.tracks != nullptr)
        pose.SampleG3A(animation.tracks, time);
    SetPoseMatrices(pose);
    if (animation.morph != nullptr) {
        S_G1M_BUFFER_TABLE* table = modelData->GetVertexBufferTable();
        if (animation.morphG2A != nullptr)
            animation.morph->ApplyG2AWeights(table, animation.morphG2A, time);
        if (animation.morphG1A != nullptr)
            animation.morph->ApplyG1AWeights(table, animation.morphG1A, time);
    }
    return true;
}

}  // namespace qmgl
