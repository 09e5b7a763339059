#include "item/equipment/character_equipment.h"

#include "character/character_manager.h"
#include "character/model/model_reference.h"
#include "item/item_kinds.h"
#include "item/item_load_set.h"
#include "qmgl/core/math/matrix_ops.h"
#include "system/loadset/load_set.h"
#include "system/milestone_report.h"

namespace Item {
namespace {

// The owner's flag bits of the passes it is drawn in.
constexpr uint32_t kOwnerDrawsMain = 0x1;
constexpr uint32_t kOwnerDrawsForward = 0x1000000;

// The world matrix of the owner's model joint; false when its model lacks it.
bool OwnerJointMatrix(const Character::CharacterObject& owner, int32_t joint, Math::Matrix44* out)
{
    const auto* ops = static_cast<const Graphics::ModelOperationTable*>(owner.modelOps);
    return owner.model != nullptr && ops != nullptr && ops->getJointMatrix != nullptr &&
           ops->getJointMatrix(static_cast<qmgl::CModelObject*>(owner.model), joint, out);
}

void RetargetHandle(Character::CharacterHandle* handle, Character::CharacterObject* character)
{
    if (handle->character != nullptr)
        Character::CharacterHandle::Unlink(handle);
    handle->character = character;
    if (character != nullptr)
        Character::CharacterHandle::Link(handle);
}

}  // namespace

const WorkTypeTag CharacterEquipment::kTypeTag{"CharacterEquipment"};

CharacterEquipment::~CharacterEquipment()
{
    RetargetHandle(&m_target, nullptr);
}

void CharacterEquipment::SetTarget(const Character::CharacterHandle* handle, int32_t joint)
{
    if (handle != &m_target)
        RetargetHandle(&m_target, handle != nullptr ? handle->character : nullptr);
    m_targetJoint = joint;
}

Math::Vector4 CharacterEquipment::GetTargetPosition() const
{
    return GetEquipmentTargetPosition(m_target, m_targetJoint);
}

bool CharacterEquipment::Attach(Character::CharacterObject* owner, ItemObject* item)
{
    const int32_t instance = owner != nullptr ? owner->GetResourceInstance() : 0;
    if (const LoadSet* set = FindItemKindLoadSet(item->key.kind, instance);
        set != nullptr && GiveItemModel(item, *set, item->allocator)) {
        const ItemKindName kind = GetItemKindName(item->key.kind);
        System::ReportMilestone("item: %.*s held, its model from load set %d", static_cast<int>(kind.length),
                                kind.name, set->GetIndex());
    }
    m_script.Create(owner, item);
    m_owner = owner;
    m_joint = -1;
    return true;
}

void CharacterEquipment::Detach(Character::CharacterObject*, ItemObject* item)
{
    item->fade = System::FadeTimer{-1.0f, -1.0f, 0.0f, 0.0f};
    item->mainPassAlpha = 1.0f;
    item->forwardPassAlpha = 1.0f;
    m_owner = nullptr;
    m_script.Destroy();
}

void CharacterEquipment::Draw(Graphics::RenderFrame* frame, ItemObject* item)
{
    if (m_owner == nullptr || m_joint == -1) {
        DrawItemObject(item, frame);
        return;
    }
    // For this draw only: the passes the owner is drawn in.
    const uint8_t mainPass = item->mainPass;
    const uint8_t forwardPass = item->forwardPass;
    item->mainPass = mainPass & ((m_owner->flags & kOwnerDrawsMain) != 0 ? 1 : 0);
    item->forwardPass = forwardPass & ((m_owner->flags & kOwnerDrawsForward) != 0 ? 1 : 0);
    DrawItemObject(item, frame);
    item->mainPass = mainPass;
    item->forwardPass = forwardPass;
}

bool CharacterEquipment::Update(float dt, ItemObject* item)
{
    const bool followed = m_owner != nullptr && m_joint != -1;
    if (followed) {
        // A joint the owner's skeleton lacks (costume data) leaves the item where it was.
        Math::Matrix44 joint;
        if (OwnerJointMatrix(*m_owner, m_joint, &joint))
            item->world = Math::MatrixMultiply(m_local, joint);
        item->forwardPassAlpha = Character::CharacterObject::GetFadeOpacity(m_owner);
        item->mainPassAlpha = m_owner->GetOpacity();
    }
    // A script that has ended ends the item before the standard update.
    if (!m_script.Step(dt, followed, GetTargetPosition()))
        return false;
    UpdateItemObject(item, dt);
    return true;
}

void CharacterEquipment::Equip(int32_t joint, const Math::Matrix44& local)
{
    m_joint = joint;
    m_local = local;
    m_script.Start("EQUIP", 5, GetTargetPosition());
}

void CharacterEquipment::Unequip()
{
    m_joint = -1;
    m_script.Start("UNEQUIP", 7, GetTargetPosition());
}

}  // namespace Item
