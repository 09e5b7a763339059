// Needle::StateMachine: the small event-driven state machine the touch flows
// and the touch machine are built on.
//
// A machine has a fixed number of states. Each state has a transition list,
// walked in insertion order, and optionally a state type whose object lives
// while the state is current and sees every event first. A transition fires
// when the event is of its trigger type and every guard answers true; its
// actions then run (while the source state is still current) and the machine
// moves to the target: a state number, kStay (-2: keep the state) or kIgnore
// (-1: end the walk without effect).
//
// Guards and actions are Callbacks: 16 bytes of inline storage holding a
// pointer to a member function of the owner, called with the event's payload
// or without argument. A virtual member bound in a base class's table reaches
// the override.
//
// Every allocation (state table, transition nodes, callback arrays) goes
// through the Allocator policy: static Allocate(bytes) -> void* (null on
// failure) and Free(pointer). Nothing is allocated while events are
// processed; a failed allocation drops the state table (the machine stays
// empty) or the one transition.
//
// Thread rules: one thread; the machine has no lock. Busy only guards
// against an event posted from the machine's own callbacks.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

namespace Needle {

// An event type is the address of one static record pointing to itself.
struct EventTypeId {
    const EventTypeId* self;
};

struct Event {
    void* payload = nullptr;
    const EventTypeId* type = nullptr;
};

// One guard or action: a member-function pointer of the owner stored inline.
class Callback {
public:
    Callback() = default;

    // Binds `member`, called as (owner->*member)(static_cast<Arg*>(payload)).
    template <class Owner, class Result, class Arg>
    static Callback Bind(Result (Owner::*member)(Arg*))
    {
        using Member = Result (Owner::*)(Arg*);
        static_assert(sizeof(Member) <= kStorageBytes && std::is_trivially_copyable_v<Member>);
        Callback callback;
        std::memcpy(callback.m_storage, &member, sizeof(Member));
        callback.m_invoke = [](const unsigned char* storage, void* owner, void* payload) -> bool {
            Member bound;
            std::memcpy(&bound, storage, sizeof(Member));
            if constexpr (std::is_same_v<Result, bool>)
                return (static_cast<Owner*>(owner)->*bound)(static_cast<Arg*>(payload));
            (static_cast<Owner*>(owner)->*bound)(static_cast<Arg*>(payload));
            return false;
        };
        return callback;
    }
    // Binds `member`, called without argument.
    template <class Owner, class Result>
    static Callback Bind(Result (Owner::*member)())
    {
        using Member = Result (Owner::*)();
        static_assert(sizeof(Member) <= kStorageBytes && std::is_trivially_copyable_v<Member>);
        Callback callback;
        std::memcpy(callback.m_storage, &member, sizeof(Member));
        callback.m_invoke = [](const unsigned char* storage, void* owner, void*) -> bool {
            Member bound;
            std::memcpy(&bound, storage, sizeof(Member));
            if constexpr (std::is_same_v<Result, bool>)
                return (static_cast<Owner*>(owner)->*bound)();
            (static_cast<Owner*>(owner)->*bound)();
            return false;
        };
        return callback;
    }

    bool IsBound() const { return m_invoke != nullptr; }
    // An unbound callback answers false.
    bool operator()(void* owner, void* payload) const
    {
        return m_invoke != nullptr && m_invoke(m_storage, owner, payload);
    }

private:
    static constexpr std::size_t kStorageBytes = 16;

    alignas(8) unsigned char m_storage[kStorageBytes] = {};
    bool (*m_invoke)(const unsigned char*, void*, void*) = nullptr;
};

namespace state_machine_detail {

// What a typed state does with its object.
struct StateType {
    uint32_t tag;
    void* (*create)(void* machine, void* owner);
    void (*destroy)(void* object, void* machine);
    int32_t (*process)(void* object, const Event& event, bool broadcast);
};

struct Transition {
    Transition* next;
    int32_t target;
    const EventTypeId* trigger;
    uint32_t actionCount;
    uint32_t guardCount;
    Callback* actions;
    Callback* guards;
};

struct StateSlot {
    Transition* head;
    const StateType* type;
};

}  // namespace state_machine_detail

constexpr int32_t kStay = -2;
constexpr int32_t kIgnore = -1;

// A transition as its builder hands it over: the arrays belong to the record
// until AddTransition takes them; a record refused keeps them and is freed
// with ReleaseRecord.
struct TransitionRecord {
    int32_t from = -1;
    int32_t to = kIgnore;
    const EventTypeId* trigger = nullptr;
    Callback* guards = nullptr;
    uint32_t guardCount = 0;
    Callback* actions = nullptr;
    uint32_t actionCount = 0;
};

template <class Allocator>
class state_machine_impl {
public:
    using Slot = state_machine_detail::StateSlot;
    using Node = state_machine_detail::Transition;

    state_machine_impl() = default;
    ~state_machine_impl() { DestroyStates(); }
    state_machine_impl(const state_machine_impl&) = delete;
    state_machine_impl& operator=(const state_machine_impl&) = delete;

    // An array of `count` callbacks, copied from `source`; null when
    // count is 0 or the allocation fails.
    static Callback* AllocateCallbacks(const Callback* source, uint32_t count)
    {
        if (count == 0)
            return nullptr;
        void* memory = Allocator::Allocate(static_cast<uint64_t>(count) * sizeof(Callback));
        if (memory == nullptr)
            return nullptr;
        Callback* array = static_cast<Callback*>(memory);
        for (uint32_t i = 0; i < count; ++i)
            new (&array[i]) Callback(source[i]);
        return array;
    }
    // A record from `from` to `to` on `trigger`. When an array cannot be
    // allocated the record holds none (AddTransition then refuses it), so a
    // guarded transition never turns into an unguarded one.
    static TransitionRecord BuildRecord(int32_t from, int32_t to, const EventTypeId* trigger, const Callback* guards,
                                        uint32_t guardCount, const Callback* actions, uint32_t actionCount)
    {
        TransitionRecord record;
        record.from = from;
        record.to = to;
        record.trigger = trigger;
        record.guards = AllocateCallbacks(guards, guardCount);
        record.actions = AllocateCallbacks(actions, actionCount);
        if ((guardCount > 0 && record.guards == nullptr) || (actionCount > 0 && record.actions == nullptr)) {
            ReleaseRecord(record);
            return record;
        }
        record.guardCount = guardCount;
        record.actionCount = actionCount;
        return record;
    }
    static void ReleaseRecord(TransitionRecord& record)
    {
        Allocator::Free(record.guards);
        Allocator::Free(record.actions);
        record.guards = nullptr;
        record.actions = nullptr;
        record.guardCount = 0;
        record.actionCount = 0;
    }

    uint64_t GetStateCount() const { return m_stateCount; }
    int32_t GetCurrentState() const { return m_current; }
    void* GetCurrentObject() const { return m_currentObject; }

protected:
    // Allocates and clears the state table; `tails` (count entries) then
    // point at each state's list head. False, with no states, on failure.
    bool CreateStates(uint32_t count, Node*** tails)
    {
        void* memory = count > 0 ? Allocator::Allocate(static_cast<uint64_t>(count) * sizeof(Slot)) : nullptr;
        if (memory == nullptr)
            return false;
        m_states = static_cast<Slot*>(memory);
        for (uint32_t i = 0; i < count; ++i) {
            new (&m_states[i]) Slot{nullptr, nullptr};
            tails[i] = &m_states[i].head;
        }
        m_stateCount = count;
        return true;
    }
    void SetStateType(uint32_t state, const state_machine_detail::StateType* type)
    {
        if (state < m_stateCount)
            m_states[state].type = type;
    }

    // Appends the record's transition after its source state's tail. False,
    // with the record unchanged, when the source is not one of the states,
    // the record holds no callbacks, or the node cannot be allocated.
    bool AddTransition(TransitionRecord& record, Node*** tails)
    {
        const uint64_t from = static_cast<uint32_t>(record.from);
        if (from >= m_stateCount)
            return false;
        if (record.guards == nullptr && record.actions == nullptr)
            return false;
        void* memory = Allocator::Allocate(sizeof(Node));
        if (memory == nullptr)
            return false;
        Node* node = new (memory) Node{nullptr,        record.to,          record.trigger, record.actionCount,
                                       record.guardCount, record.actions, record.guards};
        *tails[from] = node;
        tails[from] = &node->next;
        record.actions = nullptr;
        record.guards = nullptr;
        record.actionCount = 0;
        record.guardCount = 0;
        return true;
    }

    bool StartMachine(void* owner)
    {
        if (m_current != -1 || m_stateCount == 0)
            return false;
        const state_machine_detail::StateType* type = m_states[0].type;
        m_currentObject = type != nullptr ? type->create(this, owner) : nullptr;
        m_current = 0;
        return true;
    }

    int32_t ProcessEventFor(void* owner, const Event& event, bool broadcast)
    {
        if (m_busy || m_stateCount == 0)
            return -1;
        m_busy = true;
        int32_t result = -1;
        const bool inRange = m_current >= 0 && static_cast<uint64_t>(m_current) < m_stateCount;
        if (m_currentObject != nullptr && inRange && m_states[m_current].type != nullptr) {
            result = m_states[m_current].type->process(m_currentObject, event, broadcast);
            if (result != -1 && !broadcast) {
                m_busy = false;
                return result == -2 ? -2 : m_current;
            }
        }
        if (!inRange) {
            m_busy = false;
            return result;
        }
        const Node* fired = nullptr;
        for (const Node* node = m_states[m_current].head; node != nullptr; node = node->next) {
            if (EvaluateTickTransition(*node, event, owner)) {
                fired = node;
                break;
            }
        }
        if (fired == nullptr || fired->target == kIgnore) {
            m_busy = false;
            return result;
        }
        if (fired->target == kStay || fired->target < 0 || static_cast<uint64_t>(fired->target) >= m_stateCount) {
            m_busy = false;
            return -2;
        }
        const state_machine_detail::StateType* newType = m_states[fired->target].type;
        void* newObject = newType != nullptr ? newType->create(this, owner) : nullptr;
        const state_machine_detail::StateType* oldType = m_states[m_current].type;
        if (m_currentObject != nullptr && oldType != nullptr)
            oldType->destroy(m_currentObject, this);
        m_currentObject = newObject;
        m_current = fired->target;
        m_busy = false;
        return m_current;
    }

    // Destroys the current state's object; the states stay.
    void DestroyCurrentObject()
    {
        const bool inRange = m_current >= 0 && static_cast<uint64_t>(m_current) < m_stateCount;
        if (m_currentObject != nullptr && inRange && m_states[m_current].type != nullptr)
            m_states[m_current].type->destroy(m_currentObject, this);
        m_currentObject = nullptr;
    }

private:
    // Fires on an event of the node's trigger type with a payload: every
    // guard in order must answer true, then every action runs.
    static bool EvaluateTickTransition(const Node& node, const Event& event, void* owner)
    {
        if (event.type == nullptr || event.type->self != node.trigger || event.payload == nullptr)
            return false;
        for (uint32_t i = 0; i < node.guardCount; ++i) {
            if (!node.guards[i](owner, event.payload))
                return false;
        }
        for (uint32_t i = 0; i < node.actionCount; ++i)
            node.actions[i](owner, event.payload);
        return true;
    }

    void DestroyStates()
    {
        DestroyCurrentObject();
        for (uint64_t s = 0; s < m_stateCount; ++s) {
            for (Node* node = m_states[s].head; node != nullptr;) {
                Node* next = node->next;
                Allocator::Free(node->actions);
                Allocator::Free(node->guards);
                Allocator::Free(node);
                node = next;
            }
        }
        Allocator::Free(m_states);
        m_states = nullptr;
        m_stateCount = 0;
    }

    Slot* m_states = nullptr;
    uint64_t m_stateCount = 0;
    int32_t m_current = -1;
    void* m_currentObject = nullptr;
    bool m_busy = false;
};

// The owner derives from StateMachine<Owner, Allocator> and builds its table
// in its constructor.
template <class Owner, class Allocator>
class StateMachine : public state_machine_impl<Allocator> {
public:
    bool Start() { return this->StartMachine(static_cast<Owner*>(this)); }
    int32_t ProcessEvent(const Event& event, bool broadcast)
    {
        return this->ProcessEventFor(static_cast<Owner*>(this), event, broadcast);
    }
};

}  // namespace Needle
