// What the G1M loader refuses, and that a refused or broken load leaves
// nothing behind: truncated files, failed allocations and device creations,
// the damaged tables and indices that later readers would trust, and buffer
// data the file cannot hold, refused before it is staged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/gpu/call.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/model/g1m_fixture.h"
#include "qmgl/model/g1m/g1m_load_callbacks.h"
#include "qmgl/model/g1m/g1m_loader.h"
#include "qmgl/model/g1m/g1m_model.h"

namespace {

using namespace g1mtest;
using testsupport::G1MEntryList;
using testsupport::G1MGeometryWriter;
using testsupport::G1MWriter;

qmgl::CG1MModel* G1mFailuresLoad(devicetest::DeviceRig& rig, qmgl::IMemoryAllocator* allocator, const std::vector<uint8_t>& file,
                      size_t size, qmgl::IG1MLoadCallbacks* callbacks = nullptr)
{
    qmgl::CByteArrayInputStream stream;
    stream.Open(file.data(), 0, size);
    return qmgl::LoadG1MModel(&stream, rig.device, allocator, callbacks);
}

TEST(G1MFailures, EveryTruncatedPrefixFailsWithoutLeaks)
{
    devicetest::DeviceRig rig;
    const uint32_t liveBefore = rig.hostDevice->LiveObjectCount();
    testsupport::RecordingAllocator allocator;
    const std::vector<uint8_t> file = FullModel().Build();
    for (size_t size = 0; size < file.size(); ++size) {
        qmgl::CG1MModel* model = G1mFailuresLoad(rig, &allocator, file, size);
        EXPECT_EQ(model, nullptr) << size;
        if (model != nullptr)
            model->ReleaseReference();
        ASSERT_EQ(allocator.LiveCount(), 0) << size;
        ASSERT_EQ(rig.hostDevice->LiveObjectCount(), liveBefore) << size;
    }
}

TEST(G1MFailures, AModelWithGeometryLoadedWithoutADeviceIsRefused)
{
    // Buffers and vertex formats are device objects: without a device there
    // is nothing to make them on, and the load must fail rather than reach
    // for one.
    testsupport::RecordingAllocator allocator;
    const std::vector<uint8_t> file = FullModel().Build();
    qmgl::CByteArrayInputStream stream;
    stream.Open(file.data(), 0, file.size());
    EXPECT_EQ(qmgl::LoadG1MModel(&stream, nullptr, &allocator, nullptr), nullptr);
    EXPECT_EQ(allocator.LiveCount(), 0);
}

TEST(G1MFailures, EveryFailedAllocationOrCreationLeavesNothing)
{
    devicetest::DeviceRig rig;
    const uint32_t liveBefore = rig.hostDevice->LiveObjectCount();
    testsupport::RecordingAllocator allocator;
    testsupport::RecordingAllocator staging;
    qmgl::CG1MDefaultLoadCallbacks withStaging(&staging);
    const std::vector<uint8_t> file = FullModel().Build();
    enum Target { kModel, kStaging, kDevice, kCreation };
    for (Target target : {kModel, kStaging, kDevice, kCreation}) {
        for (uint32_t k = 0;; ++k) {
            ASSERT_LT(k, 100u) << target;
            rig.hostDevice->Failures().Clear();
            if (target == kModel)
                allocator.FailAfter(static_cast<int32_t>(k), 1);
            else if (target == kStaging)
                staging.FailAfter(static_cast<int32_t>(k), 1);
            else if (target == kDevice)
                rig.allocator.FailAfter(static_cast<int32_t>(k), 1);
            else
                rig.hostDevice->Failures().Inject(host::gpu::Call::CreateBuffer, host::gpu::kErrorOutOfMemory, k);
            qmgl::CG1MModel* model = G1mFailuresLoad(rig, &allocator, file, file.size(), &withStaging);
            allocator.FailNext(0);
            staging.FailNext(0);
            rig.allocator.FailNext(0);
            if (model != nullptr) {
                model->ReleaseReference();
                EXPECT_EQ(allocator.LiveCount(), 0);
                EXPECT_GT(k, 0u) << target;  // at least one failure was met
                break;
            }
            ASSERT_EQ(allocator.LiveCount(), 0) << target << " at " << k;
            ASSERT_EQ(staging.LiveCount(), 0) << target << " at " << k;
            ASSERT_EQ(rig.hostDevice->LiveObjectCount(), liveBefore) << target << " at " << k;
        }
    }
    rig.hostDevice->Failures().Clear();
}

// ---- damaged files ----------------------------------------------------------

struct BadCase {
    std::string name;
    std::vector<uint8_t> file;
};

std::vector<uint8_t> WithGeometry(const ByteWriter& geometry, std::string version = "4400")
{
    return G1MWriter().Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(FirstSkeleton()))
        .Chunk("G1MG", version, geometry).Build();
}

std::vector<uint8_t> WithSkeleton(const testsupport::G1MSkeletonSpec& spec)
{
    return G1MWriter().Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(spec)).Build();
}

std::vector<uint8_t> WithEntries(const std::string& tag, const std::string& version, const ByteWriter& entry)
{
    return G1MWriter().Chunk(tag, version, G1MEntryList({entry})).Build();
}

ByteWriter Section(uint32_t kind, const ByteWriter& body)
{
    return G1MGeometryWriter().Section(kind, body).Build();
}

std::vector<BadCase> BadCases()
{
    std::vector<BadCase> cases;
    std::vector<uint8_t> exact = FullModel().ExactSizes().Build();
    cases.push_back({"size table smaller than the tables", exact});
    cases.push_back({"size table past every limit",
                     G1MWriter().SizeWord(1, 0xFFFFFFFFu).SizeWord(2, 0xFFFFFFFFu).SizeWord(3, 0xFFFFFFFFu).Build()});
    cases.push_back({"header size below 24", [] {
                         std::vector<uint8_t> file = G1MWriter().Build();
                         file[12] = 20;
                         return file;
                     }()});
    cases.push_back({"chunk size below its header",
                     G1MWriter().Chunk("ABCD", "0100", Fill(4, 0), 8).Chunk("ABCD", "0100", Fill(4, 0)).Build()});

    // Skeletons.
    testsupport::G1MSkeletonSpec skeleton = FirstSkeleton();
    skeleton.joints[1].parent = 1;
    cases.push_back({"joint that is its own parent", WithSkeleton(skeleton)});
    skeleton.joints[1].parent = 5;
    cases.push_back({"parent after its joint", WithSkeleton(skeleton)});
    skeleton = FirstSkeleton();
    skeleton.joints[0].parent = 0;
    cases.push_back({"root that is its own parent", WithSkeleton(skeleton)});
    {
        ByteWriter body = testsupport::G1MSkeletonBody(FirstSkeleton());
        std::vector<uint8_t> raw = body.Take();
        raw[0] = 20;  // joint data inside the id table
        ByteWriter patched;
        patched.Bytes(raw.data(), raw.size());
        cases.push_back({"joint data offset inside the table", G1MWriter().Chunk("G1MS", "0100", patched).Build()});
        std::vector<uint8_t> negative = raw;
        negative[0] = 36;
        negative[10] = 0xFF;  // I = -1
        negative[11] = 0xFF;
        ByteWriter negativeBody;
        negativeBody.Bytes(negative.data(), negative.size());
        cases.push_back({"negative id table size", G1MWriter().Chunk("G1MS", "0100", negativeBody).Build()});
    }
    {
        G1MWriter nine;
        for (int i = 0; i < 9; ++i)
            nine.Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(FirstSkeleton()));
        cases.push_back({"ninth skeleton", nine.Build()});
    }

    // Geometry sections.
    cases.push_back({"unknown section kind", WithGeometry(Section(10, Words({0})))});
    {
        ByteWriter materials = Words({1, 0, 17, 0, 0});
        materials.Fill(17 * 12);
        cases.push_back({"material of 17 textures", WithGeometry(Section(2, materials))});
        ByteWriter layouts = Words({1, 0, 33});
        for (int i = 0; i < 33; ++i)
            layouts.I16(0).I16(static_cast<int16_t>(4 * i)).U8(0).U8(0).U8(0).U8(0);
        cases.push_back({"layout of 33 elements", WithGeometry(Section(5, layouts))});
        ByteWriter params = Words({1, 1, 16, 8, 0, 0});
        params.Chars("name").Fill(4);
        cases.push_back({"parameter smaller than its name", WithGeometry(Section(3, params))});
        ByteWriter budget = Words({1, 1, 16 + 4 + 8192, 4, 0, 0});
        budget.Chars("big").U8(0).Fill(8192);
        cases.push_back({"parameter data past the budget", WithGeometry(Section(3, budget))});
    }
    {
        // The one-mesh geometry with one field damaged, found by its bytes.
        struct Patch {
            const char* name;
            size_t fromEnd;  // offset of the word from the end of the geometry body
            uint32_t value;
        };
        // The mesh-group section is last: {N, skeleton, list, -, A, B, 4 ranges, entry 28, index}.
        const Patch patches[] = {
            {"skeleton index past the skeletons", 4 + 28 + 16 + 20, 1},
            {"list number 2", 4 + 28 + 16 + 16, 2},
            {"submesh index past the submeshes", 4, 1},
        };
        for (const Patch& patch : patches) {
            std::vector<uint8_t> raw = testsupport::G1MOneMeshGeometry({}).Take();
            const size_t at = raw.size() - patch.fromEnd;
            for (int i = 0; i < 4; ++i)
                raw[at + i] = static_cast<uint8_t>(patch.value >> (8 * i));
            ByteWriter body;
            body.Bytes(raw.data(), raw.size());
            cases.push_back({patch.name, WithGeometry(body)});
        }
    }

    // Attachment entries.
    cases.push_back({"counted entry shorter than its fields", WithEntries("NUNV", "1100", Words({1, 8, 0}))});
    cases.push_back({"collision blob smaller than its header", WithEntries("COLL", "1300", Words({2, 0, 1, 4, 0}))});
    {
        ByteWriter block;
        block.U32(100).U32(0).Fill(92);
        cases.push_back({"cloth kind 3 block below its header bytes",
                         WithEntries("NUNO", "0300", G1MCountedEntry(3, 1, Join({Header(40, {}), block})))});
        ByteWriter small;
        small.U32(40).U32(0).Fill(32);
        cases.push_back({"cloth kind 4 block below its parameters",
                         WithEntries("NUNO", "1300", G1MCountedEntry(4, 1, Join({Header(40, {}), small})))});
        ByteWriter item;
        item.U32(0).U16(0).U16(4);
        cases.push_back({"cloth item smaller than its header",
                         WithEntries("NUNO", "1300", G1MCountedEntry(4, 1, Join({Header(40, {{20, 1}}), Words({72, 0}),
                                                                                  Fill(64, 0), item})))});
    }
    {
        ByteWriter header = Header(36, {{4, 1}});
        ByteWriter item = Header(40, {{36, 5}});
        cases.push_back({"soft item of five slots",
                         WithEntries("SOFT", "2100", G1MCountedEntry(1, 1, Join({header, Fill(68, 0), item, Fill(72, 0)})))});
        ByteWriter linkHeader = Header(36, {{8, 1}});
        ByteWriter link;
        link.U32(0).U8(9).Fill(3).Fill(36);
        cases.push_back({"soft link of nine slots",
                         WithEntries("SOFT", "2100", G1MCountedEntry(1, 1, Join({linkHeader, Fill(68, 0), link})))});
    }
    {
        ByteWriter header = Header(52, {{4, 1}, {12, 2}});
        ByteWriter strand = Header(28, {{24, 1}});  // s + 1 = 2 is not a point
        cases.push_back({"hair strand past its points",
                         WithEntries("HAIR", "1100", G1MCountedEntry(1, 1, Join({header, strand, Fill(24, 0)})))});
    }
    return cases;
}

TEST(G1MFailures, DamagedFilesAreRefused)
{
    devicetest::DeviceRig rig;
    const uint32_t liveBefore = rig.hostDevice->LiveObjectCount();
    for (const BadCase& c : BadCases()) {
        testsupport::RecordingAllocator allocator;
        qmgl::CG1MModel* model = G1mFailuresLoad(rig, &allocator, c.file, c.file.size());
        EXPECT_EQ(model, nullptr) << c.name;
        if (model != nullptr)
            model->ReleaseReference();
        EXPECT_EQ(allocator.LiveCount(), 0) << c.name;
        EXPECT_EQ(rig.hostDevice->LiveObjectCount(), liveBefore) << c.name;
    }
}

TEST(G1MFailures, BufferDataPastTheFileIsRefusedBeforeItIsStaged)
{
    // Each buffer declares 1 GB and the file holds a few bytes of it: the
    // load must fail without asking for the declared size.
    const BadCase cases[] = {
        {"vertex buffer of 16384 vertices of 64 KiB", WithGeometry(Section(4, Words({1, 0, 0x10000, 0x4000, 0, 7})))},
        {"index buffer of 2^28 32-bit indices", WithGeometry(Section(7, Words({1, 0x10000000, 32, 0, 7})))},
    };
    devicetest::DeviceRig rig;
    const uint32_t liveBefore = rig.hostDevice->LiveObjectCount();
    for (const BadCase& c : cases) {
        testsupport::RecordingAllocator allocator;
        qmgl::CG1MModel* model = G1mFailuresLoad(rig, &allocator, c.file, c.file.size());
        EXPECT_EQ(model, nullptr) << c.name;
        if (model != nullptr)
            model->ReleaseReference();
        EXPECT_LT(allocator.GetPeakUsedSize(), int64_t{1} << 20) << c.name;
        EXPECT_EQ(allocator.LiveCount(), 0) << c.name;
        EXPECT_EQ(rig.hostDevice->LiveObjectCount(), liveBefore) << c.name;
    }
}

TEST(G1MFailures, AttachedParentsAreAcceptedAtLoad)
{
    devicetest::DeviceRig rig;
    testsupport::RecordingAllocator allocator;
    testsupport::G1MSkeletonSpec skeleton = FirstSkeleton();
    skeleton.joints[1].parent = static_cast<int32_t>(0x80000002u);  // a joint of the parent model
    const std::vector<uint8_t> file = WithSkeleton(skeleton);
    qmgl::CG1MModel* model = G1mFailuresLoad(rig, &allocator, file, file.size());
    ASSERT_NE(model, nullptr);
    model->ReleaseReference();
}

}  // namespace
