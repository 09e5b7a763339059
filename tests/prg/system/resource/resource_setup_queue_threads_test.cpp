// Many threads pushing set-ups and releasing references while the update
// and render sides run their passes: every resource is parsed at most once
// (exactly once unless its load was cancelled) and destroyed exactly once.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "support/arena_scope.h"
#include "system/resource/resource_setup_queue.h"

namespace {

using System::ResourceSetupQueue;

constexpr int kProducers = 8;
constexpr int kPerProducer = 150;
constexpr int kResources = kProducers * kPerProducer;

struct SetupQueueOutcome {
    // Parse steps run on the update or render thread, destructors on either
    // side or, for pruned and flushed entries, on the test thread; the test
    // reads them after joining.
    std::atomic<int> parses{0};
    std::atomic<int> destroys{0};
};

std::atomic<int> g_destroyed{0};

template <class Base>
class Counted final : public Base {
public:
    Counted(SetupQueueOutcome* outcome, qmgl::CSafeResource* child)
        : Base(System::get_graphics_allocator()), m_outcome(outcome), m_child(child)
    {
    }
    // No `override` marks here: each base has only one of the two Parse
    // forms, so marking them would fail for the other base.
    ~Counted()
    {
        m_outcome->destroys.fetch_add(1, std::memory_order_relaxed);
        if (m_child != nullptr)
            qmgl::CSafeResource::Release(m_child);
        g_destroyed.fetch_add(1, std::memory_order_release);
    }
    void Parse() { m_outcome->parses.fetch_add(1, std::memory_order_relaxed); }
    void Parse(System::GraphicsSetupContext*) { Parse(); }

private:
    SetupQueueOutcome* m_outcome;
    qmgl::CSafeResource* m_child;
};

using Data = Counted<System::NonGraphicsResource>;
using Graphic = Counted<System::GraphicsResource>;

// References one producer hands to another for releasing.
class Handoff {
public:
    void Give(qmgl::CSafeResource* resource)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_resources.push_back(resource);
    }
    // Releases up to `count` references given by anyone.
    void ReleaseSome(size_t count)
    {
        std::vector<qmgl::CSafeResource*> taken;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            while (!m_resources.empty() && taken.size() < count) {
                taken.push_back(m_resources.back());
                m_resources.pop_back();
            }
        }
        for (qmgl::CSafeResource* resource : taken)
            qmgl::CSafeResource::Release(resource);
    }

private:
    std::mutex m_lock;
    std::vector<qmgl::CSafeResource*> m_resources;
};

bool IsCancelled(int id)
{
    return id % 5 == 0;
}

void Produce(int producer, SetupQueueOutcome* outcomes, Handoff* handoff, std::atomic<int>* created)
{
    std::vector<qmgl::CSafeResource*> held;
    for (int i = 0; i < kPerProducer; ++i) {
        const int id = producer * kPerProducer + i;
        const bool graphics = id % 2 == 1;
        // Every third resource holds a child of the other side, never pushed.
        qmgl::CSafeResource* child = nullptr;
        if (id % 3 == 0) {
            SetupQueueOutcome* childOutcome = &outcomes[kResources + id];
            child = graphics ? static_cast<qmgl::CSafeResource*>(
                                   System::NewResource<Data>(childOutcome, nullptr))
                             : System::NewResource<Graphic>(childOutcome, nullptr);
            ASSERT_NE(child, nullptr);
            created->fetch_add(1, std::memory_order_relaxed);
        }
        qmgl::CSafeResource* resource;
        if (graphics) {
            Graphic* g = System::NewResource<Graphic>(&outcomes[id], child);
            ASSERT_NE(g, nullptr);
            if (IsCancelled(id))
                g->SetCancelled();
            ResourceSetupQueue::PushGraphicsSetup(g);
            resource = g;
        } else {
            Data* d = System::NewResource<Data>(&outcomes[id], child);
            ASSERT_NE(d, nullptr);
            if (IsCancelled(id))
                d->SetCancelled();
            ResourceSetupQueue::PushDataSetup(d);
            resource = d;
        }
        created->fetch_add(1, std::memory_order_relaxed);
        qmgl::CSafeResource::AddRef(resource);
        handoff->Give(resource);
        held.push_back(resource);
        if (held.size() > 4) {
            qmgl::CSafeResource::Release(held.front());
            held.erase(held.begin());
        }
        handoff->ReleaseSome(1);
    }
    for (qmgl::CSafeResource* resource : held)
        qmgl::CSafeResource::Release(resource);
}

TEST(ResourceSetupQueueThreads, EachResourceIsParsedOnceAndDestroyedOnce)
{
    testsupport::ArenaScope arenas;
    ResourceSetupQueue* queue = ResourceSetupQueue::Create(arenas.Context());
    ASSERT_NE(queue, nullptr);
    const int32_t baseline = System::get_file_handle_allocator()->GetAllocationCount();
    g_destroyed.store(0);

    auto outcomes = std::make_unique<SetupQueueOutcome[]>(2 * kResources);
    Handoff handoff;
    std::atomic<int> created{0};
    std::atomic<int> producing{kProducers};
    std::atomic<bool> stop{false};

    std::thread render([&] {
        while (!stop.load(std::memory_order_acquire))
            queue->ProcessGraphics(nullptr);
    });
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([&, p] {
            Produce(p, outcomes.get(), &handoff, &created);
            producing.fetch_sub(1, std::memory_order_release);
        });
    }

    // This thread is the update thread; once the producers are done it
    // drops the references still handed over and runs until all are gone.
    for (;;) {
        queue->ProcessData();
        if (producing.load(std::memory_order_acquire) == 0) {
            handoff.ReleaseSome(kResources);
            if (g_destroyed.load(std::memory_order_acquire) ==
                created.load(std::memory_order_relaxed))
                break;
        }
        std::this_thread::yield();
    }
    stop.store(true, std::memory_order_release);
    render.join();
    for (std::thread& producer : producers)
        producer.join();

    for (int id = 0; id < kResources; ++id) {
        EXPECT_EQ(outcomes[id].parses.load(), IsCancelled(id) ? 0 : 1) << id;
        EXPECT_EQ(outcomes[id].destroys.load(), 1) << id;
        const int childDestroys = outcomes[kResources + id].destroys.load();
        EXPECT_EQ(childDestroys, id % 3 == 0 ? 1 : 0) << id;
        EXPECT_EQ(outcomes[kResources + id].parses.load(), 0) << id;
    }
    EXPECT_EQ(queue->CountDataSetups() + queue->CountGraphicsSetups(), 0);
    EXPECT_EQ(queue->CountDataDestroys() + queue->CountGraphicsDestroys(), 0);
    queue->Flush();
    EXPECT_EQ(System::get_file_handle_allocator()->GetAllocationCount(), baseline);
}

}  // namespace
