#include "host/os/message_queue.h"

#include <gtest/gtest.h>

#include <csignal>
#include <thread>
#include <vector>

#include "host/os/window.h"

namespace {

namespace os = host::os;

std::vector<uint32_t> g_dispatched;

intptr_t CountingProcedure(os::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (message != os::kMessageCreate)
        g_dispatched.push_back(message);
    if (message == 0x5FF)
        return 42;
    return os::DefaultWindowProcedure(window, message, wParam, lParam);
}

class MessageQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        os::ResetMessageQueue();
        g_dispatched.clear();
        os::WindowDesc desc;
        desc.procedure = &CountingProcedure;
        window = os::CreateNativeWindow(desc);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        os::RemoveQuitSignalHandlers();
        os::DestroyNativeWindow(window);
        os::ResetMessageQueue();
    }
    os::WindowHandle window = nullptr;
    os::WindowMessageRecord last;
};

TEST_F(MessageQueueTest, MessagesComeInOrderAndTheQuitMessageLast)
{
    EXPECT_FALSE(os::PeekWindowMessage(&last));
    os::PostQuitMessage(3);
    ASSERT_TRUE(os::PostWindowMessage(window, 0x5FF, 1, 2));
    ASSERT_TRUE(os::PostWindowMessage(window, os::kMessageClose, 0, 0));

    ASSERT_TRUE(os::PeekWindowMessage(&last));
    EXPECT_EQ(last.message, 0x5FFu);
    EXPECT_EQ(last.wParam, 1u);
    EXPECT_EQ(os::DispatchWindowMessage(last), 42);
    ASSERT_TRUE(os::PeekWindowMessage(&last));
    EXPECT_EQ(last.message, os::kMessageClose);
    os::DispatchWindowMessage(last);
    EXPECT_FALSE(os::IsLiveWindow(window)) << "the default procedure closed it";
    ASSERT_TRUE(os::PeekWindowMessage(&last));
    EXPECT_EQ(last.message, os::kMessageQuit);
    EXPECT_EQ(last.window, nullptr);
    EXPECT_EQ(last.wParam, 3u);
    EXPECT_EQ(os::DispatchWindowMessage(last), 0) << "the quit message goes to no window";
    EXPECT_FALSE(os::PeekWindowMessage(&last));

    EXPECT_FALSE(os::PostWindowMessage(window, 0x5FF, 0, 0)) << "the window is gone";
    const std::vector<uint32_t> expected = {0x5FF, os::kMessageClose, os::kMessageDestroy};
    EXPECT_EQ(g_dispatched, expected);
}

TEST_F(MessageQueueTest, AWaitingPumpWakesForAPostFromAnotherThread)
{
    std::thread poster([this] { os::PostWindowMessage(window, 0x5FF, 0, 0); });
    // Without a limit that matters: the post must wake the wait.
    while (!os::WaitForMessage(60000)) {
    }
    poster.join();
    ASSERT_TRUE(os::PeekWindowMessage(&last));
    EXPECT_EQ(last.message, 0x5FFu);
    EXPECT_FALSE(os::PeekWindowMessage(&last)) << "nothing else is waiting";
}

TEST_F(MessageQueueTest, InterruptAndTerminateSignalsPostTheQuitMessage)
{
    ASSERT_TRUE(os::InstallQuitSignalHandlers());
    for (int signal : {SIGINT, SIGTERM}) {
        os::ResetMessageQueue();
        ASSERT_EQ(raise(signal), 0);
        EXPECT_TRUE(os::WaitForMessage(60000)) << signal;
        ASSERT_TRUE(os::PeekWindowMessage(&last)) << signal;
        EXPECT_EQ(last.message, os::kMessageQuit) << signal;
        EXPECT_EQ(last.wParam, 0u) << signal;
        EXPECT_FALSE(os::PeekWindowMessage(&last)) << "one quit per signal";
    }
    // With the handlers removed the previous disposition is back.
    os::RemoveQuitSignalHandlers();
    struct sigaction current {};
    ASSERT_EQ(sigaction(SIGTERM, nullptr, &current), 0);
    EXPECT_EQ(current.sa_handler, SIG_DFL);
}

}  // namespace
