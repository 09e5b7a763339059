#include "character/script/animation_script_resource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/script/camera_script_operations.h"
#include "character/script/script_operations.h"
#include "support/arena_scope.h"
#include "support/seed_corpus.h"
#include "support/file/working_folder_context.h"

namespace {

using Animation::ScriptOperateBase;
using Animation::ScriptResource;

constexpr const char kPath[] = "RES:/character/G_RUV_A/G_RUV_A.anmscr";

std::vector<std::string> Types(const ScriptResource::OperationList* list)
{
    std::vector<std::string> types;
    if (list != nullptr)
        for (const ScriptOperateBase* operation : *list)
            types.push_back(operation->TypeName());
    return types;
}

const ScriptResource::OperationList* Named(const ScriptResource& script, const char* name)
{
    const auto found = script.GetNamedLists().find(std::string_view(name));
    return found != script.GetNamedLists().end() ? &found->second : nullptr;
}

class AnimationScriptTest : public ::testing::Test {
protected:
    testsupport::ArenaScope m_arenas;
};

TEST_F(AnimationScriptTest, ListsIndexAndBindingFollowTheDocument)
{
    ScriptResource script(kPath, nullptr);
    script.ParseText(
        "<AnimationScript version=\"1.0\" platform=\"PlatformA\">"
        "  <Animation Name=\"walk\">"
        "    <AnimationInfo Target=\"walk_a\"/>"
        "    <Transparency TargetFrame=\"3\"/>"
        "    <transparency TargetFrame=\"4\"/>"
        "    <Animation Name=\"inner\"><ClothReset/></Animation>"
        "    <Unknown/>"
        "    <DamageSet/>"
        "  </Animation>"
        "  <Animation Name=\"run\"><AnimationInfo Target=\"walk_a\"/><ClothReset/></Animation>"
        "  <Animation Name=\"empty\"/>"
        "  <Animation Name=\"unbound\"><ClothReset/></Animation>"
        "  <GrobalOperate><AnimationInfo Target=\"run\"/><SeRequest2D/></GrobalOperate>"
        "  <Stray><ClothReset/></Stray>"
        "</AnimationScript>");
    EXPECT_FLOAT_EQ(script.GetVersion(), 1.0f);
    EXPECT_EQ(Types(Named(script, "walk")),
              (std::vector<std::string>{"AnimationInfo", "Transparency", "DamageSet"}))
        << "case-sensitive names; the nested list is its own";
    EXPECT_EQ(Types(Named(script, "inner")), std::vector<std::string>{"ClothReset"});
    ASSERT_NE(Named(script, "empty"), nullptr);
    EXPECT_TRUE(Named(script, "empty")->empty());
    EXPECT_EQ(Types(script.GetGlobalList()), (std::vector<std::string>{"AnimationInfo", "SeRequest2D"}));
    ASSERT_EQ(script.GetInfoIndex().size(), 3u) << "the global list's info counts too";
    // Binding: the first "AnimationInfo" naming the motion selects the list
    // named by its target.
    EXPECT_EQ(script.BindMotion("walk_a", 6), nullptr) << "no list is named walk_a";
    EXPECT_EQ(script.BindMotion("run", 3), Named(script, "run"));
    EXPECT_EQ(script.BindMotion("ru", 2), nullptr);
    EXPECT_EQ(script.FindOperationList(script.GetInfoIndex()[2]), Named(script, "run"));
}

TEST_F(AnimationScriptTest, MalformedDocumentsGiveEmptyOrDefaultedScripts)
{
    struct Case {
        const char* name;
        const char* text;
        size_t lists;
        float version;
    } cases[] = {
        {"no root", "<?xml version=\"1.0\"?>", 0, 0.0f},
        {"not XML", "<<<", 0, 0.0f},
        {"a root without children", "<AnimationScript version=\"2\"/>", 0, 2.0f},
        {"no version", "<AnimationScript><Animation Name=\"a\"/></AnimationScript>", 1, 0.0f},
        {"no name: the empty name", "<AnimationScript><Animation><ClothReset/></Animation></AnimationScript>", 1,
         0.0f},
    };
    for (const Case& c : cases) {
        ScriptResource script(kPath, nullptr);
        script.ParseText(c.text);
        EXPECT_EQ(script.GetNamedLists().size(), c.lists) << c.name;
        EXPECT_FLOAT_EQ(script.GetVersion(), c.version) << c.name;
        EXPECT_TRUE(script.GetInfoIndex().empty()) << c.name;
    }
    // A repeated name replaces the earlier list; nesting stops at 16 levels.
    std::string deep = "<AnimationScript><Animation Name=\"a\"><ClothReset/></Animation>"
                       "<Animation Name=\"a\"><DamageSet/></Animation>";
    for (int i = 0; i < 40; ++i)
        deep += "<Animation Name=\"n" + std::to_string(i) + "\"><ClothReset/>";
    for (int i = 0; i < 40; ++i)
        deep += "</Animation>";
    deep += "</AnimationScript>";
    ScriptResource script(kPath, nullptr);
    script.ParseText(deep.c_str());
    EXPECT_EQ(Types(Named(script, "a")), std::vector<std::string>{"DamageSet"});
    EXPECT_EQ(script.GetNamedLists().size(), 1u + ScriptResource::kMaxNesting);
    EXPECT_NE(Named(script, "n15"), nullptr);
    EXPECT_EQ(Named(script, "n16"), nullptr);
    // A replaced list's "AnimationInfo" leaves the index with it.
    script.ParseText("<AnimationScript><Animation Name=\"a\"><AnimationInfo Target=\"a\"/></Animation>"
                     "<Animation Name=\"a\"><AnimationInfo Target=\"b\"/></Animation>"
                     "<GrobalOperate><AnimationInfo Target=\"g\"/></GrobalOperate>"
                     "<GrobalOperate/></AnimationScript>");
    ASSERT_EQ(script.GetInfoIndex().size(), 1u);
    EXPECT_STREQ(script.GetInfoIndex()[0]->GetTarget(), "b");
    EXPECT_EQ(script.BindMotion("a", 1), nullptr);
}

TEST_F(AnimationScriptTest, ValuesReadByTheirSyntax)
{
    ScriptResource script(kPath, nullptr);
    script.ParseText(
        "<AnimationScript><Animation Name=\"a\">"
        "<HeadControl Loop=\"1.5\" IsActive=\"x\"/>"
        "<CameraFixed EyePosition=\"1 2\" Fov=\"abc\"/>"
        "</Animation></AnimationScript>");
    const ScriptResource::OperationList* list = Named(script, "a");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 2u);
    const auto* head = static_cast<const ScriptResource::ScriptHeadControlOperate*>((*list)[0]);
    EXPECT_EQ(head->loop, 1);
    EXPECT_EQ(head->isActive, 0);
    const auto* fixed = static_cast<const ScriptResource::ScriptCameraFixedOperate*>((*list)[1]);
    EXPECT_FLOAT_EQ(fixed->eyePosition.x, 1.0f);
    EXPECT_FLOAT_EQ(fixed->eyePosition.y, 2.0f);
    EXPECT_FLOAT_EQ(fixed->eyePosition.z, 0.0f);
    EXPECT_FLOAT_EQ(fixed->eyePosition.w, 0.0f);
    EXPECT_FLOAT_EQ(fixed->fov, 42.0f);
}

// Save writes through the engine file system into folders relative to its
// current folder, here a temporary one.
using AnimationScriptSaveTest = testsupport::WorkingFolderTest;

TEST_F(AnimationScriptSaveTest, SavedScriptsReadBackWithTheWrittenAttributes)
{
    const char* source =
        "<AnimationScript version=\"1.0\" platform=\"PlatformA\">"
        "<Animation Name=\"zeta\"><SeRequest3D TargetFrame=\"4\" FileId=\"2\" SeId=\"7\" "
        "BaseCoordinate=\"1\" Position=\"1 2 3 4\"/></Animation>"
        "<Animation Name=\"Alpha\"/>"
        "<Animation Name=\"beta\"><AnimationInfo Target=\"beta\"/>"
        "<CameraMoveFov Fov=\"30\" InterpFrame=\"15\"/></Animation>"
        "<GrobalOperate><Transparency Transparency=\"0.5\"/></GrobalOperate>"
        "</AnimationScript>";
    ScriptResource script(kPath, nullptr);
    script.ParseText(source);
    m_temp.Write("DX11_data/binary/character/G_RUV_A/.keep", "");
    m_temp.Write("PlatformC_data/binary/character/G_RUV_A/.keep", "");
    EXPECT_EQ(script.Save(), 2) << "the root without its folder is skipped";

    const std::vector<uint8_t> bytes = m_temp.Read("DX11_data/binary/character/G_RUV_A/G_RUV_A.anmscr");
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n", 0), 0u) << text;
    const size_t global = text.find("<GrobalOperate>");
    const size_t alpha = text.find("Name=\"Alpha\"");
    const size_t beta = text.find("Name=\"beta\"");
    const size_t zeta = text.find("Name=\"zeta\"");
    ASSERT_NE(zeta, std::string::npos) << text;
    EXPECT_LT(global, alpha);
    EXPECT_LT(alpha, beta) << "byte order: upper case first";
    EXPECT_LT(beta, zeta);
    EXPECT_NE(text.find("    <Animation Name=\"Alpha\" />\n"), std::string::npos) << text;

    ScriptResource back(kPath, nullptr);
    back.ParseText(text.c_str());
    const ScriptResource::OperationList* zetaList = Named(back, "zeta");
    ASSERT_NE(zetaList, nullptr);
    ASSERT_EQ(zetaList->size(), 1u);
    const auto* se = static_cast<const ScriptResource::ScriptSeRequest3DOperate*>(zetaList->front());
    EXPECT_FLOAT_EQ(se->GetTargetFrame(), 4.0f);
    EXPECT_EQ(se->fileId, 2);
    EXPECT_EQ(se->seId, 7);
    EXPECT_FLOAT_EQ(se->position[2], 3.0f);
    EXPECT_FLOAT_EQ(se->position[3], 0.0f) << "the fourth component is not written";
    EXPECT_EQ(se->baseCoordinate, 0) << "not written: back at its default";
    const ScriptResource::OperationList* betaList = Named(back, "beta");
    ASSERT_NE(betaList, nullptr);
    ASSERT_EQ(betaList->size(), 2u);
    EXPECT_STREQ(betaList->front()->GetTarget(), "beta");
    const auto* fov = static_cast<const ScriptResource::ScriptCameraMoveFovOperate*>((*betaList)[1]);
    EXPECT_FLOAT_EQ(fov->fov, 30.0f);
    EXPECT_FLOAT_EQ(fov->interpFrame, 1.0f) << "not written: back at its default";
    EXPECT_EQ(back.BindMotion("beta", 4), betaList);
    ASSERT_NE(back.GetGlobalList(), nullptr);
    ASSERT_EQ(back.GetGlobalList()->size(), 1u);
}

TEST_F(AnimationScriptSaveTest, PathsOutsideTheContentTreeAreRefused)
{
    m_temp.Write("DX11_data/binary/x/.keep", "");
    const char* refused[] = {"/character/a.anmscr", "RES:/../../etc/a.anmscr", "RES:/x/../a.anmscr",
                             "RES:/x/.."};
    for (const char* path : refused) {
        ScriptResource script(path, nullptr);
        script.ParseText("<AnimationScript/>");
        EXPECT_EQ(script.Save(), 0) << path;
    }
    ScriptResource allowed("RES:/x/a..b.anmscr", nullptr);
    allowed.ParseText("<AnimationScript/>");
    EXPECT_EQ(allowed.Save(), 1);
}

// The reader's fuzz seeds: a script of every operation kind, nested and
// repeated lists, and a document without a root.
TEST(AnimationScriptCorpus, FuzzSeedsAreTheseScripts)
{
    const std::string every =
        "<AnimationScript version=\"1.0\" platform=\"PlatformA\">\n"
        "<GrobalOperate><AnimationInfo Target=\"a\"/><SeRequest2D FileId=\"3\" SeId=\"5\"/></GrobalOperate>\n"
        "<Animation Name=\"a\"><AnimationInfo Target=\"a\"/><CameraDefault/><CameraFixed/>"
        "<CameraMotion/><CameraMoveAt/><CameraMoveEye/><CameraMoveFov/><CameraMoveZrot/><ClothReset/>"
        "<DamageSet/><EnemyAlertFlag/><FacialMotion/><FacialType/><HeadControl/><PermitChangingAnime/>"
        "<PlayerAvoidFlag/><PlayerCameraFlag/><SeRequest2D/><SeRequest3D Position=\"1 2 3 4\"/>"
        "<ShapeMotion/><TouchSeRequestFlag/><Transparency/></Animation>\n"
        "<Animation Name=\"a\"><Animation Name=\"b\"><ClothReset/></Animation></Animation>\n"
        "</AnimationScript>\n";
    const std::string noRoot = "<?xml version=\"1.0\"?>\n";
    testsupport::CheckOrWriteSeedCorpus(
        "animation_script", {{"every_operation", std::vector<uint8_t>(every.begin(), every.end())},
                             {"no_root", std::vector<uint8_t>(noRoot.begin(), noRoot.end())}});
}

}  // namespace
