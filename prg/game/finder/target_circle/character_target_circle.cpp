#include "game/finder/target_circle/character_target_circle.h"

#include "character/character_manager.h"
#include "game/finder/target_circle/target_circle_geometry.h"

namespace Game::Player {
namespace {

constexpr float kEasePi = 3.14159265358979f;
constexpr float kEaseHalfPi = kEasePi * 0.5f;
// Parts of such a character cannot be chosen by the Finder.
constexpr uint32_t kFlagPartsUnselectable = 0x4000;
// The character's circles need no line of sight.
constexpr uint32_t kFlagSkipLineOfSight = 0x20000000;

}  // namespace

CharacterTargetCircle::CharacterTargetCircle(Character::CharacterObject* character, Battle::TargetEntry* entry)
    : m_entry(entry)
{
    if (character != nullptr) {
        m_handle.character = character;
        Character::CharacterHandle::Link(&m_handle);
    }
    if (entry != nullptr && entry->part != nullptr)
        SetWeight(entry->GetWeight());
}

CharacterTargetCircle::~CharacterTargetCircle()
{
    if (TargetCircleBase::GetLockLevel() == kLevelLocked && m_handle.character != nullptr)
        m_handle.character->flags &= ~kFinderLockedFlag;
    if (m_handle.character != nullptr)
        Character::CharacterHandle::Unlink(&m_handle);
}

void CharacterTargetCircle::SetLockLevel(int32_t level)
{
    const int32_t old = TargetCircleBase::GetLockLevel();
    TargetCircleBase::SetLockLevel(level);
    Character::CharacterObject* character = m_handle.character;
    if (character == nullptr)
        return;
    if (level == kLevelLocked)
        character->flags |= kFinderLockedFlag;
    else if (old == kLevelLocked)
        character->flags &= ~kFinderLockedFlag;
}

int32_t CharacterTargetCircle::GetCharacterType() const
{
    return m_handle.character != nullptr ? m_handle.character->GetType() : -1;
}

void CharacterTargetCircle::WriteCode(int32_t code) const
{
    if (m_handle.character != nullptr && code != -1)
        m_handle.character->blackboard.GetInt(kFinderReactionKey) = code;
}

void CharacterTargetCircle::WriteReactionCode() const
{
    if (m_entry != nullptr)
        WriteCode(m_entry->GetReactionCode());
}

void CharacterTargetCircle::WriteAltReactionCode() const
{
    if (m_entry != nullptr)
        WriteCode(m_entry->GetAltReactionCode());
}

bool CharacterTargetCircle::FollowPart(qmgl::CCollisionWorld* world, const qmgl::CCamera* view, bool projectionShows)
{
    Character::CharacterObject* character = m_handle.character;
    const bool isNew = TargetCircleBase::GetLockLevel() == kLevelNew;
    Math::Vector4 point;
    if (character == nullptr || m_entry == nullptr || m_entry->part == nullptr ||
        (!isNew && !IsCharacterTargetable(character)) ||
        !GetPartWorldPoint(character, m_entry->GetId(), m_entry->GetOffset(), &point)) {
        SetLockLevel(kLevelLost);
        return false;
    }
    SetWorldPosition(point);
    if (!ProjectOrLose(view, projectionShows))
        return false;
    if (isNew) {
        SetLockLevel(kLevelTracked);
        return true;
    }
    const bool seen = character->GetActLink().linked != 0 || (character->flags & kFlagSkipLineOfSight) != 0 ||
                      HasLineOfSight(world, point, view);
    if (!IsFacingViewer(view, character, m_entry) || !seen) {
        SetLockLevel(kLevelLost);
        return false;
    }
    return true;
}

NormalCharacterTargetCircle::NormalCharacterTargetCircle(Character::CharacterObject* character,
                                                         Battle::TargetEntry* entry)
    : CharacterTargetCircle(character, entry)
{
    if (entry != nullptr)
        entry->SetTargetCircle(this);
}

NormalCharacterTargetCircle::~NormalCharacterTargetCircle()
{
    if (GetEntry() != nullptr && GetEntry()->GetTargetCircle() == this)
        GetEntry()->SetTargetCircle(nullptr);
}

bool NormalCharacterTargetCircle::IsSelectable() const
{
    const Character::CharacterObject* character = GetSubject();
    const Battle::TargetEntry* entry = GetEntry();
    return character != nullptr && entry != nullptr && entry->IsPrimary() &&
           (character->flags & kFlagPartsUnselectable) == 0 && entry->GetSlowCircle() == nullptr && !IsExcluded();
}

void NormalCharacterTargetCircle::Update(qmgl::CCollisionWorld* world, const qmgl::CCamera* view, float range)
{
    (void)range;
    if (TargetCircleBase::GetLockLevel() == kLevelLost || !FollowPart(world, view, false))
        return;
    float target = 0.0f;
    if (!ComputeScreenRotation(view, GetSubject(), GetEntry(), &target)) {
        SetLockLevel(kLevelLost);
        return;
    }
    if (TargetCircleBase::GetLockLevel() == kLevelHeld) {
        // Held: the circle turns towards the part's rotation instead of jumping.
        float step = target - GetRotation();
        if (step > kEaseHalfPi)
            step -= kEasePi;
        else if (step < -kEaseHalfPi)
            step += kEasePi;
        SetRotation(FoldHalfTurn(GetRotation() + step / kHeldRotationEasing));
    } else {
        SetRotation(target);
    }
    ResetPowerFactors();
}

SlowCharacterTargetCircle::SlowCharacterTargetCircle(Character::CharacterObject* character,
                                                     Battle::TargetEntry* entry)
    : CharacterTargetCircle(character, entry)
{
    if (entry != nullptr)
        entry->SetSlowCircle(this);
}

SlowCharacterTargetCircle::~SlowCharacterTargetCircle()
{
    if (GetEntry() != nullptr && GetEntry()->GetSlowCircle() == this)
        GetEntry()->SetSlowCircle(nullptr);
}

void SlowCharacterTargetCircle::Update(qmgl::CCollisionWorld* world, const qmgl::CCamera* view, float range)
{
    (void)range;
    if (TargetCircleBase::GetLockLevel() == kLevelLost || !FollowPart(world, view, true))
        return;
    if (GetStage() == 0)
        SetLockLevel(kLevelOutside);
    else if (TargetCircleBase::GetLockLevel() == kLevelOutside)
        SetLockLevel(kLevelTracked);
}

void SlowCharacterTargetCircle::AddDwellTime(float seconds)
{
    m_dwellTime += seconds;
    SetStage(DwellStage(m_dwellTime, GetStage()));
}

}  // namespace Game::Player
