#include "support/expect_debug_checks.h"

#include <gtest/gtest.h>

#include "qmgl/core/debug_check.h"

namespace testsupport {
namespace {

// Test thread only: the guards nest, the outermost one counts.
int g_guardDepth = 0;
uint64_t g_outerStart = 0;
uint64_t g_excused = 0;  // checks under a guard since the running test started

class DebugCheckListener final : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override
    {
        m_start = qmgl::GetDebugFailureCount();
        g_excused = 0;
        if (g_guardDepth > 0)
            g_outerStart = m_start;
    }
    // Runs before the result printer's OnTestEnd (GoogleTest calls the
    // listeners' OnTestEnd newest first), so the failure is the test's own.
    void OnTestEnd(const testing::TestInfo&) override
    {
        const uint64_t now = qmgl::GetDebugFailureCount();
        uint64_t excused = g_excused;
        if (g_guardDepth > 0)
            excused += now - g_outerStart;
        const uint64_t moved = now - m_start;
        if (moved > excused)
            ADD_FAILURE() << moved - excused
                          << " unexpected debug check(s) fired during this test (see the \"[check]\" lines);"
                             " a test that provokes them holds a testsupport::ExpectDebugChecks";
    }

    uint64_t m_start = 0;
};

}  // namespace

ExpectDebugChecks::ExpectDebugChecks() : m_start(qmgl::GetDebugFailureCount())
{
    if (g_guardDepth++ == 0)
        g_outerStart = m_start;
}

ExpectDebugChecks::~ExpectDebugChecks()
{
    if (--g_guardDepth == 0)
        g_excused += qmgl::GetDebugFailureCount() - g_outerStart;
}

uint64_t ExpectDebugChecks::Count() const
{
    return qmgl::GetDebugFailureCount() - m_start;
}

void InstallDebugCheckListener()
{
    testing::UnitTest::GetInstance()->listeners().Append(new DebugCheckListener);
}

}  // namespace testsupport
