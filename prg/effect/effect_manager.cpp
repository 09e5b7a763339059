#include "effect/effect_manager.h"

#include <cstddef>

#include "character/services/character_effect_services.h"
#include "effect/control/tool_effect_control_object.h"
#include "system/singleton_ptr.h"
#include "effect/data/effect_data_resource.h"
#include "effect/effect_service_hookup.h"
#include "effect/frame/effect_kind_tally.h"

namespace Effect {
namespace {

// The characters build the record of kinds 6 to 8 without the effect
// headers: their request must lie as the record does.
using Character::NamedEffectRequest;
static_assert(sizeof(NamedEffectRequest) == sizeof(ToolAttachEffectParam));
static_assert(offsetof(NamedEffectRequest, target) == offsetof(ToolAttachEffectParam, target));
static_assert(offsetof(NamedEffectRequest, joint) == offsetof(ToolAttachEffectParam, joint));
// Each placement field of the request where the record's tool part has it.
#define QM_PLACED_AS_THE_TOOL(field)                     \
    static_assert(offsetof(NamedEffectRequest, field) == \
                  offsetof(ToolAttachEffectParam, tool) + offsetof(ToolEffectParam, field))
QM_PLACED_AS_THE_TOOL(preRoll);
QM_PLACED_AS_THE_TOOL(fadeLength);
QM_PLACED_AS_THE_TOOL(secondQueue);
QM_PLACED_AS_THE_TOOL(position);
QM_PLACED_AS_THE_TOOL(scale);
QM_PLACED_AS_THE_TOOL(rotation);
QM_PLACED_AS_THE_TOOL(colour);
#undef QM_PLACED_AS_THE_TOOL

// The next handle. -1 and -2 are never handed out.
std::atomic<uint32_t> g_nextHandle{0};

uint32_t Advance(uint32_t handle)
{
    const uint32_t next = handle + 1;
    return next >= 0xFFFFFFFEu ? 0 : next;
}

// The characters reach the manager through their own services; each call
// goes to the instance of the time (a manager made again after shutdown
// serves them as the first did).
void InstallCharacterEffectServices()
{
    Character::CharacterEffectServices services;
    services.createEffect = [](int32_t slot, const void* attach, int32_t kind, int32_t set, int32_t effectIndex) {
        return Manager::GetInstance()->CreateEffect(slot, attach, kind, set, effectIndex);
    };
    services.createEffectByFileName = [](const void* attach, const char* name, int32_t kind, int32_t set,
                                         uint8_t flag, int32_t id) {
        return Manager::GetInstance()->CreateEffectByFileName(attach, name, kind, set, flag, id);
    };
    services.stopEffect = [](int32_t handle, float time) { Manager::GetInstance()->StopEffect(handle, time); };
    services.destroyEffect = [](int32_t handle) { Manager::GetInstance()->DestroyEffect(handle); };
    services.setEffectVisible = [](int32_t handle, bool visible) {
        Manager::GetInstance()->SetEffectVisible(handle, visible);
    };
    services.isEffectFinished = [](int32_t handle) { return Manager::GetInstance()->IsEffectFinished(handle); };
    services.startFootstepEffect = &StartFootstepEffect;
    services.startFallEffect = &StartFallEffect;
    Character::SetCharacterEffectServices(services);
}

}  // namespace

// The manager's lock, unless this thread runs a walk (which holds it).
class Manager::WalkGuard {
public:
    explicit WalkGuard(const Manager& manager)
        : m_manager(manager), m_held(!manager.IsJobThread())
    {
        if (m_held)
            m_manager.m_lock.lock();
    }
    ~WalkGuard()
    {
        if (m_held)
            m_manager.m_lock.unlock();
    }
    WalkGuard(const WalkGuard&) = delete;
    WalkGuard& operator=(const WalkGuard&) = delete;

private:
    const Manager& m_manager;
    bool m_held;
};

Manager* Manager::GetInstance()
{
    return System::SingletonPtr<Manager>::GetInstance();
}

Manager::Manager()
{
    InstallEffectServices();
    InstallCharacterEffectServices();
    for (int32_t kind = 0; kind < kCreatorCount; ++kind)
        m_creators[kind] = GetDefaultCreator(kind);
}

Manager::~Manager()
{
    Shutdown();
}

bool Manager::IsJobThread() const
{
    return m_walkThread.load(std::memory_order_acquire) == std::this_thread::get_id();
}

uint32_t Manager::GetNextHandle()
{
    return g_nextHandle.load(std::memory_order_relaxed);
}

void Manager::SetNextHandle(uint32_t next)
{
    g_nextHandle.store(next, std::memory_order_relaxed);
}

void Manager::SetSlotObserver(SlotObserver observer, void* context)
{
    m_slotObserver = observer;
    m_slotObserverContext = context;
}

void Manager::Notify(const char* what, int32_t slot) const
{
    if (m_slotObserver != nullptr)
        m_slotObserver(m_slotObserverContext, what, slot);
}

// --- data slots ---

EffectDataResource** Manager::DataCell(int32_t slot, int32_t set)
{
    if (slot < 0 || slot >= kSlotCount)
        return nullptr;
    // Whatever set is given, a shared slot's data lives in set 0.
    if (slot < kFirstSetSlot)
        return &m_data[0][slot];
    return set >= 0 && set < kSetCount ? &m_data[set][slot] : nullptr;
}

EffectDataResource* const* Manager::DataCell(int32_t slot, int32_t set) const
{
    return const_cast<Manager*>(this)->DataCell(slot, set);
}

int32_t* Manager::CountCell(int32_t slot, int32_t set)
{
    if (slot < 0 || slot >= kSlotCount || set < 0 || set >= kSetCount)
        return nullptr;
    return &m_useCount[set][slot];
}

bool Manager::RegisterEffectData(int32_t slot, EffectDataResource* data, int32_t set)
{
    Notify(data != nullptr ? "register" : "register null", slot);
    WalkGuard guard(*this);
    EffectDataResource** cell = DataCell(slot, set);
    int32_t* count = CountCell(slot, set);
    if (data == nullptr || cell == nullptr || count == nullptr)
        return false;
    *cell = data;
    ++*count;
    return true;
}

bool Manager::RegisterEffectDataOnce(int32_t slot, EffectDataResource* data, int32_t set)
{
    Notify(data != nullptr ? "register" : "register null", slot);
    WalkGuard guard(*this);
    EffectDataResource** cell = DataCell(slot, set);
    int32_t* count = CountCell(slot, set);
    if (data == nullptr || cell == nullptr || count == nullptr)
        return false;
    if (*count == 0) {
        *cell = data;
        *count = 1;
    }
    return true;
}

bool Manager::ReleaseEffectData(int32_t slot, int32_t set)
{
    Notify("release", slot);
    WalkGuard guard(*this);
    int32_t* count = CountCell(slot, set);
    if (count == nullptr)
        return false;
    if (--*count <= 0) {
        *DataCell(slot, set) = nullptr;
        *count = 0;
    }
    return true;
}

EffectDataResource* Manager::GetEffectData(int32_t slot, int32_t set) const
{
    WalkGuard guard(*this);
    EffectDataResource* const* cell = DataCell(slot, set);
    return cell != nullptr ? *cell : nullptr;
}

int32_t Manager::GetEffectDataUseCount(int32_t slot, int32_t set) const
{
    WalkGuard guard(*this);
    if (slot < 0 || slot >= kSlotCount || set < 0 || set >= kSetCount)
        return 0;
    return m_useCount[set][slot];
}

// --- creators ---

Creator Manager::GetCreator(int32_t kind) const
{
    return kind >= 0 && kind < kCreatorCount ? m_creators[kind] : nullptr;
}

Creator Manager::SetCreator(int32_t kind, Creator creator)
{
    if (kind < 0 || kind >= kCreatorCount)
        return nullptr;
    WalkGuard guard(*this);
    const Creator old = m_creators[kind];
    m_creators[kind] = creator;
    return old;
}

// --- creation ---

int32_t Manager::CreateEffect(int32_t slot, const void* attach, int32_t kind, int32_t set, int32_t effectIndex)
{
    WalkGuard guard(*this);
    return CreateLocked(slot, attach, kind, set, effectIndex);
}

int32_t Manager::CreateLocked(int32_t slot, const void* attach, int32_t kind, int32_t set, int32_t effectIndex)
{
    if (!m_enabled)
        return -1;
    EffectDataResource* const* cell = DataCell(slot, set);
    // A kind outside the table has no creator rather than a wild one.
    const Creator creator = GetCreator(kind);
    if (cell == nullptr || *cell == nullptr || creator == nullptr)
        return -1;
    const uint32_t handle = g_nextHandle.load(std::memory_order_relaxed);
    ControlObject* object = creator(effectIndex, static_cast<int32_t>(handle), attach, kind);
    if (object == nullptr)
        return -1;
    if (!object->Initialize(*cell, attach)) {
        object->Kill();
        FreeControlObject(object);
        return -1;
    }
    Append(object);
    TallyStartedKind(kind);
    g_nextHandle.store(Advance(handle), std::memory_order_relaxed);
    return static_cast<int32_t>(handle);
}

// --- the live list ---

void Manager::Append(ControlObject* object)
{
    object->prev = m_last;
    object->next = nullptr;
    if (m_last != nullptr)
        m_last->next = object;
    else
        m_first = object;
    m_last = object;
}

void Manager::Unlink(ControlObject* object)
{
    if (object->prev != nullptr)
        object->prev->next = object->next;
    else
        m_first = object->next;
    if (object->next != nullptr)
        object->next->prev = object->prev;
    else
        m_last = object->prev;
    object->prev = nullptr;
    object->next = nullptr;
}

ControlObject* Manager::FindLive(int32_t handle) const
{
    for (ControlObject* object = m_first; object != nullptr; object = object->next)
        if (!object->dead && object->handle == handle)
            return object;
    return nullptr;
}

void Manager::Remove(ControlObject* object)
{
    object->Kill();
    if (m_walking) {
        // The walk may hold this object or its neighbours: free it after.
        object->dead = true;
        m_deferred.push_back(object);
        return;
    }
    Unlink(object);
    FreeControlObject(object);
}

void Manager::FreeDeferred()
{
    for (ControlObject* object : m_deferred) {
        Unlink(object);
        FreeControlObject(object);
    }
    m_deferred.clear();
}

void Manager::RemoveAll()
{
    while (m_first != nullptr) {
        ControlObject* object = m_first;
        if (!object->dead)
            object->Kill();
        Unlink(object);
        FreeControlObject(object);
    }
    m_deferred.clear();
}

// --- running effects ---

void Manager::DestroyEffect(int32_t handle)
{
    if (handle == -1)
        return;
    WalkGuard guard(*this);
    for (ControlObject* object = m_first; object != nullptr;) {
        ControlObject* next = object->next;
        if (!object->dead && object->handle == handle)
            Remove(object);
        object = next;
    }
}

void Manager::StopEffect(int32_t handle, float time)
{
    if (handle == -1)
        return;
    WalkGuard guard(*this);
    for (ControlObject* object = m_first; object != nullptr; object = object->next)
        if (!object->dead && object->handle == handle)
            object->Stop(time);
}

void Manager::StopEffectsOfKind(int32_t kind)
{
    WalkGuard guard(*this);
    for (ControlObject* object = m_first; object != nullptr; object = object->next)
        if (!object->dead && object->kind == kind)
            object->Stop(-1.0f);
}

bool Manager::IsEffectFinished(int32_t handle)
{
    if (handle == -1)
        return true;
    WalkGuard guard(*this);
    bool any = false;
    for (ControlObject* object = m_first; object != nullptr && !any; object = object->next)
        any = !object->dead;
    if (!any)
        return true;
    ControlObject* object = FindLive(handle);
    return object != nullptr && object->IsFinished();
}

bool Manager::FindEffect(int32_t handle)
{
    WalkGuard guard(*this);
    return FindLive(handle) != nullptr;
}

void Manager::SetEffectParam(int32_t handle, const void* param)
{
    WalkGuard guard(*this);
    if (ControlObject* object = FindLive(handle))
        object->SetParam(param);
}

void Manager::SetEffectVisible(int32_t handle, bool visible)
{
    if (handle == -1)
        return;
    WalkGuard guard(*this);
    if (ControlObject* object = FindLive(handle))
        object->SetVisible(visible);
}

int32_t Manager::GetLiveCount()
{
    WalkGuard guard(*this);
    int32_t count = 0;
    for (ControlObject* object = m_first; object != nullptr; object = object->next)
        count += object->dead ? 0 : 1;
    return count;
}

}  // namespace Effect
