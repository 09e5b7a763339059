#include "game/stage/model/stage_model_node.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/package_writer.h"
#include "support/recording_allocator.h"
#include "support/game/sod_writer.h"

namespace {

using Stage::StageModelNode;
using testsupport::SodSpec;

// Three model rows: a model with two instances, a marker (model index -1)
// with one, and a model the package will not supply; four instances.
SodSpec ThreeModels()
{
    SodSpec spec;
    spec.modelCount = 2;
    testsupport::SodModelRow tree;
    tree.name = "tree01";
    tree.firstInstance = 0;
    tree.endInstance = 2;
    tree.modelIndex = 0;
    testsupport::SodModelRow marker;
    marker.name = "mk_box";
    marker.firstInstance = 2;
    marker.endInstance = 3;
    marker.modelIndex = -1;
    marker.withMarker = true;
    marker.markerKind = 16.5f;
    marker.markerSize[0] = 2.0f;
    marker.markerSize[1] = 3.0f;
    marker.markerSize[2] = 4.0f;
    testsupport::SodModelRow rock;
    rock.name = "rock";
    rock.firstInstance = 3;
    rock.endInstance = 4;
    rock.modelIndex = 1;
    spec.models = {tree, marker, rock};
    spec.instances = {{"tree_a", 0, 0, 0x0301u, 0}, {"tree_b", 1, 0, 0, 0}, {"box", 0, 1, 0, -1},
                      {"rock_a", 0, 2, 0, 1}};
    return spec;
}

// The node reads the image in place: keep it word-aligned and alive.
struct StageModelNodeImage {
    explicit StageModelNodeImage(const std::vector<uint8_t>& bytes) : words((bytes.size() + 3) / 4, 0u)
    {
        if (!bytes.empty())
            std::memcpy(words.data(), bytes.data(), bytes.size());
        size = bytes.size();
    }
    const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(words.data()); }
    std::vector<uint32_t> words;
    uint64_t size;
};

TEST(StageModelNode, ReadsRowsNamesRecordsAndMarkers)
{
    const StageModelNodeImage image(testsupport::BuildStageObjectFile(ThreeModels()));
    StageModelNode node;
    node.Parse(image.data(), image.size);

    EXPECT_EQ(node.ModelTable().rowCount, 3u);
    EXPECT_EQ(node.InstanceTable().rowCount, 4u);
    EXPECT_EQ(node.GetModelCount(), 2);
    EXPECT_EQ(node.GetRowName(1), "mk_box");
    EXPECT_TRUE(node.IsRowNamed(2, "rock"));
    EXPECT_FALSE(node.IsRowNamed(2, "roc"));
    EXPECT_EQ(node.GetRowName(3), "");

    const StageModelNode::InstanceRow b = node.FindInstanceByName("tree_b");
    ASSERT_NE(b.record, nullptr);
    EXPECT_EQ(b.row, 1u);
    EXPECT_EQ(b.record->entryIndex, 1u);
    EXPECT_EQ(node.FindInstanceByName("rock_a").row, 3u);
    EXPECT_EQ(node.FindInstanceByName("tree_a").record->flags, 0x0301u);
    EXPECT_EQ(node.FindInstanceByName("nobody").record, nullptr);

    const StageModelNode::ModelRow rock = node.FindModelRowByName("rock");
    ASSERT_NE(rock.record, nullptr);
    EXPECT_EQ(rock.row, 2u);
    uint32_t first = 0;
    uint32_t end = 0;
    ASSERT_TRUE(node.GetInstanceRange(rock.record, &first, &end));
    EXPECT_EQ(first, 3u);
    EXPECT_EQ(end, 4u);

    const Stage::StageMarkerRecord* marker = node.GetMarkerRecord(1);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(static_cast<int>(marker->kind), 16);
    EXPECT_FLOAT_EQ(marker->size[2], 4.0f);
    EXPECT_EQ(node.GetMarkerRecord(0), nullptr);

    ASSERT_NE(node.GetTransform(3), nullptr);
    EXPECT_FLOAT_EQ(node.GetTransform(3)->matrix[12], 3.0f);
    EXPECT_EQ(node.GetTransform(4), nullptr);
}

TEST(StageModelNode, ModelPairsAreCheckedAgainstCountAndArray)
{
    const StageModelNodeImage image(testsupport::BuildStageObjectFile(ThreeModels()));
    StageModelNode node;
    node.Parse(image.data(), image.size);
    const StageModelNode::ModelRow tree = node.GetModelRow(0);
    const StageModelNode::ModelRow marker = node.GetModelRow(1);
    const StageModelNode::ModelRow rock = node.GetModelRow(2);
    EXPECT_EQ(node.GetModelPair(tree.record), nullptr);  // no array yet

    Stage::StageModelResourcePair pairs[1] = {{nullptr, nullptr}};
    node.SetModelArray(pairs, 1, nullptr, nullptr);
    EXPECT_EQ(node.GetModelPair(tree.record), &pairs[0]);
    EXPECT_EQ(node.GetModelPair(marker.record), nullptr);
    EXPECT_EQ(node.GetModelPair(rock.record), nullptr);  // index 1 is past the pairs held
}

TEST(StageModelNode, SecondParseResetsAndMissingPartsReadAsNone)
{
    const StageModelNodeImage full(testsupport::BuildStageObjectFile(ThreeModels()));
    SodSpec bare = ThreeModels();
    bare.withInstanceTable = false;
    bare.withTransforms = false;
    bare.models.resize(1);
    const StageModelNodeImage partial(testsupport::BuildStageObjectFile(bare));

    StageModelNode node;
    node.Parse(full.data(), full.size);
    node.Parse(partial.data(), partial.size);
    EXPECT_EQ(node.ModelTable().rowCount, 1u);
    EXPECT_EQ(node.InstanceTable().rowCount, 0u);
    EXPECT_EQ(node.GetInstanceRow(0).record, nullptr);
    EXPECT_EQ(node.FindInstanceByName("tree_a").record, nullptr);
    EXPECT_EQ(node.GetTransform(0), nullptr);
    uint32_t first = 0;
    uint32_t end = 0;
    EXPECT_FALSE(node.GetInstanceRange(node.GetModelRow(0).record, &first, &end));

    // Not a keyed table: the node stays empty.
    StageModelNode other;
    std::vector<uint8_t> junk = testsupport::BuildStageObjectFile(ThreeModels());
    junk[8] = 'X';
    const StageModelNodeImage bad(junk);
    other.Parse(bad.data(), bad.size);
    EXPECT_EQ(other.ModelTable().rowCount, 0u);
    EXPECT_EQ(other.FindModelRowByName("rock").record, nullptr);
}

TEST(StageModelNode, OutOfRangeFileValuesReadAsNone)
{
    SodSpec spec = ThreeModels();
    // Map values: "tree_a" -> 0 -> row 9 (past the table); "tree_b" -> 1 -> row 1.
    spec.instanceMap = {9u, 1u, 2u, 3u};
    spec.models[0].endInstance = 7;  // past the instance rows
    spec.models[2].firstInstance = -1;
    const StageModelNodeImage image(testsupport::BuildStageObjectFile(spec));
    StageModelNode node;
    node.Parse(image.data(), image.size);
    EXPECT_EQ(node.FindInstanceByName("tree_a").record, nullptr);
    EXPECT_EQ(node.FindInstanceByName("tree_b").row, 1u);
    uint32_t first = 0;
    uint32_t end = 0;
    EXPECT_FALSE(node.GetInstanceRange(node.GetModelRow(0).record, &first, &end));
    EXPECT_FALSE(node.GetInstanceRange(node.GetModelRow(2).record, &first, &end));
    EXPECT_TRUE(node.GetInstanceRange(node.GetModelRow(1).record, &first, &end));

    // A range over an instance row without a record is refused, so that
    // each row of a range the node hands out gives a record.
    SodSpec holed = ThreeModels();
    holed.instances[3].withRecord = false;
    const StageModelNodeImage holedImage(testsupport::BuildStageObjectFile(holed));
    StageModelNode holedNode;
    holedNode.Parse(holedImage.data(), holedImage.size);
    ASSERT_EQ(holedNode.GetInstanceRow(3).record, nullptr);
    EXPECT_FALSE(holedNode.GetInstanceRange(holedNode.GetModelRow(2).record, &first, &end)) << "row 3";
    EXPECT_TRUE(holedNode.GetInstanceRange(holedNode.GetModelRow(0).record, &first, &end)) << "rows 0-1";

    // Every truncation of the file parses and answers without reading past it.
    const std::vector<uint8_t> bytes = testsupport::BuildStageObjectFile(ThreeModels());
    for (size_t cut = 0; cut < bytes.size(); cut += 7) {
        const StageModelNodeImage part(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
        StageModelNode truncated;
        truncated.Parse(part.data(), cut);
        for (uint32_t row = 0; row < 4; ++row) {
            truncated.GetModelRow(row);
            truncated.GetInstanceRow(row);
            truncated.GetRowName(row);
            truncated.GetMarkerRecord(row);
            truncated.GetTransform(row);
        }
        truncated.FindInstanceByName("rock_a");
        truncated.FindModelRowByName("rock");
    }
}

}  // namespace

namespace {

// Hands out distinct fake resources and records what it was given: the
// first byte of each file. Resources are never dereferenced by the node
// while the test holds the array (TakeModelArray).
class CountingBuilder final : public Stage::StageModelDataResource::graphics_data_builder {
public:
    qmgl::CG1MModel* BuildModel(const uint8_t* data, uint64_t size) override
    {
        models.push_back(size > 0 ? data[0] : 0);
        return reinterpret_cast<qmgl::CG1MModel*>(&storage[models.size()]);
    }
    qmgl::CTextureSet* BuildTexture(const uint8_t* data, uint64_t size) override
    {
        textures.push_back(size > 0 ? data[0] : 0);
        return reinterpret_cast<qmgl::CTextureSet*>(&storage[8 + textures.size()]);
    }
    std::vector<uint8_t> models;
    std::vector<uint8_t> textures;
    uint8_t storage[32] = {};
};

std::vector<uint8_t> Blob(uint8_t tag)
{
    return std::vector<uint8_t>(16, tag);
}

TEST(StageModelNode, BuildModelsMakesAPairPerModelRowFromThePackage)
{
    SodSpec spec = ThreeModels();
    spec.modelCount = 3;  // one more than the rows with a model: the array stops at the rows
    const StageModelNodeImage objects(testsupport::BuildStageObjectFile(spec));

    for (const bool withShared : {true, false}) {
        testsupport::ModelPackageSpec package;
        package.names = {"_shared", "tree01"};
        package.blobs = {Blob(0xA0), Blob(0xB1), Blob(0xC1)};
        testsupport::ModelPackageEntrySpec shared;
        shared.texture = withShared ? 0 : -1;
        testsupport::ModelPackageEntrySpec tree;
        tree.model = 1;  // no texture file: takes the shared texture
        package.entries = {shared, tree};
        const testsupport::ModelPackageFile file = testsupport::BuildModelPackage(package);
        const StageModelNodeImage packageImage(file.bytes);

        StageModelNode node;
        node.Parse(objects.data(), objects.size);
        testsupport::RecordingAllocator allocator;
        CountingBuilder builder;
        node.BuildModels(packageImage.data(), packageImage.size, &builder, &allocator);
        ASSERT_EQ(node.GetPairCount(), 2u) << "tree and rock; the marker has none";
        EXPECT_EQ(builder.models, std::vector<uint8_t>{0xB1});
        const Stage::StageModelResourcePair* tree0 = node.GetModelPair(node.GetModelRow(0).record);
        ASSERT_NE(tree0, nullptr);
        EXPECT_NE(tree0->model, nullptr);
        EXPECT_EQ(tree0->texture, node.GetSharedTexture());
        EXPECT_EQ(tree0->texture == nullptr, !withShared);
        // "rock" is not in the package: nulls, and no call for it.
        const Stage::StageModelResourcePair* rock = node.GetModelPair(node.GetModelRow(2).record);
        ASSERT_NE(rock, nullptr);
        EXPECT_EQ(rock->model, nullptr);
        EXPECT_EQ(rock->texture, nullptr);
        const StageModelNode::OwnedModels taken = node.TakeModelArray();
        EXPECT_EQ(taken.pairs, node.GetPairs()) << "the node keeps reading the array it handed over";
    }
}

TEST(StageModelNode, BuildModelsWithoutAPackageOrMemoryLeavesNoModels)
{
    const StageModelNodeImage objects(testsupport::BuildStageObjectFile(ThreeModels()));
    StageModelNode node;
    node.Parse(objects.data(), objects.size);
    CountingBuilder builder;
    testsupport::RecordingAllocator allocator;
    const std::vector<uint8_t> junk(64, 0x11);
    const StageModelNodeImage notAPackage(junk);
    node.BuildModels(notAPackage.data(), notAPackage.size, &builder, &allocator);
    EXPECT_EQ(node.GetPairCount(), 0u);
    EXPECT_EQ(node.GetModelPair(node.GetModelRow(0).record), nullptr);
    EXPECT_TRUE(builder.models.empty());

    allocator.FailNext(1);
    node.BuildModels(notAPackage.data(), notAPackage.size, &builder, &allocator);
    EXPECT_EQ(node.GetPairs(), nullptr);
    node.TakeModelArray();
}

}  // namespace
