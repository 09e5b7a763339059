#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "qmgl/device/texture/texture.h"
#include "qmgl/model/draw/draw_context.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "support/device/counting_model_device.h"
#include "support/model/g1a_writer.h"
#include "support/model/g1h_writer.h"
#include "support/model/g1m_writer.h"
#include "support/device/g1t_writer.h"
#include "support/package_writer.h"
#include "support/file/file_image.h"
#include "support/recording_allocator.h"
#include "system/resource/model_package_resource.h"
#include "system/resource/motion_package_resource.h"

namespace {

using testsupport::GiveImage;

using System::ModelPackageResource;
using System::MotionPackageResource;
using testsupport::BuildItemPackage;
using testsupport::BuildModelPackage;
using testsupport::ItemPackageSpec;
using testsupport::ModelPackageEntrySpec;
using testsupport::ModelPackageSpec;

std::vector<uint8_t> PackageResourceModel()
{
    return testsupport::G1MWriter().Build();
}

std::vector<uint8_t> Textures()
{
    testsupport::G1TTextureSpec texture;
    texture.pixels = testsupport::PatternBytes(4, 1);
    testsupport::G1TTextureSpec second = texture;
    return testsupport::G1TWriter().Texture(texture).Texture(second).Build();
}

std::vector<uint8_t> Morphs()
{
    return testsupport::BuildG1H(testsupport::G1HSpec{});
}

// A device, a draw context without shaders and the resource's allocator.
struct PackageResourcePackageRig {
    testsupport::CountingModelDevice device;
    testsupport::RecordingAllocator allocator;
    testsupport::RecordingAllocator images;
    qmgl::CDrawContext* drawContext = nullptr;

    PackageResourcePackageRig() { drawContext = qmgl::CDrawContext::Create(device.device, &allocator); }
    ~PackageResourcePackageRig()
    {
        if (drawContext != nullptr)
            drawContext->ReleaseReference();
    }
};

// Blob 0 model, 1 textures, 2 morphs; three names, count word 5.
ModelPackageSpec ThreeEntries()
{
    ModelPackageSpec spec;
    spec.names = {"body", "head", "hair"};
    spec.countWord = 5;
    spec.blobs = {PackageResourceModel(), Textures(), Morphs()};
    spec.entries = {ModelPackageEntrySpec{7, 0, 1, 2}, ModelPackageEntrySpec{-1, 0, -1, 2},
                    ModelPackageEntrySpec{-2, 0, 1, -1}};
    return spec;
}

TEST(ModelPackageResource, BuildsOneEntryPerNameWithItsBlobs)
{
    for (const uint32_t magic : {0x31425053u /* "SPB1" */, 0x53445031u /* "1PDS", read as "SDP1" */}) {
        SCOPED_TRACE(magic);
        PackageResourcePackageRig rig;
        ASSERT_NE(rig.drawContext, nullptr);
        ModelPackageSpec spec = ThreeEntries();
        spec.magic = magic;
        const std::vector<uint8_t> bytes = BuildModelPackage(spec).bytes;
        System::ModelPackageHeader header;
        ASSERT_TRUE(ModelPackageResource::ReadHeader(bytes.data(), bytes.size(), &header));
        EXPECT_EQ(header.countWord, 5);
        {
            ModelPackageResource resource("RES:/model/a.gmpk", &rig.allocator);
            GiveImage(&resource, &rig.images, bytes);
            resource.Build(rig.device.device, rig.drawContext);
            EXPECT_EQ(resource.image, nullptr) << "the image goes after the parse step";
            EXPECT_EQ(rig.images.LiveCount(), 0);
            ASSERT_EQ(resource.GetEntryCount(), 3u) << "the name index counts, not the count word";
            const ModelPackageResource::Entry* first = resource.GetEntry(0);
            EXPECT_EQ(first->id, 7);
            ASSERT_NE(first->model, nullptr);
            ASSERT_NE(first->textures, nullptr);
            EXPECT_NE(first->morphs, nullptr);
            ASSERT_EQ(first->textures->GetCount(), 2u);
            for (uint32_t i = 0; i < 2; ++i)
                EXPECT_EQ(first->textures->GetTexture(i)->mipBias, -2.0f) << "texture " << i;
            const ModelPackageResource::Entry* second = resource.GetEntry(1);
            EXPECT_EQ(second->id, -1);
            EXPECT_NE(second->model, nullptr);
            EXPECT_EQ(second->textures, nullptr) << "no texture key, no texture set";
            EXPECT_NE(second->morphs, nullptr) << "the model and G1H data are still built";
            EXPECT_EQ(resource.GetEntry(2)->id, 0) << "an entry without an id reads 0";
            EXPECT_EQ(resource.GetEntry(2)->morphs, nullptr);
            EXPECT_EQ(resource.GetValidEntryCount(), 2) << "id -1 stays but is not valid";
            // The name index is a copy: the image is gone.
            EXPECT_NE(resource.GetNameIndex().block, nullptr);
            EXPECT_EQ(resource.GetNameIndex().slotCount, 3u);
        }
        EXPECT_EQ(rig.allocator.LiveCount(), 1) << "only the draw context stays";
        EXPECT_TRUE(rig.device.AtZero());
    }
}

void CountMissing(uint32_t, uint32_t, void* user)
{
    ++*static_cast<int*>(user);
}

// The draw context has no shaders: binding asks for each mesh's shader and
// leaves its slot unbound; the model is kept.
TEST(ModelPackageResource, EveryModelIsBoundThroughTheDrawContext)
{
    PackageResourcePackageRig rig;
    int missing = 0;
    rig.drawContext->SetMissingShaderCallback(&CountMissing, &missing);
    ModelPackageSpec spec;
    spec.names = {"mesh", "broken"};
    testsupport::G1MOneMeshSpec mesh;
    testsupport::G1MSkeletonSpec skeleton;
    skeleton.ids = {0, 1, -1};
    skeleton.joints.resize(2);
    skeleton.joints[1].parent = 0;
    spec.blobs = {testsupport::G1MWriter()
                      .Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(skeleton))
                      .Chunk("G1MG", "4400", testsupport::G1MOneMeshGeometry(mesh))
                      .Build(),
                  {1, 2, 3, 4}};
    spec.entries = {ModelPackageEntrySpec{1, 0, -1, -1}, ModelPackageEntrySpec{2, 1, -1, 2}};
    ModelPackageResource resource("RES:/model/b.gmpk", &rig.allocator);
    GiveImage(&resource, &rig.images, BuildModelPackage(spec).bytes);
    resource.Build(rig.device.device, rig.drawContext);
    ASSERT_EQ(resource.GetEntryCount(), 2u);
    EXPECT_NE(resource.GetEntry(0)->model, nullptr);
    EXPECT_GT(missing, 0) << "the model's meshes were offered to the draw context";
    EXPECT_EQ(resource.GetEntry(1)->model, nullptr) << "a model that fails to read is null";
    EXPECT_EQ(resource.GetEntry(1)->morphs, nullptr) << "G1H data needs its model";
    EXPECT_EQ(resource.GetValidEntryCount(), 2);
}

TEST(ModelPackageResource, APackageWithoutNameIndexOrLoadedImageBuildsNothing)
{
    PackageResourcePackageRig rig;
    ModelPackageSpec spec = ThreeEntries();
    spec.withNameIndex = false;
    {
        ModelPackageResource resource("RES:/model/c.gmpk", &rig.allocator);
        GiveImage(&resource, &rig.images, BuildModelPackage(spec).bytes);
        resource.Build(rig.device.device, rig.drawContext);
        EXPECT_EQ(resource.GetEntryCount(), 0u);
        EXPECT_EQ(resource.GetNameIndex().block, nullptr);
    }
    {
        ModelPackageResource resource("RES:/model/d.gmpk", &rig.allocator);
        GiveImage(&resource, &rig.images, BuildModelPackage(ThreeEntries()).bytes);
        resource.readResult.store(System::kFileReadFailed);
        resource.Build(rig.device.device, rig.drawContext);
        EXPECT_EQ(resource.GetEntryCount(), 0u) << "a failed read builds nothing";
        EXPECT_EQ(rig.images.LiveCount(), 0);
    }
    EXPECT_EQ(rig.allocator.LiveCount(), 1);
}

// Every range the package names is checked against the image.
TEST(ModelPackageResource, RangesOutsideTheImageAreRejected)
{
    const testsupport::ModelPackageFile good = BuildModelPackage(ThreeEntries());
    const uint32_t size = static_cast<uint32_t>(good.bytes.size());
    const size_t directory = good.directoryOffset;
    struct Case {
        const char* name;
        size_t position;
        uint32_t value;
        bool headerFails;
        uint64_t models;  // models built when the header holds
    };
    const Case cases[] = {
        {"directory past the end", 12, size + 1, true, 0},
        {"name index size word past the end", good.nameIndexOffset + 12, size, true, 0},
        {"name index size word below its slots", good.nameIndexOffset + 12, 24, true, 0},
        {"model blob offset past the end", directory + 0, size, false, 0},
        {"model blob size past the end", directory + 4, size, false, 0},
        {"model blob of size 0", directory + 4, 0, false, 0},
        {"entry stride past the end", good.entryListOffset + 28, 0x40000000u, false, 0},
        {"first entry past the end", good.entryListOffset + 36, size, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ModelPackageFile file = good;
        file.Patch32(c.position, c.value);
        System::ModelPackageHeader header;
        EXPECT_EQ(ModelPackageResource::ReadHeader(file.bytes.data(), file.bytes.size(), &header), !c.headerFails);
        PackageResourcePackageRig rig;
        {
            ModelPackageResource resource("RES:/model/e.gmpk", &rig.allocator);
            GiveImage(&resource, &rig.images, file.bytes);
            resource.Build(rig.device.device, rig.drawContext);
            uint64_t models = 0;
            for (uint64_t i = 0; i < resource.GetEntryCount(); ++i)
                models += resource.GetEntry(i)->model != nullptr ? 1 : 0;
            EXPECT_EQ(models, c.models);
            if (c.headerFails) {
                EXPECT_EQ(resource.GetEntryCount(), 0u);
            }
            EXPECT_EQ(rig.images.LiveCount(), 0);
        }
        EXPECT_EQ(rig.allocator.LiveCount(), 1);
    }
}

TEST(ModelPackageResource, TruncatedHeadersLeaveNothingAllocated)
{
    PackageResourcePackageRig rig;
    const std::vector<uint8_t> bytes = BuildModelPackage(ThreeEntries()).bytes;
    for (size_t cut = 0; cut < bytes.size(); cut += 4) {
        const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        ModelPackageResource resource("RES:/model/f.gmpk", &rig.allocator);
        GiveImage(&resource, &rig.images, part);
        resource.Build(rig.device.device, rig.drawContext);
    }
    EXPECT_EQ(rig.allocator.LiveCount(), 1);
    EXPECT_EQ(rig.images.LiveCount(), 0);
    EXPECT_TRUE(rig.device.AtZero());
}

TEST(ModelPackageResource, ASecondParseReplacesTheEntries)
{
    PackageResourcePackageRig rig;
    ModelPackageResource resource("RES:/model/g.gmpk", &rig.allocator);
    GiveImage(&resource, &rig.images, BuildModelPackage(ThreeEntries()).bytes);
    resource.Build(rig.device.device, rig.drawContext);
    ModelPackageSpec one;
    one.names = {"only"};
    one.blobs = {PackageResourceModel()};
    one.entries = {ModelPackageEntrySpec{3, 0, -1, -1}};
    GiveImage(&resource, &rig.images, BuildModelPackage(one).bytes);
    resource.Build(rig.device.device, rig.drawContext);
    ASSERT_EQ(resource.GetEntryCount(), 1u);
    EXPECT_EQ(resource.GetEntry(0)->id, 3);
    EXPECT_EQ(resource.GetValidEntryCount(), 1);
    // Entries, their model and the name-index copy, plus the draw context.
    EXPECT_EQ(rig.allocator.LiveCount() > 1, true);
}

// ---- motion packages ----

struct MotionRig {
    testsupport::EngineContextScope engine;
    testsupport::RecordingAllocator allocator;
    testsupport::RecordingAllocator images;
};

std::vector<uint8_t> PackageResourceAnimation()
{
    testsupport::G1ASpec spec;
    spec.groups = {{testsupport::G1AEntrySpec{0, {0, {testsupport::ConstantCurve(1.0f)}}}}};
    return testsupport::BuildG1A(spec).bytes;
}

TEST(MotionPackageResource, ReadsEachItemFromItsRangeAndCopiesTheNames)
{
    MotionRig rig;
    ItemPackageSpec spec;
    spec.items = {PackageResourceAnimation(), {}};
    spec.nameIndex = testsupport::BuildNameIndexBlock({"walk", "run"});
    const testsupport::ItemPackageFile file = BuildItemPackage(spec);
    {
        MotionPackageResource resource("RES:/motion/a.gapk", &rig.allocator);
        GiveImage(&resource, &rig.images, file.bytes);
        resource.Parse();
        EXPECT_EQ(rig.images.LiveCount(), 0);
        ASSERT_EQ(resource.GetAnimationCount(), 2u);
        EXPECT_NE(resource.GetAnimation(0), nullptr) << "the first item's bytes";
        EXPECT_EQ(resource.GetAnimation(1), nullptr) << "an empty stream reads no animation";
        EXPECT_EQ(resource.GetNameIndex().slotCount, 2u);
        // As camera motions: the readable item has a view, the unreadable
        // one none; the table is built once and freed with the package.
        const System::ModelMotionData* cameras = resource.GetCameraMotionTable();
        ASSERT_NE(cameras, nullptr);
        ASSERT_EQ(cameras->elementCount, 2u);
        EXPECT_NE(cameras->elements[0], nullptr);
        EXPECT_EQ(cameras->elements[1], nullptr);
        EXPECT_EQ(resource.GetCameraMotionTable(), cameras);
    }
    EXPECT_EQ(rig.allocator.LiveCount(), 0);
    {
        // Without a name index nothing can be found by name: no table.
        ItemPackageSpec unnamed;
        unnamed.items = {PackageResourceAnimation()};
        MotionPackageResource resource("RES:/motion/u.gapk", &rig.allocator);
        GiveImage(&resource, &rig.images, BuildItemPackage(unnamed).bytes);
        EXPECT_EQ(resource.GetCameraMotionTable(), nullptr) << "before the parse";
        resource.Parse();
        ASSERT_EQ(resource.GetAnimationCount(), 1u);
        EXPECT_EQ(resource.GetCameraMotionTable(), nullptr);
    }
    EXPECT_EQ(rig.allocator.LiveCount(), 0);
}

TEST(MotionPackageResource, MalformedTablesBuildNothingAndBadItemsAreNull)
{
    ItemPackageSpec spec;
    spec.items = {PackageResourceAnimation(), PackageResourceAnimation()};
    spec.nameIndex = testsupport::BuildNameIndexBlock({"a", "b"});
    const testsupport::ItemPackageFile good = BuildItemPackage(spec);
    const uint32_t size = static_cast<uint32_t>(good.bytes.size());
    struct Case {
        const char* name;
        size_t position;
        uint32_t value;
        uint64_t animations;  // array length
        uint64_t built;
        bool names;
    };
    const Case cases[] = {
        {"count above 0 without an offset table", testsupport::kItemOffsetsWord, 0, 0, 0, false},
        {"count beyond the image", testsupport::kItemCountWord, 0x40000000u, 0, 0, false},
        {"offset table past the end", testsupport::kItemOffsetsWord, size, 0, 0, false},
        {"size table past the end", testsupport::kItemSizesWord, size - 4, 0, 0, false},
        {"item offset past the end", good.offsetTable + 4, size, 2, 1, true},
        {"item size past the end", good.sizeTable + 4, size, 2, 1, true},
        {"name index past the end", testsupport::kItemNameIndexWord, size, 2, 2, false},
        {"name index size word past the end", good.nameIndexOffset + 12, size, 2, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MotionRig rig;
        testsupport::ItemPackageFile file = good;
        if (c.position + 4 <= file.bytes.size())
            file.Patch32(c.position, c.value);
        {
            MotionPackageResource resource("RES:/motion/b.gapk", &rig.allocator);
            GiveImage(&resource, &rig.images, file.bytes);
            resource.Parse();
            EXPECT_EQ(resource.GetAnimationCount(), c.animations);
            uint64_t built = 0;
            for (uint64_t i = 0; i < resource.GetAnimationCount(); ++i)
                built += resource.GetAnimation(i) != nullptr ? 1 : 0;
            EXPECT_EQ(built, c.built);
            EXPECT_EQ(resource.GetNameIndex().block != nullptr, c.names);
        }
        EXPECT_EQ(rig.allocator.LiveCount(), 0);
        EXPECT_EQ(rig.images.LiveCount(), 0);
    }
}

TEST(MotionPackageResource, TruncatedFilesLeaveNothingAllocated)
{
    MotionRig rig;
    ItemPackageSpec spec;
    spec.items = {PackageResourceAnimation(), PackageResourceAnimation()};
    spec.nameIndex = testsupport::BuildNameIndexBlock({"a", "b"});
    const std::vector<uint8_t> bytes = BuildItemPackage(spec).bytes;
    for (size_t cut = 0; cut < bytes.size(); cut += 4) {
        MotionPackageResource resource("RES:/motion/c.gapk", &rig.allocator);
        GiveImage(&resource, &rig.images,
                  std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
        resource.Parse();
    }
    EXPECT_EQ(rig.allocator.LiveCount(), 0);
    EXPECT_EQ(rig.images.LiveCount(), 0);
}

}  // namespace
