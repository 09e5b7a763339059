// Reading post-effect packages: both mask versions give the same use lists,
// sections must fill the body exactly as the header says, every record
// index, value range and text is checked before use, and a failed load
// leaves the allocator where it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <cstring>
#include <string>
#include <vector>

#include "postfx_test_rig.h"
#include "qmgl/postfx/post_effect_package.h"
#include "support/postfx/qps_writer.h"

namespace {

using namespace qmgl;
using namespace testsupport;
using postfxtest::Floats;

void PostEffectPackageLoadPut32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) { std::memcpy(&bytes[at], &value, 4); }
void PostEffectPackageLoadPut16(std::vector<uint8_t>& bytes, size_t at, uint16_t value) { std::memcpy(&bytes[at], &value, 2); }

// Three parameters (the first annotated, the third hidden), an input and a
// scratch target, two samplers, and two passes of 3 and 2 entries whose
// entries use the parameters and samplers in a scattered pattern.
QpsWriter MakeWriter(const std::string& version)
{
    QpsWriter w(version);
    QpsAnnotationSpec annotation;
    annotation.texts[0] = "Exposure";
    annotation.texts[2] = "slider";
    annotation.value = 42;
    annotation.vectors[1][2] = 2.5f;
    w.Annotation(annotation);
    QpsParameterSpec exposure("g_fExposure", "EXPOSURE", 21);
    exposure.annotation = 0;
    exposure.value = Floats({1.5f});
    w.Parameter(exposure);
    QpsParameterSpec colour("g_vColor", "", 25);
    colour.value = Floats({0.1f, 0.2f, 0.3f, 0.4f});
    colour.reported16 = 77;
    w.Parameter(colour);
    QpsParameterSpec hidden("g_vHidden", "", 25);
    hidden.exposed = 0;
    hidden.value = Floats({0, 0, 0, 0});
    w.Parameter(hidden);
    QpsSizeSpec half;
    half.format = 9;
    half.widthScale = 0.5f;
    half.heightScale = 0.25f;
    w.Size(half);
    w.Target({"SceneInput", "INPUT_SCENE", 5});
    QpsTargetSpec scratch("Half", "", 3);
    scratch.sizeIndex = 0;
    w.Target(scratch);
    w.Sampler({"smpScene", "SCENE", 0});
    w.Sampler({"smpHalf", "", 1});
    w.Pass({"Bright", 3});
    w.Pass({"Blur", 2});
    for (uint32_t e = 0; e < 5; ++e) {
        QpsEntryStateSpec state;
        state.functor = "PostEffectFunctorDefault";
        state.target = 1;
        w.EntryState(state);
        QpsEntrySpec entry;
        entry.name = "Entry" + std::to_string(e);
        entry.entryState = static_cast<uint16_t>(e);
        entry.reported20 = static_cast<uint16_t>(100 + e);
        w.Entry(entry);
        w.RenderState({});
    }
    w.UseParameter(0, 0, {0, 2});
    w.UseParameter(0, 1, {1, 2}, 0x5A);
    w.UseParameter(1, 2, {0});
    w.UseParameter(1, 1, {1});
    w.UseSampler(0, 1, {2});
    w.UseSampler(1, 0, {0, 1});
    return w;
}

struct UseLists {
    std::vector<uint32_t> parameters, samplers;
    bool operator==(const UseLists&) const = default;
};

std::vector<UseLists> ListsOf(const CPostEffectPackage& package)
{
    std::vector<UseLists> lists;
    for (uint32_t n = 0; n < package.GetEntryCount(); ++n) {
        const S_POST_EFFECT_ENTRY* entry = package.GetEntry(n);
        UseLists list;
        for (uint32_t i = 0; i < entry->parameterUseCount; ++i)
            list.parameters.push_back(entry->parameterUses[i].parameter);
        for (uint32_t i = 0; i < entry->samplerUseCount; ++i)
            list.samplers.push_back(entry->samplerUses[i].sampler);
        lists.push_back(list);
    }
    return lists;
}

TEST(PostEffectPackageLoad, BothVersionsGiveTheSameUseLists)
{
    postfxtest::SystemRig rig;
    const std::vector<UseLists> expected = {
        {{0}, {}}, {{1}, {}}, {{0, 1}, {1}}, {{2}, {0}}, {{1}, {0}},
    };
    for (const char* version : {"4100", "3100"}) {
        SCOPED_TRACE(version);
        CPostEffectPackage* package = rig.Load(MakeWriter(version).Build());
        ASSERT_NE(package, nullptr);
        EXPECT_EQ(ListsOf(*package), expected);
        // Widened entries keep their first byte; the added words are 0.
        const S_QPS_MASK* mask = package->GetParameterMask(0, 1);
        EXPECT_EQ(mask->carried, 0x5A);
        EXPECT_EQ(uint32_t{mask->words[0]}, 6u);
        EXPECT_EQ(uint32_t{mask->words[1]}, 0u);
        // The tables behind the masks moved with them.
        S_POST_EFFECT_ENTRY_INFO entry;
        ASSERT_TRUE(package->GetEntryInfo(4, &entry));
        EXPECT_STREQ(entry.name, "Entry4");
        EXPECT_EQ(entry.reported20, 104);
        EXPECT_EQ(uint16_t{package->GetEntryState(4)->target}, 1);
        package->ReleaseReference();
    }
}

TEST(PostEffectPackageLoad, EntriesPast31UseNothingInTheNarrowVersion)
{
    postfxtest::SystemRig rig;
    for (const char* version : {"4100", "3100"}) {
        QpsWriter w(version);
        w.Parameter({"g_fValue", "", 21, Floats({1.0f})});
        w.Sampler({"smp", "", 0});
        w.Target({"Input", "", 5});
        w.Pass({"Long", 70});
        for (uint32_t e = 0; e < 70; ++e)
            w.Entry(QpsEntrySpec("E"));
        w.UseParameter(0, 0, {3, 40, 69});
        w.UseSampler(0, 0, {33});
        CPostEffectPackage* package = rig.Load(w.Build());
        ASSERT_NE(package, nullptr);
        const bool wide = std::string(version) == "4100";
        EXPECT_EQ(package->GetEntry(3)->parameterUseCount, 1u);
        EXPECT_EQ(package->GetEntry(40)->parameterUseCount, wide ? 1u : 0u);
        EXPECT_EQ(package->GetEntry(69)->parameterUseCount, wide ? 1u : 0u);
        EXPECT_EQ(package->GetEntry(33)->samplerUseCount, wide ? 1u : 0u);
        package->ReleaseReference();
    }
}

TEST(PostEffectPackageLoad, HeaderAndSizeChecks)
{
    postfxtest::SystemRig rig;
    struct Case {
        const char* name;
        void (*damage)(std::vector<uint8_t>&);
        bool loads;
    };
    const Case cases[] = {
        {"as written", [](std::vector<uint8_t>&) {}, true},
        {"wrong tag", [](std::vector<uint8_t>& b) { b[0] = 'X'; }, false},
        {"version digits in reading order", [](std::vector<uint8_t>& b) { std::memcpy(&b[4], "0013", 4); }, false},
        {"version 5100", [](std::vector<uint8_t>& b) { std::memcpy(&b[4], "5100", 4); }, false},
        {"body one byte short", [](std::vector<uint8_t>& b) { PostEffectPackageLoadPut32(b, QpsWriter::kFileSizeField, static_cast<uint32_t>(b.size()) - 1); }, false},
        {"body longer than the file", [](std::vector<uint8_t>& b) { PostEffectPackageLoadPut32(b, QpsWriter::kFileSizeField, static_cast<uint32_t>(b.size()) + 1); }, false},
        {"header size above the file size", [](std::vector<uint8_t>& b) { PostEffectPackageLoadPut32(b, QpsWriter::kHeaderSizeField, 0xFFFFFFFFu); }, false},
        // A 32-bit sum of the section sizes would wrap to a small end.
        {"wrapping section sizes", [](std::vector<uint8_t>& b) { PostEffectPackageLoadPut32(b, 0x58, 0xFFFFFF00u); PostEffectPackageLoadPut32(b, 0x5C, 0x100 + 4); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QpsWriter w("4100");
        w.Parameter({"g_fValue", "", 21, Floats({1.0f})});
        w.Pass({"P", 1});
        w.Entry(QpsEntrySpec("E"));
        std::vector<uint8_t> bytes = w.Build();  // the body ends the file: no shaders
        c.damage(bytes);
        const int32_t live = rig.rig.allocator.LiveCount();
        CPostEffectPackage* package = rig.Load(bytes);
        EXPECT_EQ(package != nullptr, c.loads);
        if (package != nullptr)
            package->ReleaseReference();
        EXPECT_EQ(rig.rig.allocator.LiveCount(), live);
    }
}

// Counts that name tables far larger than the file (here 4 GiB of masks to
// widen) fail before the body is allocated: only the package object comes and goes.
TEST(PostEffectPackageLoad, TablesBeyondTheBodyFailBeforeTheBodyIsAllocated)
{
    postfxtest::SystemRig rig;
    QpsWriter w("3100");
    w.Pass({"P", 1});
    w.Entry(QpsEntrySpec("E"));
    std::vector<uint8_t> bytes = w.Build();
    PostEffectPackageLoadPut16(bytes, QpsWriter::kParameterCountField, 0xFFFF);
    PostEffectPackageLoadPut16(bytes, QpsWriter::kPassCountField, 0xFFFF);
    const int32_t frees = rig.rig.allocator.FreeCount();
    EXPECT_EQ(rig.Load(bytes), nullptr);
    EXPECT_EQ(rig.rig.allocator.FreeCount(), frees + 1);
}

TEST(PostEffectPackageLoad, EveryTruncationAndAllocationFailureLeavesNothing)
{
    postfxtest::SystemRig rig;
    QpsLayout layout;
    const std::vector<uint8_t> bytes = MakeWriter("3100").Build(&layout);
    const int32_t live = rig.rig.allocator.LiveCount();
    for (size_t size = 0; size < layout.bodyEnd; ++size) {
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        ASSERT_EQ(rig.Load(cut), nullptr) << size;
        ASSERT_EQ(rig.rig.allocator.LiveCount(), live) << size;
    }
    for (int32_t passes = 0; passes < 3; ++passes) {
        rig.rig.allocator.FailAfter(passes, 1);
        EXPECT_EQ(rig.Load(bytes), nullptr) << passes;
        EXPECT_EQ(rig.rig.allocator.LiveCount(), live);
    }
    rig.rig.allocator.FailNext(0);
    CPostEffectPackage* package = rig.Load(std::vector<uint8_t>(bytes.begin(), bytes.begin() + layout.bodyEnd));
    ASSERT_NE(package, nullptr);
    package->ReleaseReference();
}

TEST(PostEffectPackageLoad, InconsistentRecordsAreRefused)
{
    postfxtest::SystemRig rig;
    QpsLayout layout;
    const std::vector<uint8_t> good = MakeWriter("4100").Build(&layout);
    struct Case {
        const char* name;
        size_t at;
        uint32_t value;
        int width;
    };
    const Case cases[] = {
        // A value reaching past the parameter data.
        {"value offset", layout.parameters + 44 + 40, 24, 32},
        {"value size", layout.parameters + 36, 0x7FFFFFFF, 32},
        {"size index", layout.targets + 24 + 20, 1, 16},
        {"sampler-state index", layout.samplers + 16, 2, 16},
        {"sampler source", layout.samplerStates + 20, 2, 32},
        {"pass not where the last ended", layout.passes + 12 + 8, 4, 16},
        {"first pass not at entry 0", layout.passes + 8, 1, 16},
        {"passes beyond the entries", layout.passes + 12 + 10, 3, 16},
        {"pass of 97 entries", layout.passes + 10, 97, 16},
        {"entry-state index", layout.entries + 22, 5, 16},
        {"entry-state target", layout.entryStates + 20, 2, 16},
        {"entry-state source", layout.entryStates + 22, 2, 16},
        {"texel-offset parameter", layout.entryStates + 40, 3, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = good;
        if (c.width == 16)
            PostEffectPackageLoadPut16(bytes, c.at, static_cast<uint16_t>(c.value));
        else
            PostEffectPackageLoadPut32(bytes, c.at, c.value);
        const int32_t live = rig.rig.allocator.LiveCount();
        EXPECT_EQ(rig.Load(bytes), nullptr);
        EXPECT_EQ(rig.rig.allocator.LiveCount(), live);
    }
}

TEST(PostEffectPackageLoad, NoParametersOrSamplersMeansNoMasks)
{
    postfxtest::SystemRig rig;
    QpsWriter w("4100");
    w.Pass({"P", 2});
    w.Entry(QpsEntrySpec("A"));
    w.Entry(QpsEntrySpec("B"));
    QpsLayout layout;
    const std::vector<uint8_t> bytes = w.Build(&layout);
    EXPECT_EQ(layout.parameterMasks, layout.entries);
    CPostEffectPackage* package = rig.Load(bytes);
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(ListsOf(*package), (std::vector<UseLists>{{}, {}}));
    package->ReleaseReference();
}

TEST(PostEffectPackageQueries, AnswerByIndexAndByName)
{
    postfxtest::SystemRig rig;
    CPostEffectPackage* package = rig.Load(MakeWriter("4100").Build());
    ASSERT_NE(package, nullptr);

    S_POST_EFFECT_PARAMETER_INFO parameter;
    ASSERT_TRUE(package->GetParameterInfoByName("g_vColor", &parameter));
    EXPECT_STREQ(parameter.name, "g_vColor");
    EXPECT_EQ(parameter.semantic, nullptr);
    EXPECT_EQ(parameter.type, 25u);
    EXPECT_EQ(parameter.reported16, 77u);
    EXPECT_EQ(parameter.size, 16u);
    EXPECT_FALSE(parameter.hasAnnotation);
    EXPECT_FALSE(package->GetParameterInfo(2, &parameter));  // not exposed
    EXPECT_FALSE(package->GetParameterInfo(3, &parameter));
    EXPECT_FALSE(package->GetParameterInfoByName("g_vMissing", &parameter));
    ASSERT_TRUE(package->GetParameterInfo(0, &parameter));
    EXPECT_STREQ(parameter.semantic, "EXPOSURE");
    EXPECT_TRUE(parameter.hasAnnotation);

    S_POST_EFFECT_ANNOTATION_INFO annotation;
    EXPECT_FALSE(package->GetAnnotation(1, &annotation));
    ASSERT_TRUE(package->GetAnnotationByName("g_fExposure", &annotation));
    EXPECT_STREQ(annotation.texts[0], "Exposure");
    EXPECT_EQ(annotation.texts[1], nullptr);
    EXPECT_STREQ(annotation.texts[2], "slider");
    EXPECT_EQ(annotation.value, 42u);
    EXPECT_EQ(annotation.vectors[1][2], 2.5f);

    uint32_t size = 0;
    // Values lie where the file puts them, not necessarily aligned: read them by copy.
    void* colour = package->GetParameterValueByName("g_vColor", &size);
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(size, 16u);
    auto value = [colour] {
        std::vector<float> floats(4);
        std::memcpy(floats.data(), colour, 16);
        return floats;
    };
    EXPECT_EQ(value(), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
    const float longer[5] = {9, 9, 9, 9, 9};
    EXPECT_FALSE(package->SetConstant("g_vColor", longer, 20));
    EXPECT_EQ(value()[0], 0.1f);
    EXPECT_TRUE(package->SetConstant("g_vColor", longer, 8));
    EXPECT_EQ(value(), (std::vector<float>{9.0f, 9.0f, 0.3f, 0.4f}));
    EXPECT_TRUE(package->SetConstantBySemantic("EXPOSURE", longer, 4));
    EXPECT_FALSE(package->SetConstantBySemantic("NONE", longer, 4));

    S_POST_EFFECT_TARGET_INFO target;
    ASSERT_TRUE(package->GetRenderTargetInfoByName("SceneInput", &target));
    EXPECT_STREQ(target.semantic, "INPUT_SCENE");
    EXPECT_FALSE(target.hasSize);
    S_POST_EFFECT_TARGET_SIZE targetSize;
    EXPECT_FALSE(package->GetRenderTargetSize(0, &targetSize));
    ASSERT_TRUE(package->GetRenderTargetSizeByName("Half", &targetSize));
    EXPECT_EQ(targetSize.format, 9u);
    EXPECT_EQ(targetSize.widthScale, 0.5f);
    EXPECT_EQ(targetSize.heightScale, 0.25f);
    EXPECT_EQ(package->CountRenderTargetsOfKind(5), 1u);
    EXPECT_EQ(package->CountRenderTargetsOfKind(4), 0u);

    S_POST_EFFECT_SAMPLER_INFO sampler;
    ASSERT_TRUE(package->GetSamplerInfoByName("smpHalf", &sampler));
    EXPECT_EQ(sampler.source, 1u);
    EXPECT_EQ(sampler.semantic, nullptr);
    S_POST_EFFECT_PASS_INFO pass;
    ASSERT_TRUE(package->GetPassInfoByName("Blur", &pass));
    EXPECT_EQ(pass.entryCount, 2u);
    EXPECT_FALSE(package->GetPassInfo(2, &pass));
    S_POST_EFFECT_ENTRY_INFO entry;
    EXPECT_TRUE(package->GetEntryInfoByName("Entry3", &entry));
    EXPECT_EQ(entry.reported20, 103);
    EXPECT_FALSE(package->GetEntryInfoByName("Entry9", &entry));
    package->ReleaseReference();
}

TEST(PostEffectPackageQueries, TextsMustEndInsideTheTable)
{
    postfxtest::SystemRig rig;
    QpsWriter w("4100");
    w.Pass({"Pass", 1});
    w.Entry(QpsEntrySpec("Last"));  // the last text of the table
    QpsLayout layout;
    std::vector<uint8_t> bytes = w.Build(&layout);
    const uint32_t tableSize = static_cast<uint32_t>(layout.parameters - layout.strings);
    CPostEffectPackage* package = rig.Load(bytes);
    ASSERT_NE(package, nullptr);
    EXPECT_STREQ(package->GetText(0), "Pass");
    EXPECT_EQ(package->GetText(tableSize), nullptr);  // the offset of "no text"
    EXPECT_EQ(package->GetText(0xFFFFFFFFu), nullptr);
    package->ReleaseReference();

    bytes[layout.parameters - 1] = 'x';  // "Last" loses its terminator
    package = rig.Load(bytes);
    ASSERT_NE(package, nullptr);
    S_POST_EFFECT_ENTRY_INFO entry;
    ASSERT_TRUE(package->GetEntryInfo(0, &entry));
    EXPECT_EQ(entry.name, nullptr);
    EXPECT_STREQ(package->GetText(0), "Pass");
    package->ReleaseReference();
}

}  // namespace

namespace {

// The generator of the fuzz seeds in tests/corpus/qps: run with
// QM_WRITE_QPS_SEEDS=<folder> to write them.
TEST(PostEffectPackageSeeds, WritesTheFuzzSeedsWhenAsked)
{
    const char* folder = std::getenv("QM_WRITE_QPS_SEEDS");
    if (folder == nullptr)
        GTEST_SKIP() << "QM_WRITE_QPS_SEEDS is not set";
    QpsWriter wide = MakeWriter("4100");
    wide.PixelShader(postfxtest::EntryPixelShader({{"g_vColor", 0}}, {{"smpScene", 0}}));
    wide.VertexProgram({4, 0, postfxtest::QuadVertexShader(true, true, 0)});
    wide.VertexProgram({0, 256, postfxtest::QuadVertexShader(true, true, 0)});
    QpsWriter longPass("3100");
    longPass.Parameter({"g_fValue", "", 21, Floats({1.0f})});
    longPass.Target({"Input", "", 5});
    longPass.Sampler({"smp", "", 0});
    longPass.Pass({"Long", 40});
    for (uint32_t e = 0; e < 40; ++e)
        longPass.Entry(QpsEntrySpec("E"));
    longPass.UseParameter(0, 0, {3, 31, 39});
    longPass.UseSampler(0, 0, {0, 33});
    QpsWriter bare("4100");
    bare.Pass({"P", 1});
    bare.Entry(QpsEntrySpec("E"));
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } seeds[] = {
        {"wide_with_shaders", wide.Build()},
        {"narrow_masks", MakeWriter("3100").Build()},
        {"long_pass_narrow", longPass.Build()},
        {"bare", bare.Build()},
    };
    postfxtest::SystemRig rig;
    for (const auto& seed : seeds) {
        CPostEffectPackage* check = rig.Load(seed.bytes);
        ASSERT_NE(check, nullptr) << seed.name;
        check->ReleaseReference();
        std::ofstream out(std::string(folder) + "/" + seed.name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(seed.bytes.data()), static_cast<std::streamsize>(seed.bytes.size()));
    }
}

}  // namespace
