// The bound on a scene-flow walk's passes, by the game's own progress
// rather than by a count a slow machine runs out of. A pass made while a
// load is in flight waits on the file threads, whose pace is the machine's,
// so it is not counted: a busy machine only makes the walk take more
// passes. What bounds those passes is real standstill: while loads are in
// flight and nothing moves (no job starts or ends on either loader, no scene
// is built) for kStandstillSeconds, the walk gives up, so that a load that
// never ends fails the test instead of running into CTest's time-out.
//
// Thread rules: none of its own (the rig's test thread uses it).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace testsupport {

// What the game's other threads have done so far, as a walk sees it after a
// pass: any change is progress.
struct WalkProgress {
    // Pending and in-flight jobs of the two resource loaders.
    std::array<int32_t, 4> loads{};
    // Scenes built so far.
    size_t scenes = 0;

    bool operator==(const WalkProgress&) const = default;
};

class WalkBound {
public:
    // Real time without progress while loads are in flight after which a
    // walk gives up: a load of the template content takes well under a
    // second, and some seconds under ThreadSanitizer on two busy cores.
    static constexpr double kStandstillSeconds = 120.0;

    // At most `passes` counted passes.
    explicit WalkBound(int32_t passes) : m_limit(passes) {}

    // Counts a pass: `loading` tells whether a load was in flight when it
    // began, `seen` what the game had done after it, at `now` seconds of a
    // steady clock. False once the bound has run out: `passes` passes
    // counted, or a standstill (StoodStill) of kStandstillSeconds.
    bool Count(bool loading, const WalkProgress& seen, double now);

    int32_t Counted() const { return m_counted; }
    // The bound ran out on a standstill rather than its count.
    bool StoodStill() const { return m_stoodStill; }
    // Seconds since the last progress (or counted pass).
    double QuietSeconds(double now) const { return m_quietSince < 0.0 ? 0.0 : now - m_quietSince; }

private:
    int32_t m_limit;
    int32_t m_counted = 0;
    bool m_stoodStill = false;
    WalkProgress m_last;
    double m_quietSince = -1.0;
};

}  // namespace testsupport
