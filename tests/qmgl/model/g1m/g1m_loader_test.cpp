#include "qmgl/model/g1m/g1m_loader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/name_hash.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/buffer/vertex_format.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/g1m/g1m_load_callbacks.h"
#include "qmgl/model/g1m_fixture.h"

namespace {

using namespace g1mtest;
using testsupport::G1MWriter;

// A loader run on the GPU stand-in with a model allocator of its own.
struct LoadRig {
    devicetest::DeviceRig device;
    testsupport::RecordingAllocator allocator;
    uint32_t liveBefore = device.hostDevice->LiveObjectCount();

    qmgl::CG1MModel* Load(const std::vector<uint8_t>& file, qmgl::IG1MLoadCallbacks* callbacks = nullptr)
    {
        qmgl::CByteArrayInputStream stream;
        stream.Open(file.data(), 0, file.size());
        return qmgl::LoadG1MModel(&stream, device.device, &allocator, callbacks);
    }
    // Nothing of a failed or released load may remain.
    void ExpectNothingLeft(const std::string& name)
    {
        EXPECT_EQ(allocator.LiveCount(), 0) << name;
        EXPECT_EQ(device.hostDevice->LiveObjectCount(), liveBefore) << name;
    }
};

TEST(G1MLoader, FullModelMatchesTheFile)
{
    LoadRig rig;
    qmgl::CG1MModel* model = rig.Load(FullModel().Build());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(rig.allocator.LiveCount(), 1);  // the whole record is one block
    EXPECT_EQ(model->GetReferenceCount(), 1);
    EXPECT_EQ(model->GetInstanceCapacity(), 1);
    EXPECT_EQ(model->GetExtraStreamState(), -1);

    // Skeletons.
    const qmgl::S_G1M_SKELETON_TABLE& skeletons = *model->GetSkeletons();
    ASSERT_EQ(skeletons.count, 2u);
    const qmgl::S_G1M_SKELETON& first = *skeletons[0].header;
    EXPECT_EQ(first.jointCount, 2);
    EXPECT_EQ(first.idCount, 3);
    EXPECT_EQ(first.totalJointCount, 2);
    EXPECT_EQ(first.Ids()[2], -1);
    EXPECT_EQ(skeletons[0].joints[0].position[0], 5.0f);
    EXPECT_EQ(skeletons[0].joints[1].parent, 0);
    EXPECT_EQ(skeletons[0].joints[1].position[1], 2.0f);
    EXPECT_EQ(skeletons[1].header->totalJointCount, 3);  // 1 + (0xFFFF - 0xFFFD)
    EXPECT_EQ(skeletons[1].header->Ids()[2], static_cast<int16_t>(0xFFFD));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(skeletons[1].joints) % 16, 0u);

    // Matrices.
    ASSERT_EQ(model->GetMatrices()->count, 2u);
    EXPECT_EQ((*model->GetMatrices())[1][12], 4.0f);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(model->GetMatrices()->Items()) % 16, 0u);

    // Geometry.
    EXPECT_EQ(model->GetBoundsMinimum()[2], -3.0f);
    EXPECT_EQ(model->GetBoundsMaximum()[1], 2.0f);
    EXPECT_EQ(model->GetBoundsMaximum()[3], 1.0f);
    ASSERT_EQ(model->GetInputFormats()->count, 1u);
    EXPECT_EQ((*model->GetInputFormats())[0].bytes[62], 62);
    const qmgl::S_G1M_MATERIAL& material = (*model->GetMaterials())[0];
    EXPECT_EQ(material.textureCount, 1);
    EXPECT_EQ(material.a, 5);
    EXPECT_EQ(material.b, 6);
    EXPECT_EQ(material.textures[0].index, 3);
    EXPECT_EQ(material.textures[0].words[4], 0x55);
    const qmgl::S_G1M_PARAM_LIST& params = *(*model->GetParamLists())[0];
    ASSERT_EQ(params.count, 2u);
    EXPECT_STREQ(params[0].name, "fBW");
    EXPECT_EQ(params[0].c, 0x00070002u);  // low half 2 for "fBW"
    EXPECT_EQ(params[0].dataSize, 8u);
    EXPECT_EQ(At<float>(params[0].data, 4), 0.25f);
    EXPECT_STREQ(params[1].name, "tex");
    EXPECT_EQ(params[1].c, 0u);
    EXPECT_EQ(At<uint32_t>(params[1].data, 0), 0xABCDu);
    EXPECT_GT(params[1].data, params[0].data);  // type 4 from the top of the region
    const qmgl::S_G1M_BUFFER& buffer = (*model->GetVertexBuffers())[0];
    EXPECT_EQ(buffer.stride, 12u);
    ASSERT_NE(buffer.buffer, nullptr);
    EXPECT_EQ(buffer.buffer->GetSize(), 36u);
    const qmgl::S_G1M_LAYOUT& layout = *(*model->GetVertexLayouts())[0];
    EXPECT_EQ(layout.streamCount, 1u);
    EXPECT_EQ(layout.BufferIndices()[0], 0u);
    EXPECT_NE(layout.format, nullptr);
    const qmgl::S_G1M_JOINT_MAP& map = *(*model->GetJointMaps())[0];
    ASSERT_EQ(map.count, 2u);
    EXPECT_EQ(map[1].joint, 0x80000001u);
    EXPECT_EQ(map[1].b, 10u);
    ASSERT_NE((*model->GetIndexBuffers())[0].buffer, nullptr);
    EXPECT_EQ((*model->GetIndexBuffers())[0].buffer->GetIndexCount(), 3u);
    EXPECT_EQ(model->GetMaxInstanceCount(), 0xFFFFFFFFu / 3);
    const qmgl::S_G1M_SUBMESH& submesh = *(*model->GetSubmeshes())[0];
    EXPECT_EQ(submesh.value16, 0x99u);
    ASSERT_EQ(submesh.rangeCount, 1u);
    EXPECT_EQ(submesh.Ranges()[0].primitive, 4u);
    EXPECT_EQ(submesh.Ranges()[0].indexCount, 3u);
    const qmgl::S_G1M_MESH_DIRECTORY& directory = *model->GetMeshGroups();
    ASSERT_EQ(directory.groupCount, 1u);
    EXPECT_EQ(directory.listCount[0], 1u);
    EXPECT_EQ(directory.listCount[1], 0u);
    const qmgl::S_G1M_MESH_GROUP& group = *directory.firstGroup[0][0];
    EXPECT_EQ(group.skeleton, skeletons[0].header);
    EXPECT_EQ(group.paletteSize, 2u);
    const qmgl::S_G1M_MESH& mesh = *group.Entries()[0];
    EXPECT_EQ(mesh.nameHash, qmgl::HashName("MeshShader_ABCDE", 33));
    EXPECT_EQ(mesh.shaderSlot, -1);
    EXPECT_EQ(mesh.kind, 1);
    EXPECT_EQ(mesh.c, 2);
    EXPECT_EQ(mesh.e, 5);
    EXPECT_EQ(mesh.paletteOffset, 0u);
    EXPECT_EQ(mesh.Submeshes()[0], 0u);

    // Collision.
    const uint8_t* shapes = model->GetCollisionShapeGroups();
    ASSERT_NE(shapes, nullptr);
    EXPECT_EQ(At<uint32_t>(shapes, 0), 1u);
    EXPECT_EQ(At<uint32_t>(shapes, 8), 7u);
    EXPECT_EQ(At<uint32_t>(shapes, 12), 2u);
    const uint8_t* box = Pointer(shapes, 16);
    EXPECT_EQ(At<float>(box, 32), 3.0f);  // axis scaled to its extent
    EXPECT_EQ(At<float>(box, 52), 1.0f);
    EXPECT_EQ(At<float>(box, 72), 1.0f);
    EXPECT_EQ(At<uint16_t>(box, 96), 0x1234);
    EXPECT_EQ(At<float>(box + 112, 32), 2.0f);  // type 2 keeps its axes
    const uint8_t* blobs = model->GetCollisionBlobs();
    ASSERT_NE(blobs, nullptr);
    EXPECT_EQ(At<uint32_t>(blobs, 0), 1u);
    EXPECT_EQ(At<uint32_t>(Pointer(blobs, 8), 8), 0xB10Bu);

    // Extra.
    ASSERT_NE(model->GetExtra(1), nullptr);
    EXPECT_EQ(At<uint32_t>(model->GetExtra(1), 0), 1u);
    EXPECT_EQ(At<uint32_t>(model->GetExtra(1), 4), 1u);  // a negative first word
    EXPECT_EQ(At<int32_t>(Pointer(model->GetExtra(1), 8), 0), -1);
    EXPECT_EQ(model->GetExtra(2)[8], 26);

    // Cloth kinds 1-5.
    const uint8_t* cloth1 = model->GetCloth(1) + 8;
    EXPECT_EQ(Pointer(cloth1, 120)[0], 1);
    EXPECT_EQ(Pointer(cloth1, 128)[23], 2);
    EXPECT_EQ(Pointer(cloth1, 136)[47], 3);
    EXPECT_EQ(Pointer(cloth1, 144)[0], 4);
    EXPECT_EQ(Pointer(cloth1, 152)[0], 5);
    const uint8_t* cloth2 = model->GetCloth(2) + 8;
    EXPECT_EQ(At<uint32_t>(cloth2, 84), 0x32u);  // moved words
    EXPECT_EQ(Pointer(cloth2, 96)[31], 6);
    EXPECT_EQ(Pointer(cloth2, 104)[0], 7);
    const uint8_t* cloth3 = model->GetCloth(3) + 8;
    EXPECT_EQ(At<uint32_t>(cloth3, 28), 0u);
    EXPECT_EQ(Pointer(cloth3, 216), nullptr);
    EXPECT_EQ(At<uint32_t>(Pointer(cloth3, 256), 4), 1u);  // one range {0, C1 - 1}
    EXPECT_EQ(Pointer(cloth3, 264)[11], 10);
    EXPECT_EQ(Pointer(cloth3, 272), nullptr);
    const uint8_t* cloth4 = model->GetCloth(4) + 8;
    EXPECT_EQ(cloth4[40], 0x40);
    EXPECT_EQ(cloth4[103], 0x40);
    EXPECT_EQ(At<uint32_t>(Pointer(cloth4, 104), 4), 0xB4u);  // the block kept whole
    EXPECT_EQ(Pointer(cloth4, 128)[27], 13);
    const uint8_t* item = Pointer(cloth4, 152);
    EXPECT_EQ(At<uint16_t>(item, 6), 12);
    EXPECT_EQ(At<uint32_t>(Pointer(item, 8), 0), 0x17E4u);
    const uint8_t* cloth5 = model->GetCloth(5);
    EXPECT_EQ(At<uint32_t>(cloth5, 0), 1u);
    const uint8_t* record5 = Pointer(cloth5 + 8, 40);
    EXPECT_EQ(At<uint32_t>(record5, 4), 3u);   // flag bit 2 cleared
    EXPECT_EQ(At<uint32_t>(record5, 40), 0u);  // word 40 cleared
    EXPECT_EQ(At<uint32_t>(Pointer(record5, 48), 4), 0xB1u);
    const uint8_t* entry72 = Pointer(record5, 128);
    EXPECT_EQ(At<float>(entry72, 20), 4.0f);
    EXPECT_EQ(At<uint32_t>(entry72, 24), 0u);  // widened with zeros
    EXPECT_EQ(Pointer(record5, 144), nullptr);

    // Cloth vertex sets and cloth sets.
    EXPECT_EQ(Pointer(model->GetClothVertexSets() + 8, 144)[0], 20);
    const uint8_t* clothSet = model->GetClothSets() + 8;
    EXPECT_EQ(Pointer(clothSet, 208)[0], 23);
    EXPECT_EQ(At<uint32_t>(Pointer(clothSet, 248), 4), 2u);  // {0, w8 - 1}

    // Soft bodies.
    uint8_t* const* soft = model->GetSoftBodies();
    ASSERT_NE(soft, nullptr);
    const uint8_t* body = soft[0] + 8;
    EXPECT_EQ(At<uint32_t>(body, 36), 2u);  // the sub-record's 1.0 sets bit 1
    EXPECT_EQ(At<uint32_t>(body, 44), 1u);
    EXPECT_EQ(At<uint32_t>(Pointer(body, 48), 0), 1u);
    const uint8_t* sub = Pointer(body, 56);
    EXPECT_EQ(At<float>(sub, 0), 1.0f);
    EXPECT_EQ(At<uint32_t>(sub, 40), 0x100u + 13);  // old 52
    EXPECT_EQ(At<uint32_t>(sub, 44), 0x100u + 10);  // old 40
    EXPECT_EQ(At<uint32_t>(sub, 88), 0x100u + 15);  // old 60
    EXPECT_EQ(At<float>(sub, 64), 0.8f);
    EXPECT_EQ(At<float>(sub, 72), 2.0f);
    const uint8_t* item104 = Pointer(body, 64);
    EXPECT_EQ(At<uint32_t>(item104, 40), 3u);
    EXPECT_EQ(At<int32_t>(item104, 48), -1);
    EXPECT_EQ(item104[72], 0x33);
    const uint8_t* item40 = Pointer(body, 72);
    EXPECT_EQ(At<uint32_t>(item40, 12), 7u);
    EXPECT_EQ(At<int32_t>(item40, 16), -1);
    EXPECT_EQ(At<uint32_t>(Pointer(Pointer(body, 80), 0), 8), 0x7Au);
    EXPECT_EQ(Pointer(body, 88)[0], 24);
    EXPECT_EQ(Pointer(body, 96), nullptr);
    EXPECT_EQ(Pointer(body, 136), nullptr);
    const uint8_t* links = soft[1] + 8;
    EXPECT_EQ(Pointer(links, 24)[71], 25);

    // Hair.
    const uint8_t* hair = model->GetHairSets() + 8;
    EXPECT_EQ(At<uint32_t>(hair, 48), 33u);
    EXPECT_EQ(At<uint32_t>(hair, 64), 0x20u);
    EXPECT_EQ(At<float>(hair, 56), -1.0f);
    EXPECT_EQ(At<uint32_t>(hair, 52), 2u);
    EXPECT_EQ(At<uint32_t>(Pointer(hair, 88), 0), 0xBEEFu);
    EXPECT_EQ(At<float>(Pointer(hair, 96), 20), 1.0f);
    const uint8_t* strand = Pointer(hair, 80);
    EXPECT_EQ(At<float>(strand, 28), -1.0f);
    EXPECT_NEAR(At<float>(strand, 32), 0.0f, 1e-6f);
    EXPECT_NEAR(At<float>(strand, 36), 1.0f, 1e-6f);
    EXPECT_NEAR(At<float>(strand, 40), 0.0f, 1e-6f);

    model->ReleaseReference();
    rig.ExpectNothingLeft("released model");
}

TEST(G1MLoader, StagingAndLockPathsFillTheSameBuffers)
{
    LoadRig rig;
    testsupport::RecordingAllocator staging;
    qmgl::CG1MDefaultLoadCallbacks withStaging(&staging);
    qmgl::CG1MDefaultLoadCallbacks throughLocks(nullptr);
    const std::vector<uint8_t> file = FullModel().Build();
    for (qmgl::IG1MLoadCallbacks* callbacks : {static_cast<qmgl::IG1MLoadCallbacks*>(&withStaging),
                                               static_cast<qmgl::IG1MLoadCallbacks*>(&throughLocks),
                                               static_cast<qmgl::IG1MLoadCallbacks*>(nullptr)}) {
        qmgl::CG1MModel* model = rig.Load(file, callbacks);
        ASSERT_NE(model, nullptr);
        qmgl::CVertexBuffer* buffer = (*model->GetVertexBuffers())[0].buffer;
        const uint8_t* bytes = buffer->Lock(0);
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(At<float>(bytes, 12), 1.0f);  // vertex 1's x
        EXPECT_EQ(At<float>(bytes, 20), 1.0f);
        buffer->Unlock();
        model->ReleaseReference();
    }
    EXPECT_EQ(staging.LiveCount(), 0);
    rig.ExpectNothingLeft("both paths");
}

}  // namespace

namespace {

TEST(G1MModel, CloneSharesTablesAndHoldsItsSource)
{
    LoadRig rig;
    qmgl::CG1MModel* model = rig.Load(FullModel().Build());
    ASSERT_NE(model, nullptr);
    qmgl::CVertexBuffer* buffer = (*model->GetVertexBuffers())[0].buffer;
    const int32_t bufferCount = buffer->GetReferenceCount();
    qmgl::CG1MModel* clone = model->Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(rig.allocator.LiveCount(), 2);
    EXPECT_EQ(clone->GetSource(), model);
    EXPECT_EQ(model->GetReferenceCount(), 2);
    EXPECT_EQ(buffer->GetReferenceCount(), bufferCount + 1);
    EXPECT_EQ(clone->GetMeshGroups(), model->GetMeshGroups());
    EXPECT_EQ(clone->GetVertexLayouts(), model->GetVertexLayouts());
    EXPECT_EQ(clone->GetCloth(4), model->GetCloth(4));
    EXPECT_EQ(clone->GetSoftBodies(), model->GetSoftBodies());
    EXPECT_EQ(clone->GetCloth(5), nullptr);
    EXPECT_EQ(clone->GetCollisionBlobs(), nullptr);
    EXPECT_EQ(clone->GetBoundsMinimum()[2], -3.0f);

    // The source outlives its release while the clone holds it.
    model->ReleaseReference();
    EXPECT_EQ(rig.allocator.LiveCount(), 2);
    EXPECT_EQ((*clone->GetVertexLayouts())[0]->format->GetReferenceCount(), 2);
    clone->ReleaseReference();
    rig.ExpectNothingLeft("clone and source released");
}

TEST(G1MModel, TableCopiesAreWhole)
{
    LoadRig rig;
    qmgl::CG1MModel* model = rig.Load(FullModel().Build());
    ASSERT_NE(model, nullptr);
    testsupport::RecordingAllocator copies;
    qmgl::S_G1M_MATRIX_TABLE* matrices = qmgl::CG1MModel::CopyMatrices(model->GetMatrices(), &copies);
    qmgl::S_G1M_MATERIAL_TABLE* materials = qmgl::CG1MModel::CopyMaterials(model->GetMaterials(), &copies);
    ASSERT_NE(matrices, nullptr);
    ASSERT_NE(materials, nullptr);
    EXPECT_EQ(copies.GetAllocationSize(matrices), 16 + 2 * 64);
    EXPECT_EQ(std::memcmp(matrices, model->GetMatrices(), 16 + 2 * 64), 0);
    EXPECT_EQ(std::memcmp(materials, model->GetMaterials(), 8 + 200), 0);
    copies.Free(matrices);
    copies.Free(materials);
    copies.FailNext(1);
    EXPECT_EQ(qmgl::CG1MModel::CopyMatrices(model->GetMatrices(), &copies), nullptr);
    model->ReleaseReference();
}

}  // namespace
