#include "item/battle/projectile.h"

#include "character/character_manager.h"
#include "character/model/model_joints.h"
#include "item/battle/fragment_target.h"
#include "item/item_model_install.h"
#include "item/script/item_script.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_id_helper.h"
#include "system/loadset/load_set_manager.h"
#include "system/resource/file/file_data_resource.h"

namespace Item {
namespace {

LoadSet* FindKindLoadSet(int32_t kind, const Character::CharacterObject* owner)
{
    const System::LoadSetIdHelper* ids = System::LoadSetIdHelper::GetInstance();
    const System::LoadSetManager* sets = System::LoadSetManager::GetInstance();
    if (ids == nullptr || sets == nullptr || owner == nullptr)
        return nullptr;
    const int32_t index = ids->FindItemLoadSet(kind);
    if (index < 0)
        return nullptr;
    return sets->FindLoadSet(static_cast<uint32_t>(index), static_cast<uint32_t>(owner->GetResourceInstance()));
}

}  // namespace

const WorkTypeTag Projectile::kTypeTag{"Projectile"};

Projectile::~Projectile()
{
    ReleaseScript();
    if (m_target.character != nullptr)
        Character::CharacterHandle::Unlink(&m_target);
}

void Projectile::ReleaseScript()
{
    if (m_script == nullptr)
        return;
    if (m_targetRecord != nullptr) {
        m_targetRecord->active = 0;
        FragmentTarget::Release(m_targetRecord, m_scriptAllocator);
        m_targetRecord = nullptr;
    }
    DestroyItemScript(m_script, m_scriptAllocator);
    m_script = nullptr;
    m_scriptAllocator = nullptr;
}

bool Projectile::Attach(Character::CharacterObject* owner, ItemObject* item)
{
    m_item = item;
    LoadSet* set = item != nullptr ? FindKindLoadSet(item->key.kind, owner) : nullptr;
    if (set != nullptr) {
        if (item->model.model == nullptr)
            InstallItemModel(item, item->allocator, set->FindModelData());
        // The script holds the image's resource: it outlives the load set.
        System::FileDataResource<void>* script = set->FindScriptData();
        if (script != nullptr && script->GetData() != nullptr) {
            ReleaseScript();
            m_script = CreateItemScript(item->allocator, script, script->GetData(), script->GetDataSize());
            if (m_script != nullptr) {
                m_scriptAllocator = item->allocator;
                m_script->target = item;
            }
        }
    }
    if (m_script != nullptr && m_targetRecord == nullptr) {
        m_targetRecord = FragmentTarget::Create(m_scriptAllocator);
        if (m_targetRecord != nullptr)
            m_targetRecord->active = 1;
    }
    return true;
}

void Projectile::Detach(Character::CharacterObject*, ItemObject*)
{
    ReleaseScript();
}

void Projectile::SetTarget(const Character::CharacterHandle* target, int32_t joint)
{
    if (target != &m_target) {
        if (m_target.character != nullptr)
            Character::CharacterHandle::Unlink(&m_target);
        m_target.character = target != nullptr ? target->character : nullptr;
        if (m_target.character != nullptr)
            Character::CharacterHandle::Link(&m_target);
    }
    m_targetJoint = joint;
}

Math::Vector4 Projectile::GetTargetPosition() const
{
    const Character::CharacterObject* target = m_target.character;
    if (target == nullptr)
        return Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    Math::Matrix44 joint;
    if (m_targetJoint != -1 && Character::ReadJointMatrix(Character::ModelOf(*target), m_targetJoint, &joint))
        return joint.r[3];
    // -1, or a joint the skeleton lacks: the character's position.
    return target->GetWorldMatrix().r[3];
}

void Projectile::Shoot(int32_t argument)
{
    if (m_script == nullptr)
        return;
    m_script->PullTargetPose();
    m_script->targetPosition = GetTargetPosition();
    m_script->Start(kShootEntry, kShootEntryLength, argument);
}

bool Projectile::Update(float dt, ItemObject* item)
{
    const uint32_t ownerFlags = item != nullptr && item->owner != nullptr ? item->owner->flags : 0;
    if (m_script != nullptr) {
        m_script->targetPosition = GetTargetPosition();
        m_script->Update((ownerFlags & kPauseFlags) != 0 ? 0.0f : dt);
        if (!m_script->IsActive() || (ownerFlags & kEndFlag) != 0)
            return false;
    }
    if (m_targetRecord != nullptr) {
        if (m_targetRecord->active == 0)
            return false;
        if (m_targetRecord->captured != 0)
            m_targetRecord->active = 0;
        else if (item != nullptr)
            m_targetRecord->position = item->world.r[3];
    }
    UpdateItemObject(item, dt);
    return true;
}

}  // namespace Item
