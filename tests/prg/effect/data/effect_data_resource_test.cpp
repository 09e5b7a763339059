#include "effect/data/effect_data_resource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qmgl/device/texture/texture.h"
#include "qmgl/effect/effect_file.h"
#include "qmgl/effect/effect_handle.h"
#include "qmgl/effect/effect_instance.h"
#include "qmgl/effect/effect_model.h"
#include "support/byte_writer.h"
#include "support/device/counting_model_device.h"
#include "support/effect/effect_data_writer.h"
#include "support/engine_context_scope.h"
#include "support/effect/fake_effect_object.h"
#include "support/device/g1t_writer.h"
#include "support/name_table_writer.h"
#include "support/package_writer.h"
#include "support/seed_corpus.h"

namespace {

using Effect::EffectDataResource;

std::vector<uint8_t> EffectFile(uint32_t instances)
{
    testsupport::EffectFileSpec spec;
    spec.instances.resize(instances);
    return testsupport::BuildEffectFile(spec);
}

std::vector<uint8_t> Names(const std::vector<std::string>& names)
{
    testsupport::NameIndexWriter writer("fx", 7, false);
    for (const std::string& name : names)
        writer.Add(name, "");
    return writer.Build();
}

testsupport::ItemPackageFile FourEntries(bool withNames)
{
    testsupport::ItemPackageSpec spec;
    spec.items = {std::vector<uint8_t>(32, 0x4D), std::vector<uint8_t>(16, 0x54), EffectFile(1), EffectFile(2)};
    if (withNames)
        spec.nameIndex = Names({"001_spark", "002_smoke"});
    return testsupport::BuildItemPackage(spec);
}

class EffectDataResourceTest : public ::testing::Test {
protected:
    testsupport::EngineContextScope m_context;
    EffectDataResource m_data{"RES:/effect/fx.gepk", nullptr};
};

TEST_F(EffectDataResourceTest, APackageCutsIntoModelTexturesEffectsAndNames)
{
    const testsupport::ItemPackageFile file = FourEntries(true);
    m_data.ParseImage(file.bytes.data(), file.bytes.size());
    EXPECT_TRUE(m_data.HasModelEntry());
    EXPECT_TRUE(m_data.HasTextureEntry());
    ASSERT_EQ(m_data.GetEffectCount(), 2);
    ASSERT_NE(m_data.GetEffect(0), nullptr);
    ASSERT_NE(m_data.GetEffect(1), nullptr);
    EXPECT_EQ(m_data.GetEffect(0)->GetInstanceCount(), 1u);
    EXPECT_EQ(m_data.GetEffect(1)->GetInstanceCount(), 2u);
    EXPECT_EQ(m_data.GetEffect(2), nullptr);
    EXPECT_EQ(m_data.GetEffect(-1), nullptr);
    EXPECT_EQ(m_data.FindEffect("002_smoke"), 1);
    EXPECT_EQ(m_data.FindEffect("001_spark"), 0);
    EXPECT_EQ(m_data.FindEffect("003_none"), -1);
    EXPECT_EQ(m_data.FindEffect(nullptr), -1);
}

TEST_F(EffectDataResourceTest, WithoutNameIndexOrTablesLookupsFail)
{
    const testsupport::ItemPackageFile unnamed = FourEntries(false);
    m_data.ParseImage(unnamed.bytes.data(), unnamed.bytes.size());
    EXPECT_EQ(m_data.GetEffectCount(), 2);
    EXPECT_EQ(m_data.FindEffect("001_spark"), -1);

    testsupport::ItemPackageSpec spec;
    spec.items = {{1}, {2}, EffectFile(1)};
    spec.withSizes = false;
    spec.nameIndex = Names({"a"});
    const testsupport::ItemPackageFile sizeless = testsupport::BuildItemPackage(spec);
    m_data.ParseImage(sizeless.bytes.data(), sizeless.bytes.size());
    EXPECT_TRUE(m_data.GetEntries().empty()) << "an absent table gives no entries";
    EXPECT_EQ(m_data.GetEffectCount(), 0);
    EXPECT_FALSE(m_data.HasModelEntry());
    EXPECT_EQ(m_data.FindEffect("a"), 0) << "the name index is read on its own";

    m_data.ParseImage(sizeless.bytes.data(), 40);
    EXPECT_EQ(m_data.GetEffectCount(), 0);
    EXPECT_EQ(m_data.FindEffect("a"), -1);
}

// Mended: the count, both tables, each entry and the name index used to be
// taken on trust; whatever does not lie inside the image is now absent.
TEST_F(EffectDataResourceTest, NothingOutsideTheImageIsRead)
{
    struct Row {
        const char* what;
        size_t word;       // header word or table cell to overwrite
        bool inSizeTable;  // the cell is entry `word` of the size table
        uint32_t value;
        int32_t effects;       // effect count afterwards
        bool effectOneBuilt;   // effect 1 (entry 3) still there
        bool namesFound;
    };
    const testsupport::ItemPackageFile file = FourEntries(true);
    const uint32_t size = static_cast<uint32_t>(file.bytes.size());
    const Row rows[] = {
        {"a count whose tables run past the end", 20, false, 0x40000000, 0, false, true},
        {"a count one past the tables' room", 20, false, (size - 32) / 4, 0, false, true},
        {"an offset table past the end", 32, false, size - 8, 0, false, true},
        {"a size table past the end", 36, false, size, 0, false, true},
        {"entry 3 larger than the image", 3, true, size, 2, false, true},
        {"entry 3 starting past the end", 3, false, size + 16, 2, false, true},
        {"a name index past the end", 40, false, size + 4, 2, true, false},
        {"a name index whose size runs past the end", 0, false, 0, 2, true, false},
    };
    for (const Row& row : rows) {
        testsupport::ItemPackageFile broken = file;
        if (std::string(row.what).find("whose size") != std::string::npos)
            broken.Patch32(file.nameIndexOffset + 12, size);
        else if (row.word < 20 && row.inSizeTable)
            broken.Patch32(file.sizeTable + row.word * 4, row.value);
        else if (row.word < 20)
            broken.Patch32(file.offsetTable + row.word * 4, row.value);
        else
            broken.Patch32(row.word, row.value);
        m_data.ParseImage(broken.bytes.data(), broken.bytes.size());
        EXPECT_EQ(m_data.GetEffectCount(), row.effects) << row.what;
        EXPECT_EQ(m_data.GetEffect(1) != nullptr, row.effectOneBuilt) << row.what;
        EXPECT_EQ(m_data.FindEffect("002_smoke") == 1, row.namesFound) << row.what;
    }
}

TEST_F(EffectDataResourceTest, AnEffectTheEngineRefusesStaysNull)
{
    testsupport::ItemPackageSpec spec;
    spec.items = {{}, {}, std::vector<uint8_t>(24, 0xEE), EffectFile(1)};
    const testsupport::ItemPackageFile file = testsupport::BuildItemPackage(spec);
    m_data.ParseImage(file.bytes.data(), file.bytes.size());
    EXPECT_FALSE(m_data.HasModelEntry());
    ASSERT_EQ(m_data.GetEffectCount(), 2);
    EXPECT_EQ(m_data.GetEffect(0), nullptr);
    EXPECT_NE(m_data.GetEffect(1), nullptr);
}

// A package whose model and texture entries are real files: with a device
// the parse loads both, and every effect gets the texture set and the model.
class EffectPackageOnDeviceTest : public ::testing::Test {
protected:
    static std::vector<uint8_t> Model()
    {
        testsupport::EffectModelSpec spec;
        spec.meshes.push_back(testsupport::EffectModelMeshSpec{});
        spec.parts.push_back(testsupport::EffectModelPartSpec{});
        return testsupport::BuildEffectModel(spec);
    }
    static std::vector<uint8_t> Textures()
    {
        testsupport::G1TTextureSpec texture;
        texture.log2Width = 1;
        texture.log2Height = 1;
        texture.extended = true;
        texture.extendedSize = 20;
        texture.width = 2;
        texture.height = 2;
        texture.pixels = testsupport::PatternBytes(16, 1);
        return testsupport::G1TWriter().Texture(texture).Build();
    }
    // An effect of one instance with one (fake) emitter object.
    static std::vector<uint8_t> EffectWithObject(uint32_t tag)
    {
        testsupport::EffectFileSpec spec;
        spec.instances.resize(1);
        spec.instances[0].objects.resize(1);
        spec.instances[0].objects[0].tag = tag;
        return testsupport::BuildEffectFile(spec);
    }
    static const testsupport::FakeEffectObject* FirstObject(const qmgl::CEffectHandle* effect)
    {
        return static_cast<const testsupport::FakeEffectObject*>(effect->GetInstance(0)->GetObject(0));
    }

    testsupport::CountingModelDevice m_device;
    testsupport::FakeEmitterSetScope m_fakes;
};

TEST_F(EffectPackageOnDeviceTest, ModelAndTexturesGoToEveryEffect)
{
    testsupport::ItemPackageSpec spec;
    spec.items = {Model(), Textures(), EffectWithObject(1), EffectWithObject(2)};
    spec.nameIndex = Names({"001_spark", "002_smoke"});
    const testsupport::ItemPackageFile file = testsupport::BuildItemPackage(spec);
    {
        EffectDataResource data{"RES:/effect/fx.gepk", nullptr};
        data.ParseImage(file.bytes.data(), file.bytes.size(), m_device.device);
        ASSERT_NE(data.GetEffectModel(), nullptr);
        ASSERT_NE(data.GetTextures(), nullptr);
        EXPECT_EQ(data.GetTextures()->GetCount(), 1u);
        EXPECT_EQ(data.GetEffectModel()->GetMeshCount(), 1u);
        ASSERT_EQ(data.GetEffectCount(), 2);
        for (int32_t k = 0; k < 2; ++k) {
            ASSERT_NE(data.GetEffect(k), nullptr) << k;
            EXPECT_EQ(data.GetEffect(k)->GetTexturePack(), data.GetTextures()) << k;
            EXPECT_EQ(FirstObject(data.GetEffect(k))->model, data.GetEffectModel()) << k;
        }
        EXPECT_EQ(data.FindEffect("002_smoke"), 1);

        // A second parse replaces what the first made.
        data.ParseImage(file.bytes.data(), file.bytes.size(), m_device.device);
        EXPECT_NE(data.GetEffectModel(), nullptr);
    }
    EXPECT_TRUE(m_device.AtZero()) << "model buffers and texture set are released with the resource";
}

TEST_F(EffectPackageOnDeviceTest, AbsentOrBrokenModelAndTexturesLeaveEffectsWithout)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> model;
        std::vector<uint8_t> textures;
        bool hasModel;
        bool hasTextures;
    };
    const Case cases[] = {
        {"both absent", {}, {}, false, false},
        {"a model that is not one", std::vector<uint8_t>(40, 0x4D), Textures(), false, true},
        {"textures that are not a set", Model(), std::vector<uint8_t>(24, 0x54), true, false},
    };
    for (const Case& c : cases) {
        testsupport::ItemPackageSpec spec;
        spec.items = {c.model, c.textures, EffectWithObject(1)};
        const testsupport::ItemPackageFile file = testsupport::BuildItemPackage(spec);
        EffectDataResource data{"RES:/effect/fx.gepk", nullptr};
        data.ParseImage(file.bytes.data(), file.bytes.size(), m_device.device);
        EXPECT_EQ(data.GetEffectModel() != nullptr, c.hasModel) << c.what;
        EXPECT_EQ(data.GetTextures() != nullptr, c.hasTextures) << c.what;
        ASSERT_NE(data.GetEffect(0), nullptr) << c.what;
        EXPECT_EQ(data.GetEffect(0)->GetTexturePack(), data.GetTextures()) << c.what;
        EXPECT_EQ(FirstObject(data.GetEffect(0))->model, data.GetEffectModel()) << c.what;
    }
}

// The package fuzz target's seeds: one with real model and texture entries,
// one whose named effects are built, the first keeping a trailer. The input
// the fuzzer found (model_buffer_past_the_entry: a model entry of a few bytes
// whose vertices would fill 26 MiB) lies beside them as it was found.
TEST(EffectPackageCorpus, SeedsAreWhatTheWritersMake)
{
    testsupport::EffectModelSpec model;
    model.meshes.push_back(testsupport::EffectModelMeshSpec{});
    model.parts.push_back(testsupport::EffectModelPartSpec{});
    testsupport::G1TTextureSpec texture;
    texture.log2Width = 1;
    texture.log2Height = 1;
    texture.pixels = testsupport::PatternBytes(16, 1);
    testsupport::ItemPackageSpec spec;
    spec.items = {testsupport::BuildEffectModel(model), testsupport::G1TWriter().Texture(texture).Build(),
                  EffectFile(1)};
    spec.nameIndex = Names({"001_spark"});
    // Two named effects, one keeping the 32-byte trailer its flags announce.
    testsupport::EffectFileSpec trailed;
    trailed.instances.resize(1);
    trailed.flags = qmgl::kEffectFileFlagTrailer;
    trailed.trailer = true;
    testsupport::ItemPackageSpec named;
    named.items = {{}, {}, testsupport::BuildEffectFile(trailed), EffectFile(2)};
    named.nameIndex = Names({"001_spark", "002_smoke"});
    testsupport::CheckOrWriteSeedCorpus("effect_package",
                                        {{"model_and_textures", testsupport::BuildItemPackage(spec).bytes},
                                         {"named_effects_with_trailer", testsupport::BuildItemPackage(named).bytes}});
}

}  // namespace
