#include "character/act/behavior_node.h"

#include <algorithm>
#include <cstring>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"
#include "qmx/math/random.h"
#include "system/memory/arenas.h"

namespace Act {
namespace {

// Children a selector's scratch holds on the stack; larger composites take
// their scratch from the behaviour arena.
constexpr uint32_t kStackScratchEntries = 64;
// The first child list's room; it doubles from there.
constexpr uint32_t kFirstChildCapacity = 4;

// A per-run array of T: stack room first, then the behaviour arena.
template <class T>
class SelectorScratch {
public:
    explicit SelectorScratch(uint32_t count)
    {
        if (count <= kStackScratchEntries) {
            m_data = m_stack;
            return;
        }
        m_allocator = System::get_behavior_allocator();
        if (m_allocator != nullptr)
            m_data = static_cast<T*>(m_allocator->Allocate(sizeof(T) * static_cast<uint64_t>(count), &qmgl::kDefaultTag));
    }
    ~SelectorScratch()
    {
        if (m_data != m_stack && m_data != nullptr)
            m_allocator->Free(m_data);
    }
    SelectorScratch(const SelectorScratch&) = delete;
    SelectorScratch& operator=(const SelectorScratch&) = delete;

    T* Data() const { return m_data; }

private:
    T m_stack[kStackScratchEntries];
    T* m_data = nullptr;
    qmgl::IMemoryAllocator* m_allocator = nullptr;
};

struct PriorityEntry {
    int32_t priority;
    int32_t position;
};

// Starts are 64-bit so that many large weights cannot overflow the sum.
struct WeightEntry {
    int64_t start;
    int32_t position;
};

BehaviorTraceHook g_behaviorTraceHook = nullptr;
void* g_behaviorTraceArgument = nullptr;

}  // namespace

void SetBehaviorTraceHook(BehaviorTraceHook hook, void* argument)
{
    g_behaviorTraceHook = hook;
    g_behaviorTraceArgument = argument;
}

int32_t RunBehaviorChild(BehaviorNode& child, Blackboard& blackboard)
{
    child.Enter(blackboard);
    const int32_t result = child.Run(blackboard);
    child.Exit(blackboard);
    if (g_behaviorTraceHook != nullptr)
        g_behaviorTraceHook(child, result, g_behaviorTraceArgument);
    return result;
}

void* AllocateBehaviorMemory(qmgl::IMemoryAllocator* allocator, size_t size)
{
    if (allocator == nullptr)
        return nullptr;
    return allocator->Allocate(size, &qmgl::kDefaultTag);
}

qmgl::IMemoryAllocator* GetBehaviorNodeAllocator() { return System::get_behavior_allocator(); }

void DeleteBehaviorNode(BehaviorNode* node, qmgl::IMemoryAllocator* allocator)
{
    if (node == nullptr)
        return;
    node->~BehaviorNode();
    if (allocator != nullptr)
        allocator->Free(node);
}

CompositeBehaviorNode::~CompositeBehaviorNode()
{
    qmgl::IMemoryAllocator* allocator = GetBehaviorNodeAllocator();
    for (uint32_t i = 0; i < m_count; ++i)
        DeleteBehaviorNode(m_children[i], allocator);
    if (m_children != nullptr && allocator != nullptr)
        allocator->Free(m_children);
}

bool CompositeBehaviorNode::PushChild(BehaviorNode* child)
{
    if (child == nullptr)
        return false;
    if (m_count == m_capacity && !MoveChildren(m_capacity == 0 ? kFirstChildCapacity : m_capacity * 2)) {
        // The builder handed the child over: it goes, the list stays.
        DeleteBehaviorNode(child);
        return false;
    }
    m_children[m_count++] = child;
    return true;
}

bool CompositeBehaviorNode::Reserve(uint32_t count) { return count <= m_capacity || MoveChildren(count); }

bool CompositeBehaviorNode::MoveChildren(uint32_t capacity)
{
    qmgl::IMemoryAllocator* allocator = GetBehaviorNodeAllocator();
    void* memory = AllocateBehaviorMemory(allocator, sizeof(BehaviorNode*) * capacity);
    if (memory == nullptr)
        return false;
    auto** children = static_cast<BehaviorNode**>(memory);
    if (m_count != 0)
        std::memcpy(children, m_children, sizeof(BehaviorNode*) * m_count);
    if (m_children != nullptr)
        allocator->Free(m_children);
    m_children = children;
    m_capacity = capacity;
    return true;
}

void CompositeBehaviorNode::SetRunningChild(int32_t position)
{
    const int32_t old = m_runningChild;
    if (old != -1 && old != position && old >= 0 && static_cast<uint32_t>(old) < m_count)
        m_children[old]->Reset();
    m_runningChild = position < 0 ? -1 : position;
}

BehaviorNode* CompositeBehaviorNode::GetChild(int32_t position) const
{
    if (position < 0 || static_cast<uint32_t>(position) >= m_count)
        return nullptr;
    return m_children[position];
}

int32_t PriorityBehaviorSelector::Run(Blackboard& blackboard)
{
    const int32_t count = GetChildCount();
    if (count == 0)
        return kBehaviorFailure;
    SelectorScratch<PriorityEntry> scratch(static_cast<uint32_t>(count));
    PriorityEntry* order = scratch.Data();
    if (order == nullptr)
        return kBehaviorFailure;
    const int32_t first = GetChild(0)->GetPriority();
    bool differ = false;
    for (int32_t i = 0; i < count; ++i) {
        order[i] = {GetChild(i)->GetPriority(), i};
        differ = differ || order[i].priority != first;
    }
    if (differ) {
        std::sort(order, order + count, [](const PriorityEntry& a, const PriorityEntry& b) {
            return a.priority != b.priority ? a.priority > b.priority : a.position < b.position;
        });
    }
    for (int32_t k = 0; k < count; ++k) {
        BehaviorNode* child = GetChild(order[k].position);
        if (!child->Check(blackboard))
            continue;
        const int32_t result = RunBehaviorChild(*child, blackboard);
        if (result == kBehaviorSuccess) {
            SetRunningChild(-1);
            return kBehaviorSuccess;
        }
        if (result == kBehaviorRunning) {
            SetRunningChild(order[k].position);
            return kBehaviorRunning;
        }
    }
    SetRunningChild(-1);
    return kBehaviorFailure;
}

int32_t RandomBehaviorSelector::Run(Blackboard& blackboard)
{
    const int32_t count = GetChildCount();
    if (count == 0)
        return kBehaviorFailure;
    SelectorScratch<WeightEntry> scratch(static_cast<uint32_t>(count));
    WeightEntry* kept = scratch.Data();
    if (kept == nullptr)
        return kBehaviorFailure;
    const int32_t firstWeight = GetChild(0)->GetPriority();
    int64_t total = 0;
    int32_t n = 0;
    bool differ = false;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t weight = GetChild(i)->GetPriority();
        if (weight <= 0)
            continue;
        kept[n++] = {total, i};
        total += weight;
        differ = differ || weight != firstWeight;
    }
    int32_t result = kBehaviorFailure;
    if (n != 0) {
        const float f = qmx::math::RandomFloat();
        int32_t pick = 0;
        if (differ) {
            const int64_t t = std::min(static_cast<int64_t>(static_cast<float>(total) * f), total - 1);
            const WeightEntry* above = std::upper_bound(kept, kept + n, t, [](int64_t value, const WeightEntry& e) {
                return value < e.start;
            });
            pick = static_cast<int32_t>(above - kept) - 1;
        } else {
            pick = std::min(static_cast<int32_t>(static_cast<float>(n) * f), n - 1);
        }
        BehaviorNode* child = GetChild(kept[pick].position);
        if (child->Check(blackboard))
            result = RunBehaviorChild(*child, blackboard);
    }
    SetRunningChild(-1);
    return result;
}

int32_t ConcurrentBahaviorSelector::Run(Blackboard& blackboard)
{
    const int32_t count = GetChildCount();
    if (count == 0)
        return kBehaviorFailure;
    for (int32_t i = 0; i < count; ++i) {
        if (!GetChild(i)->Check(blackboard))
            return kBehaviorFailure;
    }
    for (int32_t i = 0; i < count; ++i) {
        BehaviorNode* child = GetChild(i);
        const int32_t result = RunBehaviorChild(*child, blackboard);
        if (result == kBehaviorFailure)
            return kBehaviorFailure;
        if (result == kBehaviorRunning)
            child->Reset();
    }
    return kBehaviorSuccess;
}

}  // namespace Act
