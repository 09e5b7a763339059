#include "rtm/object/rtm_object.h"

#include <new>

#include "character/character_queries.h"
#include "character/model/factory_model_operations.h"
#include "character/model/model_reference.h"
#include "character/motion/motion_objects.h"
#include "graphics/frame/draw_callback.h"
#include "graphics/frame/render_frame.h"
#include "qmgl/cloth/cloth_set.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/model/light_set.h"
#include "character/environment/local_light.h"
#include "rtm/object/rtm_package_names.h"
#include "system/resource/model_package_resource.h"

namespace Rtm {

namespace {

constexpr qmgl::S_ALLOCATION_TAG kRtmObjectTag{48, 0};
const Graphics::ModelObjectHandle kEmptyHandle{};

// Set names whose part motion always binds their "default" part.
constexpr const char* kDefaultPartSets[] = {"G_JIK_A", "G_KAS_A", "G_KAG_D"};

const RtmObject* ObjectOf(const Game::GameObject* object)
{
    return static_cast<const RtmObject*>(object);
}

const Game::GameObjectQueries kRtmObjectQueries{
    [](const Game::GameObject* o) { return ObjectOf(o)->GetObjectMatrix().r[3]; },
    [](const Game::GameObject* o, int32_t joint) { return ObjectOf(o)->GetJointMatrixOrObject(joint).r[3]; },
    [](const Game::GameObject* o) { return ObjectOf(o)->GetObjectMatrix(); },
    [](const Game::GameObject* o, int32_t joint) { return ObjectOf(o)->GetJointMatrixOrObject(joint); },
};

// A draw copy lives in the frame record's allocator; the record's reset
// tears it down, and the allocator's reset takes the memory.
class RtmDrawCopyRelease final : public Graphics::DrawCallback {
public:
    explicit RtmDrawCopyRelease(const Graphics::ModelObjectHandle& copy) : m_copy(copy) {}
    void OnDiscard() override
    {
        if (m_copy.object != nullptr && m_copy.control != nullptr)
            m_copy.control->destroy(m_copy.object);
        m_copy.object = nullptr;
    }

private:
    Graphics::ModelObjectHandle m_copy;
};

void ClearSuspended(const Graphics::ModelObjectHandle& handle)
{
    if (handle.object == nullptr)
        return;
    if (qmgl::CClothSet* cloth = handle.control->getClothSet(handle.object); cloth != nullptr)
        cloth->EnableTeleportCheck(false);
}

void DestroyHandle(Graphics::ModelObjectHandle* handle)
{
    if (handle->object != nullptr)
        Graphics::DestroyModelObject(handle);
    *handle = Graphics::ModelObjectHandle{};
}

Graphics::ModelReference ReferenceOf(const Graphics::ModelObjectHandle& handle)
{
    return Graphics::MakeFactoryModelReference(handle);
}

void SetModelTransparency(const Graphics::ModelObjectHandle& handle, float value)
{
    if (handle.object == nullptr)
        return;
    if (Graphics::GhostOperator* ghost = Graphics::GetGhostOperator(handle.object); ghost != nullptr)
        ghost->transparency = value;
}

void SetModelDarkness(const Graphics::ModelObjectHandle& handle, float value)
{
    if (handle.object == nullptr)
        return;
    if (Graphics::GhostOperator* ghost = Graphics::GetGhostOperator(handle.object); ghost != nullptr)
        ghost->darkness = value;
}

}  // namespace

RtmObject::RtmObject(qmgl::IMemoryAllocator* allocator, uint64_t objectKey)
    : m_objectMatrix(Math::IdentityMatrix()), m_allocator(allocator), m_attachment(this)
{
    key = objectKey;
    queries = &kRtmObjectQueries;
    m_bodyMotion.Init();
    m_partMotion.Init();
}

RtmObject* RtmObject::Create(qmgl::IMemoryAllocator* allocator, uint32_t objectClass, int16_t id)
{
    if (allocator == nullptr)
        return nullptr;
    void* memory = allocator->AllocateAligned(sizeof(RtmObject), alignof(RtmObject), &kRtmObjectTag);
    if (memory == nullptr)
        return nullptr;
    return ::new (memory) RtmObject(allocator, MakeRtmObjectKey(objectClass, id));
}

void RtmObject::Destroy(RtmObject* object)
{
    if (object == nullptr)
        return;
    qmgl::IMemoryAllocator* allocator = object->m_allocator;
    object->~RtmObject();
    allocator->Free(object);
}

RtmObject::~RtmObject()
{
    m_scriptOverride.clear();
    m_scriptValue.clear();
    m_shown.clear();
    DestroyParts();
    DestroyHandle(&m_model);
    DestroyWork();
}

void RtmObject::DestroyParts()
{
    for (size_t i = m_parts.size(); i-- > 0;)
        DestroyHandle(&m_parts[i]);
    m_parts.clear();
}

void RtmObject::DestroyWork()
{
    RtmObjectWork* work = m_work;
    qmgl::IMemoryAllocator* allocator = m_workAllocator;
    m_work = nullptr;
    m_workAllocator = nullptr;
    m_workKind = &kRtmNoWorkKind;
    if (work == nullptr)
        return;
    work->~RtmObjectWork();
    if (allocator != nullptr)
        allocator->Free(work);
}

void RtmObject::SetWork(RtmObjectWork* work, qmgl::IMemoryAllocator* allocator, const RtmWorkKind* kind)
{
    DestroyWork();
    m_work = work;
    m_workAllocator = allocator;
    m_workKind = work != nullptr && kind != nullptr ? kind : &kRtmNoWorkKind;
}

std::string RtmObject::GetSetName() const
{
    std::string name;
    GetRtmPackageEntryName(m_package, m_modelSetIndex, &name);
    return name;
}

void RtmObject::SetModelByName(System::ModelPackageResource* package, const char* name)
{
    const int64_t found = name != nullptr ? FindRtmPackageEntry(package, name) : -1;
    SetModelByIndex(package, found >= 0 ? static_cast<uint64_t>(found) : 0);
}

Graphics::ModelObjectHandle RtmObject::BuildModel(const Graphics::ModelObjectHandle* parent, uint64_t entry)
{
    const System::ModelPackageResource::Entry* record = m_package->GetEntry(entry);
    if (record == nullptr || record->model == nullptr)
        return {};
    const qmgl::CG1MModel* skeleton =
        parent != nullptr && parent->object != nullptr ? parent->object->modelData : nullptr;
    Graphics::ModelObjectHandle handle =
        Graphics::CreateModelObject(m_allocator, record->model, &kRtmObjectTag, record->morphs, nullptr, skeleton);
    if (handle.object != nullptr && parent != nullptr && parent->object != nullptr)
        handle.object->attachParent = parent->control->getRecord(parent->object);
    ClearSuspended(handle);
    return handle;
}

void RtmObject::SetModelByIndex(System::ModelPackageResource* package, uint64_t index)
{
    m_modelSetIndex = index;
    m_package = package;
    DestroyParts();
    DestroyHandle(&m_model);
    if (package == nullptr)
        return;
    const uint64_t n = CountRtmModelSetParts(package, index);
    m_parts.assign(n, Graphics::ModelObjectHandle{});
    m_shown.assign(n, 1);
    m_scriptValue.assign(n, 1);
    m_scriptOverride.assign(n, 0);
    m_model = BuildModel(nullptr, index);
    // Entries past the package stay empty handles.
    for (uint64_t i = 0; i < n; ++i)
        m_parts[i] = BuildModel(&m_model, index + 1 + i);
}

int32_t RtmObject::FindPartIndex(const char* name) const
{
    if (m_package == nullptr || name == nullptr)
        return -1;
    const int64_t found = FindRtmPackageEntry(m_package, GetSetName() + "_" + name);
    const int64_t part = found - static_cast<int64_t>(m_modelSetIndex) - 1;
    if (found < 0 || part < 0 || part >= static_cast<int64_t>(m_parts.size()))
        return -1;
    return static_cast<int32_t>(part);
}

const Graphics::ModelObjectHandle& RtmObject::GetPartHandle(uint64_t index) const
{
    // No parts: an empty handle, which every caller checks.
    if (m_parts.empty())
        return kEmptyHandle;
    return index < m_parts.size() ? m_parts[index] : m_parts[0];
}

bool RtmObject::IsPartDrawn(uint64_t i) const
{
    if (i >= m_shown.size())
        return false;
    return (m_scriptOverride[i] != 0 ? m_scriptValue[i] : m_shown[i]) == 1;
}

void RtmObject::SetMotion(const Animation::Motion* motion)
{
    m_bodyMotion.SetMotion(motion, 0.0f, 0.0f, 1.0f);
}

void RtmObject::SetPartMotion(const Animation::Motion* motion, const char* partName)
{
    m_partMotion.SetMotion(motion, 0.0f, 0.0f, 1.0f);
    m_partMotionTarget = kRtmMainModelTarget;
    if (m_package == nullptr)
        return;
    const std::string set = GetSetName();
    for (const char* special : kDefaultPartSets)
        if (set == special)
            partName = "default";
    const int32_t part = FindPartIndex(partName);
    if (part >= 0)
        m_partMotionTarget = static_cast<uint64_t>(part);
}

void RtmObject::AdvanceMotions(float t)
{
    m_bodyMotion.Update(t, t);
    m_partMotion.Update(t, t);
}

void RtmObject::Update(float dt)
{
    if (m_work != nullptr)
        m_work->Update(dt, this);
    else
        DefaultUpdate(dt);
}

void RtmObject::QueueDraw(void* frameRecord)
{
    if (m_work != nullptr)
        m_work->QueueDraw(frameRecord, this);
    else
        QueueDefaultDraw(frameRecord);
}

void RtmObject::DefaultUpdate(float dt)
{
    if (m_model.object == nullptr)
        return;
    const Graphics::ModelControlTable& control = *m_model.control;
    control.setBindPose(m_model.object);
    m_bodyMotionModel = ReferenceOf(m_model);
    m_bodyMotion.ApplyToModel(m_bodyMotionModel);
    // R x O x T: the position is applied after the origin, not turned by it.
    Math::Matrix44 rotation;
    Math::MatrixFromQuaternion(&rotation, m_rotation);
    const Math::Matrix44& origin = m_origin != nullptr ? *m_origin : Math::IdentityMatrix();
    Math::Matrix44 world = Math::MatrixMultiply(rotation, origin);
    world.r[3].x += m_position.x;
    world.r[3].y += m_position.y;
    world.r[3].z += m_position.z;
    m_worldMatrix = world;
    control.updateWorldMatrices(m_model.object, &world);
    // Models of each kind take the frame's step from their kind's field.
    Character::SetModelTimeStep(control.getKind(m_model.object), dt * m_timeScale);
    control.update(m_model.object, dt * m_timeScale);
    for (const Graphics::ModelObjectHandle& part : m_parts) {
        if (part.object == nullptr)
            continue;
        part.control->setBindPose(part.object);
        part.control->updateWorldMatrices(part.object, &Math::IdentityMatrix());
        part.control->update(part.object, dt * m_timeScale);
    }
    if (m_partMotionTarget == kRtmMainModelTarget) {
        m_partMotionModel = ReferenceOf(m_model);
        m_partMotion.ApplyToModel(m_partMotionModel);
    } else if (m_partMotionTarget < m_parts.size() && m_parts[m_partMotionTarget].object != nullptr) {
        m_partMotionModel = ReferenceOf(m_parts[m_partMotionTarget]);
        m_partMotion.ApplyToModel(m_partMotionModel);
    }
    Character::ApplyJointCorrections(m_model);
}

bool RtmObject::MeetsDrawConditions() const
{
    return m_model.object != nullptr && visible != 0 && transparent == 0 && hidden == 0;
}

qmgl::CModelObject* RtmObject::QueueCopy(void* frameRecord, const Graphics::ModelObjectHandle& model,
                                         qmgl::CModelObject* parent, qmgl::CLightSet* lights, bool ghost)
{
    auto* frame = static_cast<Graphics::RenderFrame*>(frameRecord);
    if (model.object == nullptr)
        return nullptr;
    const Graphics::ModelObjectHandle copy = model.control->clone(model.object, &frame->GetAllocator(), &kRtmObjectTag);
    if (copy.object == nullptr)
        return nullptr;
    void* memory = frame->GetAllocator().AllocateAligned(sizeof(RtmDrawCopyRelease), alignof(RtmDrawCopyRelease),
                                                         &kRtmObjectTag);
    if (memory == nullptr) {
        copy.control->destroy(copy.object);
        return nullptr;
    }
    frame->AddDrawCallback(::new (memory) RtmDrawCopyRelease(copy));
    if (parent != nullptr)
        copy.object->attachParent = parent;
    if (lights != nullptr)
        copy.object->SetLightSet(lights);
    if (ghost) {
        frame->QueueGhostModel(copy.object);
        return copy.object;
    }
    frame->QueueModel(copy.object);
    frame->QueueForwardModel(copy.object);
    frame->QueueShadowModel(copy.object);
    return copy.object;
}

void RtmObject::QueueCopies(void* frameRecord, qmgl::CLightSet* lights, bool ghost, bool shownOnly)
{
    qmgl::CModelObject* main = QueueCopy(frameRecord, m_model, nullptr, lights, ghost);
    if (main == nullptr)
        return;
    for (uint64_t i = 0; i < m_parts.size(); ++i)
        if (shownOnly ? m_shown[i] != 0 : IsPartDrawn(i))
            QueueCopy(frameRecord, m_parts[i], main, lights, ghost);
}

namespace {

qmgl::CLightSet* CreateFrameLightSet(void* frameRecord)
{
    auto* frame = static_cast<Graphics::RenderFrame*>(frameRecord);
    uint32_t descriptor = kRtmObjectLightSetDescriptor;
    qmgl::CLightSet* lights = qmgl::CLightSet::Create(&descriptor, &frame->GetAllocator());
    if (lights != nullptr)
        lights->SetMode(0);
    return lights;
}

}  // namespace

void RtmObject::QueueDefaultDraw(void* frameRecord)
{
    if (frameRecord == nullptr || !MeetsDrawConditions())
        return;
    QueueCopies(frameRecord, CreateFrameLightSet(frameRecord), false, false);
}

void RtmObject::QueueLitDraw(void* frameRecord, const Game::Light::LocalLightEntry& light,
                             const Math::Matrix44& reference, bool ghost, bool shownOnly)
{
    if (frameRecord == nullptr || !MeetsDrawConditions())
        return;
    qmgl::CLightSet* lights = CreateFrameLightSet(frameRecord);
    if (lights != nullptr) {
        // The same entry as both ends of the handle's fade: no blend.
        Game::Light::LocalLightHandle handle;
        handle.Retarget(&light);
        handle.Retarget(&light);
        handle.Apply(reference, lights);
    }
    QueueCopies(frameRecord, lights, ghost, shownOnly);
}

float RtmObject::GetTransparency() const
{
    if (m_model.object == nullptr)
        return 0.0f;
    const Graphics::GhostOperator* ghost = Graphics::GetGhostOperator(m_model.object);
    return ghost != nullptr ? ghost->transparency : 0.0f;
}

void RtmObject::SetTransparency(float value)
{
    transparent = value < kRtmTransparentBelow ? 1 : 0;
    SetModelTransparency(m_model, value);
    for (const Graphics::ModelObjectHandle& part : m_parts)
        SetModelTransparency(part, value);
}

float RtmObject::GetDarkness() const
{
    if (m_model.object == nullptr)
        return 0.0f;
    const Graphics::GhostOperator* ghost = Graphics::GetGhostOperator(m_model.object);
    return ghost != nullptr ? ghost->darkness : 0.0f;
}

void RtmObject::SetDarkness(float value)
{
    SetModelDarkness(m_model, value);
    for (const Graphics::ModelObjectHandle& part : m_parts)
        SetModelDarkness(part, value);
}

Math::Matrix44 RtmObject::GetJointMatrixOrObject(int32_t joint) const
{
    if (m_model.object == nullptr)
        return m_objectMatrix;
    const Math::Matrix44* m = m_model.control->getJointMatrix(m_model.object, joint);
    return m != nullptr ? *m : m_objectMatrix;
}

void RtmObject::RtmObjectAttachment::GetMatrix(int32_t joint, Math::Matrix44* out) const
{
    *out = m_object->GetJointMatrixOrObject(joint);
}

void RtmObject::RtmObjectAttachment::GetInverseMatrix(int32_t joint, Math::Matrix44* out) const
{
    Math::Vector4 determinant;
    *out = Math::MatrixInverse(&determinant, m_object->GetJointMatrixOrObject(joint));
}

void RtmObject::RtmObjectAttachment::MultiplyMatrix(int32_t joint, Math::Matrix44* out,
                                                    const Math::Matrix44& offset) const
{
    *out = Math::MatrixMultiply(offset, m_object->GetJointMatrixOrObject(joint));
}

void RtmObject::RtmObjectAttachment::GetTransform(int32_t joint, Math::Matrix44* out) const
{
    GetMatrix(joint, out);
}

void RemoveRtmClothShapesOf(RtmObject* object, qmgl::IModelAttachment* attachment)
{
    if (object == nullptr || !object->HasModel())
        return;
    if (qmgl::CClothSet* cloth = object->GetModel().control->getClothSet(object->GetModel().object))
        cloth->RemoveCollisionShapesOf(attachment);
    for (uint64_t i = 0; i < object->GetPartCount(); ++i) {
        const Graphics::ModelObjectHandle& part = object->GetPartHandle(i);
        if (part.object == nullptr)
            continue;
        if (qmgl::CClothSet* cloth = part.control->getClothSet(part.object))
            cloth->RemoveCollisionShapesOf(attachment);
    }
}

RtmObject* AsRtmObject(Game::GameObject* object)
{
    if (object == nullptr || object->GetTag() != kRtmEventObjectTag)
        return nullptr;
    return static_cast<RtmObject*>(object);
}

}  // namespace Rtm
