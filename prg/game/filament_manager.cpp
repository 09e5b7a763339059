#include "game/filament_manager.h"

#include <new>

#include "system/pause_manager.h"
#include "system/singleton_ptr.h"
#include "character/character_manager.h"
#include "game/filament.h"
#include "game/finder/customize/finder_customize_manager.h"
#include "game/player/player_object.h"
#include "game/story/search/search_object.h"
#include "layout/finder/filament_layout.h"
#include "qmgl/core/memory_allocator.h"
#include "system/memory/arenas.h"
#include "system/memory/game_arena_objects.h"

namespace Game {
namespace {

constexpr int32_t kAlertPart = 2;
constexpr int32_t kAlertPlayerKind = 3;

bool MatchesByKey(int32_t kind)
{
    return kind == SearchObject::kTargetGhost || kind == SearchObject::kTargetItem;
}

void SetNewFilamentLevel(FinderFilament*) {}
void SetNewFilamentLevel(NavigateFilament* filament)
{
    filament->searchLevel = SearchObject::GetLevel();
}

}  // namespace

FilamentManager* FilamentManager::GetInstance()
{
    return System::SingletonPtr<FilamentManager>::GetInstance();
}

FilamentManager* FilamentManager::FindInstance()
{
    return System::SingletonPtr<FilamentManager>::Holder().Peek();
}

FilamentManager::~FilamentManager()
{
    Clear();
}

void FilamentManager::Begin()
{
    m_layout = Layout::GetFilamentLayout();
    Clear();
}

void FilamentManager::ReleaseLayout(const Layout::FilamentLayout* layout)
{
    if (layout == nullptr || layout != m_layout)
        return;
    Clear();
    m_layout = nullptr;
}

void FilamentManager::Clear()
{
    ClearFinderFilaments();
    ClearNavigateFilaments();
}

void FilamentManager::ClearFinderFilaments()
{
    DestroyAll(&m_finderGhosts);
    DestroyAll(&m_finderHints);
    DestroyAll(&m_finderItems);
}

void FilamentManager::ClearNavigateFilaments()
{
    DestroyAll(&m_navigateGhosts);
    DestroyAll(&m_navigateHints);
    DestroyAll(&m_navigateItems);
}

int32_t FilamentManager::AcquireSlot()
{
    for (int32_t i = 0; i < kSlotCount; ++i) {
        if (m_slots[i] == 0) {
            m_slots[i] = 1;
            return i;
        }
    }
    return -1;
}

void FilamentManager::ReleaseSlot(int32_t slot)
{
    if (slot >= 0 && slot < kSlotCount)
        m_slots[slot] = 0;
}

template <class T>
void FilamentManager::Destroy(T* filament)
{
    if (filament->parts != nullptr) {
        ReleaseSlot(filament->parts->GetSlot());
        System::DeleteInGameArena(filament->parts);
    }
    System::DeleteInGameArena(filament);
}

template <class T>
void FilamentManager::DestroyAll(List<T>* list)
{
    for (T* filament : *list)
        Destroy(filament);
    list->clear();
}

template <class T>
void FilamentManager::Track(List<T>* list, int32_t kindA, int32_t kindB, bool gate, int32_t guided,
                            const qmgl::CCamera* view)
{
    List<T> previous;
    previous.splice(previous.end(), *list);
    if (m_layout != nullptr && gate) {
        for (auto at = SearchObject::Begin(); at != SearchObject::End(); ++at) {
            const SearchTarget& entry = *at;
            if (entry.kind != kindA && entry.kind != kindB)
                continue;
            const bool byKey = MatchesByKey(entry.kind);
            if (byKey && entry.distance > kRangeLimit)
                continue;
            auto found = previous.begin();
            for (; found != previous.end(); ++found) {
                if (byKey ? IsSameSearchKey((*found)->GetKey(), entry.key) : (*found)->GetHintId() == entry.hintId)
                    break;
            }
            if (found != previous.end()) {
                (*found)->Refresh(entry);
                list->splice(list->end(), previous, found);
                continue;
            }
            const int32_t slot = AcquireSlot();
            T* filament = System::NewInGameArena<T>(&qmgl::kDefaultTag, entry);
            if (filament == nullptr) {
                ReleaseSlot(slot);
                continue;
            }
            filament->parts = System::NewInGameArena<Layout::FilamentParts>(&qmgl::kDefaultTag, m_layout, slot);
            if (filament->parts == nullptr)
                ReleaseSlot(slot);
            filament->pointerAngle = 0.0f;
            SetNewFilamentLevel(filament);
            list->push_back(filament);
            if (filament->parts != nullptr)
                filament->parts->SetStyle(guided, filament->type);
        }
        if (view != nullptr) {
            for (T* filament : *list)
                filament->Update(view);
        }
    }
    DestroyAll(&previous);
}

template <class T>
void FilamentManager::Place(List<T>* list, bool ghosts)
{
    const bool enabled = !SearchObject::IsMarkerSuppressed();
    for (T* filament : *list) {
        filament->pointerAngle = FilamentBase::SmoothPointerAngle(*filament, filament->pointerAngle, 0.0f);
        const EdgePosition at = filament->UpdatePosition();
        float sx = 0.0f;
        float sy = 0.0f;
        filament->UpdateScale(&sx, &sy);
        Layout::FilamentParts* parts = filament->parts;
        if (parts == nullptr)
            continue;
        parts->SetPosition(at.x, at.y);
        parts->SetRotation(filament->pointerAngle);
        parts->SetScale(sx, sy);
        parts->SetVisible(filament->IsShown(T::kTuning.boxX, T::kTuning.boxY, enabled));
        if (ghosts)
            parts->SetTypeMarks(filament->type);
    }
}

void FilamentManager::TrackFinderGhosts(const qmgl::CCamera* view)
{
    Track(&m_finderGhosts, SearchObject::kTargetGhost, SearchObject::kTargetGhost, SearchObject::IsSearchActive(), 1,
          view);
}

void FilamentManager::TrackFinderHints(const qmgl::CCamera* view)
{
    Track(&m_finderHints, SearchObject::kTargetHint, SearchObject::kTargetEventCharacter, m_finderGhosts.empty(), 0,
          view);
}

void FilamentManager::TrackFinderItems(const qmgl::CCamera* view)
{
    Track(&m_finderItems, SearchObject::kTargetItem, SearchObject::kTargetItem, SearchObject::IsSearchActive(), 1,
          view);
}

void FilamentManager::TrackNavigateGhosts(const qmgl::CCamera* view)
{
    Track(&m_navigateGhosts, SearchObject::kTargetGhost, SearchObject::kTargetGhost, SearchObject::IsSearchActive(),
          1, view);
}

void FilamentManager::TrackNavigateHints(const qmgl::CCamera* view)
{
    Track(&m_navigateHints, SearchObject::kTargetHint, SearchObject::kTargetEventCharacter,
          SearchObject::GetLevel() == 0, 0, view);
}

void FilamentManager::TrackNavigateItems(const qmgl::CCamera* view)
{
    Track(&m_navigateItems, SearchObject::kTargetItem, SearchObject::kTargetItem, SearchObject::IsSearchActive(), 1,
          view);
}

void FilamentManager::PlaceFinderGhosts()
{
    Place(&m_finderGhosts, true);
}

void FilamentManager::PlaceFinderHints()
{
    Place(&m_finderHints, false);
}

void FilamentManager::PlaceFinderItems()
{
    Place(&m_finderItems, false);
}

void FilamentManager::PlaceNavigateGhosts()
{
    Place(&m_navigateGhosts, true);
}

void FilamentManager::PlaceNavigateHints()
{
    Place(&m_navigateHints, false);
}

void FilamentManager::PlaceNavigateItems()
{
    Place(&m_navigateItems, false);
}

bool FilamentManager::IsEveryGhostFilamentShown() const
{
    const bool enabled = !SearchObject::IsMarkerSuppressed();
    for (const FinderFilament* filament : m_finderGhosts) {
        if (!filament->IsShown(FinderFilament::kTuning.boxX, FinderFilament::kTuning.boxY, enabled))
            return false;
    }
    return true;
}

bool FilamentManager::IsEveryHintFilamentShown() const
{
    const bool enabled = !SearchObject::IsMarkerSuppressed();
    for (const FinderFilament* filament : m_finderHints) {
        if (!filament->IsShown(FinderFilament::kTuning.boxX, FinderFilament::kTuning.boxY, enabled))
            return false;
    }
    return true;
}

void FilamentManager::UpdateAlert()
{
    if (m_layout == nullptr)
        return;
    const Player::PlayerObject* player = Player::GetPlayerObject();
    bool alert = false;
    if (player != nullptr && player->GetCharacter() != nullptr && player->GetCharacter()->hitPoints > 0) {
        const bool part = Player::FinderCustomizeManager::GetInstance()->IsPartActive(kAlertPart) ||
                          player->GetCharacterKind() == kAlertPlayerKind;
        alert = part && player->IsEnemyAlert();
    }
    m_layout->SetAlert(alert);
    if (PauseManager::GetInstance()->GetPauseLevel() == 0)
        m_layout->StepAnimations();
}

}  // namespace Game
