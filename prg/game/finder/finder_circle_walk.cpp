// The Finder's circle upkeep over its lists: circles for new aim points,
// their updates, removal under the layout system's lock, the lock candidate
// and the locked target, and which circles show.
#include <cmath>
#include <vector>

#include "character/character_manager.h"
#include "character/character_queries.h"
#include "game/battle/fragment_manager.h"
#include "game/camera/camera_manager.h"
#include "game/finder/target_circle/character_target_circle.h"
#include "game/finder/target_circle/finder_circle_gather.h"
#include "game/finder/target_circle/finder_circle_list.h"
#include "game/finder/target_circle/finder_circle_upkeep.h"
#include "game/finder/finder_io.h"
#include "game/finder/finder_state.h"
#include "game/finder/finder_tuning.h"
#include "game/finder/target_circle/fragment_target_circle.h"
#include "game/finder/target_circle/solid_target_circle.h"
#include "game/finder/target_circle/target_circle_geometry.h"
#include "game/hint_subject/hint_point.h"
#include "game/player/player_object.h"
#include "game/story/search/search_object.h"
#include "game/battle/fragment.h"
#include "item/battle/fragment_target.h"
#include "layout/layout_system.h"
#include "qmgl/model/camera.h"
#include "system/milestone_report.h"

namespace Game::Player {
namespace {

constexpr uint32_t kSkipLineOfSightFlag = 0x20000000;
// The camera mode in which no circle counts.
constexpr int32_t kExcludingCameraMode = 6;
// Hint circles see this far.
constexpr float kHintRange = 10000.0f;

template <class List>
int32_t LockedCount(const List& list)
{
    int32_t n = 0;
    for (const auto* circle : list)
        n += circle->GetLockLevel() >= TargetCircleBase::kLevelTracked ? 1 : 0;
    return n;
}

template <class List>
TargetCircleBase* FirstAtLevel(const List& list, int32_t level)
{
    for (auto* circle : list)
        if (circle->GetLockLevel() == level)
            return circle;
    return nullptr;
}

void GiveSlowDisplay(TargetCircleBase* circle, Layout::MainFinderLayout* hud)
{
    if (circle != nullptr && hud != nullptr)
        circle->CreateSlowDisplay(hud);
}

}  // namespace

void FinderState::UpdateTargetCircles(PlayerObject* player, qmgl::CCollisionWorld* world, const qmgl::CCamera* view)
{
    if (player == nullptr || view == nullptr)
        return;
    const float range = GetFinderRange(player);
    const int32_t before = LockedCount(characterCircles) + LockedCount(fragmentCircles);

    // New circles on the parts of characters and on fragments in reach.
    std::vector<WantedPart> wanted;
    CollectWantedParts(player, world, view, range, false, &wanted);
    for (const auto& [character, entry] : wanted)
        GiveCircleDisplay(AddCharacterCircle(character, entry), hudLayout);
    std::vector<Item::FragmentTarget*> fragments;
    CollectWantedFragments(world, view, range, &fragments);
    const FinderTuning& tuning = FinderTuning::Get();
    for (Item::FragmentTarget* target : fragments)
        GiveCircleDisplay(AddFragmentCircle(target, tuning.GetFragmentCircleWeight(), false), hudLayout);
    // Hints are framed only while no enemy is about.
    if (!enemiesPresent) {
        std::vector<WantedHint> hints;
        CollectWantedHints(world, view, kHintRange, &hints);
        for (const auto& [hint, subPoint] : hints)
            GiveCircleDisplay(AddHintCircle(hint, subPoint), hudLayout);
    }

    // Updates.
    const bool excludingMode = Camera::CameraManager::GetCurrentMode() == kExcludingCameraMode;
    const bool blocking = SearchObject::HasBlockingTarget();
    for (NormalCharacterTargetCircle* circle : characterCircles) {
        circle->SetChargedFlag(grade == 2);
        circle->Update(world, view, range);
        const Character::CharacterObject* c = circle->GetSubject();
        const bool bystander = c != nullptr && (c->flags & Character::kCharacterFlagIsEnemy) == 0 &&
                               !IsPhotoEventSubject(c) && Character::HasNoTraits(static_cast<uint32_t>(c->GetType()));
        circle->SetExcluded(player->GetWetLevel() || excludingMode || (bystander && (blocking || slowRelease)));
    }
    for (NormalFragmentTargetCircle* circle : fragmentCircles) {
        circle->SetChargedFlag(grade == 2);
        circle->Update(world, view, range);
        circle->SetExcluded(player->GetWetLevel() || excludingMode);
    }
    for (SolidTargetCircle* circle : hintCircles) {
        circle->Update(world, view, kHintRange);
        circle->SetExcluded(slowRelease || excludingMode);
    }

    // Removal: the circles' displays are read on the render side.
    {
        Layout::LayoutSystemLock lock;
        RemoveCircles(&characterCircles, m_allocator, [&](const NormalCharacterTargetCircle& circle) {
            const Character::CharacterObject* c = circle.GetSubject();
            return circle.GetLockLevel() == TargetCircleBase::kLevelLost ||
                   (!IsPhotoEventSubject(c) && c != nullptr && ViewDistance(view, c->GetWorldMatrix().r[3]) > range);
        });
        RemoveCircles(&fragmentCircles, m_allocator, [](const NormalFragmentTargetCircle& circle) {
            return circle.GetLockLevel() == TargetCircleBase::kLevelLost;
        });
        const bool enemies = enemiesPresent;
        RemoveCircles(&hintCircles, m_allocator, [enemies](const SolidTargetCircle& circle) {
            return enemies || circle.GetLockLevel() == TargetCircleBase::kLevelLost;
        });
    }

    // The locked target and the candidate.
    TargetCircleBase* locked = FirstAtLevel(characterCircles, TargetCircleBase::kLevelLocked);
    if (locked == nullptr)
        locked = FirstAtLevel(fragmentCircles, TargetCircleBase::kLevelLocked);
    if (locked == nullptr)
        locked = FirstAtLevel(hintCircles, TargetCircleBase::kLevelLocked);
    TargetCircleBase* aimedLocked = nullptr;
    TargetCircleBase* aimedCandidate = nullptr;
    if (locked != nullptr) {
        if (lockOnMode && locked->IsSelectable())
            aimedLocked = locked;
        else
            locked->SetLockLevel(5);
    } else {
        auto back = [](auto& list, bool alsoHeld) {
            for (auto* circle : list)
                if (circle->IsCandidateLevel() || (alsoHeld && circle->GetLockLevel() == TargetCircleBase::kLevelHeld))
                    circle->SetLockLevel(TargetCircleBase::kLevelTracked);
        };
        back(characterCircles, true);
        back(fragmentCircles, false);
        back(hintCircles, false);
        if (playerHeld) {
            for (NormalCharacterTargetCircle* circle : characterCircles) {
                if (circle->GetSubject() != nullptr && HoldsThePlayer(circle->GetSubject(), player) &&
                    IsCircleInFrame(frame, *circle)) {
                    circle->SetLockLevel(TargetCircleBase::kLevelHeld);
                    aimedCandidate = circle;
                }
            }
        } else {
            std::vector<TargetCircleBase*> pool;
            std::vector<CandidateCircle> measures;
            auto gather = [&](auto& list) {
                for (auto* circle : list) {
                    int32_t x = 0, y = 0;
                    circle->GetScreenPosition(&x, &y);
                    pool.push_back(circle);
                    measures.push_back(CandidateCircle{static_cast<float>(x), static_cast<float>(y),
                                                       circle->GetScreenRadius(), circle->IsSelectable(),
                                                       frame.Contains(x, y)});
                }
            };
            gather(characterCircles);
            for (size_t i = 0; i < characterCircles.size(); ++i)
                if (measures[i].selectable && measures[i].inFrame)
                    TellPrimaryCandidate(characterCircles[i]);
            gather(fragmentCircles);
            int32_t pick = ChooseCandidate(measures.data(), static_cast<int32_t>(measures.size()), aimRadius);
            if (pick < 0) {
                pool.clear();
                measures.clear();
                gather(hintCircles);
                pick = ChooseCandidate(measures.data(), static_cast<int32_t>(measures.size()), aimRadius);
            }
            TargetCircleBase* candidate = pick >= 0 ? pool[static_cast<size_t>(pick)] : nullptr;
            if (candidate != nullptr)
                candidate->SetLockLevel(5);
            if (lockOnStarted) {
                if (candidate != nullptr) {
                    candidate->SetLockLevel(TargetCircleBase::kLevelLocked);
                    aimedLocked = candidate;
                    for (NormalCharacterTargetCircle* circle : characterCircles)
                        targetLifeShown = targetLifeShown || circle == candidate;
                } else {
                    GetFinderIo().PlaySound(kLockMissSound);
                }
            } else {
                aimedCandidate = candidate;
            }
        }
    }
    aimLocked = aimedLocked != nullptr;
    aimCandidate = aimedCandidate != nullptr;
    const TargetCircleBase* aimed = aimedLocked != nullptr ? aimedLocked : aimedCandidate;
    aimAngle = aimed != nullptr ? aimed->GetRotation() : 0.0f;

    // Levels and visibility.
    TargetCircleBase* lockedFragment = FirstAtLevel(fragmentCircles, TargetCircleBase::kLevelLocked);
    const bool anyLocked = lockedFragment != nullptr ||
                           FirstAtLevel(characterCircles, TargetCircleBase::kLevelLocked) != nullptr;
    auto show = [&](TargetCircleBase* circle, bool heldShows) {
        const int32_t level = circle->GetLockLevel();
        if (level == TargetCircleBase::kLevelLocked || (heldShows && level == TargetCircleBase::kLevelHeld)) {
            circle->SetVisible(true);
            return;
        }
        ApplyFrameLevel(circle, frame);
        const int32_t now = circle->GetLockLevel();
        circle->SetVisible(now > TargetCircleBase::kLevelOutside &&
                           (anyLocked || IsShownByDisplayMode(circleDisplayMode, now)));
    };
    for (NormalCharacterTargetCircle* circle : characterCircles)
        show(circle, true);
    for (NormalFragmentTargetCircle* circle : fragmentCircles)
        show(circle, false);
    for (SolidTargetCircle* circle : hintCircles) {
        if (circle->GetLockLevel() == TargetCircleBase::kLevelLocked) {
            circle->SetVisible(true);
            continue;
        }
        ApplyFrameLevel(circle, frame);
        const HintSubject::HintPoint* hint = circle->GetSubject();
        circle->SetVisible(circle->GetLockLevel() > TargetCircleBase::kLevelOutside && hint != nullptr &&
                           hint->visibleWhenLocked != 0);
    }

    const int32_t after = LockedCount(characterCircles) + LockedCount(fragmentCircles);
    if (const int32_t sound = LockTransitionSound(before, after))
        GetFinderIo().PlaySound(sound);

    for (NormalCharacterTargetCircle* circle : characterCircles)
        circle->UpdateDisplay(view);
    for (NormalFragmentTargetCircle* circle : fragmentCircles)
        circle->UpdateDisplay(view);
    for (SolidTargetCircle* circle : hintCircles)
        circle->UpdateDisplay(view);
}

// The run's line for a primary part's circle that the candidate choice
// measures (selectable, in the frame), once for each new one (the
// character's id and the part's index name it).
void FinderState::TellPrimaryCandidate(const NormalCharacterTargetCircle* circle)
{
    const Character::CharacterObject* c = circle != nullptr ? circle->GetSubject() : nullptr;
    const Battle::TargetEntry* entry = circle != nullptr ? circle->GetEntry() : nullptr;
    if (c == nullptr || entry == nullptr || !entry->IsPrimary())
        return;
    const int32_t id = static_cast<int32_t>(c->GetKey().id);
    if (id == m_toldCandidateId && entry->partIndex == m_toldCandidatePart)
        return;
    m_toldCandidateId = id;
    m_toldCandidatePart = entry->partIndex;
    System::ReportMilestone("finder: measures the primary part %d of a character of type %d in the frame",
                            static_cast<int>(entry->partIndex), static_cast<int>(c->GetType()));
}

void FinderState::UpdateSlowCircles(PlayerObject* player, qmgl::CCollisionWorld* world, const qmgl::CCamera* view,
                                    float step)
{
    if (player == nullptr || view == nullptr)
        return;
    const float range = GetFinderRange(player);
    if (slowRelease) {
        std::vector<std::pair<Character::CharacterObject*, Battle::TargetEntry*>> wanted;
        Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
        while (Character::CharacterObject* c = walk.Next()) {
            if ((c->flags & Character::kCharacterFlagIsEnemy) == 0 ||
                ViewDistance(view, c->GetWorldMatrix().r[3]) > range || !IsCharacterTargetable(c))
                continue;
            for (Battle::TargetEntry* const* at = c->targetSet.Begin(); at != c->targetSet.End(); ++at) {
                Math::Vector4 point;
                if ((*at)->GetSlowCircle() != nullptr ||
                    !GetPartWorldPoint(c, (*at)->GetId(), (*at)->GetOffset(), &point))
                    continue;
                if (c->GetActLink().linked != 0 || (c->flags & kSkipLineOfSightFlag) != 0 ||
                    HasLineOfSight(world, point, view))
                    wanted.emplace_back(c, *at);
            }
        }
        for (const auto& [character, entry] : wanted)
            GiveSlowDisplay(AddSlowCharacterCircle(character, entry), hudLayout);

        Battle::FragmentManager::GetInstance()->ForEachFragment([&](Game::Battle::Fragment* fragment) {
            Item::FragmentTarget* target = fragment->GetTargetRecord();
            if (target->slowCircle == nullptr && target->active != 0 &&
                ViewDistance(view, target->position) <= range && HasLineOfSight(world, target->position, view))
                GiveSlowDisplay(AddSlowFragmentCircle(target, FinderTuning::Get().GetFragmentCircleWeight()), hudLayout);
        });
        if (!m_slowReleaseTold)
            System::ReportMilestone("finder: slow release, slow circles on characters: %d",
                                    static_cast<int>(slowCharacterCircles.size()));
        m_slowReleaseTold = true;
    } else {
        m_slowReleaseTold = false;
    }
    for (SlowCharacterTargetCircle* circle : slowCharacterCircles) {
        circle->SetChargedFlag(grade == 2);
        circle->Update(world, view, range);
    }
    for (SlowFragmentTargetCircle* circle : slowFragmentCircles) {
        circle->SetChargedFlag(grade == 2);
        circle->Update(world, view, range);
    }
    const Layout::LayoutSystem* layouts = Layout::LayoutSystem::GetInstance();
    if (layouts == nullptr || !layouts->IsBusy()) {
        Layout::LayoutSystemLock lock;
        const bool keep = slowRelease;
        RemoveCircles(&slowCharacterCircles, m_allocator, [&](SlowCharacterTargetCircle& circle) {
            const Character::CharacterObject* c = circle.GetSubject();
            const bool survives = keep && circle.GetLockLevel() != TargetCircleBase::kLevelLost && c != nullptr &&
                                  ViewDistance(view, c->GetWorldMatrix().r[3]) <= range;
            if (!survives) {
                circle.SetVisible(false);
                circle.UpdateDisplay(view);
            }
            return !survives;
        });
        RemoveCircles(&slowFragmentCircles, m_allocator, [&](SlowFragmentTargetCircle& circle) {
            const bool survives = keep && circle.GetLockLevel() != TargetCircleBase::kLevelLost;
            if (!survives) {
                circle.SetVisible(false);
                circle.UpdateDisplay(view);
            }
            return !survives;
        });
    }
    auto dwell = [&](auto& list) {
        for (auto* circle : list) {
            const bool inside = IsCircleInFrame(frame, *circle);
            if (inside)
                circle->AddDwellTime(step);
            circle->SetInFrame(inside);
            circle->SetVisible(circle->GetLockLevel() > TargetCircleBase::kLevelOutside);
            circle->UpdateDisplay(view);
        }
    };
    dwell(slowCharacterCircles);
    dwell(slowFragmentCircles);
}

}  // namespace Game::Player
