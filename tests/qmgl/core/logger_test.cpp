#include "qmgl/core/logger.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/os/debug_output.h"
#include "host/os/thread.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/native_event.h"
#include "support/engine_context_scope.h"

namespace {

using qmgl::kLogLevelErr1R;

// Everything the debugger output received, one entry per output call.
std::mutex g_capturedMutex;
std::vector<std::string> g_captured;
// While set, each output call also checks from another thread that the
// engine's global lock is held; failures are counted.
std::atomic<qmgl::CEngineContext*> g_probedContext{nullptr};
std::atomic<int> g_unlockedOutputs{0};

void CaptureLoggerOutput(const char* text)
{
    if (qmgl::CEngineContext* context = g_probedContext.load()) {
        bool heldElsewhere = false;
        std::thread([&] {
            heldElsewhere = !context->GetGlobalLock().TryEnter();
            if (!heldElsewhere)
                context->GetGlobalLock().Leave();
        }).join();
        if (!heldElsewhere)
            g_unlockedOutputs.fetch_add(1);
    }
    std::lock_guard<std::mutex> guard(g_capturedMutex);
    g_captured.emplace_back(text);
}

std::vector<std::string> TakeCaptured()
{
    std::lock_guard<std::mutex> guard(g_capturedMutex);
    std::vector<std::string> taken;
    taken.swap(g_captured);
    return taken;
}

uint32_t LevelBit(int32_t level)
{
    return 1u << level;
}

class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedMask = qmgl::GetLogMask();
        m_savedHook = host::os::SetDebugOutputHook(&CaptureLoggerOutput);
        TakeCaptured();
    }
    void TearDown() override
    {
        g_probedContext.store(nullptr);
        qmgl::SetLogSink(nullptr);
        qmgl::SetLogMask(m_savedMask);
        host::os::SetDebugOutputHook(m_savedHook);
    }

    uint32_t m_savedMask = 0;
    host::os::DebugOutputHook m_savedHook = nullptr;
};

struct SinkCall {
    int32_t level;
    int32_t reserved;
    std::string file;
    int32_t line;
    std::string function;
    std::string message;
};

class RecordingSink final : public qmgl::ILogSink {
public:
    void Write(int32_t level, int32_t reserved, const char* file, int32_t line,
               const char* function, const char* message) override
    {
        calls.push_back({level, reserved, file, line, function, message});
    }
    std::vector<SinkCall> calls;
};

TEST_F(LoggerTest, MaskStartsAtItsInitialValueAndTestsAnyBit)
{
    EXPECT_EQ(m_savedMask, qmgl::kInitialLogMask);
    EXPECT_TRUE(qmgl::TestLogMask(LevelBit(kLogLevelErr1R)));
    EXPECT_FALSE(qmgl::TestLogMask(LevelBit(qmgl::kLogLevelInfoF)));
    EXPECT_TRUE(qmgl::TestLogMask(LevelBit(qmgl::kLogLevelInfoF) | qmgl::kLogPrefixSource));
    EXPECT_FALSE(qmgl::TestLogMask(0));
    qmgl::SetLogMask(0x10);
    EXPECT_EQ(qmgl::GetLogMask(), 0x10u);
}

TEST_F(LoggerTest, PrefixesFollowTheMaskEachAsItsOwnOutput)
{
    char tid[64];
    std::snprintf(tid, sizeof tid, "(TID:0x%llx):",
                  static_cast<unsigned long long>(host::os::CurrentThreadId()));
    struct Case {
        uint32_t prefixes;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {0, {" - err1_r - ", "value 7\n"}},
        {qmgl::kLogPrefixSource, {"engine.cpp(42):", " - err1_r - ", "value 7\n"}},
        {qmgl::kLogPrefixThread, {tid, " - err1_r - ", "value 7\n"}},
        {qmgl::kLogPrefixFunction, {"(Update)", " - err1_r - ", "value 7\n"}},
        {qmgl::kLogPrefixSource | qmgl::kLogPrefixThread | qmgl::kLogPrefixFunction,
         {"engine.cpp(42):", tid, "(Update)", " - err1_r - ", "value 7\n"}},
    };
    for (const Case& c : cases) {
        qmgl::SetLogMask(c.prefixes | LevelBit(kLogLevelErr1R));
        qmgl::Log(kLogLevelErr1R, false, "engine.cpp", 42, "Update", "value %d\n", 7);
        EXPECT_EQ(TakeCaptured(), c.expected) << "prefix bits " << c.prefixes;
    }
}

TEST_F(LoggerTest, EveryLevelWritesItsName)
{
    const char* names[] = {"log",    "info_r", "war1_r", "war2_r", "war3_r", "err1_r", "err2_r",
                           "info_f", "war1_f", "war2_f", "war3_f", "err1_f", "err2_f"};
    for (int32_t level = qmgl::kFirstLogLevel; level <= qmgl::kLastLogLevel; ++level) {
        qmgl::SetLogMask(LevelBit(level));
        qmgl::Log(level, false, "f.cpp", 1, "F", "m");
        const std::vector<std::string> expected = {
            std::string(" - ") + names[level - qmgl::kFirstLogLevel] + " - ", "m"};
        EXPECT_EQ(TakeCaptured(), expected) << "level " << level;
    }
}

TEST_F(LoggerTest, MaskedSuppressedOrUnknownLevelsWriteNothingAndTakeNoLock)
{
    testsupport::EngineContextScope context;
    qmgl::SetLogMask(qmgl::kInitialLogMask);

    // Another thread holds the global lock throughout: a call that took the
    // lock would not come back until it is let go.
    qmgl::NativeEvent holding(true, false);
    qmgl::NativeEvent letGo(true, false);
    std::thread holder([&] {
        context->GetGlobalLock().Enter();
        holding.Set();
        letGo.Wait(qmgl::kInfiniteWait);
        context->GetGlobalLock().Leave();
    });
    holding.Wait(qmgl::kInfiniteWait);

    qmgl::NativeEvent done(true, false);
    std::thread caller([&] {
        qmgl::Log(qmgl::kLogLevelInfoF, false, "f.cpp", 1, "F", "masked off\n");
        qmgl::Log(kLogLevelErr1R, true, "f.cpp", 1, "F", "suppressed\n");
        qmgl::LogWide(qmgl::kLogLevelInfoF, false, "f.cpp", 1, "F", L"masked off\n");
        qmgl::LogWide(kLogLevelErr1R, true, "f.cpp", 1, "F", L"suppressed\n");
        for (int32_t level : {-1, 0, 6, 20, 31, 32, 1000})
            qmgl::Log(level, false, "f.cpp", 1, "F", "no such level\n");
        done.Set();
    });
    // Generous: only a call that wrongly waits for the lock is this slow.
    EXPECT_EQ(done.Wait(60000), qmgl::WaitResult::Signaled);
    letGo.Set();
    caller.join();
    holder.join();
    EXPECT_TRUE(TakeCaptured().empty());
}

TEST_F(LoggerTest, AWholeMessageAndAWholeDumpAreWrittenInsideTheGlobalLock)
{
    testsupport::EngineContextScope context;
    qmgl::SetLogMask(qmgl::kInitialLogMask);
    g_probedContext.store(context.Get());
    qmgl::Log(kLogLevelErr1R, false, "f.cpp", 3, "F", "locked\n");
    const unsigned char bytes[20] = {};
    qmgl::DumpMemory(bytes, sizeof bytes);
    g_probedContext.store(nullptr);
    EXPECT_EQ(TakeCaptured().size(), 5u + 2u);
    EXPECT_EQ(g_unlockedOutputs.load(), 0);
}

TEST_F(LoggerTest, WithoutAnEngineContextLoggingStillWrites)
{
    ASSERT_EQ(qmgl::GetLockHook(), nullptr);
    qmgl::SetLogMask(LevelBit(kLogLevelErr1R));
    qmgl::Log(kLogLevelErr1R, false, "f.cpp", 1, "F", "unlocked\n");
    EXPECT_EQ(TakeCaptured(), (std::vector<std::string>{" - err1_r - ", "unlocked\n"}));
}

TEST_F(LoggerTest, AnInstalledSinkReceivesTheFinishedMessageInstead)
{
    qmgl::SetLogMask(qmgl::kLogPrefixSource | LevelBit(kLogLevelErr1R));
    RecordingSink sink;
    qmgl::SetLogSink(&sink);
    EXPECT_EQ(qmgl::GetLogSink(), &sink);
    const int line = __LINE__ + 1;
    QMGL_LOG(kLogLevelErr1R, "%s=%d\n", "count", 3);
    QMGL_LOG_WIDE(kLogLevelErr1R, L"%ls\n", L"wide");
    EXPECT_TRUE(TakeCaptured().empty());
    ASSERT_EQ(sink.calls.size(), 2u);
    const SinkCall& call = sink.calls[0];
    EXPECT_EQ(call.level, kLogLevelErr1R);
    EXPECT_EQ(call.reserved, 0);
    EXPECT_EQ(call.file, __FILE__);
    EXPECT_EQ(call.line, line);
    EXPECT_EQ(call.function, "TestBody");
    EXPECT_EQ(call.message, "count=3\n");
    EXPECT_EQ(sink.calls[1].message, "wide\n");

    // The debugger sink writes what the default path writes.
    qmgl::CDebuggerLogSink debuggerSink;
    qmgl::SetLogSink(&debuggerSink);
    qmgl::Log(kLogLevelErr1R, false, "a.cpp", 9, "G", "x\n");
    const std::vector<std::string> expected = {"a.cpp(9):", " - err1_r - ", "x\n"};
    EXPECT_EQ(TakeCaptured(), expected);
    qmgl::SetLogSink(nullptr);
    qmgl::Log(kLogLevelErr1R, false, "a.cpp", 9, "G", "x\n");
    EXPECT_EQ(TakeCaptured(), expected);
    EXPECT_EQ(sink.calls.size(), 2u);
}

TEST_F(LoggerTest, WideTextIsConvertedAndNotFormattedTwice)
{
    qmgl::SetLogMask(LevelBit(kLogLevelErr1R));
    RecordingSink sink;
    qmgl::SetLogSink(&sink);
    qmgl::LogWide(kLogLevelErr1R, false, "f.cpp", 1, "F", L"%ls and %d%%", L"50% done %s", 3);
    qmgl::LogWide(kLogLevelErr1R, false, "f.cpp", 1, "F", L"caf\u00e9 \U0001F600");
    qmgl::LogWide(kLogLevelErr1R, false, "f.cpp", 1, "F", L"%lc|%lc",
                  static_cast<wint_t>(0xD800), static_cast<wint_t>(0x110000));
    ASSERT_EQ(sink.calls.size(), 3u);
    EXPECT_EQ(sink.calls[0].message, "50% done %s and 3%");
    EXPECT_EQ(sink.calls[1].message, "caf\xC3\xA9 \xF0\x9F\x98\x80");
    // A wide value that is no character comes out as the replacement character.
    EXPECT_EQ(sink.calls[2].message, "\xEF\xBF\xBD|\xEF\xBF\xBD");
}

TEST_F(LoggerTest, LongTextIsCutWithinTheBuffer)
{
    const std::string longNarrow(5000, 'x');
    const std::wstring longWide(3000, L'y');
    const std::wstring longAccents(2000, L'\u00e9');  // two bytes each in UTF-8
    RecordingSink sink;
    qmgl::SetLogMask(LevelBit(kLogLevelErr1R));
    qmgl::SetLogSink(&sink);
    qmgl::Log(kLogLevelErr1R, false, "f.cpp", 1, "F", "%s", longNarrow.c_str());
    qmgl::LogWide(kLogLevelErr1R, false, "f.cpp", 1, "F", L"%ls", longWide.c_str());
    qmgl::LogWide(kLogLevelErr1R, false, "f.cpp", 1, "F", L"%ls", longAccents.c_str());
    ASSERT_EQ(sink.calls.size(), 3u);
    EXPECT_EQ(sink.calls[0].message, std::string(1023, 'x'));
    EXPECT_EQ(sink.calls[1].message, std::string(1023, 'y'));
    std::string accents;
    for (int i = 0; i < 511; ++i)
        accents += "\xC3\xA9";
    EXPECT_EQ(sink.calls[2].message, accents) << "cut before a split character";

    // The default path cuts its pieces the same way.
    qmgl::SetLogSink(nullptr);
    qmgl::SetLogMask(qmgl::kLogPrefixSource | qmgl::kLogPrefixFunction | LevelBit(kLogLevelErr1R));
    qmgl::Log(kLogLevelErr1R, false, longNarrow.c_str(), 1, longNarrow.c_str(), "%s",
              longNarrow.c_str());
    const std::vector<std::string> pieces = TakeCaptured();
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_EQ(pieces[0], std::string(1023, 'x'));
    EXPECT_EQ(pieces[1], "(" + std::string(1022, 'x'));
    EXPECT_EQ(pieces[3], std::string(1023, 'x'));
    qmgl::DebugPrint("%s", longNarrow.c_str());
    EXPECT_EQ(TakeCaptured(), std::vector<std::string>{std::string(1023, 'x')});
}

TEST_F(LoggerTest, DumpOfTwentyBytesGivesTwoLinesTheSecondFilledWithBlanks)
{
    unsigned char bytes[20];
    for (int i = 0; i < 20; ++i)
        bytes[i] = static_cast<unsigned char>('A' + i);
    bytes[1] = 0x00;
    bytes[17] = 0x7F;
    bytes[18] = 0xFF;
    qmgl::DumpMemory(bytes, sizeof bytes);
    const std::vector<std::string> expected = {
        "00000000 41 00 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 A.CDEFGHIJKLMNOP\n",
        "00000010 51 7F FF 54                                     Q..T            \n",
    };
    EXPECT_EQ(TakeCaptured(), expected);

    qmgl::DumpMemory(bytes, 0);
    qmgl::DumpMemory(nullptr, 16);
    EXPECT_TRUE(TakeCaptured().empty());
}

}  // namespace
