#include "rtm/object/rtm_object_timeline.h"

#include <new>

#include "character/motion/animation/animation_pack_data.h"
#include "effect/data/effect_data_resource.h"
#include "effect/effect_manager.h"
#include "item/equipment/costume_data.h"
#include "qmgl/core/memory_allocator.h"
#include "rtm/object/rtm_character_work.h"
#include "rtm/rtm_effect_slots.h"
#include "rtm/object/rtm_flashlight_work.h"
#include "rtm/rtm_hold_resource.h"
#include "rtm/object/rtm_item_work.h"
#include "rtm/rtm_motion_pack_resource.h"
#include "rtm/object/rtm_work_choice.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_id_helper.h"
#include "system/loadset/load_set_manager.h"
#include "system/memory/arenas.h"
#include "system/milestone_report.h"
#include "system/resource/file/file_data_resource.h"
#include "system/resource/model_package_resource.h"
#include "system/resource/texture_data_resource.h"

namespace Rtm {

namespace {

constexpr qmgl::S_ALLOCATION_TAG kTimelineWorkTag{48, 0};
// Window slack of the key walk, in frames.
constexpr float kKeySlack = 0.1f;
constexpr float kEndLead = 0.5f;
constexpr float kFramesPerSecond = 30.0f;

// Footwear pairs by character type: the second part shows exactly when a
// key hides the first.
struct FootwearRow {
    int32_t type;
    const char* footwear;
    const char* under;
};
constexpr FootwearRow kFootwear[] = {
    {1, "P_boots_dry", "P_socks_dry"}, {2, "P_shoes", "P_foot"}, {6, "P_shoes", "P_foot"},
    {9, "P_shoes", "P_foot"},          {3, "P_shoes_dry", "P_socks_dry"}, {4, "P_shoes", "P_sox"},
    {10, "P_boots", "P_sox"},
};

template <class W, class... Args>
W* NewWork(Args&&... args)
{
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    void* memory = arena != nullptr ? arena->AllocateAligned(sizeof(W), alignof(W), &kTimelineWorkTag) : nullptr;
    return memory != nullptr ? ::new (memory) W(std::forward<Args>(args)...) : nullptr;
}

const LoadSet* LiveReadySet(int32_t index)
{
    System::LoadSetManager* manager = System::LoadSetManager::GetInstance();
    if (manager == nullptr || index < 0 || index == static_cast<int32_t>(kRtmNoLoadSet))
        return nullptr;
    const LoadSet* set = manager->FindLoadSet(static_cast<uint32_t>(index), 0);
    return set != nullptr && set->IsReady() ? set : nullptr;
}

}  // namespace

RtmObjectTimeline::RtmObjectTimeline(qmgl::IMemoryAllocator* allocator) : RtmTimelineBase(allocator) {}

RtmObjectTimeline::~RtmObjectTimeline()
{
    Release();
    m_effectHandles.clear();
    DropResources();
    m_modelName.clear();
    m_objectName.clear();
    if (m_object != nullptr) {
        DropRtmClothCollisionsOf(m_object);
        RtmObject::Destroy(m_object);
        m_object = nullptr;
    }
    m_keys.clear();
}

void RtmObjectTimeline::DropResources()
{
    HoldRtmResource(m_package, static_cast<System::ModelPackageResource*>(nullptr));
    HoldRtmResource(m_effectData, static_cast<Effect::EffectDataResource*>(nullptr));
    HoldRtmResource(m_animationPack, static_cast<RtmAnimationPackResource*>(nullptr));
    HoldRtmResource(m_motionPack, static_cast<RtmMotionPackResource*>(nullptr));
}

RtmCharacterWork* RtmObjectTimeline::GetCharacterWork() const
{
    return m_object != nullptr ? m_object->GetWorkAs<RtmCharacterWork>(kRtmCharacterWorkKind) : nullptr;
}

void RtmObjectTimeline::Setup(const RtmBlock& entry, RtmMotionPackResource* pack)
{
    HoldRtmResource(m_motionPack, pack);
    RtmObjectEntry read;
    // A malformed entry makes no object and no keys.
    if (!ReadRtmObjectEntry(entry, &read)) {
        m_keys.clear();
        return;
    }
    System::LoadSetIdHelper* ids = System::LoadSetIdHelper::GetInstance();
    m_modelName = read.modelName;
    int32_t set = ids->FindObjectLoadSet(read.modelName.c_str());
    if (set != System::kNoLoadSet && CostumeData::GetInstance()->FindEntry(set))
        if (const char* name = ids->GetObjectName(set); name != nullptr)
            m_modelName = name;
    m_objectName = read.objectName;
    CreateObject(m_modelName, read.id);
    if (m_object != nullptr) {
        m_object->SetPosition(Math::Vector4{read.position[0], read.position[1], read.position[2], 1.0f});
        m_object->SetRotation(Math::Quaternion{read.rotation[0], read.rotation[1], read.rotation[2], read.rotation[3]});
    }
    m_keys = std::move(read.keys);
}

void RtmObjectTimeline::RefreshCharacterLoadSet()
{
    System::LoadSetIdHelper* ids = System::LoadSetIdHelper::GetInstance();
    const int32_t index = static_cast<int32_t>(m_characterLoadSet);
    const int32_t character = FindWornCharacterLoadSet(ids->GetObjectCharacterId(index));
    if (LiveReadySet(character) != nullptr)
        m_characterLoadSet = static_cast<uint32_t>(character);
}

void RtmObjectTimeline::CreateObject(const std::string& modelName, int16_t id)
{
    const int32_t set = System::LoadSetIdHelper::GetInstance()->FindObjectLoadSet(modelName.c_str());
    m_characterLoadSet = static_cast<uint32_t>(set);
    if (set != System::kNoLoadSet)
        RefreshCharacterLoadSet();
    const RtmObjectChoice choice = ChooseRtmObject(modelName);
    if (m_object != nullptr) {
        DropRtmClothCollisionsOf(m_object);
        RtmObject::Destroy(m_object);
    }
    m_object = RtmObject::Create(GetAllocator(), choice.objectClass, id);
    if (m_object == nullptr)
        return;
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    switch (choice.work) {
    case RtmWorkChoice::kFlashLight:
        if (RtmFlashLightWork* work = NewWork<RtmFlashLightWork>(1); work != nullptr) {
            m_object->SetWork(work, arena, &kRtmFlashLightWorkKind);
            work->enabled = 1;
            System::LoadSetManager* manager = System::LoadSetManager::GetInstance();
            const LoadSet* common = manager != nullptr ? manager->FindLoadSet(kRtmFlashLightLoadSet, 0) : nullptr;
            const System::TextureDataResource* data = common != nullptr ? common->FindFlashLightData() : nullptr;
            if (data != nullptr) {
                work->SetTextureList(data->GetTextureSet());
                work->CreateEffect(m_object);
                System::ReportMilestone("cutscene: the flashlight takes the common textures, its effect %s",
                                        work->effectHandle != -1 ? "made" : "refused");
            }
        }
        break;
    case RtmWorkChoice::kItem:
        if (RtmItemWork* work = NewWork<RtmItemWork>(); work != nullptr)
            m_object->SetWork(work, arena, &kRtmItemWorkKind);
        break;
    case RtmWorkChoice::kCharacter:
        if (RtmCharacterWork* work = NewWork<RtmCharacterWork>(choice.characterType); work != nullptr) {
            work->isGhost = choice.isGhost;
            m_object->SetWork(work, arena, &kRtmCharacterWorkKind);
        }
        break;
    }
}

bool RtmObjectTimeline::HasEndedBy(float frame) const
{
    for (const RtmObjectKey& key : m_keys)
        if (key.end > frame)
            return false;
    return true;
}

void RtmObjectTimeline::QueueDraw(void* frameRecord)
{
    if (m_object != nullptr)
        m_object->QueueDraw(frameRecord);
}

void RtmObjectTimeline::BeginKey(const RtmObjectKey& key, float upto)
{
    std::vector<uint8_t>& shown = m_object->PartShown();
    for (uint8_t& flag : shown)
        flag = 1;
    const uint32_t motions = m_motionPack != nullptr ? m_motionPack->GetMotionCount() : 0;
    if (key.motion >= 0 && static_cast<uint32_t>(key.motion) < motions)
        m_object->SetMotion(m_motionPack->GetMotion(static_cast<uint32_t>(key.motion)));
    if (key.partMotion >= 0 && static_cast<uint32_t>(key.partMotion) < motions)
        m_object->SetPartMotion(m_motionPack->GetMotion(static_cast<uint32_t>(key.partMotion)), "dummy");
    (void)upto;
    for (const std::string& name : key.hiddenParts) {
        if (name.empty())
            continue;
        const int32_t part = m_object->FindPartIndex(name.c_str());
        if (part >= 0)
            shown[static_cast<size_t>(part)] = 0;
    }
    if (GetCharacterWork() != nullptr)
        ApplyFootwear();
}

void RtmObjectTimeline::ApplyFootwear()
{
    const int32_t type = GetCharacterWork()->GetCharacterType();
    for (const FootwearRow& row : kFootwear) {
        if (row.type != type)
            continue;
        const int32_t footwear = m_object->FindPartIndex(row.footwear);
        const int32_t under = m_object->FindPartIndex(row.under);
        if (footwear >= 0 && under >= 0) {
            std::vector<uint8_t>& shown = m_object->PartShown();
            shown[static_cast<size_t>(under)] = shown[static_cast<size_t>(footwear)] != 0 ? 0 : 1;
        }
        return;
    }
}

void RtmObjectTimeline::Update(float frame, float step)
{
    if (m_object == nullptr || m_package == nullptr || !m_package->IsSetUp())
        return;
    if (!m_object->HasModel()) {
        SetupModel();
        return;
    }
    UpdateMaskEffects();
    const float upto = frame + step;
    float last = -1.0f;
    int32_t visible = 0;
    bool began = false;
    bool characterBegan = false;
    float advance = 0.0f;
    RtmCharacterWork* character = GetCharacterWork();
    for (const RtmObjectKey& key : m_keys) {
        if (frame + kKeySlack <= key.start && key.start < upto + kKeySlack && key.start >= last) {
            BeginKey(key, upto);
            began = true;
            advance = (upto - key.start) / kFramesPerSecond;
            last = key.start;
            characterBegan = characterBegan || character != nullptr;
        }
        if (upto <= key.end - kEndLead + kKeySlack && key.start - kKeySlack <= upto && last <= key.start) {
            visible = 1;
            last = key.start;
        }
        if (frame + kKeySlack <= key.end && key.end < upto + kKeySlack && last <= key.start) {
            if (character != nullptr)
                character->RequestClothSimulationOff();
            visible = 0;
        }
    }
    m_object->visible = visible;
    if (visible == 0)
        return;
    if (characterBegan && character != nullptr)
        character->RequestClothSimulationOn();
    m_object->AdvanceMotions(began ? advance : step / kFramesPerSecond);
    m_object->Update(step / kFramesPerSecond);
}

void RtmObjectTimeline::Release()
{
    m_keys.clear();
    DestroyEffects();
    if (RtmCharacterWork* character = GetCharacterWork(); character != nullptr) {
        // The object, the names and the resources stay until destruction.
        if (m_animationPack == nullptr)
            return;
        const int32_t slot = CharacterEffectDataSlot(character->GetCharacterType());
        if (slot != -1)
            Effect::Manager::GetInstance()->ReleaseEffectData(slot, 0);
    }
    if (m_object != nullptr) {
        DropRtmClothCollisionsOf(m_object);
        RtmObject::Destroy(m_object);
        m_object = nullptr;
    }
    m_modelName.clear();
    m_objectName.clear();
    DropResources();
    m_keys.clear();
}

}  // namespace Rtm
