// Shader files: the four layouts load to one image, the three program
// storage modes, and bad files (short, foreign, with offsets outside the
// image) load as null with nothing left allocated.
#include "qmgl/shader/shader_file.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "host/gpu/shader/shader.h"
#include "host/os/file/virtual_drive.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/file/file_result.h"
#include "qmgl/core/file/file_system.h"
#include "qmgl/core/file/file_types.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/shader_program.h"
#include "support/recording_allocator.h"
#include "support/shader/shader_container_writer.h"
#include "support/shader/shader_file_writer.h"
#include "support/temp_directory.h"

namespace {

using namespace qmgl;
using testsupport::ShaderContainerWriter;
using testsupport::ShaderFileLayout;
using testsupport::ShaderFileLayoutInfo;
using testsupport::ShaderFileSpec;
using testsupport::ShaderKind;
using testsupport::WriteShaderFile;

std::vector<uint8_t> ShaderFileProgram(ShaderKind kind, const char* constant)
{
    ShaderContainerWriter writer(kind, 5, 0);
    devicetest::AddConstantBuffer(writer, "cb", 16, 0, {ShaderContainerWriter::Float4(constant, 0)});
    if (kind == ShaderKind::Hull)
        writer.ControlPoints(3, 3);
    if (kind == ShaderKind::Compute)
        writer.ThreadGroup(8, 1, 1);
    return writer.Build();
}

// Two passes, option dimension 0 with two choices (four pass entries); one
// binding list shared by entries 0 and 1, another for entry 2, none for 3.
ShaderFileSpec Logical(bool withExtraStages)
{
    ShaderFileSpec spec;
    spec.name = "water_surface";
    spec.kind = 2;
    spec.passCount = 2;
    spec.parameterMask = 0x13;
    spec.optionCounts[0] = 2;
    spec.optionTables[0] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    spec.passes = {{0, 0, 0, -1, -1, -1, 5}, {1, 0, 0, -1, -1, -1, 5}, {0, -1, 1, -1, -1, -1, 5}, {1, 0, -1}};
    spec.bindingLists = {{1, {{0, 1, 2, 3, "tex0"}, {4, 5, 6, 7, "tex1"}}}, {0, {{8, 9, 10, 11, "shadow"}}}};
    spec.accessories = {{0x1234, 2, {{0x55, 7}, {0x66, -1}}, "envmap"}};
    spec.dataBlock = {0xAA, 0xBB, 0xCC, 0xDD};
    spec.programs[0] = {ShaderFileProgram(ShaderKind::Vertex, "vA"), ShaderFileProgram(ShaderKind::Vertex, "vB")};
    spec.programs[1] = {ShaderFileProgram(ShaderKind::Pixel, "pA")};
    if (withExtraStages) {
        spec.programs[2] = {ShaderFileProgram(ShaderKind::Hull, "hA")};
        spec.programs[4] = {ShaderFileProgram(ShaderKind::Geometry, "gA")};
        spec.passes[1].hull = 0;
        spec.passes[1].geometry = 0;
        spec.profiles[5] = 0;
    } else {
        for (int stage = 2; stage < 6; ++stage)
            spec.profiles[stage] = 0;
    }
    return spec;
}

struct ShaderFileLoaded {
    testsupport::RecordingAllocator allocator;
    CShaderFile* file = nullptr;
    std::vector<uint8_t> bytes;

    ~ShaderFileLoaded()
    {
        if (file != nullptr)
            file->ReleaseReference();
        EXPECT_EQ(allocator.LiveCount(), 0);
    }
    CShaderFile* Load(const std::vector<uint8_t>& data)
    {
        bytes = data;
        CByteArrayInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        file = LoadShaderFile(&stream, &allocator, &allocator);
        return file;
    }
    std::vector<uint8_t> Image() const { return {file->GetImage(), file->GetImage() + file->GetImageSize()}; }
};

void Store16(std::vector<uint8_t>& image, size_t at, int16_t value) { std::memcpy(image.data() + at, &value, 2); }

TEST(ShaderFileLayouts, OlderLayoutsLoadToTheCurrentImage)
{
    ShaderFileLayoutInfo info;
    const ShaderFileSpec spec = Logical(true);
    ShaderFileLoaded reference;
    ASSERT_NE(reference.Load(WriteShaderFile(spec, ShaderFileLayout::G2S0003, &info)), nullptr);
    const std::vector<uint8_t> current = reference.Image();
    EXPECT_STREQ(reference.file->GetName(), "water_surface");
    EXPECT_EQ(reference.file->GetPassEntryCount(), 4u);

    // "0002" differs only in the reserved bytes; "0001" also loses its compute indices.
    for (ShaderFileLayout layout : {ShaderFileLayout::G2S0002, ShaderFileLayout::G2S0001}) {
        ShaderFileLoaded older;
        ASSERT_NE(older.Load(WriteShaderFile(spec, layout)), nullptr);
        std::vector<uint8_t> expected = current;
        std::memset(expected.data() + 232, 0xFF, 20);
        if (layout == ShaderFileLayout::G2S0001) {
            for (size_t n = 0; n < 4; ++n)
                Store16(expected, info.passTable + 16 * n + 14, -1);
        }
        EXPECT_EQ(older.Image(), expected) << "layout " << static_cast<int>(layout);
        EXPECT_EQ(older.file->GetHeader().version, kShaderFileVersion3);
    }
}

TEST(ShaderFileLayouts, LibraryFileGetsASixteenByteTableBehindTheBody)
{
    const ShaderFileSpec spec = Logical(false);
    ShaderFileLayoutInfo info;
    ShaderFileLoaded reference;
    ShaderFileLoaded library;
    ASSERT_NE(reference.Load(WriteShaderFile(spec, ShaderFileLayout::G2S0003, &info)), nullptr);
    ASSERT_NE(library.Load(WriteShaderFile(spec, ShaderFileLayout::Qshl0117)), nullptr);
    const std::vector<uint8_t> current = reference.Image();
    const std::vector<uint8_t> image = library.Image();
    const uint32_t body = info.programBlock;
    ASSERT_EQ(image.size(), body + 16 * 4);
    EXPECT_EQ(library.file->GetHeader().passTable, body);
    EXPECT_EQ(library.file->GetHeader().magic, kShaderFileMagic);

    // Behind the body: the reference's entries with hull, domain, geometry and compute -1.
    std::vector<uint8_t> table(current.begin() + info.passTable, current.begin() + info.passTable + 64);
    for (size_t n = 0; n < 4; ++n) {
        for (size_t field = 8; field < 16; field += 2)
            Store16(table, 16 * n + field, -1);
    }
    EXPECT_EQ(std::vector<uint8_t>(image.begin() + body, image.end()), table);

    // In the body: the same bytes apart from the old table, offset 148 and the reserved bytes.
    std::vector<uint8_t> expected = current;
    ASSERT_GE(expected.size(), 252u);
    std::fill(expected.begin() + 232, expected.begin() + 252, uint8_t{0xFF});
    std::memcpy(expected.data() + 148, &body, 4);
    std::memcpy(expected.data() + info.passTable, image.data() + info.passTable, 64);
    EXPECT_EQ(std::vector<uint8_t>(image.begin(), image.begin() + body), expected);
    for (size_t n = 0; n < 4; ++n) {
        // The old entries stay in the body as the file had them: list offsets unshifted.
        S_SHADER_PASS old{};
        S_SHADER_PASS now{};
        std::memcpy(&old, image.data() + info.passTable + 8 * n, 8);
        std::memcpy(&now, current.data() + info.passTable + 16 * n, 16);
        EXPECT_EQ(old.vertex, now.vertex) << n;
        EXPECT_EQ(old.pixel, now.pixel) << n;
        EXPECT_EQ(old.bindingList, now.bindingList != 0 ? now.bindingList - 72 : 0) << n;
    }
}

TEST(ShaderFileLayouts, SharedBindingListIsShiftedOnce)
{
    ShaderFileLoaded loaded;
    ASSERT_NE(loaded.Load(WriteShaderFile(Logical(true), ShaderFileLayout::G2S0001)), nullptr);
    const uint8_t* image = loaded.file->GetImage();
    const S_SHADER_PASS* passes = loaded.file->GetPassEntries();
    EXPECT_EQ(passes[0].bindingList, passes[1].bindingList);
    EXPECT_EQ(passes[3].bindingList, 0u);
    const char* expected[2][2] = {{"tex0", "tex1"}, {"shadow", nullptr}};
    for (int list = 0; list < 2; ++list) {
        const uint8_t* at = image + passes[2 * list].bindingList;
        uint16_t count;
        std::memcpy(&count, at, 2);
        ASSERT_EQ(count, list == 0 ? 2 : 1);
        for (uint16_t e = 0; e < count; ++e) {
            S_PASS_BINDING_ENTRY entry;
            std::memcpy(&entry, at + 4 + 12 * e, sizeof(entry));
            EXPECT_STREQ(reinterpret_cast<const char*>(image + entry.nameOffset), expected[list][e]);
        }
    }
    const uint32_t second[7] = {1, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(loaded.file->GetProgram(second), passes + 2);
    const uint32_t outside[7] = {2, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(loaded.file->GetProgram(outside), nullptr);
    EXPECT_EQ(loaded.file->ComputeOptionIndex(0, 0, 0, 0, 0, 1), 1u);
}

// The bytecode a device program was made from.
std::vector<uint8_t> BytecodeOf(const CShaderProgram* program)
{
    const host::gpu::Shader* shader = program->GetShader();
    return {shader->GetBytecode(), shader->GetBytecode() + shader->GetBytecodeLength()};
}

// Every program of the fixture through the file's getters.
void ExpectFixturePrograms(CShaderFile* file, CGraphicsDevice* device, const ShaderFileSpec& spec, const char* mode)
{
    for (uint32_t stage = 0; stage < 6; ++stage) {
        for (uint32_t n = 0; n < spec.programs[stage].size(); ++n) {
            CShaderProgram* program = nullptr;
            switch (stage) {
            case 0: program = file->GetVertexProgram(device, n); break;
            case 1: program = file->GetPixelProgram(device, n); break;
            case 2: program = file->GetHullProgram(device, n); break;
            case 3: program = file->GetDomainProgram(device, n); break;
            case 4: program = file->GetGeometryProgram(device, n); break;
            case 5: program = file->GetComputeProgram(device, n); break;
            }
            ASSERT_NE(program, nullptr) << mode << " stage " << stage << " program " << n;
            EXPECT_EQ(BytecodeOf(program), spec.programs[stage][n]) << mode << " stage " << stage << " program " << n;
            program->ReleaseReference();
        }
    }
    EXPECT_EQ(file->GetVertexProgram(device, 2), nullptr) << mode;
}

TEST(ShaderFilePrograms, InMemoryAndCreatedModesHandOverTheFixtureBytecode)
{
    devicetest::DeviceRig rig;
    const ShaderFileSpec spec = Logical(true);
    const std::vector<uint8_t> bytes = WriteShaderFile(spec, ShaderFileLayout::G2S0002);
    testsupport::RecordingAllocator allocator;
    {
        CByteArrayInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        CShaderFile* file = LoadShaderFile(&stream, &allocator, &allocator);
        ASSERT_NE(file, nullptr);
        ExpectFixturePrograms(file, rig.device, spec, "in memory");
        file->ReleasePrograms();
        EXPECT_EQ(file->GetVertexProgram(rig.device, 0), nullptr);
        file->ReleaseReference();
    }
    {
        CByteArrayInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        CShaderFile* file = LoadShaderFileWithPrograms(rig.device, &stream, &allocator, &allocator);
        ASSERT_NE(file, nullptr);
        EXPECT_TRUE(file->HasCreatedPrograms());
        ExpectFixturePrograms(file, rig.device, spec, "created");
        CVertexProgram* first = file->GetVertexProgram(rig.device, 1);
        CVertexProgram* second = file->GetVertexProgram(rig.device, 1);
        EXPECT_EQ(first, second);
        EXPECT_EQ(first->GetReferenceCount(), 3);
        first->ReleaseReference();
        second->ReleaseReference();
        file->ReleaseReference();
    }
    EXPECT_EQ(allocator.LiveCount(), 0);
}

TEST(ShaderFilePrograms, CreatedModeFailsWholeWhenOneProgramFails)
{
    devicetest::DeviceRig rig;
    ShaderFileSpec spec = Logical(false);
    spec.programs[1].push_back({1, 2, 3, 4});  // not a container
    const std::vector<uint8_t> bytes = WriteShaderFile(spec, ShaderFileLayout::G2S0003);
    testsupport::RecordingAllocator allocator;
    CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    EXPECT_EQ(LoadShaderFileWithPrograms(rig.device, &stream, &allocator, &allocator), nullptr);
    EXPECT_EQ(allocator.LiveCount(), 0);
}

// A file system over a temporary folder mounted as "ROOT:".
struct ShaderFileFileRig {
    testsupport::TempDirectory temp;
    std::vector<uint8_t> block;
    CFileSystem* fs = nullptr;

    ShaderFileFileRig()
    {
        S_FILE_SYSTEM_PARAM params;
        params.flags = kFileSystemHddThread;
        params.fileCount = 8;
        params.mountCount = 2;
        params.threadPriority = 0;
        block.assign(CFileSystem::GetRequiredSize(&params), 0);
        EXPECT_EQ(CFileSystem::Create(&fs, &params, block.data(), static_cast<uint32_t>(block.size())), kFileOk);
        char drive[4096] = {};
        EXPECT_TRUE(host::os::HostToVirtualPath(temp.Path().c_str(), drive, sizeof(drive)));
        std::string folder = drive;
        if (folder.back() != '\\')
            folder += '\\';
        EXPECT_EQ(fs->Mount(folder.c_str(), "ROOT:"), kFileOk);
    }
    ~ShaderFileFileRig()
    {
        CFileSystem::Destroy(fs);
        host::os::ResetVirtualDrives();
    }
    uint64_t Open(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        temp.Write(name, bytes);
        uint64_t handle = 0;
        EXPECT_EQ(fs->Open(("ROOT:" + name).c_str(), kFileModeRead, 2, &handle, nullptr, false), kFileOk);
        return handle;
    }
};

TEST(ShaderFilePrograms, FromFileModeReadsEachProgramIntoTheScratchBuffer)
{
    devicetest::DeviceRig rig;
    ShaderFileFileRig files;
    testsupport::RecordingAllocator allocator;
    const ShaderFileSpec spec = Logical(true);
    CShaderFile* file =
        LoadShaderFileFromHandle(files.Open("a.g2s", WriteShaderFile(spec, ShaderFileLayout::G2S0001)), &allocator,
                                 &allocator, files.fs);
    ASSERT_NE(file, nullptr);
    EXPECT_NE(file->GetFileHandle(), 0u);
    ExpectFixturePrograms(file, rig.device, spec, "from file");
    file->ReleaseReference();

    // Only a compute program, the largest: the scratch buffer still holds it.
    ShaderFileSpec computeOnly = Logical(false);
    computeOnly.programs[0].clear();
    computeOnly.programs[1].clear();
    computeOnly.profiles[5] = 0x0010003A;
    computeOnly.programs[5] = {ShaderFileProgram(ShaderKind::Compute, "cA")};
    file = LoadShaderFileFromHandle(files.Open("b.g2s", WriteShaderFile(computeOnly, ShaderFileLayout::G2S0003)),
                                    &allocator, &allocator, files.fs);
    ASSERT_NE(file, nullptr);
    ExpectFixturePrograms(file, rig.device, computeOnly, "compute only");
    file->ReleaseReference();

    // No programs at all: the handle is closed at once.
    ShaderFileSpec none = Logical(false);
    none.programs[0].clear();
    none.programs[1].clear();
    file = LoadShaderFileFromHandle(files.Open("c.g2s", WriteShaderFile(none, ShaderFileLayout::G2S0003)), &allocator,
                                    &allocator, files.fs);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetFileHandle(), 0u);
    EXPECT_FALSE(file->HasProgramStorage());
    file->ReleaseReference();

    // A bad file closes the handle it was given.
    std::vector<uint8_t> truncated = WriteShaderFile(spec, ShaderFileLayout::G2S0003);
    truncated.resize(200);
    uint64_t handle = files.Open("d.g2s", truncated);
    EXPECT_EQ(LoadShaderFileFromHandle(handle, &allocator, &allocator, files.fs), nullptr);
    EXPECT_NE(files.fs->Close(&handle, false), kFileOk) << "the loader closed the handle";
    EXPECT_EQ(allocator.LiveCount(), 0);
}

// Loading `bytes` fails and leaves nothing allocated.
void ExpectRefused(const std::vector<uint8_t>& bytes, const std::string& name)
{
    testsupport::RecordingAllocator allocator;
    CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    CShaderFile* file = LoadShaderFile(&stream, &allocator, &allocator);
    EXPECT_EQ(file, nullptr) << name;
    if (file != nullptr)
        file->ReleaseReference();
    EXPECT_EQ(allocator.LiveCount(), 0) << name;
}

TEST(ShaderFileFailures, EveryTruncationIsRefused)
{
    for (ShaderFileLayout layout : {ShaderFileLayout::G2S0001, ShaderFileLayout::G2S0003, ShaderFileLayout::Qshl0117}) {
        const std::vector<uint8_t> bytes = WriteShaderFile(Logical(false), layout);
        for (size_t cut = 0; cut < bytes.size(); cut += 2)
            ExpectRefused(std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut),
                          "layout " + std::to_string(static_cast<int>(layout)) + " cut at " + std::to_string(cut));
    }
}

void Patch32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) { std::memcpy(bytes.data() + at, &value, 4); }

TEST(ShaderFileFailures, ForeignVersionsEmptyBodiesAndRefusedKinds)
{
    ShaderFileLayoutInfo info;
    const std::vector<uint8_t> good = WriteShaderFile(Logical(false), ShaderFileLayout::G2S0003, &info);
    std::vector<uint8_t> version4 = good;
    std::memcpy(version4.data() + 4, "4000", 4);
    ExpectRefused(version4, "version 0004");
    std::vector<uint8_t> library = WriteShaderFile(Logical(false), ShaderFileLayout::Qshl0117);
    std::memcpy(library.data() + 4, "8110", 4);
    ExpectRefused(library, "library version 0118");

    // The program block right behind the header: no body.
    std::vector<uint8_t> empty(good.begin(), good.begin() + 256);
    Patch32(empty, 176, 256);
    Patch32(empty, 180, 0);
    Patch32(empty, 8, 256);
    for (uint32_t field : {116u, 120u, 148u, 152u, 156u, 160u, 164u, 168u, 60u, 104u, 108u, 112u})
        Patch32(empty, field, 0);
    ExpectRefused(empty, "empty body");

    ShaderFileSpec refused = Logical(false);
    refused.kind = 1;
    refused.parameterMask = 1ull << 35;
    ExpectRefused(WriteShaderFile(refused, ShaderFileLayout::G2S0003), "kind 1 with mask bit 35");
    refused.kind = 2;
    ShaderFileLoaded accepted;
    EXPECT_NE(accepted.Load(WriteShaderFile(refused, ShaderFileLayout::G2S0003)), nullptr) << "kind 2 loads";
}

TEST(ShaderFileFailures, OffsetsOutsideTheImageAreRefused)
{
    ShaderFileLayoutInfo info;
    const ShaderFileSpec spec = Logical(true);
    const std::vector<uint8_t> good = WriteShaderFile(spec, ShaderFileLayout::G2S0001, &info);
    const uint32_t shift = info.shift;
    const uint32_t blockInFile = info.programBlock - shift;
    const uint32_t listInFile = info.bindingLists[0] - shift;
    struct Case {
        const char* name;
        size_t at;  // file position of the word
        uint32_t value;
    };
    const Case cases[] = {
        {"name offset past the body", 116, blockInFile},
        {"option table in the program block", 120, blockInFile + 4},
        {"option table 6 in the header", 144, 8},
        {"pass table running past the body", 148, blockInFile - 32},
        {"vertex table past the body", 152, blockInFile - 8},
        {"pixel table in the header", 156, 16},
        {"hull table past the body", 208, info.programBlock},
        {"geometry table wrapping", 216, 0xFFFFFFF8u},
        {"accessory table past the body", 160, blockInFile},
        {"data block past the body", 168, 0x10000},
        {"defaults block in the program block", 172, blockInFile + 8},
        {"binding list past the body", info.passTable - shift + 4, blockInFile},
        {"binding list count past the body", listInFile, 0xFFFF},
        {"binding name past the body", listInFile + 4 + 8, blockInFile + 100},
        {"program beyond the block", info.programTables[0] - shift + 12, info.programBlockSize},
        {"program offset beyond the block", info.programTables[1] - shift, 0xFFFFFFF0u},
        {"accessory entry past the body", info.accessoryTable - shift, 0x10000},
        {"option counts that wrap 32 bits", 72, 0x10000},
        {"pass count past the cap", 60, 0x40000000},
        {"inline name without its end and no name string", 116, 0},
        {"pass table off its alignment", 148, info.passTable - shift + 2},
        {"program table off its alignment", 152, info.programTables[0] - shift + 1},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        Patch32(bad, c.at, c.value);
        if (std::string(c.name) == "option counts that wrap 32 bits")
            Patch32(bad, 76, 0x10000);
        if (std::string(c.name) == "inline name without its end and no name string")
            std::memset(bad.data() + 16, 'n', 32);
        ExpectRefused(bad, c.name);
    }
}

// The generator of the fuzz seeds in tests/corpus/shader_file: run with
// QM_WRITE_SHADER_FILE_SEEDS=<folder> to write them.
TEST(ShaderFileSeeds, WritesTheFuzzSeedsWhenAsked)
{
    const char* folder = std::getenv("QM_WRITE_SHADER_FILE_SEEDS");
    if (folder == nullptr)
        GTEST_SKIP() << "QM_WRITE_SHADER_FILE_SEEDS is not set";
    ShaderFileSpec small = Logical(false);
    small.programs[0] = {{1, 2, 3, 4}};
    small.programs[1] = {{5, 6, 7, 8, 9, 10, 11, 12}};
    ShaderFileSpec extra = small;
    extra.programs[2] = {{1, 1}};
    extra.programs[4] = {{2, 2}};
    extra.passes[1].hull = 0;
    extra.profiles[5] = 0;
    extra.optionCounts[6] = 2;
    extra.stateBlockSize = 8;
    extra.optionTables[6] = std::vector<uint8_t>(16, 7);
    extra.passes.insert(extra.passes.end(), extra.passes.begin(), extra.passes.end());
    const struct {
        const char* name;
        const ShaderFileSpec* spec;
        ShaderFileLayout layout;
    } seeds[] = {
        {"g2s_0003", &extra, ShaderFileLayout::G2S0003},
        {"g2s_0002", &extra, ShaderFileLayout::G2S0002},
        {"g2s_0001", &extra, ShaderFileLayout::G2S0001},
        {"qshl_0117", &small, ShaderFileLayout::Qshl0117},
    };
    for (const auto& seed : seeds) {
        const std::vector<uint8_t> bytes = WriteShaderFile(*seed.spec, seed.layout);
        ShaderFileLoaded check;
        ASSERT_NE(check.Load(bytes), nullptr) << seed.name;
        std::ofstream out(std::string(folder) + "/" + seed.name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
}

}  // namespace
