#include "game/touch/script/touchmode_script_resource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/touch/script/touchmode_script_camera.h"
#include "game/touch/script/touchmode_script_characters.h"
#include "game/touch/script/touchmode_script_signals.h"
#include "qmgl/core/memory_allocator.h"
#include "support/arena_exhaustion.h"
#include "support/arena_scope.h"
#include "support/seed_corpus.h"
#include "support/file/working_folder_context.h"
#include "system/memory/arenas.h"

namespace {

using Game::Touchmode::ScriptOperateBase;
using Game::Touchmode::ScriptResource;

constexpr const char kTouchScriptPath[] = "RES:/touchmode/touchmode.tmscript";

// Every operation element once, a repeated and a nested "Touchmode", a
// "GrobalOperate" inside a "Touchmode", a lower-case "touchmode" and an
// operation under the root.
const std::string kEveryOperation =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
    "<TouchmodeScript version=\"1.5\" platform=\"PlatformA\">\n"
    "<DamageSet TargetFrame=\"1\"/>\n"
    "<touchmode Name=\"lower\"><DamageSet/></touchmode>\n"
    "<GrobalOperate><SeRequest2D TargetFrame=\"2\"/></GrobalOperate>\n"
    "<Touchmode Name=\"door\"><TouchmodeInfo Target=\"door\" TargetState=\"PREACT\"/>"
    "<CameraDefault/><CameraFixed/><CameraMotion/><CameraMoveEye/><CameraMoveAt/><CameraMoveFov/>"
    "<CameraMoveZrot/><DamageSet/><FacialType/><GhostPut/><GhostDelete/><Transparency/><ShapeMotion/>"
    "<SeRequest2D/><SeRequest3D/><PauseEnd/><InvalidateCancel/><Unknown><DamageSet/></Unknown></Touchmode>\n"
    "<Touchmode Name=\"dup\"><TouchmodeInfo Target=\"dup\"/><DamageSet/><DamageSet/></Touchmode>\n"
    "<Touchmode Name=\"dup\"><GhostPut Position=\"1 2 3\"/></Touchmode>\n"
    "<Touchmode Name=\"outer\"><DamageSet DamageValue=\"1\"/>"
    "<Touchmode Name=\"inner\"><DamageSet DamageValue=\"2\"/></Touchmode><DamageSet DamageValue=\"3\"/>"
    "<GrobalOperate><PauseEnd/><InvalidateCancel/></GrobalOperate></Touchmode>\n"
    "<Touchmode Name=\"second\"><TouchmodeInfo Target=\"door\" TargetFrame=\"9\"/>"
    "<TouchmodeInfo Target=\"nowhere\"/></Touchmode>\n"
    "</TouchmodeScript>\n";

std::vector<std::string> Names(const ScriptResource::OperationList* list)
{
    std::vector<std::string> names;
    if (list != nullptr)
        for (const ScriptOperateBase* operation : *list)
            names.emplace_back(operation->GetElementName());
    return names;
}

const ScriptResource::OperationList* ListOf(const ScriptResource& script, const char* name)
{
    const auto found = script.GetTouchmodes().find(std::string_view(name));
    return found != script.GetTouchmodes().end() ? &found->second : nullptr;
}

template <class T>
const T& At(const ScriptResource::OperationList* list, size_t index)
{
    return *static_cast<const T*>((*list)[index]);
}

class TouchScriptResourceTest : public ::testing::Test {
protected:
    testsupport::ArenaScope m_arenas;
};

TEST_F(TouchScriptResourceTest, ListsFollowTheElementsThatHoldThem)
{
    ScriptResource script(kTouchScriptPath, nullptr);
    script.ParseText(kEveryOperation.c_str());
    EXPECT_FLOAT_EQ(script.GetVersion(), 1.5f);
    std::vector<std::string> keys;
    for (const auto& named : script.GetTouchmodes())
        keys.emplace_back(named.first.c_str());
    EXPECT_EQ(keys, (std::vector<std::string>{"door", "dup", "inner", "outer", "second"}))
        << "lower case skipped";
    EXPECT_EQ(Names(ListOf(script, "door")),
              (std::vector<std::string>{"TouchmodeInfo", "CameraDefault", "CameraFixed", "CameraMotion",
                                        "CameraMoveEye", "CameraMoveAt", "CameraMoveFov", "CameraMoveZrot",
                                        "DamageSet", "FacialType", "GhostPut", "GhostDelete", "Transparency",
                                        "ShapeMotion", "SeRequest2D", "SeRequest3D", "PauseEnd",
                                        "InvalidateCancel"}));
    // The later "dup" only; its vector keeps the default w.
    const ScriptResource::OperationList* dup = ListOf(script, "dup");
    ASSERT_EQ(Names(dup), (std::vector<std::string>{"GhostPut"}));
    const auto& put = At<ScriptResource::ScriptGhostPutOperate>(dup, 0);
    EXPECT_EQ(put.position.z, 3.0f);
    EXPECT_EQ(put.position.w, 0.0f);
    // The nested list is its own; the inner "GrobalOperate" refilled the global one.
    const ScriptResource::OperationList* outer = ListOf(script, "outer");
    ASSERT_EQ(Names(outer), (std::vector<std::string>{"DamageSet", "DamageSet"}));
    EXPECT_EQ(At<ScriptResource::ScriptDamageSetOperate>(outer, 1).damageValue, 3);
    EXPECT_EQ(At<ScriptResource::ScriptDamageSetOperate>(ListOf(script, "inner"), 0).damageValue, 2);
    EXPECT_EQ(Names(script.GetGlobalOperations()), (std::vector<std::string>{"PauseEnd", "InvalidateCancel"}));
    // Dropped: the first "dup" (three) and the first global list (one).
    EXPECT_EQ(script.GetDroppedCount(), 4u);
    // The index keeps every TouchmodeInfo read, the dropped one too.
    EXPECT_EQ(script.GetInfoIndex().size(), 4u);
    const ScriptOperateBase* door = script.FindInfo("door");
    ASSERT_NE(door, nullptr);
    EXPECT_STREQ(door->GetTargetState(), "PREACT") << "the first read wins";
    EXPECT_TRUE(std::isnan(door->GetTargetFrame())) << "no TargetFrame";
    EXPECT_EQ(script.FindList("door"), ListOf(script, "door"));
    EXPECT_EQ(script.FindList("dup"), dup) << "through the dropped TouchmodeInfo";
    EXPECT_EQ(script.FindList("nowhere"), nullptr);
    EXPECT_EQ(script.FindList("Door"), nullptr);
    EXPECT_EQ(script.FindList("second"), nullptr) << "no TouchmodeInfo names it";
}

TEST_F(TouchScriptResourceTest, AttributesKeepTheirDefaultsUnlessTheyParse)
{
    ScriptResource script(kTouchScriptPath, nullptr);
    script.ParseText(
        "<TouchmodeScript><Touchmode Name=\"a\">"
        "<SeRequest3D TargetFrame=\"x\" FileId=\"abc\" SeId=\"7\" Position=\"1 2\" BaseCoordinate=\"2\"/>"
        "<CameraMoveEye/><CameraMotion MotionName=\"CAM_A\"/><Transparency/></Touchmode></TouchmodeScript>");
    EXPECT_EQ(script.GetVersion(), 0.0f) << "no version";
    const ScriptResource::OperationList* list = ListOf(script, "a");
    ASSERT_EQ(list->size(), 4u);
    const auto& se = At<ScriptResource::ScriptSeRequest3DOperate>(list, 0);
    EXPECT_TRUE(std::isnan(se.GetTargetFrame()));
    EXPECT_EQ(se.fileId, -1);
    EXPECT_EQ(se.seId, 7);
    EXPECT_EQ(se.baseCoordinate, 2);
    EXPECT_EQ(se.position.y, 2.0f);
    EXPECT_EQ(se.position.z, 0.0f);
    const auto& eye = At<ScriptResource::ScriptCameraMoveEyeOperate>(list, 1);
    EXPECT_EQ(eye.interpFrame, 1.0f);
    EXPECT_EQ(eye.interpType, 1);
    EXPECT_EQ(eye.returnType, 3);
    EXPECT_EQ(At<ScriptResource::ScriptCameraMotionOperate>(list, 2).motionName, "CAM_A");
    EXPECT_EQ(At<ScriptResource::ScriptTransparencyOperate>(list, 3).transparency, 1.0f);
}

TEST_F(TouchScriptResourceTest, HostileTextGivesBackEveryByte)
{
    // Nesting deeper than the cap: "n0" under the root is depth 0.
    std::string nested = "<TouchmodeScript>";
    for (int n = 0; n < 40; ++n)
        nested += "<Touchmode Name=\"n" + std::to_string(n) + "\"><DamageSet/>";
    for (int n = 0; n < 40; ++n)
        nested += "</Touchmode>";
    nested += "</TouchmodeScript>";
    struct Case {
        const char* name;
        std::string text;
        size_t lists;
    } cases[] = {
        {"text that does not parse", "<TouchmodeScript><Touchmode Name=\"a\"><DamageSet/>", 0},
        {"no root", "<?xml version=\"1.0\"?>\n", 0},
        {"only the root", "<TouchmodeScript version=\"1.0\"/>", 0},
        {"a nameless Touchmode", "<TouchmodeScript><Touchmode><PauseEnd/></Touchmode></TouchmodeScript>", 1},
        {"40 nested lists", nested, 16},
        {"every operation", kEveryOperation, 5},
    };
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    for (const Case& c : cases) {
        const int64_t before = arena->GetUsedSize();
        {
            ScriptResource script(kTouchScriptPath, nullptr);
            script.ParseText(c.text.c_str());
            EXPECT_EQ(script.GetTouchmodes().size(), c.lists) << c.name;
            if (c.lists == 0) {
                EXPECT_EQ(script.GetGlobalOperations(), nullptr) << c.name;
                EXPECT_TRUE(script.GetInfoIndex().empty()) << c.name;
            }
        }
        EXPECT_EQ(arena->GetUsedSize(), before) << c.name;
    }
    ScriptResource nameless(kTouchScriptPath, nullptr);
    nameless.ParseText(cases[3].text.c_str());
    EXPECT_EQ(Names(ListOf(nameless, "")), (std::vector<std::string>{"PauseEnd"}));
}

// Lists nested below the cap are skipped: unbounded recursion would let a
// file exhaust the stack.
TEST_F(TouchScriptResourceTest, ListsBelowTheNestingCapAreSkipped)
{
    std::string nested = "<TouchmodeScript>";
    for (int n = 0; n < 20; ++n)
        nested += "<Touchmode Name=\"n" + std::to_string(n) + "\"><DamageSet/><GrobalOperate><PauseEnd/>";
    for (int n = 0; n < 20; ++n)
        nested += "</GrobalOperate></Touchmode>";
    nested += "</TouchmodeScript>";
    ScriptResource script(kTouchScriptPath, nullptr);
    script.ParseText(nested.c_str());
    // Each level is a "Touchmode" then a "GrobalOperate": n0 at depth 0,
    // its global list at 1, n1 at 2, ..., n7 at 14, its global list at 15.
    EXPECT_EQ(script.GetTouchmodes().size(), 8u);
    EXPECT_NE(ListOf(script, "n7"), nullptr);
    EXPECT_EQ(ListOf(script, "n8"), nullptr);
    EXPECT_EQ(Names(script.GetGlobalOperations()), (std::vector<std::string>{"PauseEnd"}));
}

TEST_F(TouchScriptResourceTest, OperationsTheArenaCannotHoldAreLeftOut)
{
    const std::string text =
        "<TouchmodeScript><Touchmode Name=\"a\">"
        "<CameraMotion MotionName=\"A_NAME_LONG_ENOUGH_TO_NEED_ITS_OWN_BLOCK_OF_THE_ARENA_0123456789\"/>"
        "<DamageSet/><DamageSet/><DamageSet/><TouchmodeInfo Target=\"a\"/><DamageSet/></Touchmode></TouchmodeScript>";
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    const int64_t before = arena->GetUsedSize();
    bool sawPartial = false;
    size_t read = 0;
    for (int freed = 0; freed < 4000 && read < 6; ++freed) {
        testsupport::ArenaExhaustion full(arena);
        for (int k = 0; k < freed && full.FreeLast(); ++k) {
        }
        {
            ScriptResource script(kTouchScriptPath, nullptr);
            script.ParseText(text.c_str());
            const ScriptResource::OperationList* list = ListOf(script, "a");
            read = list != nullptr ? list->size() : 0;
            sawPartial = sawPartial || (read > 0 && read < 6);
            for (const ScriptOperateBase* info : script.GetInfoIndex())
                EXPECT_STREQ(info->GetElementName(), "TouchmodeInfo");
        }
        full.FreeAll();
        ASSERT_EQ(arena->GetUsedSize(), before) << freed << " blocks freed";
    }
    EXPECT_EQ(read, 6u) << "with room enough every operation is read";
    EXPECT_TRUE(sawPartial) << "some memory gave some of the operations";
}

TEST_F(TouchScriptResourceTest, FuzzSeedsAreTheseScripts)
{
    const std::string noRoot = "<?xml version=\"1.0\"?>\n";
    const std::string nested = "<TouchmodeScript><Touchmode Name=\"a\"><Touchmode Name=\"b\"><GrobalOperate>"
                               "<PauseEnd/></GrobalOperate></Touchmode></Touchmode></TouchmodeScript>\n";
    testsupport::CheckOrWriteSeedCorpus(
        "touchmode_script", {{"every_operation", std::vector<uint8_t>(kEveryOperation.begin(), kEveryOperation.end())},
                             {"nested", std::vector<uint8_t>(nested.begin(), nested.end())},
                             {"no_root", std::vector<uint8_t>(noRoot.begin(), noRoot.end())}});
}

// The writer saves through the engine file system into folders relative to
// the current folder, here a temporary one.
using TouchScriptWriteTest = testsupport::WorkingFolderTest;

TEST_F(TouchScriptWriteTest, WrittenScriptsReadBackWithTheirLosses)
{
    const std::string longName(80, 'm');
    const std::string source =
        "<TouchmodeScript>"
        "<Touchmode Name=\"b\"><CameraMoveFov TargetFrame=\"2\" Fov=\"0.7330383\" InterpFrame=\"15\" "
        "InterpType=\"2\" Target=\"t\" TargetState=\"WAIT\"/></Touchmode>"
        "<Touchmode Name=\"ab\"><SeRequest2D FileId=\"3\" SeId=\"5\"/>"
        "<SeRequest3D FileId=\"3\" SeId=\"5\" BaseCoordinate=\"2\" Position=\"1 2 3 4\"/></Touchmode>"
        "<Touchmode Name=\"a\"><TouchmodeInfo Target=\"ab\" TargetState=\"MOVE\" TargetFrame=\"4\"/>"
        "<ShapeMotion MotionName=\"" + longName + "\" Loop=\"1\"/><CameraFixed Fov=\"90\"/></Touchmode>"
        "<Touchmode Name=\"\xC3\xA9\"/>"
        "<GrobalOperate><GhostPut Position=\"1 2 3 4\" Yrot_Deg=\"90\"/></GrobalOperate>"
        "</TouchmodeScript>";
    ScriptResource script(kTouchScriptPath, nullptr);
    script.ParseText(source.c_str());
    std::vector<char> printed;
    ASSERT_TRUE(script.PrintXml(&printed));
    const std::string text(printed.begin(), printed.end());
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                         "<TouchmodeScript version=\"1.0\" platform=\"PlatformA\">\n    <GrobalOperate>",
                         0),
              0u)
        << text;
    // Key order by bytes: a before ab before b before the byte 0xC3.
    const size_t a = text.find("Name=\"a\"");
    const size_t ab = text.find("Name=\"ab\"");
    const size_t b = text.find("Name=\"b\"");
    const size_t high = text.find("Name=\"\xC3\xA9\"");
    EXPECT_LT(a, ab);
    EXPECT_LT(ab, b);
    EXPECT_LT(b, high);
    EXPECT_NE(high, std::string::npos);
    EXPECT_NE(text.find("<TouchmodeInfo TargetState=\"MOVE\" TargetFrame=\"4.000000\" Target=\"ab\" />"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Target=\"t\""), std::string::npos) << "only TouchmodeInfo writes its Target";

    ScriptResource reread(kTouchScriptPath, nullptr);
    reread.ParseText(text.c_str());
    const auto& fov = At<ScriptResource::ScriptCameraMoveFovOperate>(ListOf(reread, "b"), 0);
    EXPECT_EQ(fov.fov, 0.733038f) << "six decimals";
    EXPECT_EQ(fov.GetTargetFrame(), 2.0f);
    EXPECT_EQ(fov.interpFrame, 1.0f) << "not written";
    EXPECT_EQ(fov.interpType, 1) << "not written";
    EXPECT_STREQ(fov.GetTarget(), "");
    EXPECT_STREQ(fov.GetTargetState(), "");
    const auto& se2d = At<ScriptResource::ScriptSeRequest2DOperate>(ListOf(reread, "ab"), 0);
    EXPECT_EQ(se2d.fileId, -1) << "FileId is not written";
    EXPECT_EQ(se2d.seId, 5);
    const auto& se3d = At<ScriptResource::ScriptSeRequest3DOperate>(ListOf(reread, "ab"), 1);
    EXPECT_EQ(se3d.fileId, 3);
    EXPECT_EQ(se3d.baseCoordinate, 0) << "BaseCoordinate is not written";
    EXPECT_EQ(se3d.position.z, 3.0f);
    EXPECT_EQ(se3d.position.w, 0.0f) << "three components are written";
    const ScriptResource::OperationList* listA = ListOf(reread, "a");
    ASSERT_EQ(listA->size(), 3u);
    EXPECT_STREQ((*listA)[0]->GetTargetState(), "MOVE");
    EXPECT_EQ(reread.FindList("ab"), ListOf(reread, "ab"));
    const auto& shape = At<ScriptResource::ScriptShapeMotionOperate>(listA, 1);
    EXPECT_EQ(std::string(shape.motionName.c_str()), std::string(63, 'm')) << "values are cut to 63 characters";
    EXPECT_EQ(shape.loop, 1);
    const auto& fixed = At<ScriptResource::ScriptCameraFixedOperate>(listA, 2);
    EXPECT_EQ(fixed.fov, 90.0f);
    EXPECT_EQ(fixed.returnType, 0);
    const auto& put = At<ScriptResource::ScriptGhostPutOperate>(reread.GetGlobalOperations(), 0);
    EXPECT_EQ(put.yrotDeg, 90.0f);
    EXPECT_EQ(put.position.x, 1.0f);
    EXPECT_EQ(put.position.w, 0.0f);
    EXPECT_NE(ListOf(reread, "\xC3\xA9"), nullptr) << "an empty list is written too";

    // An empty global list is not written.
    ScriptResource bare(kTouchScriptPath, nullptr);
    bare.ParseText("<TouchmodeScript><GrobalOperate/><Touchmode Name=\"x\"/></TouchmodeScript>");
    ASSERT_TRUE(bare.PrintXml(&printed));
    EXPECT_EQ(std::string(printed.begin(), printed.end()).find("GrobalOperate"), std::string::npos);

    // Each root whose folder exists gets the file.
    m_temp.Write("DX11_data/binary/touchmode/.keep", "");
    m_temp.Write("PlatformC_data/binary/touchmode/.keep", "");
    EXPECT_EQ(script.WriteXml(), 2) << "the root without its folder is skipped";
    const std::vector<uint8_t> bytes = m_temp.Read("DX11_data/binary/touchmode/touchmode.tmscript");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), text);
    EXPECT_TRUE(m_temp.Exists("PlatformC_data/binary/touchmode/touchmode.tmscript"));
    EXPECT_FALSE(m_temp.Exists("PlatformB_data/binary/touchmode/touchmode.tmscript"));
    ScriptResource outside("WORK:/touchmode.tmscript", nullptr);
    EXPECT_EQ(outside.WriteXml(), 0) << "only content paths are written";
}

}  // namespace
