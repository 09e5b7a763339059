// The script name index against std::unordered_map over the same names, and
// loading a 64 KiB program image against copying it, with the allocations
// one load takes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/script/script_builtins.h"
#include "qmgl/script/module/script_input_stream.h"
#include "qmgl/script/module/script_module.h"
#include "qmgl/script/module/script_name_index.h"
#include "../counting_allocator.h"

namespace {


std::vector<std::string> MakeNames(int64_t count)
{
    std::vector<std::string> names;
    for (int64_t i = 0; i < count; ++i)
        names.push_back("Character::act_" + std::to_string(i * 7919 % 100003));
    return names;
}

struct NameSet {
    explicit NameSet(int64_t count) : texts(MakeNames(count))
    {
        for (size_t i = 0; i < texts.size(); ++i) {
            const qmgl::CScriptTextView view(texts[i].data(), texts[i].size());
            names.push_back(qmgl::S_SCRIPT_NAME{texts[i].data(), texts[i].size(), qmgl::HashScriptName(view)});
            symbols.push_back(qmgl::S_SCRIPT_SYMBOL{1, static_cast<uint16_t>(i), static_cast<uint16_t>(i)});
        }
    }
    std::vector<std::string> texts;
    std::vector<qmgl::S_SCRIPT_NAME> names;
    std::vector<qmgl::S_SCRIPT_SYMBOL> symbols;
};

void BM_NameIndexBuild(benchmark::State& state)
{
    NameSet set(state.range(0));
    benchsupport::CountingAllocator allocator;
    std::vector<qmgl::S_SCRIPT_SYMBOL> symbols;
    for (auto _ : state) {
        symbols = set.symbols;
        qmgl::CScriptNameIndex index(&allocator);
        if (!index.Build(symbols.data(), symbols.size(), set.names.data(), set.names.size()))
            state.SkipWithError("build failed");
        index.Release();
    }
}
BENCHMARK(BM_NameIndexBuild)->Arg(1000)->Arg(10000);

void BM_UnorderedMapBuild(benchmark::State& state)
{
    NameSet set(state.range(0));
    std::vector<qmgl::S_SCRIPT_SYMBOL> symbols;
    for (auto _ : state) {
        symbols = set.symbols;  // the same copy the index pays for
        std::unordered_map<std::string_view, uint16_t> map;
        map.reserve(symbols.size());
        for (const qmgl::S_SCRIPT_SYMBOL& symbol : symbols)
            map.emplace(std::string_view(set.texts[symbol.nameIndex]), symbol.cellIndex);
        if (map.size() != symbols.size())
            state.SkipWithError("duplicate names");
        benchmark::DoNotOptimize(map);
    }
}
BENCHMARK(BM_UnorderedMapBuild)->Arg(1000)->Arg(10000);

void BM_NameIndexLookup(benchmark::State& state)
{
    NameSet set(state.range(0));
    benchsupport::CountingAllocator allocator;
    qmgl::CScriptNameIndex index(&allocator);
    index.Build(set.symbols.data(), set.symbols.size(), set.names.data(), set.names.size());
    for (auto _ : state) {
        for (const std::string& text : set.texts) {
            const qmgl::CScriptTextView view(text.data(), text.size());
            const qmgl::S_SCRIPT_SYMBOL* found = index.Find(qmgl::HashScriptName(view), view, set.names.data());
            if (found == index.End())
                state.SkipWithError("a name was not found");
            benchmark::DoNotOptimize(found);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NameIndexLookup)->Arg(1000)->Arg(10000);

void BM_UnorderedMapLookup(benchmark::State& state)
{
    NameSet set(state.range(0));
    std::unordered_map<std::string_view, uint16_t> map;
    for (const qmgl::S_SCRIPT_SYMBOL& symbol : set.symbols)
        map.emplace(std::string_view(set.texts[symbol.nameIndex]), symbol.cellIndex);
    for (auto _ : state) {
        for (const std::string& text : set.texts) {
            auto found = map.find(std::string_view(text));
            if (found == map.end())
                state.SkipWithError("a name was not found");
            benchmark::DoNotOptimize(found);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UnorderedMapLookup)->Arg(1000)->Arg(10000);

// A program of about 64 KiB: names with function symbols and cells, strings
// and code.
std::vector<uint8_t> MakeImage()
{
    constexpr uint16_t kFunctions = 1200;
    std::vector<uint8_t> out;
    auto u8 = [&](uint8_t v) { out.push_back(v); };
    auto u16 = [&](uint16_t v) { u8(static_cast<uint8_t>(v)); u8(static_cast<uint8_t>(v >> 8)); };
    auto u32 = [&](uint32_t v) { u16(static_cast<uint16_t>(v)); u16(static_cast<uint16_t>(v >> 16)); };
    auto text = [&](const std::string& t) { out.insert(out.end(), t.begin(), t.end()); u8(0); };
    const char stamp[] = "2011-04-29T14:26:48+0900";
    u8(24);
    out.insert(out.end(), stamp, stamp + 24);
    const std::vector<std::string> names = MakeNames(kFunctions);
    u16(kFunctions);
    for (const std::string& name : names) {
        u16(static_cast<uint16_t>(name.size()));
        u32(qmgl::HashScriptName(qmgl::CScriptTextView(name.data(), name.size())));
        text(name);
    }
    u16(kFunctions);
    for (uint16_t i = 0; i < kFunctions; ++i) {
        u16(i);
        u16(i);
        u16(1);
    }
    for (int table = 0; table < 5; ++table)
        u16(0);
    u16(kFunctions);
    for (uint16_t i = 0; i < kFunctions; ++i) {
        const std::string string = "text" + std::to_string(i % 10);
        u16(static_cast<uint16_t>(string.size()));
        text(string);
    }
    const uint32_t codeUnits = 3000;
    u32(4 + 8u * kFunctions + 2 * codeUnits);
    if (out.size() % 2 != 0)
        u8(0);
    u16(53);
    u16(kFunctions);
    for (uint16_t i = 0; i < kFunctions; ++i) {
        u32(static_cast<uint32_t>(out.size()));
        u16(5);
        u16(0);
    }
    for (uint32_t i = 0; i < codeUnits; ++i)
        u16(static_cast<uint16_t>(i));
    return out;
}

void BM_Load64KiB(benchmark::State& state)
{
    const std::vector<uint8_t> image = MakeImage();
    benchsupport::CountingAllocator allocator;
    qmgl::CScriptBuiltins* machine = qmgl::CScriptBuiltins::Create(&allocator);
    qmgl::S_SCRIPT_MODULE_RECORD record;
    record.allocator = &allocator;
    record.machine = machine;
    allocator.allocations = 0;
    for (auto _ : state) {
        qmgl::CScriptModule* module = qmgl::CScriptModule::Create(record);
        qmgl::CScriptMemoryInputStream* stream = qmgl::CScriptMemoryInputStream::Create(
            qmgl::S_SCRIPT_STREAM_RECORD{&allocator, image.data(), image.size()});
        if (module == nullptr || stream == nullptr || !module->Load(stream))
            state.SkipWithError("load failed");
        qmgl::CScriptInputStream::Destroy(stream);
        qmgl::CScriptModule::Destroy(module);
    }
    state.counters["allocations_per_load"] =
        static_cast<double>(allocator.allocations) / static_cast<double>(state.iterations());
    state.counters["image_bytes"] = static_cast<double>(image.size());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(image.size()));
    machine->Destroy();
}
BENCHMARK(BM_Load64KiB);

void BM_Memcpy64KiB(benchmark::State& state)
{
    const std::vector<uint8_t> image = MakeImage();
    std::vector<uint8_t> copy(image.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), image.data(), image.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(image.size()));
}
BENCHMARK(BM_Memcpy64KiB);

}  // namespace
