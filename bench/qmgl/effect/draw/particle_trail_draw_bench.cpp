// Recording trails into one slot through the recorder's kind-5 callbacks:
// 1,000 camera-facing ribbon trails (type 4) of 32 points, 66,000 vertices
// (2,112,000 bytes), against the same ribbons computed by a flat loop and a
// memcpy of the same vertex bytes; and a
// 1,000-particle ribbon (type 9), whose segments the strip segment writer
// turns into plain quads (four vertices each), against a memcpy of as many
// 176-byte segment records.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "../../memcpy_reference.h"
#include "qmgl/effect/draw/effect_draw_context.h"
#include "qmgl/effect/draw/effect_primitive_recorder.h"
#include "qmgl/effect/draw/particle_trail_draw.h"
#include "qmgl/effect/particle/trail/particle_trail_history.h"
#include "support/effect/trail_particle_rig.h"

namespace {

using testsupport::TrailRig;

constexpr uint32_t kTrails = 1000;
constexpr uint16_t kPoints = 32;
// The head pair, then one pair per point.
constexpr uint32_t kVerticesPerTrail = 2 * (kPoints + 1);
constexpr uint32_t kTrailVertices = kTrails * kVerticesPerTrail;
constexpr uint32_t kVertexBytes = 32;
constexpr uint32_t kSegments = 1000;
constexpr uint32_t kSegmentRecordBytes = 176;
constexpr uint32_t kPieces = 4;

using Routine = bool (*)(uint8_t*, qmgl::CEffectPrimitiveRecorder*, const Math::Matrix44*, uint64_t);

// The particle's draw item (particle byte 32) as a kind-5 command of `routine`.
uint8_t* PutItem(std::vector<uint8_t>& particle, Routine routine, qmgl::ParticleEmitter* emitter)
{
    uint8_t* item = particle.data() + 32;
    const uint16_t kind = 5;
    std::memcpy(item, &kind, 2);
    std::memcpy(item + 16, &routine, sizeof(routine));
    void* owner = emitter;
    std::memcpy(item + 24, &owner, sizeof(owner));
    return item;
}

// A recorder and one slot with room for `units` vertices and `batches`
// batches, the camera at (0, 0, 10) looking down -z; the trail routines
// registered for the program's life.
struct TrailSlot {
    qmgl::CEffectDrawContext context;
    std::vector<uint8_t> memory;
    std::vector<qmgl::S_EFFECT_DRAW_BATCH> batches;
    qmgl::S_EFFECT_RECORDER_SLOT slot{};
    std::vector<qmgl::S_EFFECT_DRAW_NODE> nodes;
    bool registered = false;

    TrailSlot(uint32_t units, uint32_t batchCount)
        : memory(size_t{units} * kVertexBytes), batches(batchCount)
    {
        static const bool routines = qmgl::RegisterTrailDrawRoutines();
        registered = routines;
        context.Construct(nullptr);
        slot.vertexContext.camera = Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 10, 1}}};
        slot.vertexContext.UpdateViewVectors();
        slot.vertexMemory = memory.data();
        slot.batches = batches.data();
        slot.batchCapacity = batchCount;
    }
    void Link(const std::vector<uint8_t*>& items)
    {
        nodes.resize(items.size());
        for (size_t i = 0; i < items.size(); ++i)
            nodes[i] = {items[i], i, i + 1 < items.size() ? &nodes[i + 1] : nullptr};
    }
    qmgl::CEffectPrimitiveRecorder& Recorder() { return context.Recorder(); }
    void Record(uint32_t units) { Recorder().Record(nodes.data(), &slot, static_cast<uint32_t>(nodes.size()), units); }
};

// 1,000 full rings of one type-4 emitter: trail t runs from (t % 40, t / 40, 0)
// down -y with a slight bend, so every pair turns its side.
struct TrailFrame {
    std::unique_ptr<TrailRig> rig = std::make_unique<TrailRig>(4, kPoints, 0.1f);
    std::vector<std::vector<uint8_t>> particles;
    TrailSlot target{kTrailVertices, kTrails};

    TrailFrame()
    {
        std::vector<uint8_t*> items;
        for (uint32_t t = 0; t < kTrails; ++t) {
            const float x = static_cast<float>(t % 40), y = static_cast<float>(t / 40);
            for (uint32_t i = 0; i < kPoints; ++i) {
                const float along = 1.0f + static_cast<float>(i);
                rig->SetPoint(i, 0, x + 0.01f * along * along, y - along, 0.05f * along, 0.5f);
                rig->SetPointAge(i, 0.1f * along);
                const uint32_t colour = 0xFF000000u | (t * 2654435761u >> 8);
                std::memcpy(rig->Point(i) + qmgl::kTrailPointExtraAt, &colour, 4);
            }
            rig->SetRing(0, kPoints - 1);
            rig->SetVector(qmgl::kTrailPositionAt, x, y, 0.0f, 1.0f);
            rig->Set<uint32_t>(qmgl::kTrailExtraAt, 0xFF405060u);
            rig->Set<float>(qmgl::kTrailPointWAt, 0.5f);
            particles.push_back(rig->particle);
        }
        for (auto& particle : particles)
            items.push_back(PutItem(particle, &qmgl::DrawTrailRibbon, &rig->record));
        target.Link(items);
    }
    // Every trail in its own strip batch of 66 vertices, every unit used.
    bool Recorded()
    {
        if (target.slot.frontCount != kTrails || target.Recorder().GetUsed() != kTrailVertices ||
            target.Recorder().GetOverflow() != 0)
            return false;
        for (uint32_t i = 0; i < kTrails; ++i)
            if (target.batches[i].vertexCount != kVerticesPerTrail)
                return false;
        return true;
    }
};

// A memcpy of `bytes` into memory already allocated, the copy compared once
// after the timing so that a short copy cannot pass for a fast one.
void SetVertexRate(benchmark::State& state, uint64_t vertices)
{
    state.counters["vertices"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(vertices),
                           benchmark::Counter::kIsRate);
}

void BM_RecordTypeFourTrails(benchmark::State& state)
{
    TrailFrame frame;
    if (!frame.target.registered) {
        state.SkipWithError("the trail routines could not be registered");
        return;
    }
    frame.target.Record(kTrailVertices);
    if (!frame.Recorded()) {
        state.SkipWithError("the trails did not record 66 vertices each");
        return;
    }
    for (auto _ : state) {
        frame.target.Record(kTrailVertices);
        if (frame.target.Recorder().GetUsed() != kTrailVertices || frame.target.slot.frontCount != kTrails) {
            state.SkipWithError("not every trail was recorded");
            break;
        }
        benchmark::ClobberMemory();
    }
    SetVertexRate(state, kTrailVertices);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * int64_t{kTrailVertices} * kVertexBytes);
}
BENCHMARK(BM_RecordTypeFourTrails);

void BM_MemcpyTypeFourTrailVertices(benchmark::State& state)
{
    TrailFrame frame;
    frame.target.Record(kTrailVertices);
    if (!frame.Recorded()) {
        state.SkipWithError("the trails did not record 66 vertices each");
        return;
    }
    qmglbench::RunMemcpyOfTheFile(state, frame.target.memory);
    SetVertexRate(state, kTrailVertices);
}
BENCHMARK(BM_MemcpyTypeFourTrailVertices);

// The fair reference of the type-4 record: the same camera-facing ribbon
// computed by a plain loop over flat arrays of the same points (the side
// found, normalised and turned per point as the draw turns it, two vertices
// per point written whole), without rings, items, the draw mode's hook or
// a transform. The memcpy above is the floor of writing the vertices.
struct FlatVertex {
    float x, y, z, w;
    uint32_t colour0, colour1;
    float u, v;
};
static_assert(sizeof(FlatVertex) == kVertexBytes, "one vertex unit");

struct FlatPoint {
    float x, y, z, half, age;
    uint32_t colour;
};

struct FlatTrails {
    std::vector<FlatPoint> points;  // kPoints per trail
    std::vector<float> heads;       // x, y per trail
    std::vector<FlatVertex> out = std::vector<FlatVertex>(kTrailVertices);

    FlatTrails()
    {
        for (uint32_t t = 0; t < kTrails; ++t) {
            const float x = static_cast<float>(t % 40), y = static_cast<float>(t / 40);
            heads.push_back(x);
            heads.push_back(y);
            for (uint32_t i = 0; i < kPoints; ++i) {
                const float along = 1.0f + static_cast<float>(i);
                points.push_back({x + 0.01f * along * along, y - along, 0.05f * along, 0.5f, 0.1f * along,
                                  0xFF000000u | (t * 2654435761u >> 8)});
            }
        }
    }
};

struct Flat3 {
    float x, y, z;
};
Flat3 FlatSub(const Flat3& a, const Flat3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Flat3 FlatCross(const Flat3& a, const Flat3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float FlatDot(const Flat3& a, const Flat3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

void FlatRibbons(FlatTrails& f)
{
    constexpr float kEpsilon = 1.1920929e-05f, kPointW = 0.5f, kStep = 1.0f / (0.1f * (kPoints - 1));
    const Flat3 eye{0, 0, 10};
    FlatVertex* out = f.out.data();
    auto pair = [&out](const Flat3& c, const Flat3& side, float half, uint32_t colour, float age) {
        const uint32_t c1 = 0xFF000000u;
        *out++ = {c.x + side.x * half, c.y + side.y * half, c.z + side.z * half, 1.0f, colour, c1, age * kStep, 0.0f};
        *out++ = {c.x - side.x * half, c.y - side.y * half, c.z - side.z * half, 1.0f, colour, c1, age * kStep, 1.0f};
    };
    for (uint32_t t = 0; t < kTrails; ++t) {
        const FlatPoint* pts = &f.points[size_t{t} * kPoints];
        const Flat3 p{f.heads[2 * t], f.heads[2 * t + 1], 0.0f};
        const Flat3 toEye = FlatSub(eye, p);
        Flat3 side{};
        float lengthSq = 0.0f;
        for (uint32_t i = 0; i < kPoints; ++i) {
            side = FlatCross(toEye, FlatSub({pts[i].x, pts[i].y, pts[i].z}, p));
            lengthSq = FlatDot(side, side);
            if (lengthSq > (kPointW / 2) * (kPointW / 2))
                break;
        }
        if (lengthSq > kPointW * kPointW * kEpsilon) {
            const float length = std::sqrt(lengthSq);
            side = {side.x / length, side.y / length, side.z / length};
        } else {
            side = {1, 0, 0};
        }
        pair(p, side, kPointW, 0xFF405060u, 0.0f);
        for (uint32_t i = 0; i < kPoints; ++i) {
            const Flat3 here{pts[i].x, pts[i].y, pts[i].z};
            if (i + 1 < kPoints) {
                const Flat3 next{pts[i + 1].x, pts[i + 1].y, pts[i + 1].z};
                const Flat3 turned = FlatCross(FlatSub(eye, next), FlatSub(next, i == 0 ? p : here));
                const float turnedSq = FlatDot(turned, turned);
                if (turnedSq > pts[i].half * pts[i].half * kEpsilon) {
                    const float length = std::sqrt(turnedSq);
                    const float sign = FlatDot(turned, side) < 0.0f ? -1.0f : 1.0f;
                    side = {sign * turned.x / length, sign * turned.y / length, sign * turned.z / length};
                }
            }
            pair(here, side, pts[i].half, pts[i].colour, pts[i].age);
        }
    }
}

// The flat ribbons put every vertex where the recorder puts it.
bool FlatMatchesRecorder()
{
    TrailFrame frame;
    frame.target.Record(kTrailVertices);
    if (!frame.Recorded())
        return false;
    FlatTrails flat;
    FlatRibbons(flat);
    for (uint32_t i = 0; i < kTrailVertices; ++i) {
        float recorded[3];
        std::memcpy(recorded, frame.target.memory.data() + size_t{i} * kVertexBytes, sizeof(recorded));
        const FlatVertex& v = flat.out[i];
        if (std::fabs(recorded[0] - v.x) > 1e-4f || std::fabs(recorded[1] - v.y) > 1e-4f ||
            std::fabs(recorded[2] - v.z) > 1e-4f)
            return false;
    }
    return true;
}

void BM_FlatTypeFourRibbons(benchmark::State& state)
{
    if (!FlatMatchesRecorder()) {
        state.SkipWithError("the flat ribbons differ from the recorded trails");
        return;
    }
    FlatTrails flat;
    for (auto _ : state) {
        FlatRibbons(flat);
        benchmark::ClobberMemory();
        if (flat.out.back().v != 1.0f || !(flat.out.back().y < 0.0f)) {
            state.SkipWithError("the flat ribbons were not written");
            break;
        }
    }
    SetVertexRate(state, kTrailVertices);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * int64_t{kTrailVertices} * kVertexBytes);
}
BENCHMARK(BM_FlatTypeFourRibbons);

// One ribbon record K shared by 1,000 type-9 particles, segment i on K's
// curve (i + t, 0, 0, 1); with `pieces` each segment is cut into that many.
struct RibbonFrame {
    std::unique_ptr<TrailRig> rig = std::make_unique<TrailRig>(9, 8, 0.1f);
    alignas(16) uint8_t k[160] = {};
    std::vector<float> a = std::vector<float>(size_t{kSegments} * 4 + 4);
    std::vector<float> b = std::vector<float>(size_t{kSegments} * 4 + 4);
    std::vector<float> zero = std::vector<float>(size_t{kSegments} * 4 + 4);
    alignas(16) uint8_t curve[48] = {};
    std::vector<std::vector<uint8_t>> particles;
    TrailSlot target{kSegments * kPieces * 4, kSegments * kPieces};

    explicit RibbonFrame(uint32_t pieces)
    {
        for (uint32_t i = 0; i <= kSegments; ++i) {
            a[4 * i] = static_cast<float>(i);
            a[4 * i + 3] = 1.0f;
            b[4 * i] = 1.0f;
        }
        const float* arrays[4] = {a.data(), b.data(), zero.data(), zero.data()};
        std::memcpy(curve + 16, arrays, sizeof(arrays));
        uint8_t* curvePointer = curve;
        std::memcpy(k + 56, &curvePointer, sizeof(curvePointer));
        const uint32_t kColour = 0x80FF8040u;
        std::memcpy(k + 48, &kColour, 4);
        if (pieces != 0)
            rig->record.SetTypeField<uint16_t>(576, static_cast<uint16_t>(1u << 4 | pieces << 8));
        uint8_t* kPointer = k;
        std::vector<uint8_t*> items;
        for (uint32_t i = 0; i < kSegments; ++i) {
            rig->Set<uint8_t*>(200, kPointer);
            rig->Set<uint32_t>(64, 0xFFFFFFFFu);  // start and end colours
            rig->Set<uint32_t>(68, 0xFF808080u);
            rig->Set<uint16_t>(40, static_cast<uint16_t>(i));  // the segment
            rig->SetVector(160, 0.0f, 1.0f, 0.0f, 0.0f);       // start and end directions
            rig->SetVector(176, 0.0f, 0.0f, 1.0f, 0.0f);
            particles.push_back(rig->particle);
        }
        for (auto& particle : particles)
            items.push_back(PutItem(particle, &qmgl::DrawSegment, &rig->record));
        target.Link(items);
    }
};

void RecordRibbon(benchmark::State& state, uint32_t pieces)
{
    RibbonFrame frame(pieces);
    if (!frame.target.registered) {
        state.SkipWithError("the trail routines could not be registered");
        return;
    }
    const uint32_t expected = kSegments * (pieces != 0 ? pieces : 1);
    for (auto _ : state) {
        frame.target.Record(kSegments * kPieces * 4);
        if (frame.target.slot.frontCount != expected) {
            state.SkipWithError("not every segment was written");
            break;
        }
        benchmark::ClobberMemory();
    }
    state.counters["segments"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(expected), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * int64_t{expected} * kSegmentRecordBytes);
}

void BM_RecordRibbonSegments(benchmark::State& state)
{
    RecordRibbon(state, 0);
}
BENCHMARK(BM_RecordRibbonSegments);

void BM_RecordRibbonFourPieceSegments(benchmark::State& state)
{
    RecordRibbon(state, kPieces);
}
BENCHMARK(BM_RecordRibbonFourPieceSegments);

// The segment records of the plain ribbon, copied as the writer's log copies them.
void BM_MemcpyRibbonSegmentRecords(benchmark::State& state)
{
    std::vector<uint8_t> records(size_t{kSegments} * kSegmentRecordBytes);
    for (size_t i = 0; i < records.size(); ++i)
        records[i] = static_cast<uint8_t>(i * 131u);
    qmglbench::RunMemcpyOfTheFile(state, records);
    state.counters["segments"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(kSegments), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MemcpyRibbonSegmentRecords);

}  // namespace
