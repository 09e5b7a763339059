// The main of every test program.
//
// CTest runs each suite as one process with --gtest_filter=<Suite>.*, and
// GoogleTest lets a filter on the command line override the one in the
// GTEST_FILTER variable. To run one test of a suite through CTest
// (scripts/test -R Suite.Test), a filter exported in GTEST_FILTER narrows
// the command line's: the program runs the tests that match both.
//
// A debug check that fires in a test which does not expect it fails that
// test (support/expect_debug_checks.h).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "support/expect_debug_checks.h"

namespace {

// GoogleTest's pattern rules: '*' matches any run of characters, '?' any
// one character.
bool MatchesPattern(std::string_view name, std::string_view pattern)
{
    size_t n = 0, p = 0;
    size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool MatchesAny(std::string_view name, std::string_view patterns)
{
    while (true) {
        const size_t colon = patterns.find(':');
        if (MatchesPattern(name, patterns.substr(0, colon)))
            return true;
        if (colon == std::string_view::npos)
            return false;
        patterns.remove_prefix(colon + 1);
    }
}

// A filter is "POSITIVE[-NEGATIVE]", each a ':'-separated list of patterns;
// an empty positive part matches every test.
bool MatchesFilter(std::string_view name, std::string_view filter)
{
    const size_t dash = filter.find('-');
    const std::string_view positive = filter.substr(0, dash);
    if (!positive.empty() && !MatchesAny(name, positive))
        return false;
    return dash == std::string_view::npos || !MatchesAny(name, filter.substr(dash + 1));
}

// Replaces the command line's filter by the list of tests that both it and
// the exported filter select.
void NarrowFilterByEnvironment()
{
    const char* exported = std::getenv("GTEST_FILTER");
    const std::string given = GTEST_FLAG_GET(filter);
    if (exported == nullptr || *exported == '\0' || given == exported)
        return;
    std::string chosen;
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const testing::TestSuite& suite = *unit.GetTestSuite(i);
        for (int j = 0; j < suite.total_test_count(); ++j) {
            const std::string name =
                std::string(suite.name()) + "." + suite.GetTestInfo(j)->name();
            if (MatchesFilter(name, given) && MatchesFilter(name, exported))
                chosen += (chosen.empty() ? "" : ":") + name;
        }
    }
    // "-*" selects nothing: the run reports zero tests and passes.
    GTEST_FLAG_SET(filter, chosen.empty() ? std::string("-*") : chosen);
}

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    NarrowFilterByEnvironment();
    testsupport::InstallDebugCheckListener();
    return RUN_ALL_TESTS();
}
