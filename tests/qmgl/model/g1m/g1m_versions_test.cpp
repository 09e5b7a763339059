// Version rules of the G1M loader: what each header, chunk and entry version
// changes in what is read.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/model/g1m_fixture.h"
#include "qmgl/model/g1m/g1m_loader.h"
#include "qmgl/model/g1m/g1m_model.h"

namespace {

using namespace g1mtest;
using testsupport::G1MEntryList;
using testsupport::G1MWriter;

struct G1mVersionsCase {
    std::string name;
    std::vector<uint8_t> file;
    bool loads;
    std::function<void(const qmgl::CG1MModel&)> check;  // run on a loaded model
};

G1MWriter WithSkeleton()
{
    G1MWriter writer;
    writer.Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(FirstSkeleton()));
    return writer;
}

std::vector<uint8_t> OneChunk(const std::string& tag, const std::string& version, const ByteWriter& body)
{
    return G1MWriter().Chunk(tag, version, body).Build();
}

// A file whose size chunk is `version` with a marker in word `index`. The
// marker asks for more block than allowed, so the load fails exactly when
// the body is long enough to hold it.
// The skeleton after the body is found only when the body is read at its length.
const auto kOneSkeleton = [](const qmgl::CG1MModel& m) { EXPECT_EQ(m.GetSkeletons()->count, 1u); };

std::vector<uint8_t> SizeVersionFile(const std::string& version, uint32_t index)
{
    return WithSkeleton().SizeVersion(version).SizeWord(index, 0x7FFFFFFF).Build();
}

std::vector<G1mVersionsCase> VersionCases()
{
    std::vector<G1mVersionsCase> cases;
    cases.push_back({"header 2300 refused", G1MWriter().FileVersion("2300").Build(), false, nullptr});
    cases.push_back({"header 8300 refused", G1MWriter().FileVersion("8300").Build(), false, nullptr});
    cases.push_back({"header 3300 accepted", G1MWriter().FileVersion("3300").Build(), true, nullptr});
    cases.push_back({"header 7300 accepted", G1MWriter().FileVersion("7300").Build(), true, nullptr});
    cases.push_back({"header padding skipped", WithSkeleton().HeaderPadding(20).Build(), true,
                     [](const qmgl::CG1MModel& m) { EXPECT_EQ(m.GetSkeletons()->count, 1u); }});
    cases.push_back({"chunk count 1: only the head", WithSkeleton().ChunkCount(1).Build(), true,
                     [](const qmgl::CG1MModel& m) {
                         EXPECT_EQ(m.GetSkeletons()->count, 0u);
                         EXPECT_EQ(m.GetMeshGroups(), nullptr);
                     }});
    // G1MF bodies: "3200" and shorter stop before word 48, "9100" is not in
    // the table and reads all 396 bytes.
    cases.push_back({"G1MF 3200 reads 192 bytes", SizeVersionFile("3200", 48), true, kOneSkeleton});
    cases.push_back({"G1MF 4200 reads 248 bytes", SizeVersionFile("4200", 48), false, nullptr});
    cases.push_back({"G1MF 4300 reads 384 bytes", SizeVersionFile("4300", 98), true, kOneSkeleton});
    cases.push_back({"G1MF 9100 reads 396 bytes", SizeVersionFile("9100", 98), false, nullptr});
    cases.push_back({"unknown chunk skipped whole",
                     WithSkeleton().Chunk("ABCD", "0100", Fill(40, 0xAB)).Chunk("G1MM", "0100", Words({0})).Build(),
                     true, [](const qmgl::CG1MModel& m) { EXPECT_EQ(m.GetMatrices()->count, 0u); }});

    // Geometry headers by version.
    for (const char* version : {"0400", "1400"}) {
        testsupport::G1MOneMeshSpec spec;
        spec.version = version;
        spec.usage = 1;
        cases.push_back({std::string("geometry ") + version,
                         WithSkeleton().Chunk("G1MG", version, testsupport::G1MOneMeshGeometry(spec)).Build(), true,
                         [](const qmgl::CG1MModel& m) {
                             EXPECT_EQ((*m.GetVertexBuffers())[0].buffer->GetSize(), 36u);
                             EXPECT_EQ((*m.GetIndexBuffers())[0].buffer->GetIndexCount(), 3u);
                         }});
    }

    // COLL "0300" shapes are 96 bytes and keep 0xFFFF in bytes 96-99.
    cases.push_back({"COLL 0300 short shapes", OneChunk("COLL", "0300", G1MEntryList({CollisionShapes(false)})), true,
                     [](const qmgl::CG1MModel& m) {
                         const uint8_t* shape = Pointer(m.GetCollisionShapeGroups(), 16);
                         EXPECT_EQ(At<uint32_t>(shape, 96), 0xFFFFFFFFu);
                         EXPECT_EQ(At<uint32_t>(shape + 112, 96), 0xFFFFFFFFu);
                         EXPECT_EQ(At<float>(shape, 32), 3.0f);
                     }});

    // NUNO kind 3 from "0300": 40 header bytes and a 300-byte parameter block.
    {
        ByteWriter block;
        block.U32(300).U32(0xB5);
        for (uint32_t i = 0; i < 292; ++i)
            block.U8(static_cast<uint8_t>(i));
        ByteWriter entry = G1MCountedEntry(3, 1, Join({Header(40, {{4, 1}, {20, 1}}), block, Fill(16, 1), Fill(24, 2),
                                                      Fill(8, 3)}));
        cases.push_back({"NUNO 3 0300 parameter block", OneChunk("NUNO", "0300", G1MEntryList({entry})), true,
                         [](const qmgl::CG1MModel& m) {
                             const uint8_t* r = m.GetCloth(3) + 8;
                             const uint8_t* stored = Pointer(r, 216);
                             ASSERT_NE(stored, nullptr);
                             EXPECT_EQ(At<uint32_t>(stored, 0), 300u);
                             EXPECT_EQ(stored[299], 291 & 0xFF);
                             EXPECT_EQ(r[40], 0);      // block byte 8
                             EXPECT_EQ(r[215], 175);   // block byte 183
                             EXPECT_EQ(Pointer(r, 256)[0], 3);
                         }});
    }
    // NUNO kind 4 from "1300": 40-byte header and a parameter block.
    {
        ByteWriter block;
        block.U32(80).U32(0).Fill(64, 0x64).Fill(8, 0x65);
        ByteWriter entry = G1MCountedEntry(4, 1, Join({Header(40, {{12, 1}}), block, Fill(4, 9)}));
        cases.push_back({"NUNO 4 1300 parameter block", OneChunk("NUNO", "1300", G1MEntryList({entry})), true,
                         [](const qmgl::CG1MModel& m) {
                             const uint8_t* r = m.GetCloth(4) + 8;
                             EXPECT_EQ(r[40], 0x64);
                             EXPECT_EQ(r[103], 0x64);
                             EXPECT_EQ(Pointer(r, 104)[79], 0x65);
                             EXPECT_EQ(Pointer(r, 112), nullptr);
                             EXPECT_EQ(Pointer(r, 136)[0], 9);
                         }});
    }
    // An entry of another kind consumes its kind word only.
    cases.push_back({"NUNO unknown kind", OneChunk("NUNO", "5200", G1MEntryList({Words({9}), ClothKind1()})), true,
                     [](const qmgl::CG1MModel& m) { EXPECT_NE(m.GetCloth(1), nullptr); }});
    // SOFT "5100": m sub-records with their own words; "3100" sets 0.3.
    {
        ByteWriter entry = G1MCountedEntry(1, 1, Join({Header(48, {{44, 2}}), Words({7, 8}), Fill(96, 1), Fill(96, 2)}));
        cases.push_back({"SOFT 5100", OneChunk("SOFT", "5100", G1MEntryList({entry})), true,
                         [](const qmgl::CG1MModel& m) {
                             const uint8_t* body = m.GetSoftBodies()[0] + 8;
                             EXPECT_EQ(At<uint32_t>(Pointer(body, 48), 4), 8u);
                             EXPECT_EQ(Pointer(body, 56)[96 + 95], 2);
                         }});
        ByteWriter old = G1MCountedEntry(1, 1, Join({Header(44, {}), Fill(92, 1)}));
        cases.push_back({"SOFT 3100", OneChunk("SOFT", "3100", G1MEntryList({old})), true,
                         [](const qmgl::CG1MModel& m) {
                             const uint8_t* sub = Pointer(m.GetSoftBodies()[0] + 8, 56);
                             EXPECT_EQ(At<float>(sub, 92), 0.3f);
                             EXPECT_EQ(sub[91], 1);
                         }});
    }
    // HAIR: "2100" strands read whole; other versions fail the load.
    {
        ByteWriter strand = Fill(44, 0x44);
        ByteWriter entry = G1MCountedEntry(1, 1, Join({Header(76, {{4, 1}, {12, 1}}), strand, Fill(12, 1)}));
        cases.push_back({"HAIR 2100", OneChunk("HAIR", "2100", G1MEntryList({entry})), true,
                         [](const qmgl::CG1MModel& m) {
                             const uint8_t* r = m.GetHairSets() + 8;
                             EXPECT_EQ(Pointer(r, 80)[43], 0x44);
                             EXPECT_EQ(Pointer(r, 88), nullptr);
                         }});
        cases.push_back({"HAIR 3100 refused", OneChunk("HAIR", "3100", G1MEntryList({entry})), false, nullptr});
    }
    // "1400" palettes: two entries sharing one joint map share palette space,
    // and the joint ranges are filled; "3400" renumbers list-1 pair indices.
    return cases;
}

TEST(G1MVersions, EachVersionReadsItsLayout)
{
    devicetest::DeviceRig device;
    for (const G1mVersionsCase& c : VersionCases()) {
        testsupport::RecordingAllocator allocator;
        qmgl::CByteArrayInputStream stream;
        stream.Open(c.file.data(), 0, c.file.size());
        qmgl::CG1MModel* model = qmgl::LoadG1MModel(&stream, device.device, &allocator, nullptr);
        EXPECT_EQ(model != nullptr, c.loads) << c.name;
        if (model != nullptr) {
            if (c.check)
                c.check(*model);
            model->ReleaseReference();
        }
        EXPECT_EQ(allocator.LiveCount(), 0) << c.name;
    }
}

}  // namespace
