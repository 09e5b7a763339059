// Reading cutscene scripts. The text form: a 5,000-operation script parsed
// into its cuts and operations, against the XML layer's parse of the same
// text alone (the ratio is what building the operations adds). The
// compiled form: a 4 MiB script parsed into operations (their destruction
// untimed), against a memcpy of the image (bytes per second for both).
// Each run checks the count it built.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "prg/game_arenas.h"
#include "qmx/xml/xml_document.h"
#include "qmx/xml/xml_element.h"
#include "rtm/script/rtm_app_script_resource.h"
#include "support/rtm/rtm_script_writer.h"

namespace {

constexpr int kTextCuts = 50;
constexpr int kTextOperationsPerCut = 100;
constexpr int kTextOperations = kTextCuts * kTextOperationsPerCut;
constexpr size_t kCompiledBytes = 4u << 20;

const char* const kTextKinds[] = {"LocalLight", "FlashLight", "WetRate", "Transparency", "Darkness"};

const std::string& ScriptText()
{
    static const std::string text = [] {
        std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<RtmScript version=\"1\">\n";
        for (int c = 0; c < kTextCuts; ++c) {
            out += "    <Cut Name=\"cut" + std::to_string(c) + "\">\n";
            for (int i = 0; i < kTextOperationsPerCut; ++i) {
                out += "        <";
                out += kTextKinds[i % 5];
                out += " TargetFrame=\"" + std::to_string(i * 3) + ".000000\" Target=\"object" +
                       std::to_string(i % 17) + "\"/>\n";
            }
            out += "    </Cut>\n";
        }
        out += "</RtmScript>\n";
        return out;
    }();
    return text;
}

size_t CountOperations(const Rtm::RtmAppScriptResource& script)
{
    size_t count = script.GetGlobalOperations().size();
    for (const auto& [name, list] : script.GetCuts())
        count += list.size();
    return count;
}

void BM_ScriptTextLoad(benchmark::State& state)
{
    if (!benchsupport::SetUpGameArenas()) {
        state.SkipWithError("no arenas");
        return;
    }
    const std::string& text = ScriptText();
    for (auto _ : state) {
        Rtm::RtmAppScriptResource script("RES:/rtm/bench.rtmscript", nullptr, Rtm::kRtmScriptText);
        script.ParseXmlText(text.c_str());
        if (CountOperations(script) != kTextOperations) {
            state.SkipWithError("operations lost");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ScriptTextLoad)->Unit(benchmark::kMillisecond);

// Reference: the XML layer's parse of the same text, walking the elements.
void BM_ScriptTextXmlParseOnly(benchmark::State& state)
{
    const std::string& text = ScriptText();
    for (auto _ : state) {
        qmx::xml::CDocument document;
        if (!document.Parse(text.c_str())) {
            state.SkipWithError("no parse");
            return;
        }
        size_t count = 0;
        for (qmx::xml::CElement cut = document.FirstChildElement().FirstChildElement(); cut;
             cut = cut.NextSiblingElement())
            for (qmx::xml::CElement op = cut.FirstChildElement(); op; op = op.NextSiblingElement())
                ++count;
        if (count != kTextOperations) {
            state.SkipWithError("elements lost");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ScriptTextXmlParseOnly)->Unit(benchmark::kMillisecond);

struct CompiledScript {
    std::vector<uint8_t> bytes;
    size_t records = 0;
};

const CompiledScript& Compiled()
{
    static const CompiledScript script = [] {
        CompiledScript out;
        std::vector<testsupport::RtmScriptCutSpec> cuts;
        // Records of about 26 bytes; 256 cuts fill about 4 MiB.
        constexpr int kCuts = 256;
        const size_t perCut = kCompiledBytes / kCuts / 26;
        for (int c = 0; c < kCuts; ++c) {
            testsupport::RtmScriptCutSpec cut{testsupport::RtmScriptName("cut" + std::to_string(c)), {}};
            for (size_t i = 0; i < perCut; ++i)
                cut.records.push_back(testsupport::RtmScriptRecord(i % 2 == 0 ? 1 : 13, static_cast<float>(i),
                                                                   "object" + std::to_string(i % 1000)));
            out.records += cut.records.size();
            cuts.push_back(std::move(cut));
        }
        out.bytes = testsupport::BuildRtmScript(cuts).bytes;
        return out;
    }();
    return script;
}

void BM_ScriptCompiledParse(benchmark::State& state)
{
    if (!benchsupport::SetUpGameArenas()) {
        state.SkipWithError("no arenas");
        return;
    }
    const CompiledScript& image = Compiled();
    for (auto _ : state) {
        auto script = std::make_unique<Rtm::RtmAppScriptResource>("RES:/rtm/bench_prg.rtmscrbin", nullptr,
                                                                  Rtm::kRtmScriptCompiled);
        script->ParseCompiled(image.bytes.data(), image.bytes.size());
        state.PauseTiming();
        const bool whole = CountOperations(*script) == image.records;
        script.reset();  // destroying the operations is not part of the parse
        state.ResumeTiming();
        if (!whole) {
            state.SkipWithError("records lost");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * image.bytes.size()));
}
BENCHMARK(BM_ScriptCompiledParse)->Unit(benchmark::kMillisecond);

// Reference: copying the image once.
void BM_ScriptCompiledMemcpy(benchmark::State& state)
{
    const CompiledScript& image = Compiled();
    std::vector<uint8_t> copy(image.bytes.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), image.bytes.data(), image.bytes.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
        if (copy.back() != image.bytes.back()) {
            state.SkipWithError("bad copy");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * image.bytes.size()));
}
BENCHMARK(BM_ScriptCompiledMemcpy)->Unit(benchmark::kMillisecond);

}  // namespace
