#include "qmgl/effect/particle/particle_emitter_validator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <vector>

#include "qmgl/effect/effect_instance.h"
#include "qmgl/effect/expression/expression_program.h"
#include "qmgl/effect/module/particle_modifier.h"
#include "qmgl/effect/module/particle_module_program.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/physics/particle_mover.h"
#include "support/byte_writer.h"
#include "support/effect/effect_data_writer.h"
#include "support/effect/expression_assembler.h"
#include "support/effect/fake_effect_object.h"
#include "support/effect/fake_model_attachment.h"

namespace {

using qmgl::ParticleEmitter;

// Effect data holding one emitter record at 0, a second (child) record at
// 1024, a module list table at 2112 with one module at 2128, a UV block (a
// scroll controller of one cell) at 2304 and a parameter block at 3584;
// everything the record names lies inside the 4096 bytes, and nothing lies
// inside the template image.
struct EmitterData {
    alignas(16) std::vector<uint8_t> bytes = std::vector<uint8_t>(4096, 0);
    static constexpr uint32_t kChildAt = 1024;
    static constexpr uint32_t kParamsAt = 3584;
    static constexpr uint32_t kTableAt = 2112;
    static constexpr uint32_t kModuleAt = 2128;
    static constexpr uint32_t kUvAt = 2304;
    static constexpr uint32_t kChildTableAt = 2240;

    EmitterData()
    {
        InitRecord(0, 0);
        Put<uint32_t>(kParamsAt, 192);  // stride, also the template's record size
        Put<uint32_t>(kModuleAt + 4, 35);
        Relative(kTableAt, kModuleAt);
        Put<int32_t>(0 + 520, 1);  // one pre module
        Relative(0 + 524, kTableAt);
        Relative(0 + 512, kUvAt);
        Put<uint32_t>(kUvAt, 4);
        Put<uint32_t>(kUvAt + 12, 1);
        Put<float>(kUvAt + 24, 1.0f);  // cell (0, 0, 1, 1)
        Put<float>(kUvAt + 28, 1.0f);
    }
    void InitRecord(uint32_t at, int32_t type)
    {
        Put<int32_t>(at + 0, 608);
        Put<int32_t>(at + 4, type);
        Put<uint32_t>(at + 12, 100);
        Put<uint32_t>(at + 16, 1);
        Relative(at + 20, kParamsAt);
        for (uint32_t slot = 0; slot < 80; ++slot)
            Put<int32_t>(at + 32 + 4 * slot, -1);
    }
    template <typename T>
    void Put(uint32_t at, T value)
    {
        std::memcpy(bytes.data() + at, &value, sizeof(T));
    }
    void Relative(uint32_t field, uint32_t target)
    {
        Put<int32_t>(field, static_cast<int32_t>(target) - static_cast<int32_t>(field));
    }
    const ParticleEmitter* Record(uint32_t at = 0) const
    {
        return reinterpret_cast<const ParticleEmitter*>(bytes.data() + at);
    }
    bool Valid(uint32_t at = 0, uint32_t size = 4096) const
    {
        return qmgl::ValidateParticleEmitter(Record(at), bytes.data(), bytes.data() + size);
    }
};

TEST(EmitterValidatorTest, AValidRecordPassesAndEveryBrokenFieldIsRefused)
{
    ASSERT_TRUE(EmitterData().Valid());
    struct Case {
        const char* name;
        std::function<void(EmitterData&)> breakIt;
    };
    const Case cases[] = {
        {"type 15", [](EmitterData& d) { d.Put<int32_t>(4, 15); }},
        {"type -1", [](EmitterData& d) { d.Put<int32_t>(4, -1); }},
        {"module kind 38", [](EmitterData& d) { d.Put<uint32_t>(EmitterData::kModuleAt + 4, 38); }},
        {"module destination past the stride", [](EmitterData& d) { d.Put<int32_t>(EmitterData::kModuleAt + 8, 192); }},
        {"module curve kind 12", [](EmitterData& d) { d.Put<int32_t>(EmitterData::kModuleAt + 36, 12); }},
        {"wrapped module kind 38",
         [](EmitterData& d) {
             d.Put<uint32_t>(EmitterData::kModuleAt + 4, 7);  // a colour channel around the next record
             d.Put<uint32_t>(EmitterData::kModuleAt + 20, 38);
         }},
        {"UV kind 5", [](EmitterData& d) { d.Put<uint32_t>(EmitterData::kUvAt, 5); }},
        {"UV controller without cells", [](EmitterData& d) { d.Put<uint32_t>(EmitterData::kUvAt + 12, 0); }},
        {"UV cells past the data", [](EmitterData& d) { d.Put<uint32_t>(EmitterData::kUvAt + 12, 200); }},
        {"UV scroll cell of zero width", [](EmitterData& d) { d.Put<float>(EmitterData::kUvAt + 24, 0.0f); }},
        {"attribute field past the stride", [](EmitterData& d) { d.Put<int32_t>(32 + 4 * 39, 189); }},
        {"orientation matrix past the stride", [](EmitterData& d) { d.Put<int32_t>(32 + 4 * 5, 160); }},
        {"attribute offset below -1", [](EmitterData& d) { d.Put<int32_t>(32 + 4 * 10, -2); }},
        {"stride below type 0's fixed fields", [](EmitterData& d) { d.Put<uint32_t>(EmitterData::kParamsAt, 104); }},
        {"stride not a multiple of 8", [](EmitterData& d) { d.Put<uint32_t>(EmitterData::kParamsAt, 196); }},
        {"stride below type 2's fixed fields",
         [](EmitterData& d) {
             d.Put<int32_t>(4, 2);
             d.Put<uint32_t>(EmitterData::kParamsAt, 152);
         }},
        {"no parameter block", [](EmitterData& d) { d.Put<int32_t>(20, 0); }},
        {"parameter block past the data", [](EmitterData& d) { d.Put<int32_t>(20, 4090 - 20); }},
        {"parameter block before the data", [](EmitterData& d) { d.Put<int32_t>(20, -100); }},
        {"module table past the data", [](EmitterData& d) { d.Put<int32_t>(520, 1000000); }},
        {"negative module count", [](EmitterData& d) { d.Put<int32_t>(520, -1); }},
        {"module past the data", [](EmitterData& d) { d.Put<int32_t>(EmitterData::kTableAt, 4093 - 2112); }},
        {"GPU emitter of capacity 0",
         [](EmitterData& d) {
             d.Put<uint32_t>(8, qmgl::kEmitterFlagGpu);
             d.Put<uint32_t>(12, 0);
         }},
        {"template layout kind 14", [](EmitterData& d) { d.Put<int16_t>(EmitterData::kParamsAt + 4, 14); }},
        {"template layout kind -1", [](EmitterData& d) { d.Put<int16_t>(EmitterData::kParamsAt + 4, -1); }},
        {"template image past the data",
         [](EmitterData& d) {
             d.Put<uint32_t>(4032, 192);  // 64 bytes of block, but a 192-byte image
             d.Put<int32_t>(20, 4032 - 20);
         }},
        {"capacity x factor above 65535", [](EmitterData& d) { d.Put<uint32_t>(16, 700); }},
        {"an attribute over the resource pointer",
         [](EmitterData& d) {
             d.Put<int32_t>(32 + 4 * qmgl::kAttributeResource, 120);
             d.Put<int32_t>(32 + 4 * 10, 124);
         }},
        {"the model handle over the resource pointer",
         [](EmitterData& d) {
             d.Put<int32_t>(32 + 4 * qmgl::kAttributeResource, 120);
             d.Put<int32_t>(32 + 4 * qmgl::kAttributeModelHandle, 124);
         }},
        // The pool's links sit at bytes 8-23 of every record.
        {"the model handle over the links",
         [](EmitterData& d) { d.Put<int32_t>(32 + 4 * qmgl::kAttributeModelHandle, 11); }},
        {"the resource pointer over the links",
         [](EmitterData& d) { d.Put<int32_t>(32 + 4 * qmgl::kAttributeResource, 16); }},
        {"an attribute ending in the links", [](EmitterData& d) { d.Put<int32_t>(32 + 4 * 10, 5); }},
        {"an attribute starting in the links", [](EmitterData& d) { d.Put<int32_t>(32 + 4 * 10, 20); }},
        {"a mesh-part index past the data",
         [](EmitterData& d) {
             d.Put<int32_t>(4, 7);
             d.Put<int32_t>(584, 100000);
         }},
        {"capacity x factor past 32 bits",
         [](EmitterData& d) {
             d.Put<uint32_t>(12, 0x10000);
             d.Put<uint32_t>(16, 0x10000);
         }},
    };
    for (const Case& c : cases) {
        EmitterData data;
        c.breakIt(data);
        EXPECT_FALSE(data.Valid()) << c.name;
    }
    // A GPU emitter may have more than a chunk counts: it keeps no chunks.
    EmitterData gpu;
    gpu.Put<uint32_t>(8, qmgl::kEmitterFlagGpu);
    gpu.Put<uint32_t>(12, 100000);
    EXPECT_TRUE(gpu.Valid());
    // A mesh emitter whose part index lies inside the data.
    EmitterData mesh;
    mesh.Put<int32_t>(4, 7);
    mesh.Relative(584, 4000);
    EXPECT_TRUE(mesh.Valid());
    // Pointer slots beside other attributes, not over them, are fine.
    EmitterData apart;
    apart.Put<int32_t>(32 + 4 * qmgl::kAttributeResource, 120);
    apart.Put<int32_t>(32 + 4 * qmgl::kAttributeModelHandle, 128);
    apart.Put<int32_t>(32 + 4 * 10, 136);
    apart.Put<int32_t>(32 + 4 * 11, 104);  // a float4 ending where the resource begins
    EXPECT_TRUE(apart.Valid());
    // The particle's own header words beside the links stay open.
    EmitterData header;
    header.Put<int32_t>(32 + 4 * 28, 4);  // a float
    header.Put<int32_t>(32 + 4 * 11, 24);
    EXPECT_TRUE(header.Valid());
    // A record cut short by the end of the data.
    EXPECT_FALSE(EmitterData().Valid(0, 500));
}

// Every slot is bounded by the widest access any code makes through it: a
// slot the operations or the physics write as a float4 or a 4x4 matrix is
// refused where only its first word (or, for the position, three floats)
// would fit: past the stride, over the pool's links, over a pointer slot.
TEST(EmitterValidatorTest, EverySlotIsBoundedByItsWidestAccess)
{
    constexpr uint32_t kStride = 192;
    constexpr uint32_t kResourceSlotAt = 32 + 4 * qmgl::kAttributeResource;
    struct Case {
        const char* name;
        int32_t slot;
        uint32_t oldBytes;  // what the check counted before
        uint32_t bytes;     // the widest access
    };
    const Case cases[] = {
        {"world position (float4)", 6, 12, 16},
        {"local matrix", 7, 4, 64},
        {"inverse local matrix", 8, 4, 64},
        {"local position", 9, 4, 16},
        {"position sample", 10, 4, 16},
        {"direction sample", 11, 4, 16},
        {"emitter frame", 12, 4, 64},
        {"stored emitter frame", 13, 4, 64},
        {"scaled vector", 14, 4, 16},
        {"local offset", 15, 4, 16},
        {"squared-scale vector", 16, 4, 16},
        {"partner of slot 26", 17, 4, 16},
        {"orientation", 18, 4, 64},
        {"stored local matrix", 19, 4, 64},
        {"stored local position", 20, 4, 16},
        {"stored direction sample", 22, 4, 16},
        {"stored squared-scale vector", 25, 4, 16},
        {"stored partner of slot 17", 26, 4, 16},
    };
    for (const Case& c : cases) {
        const uint32_t slotAt = 32 + 4 * static_cast<uint32_t>(c.slot);
        EmitterData fits;
        fits.Put<int32_t>(slotAt, static_cast<int32_t>(kStride - c.bytes));
        EXPECT_TRUE(fits.Valid()) << c.name << " ending at the stride";
        EmitterData past;
        past.Put<int32_t>(slotAt, static_cast<int32_t>(kStride - c.oldBytes));
        EXPECT_FALSE(past.Valid()) << c.name << " running past the stride";
        // Clear of the links (bytes 8-23) by its first word only.
        EmitterData links;
        links.Put<int32_t>(slotAt, 4);
        EXPECT_FALSE(links.Valid()) << c.name << " over the pool's links";
        // The resource pointer right behind its first words (past type 0's
        // own fields, which end at 112).
        EmitterData pointer;
        pointer.Put<int32_t>(slotAt, 112);
        pointer.Put<int32_t>(kResourceSlotAt, static_cast<int32_t>(112 + c.oldBytes));
        EXPECT_FALSE(pointer.Valid()) << c.name << " over the resource pointer";
        pointer.Put<int32_t>(kResourceSlotAt, static_cast<int32_t>(112 + c.bytes));
        EXPECT_TRUE(pointer.Valid()) << c.name << " beside the resource pointer";
    }
}

// The orientation op writes a whole matrix into slot 18: one placed where
// only its first word misses the links would overwrite them in every new
// particle, one over the resource pointer would leave matrix bits for a
// kill to follow, one 4 bytes before the end of the record would write 60
// bytes into the next. What the check accepts runs in a particle of exactly
// the stride and leaves the links and the pointer alone.
TEST(EmitterValidatorTest, AnOrientationOpCannotWritePastItsSlotsBounds)
{
    constexpr uint32_t kStride = 192;
    constexpr uint32_t kProgramAt = 3000;
    constexpr uint32_t kOrientationSlotAt = 32 + 4 * 18;
    constexpr int32_t kResourceAt = 120;
    EmitterData data;
    data.Put<uint32_t>(kProgramAt, 1);
    data.Put<int16_t>(kProgramAt + 4, 19);  // orientation from the emitter matrix
    data.Put<int16_t>(kProgramAt + 6, 1);
    data.Relative(offsetof(ParticleEmitter, initialiserOffset), kProgramAt);
    data.Put<int32_t>(32 + 4 * qmgl::kAttributeResource, kResourceAt);
    struct Case {
        const char* name;
        int32_t at;
        bool valid;
    };
    const Case cases[] = {
        {"ending the record", kStride - 64, true},
        {"ending at the resource pointer", kResourceAt - 64, true},
        {"over the links", 0, false},
        {"past the record", kStride - 4, false},
        {"over the resource pointer", kResourceAt - 4, false},
    };
    const Math::Matrix44 emitterMatrix{{{0, 2, 0, 0}, {-3, 0, 0, 0}, {0, 0, 4, 0}, {7, 8, 9, 1}}};
    const Math::Vector4 position{1, 2, 3, 1};
    for (const Case& c : cases) {
        EmitterData tried = data;
        tried.Put<int32_t>(kOrientationSlotAt, c.at);
        EXPECT_EQ(tried.Valid(), c.valid) << c.name;
        if (!tried.Valid())
            continue;
        auto* emitter = const_cast<ParticleEmitter*>(tried.Record());
        std::vector<uint8_t> particle(kStride, 0xA5);
        const std::vector<uint8_t> before = particle;
        qmgl::RunParticleSpawnProgram(qmgl::GetParticleModuleProgram(emitter), emitter, particle.data(), nullptr,
                                      &emitterMatrix, &position, nullptr);
        EXPECT_EQ(std::memcmp(particle.data() + 8, before.data() + 8, 16), 0) << c.name << ": the links";
        EXPECT_EQ(std::memcmp(particle.data() + kResourceAt, before.data() + kResourceAt, 8), 0)
            << c.name << ": the resource pointer";
        EXPECT_NE(std::memcmp(particle.data() + c.at, before.data() + c.at, 64), 0) << c.name << ": the matrix";
    }
}

// A GPU emitter's particle states (stride x capacity and 24 bytes) and its
// vertices (192 bytes a particle) each live in one device buffer of at most
// 2 GiB; past that the counter and draw offsets would also wrap 32 bits.
TEST(EmitterValidatorTest, GpuBuffersMustFitWhatTheDeviceMakes)
{
    struct Case {
        const char* name;
        uint32_t stride;
        uint32_t capacity;
        bool valid;
    };
    const Case cases[] = {
        {"states of 2 GiB", 256, (1u << 23) - 1, true},
        {"states past 2 GiB", 256, 1u << 23, false},
        {"stride x capacity wrapping 32 bits to 128", 192, 22369622, false},
        {"vertices of 2 GiB", 112, 11184810, true},
        {"vertices past 2 GiB, states within", 112, 11184811, false},
        {"the largest capacity", 112, 0xFFFFFFFFu, false},
    };
    for (const Case& c : cases) {
        EmitterData data;
        data.Put<uint32_t>(8, qmgl::kEmitterFlagGpu);
        data.Put<uint32_t>(12, c.capacity);
        data.Put<uint32_t>(EmitterData::kParamsAt, c.stride);
        EXPECT_EQ(data.Valid(), c.valid) << c.name;
    }
}

TEST(EmitterValidatorTest, ChildrenOfCompositeRecordsAreCheckedToo)
{
    EmitterData data;
    data.InitRecord(0, 3);
    data.Put<int32_t>(512, 0);  // type 3's mover lies here: none (the UV block is no mover)
    data.Put<uint32_t>(EmitterData::kParamsAt, 328);
    data.InitRecord(EmitterData::kChildAt, 0);
    data.Put<int32_t>(qmgl::kCompositeChildCountOffset, 1);
    data.Relative(qmgl::kCompositeChildTableOffset, EmitterData::kChildTableAt);
    data.Relative(EmitterData::kChildTableAt, EmitterData::kChildAt);
    ASSERT_TRUE(data.Valid());

    EmitterData badChild = data;
    badChild.Put<int32_t>(EmitterData::kChildAt + 4, 15);
    EXPECT_FALSE(badChild.Valid()) << "a child of type 15";
    EmitterData gpuChild = data;
    gpuChild.Put<uint32_t>(EmitterData::kChildAt + 8, qmgl::kEmitterFlagGpu);
    gpuChild.Put<uint32_t>(EmitterData::kChildAt + 12, 0);
    EXPECT_FALSE(gpuChild.Valid()) << "a GPU child of capacity 0";
    EmitterData noTable = data;
    noTable.Put<int32_t>(qmgl::kCompositeChildTableOffset, 0);
    EXPECT_FALSE(noTable.Valid()) << "children counted but no table";
    EmitterData tooMany = data;
    tooMany.Put<int32_t>(qmgl::kCompositeChildCountOffset, 1000);
    EXPECT_FALSE(tooMany.Valid()) << "a child table past the data";
    // A composite record that names itself as its child never ends: the
    // depth limit refuses it.
    EmitterData cycle = data;
    cycle.Relative(EmitterData::kChildTableAt, 0);
    EXPECT_FALSE(cycle.Valid());
}

// The spawns of a GPU emitter repeat on its linked emitter (the attribute
// table's last word): the link must name another record of the data that
// passes the check, and links that lead back are refused.
TEST(EmitterValidatorTest, TheLinkedEmitterIsCheckedAndLinksThatLeadBackAreRefused)
{
    constexpr uint32_t kLinkAt = 32 + 4 * 79;
    EmitterData data;
    data.InitRecord(EmitterData::kChildAt, 0);
    data.Relative(kLinkAt, EmitterData::kChildAt);
    ASSERT_TRUE(data.Valid());
    EmitterData none;
    none.Put<int32_t>(kLinkAt, 0);
    EXPECT_TRUE(none.Valid());
    struct Case {
        const char* name;
        std::function<void(EmitterData&)> breakIt;
    };
    const Case cases[] = {
        {"a linked record of type 15", [](EmitterData& d) { d.Put<int32_t>(EmitterData::kChildAt + 4, 15); }},
        {"a link past the data", [](EmitterData& d) { d.Put<int32_t>(kLinkAt, 100000); }},
        {"a link to the record itself", [](EmitterData& d) { d.Relative(kLinkAt, 0); }},
        {"a linked record that links back", [](EmitterData& d) { d.Relative(EmitterData::kChildAt + kLinkAt, 0); }},
    };
    for (const Case& c : cases) {
        EmitterData broken = data;
        c.breakIt(broken);
        EXPECT_FALSE(broken.Valid()) << c.name;
    }
}

// A composite's child emission records are checked at bind: a rate slot
// index from the data must keep the slot inside the owner's stride, and
// the records they name must lie in the data.
TEST(EmitterValidatorTest, ChildEmissionRecordsOfCompositesAreChecked)
{
    constexpr uint32_t kEmissionAt = 2400;
    constexpr uint32_t kEmissionTableAt = 2448;
    EmitterData data;
    data.InitRecord(0, 3);
    data.Put<int32_t>(512, 0);
    data.Put<uint32_t>(EmitterData::kParamsAt, 352);  // slot 0 of type 3 ends at 344
    data.Put<int32_t>(536, 1);
    data.Relative(552, kEmissionTableAt);
    data.Relative(kEmissionTableAt, kEmissionAt);
    data.Put<int32_t>(kEmissionAt, 40);
    data.Relative(kEmissionAt + 28, 0);  // the owning emitter
    ASSERT_TRUE(data.Valid());

    EmitterData slotOutside = data;
    slotOutside.Put<uint32_t>(kEmissionAt + 12, 1);  // 336 + 12 + 8 = 356 > 352
    EXPECT_FALSE(slotOutside.Valid());
    EmitterData hugeSlot = data;
    hugeSlot.Put<uint32_t>(kEmissionAt + 12, 0x20000000u);
    EXPECT_FALSE(hugeSlot.Valid());
    EmitterData ownerOutside = data;
    ownerOutside.Put<int32_t>(kEmissionAt + 28, 1 << 20);
    EXPECT_FALSE(ownerOutside.Valid());
    EmitterData targetWithoutProgram = data;
    targetWithoutProgram.Put<uint32_t>(kEmissionAt + 8, 1);
    targetWithoutProgram.Relative(kEmissionAt + 20, 2460);
    targetWithoutProgram.Relative(2460, 2464);
    targetWithoutProgram.Put<int32_t>(2464, 160);
    EXPECT_FALSE(targetWithoutProgram.Valid()) << "a spawn target with no count program";
    EmitterData recordPastData = data;
    recordPastData.Relative(kEmissionTableAt, 4080);
    EXPECT_FALSE(recordPastData.Valid());

    // The owning emitter is read for its stride, attribute offsets and set
    // header as the emission runs: another record will do, one it cannot
    // read will not.
    constexpr uint32_t kOtherOwnerAt = EmitterData::kChildAt;
    constexpr uint32_t kHeaderField = kOtherOwnerAt + offsetof(ParticleEmitter, effectHeaderOffset);
    EmitterData otherOwner = data;
    otherOwner.InitRecord(kOtherOwnerAt, 0);
    otherOwner.Relative(kEmissionAt + 28, kOtherOwnerAt);
    ASSERT_TRUE(otherOwner.Valid());
    EmitterData misalignedOwner = otherOwner;
    misalignedOwner.Relative(kEmissionAt + 28, kOtherOwnerAt + 4);
    EXPECT_FALSE(misalignedOwner.Valid());
    EmitterData ownerParamsOutside = otherOwner;
    ownerParamsOutside.Put<int32_t>(kOtherOwnerAt + 20, 1 << 20);
    EXPECT_FALSE(ownerParamsOutside.Valid());
    EmitterData ownerHeaderElsewhere = otherOwner;
    ownerHeaderElsewhere.Relative(kHeaderField, 3000);
    EXPECT_FALSE(ownerHeaderElsewhere.Valid());
    EmitterData ownerHeaderAtTheSet = otherOwner;
    ownerHeaderAtTheSet.Relative(kHeaderField, 0);
    EXPECT_TRUE(ownerHeaderAtTheSet.Valid()) << "the set's own block is the one header";

    // Each update writes the running particle into the record's owner word
    // (at 32): the table that lists the record may not lie under it, while
    // one record listed twice is one record.
    EmitterData tableUnderOwnerWord = data;
    tableUnderOwnerWord.Relative(552, kEmissionAt + 32);
    tableUnderOwnerWord.Relative(kEmissionAt + 32, kEmissionAt);
    EXPECT_FALSE(tableUnderOwnerWord.Valid());
    EmitterData listedTwice = data;
    listedTwice.Put<int32_t>(536, 2);
    listedTwice.Relative(kEmissionTableAt + 4, kEmissionAt);
    EXPECT_TRUE(listedTwice.Valid());
    EmitterData overlappingRecords = listedTwice;
    overlappingRecords.Relative(kEmissionTableAt + 4, kEmissionAt - 24);
    overlappingRecords.Put<int32_t>(kEmissionAt - 24, 40);
    EXPECT_FALSE(overlappingRecords.Valid()) << "two records sharing 16 bytes";
}

// A type-3 composite at 0 (no UV block, a stride of 352) with the scalar
// program "1.0" at each of `programAts`, for the spawn-target cases.
EmitterData CompositeWithConstantPrograms(std::initializer_list<uint32_t> programAts)
{
    EmitterData data;
    data.InitRecord(0, 3);
    data.Put<int32_t>(512, 0);
    data.Put<uint32_t>(EmitterData::kParamsAt, 352);
    testsupport::ExpressionAssembler one;
    one.Op(qmgl::ScalarOp::Const).Float(1.0f);
    const auto program = one.Finish(true);
    for (uint32_t at : programAts)
        std::memcpy(data.bytes.data() + at, program.Data(), program.size);
    return data;
}

// A spawn target aimed back at its own composite: the spawner's check of
// its emitter nests again and again; it ends at the nesting limit instead
// of running the stack out.
TEST(EmitterValidatorTest, ASpawnTargetAimedBackAtItsCompositeIsRefused)
{
    constexpr uint32_t kSpawnerTableAt = 2496;
    constexpr uint32_t kSpawnerAt = 2512;
    constexpr uint32_t kProgramAt = 2688;
    EmitterData data = CompositeWithConstantPrograms({kProgramAt});
    data.Put<int32_t>(540, 1);  // one spawn target (group B)
    data.Relative(556, kSpawnerTableAt);
    data.Relative(kSpawnerTableAt, kSpawnerAt);
    data.Put<int32_t>(kSpawnerAt, 160);
    data.Relative(kSpawnerAt + 36, kProgramAt);  // its count program
    ASSERT_TRUE(data.Valid()) << "a target without an emitter";
    data.Relative(kSpawnerAt + 32, 0);
    EXPECT_FALSE(data.Valid());
}

// A spawn target's programs are verified once and read on every burst:
// they may be shared, but may not lie in bytes another record of the
// composite writes at run time (here the second target's burst fields).
TEST(EmitterValidatorTest, ASpawnTargetsProgramMayNotLieWhereAnotherRecordWrites)
{
    constexpr uint32_t kSpawnerTableAt = 2496;
    constexpr uint32_t kFirstAt = 2512;
    constexpr uint32_t kSecondAt = 2688;
    constexpr uint32_t kProgramAt = 2880;
    constexpr uint32_t kInSecondAt = kSecondAt + 116;  // its position scale and offset follow
    EmitterData data = CompositeWithConstantPrograms({kProgramAt, kInSecondAt});
    data.Put<int32_t>(540, 2);  // two spawn targets (group B)
    data.Relative(556, kSpawnerTableAt);
    for (uint32_t i = 0; i < 2; ++i) {
        const uint32_t at = i == 0 ? kFirstAt : kSecondAt;
        data.Relative(kSpawnerTableAt + 4 * i, at);
        data.Put<int32_t>(at, 160);
        data.Relative(at + 36, kProgramAt);
    }
    ASSERT_TRUE(data.Valid()) << "two targets sharing one program";
    data.Relative(kFirstAt + 36, kInSecondAt);
    EXPECT_FALSE(data.Valid());
}

TEST(EmitterValidatorTest, AModuleMayNotShareBytesThatChangeOrLeadToIt)
{
    // The template image (the first 192 bytes of the parameter block) is
    // rewritten by the notifications and the record's run-time words by the
    // binding; a module there would change after its check.
    struct Case {
        const char* name;
        std::function<void(EmitterData&)> place;
        bool valid;
    };
    constexpr uint32_t kPostTableAt = 2120;
    auto moveModule = [](EmitterData& d, uint32_t at) {
        d.Put<uint32_t>(at + 4, 35);
        d.Relative(EmitterData::kTableAt, at);
    };
    auto postList = [](EmitterData& d, uint32_t module) {
        d.Put<int32_t>(532, 1);
        d.Relative(536, kPostTableAt);
        d.Relative(kPostTableAt, module);
    };
    const Case cases[] = {
        {"a module inside the template image",
         [&](EmitterData& d) { moveModule(d, EmitterData::kParamsAt + 16); }, false},
        {"a module over the record's run-time words", [&](EmitterData& d) { moveModule(d, 352); }, false},
        {"a module just past the template image",
         [&](EmitterData& d) { moveModule(d, EmitterData::kParamsAt + 192); }, true},
        // A curve record whose header lies in the first module's link and curve.
        {"a module over another module",
         [&](EmitterData& d) { postList(d, EmitterData::kModuleAt + 20); }, false},
        {"one module in both lists", [&](EmitterData& d) { postList(d, EmitterData::kModuleAt); }, true},
        {"a module table inside the template image",
         [](EmitterData& d) {
             d.Relative(524, EmitterData::kParamsAt + 64);
             d.Relative(EmitterData::kParamsAt + 64, EmitterData::kModuleAt);
         },
         false},
        {"257 modules in a list",
         [](EmitterData& d) {
             d.Put<int32_t>(520, 257);
             d.Relative(524, 2400);
         },
         false},
        {"256 modules in a list",
         [](EmitterData& d) {
             d.Put<int32_t>(520, 256);
             d.Relative(524, 2400);
         },
         true},
    };
    for (const Case& c : cases) {
        EmitterData data;
        c.place(data);
        EXPECT_EQ(data.Valid(), c.valid) << c.name;
    }
}

// Op 0's variant 3 reads a second controller at record byte 576 and
// variant 6 its pick mode there, past the 556 bytes of a type-0 record: what
// is written after the check (here a module) may not lie there, though it
// may beside a program that reads no such field.
TEST(EmitterValidatorTest, TheRecordReachesAsFarAsItsProgramReadsIt)
{
    constexpr uint32_t kProgramAt = 3000;
    struct Case {
        const char* name;
        int16_t variant;  // of the program's one op 0; -1: no program
        uint32_t moduleAt;
        bool valid;
    };
    const Case cases[] = {
        {"no program, a module just past the record", -1, 560, true},
        {"variant 0, a module just past the record", 0, 560, true},
        {"variant 3, a module over its second controller", 3, 560, false},
        {"variant 6, a module over its pick mode", 6, 560, false},
        {"variant 3, a module past its second controller", 3, 584, true},
    };
    for (const Case& c : cases) {
        EmitterData data;
        data.Put<uint32_t>(c.moduleAt + 4, 35);
        data.Relative(EmitterData::kTableAt, c.moduleAt);
        if (c.variant >= 0) {
            data.Put<uint32_t>(kProgramAt, 1);
            data.Put<int16_t>(kProgramAt + 4, 0);
            data.Put<int16_t>(kProgramAt + 6, c.variant);
            data.Relative(offsetof(ParticleEmitter, initialiserOffset), kProgramAt);
        }
        EXPECT_EQ(data.Valid(), c.valid) << c.name;
    }
}

TEST(EmitterValidatorTest, AMoverTreeMayNotShareBytesWithWhatItsBindWrites)
{
    // A forces mover at 2560 with two constant-force contributors (32 bytes
    // each, no attributes of their own) at 2624 and 2656. Binding writes a
    // row word at +8 of each record: a contributor lying over the mover's
    // links, another contributor, the record or the template image would
    // have that write cut links or change fields after the check.
    constexpr uint32_t kMoverAt = 2560;
    constexpr uint32_t kFirstLinkAt = kMoverAt + 20;
    constexpr uint32_t kSecondLinkAt = kMoverAt + 24;
    struct Case {
        const char* name;
        uint32_t count;
        uint32_t first;
        uint32_t second;
        bool valid;
    };
    const Case cases[] = {
        {"two contributors apart", 2, 2624, 2656, true},
        {"both links to one contributor", 2, 2624, 2624, true},
        // Its kind is the mover's count (1) and its row word the mover's link.
        {"a contributor over the mover's links", 1, kMoverAt + 12, 0, false},
        {"a contributor over the other contributor", 2, 2624, 2640, false},
        {"a contributor over the record's run-time words", 1, 400, 0, false},
        {"a contributor inside the template image", 1, EmitterData::kParamsAt + 64, 0, false},
        {"a contributor just past the template image", 1, EmitterData::kParamsAt + 192, 0, true},
    };
    for (const Case& c : cases) {
        EmitterData data;
        data.Put<int32_t>(32 + 4 * 9, 32);   // position
        data.Put<int32_t>(32 + 4 * 10, 48);  // velocity
        data.Put<int32_t>(32 + 4 * 28, 64);  // mass
        data.Relative(516, kMoverAt);
        data.Put<uint32_t>(kMoverAt + 16, c.count);
        const uint32_t targets[2] = {c.first, c.second};
        for (uint32_t i = 0; i < c.count; ++i) {
            data.Put<int32_t>(targets[i] + 4, 1);
            data.Relative(kFirstLinkAt + 4 * i, targets[i]);
        }
        const bool valid = data.Valid();
        EXPECT_EQ(valid, c.valid) << c.name;
        if (!valid)
            continue;
        // What the check accepted binds without cutting a link.
        qmgl::BindMover(data.bytes.data() + kMoverAt);
        for (uint32_t i = 0; i < c.count; ++i) {
            const uint32_t field = i == 0 ? kFirstLinkAt : kSecondLinkAt;
            int32_t offset = 0;
            std::memcpy(&offset, data.bytes.data() + field, sizeof(offset));
            EXPECT_EQ(int64_t{field} + offset, int64_t{targets[i]}) << c.name << ", link " << i;
        }
    }
}

// The force-field nodes a mover's samplers evaluate are read on every
// update, their kind, child count and child links followed. A forces mover
// at 2560 lists a field-force contributor at 2624 (its sampler evaluates a
// composite node of no children) and, for some cases, a constant-force
// contributor at 2800. A node lying where the bind writes a row word, the
// record's run-time words or the template image would be followed with
// counts and links that the check never saw.
TEST(EmitterValidatorTest, AMoverTreesFieldNodesMayNotLieWhereAnythingIsWritten)
{
    constexpr uint32_t kMoverAt = 2560;
    constexpr uint32_t kSamplingAt = 2624;
    constexpr uint32_t kOtherAt = 2800;
    constexpr uint32_t kNodeChildCountAt = 44;
    struct Case {
        const char* name;
        uint32_t nodeAt;
        uint32_t otherKind;  // the second contributor: 1 constant force, 8 field force, 0 none
        bool valid;
    };
    const Case cases[] = {
        {"a node apart", 2720, 1, true},
        {"one node sampled by two contributors", 2720, 8, true},
        // Its child count is the other contributor's row word.
        {"a node under the other contributor's row word", kOtherAt + 8 - kNodeChildCountAt, 1, false},
        {"a node over the record's run-time words", 352, 0, false},
        {"a node inside the template image", EmitterData::kParamsAt + 64, 0, false},
        {"a node just past the template image", EmitterData::kParamsAt + 192, 0, true},
    };
    for (const Case& c : cases) {
        EmitterData data;
        data.Put<int32_t>(32 + 4 * 9, 32);   // position
        data.Put<int32_t>(32 + 4 * 10, 48);  // velocity
        data.Put<int32_t>(32 + 4 * 28, 64);  // mass
        data.Relative(516, kMoverAt);
        data.Put<uint32_t>(kMoverAt + 16, c.otherKind != 0 ? 2 : 1);
        data.Relative(kMoverAt + 20, kSamplingAt);
        data.Put<int32_t>(kSamplingAt + 4, 8);  // field force, its sampler of kind 0 at +16
        data.Relative(kSamplingAt + 32, c.nodeAt);
        if (c.otherKind != 0) {
            data.Relative(kMoverAt + 24, kOtherAt);
            data.Put<int32_t>(kOtherAt + 4, static_cast<int32_t>(c.otherKind));
            if (c.otherKind == 8)
                data.Relative(kOtherAt + 32, c.nodeAt);
        }
        const bool valid = data.Valid();
        EXPECT_EQ(valid, c.valid) << c.name;
        if (!valid)
            continue;
        // What the check accepted binds without giving the node children.
        qmgl::BindMover(data.bytes.data() + kMoverAt);
        uint32_t children = 0;
        std::memcpy(&children, data.bytes.data() + c.nodeAt + kNodeChildCountAt, sizeof(children));
        EXPECT_EQ(children, 0u) << c.name;
    }
}

// The module program is checked once and run on every new particle, its
// op codes indexing the op tables: nothing written after the check may lie
// over it. A mover's bind writes an 8-byte row word into each record of
// its tree; one lying just before the program puts a pointer's high half
// into the op count (and the ops past the data after it).
TEST(EmitterValidatorTest, TheModuleProgramMayNotShareBytesWithWhatChangesAfterTheCheck)
{
    constexpr uint32_t kMoverAt = 2560;
    constexpr uint32_t kApartAt = 2800;
    struct Case {
        const char* name;
        uint32_t programAt;
        uint32_t contributorAt;  // a constant-force contributor of the mover (0: no mover)
        bool valid;
    };
    const Case cases[] = {
        {"a program apart", kApartAt, 0, true},
        {"a program apart from the mover's tree", kApartAt, 2624, true},
        {"a contributor whose row word is the program's count", kApartAt, kApartAt - 8, false},
        {"a contributor whose row word is the program's op", kApartAt, kApartAt - 4, false},
        {"a program inside the template image", EmitterData::kParamsAt + 64, 0, false},
        {"a program over the record's run-time words", 400, 0, false},
        {"a program inside the module", EmitterData::kModuleAt + 40, 0, false},
        {"a program just past the template image", EmitterData::kParamsAt + 192, 0, true},
    };
    for (const Case& c : cases) {
        EmitterData data;
        data.Put<uint32_t>(c.programAt, 1);  // one op: op 0, variant 9 (a core that writes nothing)
        data.Put<int16_t>(c.programAt + 4, 0);
        data.Put<int16_t>(c.programAt + 6, 9);
        data.Relative(28, c.programAt);
        if (c.contributorAt != 0) {
            data.Put<int32_t>(32 + 4 * 9, 32);   // position
            data.Put<int32_t>(32 + 4 * 10, 48);  // velocity
            data.Put<int32_t>(32 + 4 * 28, 64);  // mass
            data.Relative(516, kMoverAt);
            data.Put<uint32_t>(kMoverAt + 16, 1);
            data.Put<int32_t>(c.contributorAt + 4, 1);
            data.Relative(kMoverAt + 20, c.contributorAt);
        }
        const bool valid = data.Valid();
        EXPECT_EQ(valid, c.valid) << c.name;
        if (!valid || c.contributorAt == 0)
            continue;
        // What the check accepted keeps its program through the bind.
        qmgl::BindMover(data.bytes.data() + kMoverAt);
        const qmgl::ParticleModuleProgram* program = qmgl::GetParticleModuleProgram(data.Record());
        ASSERT_NE(program, nullptr);
        EXPECT_EQ(program->count, 1u) << c.name;
        EXPECT_EQ(program->Ops()[0].variant, 9) << c.name;
    }
}

TEST(EmitterValidatorTest, DepthModulesNeedTheWholePositionVectorInTheRecord)
{
    // Stride 192: a position at 176 ends the record, one at 180 leaves it
    // 12 bytes, which the particle core writes but a depth read overruns.
    // The position is a float4 in every record (the placement and the
    // physics write all four floats), so 12 bytes are too few whatever the
    // modules read.
    struct Case {
        const char* name;
        int32_t kind;
        bool wrapped;  // inside a wrap-angle wrapper
        int32_t position;
        bool valid;
    };
    const Case cases[] = {
        {"alpha depth, the position ending the record", 31, false, 176, true},
        {"alpha depth, no position", 31, false, -1, true},
        {"depth curve, 12 bytes left", 29, false, 180, false},
        {"scaled depth curve, 12 bytes left", 30, false, 180, false},
        {"alpha depth, 12 bytes left", 31, false, 180, false},
        {"alpha depth fade, 12 bytes left", 32, false, 180, false},
        {"alpha depth visibility, 12 bytes left", 35, false, 180, false},
        {"alpha depth fade visibility, 12 bytes left", 37, false, 180, false},
        {"wrapped alpha depth, 12 bytes left", 31, true, 180, false},
        {"wrapped alpha depth, the position ending the record", 31, true, 176, true},
        {"alpha visibility, 12 bytes left", 34, false, 180, false},
        {"alpha visibility, the position ending the record", 34, false, 176, true},
    };
    for (const Case& c : cases) {
        EmitterData data;
        const uint32_t inner = EmitterData::kModuleAt + (c.wrapped ? qmgl::kModifierBodyAt : 0);
        if (c.wrapped)
            data.Put<int32_t>(EmitterData::kModuleAt + 4, qmgl::kModifierWrapAngle);
        data.Put<int32_t>(inner + 4, c.kind);
        data.Put<int32_t>(inner + 8, 100);  // a float alpha out
        data.Put<uint8_t>(inner + 12, qmgl::kModifierWriteFloat);
        data.Put<int32_t>(inner + 20, 104);  // the scaled depth curve's factor
        data.Put<int32_t>(32 + 4 * qmgl::kAttributePosition, c.position);
        const bool valid = data.Valid();
        EXPECT_EQ(valid, c.valid) << c.name;
        if (!valid)
            continue;
        // What the validator accepted runs inside a particle of exactly the
        // stride, under a camera, so that a read past it shows.
        constexpr uint32_t kBlockAt = 2560;  // the emitter set's block: its owner at 56
        qmgl::CEffectInstance instance;
        testsupport::FakeModelAttachment camera;
        instance.SetContext(1, static_cast<qmgl::IModelAttachment*>(&camera));
        testsupport::FakeEffectObject owner(&instance);
        const qmgl::CEffectObject* ownerPointer = &owner;
        data.Put(kBlockAt + 56, ownerPointer);
        data.Relative(offsetof(ParticleEmitter, effectHeaderOffset), kBlockAt);
        auto* emitter = reinterpret_cast<ParticleEmitter*>(data.bytes.data());
        auto* module = reinterpret_cast<qmgl::S_PARTICLE_MODIFIER*>(data.bytes.data() + EmitterData::kModuleAt);
        const qmgl::S_PARTICLE_MODIFIER_OPERATIONS& row = qmgl::ParticleModifierTable[module->kind];
        row.BindEmitter(module, emitter);
        std::vector<uint8_t> particle(192, 0);
        row.Apply(module, particle.data(), particle.data(), 0.0f);
        auto* depth = reinterpret_cast<qmgl::S_PARTICLE_MODIFIER*>(data.bytes.data() + inner);
        qmgl::ParticleModifierTable[c.kind].Weight(depth, particle.data());
        const bool readsDepth = c.kind != qmgl::kModifierAlphaVisibility && c.position >= 0;
        EXPECT_EQ(camera.Reads() > 0, readsDepth) << c.name;
    }
}

TEST(EmitterValidatorTest, FixedParticleFieldsPerType)
{
    for (int32_t type = 0; type < 15; ++type) {
        EXPECT_GE(qmgl::GetMinimumParticleStride(type), 32u) << type;
        EXPECT_GE(qmgl::GetEmitterRecordBytes(type), 552u) << type;
        EXPECT_LE(qmgl::GetEmitterRecordBytes(type), sizeof(ParticleEmitter)) << type;
    }
    EXPECT_EQ(qmgl::GetMinimumParticleStride(15), 0u);
}

// Trail emitters: the ring indices are bytes, the insertion divides by the
// interval, and the ring lies in the particle record.
TEST(EmitterValidatorTest, TrailSettingsAreChecked)
{
    auto trail = [](int32_t type, uint16_t points, float interval, uint32_t stride) {
        EmitterData d;
        d.Put<int32_t>(4, type);
        d.Put<uint32_t>(EmitterData::kParamsAt, stride);
        d.Put<uint16_t>(562, points);
        d.Put<float>(564, interval);
        return d.Valid();
    };
    EXPECT_TRUE(trail(4, 8, 0.1f, 144 + 32 * 8));
    EXPECT_TRUE(trail(5, 1, 0.1f, 176));
    EXPECT_TRUE(trail(6, 5, 0.1f, 240 + 48 * 5));
    struct Case {
        const char* name;
        int32_t type;
        uint16_t points;
        float interval;
        uint32_t stride;
    };
    const Case refused[] = {
        {"no points", 4, 0, 0.1f, 400},
        {"256 points", 5, 256, 0.1f, 144 + 32 * 256},
        {"interval 0", 4, 8, 0.0f, 400},
        {"negative interval", 5, 8, -0.1f, 400},
        {"interval NaN", 6, 5, std::nanf(""), 480},
        {"interval infinite", 4, 8, INFINITY, 400},
        {"ring past the stride", 4, 8, 0.1f, 392},
        {"two-edge ring past the stride", 6, 5, 0.1f, 472},
        {"two-edge stride of a single-edge ring", 6, 5, 0.1f, 144 + 32 * 5 + 32},
    };
    for (const Case& c : refused)
        EXPECT_FALSE(trail(c.type, c.points, c.interval, c.stride)) << c.name;
}

// Mesh emitters: choice tables inside the data whenever they are counted,
// type 14's elements of known kinds inside the record.
TEST(EmitterValidatorTest, MeshChoiceTablesAndElementsAreChecked)
{
    constexpr uint32_t kIdsAt = 2600, kThresholdsAt = 2640;
    auto mesh = [](int32_t type, const std::function<void(EmitterData&)>& change) {
        EmitterData d;
        d.Put<int32_t>(4, type);
        d.Put<uint32_t>(EmitterData::kParamsAt, 256);  // stride
        d.Put<uint16_t>(576, 0);  // by distance
        d.Put<uint16_t>(578, 3);
        d.Relative(584, kIdsAt);
        d.Relative(580, kThresholdsAt);
        change(d);
        return d.Valid();
    };
    const auto nothing = [](EmitterData&) {};
    EXPECT_TRUE(mesh(7, nothing));
    EXPECT_TRUE(mesh(14, nothing));
    EXPECT_TRUE(mesh(7, [](EmitterData& d) {
        d.Put<uint16_t>(576, 1);  // by index: no thresholds needed
        d.Put<int32_t>(580, 0);
    }));
    EXPECT_TRUE(mesh(7, [](EmitterData& d) {
        d.Put<uint16_t>(578, 0);  // no choices: no tables needed
        d.Put<int32_t>(580, 0);
        d.Put<int32_t>(584, 0);
    }));
    EXPECT_TRUE(mesh(14, [](EmitterData& d) {
        d.Put<uint32_t>(EmitterData::kParamsAt + 164, 2);  // one kind-0 element at block byte 176
        d.Put<uint32_t>(EmitterData::kParamsAt + 168, 144);
    }));
    struct Case {
        const char* name;
        int32_t type;
        std::function<void(EmitterData&)> change;
    };
    const Case refused[] = {
        {"no id table", 7, [](EmitterData& d) { d.Put<int32_t>(584, 0); }},
        {"ids past the data", 7, [](EmitterData& d) { d.Relative(584, 4090); }},
        {"no thresholds by distance", 14, [](EmitterData& d) { d.Put<int32_t>(580, 0); }},
        {"no thresholds by time", 7,
         [](EmitterData& d) {
             d.Put<uint16_t>(576, 3);
             d.Put<int32_t>(580, 0);
         }},
        {"thresholds past the data", 7, [](EmitterData& d) { d.Relative(580, 4092); }},
        {"element of kind 12", 14,
         [](EmitterData& d) {
             d.Put<uint32_t>(EmitterData::kParamsAt + 164, 2);
             d.Put<uint32_t>(EmitterData::kParamsAt + 168, 144);
             d.Put<uint32_t>(EmitterData::kParamsAt + 176 + 4, 12);
         }},
        {"elements past the record", 14,
         [](EmitterData& d) {
             d.Put<uint32_t>(EmitterData::kParamsAt + 164, 5);
             d.Put<uint32_t>(EmitterData::kParamsAt + 168, 160);  // 5 units from byte 192 of 256
             d.Put<uint32_t>(EmitterData::kParamsAt + 192 + 4, 1);
         }},
    };
    for (const Case& c : refused)
        EXPECT_FALSE(mesh(c.type, c.change)) << c.name;
}

// An emitter of `type` at 0 with a 256-byte particle (the template at 1024)
// and, when `module` is not empty, that module alone in its second list (the
// table at 1536, the module at 1552). The second form holds up to four
// modules in each list (the first list's table at 1520), laid out from 1552
// on 16-byte steps.
struct ModuleEmitter {
    static constexpr size_t kParamsAt = 1024, kFirstTableAt = 1520, kTableAt = 1536, kModuleAt = 1552;
    static constexpr uint32_t kStride = 256;
    using Modules = std::vector<std::vector<uint8_t>>;
    testsupport::EffectRecordImage image{2048};

    ModuleEmitter(int32_t type, const std::vector<uint8_t>& module)
        : ModuleEmitter(type, {}, module.empty() ? Modules{} : Modules{module})
    {
    }
    ModuleEmitter(int32_t type, const Modules& first, const Modules& second)
    {
        testsupport::WriteEmitterHead(image, 0, type, 0, 8, kParamsAt);
        image.Put<uint32_t>(kParamsAt, kStride);
        size_t at = kModuleAt;
        auto list = [&](const Modules& modules, size_t countAt, size_t tableAt) {
            if (modules.empty())
                return;
            image.Put<int32_t>(countAt, static_cast<int32_t>(modules.size()));
            image.Link(countAt + 4, tableAt);
            for (size_t i = 0; i < modules.size(); ++i) {
                std::memcpy(image.At(at), modules[i].data(), modules[i].size());
                image.Link(tableAt + 4 * i, at);
                at += (modules[i].size() + 15) / 16 * 16;
            }
        };
        list(first, 520, kFirstTableAt);
        list(second, 532, kTableAt);
    }
    bool Valid()
    {
        return qmgl::ValidateParticleEmitter(reinterpret_cast<const ParticleEmitter*>(image.Begin()), image.Begin(),
                                             image.End());
    }
};

// The pool keeps its links at bytes 8-23 of every particle: a module
// writing there cuts or loops the live list that kills and culls walk. The
// link of the depth and alpha kinds is written by the restart; one in the
// data would be followed as an emitter until then.
TEST(EmitterValidatorTest, AModuleMayNotWriteTheRecordLinksNorHoldAnEmitterLink)
{
    const testsupport::ModifierCurveSpec flat{};
    auto curve = [&](int32_t destination) {
        return testsupport::BuildCurveModifier(0, destination, 100, 104, 0, 1.0f, flat);
    };
    auto linked = [](std::vector<uint8_t> module, int64_t link) {
        std::memcpy(module.data() + qmgl::kModifierBodyAt, &link, module[4] == qmgl::kModifierAlphaFade ? 8 : 4);
        return module;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> module;
        bool valid;
    };
    const Case cases[] = {
        {"a curve into the previous link", curve(9), false},
        {"a curve over both links", curve(15), false},
        {"a curve into the next link", curve(20), false},
        {"a curve just past the links", curve(24), true},
        {"a colour channel whose inner writes a link", testsupport::BuildWrapperModifier(7, 64, curve(16)), false},
        {"a colour channel into a link", testsupport::BuildWrapperModifier(7, 12, curve(64)), false},
        {"Multiply's inner runs on its scratch", testsupport::BuildWrapperModifier(33, 64, curve(16)), true},
        {"an alpha depth fade, link unset", testsupport::BuildLinkModifier(32, 64, 0, 0, flat), true},
        {"an alpha depth fade linked in the data", linked(testsupport::BuildLinkModifier(32, 64, 0, 0, flat), 256),
         false},
        {"an alpha fade's pointer in the data", linked(testsupport::BuildLinkModifier(27, 64, 0, 0, flat), 0x1000),
         false},
        {"a wrapped alpha visibility linked in the data",
         testsupport::BuildWrapperModifier(7, 64, linked(testsupport::BuildLinkModifier(34, 68, 0, 0, flat), -1552)),
         false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ModuleEmitter(0, c.module).Valid(), c.valid) << c.name;
}

// A kill follows the resource and model-handle pointers: no module may
// write them, neither by its own destination, nor by an inner record on the
// same particle, nor by a sub-record's inner at the sub-record the template
// links to. (A Multiply's inner writes its scratch.)
TEST(EmitterValidatorTest, AModuleMayNotWriteThePointerSlots)
{
    const testsupport::ModifierCurveSpec flat{};
    auto curve = [&](int32_t destination) {
        return testsupport::BuildCurveModifier(0, destination, 100, 104, 0, 1.0f, flat);
    };
    const auto inner = testsupport::BuildCurveModifier(0, 16, 20, 24, 0, 1.0f, flat);
    struct Case {
        const char* name;
        std::vector<uint8_t> module;
        int32_t slot;
        int32_t at;
        int32_t link;  // the template's sub-record link at particle byte 112 (0: none)
        bool valid;
    };
    const Case cases[] = {
        {"a curve into the resource", curve(200), qmgl::kAttributeResource, 200, 0, false},
        {"a curve into the model handle's high half", curve(200), qmgl::kAttributeModelHandle, 196, 0, false},
        {"a curve just past the resource", curve(208), qmgl::kAttributeResource, 200, 0, true},
        {"a curve just before the model handle", curve(196), qmgl::kAttributeModelHandle, 200, 0, true},
        {"a colour channel whose inner writes the resource", testsupport::BuildWrapperModifier(7, 64, curve(200)),
         qmgl::kAttributeResource, 200, 0, false},
        {"a colour channel's byte in the model handle", testsupport::BuildWrapperModifier(7, 203, curve(64)),
         qmgl::kAttributeModelHandle, 200, 0, false},
        {"Multiply's inner runs on its scratch", testsupport::BuildWrapperModifier(33, 64, curve(200)),
         qmgl::kAttributeResource, 200, 0, true},
        // The sub-record at 112 + 64 = 176: its inner writes 176 + 16.
        {"a sub-record's inner into the resource", testsupport::BuildWrapperModifier(24, 112, inner),
         qmgl::kAttributeResource, 192, 64, false},
        {"a notifying sub-record's inner into the model handle", testsupport::BuildWrapperModifier(25, 112, inner),
         qmgl::kAttributeModelHandle, 188, 64, false},
        {"a sub-record's inner beside the resource", testsupport::BuildWrapperModifier(24, 112, inner),
         qmgl::kAttributeResource, 200, 64, true},
        {"a sub-record without a link", testsupport::BuildWrapperModifier(24, 112, inner), qmgl::kAttributeResource,
         80, 0, true},
    };
    for (const Case& c : cases) {
        ModuleEmitter emitter(0, c.module);
        emitter.image.Put<int32_t>(32 + 4 * c.slot, c.at);
        emitter.image.Put<int32_t>(ModuleEmitter::kParamsAt + 112, c.link);
        EXPECT_EQ(emitter.Valid(), c.valid) << c.name;
    }
}

// The resource and model-handle pointers are followed when a particle
// dies: over a field the type's update writes (type 0's life and age at
// 104-111 and UV rectangle at 64-79, type 7's time state at 160-175 and
// chosen part at 144) they would be followed as those fields' bits.
TEST(EmitterValidatorTest, PointerSlotsMissTheFieldsTheTypesUpdateWrites)
{
    struct Case {
        const char* name;
        int32_t type;
        int32_t slot;
        int32_t at;
        bool valid;
    };
    const Case cases[] = {
        {"type 7's resource over its life and age", 7, qmgl::kAttributeResource, 168, false},
        {"type 7's resource over its chosen part", 7, qmgl::kAttributeResource, 140, false},
        {"type 7's resource past its time state", 7, qmgl::kAttributeResource, 176, true},
        {"type 0's model handle over its life", 0, qmgl::kAttributeModelHandle, 100, false},
        {"type 0's resource over its UV rectangle", 0, qmgl::kAttributeResource, 72, false},
        {"type 0's resource between the UV rectangle and the time state", 0, qmgl::kAttributeResource, 80, true},
        {"type 0's model handle past its fixed fields", 0, qmgl::kAttributeModelHandle, 112, true},
    };
    for (const Case& c : cases) {
        ModuleEmitter emitter(c.type, {});
        emitter.image.Put<int32_t>(32 + 4 * c.slot, c.at);
        EXPECT_EQ(emitter.Valid(), c.valid) << c.name;
    }
}

// The sub-record wrappers follow a self-relative link, the pointed-record
// wrapper a pointer, held in the particle: both start as the template
// image's bytes. A pointer there must be 0; a link must lead past the
// pool's 24 bytes to a sub-record whose inner record fits the stride.
// (The links lie at 112, past type 0's own fields.)
TEST(EmitterValidatorTest, WrappersFollowOnlyLinksTheTemplateMayHold)
{
    const testsupport::ModifierCurveSpec flat{};
    const auto inner = testsupport::BuildCurveModifier(0, 16, 20, 24, 0, 1.0f, flat);
    struct Case {
        const char* name;
        std::vector<uint8_t> module;
        uint32_t fieldAt;  // the template word the wrapper follows
        int64_t value;
        bool valid;
    };
    const Case cases[] = {
        {"a sub-record link of 0", testsupport::BuildWrapperModifier(24, 112, inner), 112, 0, true},
        {"a sub-record link inside the record", testsupport::BuildWrapperModifier(25, 112, inner), 112, 16, true},
        {"a sub-record link in the header", testsupport::BuildWrapperModifier(24, 0, inner), 0, 256, false},
        {"a sub-record over the pool's links", testsupport::BuildWrapperModifier(24, 112, inner), 112, -96, false},
        {"a sub-record whose inner passes the stride", testsupport::BuildWrapperModifier(24, 112, inner), 112, 128,
         false},
        {"a sub-record link out of the record", testsupport::BuildWrapperModifier(25, 112, inner), 112, 4096, false},
        {"a record pointer of 0", testsupport::BuildWrapperModifier(28, 112, inner), 112, 0, true},
        {"a record pointer in the template", testsupport::BuildWrapperModifier(28, 112, inner), 112, 0x1000, false},
        {"a wrapped record pointer in the template",
         testsupport::BuildWrapperModifier(7, 128, testsupport::BuildWrapperModifier(28, 112, inner)), 112, 0x1000,
         false},
    };
    for (const Case& c : cases) {
        ModuleEmitter emitter(0, c.module);
        if (c.fieldAt != 0)
            emitter.image.Put<int64_t>(ModuleEmitter::kParamsAt + c.fieldAt, c.value);
        EXPECT_EQ(emitter.Valid(), c.valid) << c.name;
    }
}

// A sub-record link or record pointer is followed on every update, as the
// particle holds it then: once another module (of either list), the
// follower's own inner, the type's update or an attribute has written it,
// the data would choose where the inner record writes. Every such write is
// refused; writes beside the field, and a Multiply's inner (it writes its
// scratch), pass.
TEST(EmitterValidatorTest, NoWriteMayReachALinkAModuleFollows)
{
    using Modules = ModuleEmitter::Modules;
    const testsupport::ModifierCurveSpec flat{};
    auto curve = [&](int32_t destination) {
        return testsupport::BuildCurveModifier(0, destination, 100, 104, 0, 1.0f, flat);
    };
    const auto inner = testsupport::BuildCurveModifier(0, 16, 20, 24, 0, 1.0f, flat);
    const auto subRecord = testsupport::BuildWrapperModifier(24, 112, inner);
    const auto pointed = testsupport::BuildWrapperModifier(28, 112, inner);
    struct Case {
        const char* name;
        Modules first;
        Modules second;
        int32_t link;  // the template's sub-record link at 112 (0: none)
        bool valid;
    };
    const Case cases[] = {
        {"a sub-record alone", {}, {subRecord}, 64, true},
        {"a curve beside the link", {}, {curve(116), subRecord}, 64, true},
        {"a curve over the link", {}, {curve(112), subRecord}, 64, false},
        {"a curve over the link of a sub-record without a link", {}, {subRecord, curve(112)}, 0, false},
        {"a curve into the record pointer's high half", {}, {curve(116), pointed}, 0, false},
        {"a curve beside the record pointer", {}, {curve(120), pointed}, 0, true},
        {"the writer in the first list, the follower in the second", {curve(112)}, {subRecord}, 64, false},
        {"a colour channel's inner over the link", {testsupport::BuildWrapperModifier(7, 132, curve(112))},
         {subRecord}, 64, false},
        {"a colour channel's byte in the link", {}, {testsupport::BuildWrapperModifier(7, 114, curve(140)), subRecord},
         64, false},
        {"Multiply's inner runs on its scratch", {}, {testsupport::BuildWrapperModifier(33, 140, curve(112)), subRecord},
         64, true},
        // The sub-record at 112 - 16 = 96: its inner writes 96 + 16 = 112.
        {"the sub-record's own inner over its link", {}, {subRecord}, -16, false},
        // The second sub-record's link at 160 leads to 96, whose inner writes 112.
        {"another sub-record's inner over the link", {}, {subRecord, testsupport::BuildWrapperModifier(24, 160, inner)},
         64, false},
    };
    for (const Case& c : cases) {
        ModuleEmitter emitter(0, c.first, c.second);
        emitter.image.Put<int32_t>(ModuleEmitter::kParamsAt + 112, c.link);
        emitter.image.Put<int32_t>(ModuleEmitter::kParamsAt + 160, -64);
        EXPECT_EQ(emitter.Valid(), c.valid) << c.name;
    }
    // Type 0's update writes its UV rectangle at 64-79, the spawn steps and
    // movers write the attributes, and the template operations of a kind-0
    // template rewrite its flags (34-35), render-state byte (46) and colour
    // (red 48 and blue 50 exchanged) before new particles copy them.
    struct Placed {
        const char* name;
        int32_t linkAt;
        int32_t slot;  // an attribute placed at 112 (-1: none)
        int16_t templateKind;
        bool valid;
    };
    const Placed placed[] = {
        {"a link past type 0's own fields", 112, -1, 0, true},
        {"a link in type 0's UV rectangle", 72, -1, 0, false},
        {"a link in type 0's life", 108, -1, 0, false},
        {"a link over the position attribute", 112, qmgl::kAttributePosition, 0, false},
        {"a link over the render-state byte", 44, -1, 0, false},
        {"a link over the colour the preparation exchanges", 48, -1, 0, false},
        {"a link beside the rewritten template bytes", 52, -1, 0, true},
        {"a link over the render-state byte of a kind that ignores the operations", 44, -1, 3, true},
    };
    for (const Placed& c : placed) {
        ModuleEmitter emitter(0, {}, {testsupport::BuildWrapperModifier(24, c.linkAt, inner)});
        if (c.slot >= 0)
            emitter.image.Put<int32_t>(32 + 4 * c.slot, 112);
        emitter.image.Put<int16_t>(ModuleEmitter::kParamsAt + 4, c.templateKind);
        EXPECT_EQ(emitter.Valid(), c.valid) << c.name;
    }
    // The spawn program writes fixed fields of every new particle: op 0's
    // draw command (variant 0: 32-51, 60-79, 96-111) and the resets ops 6-9
    // and 16 reach (op 16 variant 0: 80-81 and 160-163).
    struct Programmed {
        const char* name;
        int16_t op;
        int16_t variant;
        int32_t linkAt;
        bool valid;
    };
    const Programmed programmed[] = {
        {"a link in op 0's colour", 0, 0, 48, false},
        {"a link between op 0's fields", 0, 0, 52, true},
        {"a link over op 16's reset", 16, 0, 80, false},
        {"a link past op 16's reset", 16, 0, 84, true},
    };
    constexpr size_t kProgramAt = 2000;
    for (const Programmed& c : programmed) {
        ModuleEmitter emitter(0, {}, {testsupport::BuildWrapperModifier(24, c.linkAt, inner)});
        emitter.image.Put<uint32_t>(kProgramAt, 1);
        emitter.image.Put<int16_t>(kProgramAt + 4, c.op);
        emitter.image.Put<int16_t>(kProgramAt + 6, c.variant);
        emitter.image.Link(28, kProgramAt);
        EXPECT_EQ(emitter.Valid(), c.valid) << c.name;
    }
}

// Type 14's element list lies in the template image, which is all the data
// holds of the parameter block: with a gap the image is shorter than the
// stride, and an element between the image's end and the stride would be
// read from past the data. The data here ends where the image does.
TEST(EmitterValidatorTest, AMeshElementListIsReadNoFurtherThanTheTemplateImage)
{
    constexpr uint32_t kStride = 256;
    constexpr uint32_t kGapStart = 112;
    constexpr uint32_t kGapBytes = 16;
    constexpr uint32_t kImageBytes = kStride - kGapBytes;
    constexpr uint32_t kDataBytes = EmitterData::kParamsAt + kImageBytes;
    struct Case {
        const char* name;
        uint32_t elementAt;  // in the particle, from its start
        uint32_t kind;       // kind 0 is two units long, kind 1 five
        bool valid;
    };
    const Case cases[] = {
        {"two units ending at the image's end", kImageBytes - 32, 0, true},
        {"two units past the image, ending at the stride", kImageBytes - 16, 0, false},
        {"five units past the image, ending at the stride", kStride - 80, 1, false},
        {"a kind of no length", kImageBytes - 32, 12, false},
    };
    for (const Case& c : cases) {
        EmitterData data;
        data.Put<int32_t>(4, 14);
        data.Put<uint32_t>(EmitterData::kParamsAt, kStride);
        data.Put<int32_t>(32 + 4 * qmgl::kParticleGapStartSlot, static_cast<int32_t>(kGapStart));
        data.Put<int32_t>(32 + 4 * qmgl::kParticleGapSizeSlot, static_cast<int32_t>(kGapBytes));
        data.Put<uint32_t>(EmitterData::kParamsAt + 164, 1);                // one element
        data.Put<uint32_t>(EmitterData::kParamsAt + 168, c.elementAt - 32);  // from byte 32
        data.Put<uint32_t>(EmitterData::kParamsAt + c.elementAt + 4, c.kind);
        EXPECT_EQ(data.Valid(0, kDataBytes), c.valid) << c.name;
    }
}

}  // namespace
