// Collects the lines the program writes to its log (the debug output) while
// the object lives, so that a test can look for the line an event prints.
//
// Thread rules: one capture at a time; lines may come from any thread.
#pragma once
#include <string>
#include <vector>

namespace testsupport {

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Every whole line so far, without its line end.
    std::vector<std::string> Lines() const;
    // The lines that start with `prefix`, in order.
    std::vector<std::string> LinesStartingWith(const std::string& prefix) const;
};

}  // namespace testsupport
