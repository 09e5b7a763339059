// The small polymorphic helpers of the collision world: tasks that a world
// step hands to an outside executor, the executor interface itself, and the
// listener callables.
//
// Thread rules: tasks and callables are immutable once built (a task writes
// only its own outputs) and may run on any thread. An executor runs every
// submitted task exactly once and returns from Wait only after all have run.
#pragma once
#include <cstdint>

namespace qmgl {

class CCollisionTask {
public:
    virtual ~CCollisionTask() = default;
    virtual void Run() {}
};

// Supplied by the caller of a world step, never by the game. The step calls
// Begin (number of tasks), Submit for each, then Wait; the tasks live in the
// step's memory until Wait returns.
class ICollisionExecutor {
public:
    virtual ~ICollisionExecutor() = default;
    virtual void Begin(uint32_t /*taskCount*/) {}
    virtual void Submit(CCollisionTask* task) { task->Run(); }
    virtual void Wait() {}
};

// The callable behind a world listener.
class CCollisionCallback {
public:
    virtual ~CCollisionCallback() = default;
    // Any answer other than 0 means true.
    virtual uint64_t Invoke(void* a, void* b, void* c) = 0;
    // The storage of argument `which` (0 or 1) and its size; null and 0 for
    // an argument the callable does not have.
    virtual void* GetArgumentSlot(uint32_t which, uint64_t* size) = 0;
    // Copies the callable into caller-owned storage of at least
    // sizeof(CCollisionFunctionCallable) bytes and returns the copy.
    virtual CCollisionCallback* CopyTo(void* storage) const = 0;
};

// Wraps a plain function and one pointer-sized argument (argument 0).
class CCollisionFunctionCallable final : public CCollisionCallback {
public:
    using Function = uint64_t (*)(void* userValue, void* a, void* b, void* c);

    CCollisionFunctionCallable(Function function, void* userValue) : m_function(function), m_userValue(userValue) {}

    uint64_t Invoke(void* a, void* b, void* c) override { return m_function(m_userValue, a, b, c); }
    void* GetArgumentSlot(uint32_t which, uint64_t* size) override;
    CCollisionCallback* CopyTo(void* storage) const override;

    // The accept-all pair listener every world installs (user value 0).
    static CCollisionFunctionCallable* AcceptAll();

private:
    Function m_function;
    void* m_userValue;
};

}  // namespace qmgl
