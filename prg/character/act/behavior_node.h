// Act::BehaviorNode and its composites: the node model every behaviour tree
// is built from. A parent runs a child as Check, Enter, Run and Exit within
// one call, every frame; Reset is the only word a node gets that it is no
// longer the running one. Leaves keep their working state in the
// blackboard, so one tree shape serves every character of a type.
//
// Run results: 0 failure, 1 success, 2 running; any other value counts as
// failure where a selector tests for success or running.
//
// Nodes and child lists come from the behaviour arena; a composite owns its
// children and destroys them in list order. A node or list that cannot be
// allocated leaves the tree as it was.
//
// Thread rules: update thread only, inside the behaviour pass; no lock.
#pragma once
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace qmgl {
class IMemoryAllocator;
}

namespace Act {

class Blackboard;

constexpr int32_t kBehaviorFailure = 0;
constexpr int32_t kBehaviorSuccess = 1;
constexpr int32_t kBehaviorRunning = 2;

class BehaviorNode {
public:
    // For a child of a priority selector the priority (higher first); for a
    // child of a random selector its weight (only weights above 0 count).
    explicit BehaviorNode(int32_t priority = 1) : m_priority(priority) {}
    virtual ~BehaviorNode() = default;
    BehaviorNode(const BehaviorNode&) = delete;
    BehaviorNode& operator=(const BehaviorNode&) = delete;

    virtual bool Check(Blackboard&) { return true; }
    virtual int32_t Run(Blackboard& blackboard) = 0;
    virtual void Reset() {}
    virtual void Enter(Blackboard&) {}
    virtual void Exit(Blackboard&) {}

    int32_t GetPriority() const { return m_priority; }
    // Weighting composites rewrite their children's weights before a run.
    void SetPriority(int32_t priority) { m_priority = priority; }

private:
    int32_t m_priority;
};

namespace behavior_macro_detail {
// The base of every leaf action of the trees; adds nothing.
class action_node : public BehaviorNode {
public:
    using BehaviorNode::BehaviorNode;
};
}  // namespace behavior_macro_detail

// Enter, Run and Exit of one child; the Run result.
int32_t RunBehaviorChild(BehaviorNode& child, Blackboard& blackboard);

// Told of every child RunBehaviorChild ran, with its result, once its Exit
// has run (children before their parents). For test harnesses that name
// the node a decision chose; the game installs none. Update thread only.
using BehaviorTraceHook = void (*)(const BehaviorNode& node, int32_t result, void* argument);
void SetBehaviorTraceHook(BehaviorTraceHook hook, void* argument);

// Raw node memory from an arena (category 48); null without an arena or
// without memory.
void* AllocateBehaviorMemory(qmgl::IMemoryAllocator* allocator, size_t size);

// A node of type T made in `allocator`; null when it could not be had.
template <class T, class... Args>
T* NewBehaviorNodeIn(qmgl::IMemoryAllocator* allocator, Args&&... args)
{
    void* memory = AllocateBehaviorMemory(allocator, sizeof(T));
    return memory != nullptr ? ::new (memory) T(std::forward<Args>(args)...) : nullptr;
}
// The same in the behaviour arena, where tree nodes live.
qmgl::IMemoryAllocator* GetBehaviorNodeAllocator();
template <class T, class... Args>
T* NewBehaviorNode(Args&&... args)
{
    return NewBehaviorNodeIn<T>(GetBehaviorNodeAllocator(), std::forward<Args>(args)...);
}
// Destroys a node (and so its subtree) and gives its memory back to the
// arena it came from; null does nothing.
void DeleteBehaviorNode(BehaviorNode* node, qmgl::IMemoryAllocator* allocator);
inline void DeleteBehaviorNode(BehaviorNode* node) { DeleteBehaviorNode(node, GetBehaviorNodeAllocator()); }

class CompositeBehaviorNode : public BehaviorNode {
public:
    explicit CompositeBehaviorNode(int32_t priority = 1) : BehaviorNode(priority) {}
    ~CompositeBehaviorNode() override;

    // Check: the composite has children. Reset: no running child.
    bool Check(Blackboard&) override { return m_count != 0; }
    void Reset() override { SetRunningChild(-1); }

    // Appends an owned child. Without room for it the child is destroyed
    // and the tree stays as it was; null is refused. True when appended.
    bool PushChild(BehaviorNode* child);
    // Makes room for `count` children at once, so a builder that knows how
    // many it adds makes one list. Without the room the list stays as it
    // was (pushes still grow it) and the answer is false; never shrinks.
    bool Reserve(uint32_t count);
    // Records the running child (-1 none); a different child that was
    // running gets Reset first.
    void SetRunningChild(int32_t position);

    int32_t GetRunningChild() const { return m_runningChild; }
    int32_t GetChildCount() const { return static_cast<int32_t>(m_count); }
    BehaviorNode* GetChild(int32_t position) const;

private:
    // Moves the list to room for `capacity` children; false, the list
    // unchanged, when the room cannot be had.
    bool MoveChildren(uint32_t capacity);

    BehaviorNode** m_children = nullptr;
    uint32_t m_count = 0;
    uint32_t m_capacity = 0;
    int32_t m_runningChild = -1;
};

// The first child in priority order (higher first, then list order) whose
// Check passes and whose Run gives success or running. A child that was
// running is not resumed: every frame starts from the top.
class PriorityBehaviorSelector : public CompositeBehaviorNode {
public:
    using CompositeBehaviorNode::CompositeBehaviorNode;
    int32_t Run(Blackboard& blackboard) override;
};

// One child drawn by weight; only that child is asked.
class RandomBehaviorSelector : public CompositeBehaviorNode {
public:
    using CompositeBehaviorNode::CompositeBehaviorNode;
    int32_t Run(Blackboard& blackboard) override;
};

// Every child in list order, provided every child's Check passes; stops at
// the first failure, and a running child is reset at once.
class ConcurrentBahaviorSelector : public CompositeBehaviorNode {
public:
    using CompositeBehaviorNode::CompositeBehaviorNode;
    int32_t Run(Blackboard& blackboard) override;
};
using ConcurrentBehaviorSelector = ConcurrentBahaviorSelector;

// A child of type T made in the behaviour arena and appended to `parent`;
// null (nothing appended) when the node or the room for it could not be had.
template <class T, class... Args>
T* AddBehaviorChild(CompositeBehaviorNode* parent, Args&&... args)
{
    if (parent == nullptr)
        return nullptr;
    T* child = NewBehaviorNode<T>(std::forward<Args>(args)...);
    return child != nullptr && parent->PushChild(child) ? child : nullptr;
}

}  // namespace Act
