// Debug checks (qmgl::ReportDebugFailure) are faults in a test run: every
// test program installs InstallDebugCheckListener, which fails each test
// during which a check fired that the test did not expect. A test that
// provokes checks on purpose holds an ExpectDebugChecks while it does: the
// checks reported during the guard's life are excused.
//
// Thread rules: guards are made and destroyed on the test's thread; a check
// may fire on any thread and counts against the test running at the time.
#pragma once
#include <cstdint>

namespace testsupport {

class ExpectDebugChecks {
public:
    ExpectDebugChecks();
    ~ExpectDebugChecks();
    ExpectDebugChecks(const ExpectDebugChecks&) = delete;
    ExpectDebugChecks& operator=(const ExpectDebugChecks&) = delete;

    // Checks reported since this guard was made.
    uint64_t Count() const;

private:
    uint64_t m_start;
};

// Appends the listener to GoogleTest's listeners (once, from main).
void InstallDebugCheckListener();

}  // namespace testsupport
