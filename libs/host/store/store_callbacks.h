// Results the store hands back later: a receiver registers for one kind and
// is called with that kind's record inside host::store::RunCallbacks, on the
// thread that runs them. Callback<Owner, Payload> binds a member function.
//
// Thread rules: registration may happen on any thread, but a receiver must
// not be unregistered or destroyed while RunCallbacks may be delivering to it.
#pragma once
#include <cstdint>

namespace host::store {

enum class CallbackKind : int32_t {
    kStatsReceived = 1101,      // the answer to RequestCurrentStats
    kStatsStored = 1102,        // the answer to StoreStats
    kAchievementStored = 1103,  // one per achievement a StoreStats committed
};

enum class StoreResult : int32_t {
    kOk = 1,
    kFail = 2,
};

struct StatsReceived {
    static constexpr CallbackKind kKind = CallbackKind::kStatsReceived;
    uint64_t gameId = 0;
    StoreResult result = StoreResult::kOk;
};

struct StatsStored {
    static constexpr CallbackKind kKind = CallbackKind::kStatsStored;
    uint64_t gameId = 0;
    StoreResult result = StoreResult::kOk;
};

struct AchievementStored {
    static constexpr CallbackKind kKind = CallbackKind::kAchievementStored;
    uint64_t gameId = 0;
    char name[128] = {};
};

class CallbackReceiver {
public:
    // `payload` is the record of the kind the receiver registered for.
    virtual void Deliver(const void* payload) = 0;

protected:
    ~CallbackReceiver() = default;
};

// A receiver is registered for at most one kind; registering again replaces it.
void RegisterCallback(CallbackReceiver* receiver, CallbackKind kind);
void UnregisterCallback(CallbackReceiver* receiver);

template <class Owner, class Payload>
class Callback final : public CallbackReceiver {
public:
    using Handler = void (Owner::*)(const Payload&);

    Callback(Owner* owner, Handler handler) : m_owner(owner), m_handler(handler) {}
    ~Callback() { Unregister(); }
    Callback(const Callback&) = delete;
    Callback& operator=(const Callback&) = delete;

    void Register()
    {
        RegisterCallback(this, Payload::kKind);
        m_registered = true;
    }
    // Only a registered callback is taken off the store's list.
    void Unregister()
    {
        if (!m_registered)
            return;
        UnregisterCallback(this);
        m_registered = false;
    }
    bool IsRegistered() const { return m_registered; }

    void Deliver(const void* payload) override
    {
        (m_owner->*m_handler)(*static_cast<const Payload*>(payload));
    }

private:
    Owner* m_owner;
    Handler m_handler;
    bool m_registered = false;
};

}  // namespace host::store
