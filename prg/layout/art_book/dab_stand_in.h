// What the art book layout stand-ins share until the art book layouts
// arrive: a log of the calls made (one text line each, with the arguments)
// and a settable busy flag, and the lookup of the object by kind with an
// installed stand-in taking precedence (tools and tests).
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "layout/art_book/dab_layout_lookup.h"
#include "layout/layout_base.h"

namespace Layout {

class DABStandInLog {
public:
    // The calls so far, in order; emptied.
    std::vector<std::string> TakeCalls() { return std::exchange(m_calls, {}); }
    bool busy = false;

protected:
    // Bounded: the running game calls the stand-ins too, and nothing there
    // takes the log.
    void Log(std::string line)
    {
        if (m_calls.size() < kMaxCalls)
            m_calls.push_back(std::move(line));
    }
    // "name a b c" for integer arguments.
    static std::string Call(const char* name, std::initializer_list<int32_t> arguments);

private:
    static constexpr size_t kMaxCalls = 1024;
    std::vector<std::string> m_calls;
};

// The installed object of a stand-in class, else the manager's of its kind.
template <class T>
using DABStandInLookup = DABLayoutLookup<T>;

}  // namespace Layout
