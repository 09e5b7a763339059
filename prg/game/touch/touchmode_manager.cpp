#include "game/touch/touchmode_manager.h"

#include <cstddef>
#include <cstring>
#include <new>

#include "system/singleton_ptr.h"
#include "character/script/script_services.h"
#include "character/services/stage_facts.h"
#include "game/environment/light/accentuate_light_manager.h"
#include "game/environment/zone/zone_manager.h"
#include "game/player/player_object.h"
#include "game/touch/control/touch_flow_helpers.h"
#include "game/touch/touch_kinds.h"
#include "game/touch/touch_machine.h"
#include "item/accentuate_light.h"
#include "item/put/spawn_setup.h"
#include "qmx/io/virtual_pad.h"
#include "qmx/math/random.h"
#include "system/input/input.h"
#include "system/input/input_actions.h"
#include "system/loadset/load_set.h"

namespace Game::Touchmode {

namespace {

// The fields of a target row before its ghost list group are the entry's
// accentuate-light record.
static_assert(offsetof(TouchTargetDef, ghostListGroup) == sizeof(Item::AccentuateLightRecord));

Item::AccentuateLightRecord LightOfTarget(const TouchTargetDef& target, int32_t entry)
{
    Item::AccentuateLightRecord record;
    std::memcpy(static_cast<void*>(&record), &target, sizeof(record));
    record.touchPoint = entry;
    return record;
}

bool IsTouchFlowRunning()
{
    return TouchmodeManager::GetInstance()->IsActive();
}

void RaiseTouchSoundRequest()
{
    TouchmodeManager::GetInstance()->RequestTouchSe();
}

// The ghost hand: model, motions, animations and shape data as every
// spawned character takes them from its set, at its own scale. It gets no
// behaviour: the flow that spawned it plays its motions and places it.
bool SetUpHelperFromLoadSet(Character::CharacterObject* character, const LoadSet& set)
{
    // A set still loading publishes nothing yet: a hand without its model
    // would neither show nor move.
    if (character == nullptr || !set.IsReady())
        return false;
    Item::SetUpFromLoadSet(character, set, Math::Vector4{1.0f, 1.0f, 1.0f, 1.0f});
    return true;
}

}  // namespace

void GetBuiltInTouchTables(int32_t set, TouchTableBinding* out)
{
    *out = TouchTableBinding{GetTouchEntryDefs(set), GetTouchAreas(set),     GetTouchCameraDefs(set),
                          GetTouchViewDefs(set),  GetTouchPoseDefs(set),  GetTouchTargetDefs(set),
                          set == kTouchTableSetGame ? kGameTouchEntryCount + 1 : 1};
}

TouchmodeManager* TouchmodeManager::GetInstance()
{
    return System::SingletonPtr<TouchmodeManager>::GetInstance();
}

TouchmodeManager::TouchmodeManager() : m_teardown(this)
{
    Character::SetTouchFlowSource([] { return GetInstance()->IsActive(); });
    SetHelperBinder(&SetUpHelperFromLoadSet);
}

TouchmodeManager::~TouchmodeManager()
{
    ReleaseTouchable();
}

void TouchmodeManager::Teardown::Handle(const System::SingletonInvalidateEvent&)
{
    manager->DestroyRunner();
    manager->ReleaseTouchable();
    manager->m_entries.clear();
}

bool TouchmodeManager::CreateRunner(void* sceneContext)
{
    if (m_runner != nullptr)
        return false;
    void* memory = GameArenaBytes::Allocate(sizeof(TouchRunner));
    // Without memory there is no runner, and the caller hears so.
    if (memory == nullptr)
        return false;
    m_runner = new (memory) TouchRunner(sceneContext);
    Animation::ScriptServices services = Animation::GetScriptServices();
    services.isTouchFlowRunning = &IsTouchFlowRunning;
    services.raiseTouchSoundRequests = &RaiseTouchSoundRequest;
    Animation::SetScriptServices(services);
    const int64_t rows = m_tables.rowCount;
    m_tables = TouchTableBinding{};
    m_tables.rowCount = rows;
    return true;
}

bool TouchmodeManager::DestroyRunner()
{
    if (m_runner == nullptr)
        return false;
    m_runner->Stop();
    Animation::ScriptServices services = Animation::GetScriptServices();
    if (services.isTouchFlowRunning == &IsTouchFlowRunning) {
        services.isTouchFlowRunning = nullptr;
        services.raiseTouchSoundRequests = nullptr;
        Animation::SetScriptServices(services);
    }
    m_runner->~TouchRunner();
    GameArenaBytes::Free(m_runner);
    m_runner = nullptr;
    return true;
}

bool TouchmodeManager::LoadStageEntries(int32_t set)
{
    if (m_runner == nullptr)
        return false;
    TouchTableBinding found;
    (m_tableSource != nullptr ? m_tableSource : &GetBuiltInTouchTables)(set, &found);
    // All six or none: a half-bound set would leave Update reading null
    // tables, so the previous tables and entries stay.
    if (found.entryDefs == nullptr || found.areas == nullptr || found.cameraDefs == nullptr ||
        found.viewDefs == nullptr || found.poseDefs == nullptr || found.targetDefs == nullptr)
        return false;
    m_tables = found;
    m_entries.clear();
    const int64_t limit = found.rowCount < kMaxTouchEntryRows ? found.rowCount : kMaxTouchEntryRows;
    const int32_t zone = Game::ZoneManager::GetInstance()->GetCurrentZone();
    for (int64_t i = 0; i < limit; ++i) {
        const TouchEntryDef& definition = found.entryDefs[i];
        if (definition.kind == 0)
            return true;
        m_entries.push_back(TouchEntryState{});
        if (definition.zone == 0 || definition.zone == zone)
            Game::AccentuateLight::AccentuateLightManager::GetInstance()->AddLight(
                LightOfTarget(found.targetDefs[i], static_cast<int32_t>(i)));
    }
    m_tables = TouchTableBinding{};
    m_entries.clear();
    return false;
}

bool TouchmodeManager::IsActive() const
{
    return m_runner != nullptr && m_runner->IsRunning();
}

int32_t TouchmodeManager::GetEntryCount() const
{
    return HasEntries() ? static_cast<int32_t>(m_entries.size()) : 0;
}

const TouchEntryState* TouchmodeManager::GetEntryState(int32_t n) const
{
    if (!HasEntries() || n < 0 || static_cast<std::size_t>(n) >= m_entries.size())
        return nullptr;
    return &m_entries[static_cast<std::size_t>(n)];
}

bool TouchmodeManager::SetEntryEnabled(int32_t n, bool enable)
{
    if (!HasEntries() || n < 0 || static_cast<std::size_t>(n) >= m_entries.size())
        return false;
    TouchEntryState& entry = m_entries[static_cast<std::size_t>(n)];
    if (enable) {
        entry.helperAllowed = true;
        entry.state = kEntryEnabled;
    } else {
        entry.state = kEntryDisabled;
    }
    if (n == m_runner->GetEntry())
        m_runner->Stop();
    return true;
}

bool TouchmodeManager::IsEntryEnabled(int32_t n) const
{
    const TouchEntryState* entry = GetEntryState(n);
    return entry != nullptr && entry->state != kEntryDisabled;
}

bool TouchmodeManager::IsEntryState3(int32_t n) const
{
    const TouchEntryState* entry = GetEntryState(n);
    return entry == nullptr || entry->state == kEntryDone;
}

bool TouchmodeManager::IsActiveEntry(int32_t n) const
{
    return IsActive() && n == m_runner->GetEntry();
}

bool TouchmodeManager::IsRunningEntryInPhase(int32_t n, int32_t k) const
{
    return IsActiveEntry(n) && m_runner->GetPhase() == k;
}

bool TouchmodeManager::IsTouchButtonHeld() const
{
    if (!IsActive())
        return false;
    const System::Input::PadEntry* pad = System::Input::GetPad(0);
    if (pad == nullptr || pad->pad == nullptr)
        return false;
    auto held = [pad](int32_t action) {
        return System::Input::IsActionInMask(pad, action, System::Input::kQueryHeld);
    };
    if (held(kTouchAction))
        return true;
    const TouchEntryDef* definition = m_candidate >= 0 && m_candidate < GetEntryCount() && HasEntries()
                                          ? &m_tables.entryDefs[m_candidate]
                                          : nullptr;
    return definition != nullptr && TakesSecondTouchAction(definition->kind) && held(kSecondTouchAction);
}

void TouchmodeManager::PauseEnd()
{
    if (m_runner != nullptr)
        m_runner->PauseEnd();
}

void TouchmodeManager::BuildTouchRequest(TouchRequest& request, int32_t i) const
{
    if (i < 0 || i >= GetEntryCount())
        return;
    const Player::PlayerObject* player = Player::GetPlayerObject();
    const HelperRollSource roll{player != nullptr ? player->GetWetness() : 0.0f,
                                [](void*) { return qmx::math::RandomFloat(); }, nullptr};
    const std::size_t row = static_cast<std::size_t>(i);
    Game::Touchmode::BuildTouchRequest(request, i, m_tables.entryDefs[row], m_tables.areas[row], m_tables.poseDefs[row],
                                       m_tables.cameraDefs[row], m_tables.viewDefs[row], m_tables.targetDefs[row],
                                       m_entries[row], roll);
}

}  // namespace Game::Touchmode
