// The four game model classes: factory, initialisation, update, clone and
// teardown, and the two function tables of each class.
#include "graphics/model/game_model_object.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>

#include "graphics/frame/render_frame.h"
#include "graphics/model/model_operation_table.h"
#include "graphics/model/model_shape_data.h"
#include "graphics/renderer.h"
#include "qmgl/cloth/cloth_set.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/g1m/g1m_records.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace Graphics {
namespace {

// Options the cloth classes build their set with: one extra shape slot,
// single buffered, masks registered, on the CPU.
constexpr int32_t kModelClothShapeSlots = 1;
constexpr bool kModelClothDoubleBuffering = false;
constexpr bool kModelClothRegisterMasks = true;
constexpr bool kModelClothGpuPath = false;
// The share of the wind that pushes a model's cloth.
constexpr float kModelClothWindShare = 0.3f;
// Joint-map entries past this one do not widen the bounds.
constexpr int32_t kModelBoundsMapLimit = 31;

template <class T>
constexpr bool kIsCloth = T::kKind == kClothModel || T::kKind == kClothFacialModel;
template <class T>
constexpr bool kIsFacial = T::kKind == kFacialModel || T::kKind == kClothFacialModel;

const qmgl::S_G1M_SKELETON* ModelSkeleton(const qmgl::CG1MModel* model, int32_t index)
{
    if (model == nullptr || model->GetSkeletons() == nullptr || index < 0)
        return nullptr;
    const qmgl::S_G1M_SKELETON_TABLE& table = *model->GetSkeletons();
    if (static_cast<uint32_t>(index) >= table.count)
        return nullptr;
    return table[static_cast<uint32_t>(index)].header;
}

Math::Matrix44* AllocateMatrices(qmgl::IMemoryAllocator* allocator, uint32_t count, const qmgl::S_ALLOCATION_TAG* tag)
{
    if (count == 0)
        return nullptr;
    return static_cast<Math::Matrix44*>(
        allocator->AllocateAlignedCleared(sizeof(Math::Matrix44) * static_cast<uint64_t>(count), 16, tag));
}

void WidenBox(Math::Vector4* minimum, Math::Vector4* maximum, const Math::Matrix44& m)
{
    for (int32_t corner = 0; corner < 8; ++corner) {
        const float sx = (corner & 1) != 0 ? 1.0f : -1.0f;
        const float sy = (corner & 2) != 0 ? 1.0f : -1.0f;
        const float sz = (corner & 4) != 0 ? 1.0f : -1.0f;
        const float p[3] = {m.r[3].x + sx * m.r[0].x + sy * m.r[1].x + sz * m.r[2].x,
                            m.r[3].y + sx * m.r[0].y + sy * m.r[1].y + sz * m.r[2].y,
                            m.r[3].z + sx * m.r[0].z + sy * m.r[1].z + sz * m.r[2].z};
        minimum->x = std::min(minimum->x, p[0]);
        minimum->y = std::min(minimum->y, p[1]);
        minimum->z = std::min(minimum->z, p[2]);
        maximum->x = std::max(maximum->x, p[0]);
        maximum->y = std::max(maximum->y, p[1]);
        maximum->z = std::max(maximum->z, p[2]);
    }
}

void ReleaseSharedCloth(GameModelState& state)
{
    SharedClothSet* share = state.cloth;
    state.cloth = nullptr;
    state.stepsCloth = false;
    if (share == nullptr || --share->holders > 0)
        return;
    qmgl::CClothSet::Destroy(share->set);
    qmgl::IMemoryAllocator* owner = share->allocator;
    share->~SharedClothSet();
    owner->Free(share);
}

// The attach matrices: the model box (half extents on the diagonal, the
// centre as translation) times each joint's rest transform. A joint the
// transform table does not reach takes the box alone.
bool BuildAttachMatrices(GameModelState& state, const qmgl::CG1MModel* modelData, qmgl::IMemoryAllocator* allocator)
{
    const qmgl::S_G1M_MATRIX_TABLE* transforms = modelData->GetMatrices();
    if (transforms == nullptr || transforms->count == 0)
        return true;
    const qmgl::CG1MModel* source = state.skeleton != nullptr ? state.skeleton : modelData;
    const qmgl::S_G1M_SKELETON* skeleton = ModelSkeleton(source, 0);
    if (skeleton == nullptr || skeleton->jointCount == 0)
        return true;
    const qmgl::S_G1M_MATRIX_TABLE* restTable = source->GetMatrices();
    const float* lo = modelData->GetBoundsMinimum();
    const float* hi = modelData->GetBoundsMaximum();
    Math::Matrix44 box{};
    box.r[0].x = (hi[0] - lo[0]) * 0.5f;
    box.r[1].y = (hi[1] - lo[1]) * 0.5f;
    box.r[2].z = (hi[2] - lo[2]) * 0.5f;
    box.r[3] = Math::Vector4{(hi[0] + lo[0]) * 0.5f, (hi[1] + lo[1]) * 0.5f, (hi[2] + lo[2]) * 0.5f, 1.0f};
    state.attachMatrices = AllocateMatrices(allocator, skeleton->jointCount, &state.allocationTag);
    if (state.attachMatrices == nullptr)
        return false;
    state.attachMatrixCount = skeleton->jointCount;
    state.attachAllocator = allocator;
    for (uint32_t j = 0; j < skeleton->jointCount; ++j) {
        Math::Matrix44 rest = Math::IdentityMatrix();
        if (restTable != nullptr && j < restTable->count)
            std::memcpy(&rest, (*restTable)[j], sizeof(rest));
        state.attachMatrices[j] = Math::MatrixMultiply(box, rest);
    }
    return true;
}

void RecomputeBounds(qmgl::CModelObject* object, GameModelState& state)
{
    const qmgl::S_G1M_SKELETON* skeleton = ModelSkeleton(object->modelData, object->skeletonIndex);
    if (skeleton == nullptr || state.jointMatrices == nullptr)
        return;
    Math::Vector4 minimum{FLT_MAX, FLT_MAX, FLT_MAX, 0.0f};
    Math::Vector4 maximum{-FLT_MAX, -FLT_MAX, -FLT_MAX, 0.0f};
    const int32_t mapLength = skeleton->idCount;
    const int32_t first = mapLength == 1 ? 0 : 1;
    const int32_t end = std::min(mapLength, kModelBoundsMapLimit);
    for (int32_t e = first; e < end; ++e) {
        const int32_t joint = skeleton->Ids()[e];
        // An entry that names no joint, or one the matrices do not cover,
        // widens nothing.
        if (joint < 0 || static_cast<uint32_t>(joint) >= state.attachMatrixCount ||
            static_cast<uint32_t>(joint) >= state.jointMatrixCount)
            continue;
        WidenBox(&minimum, &maximum, Math::MatrixMultiply(state.attachMatrices[joint], state.jointMatrices[joint]));
    }
    state.bounds.minimum = minimum;
    state.bounds.maximum = maximum;
    state.bounds.Derive();
}

// ---- per class ---------------------------------------------------------------

template <class T>
struct ModelClass {
    static const ModelControlTable kControl;
    static const ModelDrawCallbacks kDraw;

    static T* Of(qmgl::CModelObject* object) { return static_cast<T*>(object); }
    static const T* Of(const qmgl::CModelObject* object) { return static_cast<const T*>(object); }

    static bool BuildCloth(T* model, qmgl::IMemoryAllocator* allocator)
    {
        if constexpr (kIsCloth<T>) {
            ReleaseSharedCloth(model->state);
            model->SyncClothLink();
            qmgl::CClothSet* set =
                qmgl::CClothSet::Create(model->GetClothLink(), model, allocator, kModelClothShapeSlots,
                                        kModelClothDoubleBuffering, kModelClothRegisterMasks, kModelClothGpuPath);
            if (set == nullptr)
                return true;
            void* memory = allocator->AllocateAligned(sizeof(SharedClothSet), alignof(SharedClothSet),
                                                      &model->state.allocationTag);
            if (memory == nullptr) {
                qmgl::CClothSet::Destroy(set);
                return false;
            }
            auto* share = new (memory) SharedClothSet{set, 1, allocator};
            model->state.cloth = share;
            model->state.stepsCloth = true;
            set->Update(0.0f);
        }
        return true;
    }

    static bool Initialise(T* model, qmgl::IMemoryAllocator* allocator, qmgl::CG1MModel* modelData,
                           qmgl::CExpressionResource* expression, const qmgl::CG1MModel* skeleton)
    {
        GameModelState& state = model->state;
        model->SetModelData(modelData);
        state.skeleton = skeleton;
        state.bounds = ModelBounds{};
        state.bounds.Derive();
        if (const qmgl::S_G1M_SKELETON* joints = ModelSkeleton(modelData, model->skeletonIndex)) {
            const uint32_t count = kIsCloth<T> ? std::max<uint32_t>(joints->totalJointCount, joints->jointCount)
                                               : joints->jointCount;
            state.jointMatrices = AllocateMatrices(allocator, count, &state.allocationTag);
            if (count != 0 && state.jointMatrices == nullptr)
                return false;
            state.jointMatrixCount = count;
            state.jointAllocator = allocator;
        }
        model->jointMatrices = state.jointMatrices;
        model->SetBindPoseMatrices();
        state.matricesValid = true;
        model->UpdateWorldMatrices(nullptr);
        if (!BuildCloth(model, allocator))
            return false;
        if (modelData != nullptr && !BuildAttachMatrices(state, modelData, allocator))
            return false;
        if constexpr (kIsFacial<T>)
            model->SetExpressionResource1(expression);
        return BuildModelPrimitiveSets(model, kControl, allocator, &state.allocationTag, &state.primitiveSets);
    }

    static ModelObjectHandle Create(qmgl::IMemoryAllocator* allocator, qmgl::CG1MModel* modelData,
                                    const qmgl::S_ALLOCATION_TAG* tag, qmgl::CExpressionResource* expression,
                                    const qmgl::CG1MModel* skeleton)
    {
        ModelObjectHandle handle{allocator, nullptr, &kControl};
        void* memory = allocator->AllocateAligned(sizeof(T), alignof(T), tag);
        if (memory == nullptr)
            return handle;
        T* model = new (memory) T();
        model->state.allocationTag = tag != nullptr ? *tag : qmgl::S_ALLOCATION_TAG{};
        model->state.allocator = allocator;
        model->m_drawPointer = const_cast<ModelDrawCallbacks*>(&kDraw);
        if (!Initialise(model, allocator, modelData, expression, skeleton)) {
            Destroy(model);
            allocator->Free(memory);
            return handle;
        }
        handle.object = model;
        return handle;
    }

    static void Update(qmgl::CModelObject* object, float dt)
    {
        T* model = Of(object);
        if (model->state.attachMatrixCount != 0)
            RecomputeBounds(model, model->state);
        model->template Get<TimerOperator>().Advance(dt);
        WindOperator& wind = model->template Get<WindOperator>();
        wind.Update(dt);
        if constexpr (kIsCloth<T>) {
            SharedClothSet* share = model->state.cloth;
            if (share != nullptr && model->state.stepsCloth) {
                model->SyncClothLink();
                share->set->SetExternalForce(ComputeClothForce(wind.response, dt));
                share->set->Update(dt);
            }
        }
    }

    static ModelObjectHandle Clone(qmgl::CModelObject* object, qmgl::IMemoryAllocator* allocator,
                                   const qmgl::S_ALLOCATION_TAG* tag)
    {
        const T* source = Of(object);
        ModelObjectHandle handle{allocator, nullptr, &kControl};
        void* memory = allocator->AllocateAligned(sizeof(T), alignof(T), tag);
        if (memory == nullptr)
            return handle;
        T* model = new (memory) T();
        GameModelState& state = model->state;
        state.allocationTag = tag != nullptr ? *tag : qmgl::S_ALLOCATION_TAG{};
        state.allocator = allocator;
        // The clone draws what its source draws: with shape data, the
        // source's own copy of the model data, deformed by the source's
        // shape (the copy's counted reference keeps it while the clone
        // lives). The clone binds no shape of its own, so a draw copy made
        // in a frame's memory holds nothing that outlives the frame.
        model->SetModelData(source->modelData);
        model->SetLightSet(source->lightSet);
        model->skeletonIndex = source->skeletonIndex;
        model->drawValue = source->drawValue;
        model->attachParent = source->attachParent;
        std::memcpy(model->m_flags, source->m_flags, sizeof(model->m_flags));
        model->m_attachJointId = source->m_attachJointId;
        model->template Get<TimerOperator>() = source->template Get<TimerOperator>();
        model->template Get<WindOperator>() = source->template Get<WindOperator>();
        model->template Get<WetOperator>() = source->template Get<WetOperator>();
        model->template Get<GhostOperator>() = source->template Get<GhostOperator>();
        model->template Get<LightMapOperator>() = source->template Get<LightMapOperator>();
        state.bounds = source->state.bounds;
        state.skeleton = source->state.skeleton;
        state.shadowCaster = source->state.shadowCaster;
        bool ok = true;
        state.jointMatrices = AllocateMatrices(allocator, source->state.jointMatrixCount, &state.allocationTag);
        if (state.jointMatrices != nullptr) {
            state.jointMatrixCount = source->state.jointMatrixCount;
            state.jointAllocator = allocator;
            std::memcpy(state.jointMatrices, source->state.jointMatrices,
                        sizeof(Math::Matrix44) * state.jointMatrixCount);
        } else {
            ok = source->state.jointMatrixCount == 0;
        }
        state.attachMatrices = AllocateMatrices(allocator, source->state.attachMatrixCount, &state.allocationTag);
        if (state.attachMatrices != nullptr) {
            state.attachMatrixCount = source->state.attachMatrixCount;
            state.attachAllocator = allocator;
            std::memcpy(state.attachMatrices, source->state.attachMatrices,
                        sizeof(Math::Matrix44) * state.attachMatrixCount);
        } else {
            ok = ok && source->state.attachMatrixCount == 0;
        }
        model->jointMatrices = state.jointMatrices;
        state.matricesValid = source->state.matricesValid;
        if constexpr (kIsCloth<T>) {
            if (SharedClothSet* share = source->state.cloth) {
                ++share->holders;
                state.cloth = share;
                ok = ok && model->template Get<ClothOperator>().CopyFrom(share->set, allocator, &state.allocationTag);
            }
        }
        model->m_drawPointer = const_cast<ModelDrawCallbacks*>(&kDraw);
        ok = ok && BuildModelPrimitiveSets(model, kControl, allocator, &state.allocationTag, &state.primitiveSets);
        if (!ok) {
            Destroy(model);
            allocator->Free(memory);
            return handle;
        }
        handle.object = model;
        return handle;
    }

    static void Destroy(qmgl::CModelObject* object)
    {
        T* model = Of(object);
        model->ReleaseResources();
        model->~T();
    }

    static void ReleaseOwn(T* model)
    {
        if constexpr (kIsCloth<T>) {
            model->template Get<ClothOperator>().Release();
            ReleaseSharedCloth(model->state);
        }
    }

    // The destructor of each class: what ReleaseResources has not let go.
    static void DestroyOwn(T* model)
    {
        ReleaseOwn(model);
        ReleaseShapeDataNow(model, model->state);
        FreeMatrices(model);
        ReleaseModelPrimitiveSets(&model->state.primitiveSets);
    }

    static const qmgl::S_G1M_MESH_GROUP* ModelRecord(const qmgl::CModelObject* object, int32_t row)
    {
        const qmgl::S_G1M_MESH_DIRECTORY* directory =
            object->modelData != nullptr ? object->modelData->GetMeshGroups() : nullptr;
        if (directory == nullptr || row < 0 || row > 1 || object->skeletonIndex < 0)
            return nullptr;
        const uint32_t column = static_cast<uint32_t>(object->skeletonIndex);
        if (directory->firstGroup[row] == nullptr || column >= directory->listCount[row])
            return nullptr;
        return directory->firstGroup[row][column];
    }

    static void FreeMatrices(T* model)
    {
        GameModelState& state = model->state;
        if (state.jointAllocator != nullptr)
            state.jointAllocator->Free(state.jointMatrices);
        if (state.attachAllocator != nullptr)
            state.attachAllocator->Free(state.attachMatrices);
        state.jointMatrices = state.attachMatrices = nullptr;
        state.jointMatrixCount = state.attachMatrixCount = 0;
        model->jointMatrices = nullptr;
    }

    static Math::Matrix44* JointMatrix(qmgl::CModelObject* object, int32_t joint)
    {
        T* model = Of(object);
        const int32_t index = qmgl::CModelObject::MapJointId(model, joint);
        if (index < 0 || static_cast<uint32_t>(index) >= model->state.jointMatrixCount)
            return nullptr;
        return &model->state.jointMatrices[index];
    }

    static void SetJointMatrix(qmgl::CModelObject* object, int32_t joint, const Math::Matrix44& matrix)
    {
        if (Math::Matrix44* slot = JointMatrix(object, joint))
            *slot = matrix;
    }

    static qmgl::CClothSet* ClothSet(const qmgl::CModelObject* object)
    {
        if constexpr (T::kKind == kClothModel) {
            const SharedClothSet* share = Of(object)->state.cloth;
            return share != nullptr ? share->set : nullptr;
        }
        return nullptr;
    }

    static void BeginDraw(qmgl::CModelObject* object, Renderer* renderer, RenderFrame* frame,
                          qmgl::CShader* /*shader*/, const ModelDrawPrimitive* primitive)
    {
        T* model = Of(object);
        model->template Get<TimerOperator>().Begin(TimeParameterSet(renderer));
        if constexpr (kIsCloth<T>) {
            // Only a part bound to cloth nodes looks for them.
            if (primitive != nullptr && primitive->drawKind == kClothMeshDrawKind)
                DrawnClothNodes(model, frame)->Begin(primitive->drawKind, primitive->clothIndex, primitive->clothNodes);
        }
    }

    // A copy draws the node values it was made with; a live model queued
    // with a frame record, those its record kept when it was queued.
    static const ClothOperator* DrawnClothNodes(T* model, const RenderFrame* frame)
    {
        const ClothOperator& own = model->template Get<ClothOperator>();
        if (own.firstCount + own.secondCount != 0 || frame == nullptr)
            return &own;
        const ModelFrameRecord* record = frame->GetFrameRecord(model);
        return record != nullptr && record->cloth != nullptr ? record->cloth : &own;
    }

    static void EndDraw(qmgl::CModelObject* object, Renderer* renderer, RenderFrame* /*frame*/,
                        qmgl::CShader* /*shader*/, const ModelDrawPrimitive* /*primitive*/)
    {
        Of(object)->template Get<TimerOperator>().End(TimeParameterSet(renderer));
    }

    static qmgl::CShaderParameterSet* TimeParameterSet(Renderer* renderer)
    {
        qmgl::CRenderContext* context = renderer != nullptr ? renderer->GetRenderContext() : nullptr;
        qmgl::CSelectableParameterSet* selectable = context != nullptr ? context->GetSelectable() : nullptr;
        return selectable != nullptr ? selectable->Set() : nullptr;
    }
};

template <class T>
const ModelControlTable ModelClass<T>::kControl = {
    [](qmgl::CModelObject* o) { o->SetBindPoseMatrices(); },
    [](qmgl::CModelObject* o, const ModelAnimationSample& s) {
        if (s.second != nullptr)
            o->BlendG1A(s.group, s.group, s.first, s.second, s.firstTime, s.secondTime, s.weight, false);
        else if (s.first != nullptr)
            o->SampleG1A(s.group, s.first, s.firstTime);
    },
    [](qmgl::CModelObject* o, const qmgl::CG2AAnimation* a, float time) {
        if (a != nullptr)
            o->SampleG2A(a, time);
    },
    [](qmgl::CModelObject* o, const ModelShapeAnimation& weights, float time) {
        DriveShapeData(o, Of(o)->state, weights, time);
    },
    [](qmgl::CModelObject* o, const Math::Matrix44* parent) { o->UpdateWorldMatrices(parent); },
    &ModelClass<T>::Clone,
    &ModelClass<T>::Destroy,
    &ModelClass<T>::ClothSet,
    &ModelClass<T>::JointMatrix,
    [](const qmgl::CModelObject* o) { return o->modelData; },
    &ModelClass<T>::ModelRecord,
    [](const qmgl::CModelObject*) { return T::kKind; },
    &ModelClass<T>::SetJointMatrix,
    [](qmgl::CModelObject* o) -> qmgl::S_MODEL_OBJECT* { return o; },
    [](qmgl::CModelObject* o, const qmgl::CPoseBuffer& pose) { o->SetPoseMatrices(pose); },
    &ModelClass<T>::Update,
    [](qmgl::CModelObject* o) { return &Of(o)->state.bounds; },
};

template <class T>
const ModelDrawCallbacks ModelClass<T>::kDraw = {
    &ModelClass<T>::JointMatrix,
    &ModelClass<T>::BeginDraw,
    &ModelClass<T>::EndDraw,
    [](qmgl::CModelObject*, Renderer*, RenderFrame*) { return true; },
    [](qmgl::CModelObject* o) { return &Of(o)->state.bounds; },
    [](const qmgl::CModelObject*) { return T::kKind; },
    [](qmgl::CModelObject* o, qmgl::CShadowMapper* caster) { Of(o)->state.shadowCaster = caster; },
    [](const qmgl::CModelObject* o) { return Of(o)->state.shadowCaster; },
    [](qmgl::CModelObject*) {},
};

int32_t ModelKindOf(const qmgl::CModelObject* object)
{
    const ModelDrawCallbacks* table = GetModelDrawCallbacks(object);
    return table != nullptr ? table->getKind(object) : -1;
}

template <class Operator>
Operator* ModelOperatorOf(qmgl::CModelObject* object)
{
    switch (ModelKindOf(object)) {
    case kPlainModel: return &static_cast<ModelObject*>(object)->Get<Operator>();
    case kFacialModel: return &static_cast<FacialModelObject*>(object)->Get<Operator>();
    case kClothModel: return &static_cast<ClothModelObject*>(object)->Get<Operator>();
    case kClothFacialModel: return &static_cast<ClothFacialModelObject*>(object)->Get<Operator>();
    default: return nullptr;
    }
}

}  // namespace

void ModelBounds::Derive()
{
    centre = Math::Vector4{(minimum.x + maximum.x) * 0.5f, (minimum.y + maximum.y) * 0.5f,
                           (minimum.z + maximum.z) * 0.5f, 0.0f};
    halfExtent = Math::Vector4{(maximum.x - minimum.x) * 0.5f, (maximum.y - minimum.y) * 0.5f,
                               (maximum.z - minimum.z) * 0.5f, 0.0f};
    radius = std::sqrt(halfExtent.x * halfExtent.x + halfExtent.y * halfExtent.y + halfExtent.z * halfExtent.z);
}

Math::Vector4 ComputeClothForce(const WindResponse& response, float dt)
{
    const float inverseDt = dt > 0.0f ? 1.0f / dt : 0.0f;
    const float scale = response.strength * inverseDt * kModelClothWindShare;
    return Math::Vector4{response.vector[0] * scale, response.vector[1] * scale, response.vector[2] * scale,
                         response.vector[3] * scale};
}

ModelObject::~ModelObject()
{
    ModelClass<ModelObject>::DestroyOwn(this);
}
void ModelObject::ReleaseResources()
{
    ModelClass<ModelObject>::ReleaseOwn(this);
    ReleaseShapeDataLater(state);
    qmgl::CModelObject::ReleaseResources();
}

FacialModelObject::~FacialModelObject()
{
    ModelClass<FacialModelObject>::DestroyOwn(this);
}
void FacialModelObject::ReleaseResources()
{
    ModelClass<FacialModelObject>::ReleaseOwn(this);
    ReleaseShapeDataLater(state);
    qmgl::CExpressiveModelObject::ReleaseResources();
}

ClothModelObject::~ClothModelObject()
{
    ModelClass<ClothModelObject>::DestroyOwn(this);
}
void ClothModelObject::ReleaseResources()
{
    ModelClass<ClothModelObject>::ReleaseOwn(this);
    ReleaseShapeDataLater(state);
    qmgl::CClothModelObject::ReleaseResources();
}

ClothFacialModelObject::~ClothFacialModelObject()
{
    ModelClass<ClothFacialModelObject>::DestroyOwn(this);
}
void ClothFacialModelObject::ReleaseResources()
{
    ModelClass<ClothFacialModelObject>::ReleaseOwn(this);
    ReleaseShapeDataLater(state);
    qmgl::CClothExpressiveModelObject::ReleaseResources();
}

const ModelDrawCallbacks* GetModelDrawCallbacks(const qmgl::CModelObject* object)
{
    if (object == nullptr)
        return nullptr;
    const void* table = object->m_drawPointer;
    if (table == &ModelClass<ModelObject>::kDraw || table == &ModelClass<FacialModelObject>::kDraw ||
        table == &ModelClass<ClothModelObject>::kDraw || table == &ModelClass<ClothFacialModelObject>::kDraw)
        return static_cast<const ModelDrawCallbacks*>(table);
    return nullptr;
}

float GetModelTransparency(int32_t kind, const qmgl::CModelObject* object)
{
    if (object == nullptr)
        return 1.0f;
    switch (kind) {
    case kPlainModel: return static_cast<const ModelObject*>(object)->Get<TransparencyOperator>().transparency;
    case kFacialModel: return static_cast<const FacialModelObject*>(object)->Get<TransparencyOperator>().transparency;
    case kClothModel: return static_cast<const ClothModelObject*>(object)->Get<TransparencyOperator>().transparency;
    case kClothFacialModel:
        return static_cast<const ClothFacialModelObject*>(object)->Get<TransparencyOperator>().transparency;
    default: return 1.0f;
    }
}

const ModelControlTable* GetModelControlTable(int32_t kind)
{
    switch (kind) {
    case kPlainModel: return &ModelClass<ModelObject>::kControl;
    case kFacialModel: return &ModelClass<FacialModelObject>::kControl;
    case kClothModel: return &ModelClass<ClothModelObject>::kControl;
    case kClothFacialModel: return &ModelClass<ClothFacialModelObject>::kControl;
    default: return nullptr;
    }
}

ModelObjectHandle CreateModelObject(qmgl::IMemoryAllocator* allocator, qmgl::CG1MModel* modelData,
                                    const qmgl::S_ALLOCATION_TAG* tag, qmgl::CG1HResource* shape,
                                    qmgl::CExpressionResource* expression, const qmgl::CG1MModel* skeleton)
{
    ModelObjectHandle handle = CreateModelObject(allocator, modelData, tag, expression, skeleton);
    if (handle.object != nullptr && shape != nullptr)
        SetShapeData(handle.object, shape);
    return handle;
}

ModelObjectHandle CreateModelObject(qmgl::IMemoryAllocator* allocator, qmgl::CG1MModel* modelData,
                                    const qmgl::S_ALLOCATION_TAG* tag, qmgl::CExpressionResource* expression,
                                    const qmgl::CG1MModel* skeleton)
{
    if (allocator == nullptr)
        return ModelObjectHandle{};
    const bool cloth = modelData != nullptr && qmgl::CClothSet::HasCloth(modelData);
    const bool facial = expression != nullptr;
    if (cloth && facial)
        return ModelClass<ClothFacialModelObject>::Create(allocator, modelData, tag, expression, skeleton);
    if (cloth)
        return ModelClass<ClothModelObject>::Create(allocator, modelData, tag, expression, skeleton);
    if (facial)
        return ModelClass<FacialModelObject>::Create(allocator, modelData, tag, expression, skeleton);
    return ModelClass<ModelObject>::Create(allocator, modelData, tag, expression, skeleton);
}

void DestroyModelObject(ModelObjectHandle* handle)
{
    if (handle == nullptr || handle->object == nullptr)
        return;
    handle->control->destroy(handle->object);
    handle->allocator->Free(handle->object);
    *handle = ModelObjectHandle{};
}

TimerOperator* GetTimerOperator(qmgl::CModelObject* object)
{
    return ModelOperatorOf<TimerOperator>(object);
}
WindOperator* GetWindOperator(qmgl::CModelObject* object)
{
    return ModelOperatorOf<WindOperator>(object);
}
GhostOperator* GetGhostOperator(qmgl::CModelObject* object)
{
    return ModelOperatorOf<GhostOperator>(object);
}
WetOperator* GetWetOperator(qmgl::CModelObject* object)
{
    return ModelOperatorOf<WetOperator>(object);
}
ClothOperator* GetClothOperator(qmgl::CModelObject* object)
{
    switch (ModelKindOf(object)) {
    case kClothModel: return &static_cast<ClothModelObject*>(object)->Get<ClothOperator>();
    case kClothFacialModel: return &static_cast<ClothFacialModelObject*>(object)->Get<ClothOperator>();
    default: return nullptr;
    }
}
GameModelState* GetGameModelState(qmgl::CModelObject* object)
{
    switch (ModelKindOf(object)) {
    case kPlainModel: return &static_cast<ModelObject*>(object)->state;
    case kFacialModel: return &static_cast<FacialModelObject*>(object)->state;
    case kClothModel: return &static_cast<ClothModelObject*>(object)->state;
    case kClothFacialModel: return &static_cast<ClothFacialModelObject*>(object)->state;
    default: return nullptr;
    }
}

}  // namespace Graphics
