// The object timeline's preparation: whether the object needs its model for
// the coming frames, the requests for it (the character's load set through
// the in-game cutscene manager, or the package file through the first
// resource loader), the model's build once it is there, and the
// character's effects.
#include <cstdio>
#include <string_view>

#include "character/character_load_set_resources.h"
#include "character/character_queries.h"
#include "character/motion/animation/animation_pack_data.h"
#include "effect/character/effect_character_slots.h"
#include "effect/data/effect_data_load_set.h"
#include "effect/data/effect_data_resource.h"
#include "effect/effect_kinds.h"
#include "effect/effect_manager.h"
#include "game/cutscene/cutscene_services.h"
#include "graphics/model/game_model_object.h"
#include "item/equipment/costume_data.h"
#include "qmgl/model/morph/g1h_resource.h"
#include "rtm/object/rtm_character_effects.h"
#include "rtm/object/rtm_character_work.h"
#include "rtm/rtm_effect_slots.h"
#include "rtm/rtm_hold_resource.h"
#include "rtm/object/rtm_object_timeline.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_id_helper.h"
#include "system/loadset/load_set_manager.h"
#include "system/milestone_report.h"
#include "system/resource/file/file_data_resource.h"
#include "system/resource/file/file_load_job.h"
#include "system/resource/model_package_resource.h"
#include "system/resource/resource_loader.h"

namespace Rtm {

namespace {

// The character kind whose worn glasses hide the glasses prop.
constexpr int32_t kGlassesWearer = 4;
constexpr const char* kGlassesProp = "R_GLA_A";
constexpr const char* kWornGlasses = "_P_megane";
// Characters of these types get their masks without the ghost damage.
constexpr int32_t kNoGhostDamageTypes[] = {65, 66};
constexpr size_t kMostPathBytes = 256;
// The creator kinds of the effects a character gets.
constexpr int32_t kCharacterEffectSlot = 0;
constexpr int32_t kPlayerCharacterType = 1;

const LoadSet* FindLiveSet(uint32_t index)
{
    System::LoadSetManager* manager = System::LoadSetManager::GetInstance();
    return manager != nullptr && index != kRtmNoLoadSet ? manager->FindLoadSet(index, 0) : nullptr;
}

// The "EFECT" records of the pack, in order; a record that cannot be read
// ends the list.
void EffectRecordsOf(const RtmAnimationPackResource* pack, std::vector<Effect::ModelEffectRecord>* out)
{
    out->clear();
    const Effect::ModelEffectSection section =
        Effect::FindModelEffectSection(pack != nullptr ? pack->GetProduct() : nullptr);
    const uint32_t count = Effect::CountModelEffectRecords(section.bytes);
    out->reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        Effect::ModelEffectRecord record;
        if (!Effect::ReadModelEffectRecord(section.records, section.bytes, i, &record))
            break;
        out->push_back(record);
    }
}

}  // namespace

bool BuildRtmModelPackagePath(const std::string& name, char* out, size_t size)
{
    // The name comes from the event body: it must stay one folder name.
    if (name.empty() || name.find("..") != std::string::npos || name.find_first_of("/\\:") != std::string::npos)
        return false;
    const int written = std::snprintf(out, size, "RES:/character/%s/%s.gmpk", name.c_str(), name.c_str());
    return written > 0 && static_cast<size_t>(written) < size;
}

void RtmObjectTimeline::HoldLoadedResources(System::ModelPackageResource* package,
                                            Effect::EffectDataResource* effectData,
                                            RtmAnimationPackResource* animationPack)
{
    HoldRtmResource(m_package, package);
    HoldRtmResource(m_effectData, effectData);
    HoldRtmResource(m_animationPack, animationPack);
}

bool RtmObjectTimeline::NeedsModelBy(float upto) const
{
    for (const RtmObjectKey& key : m_keys)
        if (key.start >= -1.0f && key.start - 0.1f <= upto && upto <= key.end + 0.1f)
            return true;
    return false;
}

int32_t RtmObjectTimeline::IsReady(float frame, float step)
{
    if (m_package != nullptr && m_package->IsSetUp()) {
        if ((m_effectData != nullptr && !m_effectData->IsSetUp()) ||
            (m_animationPack != nullptr && !m_animationPack->IsSetUp()))
            return 0;
        SetupModel();
        return 1;
    }
    if (!NeedsModelBy(frame + step))
        return 1;
    if (m_characterLoadSet != kRtmNoLoadSet)
        RefreshCharacterLoadSet();
    const LoadSet* set = FindLiveSet(m_characterLoadSet);
    if (m_characterLoadSet == kRtmNoLoadSet || set == nullptr || !set->IsReady() || m_package != nullptr)
        return 0;
    HoldRtmResource(m_package, set->FindModelInChain());
    HoldRtmResource(m_effectData, Effect::FindEffectData(*set));
    HoldRtmResource(m_animationPack, Animation::FindAnimationPackData(*set));
    SetupModel();
    return 1;
}

void RtmObjectTimeline::OnStart(float /*frame*/, float /*step*/)
{
    if (m_characterLoadSet == kRtmNoLoadSet) {
        System::ResourceLoader* loader = System::ResourceLoader::Get(0);
        char path[kMostPathBytes];
        if (m_package != nullptr || loader == nullptr || !BuildRtmModelPackagePath(m_modelName, path, sizeof path))
            return;
        System::ModelPackageResource* resource = System::NewResource<System::ModelPackageResource>(path, GetAllocator());
        if (resource == nullptr)
            return;
        if (!loader->Queue(resource)) {
            qmgl::CSafeResource::Release(resource);
            return;
        }
        // The creation reference becomes the timeline's.
        m_package = resource;
        return;
    }
    if (FindLiveSet(m_characterLoadSet) != nullptr)
        return;
    Game::IngameCutsceneService& manager = Game::GetIngameCutscenes();
    System::LoadsetList list;
    list.push_back(static_cast<int32_t>(m_characterLoadSet));
    if (manager.GetCharacterBankEntryCount() > 0)
        manager.LoadToCharacterBank(list, 0);
    else
        manager.LoadToStageBank(list, 0);
}

void RtmObjectTimeline::SetupModel()
{
    if (m_object == nullptr || m_object->HasModel() || m_package == nullptr || !m_package->IsSetUp())
        return;
    m_object->SetModelByName(m_package, m_modelName.c_str());
    if (m_object->HasModel()) {
        const RtmCharacterWork* work = GetCharacterWork();
        const bool ghost = work != nullptr && work->isGhost != 0;
        System::ReportMilestone("cutscene: object %s shows %s, %s work%s", m_objectName.c_str(), m_modelName.c_str(),
                                m_object->GetWorkKind()->name, ghost ? " (a ghost)" : "");
        const Graphics::GameModelState* state = Graphics::GetGameModelState(m_object->GetModel().object);
        if (state != nullptr && state->shapeData != nullptr)
            System::ReportMilestone("cutscene: object %s's model takes its shape data, %d morph set(s)",
                                    m_objectName.c_str(), static_cast<int>(state->shapeData->GetEntryCount()));
    }
    if (RtmCharacterWork* character = GetCharacterWork(); character != nullptr) {
        if (character->isGhost != 0)
            character->MarkGhostParamDirty();
        character->AttachCostumeItems(m_object, static_cast<int16_t>(m_object->GetShortId()));
    }
    if (m_modelName == kGlassesProp) {
        std::vector<CostumePart> parts;
        CostumeData::GetInstance()->CollectCostumeParts(kGlassesWearer, parts);
        for (const CostumePart& part : parts)
            if (std::string_view(part.name, strnlen(part.name, sizeof part.name)) == kWornGlasses)
                m_object->hidden = 1;
    }
    AttachCharacterEffects();
}

void RtmObjectTimeline::AttachCharacterEffects()
{
    RtmCharacterWork* character = GetCharacterWork();
    if (m_effectData == nullptr || m_animationPack == nullptr || character == nullptr)
        return;
    Effect::Manager* manager = Effect::Manager::GetInstance();
    if (const int32_t slot = CharacterEffectDataSlot(character->GetCharacterType()); slot != -1)
        manager->RegisterEffectData(slot, m_effectData, 0);
    std::vector<Effect::ModelEffectRecord> records;
    EffectRecordsOf(m_animationPack, &records);
    for (const Effect::ModelEffectRecord& record : records)
        if (!IsRtmMaskEffect(record))
            CreateNamedEffect(Effect::kDefaultControlObject, record.name, MakeRtmEffectPlacement(m_object, record));
    if (character->GetCharacterType() == kPlayerCharacterType) {
        manager->CreateEffect(kCharacterEffectSlot, static_cast<Game::GameObject*>(m_object),
                              Effect::kPlayerSpiritDamage, 0, 0);
        manager->CreateEffect(kCharacterEffectSlot, static_cast<Game::GameObject*>(m_object),
                              Effect::kToolAttachEffectControlObject, 0, 0);
    }
}

void RtmObjectTimeline::CreateMaskEffects()
{
    RtmCharacterWork* character = GetCharacterWork();
    if (!m_effectHandles.empty() || character == nullptr)
        return;
    Effect::Manager* manager = Effect::Manager::GetInstance();
    const int32_t type = character->GetCharacterType();
    bool damage = true;
    for (int32_t spared : kNoGhostDamageTypes)
        damage = damage && type != spared;
    if (damage)
        m_effectHandles.push_back(manager->CreateEffect(kCharacterEffectSlot, static_cast<Game::GameObject*>(m_object),
                                                        Effect::kGhostDamage, 0, 0));
    if (m_animationPack == nullptr)
        return;
    std::vector<Effect::ModelEffectRecord> records;
    EffectRecordsOf(m_animationPack, &records);
    for (const Effect::ModelEffectRecord& record : records)
        if (IsRtmMaskEffect(record))
            m_effectHandles.push_back(CreateNamedEffect(Effect::kDefaultAttachControlObject, record.name,
                                                        MakeRtmEffectPlacement(m_object, record)));
}

void RtmObjectTimeline::DestroyEffects()
{
    if (m_effectHandles.empty())
        return;
    Effect::Manager* manager = Effect::Manager::GetInstance();
    for (int32_t handle : m_effectHandles)
        manager->DestroyEffect(handle);
    m_effectHandles.clear();
}

void RtmObjectTimeline::UpdateMaskEffects()
{
    RtmCharacterWork* character = GetCharacterWork();
    if (m_effectData == nullptr || character == nullptr || m_object == nullptr ||
        !Character::HasTraitBit1(static_cast<uint32_t>(character->GetCharacterType())))
        return;
    if (character->isGhost != 0 && character->ghostFilterOff == 0 && m_object->visible != 0)
        CreateMaskEffects();
    else
        DestroyEffects();
}

}  // namespace Rtm
