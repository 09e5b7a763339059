#include "qmgl/effect/effect_model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/buffer/vertex_format.h"
#include "support/device/counting_model_device.h"
#include "support/effect/effect_data_writer.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::CEffectModel;
using testsupport::BuildEffectModel;
using testsupport::EffectModelMeshSpec;
using testsupport::EffectModelPartSpec;
using testsupport::EffectModelSpec;

class EffectModelTest : public ::testing::Test {
protected:
    CEffectModel* Load(const std::vector<uint8_t>& bytes)
    {
        qmgl::CByteArrayInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        return qmgl::LoadEffectModel(rig.device, &stream, &allocator, &rig);
    }
    // A load that must fail and leave nothing behind.
    void ExpectRefused(const std::vector<uint8_t>& bytes, const std::string& name)
    {
        CEffectModel* model = Load(bytes);
        EXPECT_EQ(model, nullptr) << name;
        if (model != nullptr)
            qmgl::CSafeResource::Release(model);
        EXPECT_TRUE(rig.AtZero()) << name;
        EXPECT_EQ(allocator.LiveCount(), 0) << name;
    }

    testsupport::CountingModelDevice rig;
    testsupport::RecordingAllocator allocator;
};

EffectModelSpec OneMesh(const std::string& version)
{
    EffectModelSpec spec;
    spec.version = version;
    spec.meshes.push_back(EffectModelMeshSpec{});
    spec.parts.push_back(EffectModelPartSpec{0, 3, 7, 8, 1, 2});
    return spec;
}

TEST_F(EffectModelTest, LoadsMeshesAndPartsOfBothVersions)
{
    for (const char* version : {"0000", "0001"}) {
        EffectModelSpec spec = OneMesh(version);
        spec.meshes[0].stride = 20;
        spec.meshes[0].vertexCount = 4;
        spec.meshes[0].indexCount = 6;
        spec.parts.push_back(EffectModelPartSpec{0, 4, 0xFFFF, 9, 3, 3});
        CEffectModel* model = Load(BuildEffectModel(spec));
        ASSERT_NE(model, nullptr) << version;
        EXPECT_EQ(model->GetReferenceCount(), 1);
        ASSERT_EQ(model->GetMeshCount(), 1u);
        ASSERT_EQ(model->GetPartCount(), 2u);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(model->GetParts()) % 16, 0u);
        const qmgl::EffectModelMesh& mesh = model->GetMeshes()[0];
        EXPECT_EQ(mesh.vertexStride, 20u);
        EXPECT_EQ(mesh.vertexOffset, 0u);
        EXPECT_EQ(mesh.indexOffset, 0u);
        EXPECT_EQ(mesh.boundFormat, 0);
        EXPECT_EQ(mesh.vertexBuffer->GetSize(), 80u);
        EXPECT_EQ(mesh.indexBuffer->GetSize(), 12u);
        // 16-bit values of the short parts arrive widened, unsigned.
        const qmgl::EffectModelPart* part = model->GetPart(1);
        EXPECT_EQ(part->mesh, &model->GetMeshes()[0]);
        const uint32_t expected[5] = {4, 0xFFFF, 9, 3, 3};
        for (uint32_t i = 0; i < 5; ++i)
            EXPECT_EQ(part->values[i], expected[i]) << version << " value " << i;
        EXPECT_EQ(model->GetPart(2), nullptr);
        // The vertex bytes went into the buffer.
        uint8_t* bytes = mesh.vertexBuffer->Lock(0);
        ASSERT_NE(bytes, nullptr);
        const std::vector<uint8_t> data = testsupport::EffectModelMeshData(spec.meshes[0], false);
        EXPECT_EQ(std::memcmp(bytes, data.data(), data.size()), 0);
        mesh.vertexBuffer->Unlock();
        qmgl::CSafeResource::Release(model);
        EXPECT_TRUE(rig.AtZero()) << version;
        EXPECT_EQ(allocator.LiveCount(), 0);
    }
}

TEST_F(EffectModelTest, FormatsHoldTheFixedInstanceElementsThenTheMeshElements)
{
    EffectModelSpec spec = OneMesh("0001");
    spec.meshes[0].elements = {{5, 0, 2, 0, 0, 0}, {7, 12, 1, 0, 5, 0}};
    CEffectModel* model = Load(BuildEffectModel(spec));
    ASSERT_NE(model, nullptr);
    const qmgl::EffectModelMesh& mesh = model->GetMeshes()[0];
    ASSERT_EQ(mesh.fullFormat->GetElementCount(), 12u);
    ASSERT_EQ(mesh.shortFormat->GetElementCount(), 7u);
    const qmgl::S_VERTEX_ELEMENT* full = mesh.fullFormat->GetElements();
    const qmgl::S_VERTEX_ELEMENT* fixed = qmgl::GetEffectModelInstanceElements();
    EXPECT_EQ(std::memcmp(full, fixed, 10 * sizeof(*full)), 0);
    EXPECT_EQ(std::memcmp(mesh.shortFormat->GetElements(), fixed, 5 * sizeof(*full)), 0);
    EXPECT_EQ(fixed[9].offset, 104);
    EXPECT_EQ(fixed[9].type, 1);
    EXPECT_EQ(fixed[3].semantic, 10);
    EXPECT_EQ(fixed[3].semanticIndex, 1);
    // The file's stream words are replaced by 0.
    EXPECT_EQ(full[10].stream, 0);
    EXPECT_EQ(full[11].stream, 0);
    EXPECT_EQ(full[11].offset, 12);
    EXPECT_EQ(full[11].semantic, 5);
    EXPECT_EQ(mesh.shortFormat->GetElements()[6].stream, 0);
    qmgl::CSafeResource::Release(model);
}

TEST_F(EffectModelTest, EqualMeshesShareTheirFormats)
{
    EffectModelSpec spec = OneMesh("0001");
    spec.meshes.push_back(EffectModelMeshSpec{});
    spec.meshes[1].seed = 9;
    CEffectModel* model = Load(BuildEffectModel(spec));
    ASSERT_NE(model, nullptr);
    const qmgl::EffectModelMesh* meshes = model->GetMeshes();
    EXPECT_EQ(meshes[0].fullFormat, meshes[1].fullFormat);
    EXPECT_EQ(meshes[0].shortFormat, meshes[1].shortFormat);
    EXPECT_NE(meshes[0].vertexBuffer, meshes[1].vertexBuffer);
    EXPECT_EQ(rig.LiveFormats(), 2);
    EXPECT_EQ(rig.LiveBuffers(), 4);
    qmgl::CSafeResource::Release(model);
    EXPECT_TRUE(rig.AtZero());
}

struct FileCase {
    const char* name;
    EffectModelSpec spec;
    bool loads;
    uint32_t fullElements = 0;   // checked when the file loads and this is not 0
    uint32_t shortElements = 0;
    uint64_t indexBytes = 0;
};

std::vector<FileCase> FileCases()
{
    std::vector<FileCase> cases;
    cases.push_back({"version 0000 parts are 16 bytes", OneMesh("0000"), true});
    cases.push_back({"version 0002 is refused", OneMesh("0002"), false});
    {
        EffectModelSpec spec = OneMesh("0001");
        spec.meshes[0].elements.assign(7, testsupport::EffectModelElementSpec{});
        cases.push_back({"seven elements are refused", spec, false});
    }
    {
        EffectModelSpec spec = OneMesh("0001");
        spec.meshes[0].elements.clear();
        cases.push_back({"no elements give 10 and 5", spec, true, 10, 5});
    }
    {
        EffectModelSpec spec = OneMesh("0001");
        spec.meshes[0].elements.assign(6, testsupport::EffectModelElementSpec{});
        cases.push_back({"six elements give 16 and 11", spec, true, 16, 11});
    }
    {
        EffectModelSpec spec = OneMesh("0001");
        spec.parts[0].mesh = 1;
        cases.push_back({"part naming the mesh count", spec, false});
    }
    cases.push_back({"no meshes and no parts", EffectModelSpec{}, true});
    for (uint32_t format : {1u, 2u}) {
        EffectModelSpec spec = OneMesh("0001");
        spec.meshes[0].indexCount = 300;
        spec.meshes[0].indexFormat = format;
        cases.push_back({format == 1 ? "16-bit indices" : "32-bit indices", spec, true, 0, 0, 300u * 2 * format});
    }
    {
        // The size wraps to 0 in 32 bits: 65,536 x 65,536.
        EffectModelSpec spec = OneMesh("0001");
        spec.meshes[0].vertexCount = 0x10000;
        spec.meshes[0].stride = 0x10000;
        spec.meshes[0].vertexBytesOverride = 0;
        cases.push_back({"vertex size overflowing 32 bits", spec, false});
    }
    {
        EffectModelSpec spec = OneMesh("0001");
        spec.meshes[0].indexCount = 0x40000000;
        spec.meshes[0].indexFormat = 2;
        spec.meshes[0].indexBytesOverride = 0;
        cases.push_back({"index size overflowing 32 bits", spec, false});
    }
    {
        EffectModelSpec spec = OneMesh("0001");
        spec.parts[0].firstIndex = 2;
        spec.parts[0].indexCount = 2;
        cases.push_back({"part indices past the mesh's", spec, false});
    }
    {
        EffectModelSpec spec = OneMesh("0001");
        spec.parts[0].firstIndex = 0xFFFFFFFF;
        spec.parts[0].indexCount = 4;
        cases.push_back({"part index range wrapping 32 bits", spec, false});
    }
    {
        EffectModelSpec spec = OneMesh("0001");
        spec.parts[0].firstIndex = 1;
        spec.parts[0].indexCount = 2;
        cases.push_back({"part ending at the last index", spec, true});
    }
    {
        EffectModelSpec spec = OneMesh("0001");
        spec.meshes[0].elements[0].semantic = 200;
        cases.push_back({"element the device refuses", spec, false});
    }
    return cases;
}

TEST_F(EffectModelTest, FilesLoadOrAreRefusedWithNothingLeft)
{
    for (const FileCase& c : FileCases()) {
        const std::vector<uint8_t> bytes = BuildEffectModel(c.spec);
        if (!c.loads) {
            ExpectRefused(bytes, c.name);
            continue;
        }
        CEffectModel* model = Load(bytes);
        ASSERT_NE(model, nullptr) << c.name;
        EXPECT_EQ(model->GetMeshCount(), c.spec.meshes.size()) << c.name;
        EXPECT_EQ(model->GetPartCount(), c.spec.parts.size()) << c.name;
        if (c.fullElements != 0) {
            EXPECT_EQ(model->GetMeshes()[0].fullFormat->GetElementCount(), c.fullElements) << c.name;
            EXPECT_EQ(model->GetMeshes()[0].shortFormat->GetElementCount(), c.shortElements) << c.name;
        }
        if (c.indexBytes != 0) {
            EXPECT_EQ(model->GetMeshes()[0].indexBuffer->GetSize(), c.indexBytes) << c.name;
        }
        qmgl::CSafeResource::Release(model);
        EXPECT_TRUE(rig.AtZero()) << c.name;
        EXPECT_EQ(allocator.LiveCount(), 0) << c.name;
    }
}

TEST_F(EffectModelTest, EveryTruncationIsRefusedWithNothingLeft)
{
    for (const char* version : {"0000", "0001"}) {
        EffectModelSpec spec = OneMesh(version);
        spec.meshes.push_back(EffectModelMeshSpec{});
        spec.meshes[1].elements.push_back({0, 12, 4, 0, 3, 0});
        spec.meshes[1].indexFormat = 2;
        spec.parts.push_back(EffectModelPartSpec{1, 3, 0, 0, 0, 3});
        std::vector<size_t> boundaries;
        const std::vector<uint8_t> bytes = BuildEffectModel(spec, &boundaries);
        ASSERT_FALSE(boundaries.empty());
        for (size_t end : boundaries) {
            for (size_t cut : {end, end - 1}) {
                if (cut >= bytes.size())
                    continue;
                const std::vector<uint8_t> shorter(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
                ExpectRefused(shorter, std::string(version) + " cut at " + std::to_string(cut));
            }
        }
        CEffectModel* whole = Load(bytes);
        ASSERT_NE(whole, nullptr);
        qmgl::CSafeResource::Release(whole);
    }
}

TEST_F(EffectModelTest, BufferDataPastTheFileIsRefusedBeforeABufferIsAskedFor)
{
    struct Case {
        const char* name;
        void (*change)(EffectModelMeshSpec&);
    };
    const Case cases[] = {
        {"64 MiB of vertices and none written",
         [](EffectModelMeshSpec& m) {
             m.vertexCount = 0x100000;
             m.stride = 64;
             m.vertexBytesOverride = 0;
         }},
        {"64 MiB of indices and none written",
         [](EffectModelMeshSpec& m) {
             m.indexCount = 0x1000000;
             m.indexFormat = 2;
             m.indexBytesOverride = 0;
         }},
        // The file ends one byte into the indices, after whole vertices.
        {"indices one byte short", [](EffectModelMeshSpec& m) { m.indexBytesOverride = 5; }},
    };
    for (const Case& c : cases) {
        EffectModelSpec spec;
        spec.meshes.push_back(EffectModelMeshSpec{});
        c.change(spec.meshes[0]);
        rig.creations = 0;
        ExpectRefused(BuildEffectModel(spec), c.name);
        EXPECT_EQ(rig.creations, 0) << c.name;
    }
}

TEST_F(EffectModelTest, AFailedBufferCreationGivesBackEverything)
{
    EffectModelSpec spec = OneMesh("0001");
    spec.meshes.push_back(EffectModelMeshSpec{});
    spec.meshes[1].elements.push_back({0, 12, 4, 0, 3, 0});
    const std::vector<uint8_t> bytes = BuildEffectModel(spec);
    for (int32_t step = 0; step < 4; ++step) {
        rig.failCreation = step;
        rig.creations = 0;
        ExpectRefused(bytes, "creation " + std::to_string(step));
    }
    rig.failCreation = -1;
}

TEST_F(EffectModelTest, AFailedAllocationGivesBackEverything)
{
    EffectModelSpec spec = OneMesh("0001");
    spec.meshes.push_back(EffectModelMeshSpec{});
    const std::vector<uint8_t> bytes = BuildEffectModel(spec);
    // The resource block and the index-count table.
    for (int32_t passes = 0; passes < 2; ++passes) {
        allocator.FailAfter(passes, 1);
        ExpectRefused(bytes, "allocation " + std::to_string(passes));
    }
    // Formats and buffer objects come from the device's allocator.
    for (int32_t passes = 0; passes < 6; ++passes) {
        rig.deviceAllocator.FailAfter(passes, 1);
        CEffectModel* model = Load(bytes);
        rig.deviceAllocator.FailNext(0);
        if (model != nullptr) {
            qmgl::CSafeResource::Release(model);
            continue;
        }
        EXPECT_TRUE(rig.AtZero()) << "device allocation " << passes;
        EXPECT_EQ(allocator.LiveCount(), 0);
    }
}

TEST_F(EffectModelTest, RefusesMissingArguments)
{
    const std::vector<uint8_t> bytes = BuildEffectModel(OneMesh("0001"));
    qmgl::CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    EXPECT_EQ(qmgl::LoadEffectModel(rig.device, nullptr, &allocator, nullptr), nullptr);
    EXPECT_EQ(qmgl::LoadEffectModel(nullptr, &stream, &allocator, nullptr), nullptr);
    // The default creator and the engine context's allocator.
    CEffectModel* model = qmgl::LoadEffectModel(rig.device, &stream, nullptr, nullptr);
    ASSERT_NE(model, nullptr);
    qmgl::CSafeResource::Release(model);
    EXPECT_TRUE(rig.AtZero());
}

}  // namespace
