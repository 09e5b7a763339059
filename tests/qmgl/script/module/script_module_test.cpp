#include "qmgl/script/module/script_module.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "qmgl/core/file/stream/output_stream.h"
#include "qmgl/script/script_builtins.h"
#include "qmgl/script/module/script_input_stream.h"
#include "qmgl/script/module/script_program.h"
#include "support/script/mudd_writer.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::CScriptModule;
using qmgl::CScriptSymbol;
using qmgl::CScriptTextView;
using testsupport::MuddCell;
using testsupport::MuddWriter;
using testsupport::RecordingAllocator;

// A machine, a module and a stream over a copy of `image` that lives as long
// as the module points into it, all from one allocator.
struct Loaded {
    Loaded(RecordingAllocator& allocator, const std::vector<uint8_t>& bytes, uint64_t skip = 0)
        : image(bytes)
    {
        machine = qmgl::CScriptBuiltins::Create(&allocator);
        qmgl::S_SCRIPT_MODULE_RECORD record;
        record.allocator = &allocator;
        record.machine = machine;
        module = machine != nullptr ? CScriptModule::Create(record) : nullptr;
        stream = qmgl::CScriptMemoryInputStream::Create(
            qmgl::S_SCRIPT_STREAM_RECORD{&allocator, image.data(), image.size()});
        if (module != nullptr && stream != nullptr && stream->Skip(skip))
            loaded = module->Load(stream);
    }
    ~Loaded()
    {
        qmgl::CScriptInputStream::Destroy(stream);
        CScriptModule::Destroy(module);
        if (machine != nullptr)
            machine->Destroy();
    }
    std::vector<uint8_t> image;
    qmgl::CScriptBuiltins* machine = nullptr;
    CScriptModule* module = nullptr;
    qmgl::CScriptMemoryInputStream* stream = nullptr;
    bool loaded = false;
};

// Every table holds something: the image that the prefix and allocation
// sweeps cut and starve.
MuddWriter FullWriter()
{
    MuddWriter writer;
    const uint16_t speed = writer.Name("speed");
    const uint16_t other = writer.Name("other::value");
    writer.Cell(MuddCell{7, 1, 0});
    writer.Symbol(speed, 0, 0);
    writer.Import(other, 1);
    writer.ListEntry(1, speed).ListEntry(2, other).ListEntry(3, speed).ListEntry(3, other);
    writer.Cell(MuddCell{0, 0, 0});
    writer.Fixup(15, 1);
    writer.String("hello");
    writer.String("");
    writer.Function("::update", {1, 2, 3});
    return writer;
}

TEST(ScriptModule, TheAbcImageIsLaidOutByteForByteAndItsFunctionIsFound)
{
    MuddWriter writer;
    writer.Function("abc", {0x0001, 0x0002});
    const std::vector<uint8_t> image = writer.Build();
    ASSERT_EQ(image.size(), 78u);
    EXPECT_EQ(image[0], 24);
    EXPECT_EQ(std::string(image.begin() + 1, image.begin() + 25), "2011-04-29T14:26:48+0900");
    const std::vector<uint8_t> tables = {
        1, 0, 3, 0, 0x11, 0x57, 0x51, 0xFB, 'a', 'b', 'c', 0,  // names, 25-36
        1, 0, 0, 0, 0, 0, 1, 0,                               // symbols, 37-44
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                   // six empty tables, 45-56
        16, 0, 0, 0,                                          // S = 12 + 4 bytes of code
    };
    EXPECT_EQ(std::vector<uint8_t>(image.begin() + 25, image.begin() + 61), tables);
    const std::vector<uint8_t> block = {53, 0, 1, 0, 74, 0, 0, 0, 5, 0, 0, 0, 1, 0, 2, 0};
    EXPECT_EQ(std::vector<uint8_t>(image.begin() + 62, image.end()), block);

    RecordingAllocator allocator;
    Loaded loaded(allocator, image);
    ASSERT_TRUE(loaded.loaded);
    EXPECT_EQ(loaded.stream->GetPosition(), 62u) << "the code block is not consumed";
    CScriptSymbol function;
    ASSERT_TRUE(loaded.module->FindFunction("abc", &function));
    EXPECT_EQ(function.space, 0);
    EXPECT_EQ(function.cellIndex, 0);
    CScriptSymbol looked;
    ASSERT_TRUE(loaded.module->LookupFunction(CScriptTextView("abc", 3), 0xFB515711u, &looked));
    EXPECT_EQ(looked.cellIndex, 0);
    qmgl::S_SCRIPT_CELL cell{};
    ASSERT_TRUE(loaded.module->GetStaticCell(function.cellIndex, &cell));
    EXPECT_EQ(cell.value, 74u);
    EXPECT_EQ(cell.type, 5);
    EXPECT_EQ(cell.auxiliary, 0);
    const qmgl::S_SCRIPT_PROGRAM_HEADER* header = loaded.module->GetHeader();
    EXPECT_EQ(header->cellCount, 1);
    EXPECT_EQ(header->code.first, 74u);
    EXPECT_EQ(header->code.end, 78u);
    EXPECT_FALSE(loaded.module->FindFunction("ab", &function));
    EXPECT_FALSE(loaded.module->FindFunction(static_cast<const char*>(nullptr), &function));
}

TEST(ScriptModule, TheEmptyProgramLoadsWithItsCodeBlockAt46)
{
    MuddWriter writer;
    const std::vector<uint8_t> image = writer.Build();
    ASSERT_EQ(image.size(), 50u);
    EXPECT_EQ(image[46], 53);
    RecordingAllocator allocator;
    Loaded loaded(allocator, image);
    ASSERT_TRUE(loaded.loaded);
    const qmgl::S_SCRIPT_PROGRAM_HEADER* header = loaded.module->GetHeader();
    EXPECT_EQ(header->cellCount, 0);
    EXPECT_EQ(header->cells.first, 50u);
    EXPECT_EQ(header->code.first, header->code.end) << "an empty code view";
    EXPECT_EQ(header->importStorageSize, 0u);
    EXPECT_EQ(loaded.module->GetString(0), nullptr);
    EXPECT_EQ(qmgl::CScriptProgram::GetVersionStampSize(), 25u);
}

TEST(ScriptModule, TheStampIsComparedUpToItsFirstZeroByte)
{
    const std::string stamp = "2011-04-29T14:26:48+0900";
    struct Case {
        const char* name;
        std::string field;
        bool loads;
    };
    const Case cases[] = {
        {"the stamp", stamp, true},
        {"stamp, zero and five more bytes", stamp + std::string(1, '\0') + "12345", true},
        {"stamp and a further byte", stamp + "x", false},
        {"stamp cut short", stamp.substr(0, 23), false},
        {"another date", "2011-04-29T14:26:48+0901", false},
        {"empty", "", false},
        {"longest field", stamp + std::string(128 - stamp.size(), '\0'), true},
    };
    for (const Case& c : cases) {
        MuddWriter writer;
        writer.Stamp(c.field);
        RecordingAllocator allocator;
        Loaded loaded(allocator, writer.Build());
        EXPECT_EQ(loaded.loaded, c.loads) << c.name;
    }

    // A length above 128 fails before the stamp buffer is allocated.
    for (uint8_t length : {uint8_t{129}, uint8_t{128}}) {
        std::vector<uint8_t> field(1 + length, 0);
        field[0] = length;
        RecordingAllocator allocator;
        qmgl::CScriptMemoryInputStream* stream =
            qmgl::CScriptMemoryInputStream::Create(qmgl::S_SCRIPT_STREAM_RECORD{&allocator, field.data(), field.size()});
        ASSERT_NE(stream, nullptr);
        const int32_t freesBefore = allocator.FreeCount();
        EXPECT_FALSE(qmgl::CScriptProgram::CheckVersionStamp(&allocator, stream));
        EXPECT_EQ(allocator.FreeCount() - freesBefore, length == 129 ? 0 : 1) << int{length};
        qmgl::CScriptInputStream::Destroy(stream);
    }
}

// Keeps what is written, up to a limit.
class LimitedOutput final : public qmgl::COutputStream {
public:
    explicit LimitedOutput(size_t limit) : m_limit(limit) {}
    bool WriteByte(uint8_t byte) override
    {
        if (bytes.size() == m_limit)
            return false;
        bytes.push_back(byte);
        return true;
    }
    std::vector<uint8_t> bytes;

private:
    size_t m_limit;
};

TEST(ScriptModule, TheWrittenStampIsTheOneTheLoaderAccepts)
{
    LimitedOutput output(64);
    ASSERT_TRUE(qmgl::CScriptProgram::WriteVersionStamp(nullptr, &output));
    ASSERT_EQ(output.bytes.size(), qmgl::CScriptProgram::GetVersionStampSize());
    const std::vector<uint8_t> image = MuddWriter().Build();
    EXPECT_EQ(output.bytes, std::vector<uint8_t>(image.begin(), image.begin() + 25));
    LimitedOutput full(10);
    EXPECT_FALSE(qmgl::CScriptProgram::WriteVersionStamp(nullptr, &full));
    CScriptTextView stamp;
    ASSERT_TRUE(qmgl::CScriptProgram::GetVersionStamp(&stamp));
    EXPECT_TRUE(stamp.Equals("2011-04-29T14:26:48+0900"));
}

TEST(ScriptModule, TablesAreReadIntoTheirAccessors)
{
    MuddWriter writer = FullWriter();
    const std::vector<uint8_t> image = writer.Build();
    RecordingAllocator allocator;
    Loaded loaded(allocator, image);
    ASSERT_TRUE(loaded.loaded);
    const CScriptModule& module = *loaded.module;

    ASSERT_EQ(module.GetNameListCount(3), 2u);
    CScriptTextView views[2];
    module.GetNameList3(views);
    EXPECT_TRUE(views[0].Equals("speed"));
    EXPECT_TRUE(views[1].Equals("other::value"));
    ASSERT_EQ(module.GetUnresolvedImportCount(), 1u);
    const char* unresolved[1] = {};
    module.GetUnresolvedImports(unresolved);
    EXPECT_STREQ(unresolved[0], "other::value");
    EXPECT_EQ(module.GetImports()[0].value, qmgl::kScriptUnresolvedImport);
    EXPECT_STREQ(module.GetStringText(0), "hello");
    ASSERT_NE(module.GetString(1), nullptr);
    EXPECT_EQ(module.GetString(1)->length, 0);
    EXPECT_EQ(module.GetString(2), nullptr);
    EXPECT_EQ(module.GetNameHash(1), testsupport::MuddNameHash("other::value"));
    EXPECT_EQ(module.GetNameHash(9), 0u);
    ASSERT_EQ(module.GetFixupCount(), 1u);
    EXPECT_EQ(module.GetFixups()[0].nativeIndex, 15u);

    // "speed" is a variable: a symbol, but no function.
    qmgl::S_SCRIPT_SYMBOL symbol{};
    EXPECT_TRUE(module.FindSymbol("speed", qmgl::HashScriptName("speed"), &symbol));
    CScriptSymbol function;
    EXPECT_FALSE(module.FindFunction("speed", &function));
    ASSERT_TRUE(module.FindFunction("::update", &function));
    qmgl::S_SCRIPT_CELL cell{};
    ASSERT_TRUE(module.GetStaticCell(function.cellIndex, &cell));
    EXPECT_EQ(cell.value, writer.CodeOffset());
    EXPECT_EQ(allocator.GetUsedSizeOfCategory(30), allocator.GetUsedSize()) << "all runtime memory is script memory";
}

TEST(ScriptModule, AFunctionSymbolAtOrBeyondTheStaticCellsIsNoFunction)
{
    MuddWriter writer;
    writer.Cell(MuddCell{0, 5, 0});
    writer.Symbol(writer.Name("inside"), 0, 1);
    writer.Symbol(writer.Name("beyond"), 1, 1);
    writer.Symbol(writer.Name("wrong"), 0, 1);
    writer.Symbol(writer.Name("unfindable", 12345), 0, 1);
    RecordingAllocator allocator;
    Loaded loaded(allocator, writer.Build());
    ASSERT_TRUE(loaded.loaded);
    CScriptSymbol function;
    EXPECT_TRUE(loaded.module->FindFunction("inside", &function));
    EXPECT_FALSE(loaded.module->FindFunction("beyond", &function));
    qmgl::S_SCRIPT_SYMBOL symbol{};
    EXPECT_TRUE(loaded.module->FindSymbol("beyond", qmgl::HashScriptName("beyond"), &symbol));
    EXPECT_FALSE(loaded.module->FindFunction("unfindable", &function)) << "its stored hash is not its name's";
}

TEST(ScriptModule, AModuleOnASharedProgramLooksUpThroughTheOwner)
{
    MuddWriter writer = FullWriter();
    const std::vector<uint8_t> image = writer.Build();
    RecordingAllocator allocator;
    Loaded loaded(allocator, image);
    ASSERT_TRUE(loaded.loaded);

    qmgl::S_SCRIPT_MODULE_RECORD record;
    record.allocator = &allocator;
    record.machine = loaded.machine;
    record.sharedHeader = const_cast<qmgl::S_SCRIPT_PROGRAM_HEADER*>(loaded.module->GetHeader());
    record.sharedImports = const_cast<qmgl::S_SCRIPT_IMPORT_CELL*>(loaded.module->GetImports());
    CScriptModule* shared = CScriptModule::Create(record);
    ASSERT_NE(shared, nullptr);
    CScriptSymbol own;
    CScriptSymbol through;
    ASSERT_TRUE(loaded.module->FindFunction("::update", &own));
    ASSERT_TRUE(shared->FindFunction("::update", &through));
    EXPECT_EQ(own.cellIndex, through.cellIndex);
    EXPECT_FALSE(shared->FindFunction("speed", &through));
    CScriptModule::Destroy(shared);

    record.machine = nullptr;
    EXPECT_EQ(CScriptModule::Create(record), nullptr) << "a module needs a machine";
}

TEST(ScriptModule, ProgramsThatStartAtAnOddPositionAlignFromThereAndCountFromTheBuffer)
{
    MuddWriter writer;
    writer.Prefix(1);
    writer.Function("f", {7});
    const std::vector<uint8_t> image = writer.Build();
    RecordingAllocator allocator;
    Loaded loaded(allocator, image, 1);
    ASSERT_TRUE(loaded.loaded);
    EXPECT_EQ(loaded.module->GetHeader()->cells.first, writer.CodeBlockOffset() + 4);
    EXPECT_EQ(writer.CodeBlockOffset() % 2, 1u);
    CScriptSymbol function;
    ASSERT_TRUE(loaded.module->FindFunction("f", &function));
    qmgl::S_SCRIPT_CELL cell{};
    ASSERT_TRUE(loaded.module->GetStaticCell(0, &cell));
    EXPECT_EQ(cell.value, writer.CodeOffset());
    EXPECT_EQ(loaded.module->GetHeader()->code.first, writer.CodeOffset());
}

TEST(ScriptModule, EveryProperPrefixOfAValidImageFailsToLoad)
{
    const std::vector<uint8_t> image = FullWriter().Build();
    RecordingAllocator allocator;
    for (size_t size = 0; size < image.size(); ++size) {
        const std::vector<uint8_t> cut(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(size));
        Loaded loaded(allocator, cut);
        EXPECT_FALSE(loaded.loaded) << size;
    }
    EXPECT_EQ(allocator.LiveCount(), 0);
    Loaded whole(allocator, image);
    EXPECT_TRUE(whole.loaded);
}

TEST(ScriptModule, AFailureAtEachAllocationFailsCleanly)
{
    const std::vector<uint8_t> image = FullWriter().Build();
    RecordingAllocator allocator;
    bool loadedOnce = false;
    for (int32_t passes = 0; passes < 64 && !loadedOnce; ++passes) {
        allocator.FailAfter(passes, 1);
        {
            Loaded loaded(allocator, image);
            loadedOnce = loaded.loaded;
            if (loaded.loaded) {
                EXPECT_EQ(allocator.GetUsedSizeOfCategory(30), allocator.GetUsedSize());
            }
        }
        EXPECT_EQ(allocator.LiveCount(), 0) << passes;
    }
    EXPECT_TRUE(loadedOnce);
}

// Images with indices, sizes or terminators the loader must not trust.
TEST(ScriptModule, MalformedImagesAreRejected)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> image;
    };
    auto build = [](auto&& shape) {
        MuddWriter writer;
        shape(writer);
        return writer.Build();
    };
    std::vector<uint8_t> nameTerminator = build([](MuddWriter& w) { w.Function("abc", {}); });
    nameTerminator[36] = 'x';
    std::vector<uint8_t> stringTerminator = build([](MuddWriter& w) { w.String("s"); });
    stringTerminator[44] = 'x';
    std::vector<uint8_t> enter = build([](MuddWriter&) {});
    enter[46] = 54;
    const Case cases[] = {
        {"symbol name index", build([](MuddWriter& w) { w.Cell({}); w.Symbol(1, 0, 1); w.Name("a"); })},
        {"import name index", build([](MuddWriter& w) { w.Import(0, 1); })},
        {"list 1 name index", build([](MuddWriter& w) { w.ListEntry(1, 3); })},
        {"list 3 name index", build([](MuddWriter& w) { w.Name("x"); w.ListEntry(3, 1); })},
        {"name terminator", nameTerminator},
        {"string terminator", stringTerminator},
        {"first word", enter},
        {"code size past the end", build([](MuddWriter& w) { w.DeclareCodeSize(5); })},
        {"code size below two words", build([](MuddWriter& w) { w.Code(0); w.DeclareCodeSize(2); })},
        {"cells beyond the code size", build([](MuddWriter& w) { w.Cell({}); w.Code(0); w.DeclareCodeSize(10); })},
        {"huge code size", build([](MuddWriter& w) { w.DeclareCodeSize(0xFFFFFFFFu); })},
    };
    RecordingAllocator allocator;
    for (const Case& c : cases) {
        Loaded loaded(allocator, c.image);
        EXPECT_FALSE(loaded.loaded) << c.name;
    }
    EXPECT_EQ(allocator.LiveCount(), 0);
    // A code size that covers only the two leading words loads.
    Loaded minimal(allocator, build([](MuddWriter& w) { w.DeclareCodeSize(4); }));
    EXPECT_TRUE(minimal.loaded);
}

}  // namespace

namespace {

// Writes the fuzz seeds of the program loader: run this test by name with
// QM_SEED_DIR set to tests/corpus/script_program to regenerate them.
TEST(ScriptModule, DISABLED_WriteFuzzSeeds)
{
    const char* folder = std::getenv("QM_SEED_DIR");
    ASSERT_NE(folder, nullptr);
    MuddWriter abc;
    abc.Function("abc", {0x0001, 0x0002});
    MuddWriter odd;
    odd.Prefix(1);
    odd.Function("f", {7});
    const struct {
        const char* name;
        std::vector<uint8_t> image;
    } seeds[] = {
        {"empty.mudd", MuddWriter().Build()},
        {"abc.mudd", abc.Build()},
        {"full.mudd", FullWriter().Build()},
        {"odd_start.mudd", odd.Build()},
    };
    for (const auto& seed : seeds) {
        std::FILE* file = std::fopen((std::string(folder) + "/" + seed.name).c_str(), "wb");
        ASSERT_NE(file, nullptr) << seed.name;
        std::fwrite(seed.image.data(), 1, seed.image.size(), file);
        std::fclose(file);
    }
}

}  // namespace
