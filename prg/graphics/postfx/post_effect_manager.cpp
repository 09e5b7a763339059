#include "graphics/postfx/post_effect_manager.h"

#include <cstring>

#include "system/singleton_ptr.h"
#include "graphics/postfx/hdr_object.h"
#include "graphics/postfx/post_effect_builtin_objects.h"
#include "qmgl/core/memory_allocator.h"
#include "system/memory/allocation_failure.h"
#include "system/memory/arenas.h"

namespace Graphics::PostEffect {
namespace {

struct CategoryTraits {
    bool reapplyEveryUpdate;
    bool finishWhenEmpty;
    bool reapplyAfterRemoval;
};
constexpr CategoryTraits kTraits[kCategoryCount] = {
    {true, false, true},   {true, false, true},  {false, false, false}, {false, false, true},
    {false, true, true},   {false, true, false}, {false, true, false},  {true, false, true},
    {true, false, true},   {false, true, true},  {false, true, true},   {false, true, true},
};

// The photo-mode level: removing it finishes the effect at once.
constexpr int32_t kPhotoPriority = 2;
constexpr float kMinimumDt = 1.1920929e-7f;

// One request in a priority map or the ghost queue; nodes come from the
// graphics arena, 16-byte aligned.
struct Node {
    RequestRecord record;
    Node* next;
};

Node* NewNode(qmgl::IMemoryAllocator* arena, const RequestRecord& record)
{
    static constexpr qmgl::S_ALLOCATION_TAG kTag{};
    void* memory = arena != nullptr ? arena->AllocateAligned(sizeof(Node), 16, &kTag) : nullptr;
    if (memory == nullptr) {
        System::OnAllocationFailure();
        return nullptr;
    }
    return ::new (memory) Node{record, nullptr};
}

void FreeNode(qmgl::IMemoryAllocator* arena, Node* node)
{
    node->~Node();
    arena->Free(node);
}

void FreeList(qmgl::IMemoryAllocator* arena, Node*& head)
{
    while (head != nullptr) {
        Node* next = head->next;
        FreeNode(arena, head);
        head = next;
    }
}

// The twelve objects the manager drives unless a test puts others in place.
UpdateObject* g_objects[kCategoryCount] = {};
uint32_t g_dropped = 0;
uint32_t g_refused = 0;
bool g_scriptMarkB = false;

UpdateObject* ObjectOf(int32_t category)
{
    return g_objects[category] != nullptr ? g_objects[category] : BuiltInUpdateObject(category);
}

bool InRange(int32_t category)
{
    if (category >= 0 && category < kCategoryCount)
        return true;
    // Script data names categories: one outside the table is refused.
    ++g_refused;
    return false;
}

class PostEffectManager {
public:
    ~PostEffectManager()
    {
        // Nodes of an arena that was torn down went with it.
        if (System::get_graphics_allocator() != m_arena)
            return;
        FreeList(m_arena, m_ghostQueue);
        for (int32_t c = kCategoryCount - 1; c >= 0; --c)
            FreeList(m_arena, m_requests[c]);
    }

    void Store(const RequestRecord& record)
    {
        if (record.category == kCategoryGhost) {
            Node* node = NewNode(m_arena, record);
            if (node == nullptr) {
                ++g_dropped;
                return;
            }
            Node** tail = &m_ghostQueue;
            while (*tail != nullptr)
                tail = &(*tail)->next;
            *tail = node;
            return;
        }
        // Keys stay ascending; an existing key's record is overwritten whole.
        Node** at = &m_requests[record.category];
        while (*at != nullptr && (*at)->record.priority < record.priority)
            at = &(*at)->next;
        if (*at != nullptr && (*at)->record.priority == record.priority) {
            (*at)->record = record;
            return;
        }
        Node* node = NewNode(m_arena, record);
        if (node == nullptr) {
            ++g_dropped;
            return;
        }
        node->next = *at;
        *at = node;
    }

    void Remove(int32_t category, int32_t priority)
    {
        Node** at = &m_requests[category];
        while (*at != nullptr && (*at)->record.priority < priority)
            at = &(*at)->next;
        bool removed = false;
        if (*at != nullptr && (*at)->record.priority == priority) {
            Node* gone = *at;
            *at = gone->next;
            FreeNode(m_arena, gone);
            removed = true;
            if (kTraits[category].reapplyAfterRemoval)
                for (Node* n = *at; n != nullptr; n = n->next)
                    n->record.applied = false;
        }
        int32_t lowest = kPhotoPriority;
        if (priority == kPhotoPriority)
            for (Node* n = m_requests[category]; n != nullptr; n = n->next)
                lowest = n->record.priority < lowest ? n->record.priority : lowest;
        const bool empty = m_requests[category] == nullptr;
        if ((empty && kTraits[category].finishWhenEmpty) ||
            (priority == kPhotoPriority && removed && lowest == kPhotoPriority))
            ObjectOf(category)->Finish();
    }

    void Clear(int32_t category) { FreeList(m_arena, m_requests[category]); }
    void ClearGhostQueue() { FreeList(m_arena, m_ghostQueue); }

    void Update(float step)
    {
        if (m_ghostQueue != nullptr) {
            // A stable sort by priority: insertion into a new list, after equals.
            Node* sorted = nullptr;
            while (m_ghostQueue != nullptr) {
                Node* node = m_ghostQueue;
                m_ghostQueue = node->next;
                Node** at = &sorted;
                while (*at != nullptr && (*at)->record.priority <= node->record.priority)
                    at = &(*at)->next;
                node->next = *at;
                *at = node;
            }
            for (Node* n = sorted; n != nullptr; n = n->next)
                ObjectOf(kCategoryGhost)->Apply(n->record);
            FreeList(m_arena, sorted);
        }
        for (int32_t c = 0; c < kCategoryCount; ++c) {
            if (Node* first = m_requests[c]) {
                if (!first->record.applied || kTraits[c].reapplyEveryUpdate)
                    ObjectOf(c)->Apply(first->record);
                first->record.applied = true;
            }
            ObjectOf(c)->Update(step);
        }
    }

    const RequestRecord* Find(int32_t category, int32_t priority) const
    {
        for (Node* n = m_requests[category]; n != nullptr; n = n->next)
            if (n->record.priority == priority)
                return &n->record;
        return nullptr;
    }

    const RequestRecord* Queued(uint32_t index) const
    {
        Node* n = m_ghostQueue;
        for (; n != nullptr && index > 0; --index)
            n = n->next;
        return n != nullptr ? &n->record : nullptr;
    }

    bool resetPending = true;

private:
    qmgl::IMemoryAllocator* m_arena = System::get_graphics_allocator();
    Node* m_requests[kCategoryCount] = {};
    Node* m_ghostQueue = nullptr;
};

using ManagerHolder = System::SingletonPtr<PostEffectManager>;

PostEffectManager* Manager()
{
    return ManagerHolder::Holder().Peek();
}

bool Post(RequestRecord& record)
{
    PostEffectManager* manager = Manager();
    if (manager == nullptr || !InRange(record.category))
        return true;
    if (record.id == -1 && record.byTable) {
        if (record.category != kCategoryGhost)
            manager->Remove(record.category, record.priority);
        return true;
    }
    manager->Store(record);
    return true;
}

bool PostByTable(int32_t category, int32_t id, const float* position, int32_t priority, float value)
{
    RequestRecord record;
    record.category = category;
    record.id = id;
    record.priority = priority;
    record.value = value;
    record.byTable = true;
    if (position != nullptr)
        std::memcpy(record.position, position, sizeof record.position);
    return Post(record);
}

}  // namespace

void Initialize()
{
    ManagerHolder& holder = ManagerHolder::Holder();
    holder.Handle(System::SingletonInvalidateEvent{});
    holder.Get()->resetPending = true;
}

void Finalize()
{
    ManagerHolder::Holder().Handle(System::SingletonInvalidateEvent{});
}

bool IsManagerLive()
{
    return Manager() != nullptr;
}

bool Request(int32_t category, int32_t id, int32_t priority, float value)
{
    return PostByTable(category, id, nullptr, priority, value);
}

bool RequestAt(int32_t category, int32_t id, const float* position, int32_t priority, float value)
{
    return PostByTable(category, id, position, priority, value);
}

void SetScriptMarkB(bool on) { g_scriptMarkB = on; }
bool GetScriptMarkB() { return g_scriptMarkB; }

bool ScriptRequest(int32_t category, int32_t id, int32_t priority, float value)
{
    return PostByTable(category, id, nullptr, priority, value);
}

bool ScriptRequestAt(int32_t category, int32_t id, const float* position, int32_t priority, float value)
{
    return PostByTable(category, id, position, priority, value);
}

bool RequestParams(int32_t category, const void* params, int32_t priority, float value)
{
    RequestRecord record;
    record.category = category;
    // A null block stores zeros rather than reading through null.
    if (params != nullptr)
        std::memcpy(record.params, params, sizeof record.params);
    record.priority = priority;
    record.value = value;
    return Post(record);
}

bool Cancel(int32_t category, int32_t priority)
{
    PostEffectManager* manager = Manager();
    if (manager != nullptr && InRange(category) && category != kCategoryGhost)
        manager->Remove(category, priority);
    return true;
}

bool CancelCategory(int32_t category)
{
    PostEffectManager* manager = Manager();
    if (manager == nullptr || !InRange(category))
        return true;
    manager->Clear(category);
    if (kTraits[category].finishWhenEmpty)
        ObjectOf(category)->Finish();
    return true;
}

void CallOverride(int32_t category, const void* block)
{
    if (Manager() != nullptr && InRange(category) && block != nullptr)
        ObjectOf(category)->SetOverride(static_cast<const uint8_t*>(block));
}

void ResetAll()
{
    PostEffectManager* manager = Manager();
    if (manager == nullptr)
        return;
    manager->ClearGhostQueue();
    for (int32_t c = 0; c < kCategoryCount; ++c) {
        manager->Clear(c);
        ObjectOf(c)->Finish();
        ObjectOf(c)->Reset();
    }
    manager->resetPending = true;
}

void Update(float dt)
{
    if (PostEffectManager* manager = Manager())
        manager->Update(dt > kMinimumDt ? 30.0f / (1.0f / dt) : 0.0f);
}

void WriteParameters(RenderFrame* frame, HDRObject* hdr)
{
    PostEffectManager* manager = Manager();
    if (manager == nullptr || hdr == nullptr)
        return;
    if (manager->resetPending) {
        hdr->SetHistoryReset(true);
        manager->resetPending = false;
    }
    for (int32_t c = 0; c < kCategoryCount; ++c)
        ObjectOf(c)->WriteParameters(frame, hdr);
}

const RequestRecord* GetStoredRequest(int32_t category, int32_t priority)
{
    PostEffectManager* manager = Manager();
    if (manager == nullptr || category < 0 || category >= kCategoryCount)
        return nullptr;
    return manager->Find(category, priority);
}

uint32_t GetQueuedGhostCount()
{
    uint32_t count = 0;
    while (GetQueuedGhostRequest(count) != nullptr)
        ++count;
    return count;
}

const RequestRecord* GetQueuedGhostRequest(uint32_t n)
{
    PostEffectManager* manager = Manager();
    return manager != nullptr ? manager->Queued(n) : nullptr;
}

uint32_t GetDroppedRequestCount()
{
    return g_dropped;
}

uint32_t GetRefusedCategoryCount()
{
    return g_refused;
}

UpdateObject* ReplaceUpdateObject(int32_t category, UpdateObject* object)
{
    if (category < 0 || category >= kCategoryCount)
        return nullptr;
    UpdateObject* previous = ObjectOf(category);
    g_objects[category] = object;
    return previous;
}

UpdateObject* GetUpdateObject(int32_t category)
{
    return category >= 0 && category < kCategoryCount ? ObjectOf(category) : nullptr;
}

}  // namespace Graphics::PostEffect
