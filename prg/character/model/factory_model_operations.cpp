#include "character/model/factory_model_operations.h"

#include "graphics/model/game_model_object.h"
#include "graphics/model/model_operators.h"
#include "qmgl/cloth/cloth_set.h"
#include "qmgl/cloth/part/cloth_nunv_part.h"
#include "qmgl/core/math/math_types.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/g1m/g1m_records.h"
#include "qmgl/model/model_object.h"

namespace Graphics {
namespace {

constexpr int32_t kFactoryKindCount = 4;
// The cloth set's list of vertex sheets.
constexpr uint32_t kParameterPartList = 2;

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
