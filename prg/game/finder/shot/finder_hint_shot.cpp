#include "game/finder/shot/finder_hint_shot.h"

#include "character/character_manager.h"
#include "game/buddy/buddy_character.h"
#include "game/direction/photo_phase_manager.h"
#include "game/finder/target_circle/solid_target_circle.h"
#include "game/hint_subject/hint_point.h"
#include "game/hint_subject/hint_point_manager.h"

namespace Game::Player {
namespace {

// Kind values a hint point gives its shot; others leave the kind as it was.
constexpr int32_t kFirstHintKind = 0;
constexpr int32_t kLastHintKind = 10;

bool IsCompanionKey(const HintSubject::ObjectKey& key)
{
    const Character::CharacterObject* buddy = Buddy::GetBuddyCharacter();
    return buddy != nullptr && key.tag == HintSubject::ObjectKey::kCharacterTag && key.type == buddy->GetKey().type &&
           key.id == buddy->GetKey().id;
}

}  // namespace

HintShotResult TakeHintPoints(const std::vector<SolidTargetCircle*>& circles, bool burst, bool photographAreas,
                              Character::CharacterObject** subject)
{
    HintShotResult result;
    HintSubject::HintPointManager* hints = HintSubject::HintPointManager::GetInstance();
    for (const SolidTargetCircle* circle : circles) {
        const HintSubject::HintPoint* point = circle->GetSubject();
        if (point == nullptr || circle->GetSubPoint() != nullptr ||
            circle->GetLockLevel() < TargetCircleBase::kLevelTracked ||
            !point->IsComplete(circle->GetLockLevel() == TargetCircleBase::kLevelLocked))
            continue;
        const int32_t id = point->id;
        for (auto at = hints->GetBegin(); at != hints->GetEnd(); ++at) {
            if (at->id != id)
                continue;
            Direction::PhotoPhaseManager::GetInstance()->StartHint(id, burst);
            if (at->kindValue >= kFirstHintKind && at->kindValue <= kLastHintKind)
                result.hintKind = at->kindValue;
            if (IsCompanionKey(at->followed)) {
                result.companionHint = true;
                if (*subject == nullptr)
                    *subject = Buddy::GetBuddyCharacter();
            } else if (photographAreas && at->areaSet != 0) {
                at->OnPhotographed();
                result.areaHint = true;
            } else {
                result.plainHint = true;
            }
            if (*subject == nullptr && at->followed.tag == HintSubject::ObjectKey::kCharacterTag)
                *subject = Character::CharacterManager::Find(at->followed.type, at->followed.id);
            // Erasing detaches the circle from the hint point.
            hints->Erase(at);
            break;
        }
    }
    return result;
}

}  // namespace Game::Player
