// Parameters through a shader: packed handles over the shared sets, the
// handles of a parameter list, names over all sets, and the file's
// parameter defaults with their option strings.
#include <gtest/gtest.h>

#include <cstring>

#include "shader_test_rig.h"

namespace {

using namespace qmgl;
using shadertest::ProgramDeclaring;
using shadertest::ShaderRig;
using shadertest::TestShader;
using testsupport::ShaderDefaultsEntry;
using testsupport::ShaderFileSpec;
using testsupport::ShaderKind;

constexpr uint8_t ShaderParametersV = 1;
const S_SHADER_PARAMETER_DESC kShaderParametersOwn[] = {
    {"ownA", ShaderParametersV, kParameterFloat4, 0}, {"ownInts", ShaderParametersV, kParameterInt, 4}, {"ownMatrix", ShaderParametersV, kParameterMatrix, 0}};
const S_SHADER_PARAMETER_TABLE kShaderParametersOwnTable = {nullptr, 0, 3, kShaderParametersOwn};
const S_SHADER_PARAMETER_DESC kSmall[] = {
    {"s0", ShaderParametersV, kParameterFloat4, 0}, {"s1", ShaderParametersV, kParameterFloat4, 0}, {"s2", ShaderParametersV, kParameterFloat4, 0}};
const S_SHADER_PARAMETER_DESC kWide[] = {
    {"w0", ShaderParametersV, kParameterFloat4, 0}, {"w1", ShaderParametersV, kParameterFloat4, 0}, {"w2", ShaderParametersV, kParameterFloat4, 0},
    {"w3", ShaderParametersV, kParameterFloat4, 0}, {"w4", ShaderParametersV, kParameterFloat4, 0}, {"w5", ShaderParametersV, kParameterFloat4, 0}};
const S_SHADER_PARAMETER_DESC kDeep[] = {
    {"d0", ShaderParametersV, kParameterFloat4, 0}, {"d1", ShaderParametersV, kParameterFloat4, 0}, {"deep", ShaderParametersV, kParameterFloat4, 0}};
const S_SHADER_PARAMETER_TABLE kSmallTable = {nullptr, 0, 3, kSmall};
const S_SHADER_PARAMETER_TABLE kWideTable = {nullptr, 0, 6, kWide};
const S_SHADER_PARAMETER_TABLE kDeepTable = {nullptr, 0, 3, kDeep};

ShaderDefaultsEntry ShaderParametersEntry(uint32_t flags, uint32_t type, uint32_t count, const char* name,
                          std::vector<float> data, bool hasData = true)
{
    ShaderDefaultsEntry entry;
    entry.flags = flags;
    entry.type = type;
    entry.count = count;
    entry.name = name;
    entry.hasData = hasData;
    entry.data = std::move(data);
    return entry;
}

ShaderFileSpec PlainSpec()
{
    ShaderFileSpec spec;
    shadertest::NewestProfiles(spec);
    spec.programs[0] = {ProgramDeclaring(ShaderKind::Vertex, {{"ownA", 0}})};
    spec.passes = {{0, -1}};
    return spec;
}

float X(const CShaderParameterSet* set, int32_t index)
{
    float x;
    std::memcpy(&x, set->Records()[index].value, sizeof(x));
    return x;
}

TEST(ShaderParameters, HandlesOverTheSharedSets)
{
    ShaderRig rig;
    ASSERT_NE(rig.Load(PlainSpec()), nullptr);
    CShaderParameterSet* small = CShaderParameterSet::Create(&rig.allocator, &kSmallTable, 0);
    CShaderParameterSet* wide = CShaderParameterSet::Create(&rig.allocator, &kWideTable, 0);
    CShaderParameterSet* wide2 = CShaderParameterSet::Create(&rig.allocator, &kWideTable, 0);
    CShaderParameterSet* deep = CShaderParameterSet::Create(&rig.allocator, &kDeepTable, 0);
    TestShader* shader = rig.Make(&kShaderParametersOwnTable, {small, wide, wide2, deep});
    const float value[4] = {3, 0, 0, 0};

    // 0x8005: parameter 5 of shared set 1.
    EXPECT_TRUE(shader->SetParameter(0x8005, kParameterFloat4, 0, value, nullptr));
    EXPECT_EQ(X(wide, 5), 3.0f);
    EXPECT_EQ(X(wide2, 5), 0.0f);
    // Selector 3 starts at set 2; a name that set 2 lacks at the index or
    // the position is looked for in sets 3 and 0.
    EXPECT_TRUE(shader->SetParameter(0xC001, kParameterFloat4, 0, value, "d1"));
    EXPECT_EQ(X(deep, 1), 3.0f);
    EXPECT_FALSE(shader->SetParameter(0x0002, kParameterFloat4, 0, value, "nowhere"));

    // A list: own, shared set 1, shared set 3 (whose selector wraps to the
    // own set's 0 in 16 bits) and a name no set has.
    struct {
        S_SHADER_PARAMETER_LIST head;
        S_SHADER_PARAMETER_LIST_ENTRY entries[4];
    } list{};
    list.head.count = 4;
    const char* names[4] = {"ownInts", "w4", "deep", "absent"};
    for (int n = 0; n < 4; ++n)
        list.entries[n].name = names[n];
    shader->BindParameterList(&list.head);
    EXPECT_EQ(list.entries[0].handle, 0x101) << "index 1 at position 1";
    EXPECT_EQ(list.entries[1].handle, 0x8404) << "set 1 is selector 2";
    EXPECT_EQ(list.entries[2].handle, 0x202) << "shared set 3 reads as an own-set handle";
    EXPECT_EQ(list.entries[3].handle, 0xFFFF);
    // The wrapped handle still finds the parameter by name through the shared sets.
    const float deepValue[4] = {9, 0, 0, 0};
    EXPECT_TRUE(shader->SetParameter(list.entries[2].handle, kParameterFloat4, 0, deepValue, "deep"));
    EXPECT_EQ(X(deep, 2), 9.0f);

    int32_t index = 0;
    EXPECT_EQ(shader->FindParameterSet("w3", &index), wide);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(shader->FindParameterSet("ownA", &index), shader->GetOwnSet());
    shader->FindParameterSet("absent", &index);
    EXPECT_EQ(index, -1);
    EXPECT_FALSE(shader->SetParameterByName("absent", kParameterFloat4, 0, value));
    shader->ReleaseReference();

    // Without an own set the list stays as it is.
    TestShader* bare = rig.Make(nullptr);
    list.entries[0].handle = 0x1234;
    bare->BindParameterList(&list.head);
    EXPECT_EQ(list.entries[0].handle, 0x1234);
    bare->ReleaseReference();
    for (CShaderParameterSet* set : {small, wide, wide2, deep})
        set->Release();
}

TEST(ShaderParameters, DefaultsBlock)
{
    ShaderRig rig;
    ShaderFileSpec spec = PlainSpec();
    ShaderDefaultsEntry vector = ShaderParametersEntry(0, kParameterFloat4, 0, "ownA", {1.5f, 2, 3, 4});
    ShaderDefaultsEntry ints = ShaderParametersEntry(0, kParameterInt, 3, "ownInts", {2.7f, -1.5f, 7});
    ShaderDefaultsEntry skipped = ShaderParametersEntry(8, kParameterFloat4, 0, "ownA", {9, 9, 9, 9});
    ShaderDefaultsEntry noData = ShaderParametersEntry(0, kParameterFloat4, 0, "ownA", {}, false);
    ShaderDefaultsEntry unknown = ShaderParametersEntry(0, kParameterFloat4, 0, "nobody", {5, 5, 5, 5});
    spec.defaultsBlock = testsupport::WriteParameterDefaults(0x30303034, {vector, ints, skipped, noData, unknown});
    ASSERT_NE(rig.Load(spec), nullptr);
    TestShader* shader = rig.Make(&kShaderParametersOwnTable);
    EXPECT_TRUE(shader->ApplyParameterDefaults());
    EXPECT_EQ(X(shader->GetOwnSet(), 0), 1.5f);
    int32_t words[3];
    std::memcpy(words, shader->GetOwnSet()->Records()[1].value, sizeof(words));
    EXPECT_EQ(std::vector<int32_t>(words, words + 3), (std::vector<int32_t>{2, -1, 7})) << "truncated";
    shader->ReleaseReference();

    // Version "0003": nothing is set.
    spec.defaultsBlock = testsupport::WriteParameterDefaults(0x30303033, {vector});
    ASSERT_NE(rig.Load(spec), nullptr);
    shader = rig.Make(&kShaderParametersOwnTable);
    EXPECT_FALSE(shader->ApplyParameterDefaults());
    EXPECT_EQ(X(shader->GetOwnSet(), 0), 0.0f);
    shader->ReleaseReference();

    // Entries whose converted data exceed the 256-byte staging buffer are
    // refused; the others still apply.
    std::vector<float> many(17 * 4, 1.0f);
    ShaderDefaultsEntry rows = ShaderParametersEntry(0, kParameterFloat4, 17, "ownA", many);
    ShaderDefaultsEntry matrices = ShaderParametersEntry(0, kParameterMatrix, 5, "ownMatrix", std::vector<float>(5 * 16, 1.0f));
    ShaderDefaultsEntry integers = ShaderParametersEntry(0, kParameterInt, 65, "ownInts", std::vector<float>(65, 4.0f));
    spec.defaultsBlock = testsupport::WriteParameterDefaults(0x30303035, {rows, matrices, integers, ints});
    ASSERT_NE(rig.Load(spec), nullptr);
    shader = rig.Make(&kShaderParametersOwnTable);
    EXPECT_TRUE(shader->ApplyParameterDefaults());
    EXPECT_EQ(X(shader->GetOwnSet(), 0), 0.0f);
    std::memcpy(words, shader->GetOwnSet()->Records()[1].value, sizeof(words));
    EXPECT_EQ(words[0], 2) << "the last entry, not the refused one";
    shader->ReleaseReference();
}

TEST(ShaderParameters, OptionStrings)
{
    ShaderRig rig;
    ShaderFileSpec spec = PlainSpec();
    std::vector<ShaderDefaultsEntry> entries;
    for (const char* text : {"near;far;", "near;far", "single", ""}) {
        ShaderDefaultsEntry entry = ShaderParametersEntry(0, kParameterFloat4, 0, "ownA", {}, false);
        entry.hasOptions = true;
        entry.options = text;
        entries.push_back(entry);
    }
    entries.push_back(ShaderParametersEntry(0, kParameterFloat4, 0, "ownA", {}, false));
    spec.defaultsBlock = testsupport::WriteParameterDefaults(0x30303034, entries);
    ASSERT_NE(rig.Load(spec), nullptr);
    TestShader* shader = rig.Make(&kShaderParametersOwnTable);
    const int32_t counts[5] = {2, 2, 1, 1, 0};
    for (uint32_t n = 0; n < 5; ++n)
        EXPECT_EQ(shader->GetOptionCount(shader->GetDefaultsEntry(n)), counts[n]) << n;
    EXPECT_EQ(shader->GetDefaultsEntry(5), nullptr);

    char buffer[16] = "junk";
    EXPECT_EQ(shader->GetOptionName(buffer, sizeof(buffer), shader->GetDefaultsEntry(0), 1), 3);
    EXPECT_STREQ(buffer, "far");
    std::strcpy(buffer, "junk");
    EXPECT_EQ(shader->GetOptionName(buffer, sizeof(buffer), shader->GetDefaultsEntry(1), 2), 0);
    EXPECT_STREQ(buffer, "") << "a third name of two";
    EXPECT_EQ(shader->GetOptionName(buffer, 3, shader->GetDefaultsEntry(1), 0), 4) << "too long: length only";
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(shader->GetOptionName(nullptr, 0, shader->GetDefaultsEntry(2), 0), 6);
    shader->ReleaseReference();
}

}  // namespace
