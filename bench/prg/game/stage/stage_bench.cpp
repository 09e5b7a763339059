// Stage draw and object lookup.
//
// BM_StageSubmitDraw: SubmitDraw of three stages holding 10,000 model
// entries in all (distance and size culling, list routing) into a sink
// with fixed arrays; BM_BareBoxLoop runs the same culling and routing as
// a plain loop over an array of the same boxes. Each run checks the number
// of queued models and that the stage arena saw no allocator call.
//
// BM_FindRecord: FindRecord of each of 397 keys (3 to 8 words) in a record
// array chained as the stage classes' arrays are; BM_LinearRecordScan
// compares the keys with every record in turn.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "qmx/math/murmur_hash.h"
#include "game/stage/stage_build.h"
#include "game/stage/model/stage_model_node.h"
#include "../../../qmgl/script/counting_allocator.h"
#include "support/game/sod_writer.h"

namespace {

constexpr uint32_t kStages = 3;
constexpr uint32_t kEntries = 10000;
constexpr float kFar = 900.0f;
constexpr float kDetail = 300.0f;
constexpr float kSizeThreshold = 5000.0f * 0.00001f;

struct Box {
    Math::Vector4 min;
    Math::Vector4 max;
    uint32_t word;  // the entry's kind bits
};

// The fake model is the box itself.
const Box* BoxOf(const qmgl::CModelObject* model)
{
    return reinterpret_cast<const Box*>(model);
}

const Stage::StageModelOperations kBoxOps = [] {
    Stage::StageModelOperations ops;
    ops.getBounds = [](const qmgl::CModelObject* m, Math::Vector4* min, Math::Vector4* max) {
        *min = BoxOf(m)->min;
        *max = BoxOf(m)->max;
    };
    return ops;
}();

std::vector<Box>* g_pool = nullptr;
size_t g_next = 0;

bool CreateBox(Stage::StageModelHolder* out, qmgl::IMemoryAllocator* allocator, qmgl::CG1MModel*, qmgl::CTextureSet*)
{
    if (g_pool == nullptr || g_next >= g_pool->size())
        return false;
    out->allocator = allocator;
    out->model = reinterpret_cast<qmgl::CModelObject*>(&(*g_pool)[g_next++]);
    out->operations = &kBoxOps;
    return true;
}

// Five lists of fixed capacity: appending never allocates.
struct Sink final : public Stage::StageDrawTarget {
    Math::Matrix44 view = Stage::ScaledTransform(nullptr);
    std::vector<const void*> lists[5];
    size_t counts[5] = {};
    uint64_t terrain = 0;

    Sink()
    {
        for (std::vector<const void*>& list : lists)
            list.resize(kEntries);
    }
    void Reset()
    {
        for (size_t& c : counts)
            c = 0;
        terrain = 0;
    }
    size_t Total() const { return counts[0] + counts[1] + counts[2] + counts[3] + counts[4]; }
    void Put(uint32_t list, const void* model)
    {
        if (counts[list] < kEntries)
            lists[list][counts[list]++] = model;
    }

    const Math::Matrix44& GetViewMatrix() const override { return view; }
    float GetDefaultFarDistance() const override { return kFar; }
    void QueueStageModel(uint32_t list, qmgl::CModelObject* model) override { Put(list, model); }
    void AppendStageModel(qmgl::CModelObject* model) override { Put(4, model); }
    void AppendTerrain(const void*) override { ++terrain; }
};

struct DrawSetup {
    benchsupport::CountingAllocator arena;
    std::vector<Box> boxes;
    std::vector<std::vector<uint32_t>> images;
    std::vector<std::unique_ptr<Stage::StageModelNode>> nodes;
    std::vector<std::unique_ptr<Stage::StageContent>> stages;
    Stage::StageModelResourcePair pair{reinterpret_cast<qmgl::CG1MModel*>(&pair), nullptr};
    Sink sink;
    size_t expected = 0;
    bool ready = false;

    DrawSetup()
    {
        // Boxes along the view axis up to 1.2 x far, every 16th small
        // enough to fail the size test past the detail distance; kind bits
        // spread over the lists.
        boxes.resize(kEntries);
        for (uint32_t i = 0; i < kEntries; ++i) {
            const float z = 1200.0f * static_cast<float>(i % 1000) / 1000.0f - 100.0f;
            const float x = static_cast<float>(i % 37) * 3.0f - 50.0f;
            const float half = i % 16 == 0 ? 0.5f : 8.0f;
            Box& b = boxes[i];
            b.min = Math::Vector4{x - half, -half, z - half, 0.0f};
            b.max = Math::Vector4{x + half, half, z + half, 0.0f};
            const uint32_t kinds[6] = {0, 1u << 2, 1u << 5, 1u << 4, 1u << 1, 1u << 6};
            b.word = kinds[i % 6];
        }
        g_pool = &boxes;
        g_next = 0;
        uint32_t first = 0;
        for (uint32_t s = 0; s < kStages; ++s) {
            const uint32_t count = kEntries / kStages + (s < kEntries % kStages ? 1 : 0);
            testsupport::SodSpec spec;
            spec.modelCount = 1;
            testsupport::SodModelRow row;
            row.name = "block";
            row.firstInstance = 0;
            row.endInstance = static_cast<int32_t>(count);
            row.modelIndex = 0;
            spec.models = {row};
            for (uint32_t i = 0; i < count; ++i)
                spec.instances.push_back({"", i, 0, boxes[first + i].word, 0});
            first += count;
            const std::vector<uint8_t> bytes = testsupport::BuildStageObjectFile(spec);
            images.emplace_back((bytes.size() + 3) / 4, 0u);
            std::memcpy(images.back().data(), bytes.data(), bytes.size());
            nodes.push_back(std::make_unique<Stage::StageModelNode>());
            nodes.back()->Parse(reinterpret_cast<const uint8_t*>(images.back().data()), bytes.size());
            nodes.back()->SetModelArray(&pair, 1, nullptr, nullptr);
            stages.push_back(std::make_unique<Stage::StageContent>(&arena));
            Stage::StageBuildParams params;
            params.nodes = nodes.back().get();
            params.createModel = &CreateBox;
            stages.back()->Initialize(params);
            stages.back()->farDistance = kFar;
            stages.back()->detailDistance = kDetail;
        }
        g_pool = nullptr;
        expected = Reference(boxes, sink);
        ready = g_next == kEntries;
    }
    ~DrawSetup()
    {
        stages.clear();
        nodes.clear();
    }

    // The plain loop a user would write over the same boxes.
    static size_t Reference(const std::vector<Box>& all, Sink& out)
    {
        out.Reset();
        for (const Box& b : all) {
            if ((b.word & (1u << 3)) == 0) {
                bool visible = true;
                if ((b.word & (1u << 6)) == 0) {
                    const float px = (b.min.x + b.max.x) * 0.5f;
                    const float py = (b.min.y + b.max.y) * 0.5f;
                    const float pz = (b.min.z + b.max.z) * 0.5f;
                    const Math::Matrix44& v = out.view;
                    const float cx = px * v.r[0].x + py * v.r[1].x + pz * v.r[2].x + v.r[3].x;
                    const float cy = px * v.r[0].y + py * v.r[1].y + pz * v.r[2].y + v.r[3].y;
                    const float cz = px * v.r[0].z + py * v.r[1].z + pz * v.r[2].z + v.r[3].z;
                    const float depth = std::fabs(cz);
                    if (depth > kFar) {
                        visible = false;
                    } else if (depth >= kDetail) {
                        const float hx = (b.max.x - b.min.x) * 0.5f;
                        const float hy = (b.max.y - b.min.y) * 0.5f;
                        const float hz = (b.max.z - b.min.z) * 0.5f;
                        const float h = std::sqrt(hx * hx + hy * hy + hz * hz);
                        const float d = std::sqrt(cx * cx + cy * cy + cz * cz);
                        visible = !(kSizeThreshold > h / d);
                    }
                }
                if (visible) {
                    const uint32_t list = (b.word & (1u << 2)) != 0 ? 1u : (b.word & (1u << 5)) != 0 ? 2u : 0u;
                    out.Put(list, &b);
                    if ((b.word & (1u << 4)) != 0)
                        out.Put(3, &b);
                    if ((b.word & (1u << 1)) != 0)
                        out.Put(4, &b);
                }
            }
        }
        return out.Total();
    }
};

void BM_StageSubmitDraw(benchmark::State& state)
{
    DrawSetup setup;
    if (!setup.ready) {
        state.SkipWithError("the stages were not built");
        return;
    }
    const int64_t callsBefore = setup.arena.allocations;
    for (auto _ : state) {
        setup.sink.Reset();
        for (const std::unique_ptr<Stage::StageContent>& stage : setup.stages)
            stage->SubmitDraw(setup.sink);
        if (setup.sink.Total() != setup.expected) {
            state.SkipWithError("the stages queued another number of models");
            return;
        }
        benchmark::DoNotOptimize(setup.sink.counts);
    }
    if (setup.arena.allocations != callsBefore)
        state.SkipWithError("the draw called the stage arena");
    state.counters["queued"] = static_cast<double>(setup.expected);
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_StageSubmitDraw);

void BM_BareBoxLoop(benchmark::State& state)
{
    DrawSetup setup;
    for (auto _ : state) {
        if (DrawSetup::Reference(setup.boxes, setup.sink) != setup.expected) {
            state.SkipWithError("the loop queued another number of models");
            return;
        }
        benchmark::DoNotOptimize(setup.sink.counts);
    }
    state.counters["queued"] = static_cast<double>(setup.expected);
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_BareBoxLoop);

constexpr uint32_t kRecords = 397;
constexpr uint32_t kStageId = 0x0BC0C100u;

// 397 keys of 3 to 8 words in an array chained by coalesced hashing: every
// key whose home slot is free heads its bucket there; the others take free
// cells, linked from their home's chain.
struct RecordSetup {
    std::vector<std::vector<uint32_t>> keys;
    std::vector<Stage::StageObjectRecord> records;
    benchsupport::CountingAllocator arena;
    Stage::StageObjectTable table{&arena};
    bool ready = false;

    RecordSetup()
    {
        for (uint32_t i = 0; i < kRecords; ++i) {
            const uint32_t words = 3 + i % 6;
            std::vector<uint32_t> key(words);
            key[0] = (words << 27) | (i * 2654435761u >> 5);
            for (uint32_t w = 1; w + 1 < words; ++w)
                key[w] = i * 7919u + w;
            key[words - 1] = kStageId;
            keys.push_back(key);
        }
        records.assign(kRecords, Stage::StageObjectRecord{0, 0, nullptr, nullptr});
        std::vector<uint32_t> last(kRecords, UINT32_MAX);  // each home's chain end
        std::vector<uint32_t> waiting;
        for (uint32_t i = 0; i < kRecords; ++i) {
            const uint32_t home = Home(keys[i]);
            if (records[home].key == nullptr) {
                records[home] = {0xFFFFFFFFu, 0, keys[i].data(), nullptr};
                last[home] = home;
            } else {
                waiting.push_back(i);
            }
        }
        uint32_t free = 0;
        for (uint32_t i : waiting) {
            while (records[free].key != nullptr)
                ++free;
            const uint32_t home = Home(keys[i]);
            records[free] = {0x7FFFFFFFu, 0, keys[i].data(), nullptr};
            const uint32_t tail = last[home];
            records[tail].chain = tail == home ? (0x80000000u | free) : free;
            last[home] = free;
        }
        ready = table.SetRecords(1, records.data(), kRecords);
        for (const std::vector<uint32_t>& key : keys)
            ready = ready && table.FindRecord(key.data()) != nullptr &&
                    table.FindRecord(key.data())->key == key.data();
    }

    static uint32_t Home(const std::vector<uint32_t>& key)
    {
        const uint32_t words = key[0] >> 27;
        return qmx::math::MurmurHash2Words(key.data(), words, words ^ qmx::math::kMurmurHashSeed) % kRecords;
    }
};

void BM_FindRecord(benchmark::State& state)
{
    RecordSetup setup;
    if (!setup.ready) {
        state.SkipWithError("the record array was not built");
        return;
    }
    for (auto _ : state) {
        for (const std::vector<uint32_t>& key : setup.keys) {
            const Stage::StageObjectRecord* found = setup.table.FindRecord(key.data());
            if (found == nullptr || found->key != key.data()) {
                state.SkipWithError("a key was not found");
                return;
            }
            benchmark::DoNotOptimize(found);
        }
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_FindRecord);

void BM_LinearRecordScan(benchmark::State& state)
{
    RecordSetup setup;
    if (!setup.ready) {
        state.SkipWithError("the record array was not built");
        return;
    }
    for (auto _ : state) {
        for (const std::vector<uint32_t>& key : setup.keys) {
            const uint32_t words = key[0] >> 27;
            const Stage::StageObjectRecord* found = nullptr;
            for (const Stage::StageObjectRecord& record : setup.records) {
                if ((record.key[0] >> 27) == words && std::memcmp(record.key, key.data(), words * 4u) == 0) {
                    found = &record;
                    break;
                }
            }
            if (found == nullptr || found->key != key.data()) {
                state.SkipWithError("a key was not found");
                return;
            }
            benchmark::DoNotOptimize(found);
        }
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_LinearRecordScan);

}  // namespace
