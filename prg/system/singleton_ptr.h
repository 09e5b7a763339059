// System::SingletonPtr<T>: the holder through which every global manager is
// reached. The holder is a function-local static made on first use, links
// itself into the list of SingletonInvalidateEvent receivers, and builds the
// one instance of T in its own storage. Raising the event (at shutdown)
// destroys every live instance, newest first; a later GetInstance builds a
// fresh one in the same storage.
//
// The holder's own destructor runs only at process exit, among the other
// static destructors in an order nobody chose: a path that leaves by exit
// (a failed start-up, a fatal error, a failing test) would run a manager's
// destructor after the arenas, contexts and managers it touches are gone.
// So it leaves a live instance as it is (the process gives its memory back)
// and only unlinks itself; the ordered teardown is the invalidate event.
//
// Thread rules: holder creation is safe against concurrent first calls; the
// instance construction is not, so shared managers are first used during the
// single-threaded start-up.
#pragma once
#include <new>

#include "typed_event_handler.h"

namespace stxx {

// Gives a class an explicit test for "holds something".
template <class T>
class safe_bool {
};

// Empty markers of managed classes.
template <class T, class Policy>
class singleton {
};

}  // namespace stxx

namespace System {

struct SingletonInvalidateEvent {
    int reserved = 0;
};

struct SingletonPolicy {
    template <class T>
    struct context {
    };
};

template <class T>
class SingletonPtr final : public stxx::typed_event_handler<SingletonInvalidateEvent>,
                           public stxx::safe_bool<SingletonPtr<T>> {
public:
    SingletonPtr() = default;
    // Exit time: a live instance is not destroyed (see above).
    ~SingletonPtr() override { m_instance = nullptr; }

    // The instance, built on first use (and again after an invalidation).
    T* Get()
    {
        if (m_instance == nullptr)
            m_instance = ::new (static_cast<void*>(m_storage)) T();
        return m_instance;
    }

    // The instance if one exists; never builds one.
    T* Peek() const { return m_instance; }
    explicit operator bool() const { return m_instance != nullptr; }

    void Handle(const SingletonInvalidateEvent&) override
    {
        if (m_instance != nullptr)
            m_instance->~T();
        m_instance = nullptr;
    }

    // The one holder of T, shared by every caller in the process.
    static SingletonPtr& Holder()
    {
        static SingletonPtr holder;
        return holder;
    }

    static T* GetInstance() { return Holder().Get(); }

private:
    T* m_instance = nullptr;
    alignas(T) unsigned char m_storage[sizeof(T)];
};

// Walks the receivers from the newest and calls Handle on each.
void RaiseSingletonInvalidateEvent(const SingletonInvalidateEvent& event);

// Raises the event with a zeroed record: destroys every live manager.
void InvalidateAllSingletons();

}  // namespace System
