// Fuzzes the pad script reader: any text is taken or refused with a
// "name:line:" message, and what it takes keeps its promises (moments rising
// strictly and within the bound).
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
        Check(script.steps.empty());
        Check(error.rfind("fuzz.pad:", 0) == 0);
        return 0;
    }
    int64_t previous = -1;
    for (const Game::PadScriptStep& step : script.steps) {
        Check(static_cast<int64_t>(step.frame) > previous);
        Check(step.frame <= Game::kPadScriptMaxFrame);
        previous = step.frame;
    }
    return 0;
}
