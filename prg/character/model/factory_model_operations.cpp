#include "character/model/factory_model_operations.h"

#include <algorithm>
#include <new>
#include <vector>

#include "graphics/frame/render_frame.h"
#include "graphics/model/frame_cloth_nodes.h"
#include "graphics/model/game_model_object.h"
#include "graphics/model/model_operators.h"
#include "qmgl/cloth/cloth_set.h"
#include "qmgl/cloth/part/cloth_nunv_part.h"
#include "qmgl/core/math/math_types.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/g1m/g1m_records.h"
#include "qmgl/model/model_object.h"
#include "qmgl/model/pose/joint_record.h"
#include "qmgl/model/pose/pose_buffer.h"

namespace Graphics {
namespace {

constexpr int32_t kFactoryKindCount = 4;
// The cloth set's list of vertex sheets.
constexpr uint32_t kParameterPartList = 2;

// The group of a motion's tracks the factory models sample.
constexpr uint32_t kMotionGroup = 0;

// The masked blend reads one mask byte per joint id of the skeleton's id
// map; ids past the caller's 500-byte mask are left alone rather than read
// beyond it.
void BlendMaskedMotions(qmgl::CModelObject* model, const Animation::Motion* source, const Animation::Motion* motion,
                        float sourceTime, float time, float weight, const uint8_t* mask)
{
    if (mask == nullptr)
        return;
    const qmgl::S_SKELETON_VIEW skeleton = qmgl::SkeletonOfModel(model);
    const int32_t ids = skeleton.header != nullptr ? skeleton.header->idCount : 0;
    if (ids <= Animation::kJointMaskSize) {
        model->BlendG1AMasked(kMotionGroup, kMotionGroup, mask, source, motion, sourceTime, time, weight, false);
        return;
    }
    std::vector<uint8_t> wide(static_cast<size_t>(ids), 0);
    std::copy(mask, mask + Animation::kJointMaskSize, wide.begin());
    model->BlendG1AMasked(kMotionGroup, kMotionGroup, wide.data(), source, motion, sourceTime, time, weight, false);
}

// The record's joints, edited, become the local joint matrices; a record
// made for another skeleton (its joint count differs) is refused whole.
void HandOverPose(qmgl::CModelObject* model, const Graphics::ModelPoseRecord& record,
                  void (*setPose)(qmgl::CModelObject*, const qmgl::CPoseBuffer&))
{
    const int32_t joints = qmgl::CPoseBuffer(model, nullptr).GetJointCount();
    if (record.joints == nullptr || joints <= 0 || record.jointCount != joints)
        return;
    // The edits change a copy: the record belongs to its owner's pose.
    std::vector<qmgl::S_JOINT_RECORD> edited(record.joints, record.joints + joints);
    qmgl::CPoseBuffer pose(model, edited.data());
    if (record.edits != nullptr && record.editCount > 0)
        pose.ApplyJointEdits(record.edits, record.editCount);
    setPose(model, pose);
}

// The frame's record of a model: from the frame's allocator (null when it
// is full), drawing with the model's own light set and opacity until the
// drawing character says otherwise; no shader kind of its own. A cloth
// model's record keeps its cloth's node values as they stand now: the
// live cloth steps on before the frame is drawn.
ModelFrameRecord* MakeFrameRecord(qmgl::CModelObject* model, int32_t kind, RenderFrame* frame)
{
    if (frame == nullptr)
        return nullptr;
    void* memory = frame->GetAllocator().AllocateAligned(sizeof(ModelFrameRecord), alignof(ModelFrameRecord), nullptr);
    if (memory == nullptr)
        return nullptr;
    auto* record = ::new (memory) ModelFrameRecord();
    record->lightSet = model->lightSet;
    record->opacity = GetModelTransparency(kind, model);
    if (kind == kClothModel || kind == kClothFacialModel)
        record->cloth = CopyFrameClothNodes(model, &frame->GetAllocator());
    return record;
}

template <int32_t Kind>
struct FactoryOps {
    static const ModelControlTable& Control() { return *GetModelControlTable(Kind); }

    static ModelOperationTable Build()
    {
        ModelOperationTable t;
        t.resetPose = [](qmgl::CModelObject* model) { Control().setBindPose(model); };
        t.setMotion = [](qmgl::CModelObject* model, const Animation::Motion* motion, float time) {
            ModelAnimationSample sample;
            sample.first = motion;
            sample.firstTime = time;
            Control().sampleAnimation(model, sample);
        };
        t.blendMotions = &BlendMaskedMotions;
        // Shape motions drive the model's shape data, when it has any.
        t.setShapeMotion = [](qmgl::CModelObject* model, const Animation::Motion* motion, float time) {
            ModelShapeAnimation weights;
            weights.g1a = motion;
            Control().driveShape(model, weights, time);
        };
        t.getDrawRecord = [](qmgl::CModelObject* model, RenderFrame* frame) {
            return MakeFrameRecord(model, Kind, frame);
        };
        t.applyPose = [](qmgl::CModelObject* model, const void* record) {
            if (record != nullptr)
                HandOverPose(model, *static_cast<const ModelPoseRecord*>(record), Control().setPose);
        };
        t.setModelMatrix = [](qmgl::CModelObject* model, const Math::Matrix44& matrix) {
            Control().updateWorldMatrices(model, &matrix);
        };
        t.release = [](qmgl::CModelObject* model) { Control().destroy(model); };
        t.getClothSet = [](qmgl::CModelObject* model) { return Control().getClothSet(model); };
        t.getJointMatrix = [](qmgl::CModelObject* model, int32_t id, Math::Matrix44* out) {
            const Math::Matrix44* m = Control().getJointMatrix(model, id);
            if (m == nullptr)
                return false;
            *out = *m;
            return true;
        };
        // The skeleton header is the joint map's layout: its id count in
        // word 3, one joint per id from word 6 (negative: none).
        t.getJointMap = [](qmgl::CModelObject* model, int32_t /*part*/) -> const uint16_t* {
            const qmgl::CG1MModel* data = Control().getModelData(model);
            const qmgl::S_G1M_SKELETON_TABLE* skeletons = data != nullptr ? data->GetSkeletons() : nullptr;
            if (skeletons == nullptr || model->skeletonIndex < 0 ||
                static_cast<uint32_t>(model->skeletonIndex) >= skeletons->count)
                return nullptr;
            return reinterpret_cast<const uint16_t*>((*skeletons)[static_cast<uint32_t>(model->skeletonIndex)].header);
        };
        t.getModelKind = [](qmgl::CModelObject* model) { return Control().getKind(model); };
        t.setJointMatrix = [](qmgl::CModelObject* model, int32_t id, const Math::Matrix44& matrix) {
            Control().setJointMatrix(model, id, matrix);
        };
        t.getSkeleton = [](qmgl::CModelObject* model) -> const void* { return model; };
        t.finish = [](qmgl::CModelObject* model) { Control().update(model, 0.0f); };
        t.advance = [](qmgl::CModelObject* model, float dt) { Control().update(model, dt); };
        t.getWind = [](qmgl::CModelObject* model, qmgl::CWind** wind, qmgl::S_TREE_SWAY_PARAMS** sway) {
            WindOperator* op = GetWindOperator(model);
            *wind = op != nullptr ? &op->wind : nullptr;
            *sway = nullptr;
        };
        t.getWetnessBlock = [](qmgl::CModelObject* model) -> Math::Vector4* {
            WetOperator* op = GetWetOperator(model);
            return op != nullptr ? op->values : nullptr;
        };
        // The vertex sheets are the parts that take a parameter record.
        t.getClothPartCount = [](qmgl::CModelObject* model) -> uint32_t {
            const qmgl::CClothSet* cloth = Control().getClothSet(model);
            return cloth != nullptr ? cloth->GetCount(kParameterPartList) : 0;
        };
        t.setClothPartParameters = [](qmgl::CModelObject* model, uint32_t part, const qmgl::ClothParameters& p) {
            const qmgl::CClothSet* cloth = Control().getClothSet(model);
            qmgl::CClothPart* found = cloth != nullptr ? cloth->GetPart(kParameterPartList, part) : nullptr;
            if (found != nullptr)
                (void)static_cast<qmgl::CClothNunvPart*>(found)->SetParameters(p);
        };
        return t;
    }
};

const ModelOperationTable kFactoryOperations[kFactoryKindCount] = {
    FactoryOps<0>::Build(), FactoryOps<1>::Build(), FactoryOps<2>::Build(), FactoryOps<3>::Build()};

}  // namespace

const ModelOperationTable* GetFactoryModelOperations(int32_t kind)
{
    return kind >= 0 && kind < kFactoryKindCount && GetModelControlTable(kind) != nullptr ? &kFactoryOperations[kind]
                                                                                           : nullptr;
}

ModelReference MakeFactoryModelReference(const ModelObjectHandle& handle)
{
    if (handle.object == nullptr || handle.control == nullptr)
        return ModelReference{};
    return ModelReference{handle.allocator, handle.object, GetFactoryModelOperations(handle.control->getKind(handle.object))};
}

}  // namespace Graphics
