#include "rtm/object/rtm_character_work.h"

#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "item/equipment/costume_data.h"
#include "graphics/model/game_model_object.h"
#include "graphics/postfx/post_effect_param_container.h"
#include "graphics/postfx/post_effect_builtin_requests.h"
#include "graphics/postfx/post_effect_manager.h"
#include "graphics/postfx/post_effect_switches.h"
#include "qmgl/cloth/cloth_part.h"
#include "qmgl/cloth/cloth_set.h"
#include "qmgl/cloth/collision/cloth_shape_source.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "system/resource/model_package_resource.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/core/memory_allocator.h"
#include "rtm/object/rtm_item_work.h"
#include "rtm/object/rtm_object.h"
#include "rtm/object/rtm_package_names.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_id_helper.h"
#include "system/loadset/load_set_manager.h"
#include "system/memory/arenas.h"
#include "system/milestone_report.h"

namespace Rtm {

namespace {

constexpr qmgl::S_ALLOCATION_TAG kCharacterWorkTag{48, 0};
// Local-light keys of ghosts and of everything else.
constexpr uint32_t kGhostLightKey = 30;
constexpr uint32_t kCharacterLightKey = 1;
// Wind parameter rows a character starts with.
constexpr Math::Vector4 kWindParamDefaults[2] = {{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 0.0f, 1.0f, 0.0f}};
// The first five part lists of a cloth set carry a gravity.
constexpr uint32_t kGravityLists = 5;
constexpr float kGravity = 980.0f;
constexpr float kCharacterDegrees = 3.14159265358979f / 180.0f;
constexpr float kCharacterNearZero = 1.1920929e-05f;
// A costume item's object id steps by this per item attached.
constexpr int32_t kCostumeItemIdStep = 16;
// A main model needs this many joints before its joint 2 places the lights.
constexpr uint32_t kLightJointMinimum = 25;
constexpr int32_t kLightReferenceJoint = 2;

Math::Vector4 Rotated(const Math::Vector4& angles, const Math::Vector4& v)
{
    Math::Quaternion q;
    Math::QuaternionFromEuler(&q, Math::Vector4{angles.x * kCharacterDegrees, angles.y * kCharacterDegrees, angles.z * kCharacterDegrees, 0.0f});
    Math::Vector4 out;
    Math::QuaternionRotateVector(&out, q, v);
    return out;
}

qmgl::CClothSet* ClothOf(const Graphics::ModelObjectHandle& model)
{
    return model.object != nullptr ? model.control->getClothSet(model.object) : nullptr;
}

// The matrix with its rotation rows and translation only.
Math::Matrix44 RigidPart(const Math::Matrix44& m)
{
    Math::Matrix44 out = m;
    out.r[0].w = out.r[1].w = out.r[2].w = 0.0f;
    out.r[3].w = 1.0f;
    return out;
}

}  // namespace

const Math::Vector4 kRtmGhostParamDefaults[kRtmGhostParamRows] = {
    {1.0f, 10.0f, 0.0f, 0.01f},      {5.0f, 32.0f, 2.0f, 13.0f}, {64.0f, 0.6f, 0.4f, 0.003f},
    {100.0f, 500.0f, 100000.0f, 0.0f}, {0.5f, 0.4f, 0.4f, 0.5f},  {2.5f, 0.6f, 0.5f, 0.3f},
    {9.0f, 0.8f, 0.2f, 0.0f},        {0.0f, 0.0f, 0.0f, 0.0f},   {0.0f, 0.0f, 0.0f, 0.0f},
};

RtmCharacterWork::RtmCharacterWork(int32_t characterType) : m_characterType(characterType)
{
    m_localLight = *Game::Light::LocalLightDataResource::FindOrDefault(kCharacterLightKey, nullptr);
    m_windParams[0] = kWindParamDefaults[0];
    m_windParams[1] = kWindParamDefaults[1];
}

RtmCharacterWork::~RtmCharacterWork()
{
    DestroyItemObjects();
}

void RtmCharacterWork::DestroyItemObjects()
{
    for (CostumeItem& item : m_costumeItems)
        RtmObject::Destroy(item.object);
    m_costumeItems.clear();
}

void RtmCharacterWork::SetWetRate(float rate)
{
    m_wetRate = rate > 1.0f ? 1.0f : rate > 0.0f ? rate : 0.0f;
}

void RtmCharacterWork::SetWindParams(const Math::Vector4 params[2])
{
    m_windParams[0] = params[0];
    m_windParams[1] = params[1];
}

void RtmCharacterWork::ReloadLocalLight()
{
    m_localLight =
        *Game::Light::LocalLightDataResource::FindOrDefault(isGhost != 0 ? kGhostLightKey : kCharacterLightKey, nullptr);
}

void RtmCharacterWork::RequestClothIdle(float seconds)
{
    clothIdleTime = seconds;
    m_resetPending = 1;
    m_preRollPending = 1;
}

void RtmCharacterWork::RequestClothSimulationOn()
{
    m_simulationOnPending = 1;
    m_simulationOffPending = 0;
}

void RtmCharacterWork::RequestClothSimulationOff()
{
    m_simulationOnPending = 0;
    m_simulationOffPending = 1;
}

void RtmCharacterWork::RequestClothSimulationOffAfterUpdate()
{
    m_simulationOffAfterPending = 1;
}

template <class Visit>
void RtmCharacterWork::ForEachClothSet(RtmObject* object, Visit visit)
{
    if (!object->HasModel())
        return;
    if (qmgl::CClothSet* cloth = ClothOf(object->GetModel()); cloth != nullptr)
        visit(cloth);
    for (uint64_t i = 0; i < object->GetPartCount(); ++i)
        if (qmgl::CClothSet* cloth = ClothOf(object->GetPartHandle(i)); cloth != nullptr)
            visit(cloth);
}

void RtmCharacterWork::ApplyGravity(RtmObject* object)
{
    const Math::Vector4 down = Rotated(gravityAngles, Math::Vector4{0.0f, -1.0f, 0.0f, 0.0f});
    const float s = gravityScale * kGravity;
    const Math::Vector4 gravity{down.x * s, down.y * s, down.z * s, down.w * s};
    ForEachClothSet(object, [&gravity](qmgl::CClothSet* cloth) {
        for (uint32_t list = 0; list < kGravityLists; ++list)
            for (uint32_t i = 0; i < cloth->GetCount(list); ++i)
                if (qmgl::CClothPart* part = cloth->GetPart(list, i); part != nullptr)
                    part->SetGravity(gravity);
    });
}

void RtmCharacterWork::CopyClothCollision(RtmObject* object, RtmObject* other)
{
    const System::ModelPackageResource* package = other != nullptr ? other->GetPackage() : nullptr;
    if (package == nullptr)
        return;
    qmgl::IModelAttachment* attachment = other->GetAttachment();
    int32_t added = 0;
    ForEachClothSet(object, [package, attachment, &added](qmgl::CClothSet* cloth) {
        for (uint64_t entry = 0; entry < package->GetEntryCount(); ++entry) {
            const System::ModelPackageResource::Entry* record = package->GetEntry(entry);
            const uint8_t* table = record != nullptr && record->model != nullptr
                                       ? record->model->GetCollisionShapeGroups()
                                       : nullptr;
            qmgl::ClothShapeGroupView group;
            for (int32_t g = 0; qmgl::GetClothShapeGroup(table, g, &group); ++g)
                for (uint32_t i = 0; i < group.count; ++i, ++added)
                    cloth->AddCollisionShape(group.Shape(i), attachment);
        }
    });
    if (added > 0)
        System::ReportMilestone("cutscene: character type %d's cloth takes %d collision shape(s) of another object",
                                static_cast<int>(m_characterType), static_cast<int>(added));
}

void RtmCharacterWork::ResetClothControls(RtmObject* object)
{
    windAngles = Math::Vector4{};
    m_windParams[0] = kWindParamDefaults[0];
    m_windParams[1] = kWindParamDefaults[1];
    gravityAngles = Math::Vector4{};
    gravityScale = 1.0f;
    ApplyGravity(object);
}

void RtmCharacterWork::Update(float dt, RtmObject* object)
{
    ApplyWetParts(object);
    if (object->HasModel()) {
        ApplyModelWind(object->GetModel(), *this);
        for (uint64_t i = 0; i < object->GetPartCount(); ++i)
            ApplyModelWind(object->GetPartHandle(i), *this);
    }
    if (m_resetPending != 0)
        ForEachClothSet(object, [](qmgl::CClothSet* cloth) {
            cloth->Reset();
            cloth->SetCollisionGroupEnabled(1, 0);
        });
    if (m_simulationOffPending != 0) {
        ForEachClothSet(object, [](qmgl::CClothSet* cloth) { cloth->SetHold(0); });
        m_simulationOffPending = 0;
    }
    if (m_simulationOnPending != 0) {
        ForEachClothSet(object, [](qmgl::CClothSet* cloth) { cloth->SetHold(1); });
        m_simulationOnPending = 0;
    }
    RtmObjectWork::Update(dt, object);
    if (m_resetPending != 0) {
        ForEachClothSet(object, [](qmgl::CClothSet* cloth) { cloth->SetCollisionGroupEnabled(1, 1); });
        m_resetPending = 0;
    }
    if (m_preRollPending != 0) {
        const float t = clothIdleTime;
        int32_t steps = 0;
        ForEachClothSet(object, [t, &steps](qmgl::CClothSet* cloth) {
            ForEachRtmClothPreRollStep(t, [cloth, &steps](float step) {
                cloth->Update(step);
                ++steps;
            });
        });
        if (steps > 0)
            System::ReportMilestone("cutscene: character type %d pre-rolls its cloth by %g s, %d step(s)",
                                    static_cast<int>(m_characterType), static_cast<double>(t), static_cast<int>(steps));
        m_preRollPending = 0;
    }
    if (m_simulationOffAfterPending != 0) {
        int32_t held = 0;
        ForEachClothSet(object, [&held](qmgl::CClothSet* cloth) {
            cloth->SetHold(0);
            ++held;
        });
        if (held > 0)
            System::ReportMilestone("cutscene: character type %d holds its cloth, %d set(s)",
                                    static_cast<int>(m_characterType), static_cast<int>(held));
        m_simulationOffAfterPending = 0;
    }
    if (object->HasModel())
        object->SetObjectMatrix(object->GetJointMatrixOrObject(1));
    if (ghostParamDirty != 0 && isGhost != 0 && ghostFilterOff == 0 && object->HasModel()) {
        PostGhostParams(object, kRtmGhostParamDefaults, ghostParamLevel, true, 0.0f, ghostParamLevel);
        ghostParamDirty = 0;
    }
    for (CostumeItem& item : m_costumeItems) {
        item.parent = object->HasModel() ? RigidPart(object->GetJointMatrixOrObject(item.joint))
                                         : object->GetObjectMatrix();
        item.object->SetOrigin(&item.parent);
        item.object->visible = object->visible;
        item.object->Update(dt);
    }
}

const Math::Vector4* RtmCharacterWork::CharacterGhostBlock() const
{
    const Graphics::PostEffectParamContainer* container = Graphics::PostEffectParamContainer::GetInstance();
    const uint8_t* block =
        container != nullptr && m_characterType >= 0 ? container->GetGhostParams(static_cast<uint32_t>(m_characterType), 0)
                                                     : nullptr;
    return block != nullptr ? reinterpret_cast<const Math::Vector4*>(block) : kRtmGhostParamDefaults;
}

void RtmCharacterWork::PostGhostParams(const RtmObject* object, const Math::Vector4* base, float y, bool keepZ,
                                       float z, float w)
{
    Math::Vector4 block[kRtmGhostParamRows];
    for (int32_t row = 0; row < 8; ++row)
        block[row] = base[row];
    block[8] = Math::Vector4{};
    for (int32_t row = 4; row <= 6; ++row) {
        block[row].x *= ghostDistortScale;
        block[row].y = y;
        if (!keepZ)
            block[row].z = z;
        block[row].w = w;
    }
    const uint64_t key = object->GetKey();
    std::memcpy(static_cast<void*>(&block[8]), &key, sizeof key);
    Graphics::PostEffect::RequestParams(kRtmGhostParamCategory, block, kRtmGhostParamId, 0.0f);
}

void RtmCharacterWork::SubmitGhostParamsA(RtmObject* object)
{
    if (isGhost == 0 || !object->HasModel())
        return;
    PostGhostParams(object, CharacterGhostBlock(), 0.0f, false, 0.0f, ghostParamLevel);
    ghostParamDirty = 1;
}

void RtmCharacterWork::SubmitGhostParamsB(RtmObject* object)
{
    if (isGhost == 0 || !object->HasModel())
        return;
    PostGhostParams(object, CharacterGhostBlock(), ghostParamLevel, false, ghostParamLevel, 0.0f);
    ghostParamDirty = 1;
}

const RtmCharacterWork::WetParts& RtmCharacterWork::FindWetParts(RtmObject* object)
{
    System::ModelPackageResource* package = object->GetPackage();
    if (m_wetParts.package == package && m_wetParts.set == object->GetModelSetIndex())
        return m_wetParts;
    m_wetParts = WetParts{package, object->GetModelSetIndex()};
    const std::string base = object->GetSetName();
    // A found entry's part index: its entry minus the set's minus 1.
    const int64_t first = static_cast<int64_t>(object->GetModelSetIndex()) + 1;
    auto part = [&](const char* suffix) {
        const int64_t entry = FindRtmPackageEntry(package, base + suffix);
        return entry >= 0 ? entry - first : int64_t{-1};
    };
    const bool bothFound = FindRtmPackageEntry(package, base + "_P_dry") >= 0 &&
                           FindRtmPackageEntry(package, base + "_P_wet") >= 0;
    m_wetParts.pair = bothFound;
    if (bothFound) {
        m_wetParts.dry = part("_P_dry");
        m_wetParts.wet = part("_P_wet");
    } else {
        m_wetParts.fallback = part("_default");
    }
    return m_wetParts;
}

void RtmCharacterWork::ApplyWetParts(RtmObject* object)
{
    if (object->GetPackage() == nullptr)
        return;
    const bool wet = m_wetRate >= 1.0f;
    const WetParts& parts = FindWetParts(object);
    std::vector<uint8_t>& shown = object->PartShown();
    const int64_t count = static_cast<int64_t>(shown.size());
    if (parts.pair) {
        if (parts.dry >= 0 && parts.dry < count)
            shown[static_cast<size_t>(parts.dry)] = wet ? 0 : 1;
        if (parts.wet >= 0 && parts.wet < count)
            shown[static_cast<size_t>(parts.wet)] = wet ? 1 : 0;
        if (parts.dry >= 0)
            ApplyModelWetParams(object->GetPartHandle(static_cast<uint64_t>(parts.dry)), *this);
        if (parts.wet >= 0)
            ApplyModelWetParams(object->GetPartHandle(static_cast<uint64_t>(parts.wet)), *this);
        return;
    }
    if (parts.fallback >= 0)
        ApplyModelWetParams(object->GetPartHandle(static_cast<uint64_t>(parts.fallback)), *this);
    else
        ApplyModelWetParams(object->GetModel(), *this);
}

void RtmCharacterWork::QueueDraw(void* frameRecord, RtmObject* object)
{
    if (!object->MeetsDrawConditions())
        return;
    const Graphics::ModelObjectHandle& model = object->GetModel();
    const Graphics::GameModelState* state = Graphics::GetGameModelState(model.object);
    const bool jointLit = state != nullptr && state->jointMatrixCount >= kLightJointMinimum;
    const Math::Matrix44 reference =
        jointLit ? RigidPart(object->GetJointMatrixOrObject(kLightReferenceJoint)) : object->GetObjectMatrix();
    const bool ghost = Graphics::IsGhostPassEnabled() && isGhost != 0 && ghostFilterOff == 0;
    object->QueueLitDraw(frameRecord, m_localLight, reference, ghost, false);
    for (CostumeItem& item : m_costumeItems)
        item.object->QueueDraw(frameRecord);
}

void RtmCharacterWork::AttachCostumeItems(RtmObject* object, int16_t objectId)
{
    if (!CostumeData::HasCostume(m_characterType))
        return;
    CostumeData* costumes = CostumeData::GetInstance();
    if (costumes == nullptr)
        return;
    std::vector<CostumePart> parts;
    costumes->CollectCostumeParts(m_characterType, parts);
    System::LoadSetIdHelper* ids = System::LoadSetIdHelper::GetInstance();
    for (const CostumePart& part : parts) {
        CreateItemObject(object, objectId, ids->FindItemLoadSet(part.itemId), part.attachCode);
        const size_t length = strnlen(part.name, sizeof part.name);
        if (length < 2)
            continue;
        const std::string name(part.name + 1, length - 1);
        const int32_t index = object->FindPartIndex(name.c_str());
        if (index >= 0 && static_cast<uint64_t>(index) < object->GetPartCount()) {
            object->PartScriptValue()[static_cast<size_t>(index)] = 0;
            object->PartScriptOverride()[static_cast<size_t>(index)] = 1;
        }
    }
}

void RtmCharacterWork::CreateItemObject(RtmObject* object, int16_t objectId, int32_t itemLoadSet, int32_t joint)
{
    System::LoadSetManager* manager = System::LoadSetManager::GetInstance();
    const LoadSet* set = manager != nullptr && itemLoadSet >= 0 ? manager->FindLoadSet(static_cast<uint32_t>(itemLoadSet), 0)
                                                                : nullptr;
    if (set == nullptr || !set->IsReady())
        return;
    System::ModelPackageResource* package = set->FindModelInChain();
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    if (package == nullptr || arena == nullptr)
        return;
    const int32_t id = objectId + kCostumeItemIdStep * static_cast<int32_t>(m_costumeItems.size());
    RtmObject* item = RtmObject::Create(object->GetAllocator(), kRtmObjectClassCostumeItem, static_cast<int16_t>(id));
    if (item == nullptr)
        return;
    void* memory = arena->AllocateAligned(sizeof(RtmItemWork), alignof(RtmItemWork), &kCharacterWorkTag);
    if (memory != nullptr)
        item->SetWork(::new (memory) RtmItemWork(), arena, &kRtmItemWorkKind);
    item->SetModelByIndex(package, 0);
    m_costumeItems.push_back(CostumeItem{item, joint, Math::IdentityMatrix()});
}

void ApplyModelWind(const Graphics::ModelObjectHandle& model, const RtmCharacterWork& work)
{
    Graphics::WindOperator* wind = model.object != nullptr ? Graphics::GetWindOperator(model.object) : nullptr;
    if (wind == nullptr)
        return;
    const Math::Vector4* p = work.GetWindParams();
    wind->wind.SetParams(qmgl::S_WIND_PARAMS{p[0].x, p[0].y, p[0].z, p[0].w, p[1].x, p[1].y, p[1].z, p[1].w});
    Math::Vector4 direction = Rotated(work.windAngles, Math::Vector4{0.0f, 0.0f, 1.0f, 0.0f});
    const float squared = direction.x * direction.x + direction.y * direction.y + direction.z * direction.z;
    if (!(squared < kCharacterNearZero)) {
        const float inverse = 1.0f / std::sqrt(squared);
        direction = Math::Vector4{direction.x * inverse, direction.y * inverse, direction.z * inverse, 0.0f};
    }
    const float d[3] = {direction.x, direction.y, direction.z};
    wind->wind.SetDirection(d, 0.0f);
    wind->wind.CopyPhase(qmgl::S_WIND_PHASE{});
}

void ApplyModelWetParams(const Graphics::ModelObjectHandle& model, const RtmCharacterWork& work)
{
    Graphics::WetOperator* wet = model.object != nullptr ? Graphics::GetWetOperator(model.object) : nullptr;
    if (wet == nullptr)
        return;
    const bool f = work.GetWetFlag() != 0;
    const float r = work.GetWetRate();
    Math::Vector4* v = wet->values;
    // The lanes the shaders do not read are written 0.
    v[0] = {0.3f, 0.3f, 0.3f, 1.0f};
    v[1] = f ? Math::Vector4{1.0f, 1.0f, 1.0f, 1.0f} : Math::Vector4{};
    v[2] = {r, f ? r : 0.0f, 0.0f, 0.0f};
    v[3] = {0.3f, 0.3f, 0.3f, 1.0f};
    v[4] = {r, 0.0f, 0.0f, 0.0f};
    v[5] = f ? Math::Vector4{0.0f, 0.0f, 0.0f, 2.0f} : Math::Vector4{1.0f, 1.0f, 1.0f, 0.0f};
    v[6] = {0.5f, 0.5f, 0.5f, 0.0f};
    v[7] = {16.0f, 16.0f, 16.0f, 0.0f};
    v[8] = {};
    v[9] = {r, 128.0f, 1.0f, 0.0f};
}

}  // namespace Rtm
