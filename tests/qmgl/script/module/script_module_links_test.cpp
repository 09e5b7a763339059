// Linking a program's imports against other running programs: the link
// table, the space map and the reads and writes that go through a link.
#include <gtest/gtest.h>

#include <string>

#include "qmgl/script/script_cell.h"
#include "qmgl/script/script_execution_context.h"
#include "qmgl/script/module/script_global_segment.h"
#include "qmgl/script/module/script_module.h"
#include "support/script/mudd_writer.h"
#include "support/script/script_rig.h"

namespace {

using qmgl::CScriptModule;
using qmgl::MakeScriptAddress;
using qmgl::S_SCRIPT_CELL;
using testsupport::DescribeValues;
using testsupport::MuddCell;
using testsupport::MuddWriter;
using testsupport::ScriptRig;
using testsupport::ScriptRigLinks;
using namespace testsupport;

constexpr ScriptRigLinks kRoomToLink{4, 8, 0};
constexpr ScriptRigLinks kGrowable{0, 0, 1};

// The exporting program: g (int 7), fn (a script function), nat (a native)
// and flt (a float), each a symbol of kind 0 naming its cell.
struct Exporter {
    static constexpr uint16_t kG = 1;
    static constexpr uint16_t kFn = 2;
    static constexpr uint16_t kNat = 3;
    static constexpr uint16_t kFlt = 4;

    static MuddWriter Build()
    {
        MuddWriter w;
        w.BeginFunction("main");
        w.Op(kOpYield);
        w.Cell(MuddCell{7, qmgl::kScriptCellInteger});
        w.Cell(MuddCell{0, qmgl::kScriptCellFunction});
        w.Cell(MuddCell{0, qmgl::kScriptCellNativeFunction});
        w.Cell(MuddCell{0x3F800000u, qmgl::kScriptCellFloat});
        w.Symbol(w.Name("g"), kG, 0);
        w.Symbol(w.Name("fn"), kFn, 0);
        w.Symbol(w.Name("nat"), kNat, 0);
        w.Symbol(w.Name("flt"), kFlt, 0);
        return w;
    }
};

struct Import {
    const char* name;
    uint16_t expectedType;
};

// A program importing the given names; cell 1 is an external reference to
// the first import. "main" reads it, stores 42 through it and reads again.
MuddWriter Importer(std::initializer_list<Import> imports, const char* exported = nullptr)
{
    MuddWriter w;
    w.BeginFunction("main");
    const uint16_t external = w.Cell(MuddCell{0, qmgl::kScriptCellExternal});
    w.Op(kOpLoadFollow, external)
        .Op(kOpMark)
        .Op32(kOpPushInt, 42)
        .Op(kOpPushAddrFollow, external)
        .Op(kOpAssign1)
        .Op(kOpLoadFollow, external)
        .Op(kOpYield);
    for (const Import& import : imports)
        w.Import(w.Name(import.name), import.expectedType);
    if (exported != nullptr)
        w.Symbol(w.Name(exported), external, 0);
    return w;
}

CScriptModule* ModuleOf(ScriptRig& rig)
{
    return rig.program->GetBody();
}

std::string Unresolved(const CScriptModule* module)
{
    const char* names[8] = {};
    module->GetUnresolvedImports(names);
    std::string text;
    for (uint64_t i = 0; i < module->GetUnresolvedImportCount(); ++i)
        text += (i > 0 ? " " : "") + std::string(names[i]);
    return text;
}

// The linked context is built first, so it is destroyed after the module
// that links to it: a link keeps raw pointers and must not outlive them.
TEST(ScriptModuleLinks, ImportReadsAndWritesTheLinkedProgramsCell)
{
    ScriptRig exporter(Exporter::Build());
    ScriptRig importer(Importer({{"g", qmgl::kScriptCellInteger}}), 32, kRoomToLink);
    ASSERT_TRUE(exporter.built);
    ASSERT_TRUE(importer.built);
    CScriptModule* module = ModuleOf(importer);

    ASSERT_TRUE(module->LinkImports(&exporter.Body()));
    EXPECT_EQ(module->GetImports()[0].value, MakeScriptAddress(2, Exporter::kG));
    EXPECT_EQ(module->GetUnresolvedImportCount(), 0u);
    EXPECT_EQ(module->GetLinkedContext(2), &exporter.Body());

    ASSERT_TRUE(importer.Run("main"));
    EXPECT_EQ(DescribeValues(importer.Body()), "i7 i42");
    EXPECT_EQ(exporter.Cell(Exporter::kG).value, 42u) << "the store went through the link";
    EXPECT_EQ(exporter.Cell(Exporter::kG).type, qmgl::kScriptCellInteger);
}

// Calling an imported script function runs the other program's code in this
// context: its frame is in space 2, so its own globals resolve through the link.
TEST(ScriptModuleLinks, ImportedFunctionRunsWithTheLinkedProgramsGlobals)
{
    MuddWriter exported = Exporter::Build();
    exported.BeginFunction("twice");
    exported.Op(kOpLoad, Exporter::kG).Op32(kOpPushInt, 2).Op(kOpMul).Op(kOpReturn);
    ScriptRig exporter(exported);
    MuddWriter calling;
    calling.BeginFunction("main");
    const uint16_t external = calling.Cell(MuddCell{0, qmgl::kScriptCellExternal});
    calling.Op(kOpMark).Op(kOpCall, external).Op(kOpYield);
    calling.Import(calling.Name("twice"), qmgl::kScriptCellNativeFunction);
    ScriptRig importer(calling, 32, kGrowable);
    ASSERT_TRUE(exporter.built && importer.built);
    ASSERT_TRUE(ModuleOf(importer)->LinkImports(&exporter.Body()));
    ASSERT_TRUE(importer.Run("main"));
    EXPECT_EQ(DescribeValues(importer.Body()), "i14");
    uint16_t space = 0;
    ASSERT_TRUE(importer.Body().GetCurrentSpace(&space));
    EXPECT_EQ(space, 0) << "the return selected the own code again";
}

TEST(ScriptModuleLinks, LinkingTwiceReusesTheLinkRecord)
{
    ScriptRig exporter(Exporter::Build());
    ScriptRig importer(Importer({{"g", qmgl::kScriptCellInteger}}), 32, kRoomToLink);
    ASSERT_TRUE(exporter.built && importer.built);
    CScriptModule* module = ModuleOf(importer);
    ASSERT_TRUE(module->LinkImports(&exporter.Body()));
    const uint64_t mapSize = module->GetSpaceMapSize();
    ASSERT_TRUE(module->LinkImports(&exporter.Body()));
    EXPECT_EQ(module->FindOrAddLink(&exporter.Body()), 2);
    EXPECT_EQ(module->GetLinkCount(), 1u);
    EXPECT_EQ(module->GetSpaceMapSize(), mapSize);
    EXPECT_EQ(module->GetImports()[0].value, MakeScriptAddress(2, Exporter::kG));
}

TEST(ScriptModuleLinks, MissingImportsStayUnresolvedWhileTheOthersResolve)
{
    ScriptRig exporter(Exporter::Build());
    ScriptRig importer(Importer({{"g", 1}, {"nope", 1}, {"fn", 6}, {"gone", 3}}), 32, kRoomToLink);
    ASSERT_TRUE(exporter.built && importer.built);
    CScriptModule* module = ModuleOf(importer);
    EXPECT_EQ(Unresolved(module), "g nope fn gone");
    ASSERT_TRUE(module->LinkImports(&exporter.Body()));
    EXPECT_EQ(Unresolved(module), "nope gone");
    EXPECT_EQ(module->GetImports()[0].value, MakeScriptAddress(2, Exporter::kG));
    EXPECT_EQ(module->GetImports()[1].value, qmgl::kScriptUnresolvedImport);
    EXPECT_EQ(module->GetImports()[2].value, MakeScriptAddress(2, Exporter::kFn));
}

TEST(ScriptModuleLinks, ImportTypeRule)
{
    struct Case {
        const char* name;
        uint16_t expectedType;
        bool links;
    };
    const Case cases[] = {
        {"g", 1, true},      // equal scalar types
        {"g", 3, false},     // an int is no float
        {"flt", 3, true},
        {"fn", 6, true},     // 6 accepts a script function
        {"nat", 6, true},    // and a native
        {"fn", 5, false},    // 5 never resolves
        {"nat", 5, false},
        {"g", 0, false},     // 0 never matches
        {"g", 10, false},
    };
    for (const Case& c : cases) {
        ScriptRig exporter(Exporter::Build());
        ScriptRig importer(Importer({{c.name, c.expectedType}}), 32, kRoomToLink);
        ASSERT_TRUE(exporter.built && importer.built);
        CScriptModule* module = ModuleOf(importer);
        const std::string label = std::string(c.name) + " as " + std::to_string(c.expectedType);
        EXPECT_EQ(module->LinkImports(&exporter.Body()), c.links) << label;
        EXPECT_EQ(module->GetImports()[0].value != qmgl::kScriptUnresolvedImport, c.links) << label;
        // A failed link leaves the unresolved list as it was.
        EXPECT_EQ(module->GetUnresolvedImportCount(), c.links ? 0u : 1u) << label;
    }
}

TEST(ScriptModuleLinks, FixedStorageWithoutLinkCapacityRefusesLinks)
{
    ScriptRig exporter(Exporter::Build());
    ScriptRig importer(Importer({{"g", 1}}));  // fixed, link capacity 0
    ASSERT_TRUE(exporter.built && importer.built);
    CScriptModule* module = ModuleOf(importer);
    EXPECT_EQ(module->FindOrAddLink(&exporter.Body()), qmgl::kScriptNoLinkSpace);
    EXPECT_FALSE(module->LinkImports(&exporter.Body()));
    EXPECT_EQ(module->GetImports()[0].value, qmgl::kScriptUnresolvedImport);
    EXPECT_EQ(module->GetLinkCount(), 0u);
}

TEST(ScriptModuleLinks, UnboundContextCannotBeLinked)
{
    ScriptRig importer(Importer({{"g", 1}}), 32, kRoomToLink);
    ASSERT_TRUE(importer.built);
    EXPECT_FALSE(ModuleOf(importer)->LinkImports(nullptr));
    EXPECT_EQ(ModuleOf(importer)->FindOrAddLink(nullptr), qmgl::kScriptNoLinkSpace);
}

// third exports h; second imports h (and exports its external cell as
// "bh"); first links against second and so gains third as space 3.
struct Chain {
    ScriptRig third{Exporter::Build()};
    ScriptRig second{Importer({{"g", 1}}, "bh"), 32, kGrowable};
    ScriptRig first;

    explicit Chain(const ScriptRigLinks& firstLinks) : first(Importer({{"bh", 1}}), 32, firstLinks) {}
};

TEST(ScriptModuleLinks, MergeRenumbersALinkedProgramsImportThroughTheSpaceMap)
{
    Chain chain(kGrowable);
    ASSERT_TRUE(chain.third.built && chain.second.built && chain.first.built);
    ASSERT_TRUE(ModuleOf(chain.second)->LinkImports(&chain.third.Body()));
    CScriptModule* module = ModuleOf(chain.first);
    ASSERT_EQ(module->FindOrAddLink(&chain.second.Body()), 2);
    ASSERT_EQ(module->GetLinkCount(), 2u);
    EXPECT_EQ(module->GetLinkedContext(3), &chain.third.Body());
    ASSERT_EQ(module->GetSpaceMapSize(), 1u);
    EXPECT_EQ(module->GetSpaceMapEntry(0), 3) << "second's space 2 is first's space 3";

    // second's import 0 names {2, g} in second's numbering: {3, g} here.
    S_SCRIPT_CELL cell{};
    uint32_t address = 0;
    ASSERT_TRUE(module->ResolveImport(2, 0, &cell, &address));
    EXPECT_EQ(address, MakeScriptAddress(3, Exporter::kG));
    EXPECT_EQ(cell.value, 7u);

    // A reference found in second's program renumbers the same way.
    uint16_t space = 0;
    ASSERT_TRUE(module->ResolveLinkedReference(2, MakeScriptAddress(2, Exporter::kG), &cell, &space));
    EXPECT_EQ(space, 3);
    EXPECT_EQ(cell.value, 7u);
    ASSERT_TRUE(module->ResolveLinkedReference(2, MakeScriptAddress(0, 1), &cell, &space));
    EXPECT_EQ(cell.type, qmgl::kScriptCellExternal);
    EXPECT_EQ(space, 2);
    EXPECT_FALSE(module->ResolveLinkedReference(2, MakeScriptAddress(1, 1), &cell, &space)) << "no parent";
    EXPECT_FALSE(module->ResolveLinkedReference(2, MakeScriptAddress(3, 1), &cell, &space)) << "beyond the map";

    // The copy of a link table answers the same.
    ScriptRig copy(Importer({{"bh", 1}}), 32, kGrowable);
    ASSERT_TRUE(copy.built);
    ASSERT_TRUE(ModuleOf(copy)->CopyLinks(module));
    EXPECT_EQ(ModuleOf(copy)->GetLinkCount(), 2u);
    EXPECT_EQ(ModuleOf(copy)->GetSpaceMapEntry(0), 3);
}

// A merge that does not fit fails whole and leaves the tables as they were,
// instead of skipping an entry and shifting every later renumbering.
TEST(ScriptModuleLinks, MergeThatDoesNotFitLeavesTheTablesUnchanged)
{
    const ScriptRigLinks tooSmall[] = {{1, 8, 0}, {4, 0, 0}};
    for (const ScriptRigLinks& links : tooSmall) {
        Chain chain(links);
        ASSERT_TRUE(chain.third.built && chain.second.built && chain.first.built);
        ASSERT_TRUE(ModuleOf(chain.second)->LinkImports(&chain.third.Body()));
        CScriptModule* module = ModuleOf(chain.first);
        EXPECT_EQ(module->FindOrAddLink(&chain.second.Body()), qmgl::kScriptNoLinkSpace) << links.linkCapacity;
        EXPECT_FALSE(module->LinkImports(&chain.second.Body())) << links.linkCapacity;
        EXPECT_EQ(module->GetLinkCount(), 0u) << links.linkCapacity;
        EXPECT_EQ(module->GetSpaceMapSize(), 0u) << links.linkCapacity;
    }
    // The same for a merge asked for directly: third's record fits, its
    // space-map entry does not.
    Chain chain(ScriptRigLinks{4, 0, 0});
    ASSERT_TRUE(ModuleOf(chain.second)->LinkImports(&chain.third.Body()));
    CScriptModule* module = ModuleOf(chain.first);
    EXPECT_FALSE(module->MergeLinks(ModuleOf(chain.second)));
    EXPECT_EQ(module->GetLinkCount(), 0u);
    EXPECT_EQ(module->GetSpaceMapSize(), 0u);
}

TEST(ScriptModuleLinks, LinkSpacesOutsideTheTableFailEverywhere)
{
    ScriptRig exporter(Exporter::Build());
    ScriptRig importer(Importer({{"g", 1}}), 32, kRoomToLink);
    ASSERT_TRUE(exporter.built && importer.built);
    CScriptModule* module = ModuleOf(importer);
    ASSERT_TRUE(module->LinkImports(&exporter.Body()));
    for (uint16_t space : {0, 1, 3, 0xFFFF}) {
        S_SCRIPT_CELL cell{};
        uint32_t address = 0;
        uint16_t resolvedSpace = 0;
        qmgl::ScriptNativeFunction native = nullptr;
        qmgl::CScriptCodeView view;
        qmgl::S_SCRIPT_LINK_RECORD record{};
        const uint32_t reference = MakeScriptAddress(space, Exporter::kG);
        EXPECT_FALSE(module->ResolveLinkedCell(reference, &cell)) << space;
        EXPECT_FALSE(module->StoreLinkedCell(S_SCRIPT_CELL{1, 1, 0}, reference)) << space;
        EXPECT_FALSE(module->ResolveLinkedReference(space, MakeScriptAddress(0, 1), &cell, &resolvedSpace)) << space;
        EXPECT_FALSE(module->ResolveImport(space, 0, &cell, &address)) << space;
        EXPECT_FALSE(module->GetLinkedNative(space, 0, &native)) << space;
        EXPECT_EQ(module->GetLinkedString(space, 0), nullptr) << space;
        EXPECT_FALSE(module->GetLinkedCodeView(space, &view)) << space;
        EXPECT_FALSE(module->GetLinkRecord(space, &record)) << space;
        EXPECT_EQ(module->GetLinkedContext(space), nullptr) << space;
        EXPECT_EQ(module->GetLinkedModule(space), nullptr) << space;
    }
    // Space 2 is the link: every operation answers.
    S_SCRIPT_CELL cell{};
    qmgl::ScriptNativeFunction native = nullptr;
    qmgl::CScriptCodeView view;
    EXPECT_TRUE(module->ResolveLinkedCell(MakeScriptAddress(2, Exporter::kG), &cell));
    EXPECT_FALSE(module->ResolveLinkedCell(MakeScriptAddress(2, 200), &cell)) << "beyond the segment";
    EXPECT_TRUE(module->GetLinkedNative(2, 0, &native));
    EXPECT_TRUE(module->GetLinkedCodeView(2, &view));
    EXPECT_EQ(view.end, ModuleOf(exporter)->GetHeader()->code.end);
    EXPECT_EQ(module->GetLinkedModule(2), ModuleOf(exporter));
}

}  // namespace
