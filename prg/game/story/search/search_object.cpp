#include "game/story/search/search_object.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "system/singleton_ptr.h"
#include "character/character_manager.h"
#include "game/camera/camera_manager.h"
#include "character/camera/camera_request.h"
#include "game/direction/photo_phase_manager.h"
#include "game/hint_subject/hint_point_manager.h"
#include "game/player/player_object.h"
#include "item/item_manager.h"
#include "item/item_object.h"
#include "item/battle/projectile.h"
#include "movie/movie_manager.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/math/matrix_translation.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/model/camera.h"
#include "system/input/input_actions.h"
#include "system/memory/allocation_failure.h"
#include "system/memory/arenas.h"

namespace Game {
namespace {

// List nodes are aligned for their vectors.
constexpr size_t kSearchNodeAlignment = 16;
// Character state bits the gathering reads.
// The model joints whose positions a character record keeps.
constexpr int32_t kSearchJoints[3] = {10, 12, 2};
// The act mode a projectile record carries.
constexpr int32_t kProjectileExtra = 2;
// The watching act (sneak) mode of the enemy answers; the blocking one is
// the combat sneak mode.
constexpr int32_t kActModeWatching = 1;
// The camera modes that close the hint gate (fixed, grasp view, look-at,
// motion), as a bit set.
constexpr uint32_t kHintGateClosedModes = (1u << Camera::kCameraModeFixed) | (1u << Camera::kCameraModeGraspFps) |
                                          (1u << Camera::kCameraModeLookat) | (1u << Camera::kCameraModeMotion);
static_assert(kHintGateClosedModes == 0x524);

// Horizontal unit direction; NaN components when it has no horizontal length.
void NormaliseHorizontal(float* x, float* z)
{
    const float length = std::sqrt(*x * *x + *z * *z);
    if (length == 0.0f) {
        *x = std::numeric_limits<float>::quiet_NaN();
        *z = *x;
        return;
    }
    *x /= length;
    *z /= length;
}

bool CommonGateOpen()
{
    if (System::Input::IsAnyInputLocked())
        return false;
    const MovieManager* movies = MovieManager::GetInstance();
    return movies == nullptr || !movies->IsFinished();
}

// Distance from the origin and the signed horizontal angle from the target
// direction to the view direction (vx, vz: unit, or NaN without length).
void Measure(SearchTarget* record, const Math::Vector4& target, const Math::Vector4& origin, float vx, float vz)
{
    const float dx = target.x - origin.x;
    const float dy = target.y - origin.y;
    const float dz = target.z - origin.z;
    record->distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    float tx = dx;
    float tz = dz;
    NormaliseHorizontal(&tx, &tz);
    float angle = std::acos(std::clamp(tx * vx + tz * vz, -1.0f, 1.0f));
    // A direction without horizontal length normalises to NaN: its angle is 0 instead.
    if (std::isnan(angle))
        angle = 0.0f;
    else if (tz * vx - vz * tx >= 0.0f)
        angle = -angle;
    record->angle = angle;
}

void FillCharacterRecord(SearchTarget* record, const Character::CharacterObject* c, int32_t kind, int32_t extra)
{
    record->key = c->GetKey();
    record->hintId = -1;
    record->kind = kind;
    for (int32_t i = 0; i < 3; ++i)
        record->positions[i] = Character::CharacterObject::GetJointPosition(c, kSearchJoints[i]);
    record->extra = extra;
}

}  // namespace

SearchObject* SearchObject::GetInstance()
{
    return System::SingletonPtr<SearchObject>::GetInstance();
}

SearchObject::~SearchObject()
{
    DestroyList();
}

void SearchObject::Clear()
{
    if (m_head == nullptr || m_head->next == m_head)
        return;
    // The records' chain goes in front of the spares as it is.
    m_head->previous->next = m_spare;
    m_spare = m_head->next;
    m_head->next = m_head;
    m_head->previous = m_head;
}

void SearchObject::DestroyList()
{
    Clear();
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    while (m_spare != nullptr) {
        Node* next = m_spare->next;
        m_spare->~Node();
        if (arena != nullptr)
            arena->Free(m_spare);
        m_spare = next;
    }
    if (m_head == nullptr)
        return;
    m_head->~Node();
    if (arena != nullptr)
        arena->Free(m_head);
    m_head = nullptr;
}

SearchObject::Node* SearchObject::TakeNode(qmgl::IMemoryAllocator* arena)
{
    if (m_spare != nullptr) {
        Node* node = m_spare;
        m_spare = node->next;
        return node;
    }
    void* memory = arena->AllocateAligned(sizeof(Node), kSearchNodeAlignment, &qmgl::kDefaultTag);
    if (memory == nullptr) {
        System::OnAllocationFailure();
        return nullptr;
    }
    return ::new (memory) Node{nullptr, nullptr, SearchTarget{}};
}

SearchTarget* SearchObject::Append()
{
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    if (arena == nullptr)
        return nullptr;
    if (m_head == nullptr) {
        m_head = TakeNode(arena);
        if (m_head == nullptr)
            return nullptr;
        m_head->next = m_head;
        m_head->previous = m_head;
    }
    Node* node = TakeNode(arena);
    if (node == nullptr)
        return nullptr;
    node->next = m_head;
    node->previous = m_head->previous;
    node->record = SearchTarget{};
    m_head->previous->next = node;
    m_head->previous = node;
    node->record.raiseChanged = m_raiseChanged ? 1 : 0;
    return &node->record;
}

void SearchObject::Rebuild(const qmgl::CCamera* view)
{
    Clear();
    m_raiseChanged = false;
    const Player::PlayerObject* playerObject = Player::GetPlayerObject();
    const bool raised = playerObject != nullptr && playerObject->IsFinderRaised();
    if (raised != m_finderRaised) {
        m_finderRaised = raised;
        m_raiseChanged = true;
    }
    const Character::CharacterObject* player = Player::GetPlayerCharacter();
    if (m_finderRaised && view != nullptr)
        m_origin = Math::Vector4{view->eye.x, view->eye.y, view->eye.z, 1.0f};
    else if (player != nullptr)
        m_origin = Math::TranslationPoint(player->GetWorldMatrix());
    float vx = view != nullptr ? view->target.x - view->eye.x : 0.0f;
    float vz = view != nullptr ? view->target.z - view->eye.z : 0.0f;
    NormaliseHorizontal(&vx, &vz);

    if (Character::CharacterManager::GetInstance() != nullptr) {
        Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
        while (const Character::CharacterObject* c = walk.Next()) {
            if ((c->flags & Character::kCharacterFlagIsEnemy) == 0 || c->hitPoints <= 0 || (c->flags & Character::kCharacterFlagSearchable) == 0)
                continue;
            if (SearchTarget* record = Append()) {
                FillCharacterRecord(record, c, kTargetGhost, c->sneakMode);
                Measure(record, Math::TranslationPoint(c->GetWorldMatrix()), m_origin, vx, vz);
            }
        }
    }
    if (CanSeeHintTargets() && player != nullptr) {
        HintSubject::HintPointManager* hints = HintSubject::HintPointManager::GetInstance();
        for (auto at = hints->GetBegin(); at != hints->GetEnd(); ++at) {
            const HintSubject::HintPoint& hint = *at;
            if (!hint.IsSearchable())
                continue;
            const Math::Vector4 d{hint.position.x - m_origin.x, hint.position.y - m_origin.y,
                                  hint.position.z - m_origin.z, 0.0f};
            if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) > hint.searchRange)
                continue;
            SearchTarget* record = Append();
            if (record == nullptr)
                continue;
            record->key = Character::CharacterKey{0, 0, 0};
            record->hintId = hint.id;
            record->kind = kTargetHint;
            for (Math::Vector4& p : record->positions)
                p = hint.position;
            record->extra = 0;
            Measure(record, hint.position, m_origin, vx, vz);
        }
        if (Character::CharacterManager::GetInstance() != nullptr) {
            const Character::CharacterObject* ghostTarget = nullptr;
            Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
            while (const Character::CharacterObject* c = walk.Next()) {
                if ((c->flags & Character::kCharacterFlagPhotoEventSubject) != 0) {
                    ghostTarget = c;
                    walk.End();
                    break;
                }
            }
            if (ghostTarget != nullptr) {
                if (SearchTarget* record = Append()) {
                    FillCharacterRecord(record, ghostTarget, kTargetEventCharacter, 0);
                    Measure(record, Math::TranslationPoint(ghostTarget->GetWorldMatrix()), m_origin, vx, vz);
                }
            }
        }
    }
    if (CanSeeObjectTargets() && Item::IsItemManagerCreated()) {
        const Item::ItemRange items = Item::CollectAllItems();
        for (auto at = items.first; at != items.end; ++at) {
            const Item::ItemObject* item = at->second;
            if (item == nullptr || item->work == nullptr || Item::GetTypedWork<Item::Projectile>(item) == nullptr)
                continue;
            SearchTarget* record = Append();
            if (record == nullptr)
                continue;
            record->key = item->key.ToCharacterKey();
            record->hintId = -1;
            record->kind = kTargetItem;
            for (Math::Vector4& p : record->positions)
                p = Math::TranslationPoint(item->world);
            record->extra = kProjectileExtra;
            Measure(record, record->positions[0], m_origin, vx, vz);
        }
    }

    m_level = -1;
    for (Node* node = m_head != nullptr ? m_head->next : nullptr; node != nullptr && node != m_head;
         node = node->next) {
        if (node->record.kind == kTargetGhost)
            m_level = std::max(m_level, 1);
        else if (node->record.kind == kTargetHint || node->record.kind == kTargetEventCharacter)
            m_level = std::max(m_level, 0);
    }
}

void SearchObject::Update(const qmgl::CCamera* view)
{
    GetInstance()->Rebuild(view);
}

SearchObject::Iterator SearchObject::Begin()
{
    const SearchObject* self = GetInstance();
    return Iterator(self->m_head != nullptr ? self->m_head->next : nullptr);
}

SearchObject::Iterator SearchObject::End()
{
    return Iterator(GetInstance()->m_head);
}

int32_t SearchObject::GetLevel()
{
    return GetInstance()->m_level;
}

namespace {

bool HasKind1WithExtra(int32_t extra)
{
    for (SearchObject::Iterator at = SearchObject::Begin(); at != SearchObject::End(); ++at) {
        if (at->kind == SearchObject::kTargetGhost && at->extra == extra)
            return true;
    }
    return false;
}

}  // namespace

bool SearchObject::HasBlockingTarget()
{
    return HasKind1WithExtra(Character::kSneakModeCombat);
}

bool SearchObject::HasActMode1Target()
{
    return HasKind1WithExtra(kActModeWatching);
}

bool SearchObject::IsHidden()
{
    return GetInstance()->m_hidden || Direction::PhotoPhaseManager::GetInstance()->IsActive();
}

void SearchObject::SetHidden(bool hidden)
{
    GetInstance()->m_hidden = hidden;
}

bool SearchObject::CanSeeObjectTargets()
{
    if (!CommonGateOpen())
        return false;
    const int32_t mode = Camera::CameraManager::GetCurrentMode();
    if (mode == Camera::kCameraModeFixed || mode == Camera::kCameraModeGraspFps || mode == Camera::kCameraModeMotion)
        return false;
    // The look-at view keeps projectiles only once the sense action is complete.
    if (mode == Camera::kCameraModeLookat) {
        const Player::PlayerObject* player = Player::GetPlayerObject();
        return player == nullptr || player->IsSenseComplete();
    }
    return true;
}

bool SearchObject::CanSeeHintTargets()
{
    if (!CommonGateOpen())
        return false;
    const int32_t mode = Camera::CameraManager::GetCurrentMode();
    return mode < 0 || mode > Camera::kCameraModeMotion || ((kHintGateClosedModes >> mode) & 1u) == 0;
}

void SearchObject::Destroy()
{
    GetInstance()->DestroyList();
}

Math::Vector4 SearchObject::GetOrigin()
{
    return GetInstance()->m_origin;
}

bool SearchObject::IsFinderRaised()
{
    return GetInstance()->m_finderRaised;
}

bool SearchObject::HasRaiseChanged()
{
    return GetInstance()->m_raiseChanged;
}

}  // namespace Game
