// The story data parse of a 2 MiB file against a memcpy of the same bytes:
// the ratio is what checking the chunks and converting the records adds to
// copying the image.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "game/story/story_data/data_manage.h"
#include "support/game/spd_writer.h"

namespace {

constexpr int32_t kBenchEvents = 2000;
constexpr size_t kBenchEventBytes = 527;  // odd: the code is packed, the file just over 2 MiB
constexpr uint32_t kBenchPositions = 8000;
constexpr uint32_t kBenchLists = 400;
constexpr uint32_t kBenchPointsPerList = 20;
constexpr uint32_t kBenchBoxes = 5000;
constexpr uint32_t kBenchCylinders = 5000;
constexpr uint32_t kBenchGroups = 2000;
constexpr uint32_t kBenchMembersPerGroup = 12;

std::vector<uint8_t> MakeBenchStoryFile()
{
    std::vector<std::vector<uint8_t>> events(kBenchEvents, std::vector<uint8_t>(kBenchEventBytes));
    for (int32_t e = 0; e < kBenchEvents; ++e)
        for (size_t b = 0; b < kBenchEventBytes; ++b)
            events[e][b] = static_cast<uint8_t>(e + b);
    std::vector<testsupport::SpdPosition> positions(kBenchPositions);
    for (uint32_t i = 0; i < kBenchPositions; ++i)
        positions[i] = {i, {float(i), 1.0f, 2.0f}, {0.0f, 0.5f, 0.0f}, i * 3};
    std::vector<std::vector<testsupport::SpdPosition>> lists(
        kBenchLists, std::vector<testsupport::SpdPosition>(positions.begin(), positions.begin() + kBenchPointsPerList));
    std::vector<testsupport::SpdBox> boxes(kBenchBoxes);
    for (uint32_t i = 0; i < kBenchBoxes; ++i)
        boxes[i] = {i, i, {float(i), 0.0f, 0.0f}, {10.0f, 5.0f, 10.0f}, {0.0f, 0.25f, 0.0f}};
    std::vector<testsupport::SpdCylinder> cylinders(kBenchCylinders);
    for (uint32_t i = 0; i < kBenchCylinders; ++i)
        cylinders[i] = {i, i, {0.0f, float(i), 0.0f}, 5.0f, 3.0f, 0.1f, 1.0f};
    std::vector<std::vector<uint32_t>> groups(kBenchGroups, std::vector<uint32_t>(kBenchMembersPerGroup, 7u));
    testsupport::SpdWriter w;
    w.Header()
        .Events(kBenchEvents / 2, 1000, events)
        .Positions(positions)
        .PositionLists(lists)
        .Boxes(boxes)
        .Cylinders(cylinders)
        .Groups(groups)
        .Names("NTVE", {"start"});
    return w.Take();
}

const std::vector<uint8_t>& BenchStoryFile()
{
    static const std::vector<uint8_t> file = MakeBenchStoryFile();
    return file;
}

void BM_StoryDataParse(benchmark::State& state)
{
    const std::vector<uint8_t>& file = BenchStoryFile();
    Game::Story::DataManage data;
    for (auto _ : state) {
        const bool parsed = data.Parse(file.data(), file.size());
        if (!parsed || data.GetEventCount() != kBenchEvents || data.GetBoxCount() != int32_t(kBenchBoxes) ||
            data.GetGroupCount() != int32_t(kBenchGroups)) {
            state.SkipWithError("the file did not parse whole");
            return;
        }
        benchmark::DoNotOptimize(data.GetEventCode(1000));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
    state.counters["file_bytes"] = double(file.size());
}
BENCHMARK(BM_StoryDataParse)->Unit(benchmark::kMicrosecond);

void BM_StoryDataMemcpy(benchmark::State& state)
{
    const std::vector<uint8_t>& file = BenchStoryFile();
    std::vector<uint8_t> copy(file.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), file.data(), file.size());
        benchmark::ClobberMemory();
        if (copy.back() != file.back() || copy[file.size() / 2] != file[file.size() / 2]) {
            state.SkipWithError("the copy differs");
            return;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}
BENCHMARK(BM_StoryDataMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace
