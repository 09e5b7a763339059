// The seeds of the particle emitter fuzz target are made by the effect data
// writer: each is effect data with an emitter record at byte 0, its
// template image and texture animation controller behind it. This test
// checks that every seed passes the bind-time check (the written-link seed,
// which keeps a refused fault near, is refused) and that
// tests/corpus/particle_emitter holds what the writer makes (rewritten when
// QM_WRITE_CORPUS is set).
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "qmgl/effect/emitter/child_emission.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/particle_emitter_validator.h"
#include "qmgl/effect/expression/expression_program.h"
#include "support/effect/effect_data_writer.h"
#include "support/effect/expression_assembler.h"
#include "support/seed_corpus.h"

namespace particleemittercorpus {

constexpr uint32_t kRecordBytes = 608;
constexpr uint32_t kParamsAt = 640;
constexpr uint32_t kUvSlotAt = 512;

struct SeedSpec {
    const char* name;
    int32_t type;
    testsupport::ParticleTemplateSpec image;
    bool hasController;
    testsupport::TextureAnimControllerSpec controller;
    // Trail types: the ring's point count and interval (0: not a trail).
    uint16_t trailPoints = 0;
    float trailInterval = 0.0f;
};

template <typename T>
void Put(std::vector<uint8_t>& bytes, uint32_t at, T value)
{
    std::memcpy(bytes.data() + at, &value, sizeof(T));
}

void Link(std::vector<uint8_t>& bytes, uint32_t field, uint32_t target)
{
    Put<int32_t>(bytes, field, static_cast<int32_t>(target) - static_cast<int32_t>(field));
}

std::vector<uint8_t> BuildEmitterData(const SeedSpec& seed)
{
    const std::vector<uint8_t> image = testsupport::BuildParticleTemplate(seed.image);
    const auto uvAt = static_cast<uint32_t>((kParamsAt + image.size() + 15) / 16 * 16);
    std::vector<uint8_t> controller;
    if (seed.hasController)
        controller = testsupport::BuildTextureAnimController(seed.controller);
    std::vector<uint8_t> bytes(uvAt + controller.size(), 0);
    Put<int32_t>(bytes, 0, static_cast<int32_t>(kRecordBytes));
    Put<int32_t>(bytes, 4, seed.type);
    Put<uint32_t>(bytes, 12, 8);  // capacity
    Put<uint32_t>(bytes, 16, 1);  // factor
    Link(bytes, 20, kParamsAt);
    for (uint32_t slot = 0; slot < 80; ++slot)
        Put<int32_t>(bytes, 32 + 4 * slot, -1);
    std::memcpy(bytes.data() + kParamsAt, image.data(), image.size());
    if (seed.hasController) {
        std::memcpy(bytes.data() + uvAt, controller.data(), controller.size());
        Link(bytes, kUvSlotAt, uvAt);
    }
    if (seed.trailPoints != 0) {
        Put<uint16_t>(bytes, 560, 1);  // head sprite
        Put<uint16_t>(bytes, 562, seed.trailPoints);
        Put<float>(bytes, 564, seed.trailInterval);
        Put<float>(bytes, 568, 1.0f);  // fade rate
    }
    return bytes;
}

std::vector<SeedSpec> Seeds()
{
    testsupport::ParticleTemplateSpec plain;
    plain.colour = {0x10, 0x20, 0x30, 0xFF};
    plain.renderState = 100;
    testsupport::TextureAnimControllerSpec scroll;
    scroll.kind = 4;
    scroll.speedU = 1024;
    scroll.cells = {{0.0f, 0.0f, 0.5f, 0.5f}};

    testsupport::ParticleTemplateSpec tracked;
    tracked.kind = 13;
    tracked.size = 320;
    tracked.tracks = {{1, {0, 0, 0, 0, 0x11, 0x22, 0x33, 0x44}, 0}, {0, {}, 0}};
    testsupport::TextureAnimControllerSpec sheet;
    sheet.kind = 1;
    sheet.rate = 2.0f;
    sheet.cells = {{0.0f, 0.0f, 0.5f, 0.5f}, {0.5f, 0.0f, 1.0f, 0.5f}, {0.0f, 0.5f, 0.5f, 1.0f}};

    testsupport::ParticleTemplateSpec late;
    late.kind = 5;
    late.size = 208;
    testsupport::ParticleTemplateSpec trail;
    trail.size = 144 + 32 * 8;
    testsupport::ParticleTemplateSpec edges;
    edges.size = 240 + 48 * 4;
    testsupport::ParticleTemplateSpec mesh;
    mesh.size = 192;
    return {{"type0_scroll", 0, plain, true, scroll},
            {"type1_tracks_sheet", 1, tracked, true, sheet},
            {"type2_kind5", 2, late, false, {}},
            {"type4_trail", 4, trail, true, scroll, 8, 0.1f},
            {"type5_line", 5, trail, false, {}, 8, 0.05f},
            {"type6_edges", 6, edges, true, sheet, 4, 0.1f},
            {"type14_mesh", 14, mesh, false, {}}};
}

// A type-0 emitter with the physics layout and a mover tree: a motion
// module mover (rigid spin with damping) around a forces mover (gravity,
// stable drag and a field force sampled from a composite of a uniform and
// a point source).
std::vector<uint8_t> BuildMoverTreeData()
{
    using L = testsupport::PhysicsParticleLayout;
    testsupport::ParticleTemplateSpec image;
    image.size = L::kStride;
    const std::vector<uint8_t> templateBytes = testsupport::BuildParticleTemplate(image);
    constexpr size_t kTreeAt = 2048;
    testsupport::EffectRecordImage data(kTreeAt + 1024);
    testsupport::WritePhysicsEmitter(data, 0, 0, kParamsAt, kTreeAt);
    std::memcpy(data.At(kParamsAt), templateBytes.data(), templateBytes.size());
    data.Put<uint32_t>(8, qmgl::kEmitterStateUpdateEnabled);
    data.Put<uint32_t>(12, 8);
    const size_t mover = kTreeAt, module = kTreeAt + 256, damping = kTreeAt + 320, gravity = kTreeAt + 384,
                 drag = kTreeAt + 416, force = kTreeAt + 448, composite = kTreeAt + 512, uniform = kTreeAt + 576,
                 point = kTreeAt + 640;
    testsupport::WriteKindHeader(data, mover, 9);  // with a motion module
    data.Link(mover + 16, module);
    testsupport::WriteLinkList(data, mover + 32, 0, {gravity, drag, force});
    testsupport::WriteLinkList(data, module, 13, {damping});  // rigid spin
    testsupport::WriteKindHeader(data, damping, 2, {0.5f, 0.5f, 0.5f, 0});
    testsupport::WriteKindHeader(data, gravity, 0, {0, -9.8f, 0, 0});
    testsupport::WriteKindHeader(data, drag, 10);
    testsupport::WriteKindHeader(data, force, 8);
    testsupport::WriteNodeSampler(data, force + 16, 0, composite);
    testsupport::WriteForceFieldComposite(data, composite, 0, {uniform, point});
    testsupport::WriteForceFieldLeaf(data, uniform, {1, {1, 0, 0, 0}});
    testsupport::WriteForceFieldLeaf(data, point, {2, {0, 1, 0, 0}, {}, {}, 0.5f, 2.0f});
    return std::vector<uint8_t>(data.Begin(), data.End());
}

// Composites eight deep: levels 0-7 alternate types 3 and 8, each with one
// child emission record (two spawns per step) feeding the next level through
// one spawn target; level 8 is a type-0 emitter.
std::vector<uint8_t> BuildCompositeChainData()
{
    constexpr uint32_t kLevels = 9;
    constexpr uint32_t kLevelBytes = 2048;
    constexpr uint32_t kCompositeStride = 512;
    testsupport::EffectRecordImage data(kLevels * kLevelBytes);
    testsupport::ExpressionAssembler one;
    one.Op(qmgl::ScalarOp::Const).Float(1.0f);
    const auto program = one.Finish(true);
    for (uint32_t k = 0; k < kLevels; ++k) {
        const uint32_t at = k * kLevelBytes;
        const bool leaf = k + 1 == kLevels;
        testsupport::ParticleTemplateSpec image;
        image.size = leaf ? 192 : kCompositeStride;
        const std::vector<uint8_t> templateBytes = testsupport::BuildParticleTemplate(image);
        testsupport::WriteEmitterHead(data, at, leaf ? 0 : (k % 2 == 0 ? 3 : 8), qmgl::kEmitterStateUpdateEnabled, 4,
                                      at + kParamsAt);
        std::memcpy(data.At(at + kParamsAt), templateBytes.data(), templateBytes.size());
        if (leaf)
            break;
        const uint32_t tables = at + 1280, emission = at + 1296, target = at + 1344, shape = at + 1520,
                       count = at + 1616, child = at + kLevelBytes;
        testsupport::WriteCompositeGroup(data, at, 0, tables, {emission});
        testsupport::WriteCompositeGroup(data, at, 1, tables + 4, {target});
        testsupport::WriteCompositeGroup(data, at, 2, tables + 8, {child});
        testsupport::ChildEmissionSpec record;
        record.flags = 3 | (k % 2 == 0 ? 0u : qmgl::kChildOwnerType8);  // per step; type 8's layout
        record.shape = shape;
        record.targets = {target};
        record.owner = at;
        testsupport::WriteChildEmission(data, emission, tables + 12, record);
        testsupport::WriteSpawnTarget(data, target, child, count);
        testsupport::WritePointShape(data, shape);
        std::memcpy(data.At(count), program.Data(), program.size);
    }
    return std::vector<uint8_t>(data.Begin(), data.End());
}

// Spawn-on-particle blocks: a type-0 emitter whose particles (placed by a
// position attribute) each burst one particle of a second type-0 emitter,
// and which bursts at its owner four times a second; a type-3 emitter with
// the same block at 528 and a point-list type-8 child.
std::vector<uint8_t> BuildSpawnBlockData(int32_t type)
{
    constexpr uint32_t kTargetAt = 1280, kTargetParamsAt = 1920, kBlockAt = 2176, kCountAt = 2432,
                       kChildAt = 2816, kChildParamsAt = 3456, kTablesAt = 3904;
    const bool composite = type == 3;
    testsupport::EffectRecordImage data(4096);
    testsupport::ParticleTemplateSpec image;
    image.size = composite ? 512 : 192;
    const std::vector<uint8_t> own = testsupport::BuildParticleTemplate(image);
    testsupport::WriteEmitterHead(data, 0, type, qmgl::kEmitterStateUpdateEnabled, 8, kParamsAt);
    std::memcpy(data.At(kParamsAt), own.data(), own.size());
    if (!composite)
        data.Put<int32_t>(32 + 4 * qmgl::kAttributePosition, 112);
    testsupport::ParticleTemplateSpec small;
    const std::vector<uint8_t> leaf = testsupport::BuildParticleTemplate(small);
    testsupport::WriteEmitterHead(data, kTargetAt, 0, qmgl::kEmitterStateUpdateEnabled, 16, kTargetParamsAt);
    std::memcpy(data.At(kTargetParamsAt), leaf.data(), leaf.size());
    testsupport::ExpressionAssembler one;
    one.Op(qmgl::ScalarOp::Const).Float(1.0f);
    const auto program = one.Finish(true);
    std::memcpy(data.At(kCountAt), program.Data(), program.size);
    testsupport::WriteSpawnBlock(data, kBlockAt, composite ? 528 : 540, kTargetAt, kCountAt, 4.0f);
    if (composite) {
        testsupport::ParticleTemplateSpec eight;
        eight.size = 384;
        const std::vector<uint8_t> childImage = testsupport::BuildParticleTemplate(eight);
        testsupport::WriteEmitterHead(data, kChildAt, 8, qmgl::kEmitterStateUpdateEnabled, 4, kChildParamsAt);
        std::memcpy(data.At(kChildParamsAt), childImage.data(), childImage.size());
        testsupport::WriteType8PointList(data, kChildAt, 3);
        testsupport::WriteCompositeGroup(data, 0, 2, kTablesAt, {kChildAt});
    }
    return std::vector<uint8_t>(data.Begin(), data.End());
}

// A type-0 emitter with a module program over the wide slots: placement
// into the world, local and frame matrices, samples, scaled vectors with
// the local offset and the squared scale, a rigid inverse, 64- and 16-byte
// partner copies, attach scales and the orientation. Every slot lies past
// type 0's own fields, at its full width.
std::vector<uint8_t> BuildModuleProgramData()
{
    struct Slot {
        int32_t slot;
        uint32_t bytes;
    };
    constexpr Slot kLayout[] = {{5, 64},  {7, 64},  {8, 64},  {12, 64}, {18, 64}, {19, 64}, {6, 16},
                                {9, 16},  {10, 16}, {11, 16}, {14, 16}, {15, 16}, {16, 16}, {20, 16},
                                {28, 4},  {29, 4},  {30, 4},  {31, 4},  {32, 4},  {33, 4},  {34, 4},
                                {35, 4},  {61, 4},  {62, 4}};
    constexpr uint32_t kFirstSlotAt = 112;  // type 0's own fields end here
    constexpr uint32_t kStride = 664;
    constexpr int16_t kOps[][2] = {{1, 11}, {2, 2},   {3, 1},   {5, 1},   {7, 4},  {8, 3},
                                   {12, 8}, {13, 19}, {14, 20}, {18, 3},  {19, 1}};
    SeedSpec seed{"type0_module_program", 0, {}, false, {}};
    seed.image.size = kStride;
    std::vector<uint8_t> bytes = BuildEmitterData(seed);
    uint32_t at = kFirstSlotAt;
    for (const Slot& slot : kLayout) {
        Put<int32_t>(bytes, 32 + 4 * static_cast<uint32_t>(slot.slot), static_cast<int32_t>(at));
        at += slot.bytes;
    }
    const auto programAt = static_cast<uint32_t>((bytes.size() + 3) / 4 * 4);
    bytes.resize(programAt + 4 + 4 * std::size(kOps), 0);
    Put<uint32_t>(bytes, programAt, static_cast<uint32_t>(std::size(kOps)));
    for (size_t i = 0; i < std::size(kOps); ++i) {
        Put<int16_t>(bytes, programAt + 4 + 4 * static_cast<uint32_t>(i), kOps[i][0]);
        Put<int16_t>(bytes, programAt + 6 + 4 * static_cast<uint32_t>(i), kOps[i][1]);
    }
    Link(bytes, offsetof(qmgl::ParticleEmitter, initialiserOffset), programAt);
    return bytes;
}

// A type-0 emitter whose second list holds a curve that writes 1.0 at
// particle byte 112 and a pointed-record wrapper that follows the pointer
// at 112: the template holds 0 there, but after the first update the
// pointer is the curve's bits and the wrapper's inner writes through it.
// The check refuses it; the seed keeps the fuzzer near that pair.
std::vector<uint8_t> BuildWrittenLinkData()
{
    constexpr uint32_t kStride = 256;
    constexpr int32_t kLinkAt = 112;  // past type 0's own fields
    SeedSpec seed{"module_writes_followed_link", 0, {}, false, {}};
    seed.image.size = kStride;
    std::vector<uint8_t> bytes = BuildEmitterData(seed);
    Put<uint32_t>(bytes, 8, qmgl::kEmitterStateUpdateEnabled);  // its particles are updated
    testsupport::ModifierCurveSpec one;
    one.p[2] = 1.0f;  // a linear ramp of no slope over the constant 1
    const std::vector<uint8_t> modules[] = {
        testsupport::BuildCurveModifier(0, kLinkAt, 100, 104, 0, 1.0f, one),
        testsupport::BuildWrapperModifier(28, kLinkAt, testsupport::BuildCurveModifier(0, 16, 100, 104, 0, 1.0f, one)),
    };
    const auto tableAt = static_cast<uint32_t>((bytes.size() + 15) / 16 * 16);
    auto at = tableAt + 16;
    bytes.resize(at, 0);
    Put<int32_t>(bytes, 532, static_cast<int32_t>(std::size(modules)));
    Link(bytes, 536, tableAt);
    for (size_t i = 0; i < std::size(modules); ++i) {
        bytes.resize(at + (modules[i].size() + 15) / 16 * 16, 0);
        std::memcpy(bytes.data() + at, modules[i].data(), modules[i].size());
        Link(bytes, tableAt + 4 * static_cast<uint32_t>(i), at);
        at = static_cast<uint32_t>(bytes.size());
    }
    return bytes;
}

TEST(ParticleEmitterCorpus, TheWrittenLinkSeedIsRefusedAndIsWhatTheWriterMakes)
{
    std::vector<uint8_t> bytes = BuildWrittenLinkData();
    std::vector<uint64_t> aligned((bytes.size() + 7) / 8, 0);
    std::memcpy(aligned.data(), bytes.data(), bytes.size());
    const auto* begin = reinterpret_cast<const uint8_t*>(aligned.data());
    EXPECT_FALSE(qmgl::ValidateParticleEmitter(reinterpret_cast<const qmgl::ParticleEmitter*>(begin), begin,
                                               begin + bytes.size()));
    testsupport::CheckOrWriteSeedCorpus("particle_emitter", {{"module_writes_followed_link", std::move(bytes)}});
}

TEST(ParticleEmitterCorpus, SeedsPassTheCheckAndAreWhatTheWriterMakes)
{
    testsupport::SeedFiles files;
    std::vector<std::pair<const char*, std::vector<uint8_t>>> all;
    for (const SeedSpec& seed : Seeds())
        all.emplace_back(seed.name, BuildEmitterData(seed));
    all.emplace_back("type0_mover_tree", BuildMoverTreeData());
    all.emplace_back("composite_chain_depth8", BuildCompositeChainData());
    all.emplace_back("type0_spawn_block", BuildSpawnBlockData(0));
    all.emplace_back("type3_spawn_block_point_list", BuildSpawnBlockData(3));
    all.emplace_back("type0_module_program", BuildModuleProgramData());
    for (auto& [name, bytes] : all) {
        // The validator reads the record in place: give it 8-aligned storage.
        std::vector<uint64_t> aligned((bytes.size() + 7) / 8, 0);
        std::memcpy(aligned.data(), bytes.data(), bytes.size());
        const auto* begin = reinterpret_cast<const uint8_t*>(aligned.data());
        EXPECT_TRUE(qmgl::ValidateParticleEmitter(reinterpret_cast<const qmgl::ParticleEmitter*>(begin), begin,
                                                  begin + bytes.size()))
            << name;
        files.emplace_back(name, std::move(bytes));
    }
    testsupport::CheckOrWriteSeedCorpus("particle_emitter", files);
}

}  // namespace particleemittercorpus
