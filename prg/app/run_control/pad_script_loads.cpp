#include "app/run_control/pad_script_loads.h"

#include "system/resource/resource_loader.h"

namespace Game {
namespace {

// Both loaders: the second carries the higher-priority files.
constexpr int32_t kLoaderCount = 2;

}  // namespace

PadScriptLoads ReadPadScriptLoads(int64_t milliseconds)
{
    PadScriptLoads loads;
    loads.milliseconds = milliseconds;
    for (int32_t number = 0; number < kLoaderCount; ++number) {
        const System::ResourceLoader* loader = System::ResourceLoader::Get(number);
        if (loader == nullptr)
            continue;
        loads.progress += loader->GetProgress();
        if (!loader->HasWork())
            continue;
        loads.inFlight = true;
        // The second loader is served first: its load is the one in front.
        const std::string oldest = loader->GetOldestLoadPath();
        if (!oldest.empty() && (loads.oldest.empty() || number == kLoaderCount - 1))
            loads.oldest = oldest;
    }
    return loads;
}

}  // namespace Game
