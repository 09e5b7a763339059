#include "qmgl/model/g1m/g1m_model_extension.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "qmgl/model/g1m/g1m_model.h"
#include "support/recording_allocator.h"

namespace {

// Logs what the models ask of it; HandOn gives the clone a new extension
// (or none) named after this one.
class LoggingExtension final : public qmgl::IG1MModelExtension {
public:
    LoggingExtension(std::string name, std::vector<std::string>* log, bool handsOn)
        : m_name(std::move(name)), m_log(log), m_handsOn(handsOn)
    {
    }
    IG1MModelExtension* HandOn(qmgl::CG1MModel* clone) override
    {
        m_log->push_back("hand on " + m_name);
        EXPECT_NE(clone, nullptr);
        return m_handsOn ? new LoggingExtension(m_name + "'", m_log, m_handsOn) : nullptr;
    }
    void Destroy() override
    {
        m_log->push_back("destroy " + m_name);
        delete this;
    }

private:
    std::string m_name;
    std::vector<std::string>* m_log;
    bool m_handsOn;
};

TEST(G1MModelExtension, DestroyedWithTheModelAndHandedToClones)
{
    testsupport::RecordingAllocator allocator;
    std::vector<std::string> log;
    qmgl::CG1MModel* model = qmgl::CG1MModel::CreateEmpty(&allocator);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetExtension(), nullptr);
    model->SetExtension(new LoggingExtension("a", &log, true));

    qmgl::CG1MModel* clone = model->Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"hand on a"}));
    ASSERT_NE(clone->GetExtension(), nullptr);
    EXPECT_NE(clone->GetExtension(), model->GetExtension());

    // The clone holds its source: the source's extension lives until both go.
    model->ReleaseReference();
    EXPECT_EQ(log.size(), 1u);
    clone->ReleaseReference();
    // The clone lets go of its source before it destroys its own extension.
    EXPECT_EQ(log, (std::vector<std::string>{"hand on a", "destroy a", "destroy a'"}));
    EXPECT_EQ(allocator.LiveCount(), 0);
}

TEST(G1MModelExtension, ReplacingDestroysThePreviousAndCloneMayHaveNone)
{
    testsupport::RecordingAllocator allocator;
    std::vector<std::string> log;
    qmgl::CG1MModel* model = qmgl::CG1MModel::CreateEmpty(&allocator);
    ASSERT_NE(model, nullptr);
    model->SetExtension(new LoggingExtension("a", &log, false));
    model->SetExtension(new LoggingExtension("b", &log, false));
    EXPECT_EQ(log, (std::vector<std::string>{"destroy a"}));

    qmgl::CG1MModel* clone = model->Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetExtension(), nullptr);
    clone->ReleaseReference();
    model->ReleaseReference();
    EXPECT_EQ(log, (std::vector<std::string>{"destroy a", "hand on b", "destroy b"}));
    EXPECT_EQ(allocator.LiveCount(), 0);
}

// Counts the destructions of the models it is attached to.
class DestroyCounter final : public qmgl::IG1MModelExtension {
public:
    explicit DestroyCounter(std::atomic<int>* destroyed) : m_destroyed(destroyed) {}
    IG1MModelExtension* HandOn(qmgl::CG1MModel*) override { return nullptr; }
    void Destroy() override
    {
        m_destroyed->fetch_add(1, std::memory_order_relaxed);
        delete this;
    }

private:
    std::atomic<int>* m_destroyed;
};

// A stage package and the stage's model objects hold the same models and let
// go of them on different threads: two threads drop one reference each of
// every model, and each model is destroyed exactly once (under the thread
// sanitizer, a plain count is reported here as a race).
TEST(G1MModelExtension, ModelsReleasedFromTwoThreadsAreDestroyedOnce)
{
    constexpr int kModels = 256;
    testsupport::RecordingAllocator allocator;
    std::atomic<int> destroyed{0};
    std::vector<qmgl::CG1MModel*> models;
    for (int i = 0; i < kModels; ++i) {
        qmgl::CG1MModel* model = qmgl::CG1MModel::CreateEmpty(&allocator);
        ASSERT_NE(model, nullptr);
        model->SetExtension(new DestroyCounter(&destroyed));
        model->AddReference();
        models.push_back(model);
    }
    auto releaseAll = [&models] {
        for (qmgl::CG1MModel* model : models)
            model->ReleaseReference();
    };
    std::thread first(releaseAll);
    std::thread second(releaseAll);
    first.join();
    second.join();
    EXPECT_EQ(destroyed.load(), kModels);
    EXPECT_EQ(allocator.LiveCount(), 0);
}

}  // namespace
