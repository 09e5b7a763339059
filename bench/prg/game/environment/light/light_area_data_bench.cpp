// The ".lad" reader against a bare TinyXML parse of the same 200-area text:
// the ratio is what reading the areas, groups and lights adds to parsing.
#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <string>

#include "game/environment/light/light_area_data.h"
#include "game/environment/light/light_area_object.h"
#include "prg/game_arenas.h"

namespace {

constexpr int kAreaCount = 200;

std::string MakeLadText()
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                       "<LightAreaData version=\"3.2\" platform=\"PlatformA\" scaling=\"1\">\n";
    for (int i = 0; i < kAreaCount; ++i) {
        const std::string n = std::to_string(i);
        text += "<Area Name=\"Area" + n + "\" enable=\"-1\" rotation=\"0 " + n + " 0\" scaling=\"10 4 6\" translation=\"" +
                n + " 2 3\" area_ambient_color_r=\"0.25\" area_ambient_color_g=\"0.5\" area_ambient_color_b=\"0.75\">"
                "<Fog use_fog=\"1\" distance_fog_color_r=\"0.1\" distance_fog_color_g=\"0.2\" distance_fog_color_b=\"0.3\""
                " distance_fog_start=\"5\" distance_fog_end=\"500\" height_fog_color_r=\"1\" height_fog_color_g=\"1\""
                " height_fog_color_b=\"1\" height_fog_density=\"0.5\" height_fog_start=\"10\" height_fog_end=\"-10\" />"
                "<ColorCorrection cc_saturation=\"0.8\" cc_brightness=\"1\" cc_contrast=\"1\" cc_contrast_median=\"0.1\""
                " cc_blend_color_r=\"0.6\" cc_blend_color_g=\"0.6\" cc_blend_color_b=\"0.75\" cc_blend_color_a=\"0.6\""
                " cc_blend_type=\"3\" cc_color_space=\"srgb\" />"
                "<HDR hdr_exposure_key=\"0.18\" hdr_exposure_min=\"0.05\" hdr_exposure_max=\"1\" hdr_adapt_base_rate=\"1\""
                " hdr_threshold=\"0.7\" hdr_bloom_weight=\"1\" hdr_bloom_scale=\"1\" />"
                "<Light Name=\"Sun\" Type=\"1\" rotation=\"45 0 0\" scaling=\"1 1 1\" translation=\"0 0 0\">"
                "<Shadow alpha_threshold=\"0.5\" bias=\"0.01\" slope_bias=\"2\" start=\"3\" bound_by_texels=\"1\" />"
                "<SoftLight color=\"1 0.5 0.25 1\" /></Light>"
                "<Light Name=\"Lamp\" Type=\"0\" rotation=\"0 0 0\" scaling=\"1 1 1\" translation=\"5 6 7\">"
                "<SoftLight color=\"1 1 1 1\" start=\"3\" stop=\"9\" /></Light></Area>\n";
    }
    text += "</LightAreaData>\n";
    return text;
}

void BM_LightAreaRead(benchmark::State& state)
{
    if (!benchsupport::SetUpGameArenas()) {
        state.SkipWithError("no arenas");
        return;
    }
    const std::string text = MakeLadText();
    for (auto _ : state) {
        Game::LightArea::LightAreaDataResource resource("RES:/bench.lad", System::get_game_allocator());
        resource.ParseText(text.c_str());
        if (resource.areas.size() != kAreaCount || resource.areas.back()->pointLights.size() != 1) {
            state.SkipWithError("wrong area count");
            return;
        }
        benchmark::DoNotOptimize(resource.areas.back());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LightAreaRead);

void BM_LightAreaBareTinyXmlParse(benchmark::State& state)
{
    const std::string text = MakeLadText();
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
BENCHMARK(BM_LightAreaBareTinyXmlParse);

}  // namespace
