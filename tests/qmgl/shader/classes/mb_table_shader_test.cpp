// The MB table shader on a shader file that carries its table: option names
// from the table, entries chosen by index and by name (the name text split
// without reading past it), and a file whose table is broken.
#include "qmgl/shader/classes/mb_table_shader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "qmgl/shader/classes/mb_table.h"
#include "qmgl/shader/classes/pass_state_override.h"
#include "qmgl/shader/shader_options.h"
#include "../shader_test_rig.h"
#include "support/shader/bcls_writer.h"

namespace {

using namespace qmgl;
using shadertest::ProgramDeclaring;
using shadertest::ShaderRig;
using testsupport::ShaderFileSpec;
using testsupport::ShaderKind;

// The table as the file's data block; defaults entries "MBIdx" and "rDirt"
// (whose options are "x;y"); state blocks {count 0 .. 4, 0, 0, 0, 0, 0}.
ShaderFileSpec TableSpec(const std::vector<uint8_t>& table)
{
    ShaderFileSpec spec;
    shadertest::NewestProfiles(spec);
    spec.programs[0] = {ProgramDeclaring(ShaderKind::Vertex, {{"MBOff", 4}, {"MBSiz", 4}})};
    spec.dataBlock = table;
    testsupport::ShaderDefaultsEntry index;
    index.type = 5;
    index.name = "MBIdx";
    testsupport::ShaderDefaultsEntry dirt;
    dirt.name = "rDirt";
    dirt.hasOptions = true;
    dirt.options = "x;y";
    spec.defaultsBlock = testsupport::WriteParameterDefaults(1, {index, dirt});
    spec.stateBlockSize = 24;
    spec.optionCounts[kOptionStateBlock] = 5;
    for (int32_t n = 0; n <= 4; ++n) {
        const int32_t block[6] = {n, 0, 0, 0, 0, 0};
        const auto* bytes = reinterpret_cast<const uint8_t*>(block);
        spec.optionTables[kOptionStateBlock].insert(spec.optionTables[kOptionStateBlock].end(), bytes, bytes + 24);
        spec.passes.push_back({0, -1});
    }
    return spec;
}

std::string OptionName(const CMBTableShader& shader, const uint8_t* entry, int32_t index, uint32_t capacity = 16)
{
    std::vector<char> buffer(capacity, 'X');
    const int32_t length = shader.GetOptionName(buffer.data(), capacity, entry, index);
    if (length == 0 && capacity != 0) {
        EXPECT_EQ(buffer[0], '\0') << "entry " << index;
    }
    return length == 0 ? std::string() : std::string(buffer.data());
}

// A parameter list of two entries, "MBIdx" over `indices` and "MBName" over `text`.
struct NameList {
    std::vector<uint8_t> block;
    NameList(std::vector<int32_t>& indices, std::vector<char>& text)
    {
        block.resize(sizeof(S_SHADER_PARAMETER_LIST) + 2 * sizeof(S_SHADER_PARAMETER_LIST_ENTRY));
        auto* list = reinterpret_cast<S_SHADER_PARAMETER_LIST*>(block.data());
        list->count = 2;
        Fill(list->Entries()[0], "MBIdx", indices.data(), static_cast<uint32_t>(4 * indices.size()));
        Fill(list->Entries()[1], "MBName", text.data(), static_cast<uint32_t>(text.size()));
    }
    static void Fill(S_SHADER_PARAMETER_LIST_ENTRY& entry, const char* name, void* data, uint32_t bytes)
    {
        std::memcpy(entry.callerBytes, &bytes, 4);
        entry.name = name;
        std::memcpy(entry.moreCallerBytes, &data, sizeof(data));
    }
    S_SHADER_PARAMETER_LIST* List() { return reinterpret_cast<S_SHADER_PARAMETER_LIST*>(block.data()); }
};

TEST(MBTableShader, OptionNamesAndNamedEntriesComeFromTheTable)
{
    ShaderRig rig;
    testsupport::BclsTableSpec table = testsupport::BclsTableOf(3, true);
    table.names = {"a", "b", "c"};
    ASSERT_NE(rig.Load(TableSpec(testsupport::WriteBclsTable(table))), nullptr);
    auto* shader = rig.Make<CMBTableShader>(GetMBTableParameterTable());
    ASSERT_NE(shader->GetTable(), nullptr);
    EXPECT_EQ(shader->GetTable()->FindEntryIndex("c"), 2);
    const uint8_t* indexEntry = shader->GetDefaultsEntry(0);
    const uint8_t* dirtEntry = shader->GetDefaultsEntry(1);
    ASSERT_NE(indexEntry, nullptr);
    EXPECT_EQ(shader->GetOptionCount(indexEntry), 3);
    EXPECT_EQ(OptionName(*shader, indexEntry, 1), "b");
    EXPECT_EQ(OptionName(*shader, indexEntry, 3), "") << "out of range";
    EXPECT_EQ(shader->GetOptionCount(dirtEntry), 2) << "other options are the base's";
    EXPECT_EQ(OptionName(*shader, dirtEntry, 1), "y");

    struct Case {
        const char* name;
        std::string text;
        std::vector<int32_t> indices;
    } cases[] = {
        {"CR LF between two names", "a\r\nb", {0, 1, 9, 9}},
        {"LF, and a name the table lacks", "c\nzz\nb", {2, 9, 1, 9}},
        {"a CR at the very end", "c\r", {2, 9, 9, 9}},
        {"more names than indices", "b\nb\nb\nb\nb", {1, 1}},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> indices(c.indices.size(), 9);
        std::vector<char> text(c.text.begin(), c.text.end());  // exactly sized: no terminator to lean on
        NameList list(indices, text);
        shader->BindParameterList(list.List());
        EXPECT_EQ(indices, c.indices) << c.name;
    }
    shader->ReleaseReference();
}

TEST(MBTableShader, EntriesAreSelectedByIndex)
{
    ShaderRig rig;
    ASSERT_NE(rig.Load(TableSpec(testsupport::WriteBclsTable(testsupport::BclsTableOf(3, false)))), nullptr);
    auto* shader = rig.Make<CMBTableShader>(GetMBTableParameterTable());
    ASSERT_NE(shader->GetTable(), nullptr);
    CShaderParameterSet* set = shader->GetOwnSet();
    const int32_t seven = 7;
    const int32_t indices[4] = {2, -1, 5, 0};
    set->SetConstant(set->FindParameter("MBNum"), kParameterInt, 1, &seven);
    set->SetConstant(set->FindParameter("MBIdx"), kParameterInt, 4, indices);
    shader->SelectEntries();
    EXPECT_EQ(GetStateWord(*shader, true, 0), 4) << "MBNum 7 selects 4 entries";
    EXPECT_EQ(shader->GetSelectedSize(0).x, 30.0f) << "entry 2";
    EXPECT_EQ(shader->GetSelectedScale(0).y, 6.0f);
    EXPECT_EQ(shader->GetSelectedAmbient(0).x, 1.5f);
    EXPECT_EQ(shader->GetSelectedOffset(0).z, 3.0f);
    for (int32_t k : {1, 2}) {
        EXPECT_EQ(shader->GetSelectedSize(k).x, 0.0f) << "slot " << k << " names no entry";
        EXPECT_EQ(shader->GetSelectedScale(k).w, 1.0f) << "slot " << k;
        EXPECT_EQ(shader->GetSelectedScale(k).x, 0.0f) << "slot " << k;
        EXPECT_EQ(shader->GetSelectedAmbient(k).x, 0.0f) << "slot " << k;
    }
    EXPECT_EQ(shader->GetSelectedSize(3).x, 10.0f) << "entry 0";
    ASSERT_TRUE(shader->Begin());
    shader->ApplyParameters();
    EXPECT_EQ(shader->GetSelectedCount(), 4) << "the block of count 4 is current";
    EXPECT_EQ(shader->GetBlend(), 0);
    shader->End();

    // Without names the options are the numbers, and only whole ones fit.
    const uint8_t* indexEntry = shader->GetDefaultsEntry(0);
    EXPECT_EQ(OptionName(*shader, indexEntry, 2), "2");
    EXPECT_EQ(OptionName(*shader, indexEntry, 2, 1), "") << "no room for the terminator";
    shader->ReleaseReference();
}

TEST(MBTableShader, AnUnnamedTableOffersItsNumbers)
{
    ShaderRig wide;
    ASSERT_NE(wide.Load(TableSpec(testsupport::WriteBclsTable(testsupport::BclsTableOf(11, false)))), nullptr);
    auto* eleven = wide.Make<CMBTableShader>(GetMBTableParameterTable());
    const uint8_t* entry = eleven->GetDefaultsEntry(0);
    EXPECT_EQ(OptionName(*eleven, entry, 10), "10");
    EXPECT_EQ(OptionName(*eleven, entry, 10, 1), "") << "a 1-byte buffer for entry 10 gets nothing";
    EXPECT_EQ(eleven->GetOptionName(nullptr, 0, entry, 10), 0);
    eleven->ReleaseReference();
}

TEST(MBTableShader, ABrokenTableLeavesTheShaderUsable)
{
    ShaderRig rig;
    testsupport::BclsTableSpec broken = testsupport::BclsTableOf(2, true);
    broken.textureOffset = 40;
    ASSERT_NE(rig.Load(TableSpec(testsupport::WriteBclsTable(broken))), nullptr);
    bool ok = false;
    auto* shader = rig.Make<CMBTableShader>(GetMBTableParameterTable(), {}, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(shader->GetTable(), nullptr);
    EXPECT_EQ(shader->GetOptionCount(shader->GetDefaultsEntry(0)), 0);
    ASSERT_TRUE(shader->Begin());
    shader->ApplyParameters();
    shader->End();
    shader->ReleaseReference();
}

}  // namespace
