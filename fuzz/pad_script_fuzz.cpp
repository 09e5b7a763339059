// Fuzzes the pad script reader: any text is taken or refused with a
// "name:line:" message, and what it takes keeps its promises (moments rising
// strictly within each segment and within the bound, segments in order, one
// a wait, every wait a milestone and a bound of at least one frame).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "app/run_control/pad_script.h"

namespace {

using fuzz::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Game::PadScript script;
    std::string error;
    if (!Game::ReadPadScript(text, "fuzz.pad", &script, &error)) {
        Check(script.steps.empty() && script.waits.empty());
        Check(error.rfind("fuzz.pad:", 0) == 0);
        return 0;
    }
    for (const Game::PadScriptWait& wait : script.waits) {
        Check(!wait.milestone.empty());
        Check(wait.within >= 1 && wait.within <= Game::kPadScriptMaxFrame);
    }
    int64_t previous = -1;
    uint32_t segment = 0;
    for (const Game::PadScriptStep& step : script.steps) {
        Check(step.segment >= segment && step.segment <= script.waits.size());
        if (step.segment != segment) {
            // A wait's milestone is its segment's frame 0.
            segment = step.segment;
            previous = 0;
        }
        Check(static_cast<int64_t>(step.frame) > previous);
        Check(step.frame <= Game::kPadScriptMaxFrame);
        previous = step.frame;
    }
    return 0;
}
