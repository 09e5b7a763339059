// The ".wad" reader against a bare TinyXML parse of the same 200-area text:
// the ratio is what reading the areas and their gust, tree and leaves
// groups adds to parsing.
#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <string>

#include "game/environment/wind_area_data.h"
#include "prg/game_arenas.h"

namespace {

constexpr int kWindAreaCount = 200;

std::string MakeWadText()
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                       "<WindAreaData version=\"0.2\" platform=\"PlatformA\" scaling=\"1\">\n";
    for (int i = 0; i < kWindAreaCount; ++i) {
        const std::string n = std::to_string(i);
        text += "<Area name=\"Wind" + n + "\" rotation=\"0 " + n + " 0\" scaling=\"10 4 6\" translation=\"" + n +
                " 2 3\">"
                "<Gust gust_dir_x=\"1\" gust_dir_y=\"0\" gust_dir_z=\"0\" gust_power=\"3\" gust_power_random=\"0.5\""
                " gust_power_max_time=\"2\" gust_interval_time=\"4.5\" gust_interval_time_random=\"1\""
                " gust_interval_power=\"0.25\" gust_power_to_interval_time=\"0.1\" gust_power_to_max_time=\"0.2\" />"
                "<Tree tree_deform_rate=\"0.5\" tree_box_offset=\"1\" tree_height_offset=\"2\" />"
                "<Leaves leaves_deform=\"0.75\" leaves_frequency=\"0.125\" leaves_deform_rate=\"0.5\" /></Area>\n";
    }
    text += "</WindAreaData>\n";
    return text;
}

void BM_WindAreaRead(benchmark::State& state)
{
    if (!benchsupport::SetUpGameArenas()) {
        state.SkipWithError("no arenas");
        return;
    }
    const std::string text = MakeWadText();
    for (auto _ : state) {
        Game::WindArea::WindAreaDataResource resource("RES:/bench.wad", System::get_game_allocator());
        resource.ParseText(text.c_str());
        if (resource.areas.size() != kWindAreaCount || resource.areas.back()->gust[0] == 0.0f) {
            state.SkipWithError("wrong areas");
            return;
        }
        benchmark::DoNotOptimize(resource.areas.back());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_WindAreaRead);

void BM_WindAreaBareTinyXmlParse(benchmark::State& state)
{
    const std::string text = MakeWadText();
    for (auto _ : state) {
        TiXmlDocument document;
        document.Parse(text.c_str());
        if (document.Error() || document.RootElement() == nullptr) {
            state.SkipWithError("parse failed");
            return;
        }
        benchmark::DoNotOptimize(document.RootElement());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_WindAreaBareTinyXmlParse);

}  // namespace
