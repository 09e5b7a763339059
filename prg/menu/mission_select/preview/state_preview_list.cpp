// The costume preview's entries on the mission select state: what each
// costume and accessory choice loads, what another choice releases, and
// making the preview character and its accessory items once their load
// sets are ready. Releases of what a queued draw may still show wait in the
// preview's release queue.
#include <new>

#include "character/character_manager.h"
#include "character/character_load_set_resources.h"
#include "character/model/character_model_data.h"
#include "character/model/character_model_setup.h"
#include "character/model/package_model_data.h"
#include "character/work/character_work_slot.h"
#include "character/simple_character_work.h"
#include "item/equipment/costume_data.h"
#include "item/equipment/costume_items.h"
#include "item/item_manager.h"
#include "layout/mission_select/costume_catalogue.h"
#include "menu/mission_select/preview/costume_texture_resource.h"
#include "menu/mission_select/preview/preview_release_queue.h"
#include "menu/mission_select/state_mission_select_top.h"
#include "qmgl/core/math/math_constants.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_manager.h"
#include "system/milestone_report.h"
#include "system/resource/model_package_resource.h"
#include "system/resource/resource_setup_queue.h"

namespace Menu {
namespace {

// The preview character's id, and the load-set instance of the previews.
constexpr uint16_t kPreviewCharacterId = 0;
constexpr uint32_t kPreviewInstance = 0;
// The character flag the preview clears on its character.
constexpr uint32_t kPreviewClearedFlag = 0x10;
// Character types whose main animation plays its first motion at once.
constexpr int32_t kFirstPlayerType = 24;
constexpr int32_t kLastPlayerType = 26;
// The model variants a preview model data record holds at most.
constexpr int32_t kMostPreviewModels = 16;
// Main animation start: motion 0 from its start at speed 1, no end frame.
constexpr float kPreviewMotionSpeed = 1.0f;
constexpr float kPreviewMotionEnd = -1.0f;

System::LoadSetManager* PreviewLoads()
{
    return System::LoadSetManager::GetInstance();
}

void FreePreviewModelData(void* block)
{
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    if (block != nullptr && arena != nullptr)
        arena->Free(block);
}

}  // namespace

void StateMissionSelectTop::RenewTextureResource()
{
    if (System::ResourceSetupQueue::GetInstance() == nullptr)
        return;
    CostumeTextureResource* made = CostumeTextureResource::Create();
    if (made == nullptr)
        return;
    System::ResourceSetupQueue::PushGraphicsSetup(made);
    if (m_texture != nullptr)
        m_texture->ReleaseReference();
    m_texture = made;
}

PreviewEntry* StateMissionSelectTop::FindPreview(int32_t character, int32_t entry)
{
    for (PreviewEntry& preview : m_previews)
        if (preview.character == character && preview.entry == entry)
            return &preview;
    return nullptr;
}

bool StateMissionSelectTop::IsPreviewReleasing(const Character::CharacterObject* character) const
{
    return m_releases != nullptr && m_releases->IsReleasing(character);
}

Character::CharacterObject* StateMissionSelectTop::FindPreviewCharacterOf(int32_t character) const
{
    Character::CharacterObject* found =
        Character::CharacterManager::Find(CostumeCatalogue::GetCharacterType(character), kPreviewCharacterId);
    return found != nullptr && !IsPreviewReleasing(found) ? found : nullptr;
}

void StateMissionSelectTop::StartPreviewLoad(PreviewEntry& preview)
{
    System::LoadSetManager* loads = PreviewLoads();
    preview.loadSet = loads != nullptr ? loads->Load(preview.loadSetIndex, System::get_texture_allocator(),
                                                     kPreviewInstance)
                                       : nullptr;
}

void StateMissionSelectTop::DropPreviewLoad(PreviewEntry& preview)
{
    // Only a set this entry holds is released: a re-request that still
    // waits for an earlier release holds none yet.
    if (preview.loadSet != nullptr)
        if (System::LoadSetManager* loads = PreviewLoads())
            loads->Release(preview.loadSetIndex, kPreviewInstance);
    preview.loadSet = nullptr;
}

void StateMissionSelectTop::ReleasePreviewCharacter(PreviewEntry& preview)
{
    Character::CharacterObject* character = FindPreviewCharacterOf(preview.character);
    if (character != nullptr && m_releases != nullptr) {
        m_releases->ReleaseCharacterLater(character, preview.modelData);
    } else {
        Character::CharacterManager::ReleaseCharacter(character);
        FreePreviewModelData(preview.modelData);
    }
    preview.modelData = nullptr;
}

void StateMissionSelectTop::ReleasePreviewItems(int32_t character)
{
    Character::CharacterObject* owner = FindPreviewCharacterOf(character);
    if (owner == nullptr || !Item::IsItemManagerCreated())
        return;
    // The range changes with each release: take the items first.
    Item::ItemObject* items[kMostPreviewModels];
    int32_t count = 0;
    const Item::ItemRange range = Item::CollectItemsOfOwner(owner);
    for (auto it = range.first; it != range.end && count < kMostPreviewModels; ++it)
        if (m_releases == nullptr || !m_releases->IsReleasing(it->second))
            items[count++] = it->second;
    for (int32_t i = 0; i < count; ++i) {
        if (m_releases != nullptr)
            m_releases->ReleaseItemLater(owner, items[i]);
        else
            Item::RemoveItem(owner, items[i]);
    }
}

void StateMissionSelectTop::RequestPreview(int32_t character, int32_t entry)
{
    if (character < 0 || character >= CostumeWorkRecord::kCharacterCount)
        return;
    const CostumeEntryPlace place = CostumeCatalogue::SplitEntry(character, entry);
    const int32_t choice = m_work.choices[character][place.category];
    for (PreviewEntry& preview : m_previews) {
        if (preview.category == CostumeCatalogue::kCostumeCategory)
            continue;
        if (preview.created)
            ReleasePreviewItems(preview.character);
        preview.created = false;
        preview.wanted = false;
    }
    if (place.category != CostumeCatalogue::kCostumeCategory) {
        RefreshAccessoryPreviews(character);
    } else {
        for (PreviewEntry& preview : m_previews) {
            if (preview.category != CostumeCatalogue::kCostumeCategory ||
                (preview.character == character && preview.entry == entry))
                continue;
            if (preview.created) {
                // The loaded set stays: choosing it again only makes the character.
                ReleasePreviewCharacter(preview);
                preview.created = false;
            } else if (preview.requested && !preview.releasePending) {
                DropPreviewLoad(preview);
                preview.releasePending = true;
                preview.requested = false;
            }
            preview.wanted = false;
        }
    }
    const bool accessory = place.category != CostumeCatalogue::kCostumeCategory;
    if (accessory && choice <= 0)
        return;
    if (PreviewEntry* found = FindPreview(character, entry)) {
        if (found->releasePending) {
            found->requested = true;
        } else if (!found->requested && !found->loaded) {
            found->requested = true;
            StartPreviewLoad(*found);
        }
        found->wanted = true;
        return;
    }
    PreviewEntry made;
    made.character = character;
    made.entry = entry;
    made.category = place.category;
    made.row = place.row;
    const CostumeData* costumes = CostumeData::GetInstance();
    made.loadSetIndex =
        accessory ? costumes->GetAccessoryLoadSet(CostumeCatalogue::CategoryToAccessoryKind(place.category), choice)
                  : CostumeCatalogue::GetCostumeLoadSet(
                        costumes->GetCostumeLoadSet(CostumeCatalogue::GetCostumeCharacter(character), choice));
    made.wanted = true;
    made.requested = true;
    System::LoadSetManager* loads = PreviewLoads();
    if (loads == nullptr || loads->IsReleased(static_cast<uint32_t>(made.loadSetIndex), kPreviewInstance))
        StartPreviewLoad(made);
    else
        made.releasePending = true;
    m_previews.push_back(made);
}

void StateMissionSelectTop::PollPreviews()
{
    System::LoadSetManager* loads = PreviewLoads();
    for (size_t i = 0; i < m_previews.size(); ++i) {
        PreviewEntry& preview = m_previews[i];
        if (preview.releasePending) {
            if (loads != nullptr && !loads->IsReleased(static_cast<uint32_t>(preview.loadSetIndex), kPreviewInstance))
                continue;
            preview.releasePending = false;
            preview.loadSet = nullptr;
            if (preview.wanted && preview.requested)
                StartPreviewLoad(preview);
        }
        if (!preview.wanted)
            continue;
        if (preview.requested && !preview.loaded && preview.loadSet != nullptr && preview.loadSet->IsReady()) {
            preview.loaded = true;
            preview.requested = false;
        }
        if (!preview.loaded || preview.created)
            continue;
        if (preview.category != CostumeCatalogue::kCostumeCategory) {
            LoadAccessoryPreview(preview);
        } else if (LoadPreviewCharacter(preview)) {
            m_work.shownCostume[preview.character] = preview.row;
            RefreshAccessoryPreviews(preview.character);
        }
    }
}

bool StateMissionSelectTop::LoadPreviewCharacter(PreviewEntry& preview)
{
    const int32_t type = CostumeCatalogue::GetCharacterType(preview.character);
    // Fails while the last costume's character still waits to be released
    // under the same key; the next poll tries again.
    Character::CharacterObject* character = Character::CharacterManager::CreateCharacter(type, kPreviewCharacterId, 0);
    if (character == nullptr)
        return false;
    const LoadSet* set = preview.loadSet;
    Character::CharacterModelData* modelData =
        set != nullptr ? Character::MakePackageModelData(set->FindModelInChain(), System::get_game_allocator()) : nullptr;
    if (modelData != nullptr) {
        Character::SetupModel(character, modelData, 0);
        System::ReportMilestone("costume preview: character type %d in costume %d", static_cast<int>(type),
                                static_cast<int>(preview.row));
    }
    if (const System::MotionPackageResource* motions = set != nullptr ? set->FindMotionPackage() : nullptr) {
        character->motion.SetPackage(motions);
        for (Animation::MotionObject* user : {static_cast<Animation::MotionObject*>(&character->blend0),
                                              static_cast<Animation::MotionObject*>(&character->blend1),
                                              static_cast<Animation::MotionObject*>(&character->blend2),
                                              static_cast<Animation::MotionObject*>(&character->blend3),
                                              static_cast<Animation::MotionObject*>(&character->blend4)})
            user->SetPackage(motions);
        character->motion.Play(0, false, 0.0f, 0.0f, 0.0f, kPreviewMotionSpeed, false);
    }
    const Animation::AnimationPackResource* pack = set != nullptr ? Animation::FindAnimationPackData(*set) : nullptr;
    if (pack != nullptr) {
        character->animation.Bind(pack, Animation::FindScriptInChain(*set));
        character->animation1.Bind(pack, nullptr);
        character->animation2.Bind(pack, nullptr);
        character->animation3.Bind(pack, nullptr);
    }
    // The first sub-model resource; no published slot holds a second one.
    if (set != nullptr) {
        Character::SetSubModels(character, set->FindClothInChain(), nullptr);
        Character::SetModelData(character, Character::FindCameraMotionsInChain(*set));
    }
    character->SetWorldMatrix(Math::IdentityMatrix());
    character->flags &= ~kPreviewClearedFlag;
    if (qmgl::IMemoryAllocator* arena = System::get_game_allocator()) {
        void* memory = arena->AllocateAligned(sizeof(Character::SimpleCharacterWork),
                                              alignof(Character::SimpleCharacterWork), &qmgl::kDefaultTag);
        if (memory != nullptr)
            Character::ReplaceWork(character, ::new (memory) Character::SimpleCharacterWork(), arena, nullptr);
    }
    if (pack != nullptr && type >= kFirstPlayerType && type <= kLastPlayerType)
        character->animation.PlayMotion(0, 0, 0.0f, kPreviewMotionSpeed, kPreviewMotionEnd);
    character->ResetCloth();
    FreePreviewModelData(preview.modelData);
    preview.modelData = modelData;
    preview.created = true;
    return true;
}

bool StateMissionSelectTop::LoadAccessoryPreview(PreviewEntry& preview)
{
    Character::CharacterObject* character = FindPreviewCharacterOf(preview.character);
    if (character == nullptr || !Item::IsItemManagerCreated())
        return false;
    const int32_t kind = CostumeCatalogue::CategoryToAccessoryKind(preview.category);
    const int32_t id = CostumeCatalogue::GetRowId(preview.character, preview.category, preview.row);
    const CostumePart& part = CostumeData::GetInstance()->GetAccessoryPart(kind, id);
    if (Item::AttachCostumeItem(part, character, System::get_game_allocator()) == nullptr)
        return false;
    preview.created = true;
    return true;
}

void StateMissionSelectTop::RefreshAccessoryPreviews(int32_t character)
{
    if (character < 0 || character >= CostumeWorkRecord::kCharacterCount)
        return;
    for (int32_t entry = 0; entry < CostumeCatalogue::GetEntryCount(character); ++entry) {
        const CostumeEntryPlace place = CostumeCatalogue::SplitEntry(character, entry);
        if (place.category == CostumeCatalogue::kCostumeCategory ||
            CostumeCatalogue::GetRowId(character, place.category, place.row) != m_work.choices[character][place.category])
            continue;
        PreviewEntry* preview = FindPreview(character, entry);
        if (preview == nullptr)
            continue;
        if (preview->loaded && !preview->created)
            LoadAccessoryPreview(*preview);
        preview->wanted = true;
    }
}

void StateMissionSelectTop::ReleasePreviews()
{
    for (PreviewEntry& preview : m_previews) {
        if (preview.category == CostumeCatalogue::kCostumeCategory)
            continue;
        if (preview.created)
            ReleasePreviewItems(preview.character);
        preview.created = false;
        if (preview.requested || preview.loaded)
            DropPreviewLoad(preview);
        preview.requested = preview.loaded = false;
    }
    for (PreviewEntry& preview : m_previews) {
        if (preview.category != CostumeCatalogue::kCostumeCategory)
            continue;
        if (preview.created)
            ReleasePreviewCharacter(preview);
        preview.created = false;
        if (preview.requested || preview.loaded)
            DropPreviewLoad(preview);
        preview.requested = preview.loaded = false;
        FreePreviewModelData(preview.modelData);
        preview.modelData = nullptr;
    }
    m_previews.clear();
}

}  // namespace Menu
