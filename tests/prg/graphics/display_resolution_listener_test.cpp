#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "system/singleton_ptr.h"
#include "graphics/display_resolution.h"

namespace {

using Graphics::DisplayResolution;
using Graphics::DisplayResolutionListener;

class NamedListener final : public DisplayResolutionListener {
public:
    NamedListener(std::string name, std::vector<std::string>* log) : m_name(std::move(name)), m_log(log) {}
    void OnResolutionChanging() override { m_log->push_back(m_name + " before"); }
    void OnResolutionChanged() override { m_log->push_back(m_name + " after"); }

private:
    std::string m_name;
    std::vector<std::string>* m_log;
};

class DisplayResolutionListenerTest : public ::testing::Test {
protected:
    void SetUp() override { DisplayResolution::Create(); }
    void TearDown() override { System::SingletonPtr<DisplayResolution>::Holder().Handle({}); }
};

TEST_F(DisplayResolutionListenerTest, ListenersAreCalledInRegistrationOrderUntilTheyGo)
{
    std::vector<std::string> log;
    DisplayResolution* registry = DisplayResolution::GetInstance();
    ASSERT_NE(registry, nullptr);
    NamedListener first("first", &log);
    {
        NamedListener second("second", &log);
        NamedListener third("third", &log);
        EXPECT_EQ(registry->GetListenerCount(), 3);
        registry->NotifyResolutionChanging();
        registry->NotifyResolutionChanged();
    }
    // The destroyed listeners unregistered themselves.
    EXPECT_EQ(registry->GetListenerCount(), 1);
    registry->NotifyResolutionChanged();
    const std::vector<std::string> expected = {"first before", "second before", "third before",
                                               "first after",  "second after",  "third after",
                                               "first after"};
    EXPECT_EQ(log, expected);
}

TEST_F(DisplayResolutionListenerTest, RemovingTakesTheFirstEntryOnlyAndIgnoresStrangers)
{
    std::vector<std::string> log;
    DisplayResolution* registry = DisplayResolution::GetInstance();
    NamedListener listener("twice", &log);
    registry->AddListener(&listener);
    ASSERT_EQ(registry->GetListenerCount(), 2);
    registry->RemoveListener(&listener);
    EXPECT_EQ(registry->GetListenerCount(), 1);
    NamedListener* stranger = nullptr;
    registry->RemoveListener(stranger);
    EXPECT_EQ(registry->GetListenerCount(), 1);
    registry->NotifyResolutionChanging();
    EXPECT_EQ(log, std::vector<std::string>{"twice before"});
}

TEST_F(DisplayResolutionListenerTest, AListenerOutlivingTheRegistryOrMadeBeforeItIsHarmless)
{
    std::vector<std::string> log;
    auto* early = new NamedListener("early", &log);
    // A new registry starts empty: the earlier listener is not called.
    DisplayResolution::Create();
    DisplayResolution::GetInstance()->NotifyResolutionChanging();
    EXPECT_TRUE(log.empty());
    // The invalidate event destroys the registry; a later destruction does nothing.
    System::SingletonPtr<DisplayResolution>::Holder().Handle({});
    EXPECT_EQ(DisplayResolution::GetInstance(), nullptr);
    NamedListener late("late", &log);
    delete early;
    DisplayResolution::Create();
    EXPECT_EQ(DisplayResolution::GetInstance()->GetListenerCount(), 0);
}

// Graphics resources register and unregister on loading threads while the
// render thread notifies: the registry's lock keeps the list whole.
TEST_F(DisplayResolutionListenerTest, ConcurrentRegistrationKeepsTheListWhole)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 100;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < kRounds; ++i) {
                DisplayResolutionListener quiet;
            }
        });
    }
    DisplayResolution* registry = DisplayResolution::GetInstance();
    for (int i = 0; i < kRounds; ++i) {
        registry->NotifyResolutionChanging();
        registry->NotifyResolutionChanged();
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(registry->GetListenerCount(), 0);
}

}  // namespace
