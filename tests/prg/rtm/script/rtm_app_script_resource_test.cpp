#include "rtm/script/rtm_app_script_resource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rtm/script/rtm_script_cut_info.h"
#include "rtm/script/rtm_script_filter_operations.h"
#include "rtm/script/rtm_script_presentation_operations.h"
#include "rtm/script/rtm_script_stage_operations.h"
#include "support/arena_scope.h"
#include "support/file/mounted_context_scope.h"
#include "system/memory/arenas.h"
#include "support/rtm/rtm_script_writer.h"
#include "support/seed_corpus.h"

namespace {

using Rtm::RtmAppScriptResource;
using testsupport::AppendRtmScriptFloat;
using testsupport::AppendRtmScriptString;
using testsupport::AppendRtmScriptWord;
using testsupport::BuildRtmScript;
using testsupport::RtmScriptName;

// Operations come from the game arena.
class RtmAppScriptXml : public ::testing::Test {
    testsupport::ArenaScope m_arenas;
};
using RtmAppScriptCompiled = RtmAppScriptXml;
using RtmAppScriptWriter = RtmAppScriptXml;

std::vector<std::string> TargetsOf(const RtmAppScriptResource::OperateList* list)
{
    std::vector<std::string> out;
    if (list != nullptr)
        for (const Rtm::RtmScriptOperateBase* operation : *list)
            out.push_back(std::string(operation->GetName()) + ":" + operation->GetTarget());
    return out;
}

TEST_F(RtmAppScriptXml, ListsFollowTheElementsThatHoldThem)
{
    RtmAppScriptResource script("RES:/rtm/a.rtmscript", nullptr, Rtm::kRtmScriptText);
    script.ParseXmlText(
        "<RtmAppScript>"
        "<WetRate Target=\"root\"/>"
        "<GrobalOperate><CutInfo TargetFrame=\"120\" Target=\"c1\" Option=\"cut\"/><Vibrate Target=\"g\"/>"
        "</GrobalOperate>"
        "<Cut Name=\"c1\"><Darkness Target=\"old\"/></Cut>"
        "<Cut Name=\"c1\"><Darkness Target=\"new\"><WetRate Target=\"child\"/></Darkness>"
        "<CutInfo Target=\"c2\" TargetFrame=\"5\"/><Cut Name=\"inner\"><TimeScale Target=\"i\"/></Cut></Cut>"
        "<Cut Name=\"C1\"><darkness Target=\"case\"/><GlobalOperate/></Cut>"
        "</RtmAppScript>");
    EXPECT_EQ(TargetsOf(&script.GetGlobalOperations()), (std::vector<std::string>{"CutInfo:c1", "Vibrate:g"}));
    // The second "c1" wins; a child of an operation is not visited.
    EXPECT_EQ(TargetsOf(script.FindCut("c1")), (std::vector<std::string>{"Darkness:new", "CutInfo:c2"}));
    // A nested cut acts as a top-level one.
    EXPECT_EQ(TargetsOf(script.FindCut("inner")), (std::vector<std::string>{"TimeScale:i"}));
    // Names are case-sensitive: "darkness" is no operation.
    EXPECT_TRUE(TargetsOf(script.FindCut("C1")).empty());
    ASSERT_NE(script.FindCut("C1"), nullptr);
    ASSERT_EQ(script.GetCutInfos().size(), 2u);
    EXPECT_STREQ(script.GetCutInfos()[0]->GetOption(), "cut");
    EXPECT_FLOAT_EQ(script.GetCutInfos()[0]->GetTargetFrame(), 120.0f);
    EXPECT_STREQ(script.GetCutInfos()[1]->GetTarget(), "c2");
    EXPECT_EQ(script.FindCut("root"), nullptr);
}

TEST_F(RtmAppScriptXml, KindsAnswerTheirClassFlags)
{
    struct Case {
        const char* name;
        bool flags[4];
    } const cases[] = {
        {"LocalLight", {true, false, false, false}},  {"ClothIdle", {true, true, true, true}},
        {"PartsVisible", {false, false, true, false}}, {"TransLightArea", {false, true, false, false}},
        {"StaffRoll", {true, true, true, true}},       {"CutInfo", {false, true, true, false}},
    };
    for (const Case& c : cases) {
        RtmAppScriptResource script("RES:/rtm/a.rtmscript", nullptr, Rtm::kRtmScriptText);
        script.ParseXmlText((std::string("<R><Cut><") + c.name + "/></Cut></R>").c_str());
        const auto* cut = script.FindCut("");
        ASSERT_TRUE(cut != nullptr && cut->size() == 1) << c.name;
        const Rtm::RtmScriptOperateBase* op = (*cut)[0];
        EXPECT_STREQ(op->GetName(), c.name);
        EXPECT_EQ(op->ClassFlag1(), c.flags[0]) << c.name;
        EXPECT_EQ(op->ClassFlag2(), c.flags[1]) << c.name;
        EXPECT_EQ(op->ClassFlag3(), c.flags[2]) << c.name;
        EXPECT_EQ(op->IsSkippedOnCutRestart(), c.flags[3]) << c.name;
        Rtm::RtmScriptOperateBase* copy = op->Clone();
        ASSERT_NE(copy, nullptr);
        EXPECT_STREQ(copy->GetName(), c.name);
        Rtm::DestroyRtmScriptOperate(copy);
    }
}

TEST_F(RtmAppScriptCompiled, RecordsAndStringsAreReadInStep)
{
    testsupport::RtmScriptCutSpec cut;
    cut.name = RtmScriptName("abcdefghijklmnopqrst");  // 20 bytes, no NUL
    testsupport::RtmScriptRecordSpec unknown = testsupport::RtmScriptRecord(31, 0.0f, "x");
    unknown.extra = {1, 2, 3, 4, 5};
    testsupport::RtmScriptRecordSpec negative = testsupport::RtmScriptRecord(-1, 0.0f, "y");
    testsupport::RtmScriptRecordSpec blur = testsupport::RtmScriptRecord(26, 3.0f, "blur");
    AppendRtmScriptWord(&blur.extra, 7);
    testsupport::RtmScriptRecordSpec stage = testsupport::RtmScriptRecord(25, 4.0f, "stage");
    AppendRtmScriptWord(&stage.extra, 11);
    AppendRtmScriptWord(&stage.extra, 12);
    testsupport::RtmScriptRecordSpec timer = testsupport::RtmScriptRecord(15, 5.0f, "timer");
    AppendRtmScriptString(&timer.extra, "P_a");
    for (uint32_t v : {1u, 0u, 1u})
        AppendRtmScriptWord(&timer.extra, v);
    AppendRtmScriptFloat(&timer.extra, 2.5f);
    testsupport::RtmScriptRecordSpec longTarget = testsupport::RtmScriptRecord(3, 6.0f, std::string(199, 'L'));  // n = 200
    testsupport::RtmScriptRecordSpec last = testsupport::RtmScriptRecord(29, 7.0f, "vib");
    AppendRtmScriptWord(&last.extra, 4);
    cut.records = {unknown, negative, blur, stage, timer, longTarget, last};
    const testsupport::RtmScriptFile file = BuildRtmScript({cut});

    RtmAppScriptResource script("RES:/rtm/a_prg.rtmscrbin", nullptr, Rtm::kRtmScriptCompiled);
    script.ParseCompiled(file.bytes.data(), file.bytes.size());
    const auto* ops = script.FindCut("abcdefghijklmno");  // 15 characters
    ASSERT_NE(ops, nullptr);
    ASSERT_EQ(ops->size(), 5u);
    const auto* b = dynamic_cast<const RtmAppScriptResource::RtmScriptFeedbackBlurOperate*>((*ops)[0]);
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ((*ops)[0]->GetName(), "FeedbackBlur");
    EXPECT_EQ(b->GetPresetId(), 7);
    EXPECT_EQ(b->GetEnable(), 1);
    const auto* s = dynamic_cast<const RtmAppScriptResource::RtmScriptStageEffectOperate*>((*ops)[1]);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetEffectId(), 11);
    EXPECT_EQ(s->GetEnable(), 12);
    EXPECT_EQ(s->GetChanged(), 0);
    const auto* t = dynamic_cast<const RtmAppScriptResource::RtmScriptLocalTimerOperate*>((*ops)[2]);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetParts(), "P_a");
    EXPECT_EQ(t->GetReset(), 1);
    EXPECT_FLOAT_EQ(t->GetSpeed(), 2.5f);
    EXPECT_EQ(std::string((*ops)[3]->GetTarget()), std::string(126, 'L'));
    EXPECT_STREQ((*ops)[4]->GetTarget(), "vib");
    EXPECT_FLOAT_EQ((*ops)[4]->GetTargetFrame(), 7.0f);
    EXPECT_TRUE(script.GetGlobalOperations().empty());
}

TEST_F(RtmAppScriptCompiled, CountsOfZeroOrLessGiveNothing)
{
    for (int32_t count : {0, -3}) {
        testsupport::RtmScriptCutSpec cut{RtmScriptName("c"), {testsupport::RtmScriptRecord(1, 0.0f, "t")}};
        testsupport::RtmScriptFile file = BuildRtmScript({cut});
        file.Patch32(file.recordCountWords[0], static_cast<uint32_t>(count));
        RtmAppScriptResource script("RES:/a", nullptr, Rtm::kRtmScriptCompiled);
        script.ParseCompiled(file.bytes.data(), file.bytes.size());
        ASSERT_NE(script.FindCut("c"), nullptr);
        EXPECT_TRUE(script.FindCut("c")->empty()) << count;
        file.Patch32(0, static_cast<uint32_t>(count));
        RtmAppScriptResource none("RES:/a", nullptr, Rtm::kRtmScriptCompiled);
        none.ParseCompiled(file.bytes.data(), file.bytes.size());
        EXPECT_TRUE(none.GetCuts().empty()) << count;
    }
}

// Lengths and counts are not trusted: a bad one ends the parse, and what
// was read before it stays.
TEST_F(RtmAppScriptCompiled, DamagedImagesEndTheParseKeepingWhatWasRead)
{
    testsupport::RtmScriptCutSpec cut{RtmScriptName("c"), {testsupport::RtmScriptRecord(1, 0.0f, "first"), testsupport::RtmScriptRecord(2, 1.0f, "second")}};
    const testsupport::RtmScriptFile good = BuildRtmScript({cut});
    struct Case {
        const char* name;
        size_t patchAt;
        uint32_t value;
    } const cases[] = {
        {"negative string length", good.recordStarts[1] + 12, 0xFFFFFFF0u},
        {"zero string length", good.recordStarts[1] + 12, 0},
        {"string past the end", good.recordStarts[1] + 12, 1000},
        {"unknown type skipping past the end", good.recordStarts[1], 99},
        {"record count beyond the image", good.recordCountWords[0], 50},
    };
    for (const Case& c : cases) {
        testsupport::RtmScriptFile file = good;
        file.Patch32(c.patchAt, c.value);
        if (std::string(c.name) == "unknown type skipping past the end")
            file.Patch32(good.payloadWords[1], 5000);
        RtmAppScriptResource script("RES:/a", nullptr, Rtm::kRtmScriptCompiled);
        script.ParseCompiled(file.bytes.data(), file.bytes.size());
        const auto* ops = script.FindCut("c");
        ASSERT_NE(ops, nullptr) << c.name;
        EXPECT_EQ(TargetsOf(ops).front(), "FlashLight:first") << c.name;
        EXPECT_LE(ops->size(), 2u) << c.name;
    }
    // Every truncation of the image parses without reading past its end.
    for (size_t n = 0; n < good.bytes.size(); ++n) {
        std::vector<uint8_t> cutShort(good.bytes.begin(), good.bytes.begin() + static_cast<long>(n));
        RtmAppScriptResource script("RES:/a", nullptr, Rtm::kRtmScriptCompiled);
        script.ParseCompiled(cutShort.data(), cutShort.size());
        const auto* ops = script.FindCut("c");
        EXPECT_LE(ops != nullptr ? ops->size() : 0u, n < good.bytes.size() ? 1u : 2u) << n;
    }
}

TEST_F(RtmAppScriptWriter, XmlIsWrittenBackAsExactText)
{
    RtmAppScriptResource script("RES:/rtm/a.rtmscript", nullptr, Rtm::kRtmScriptText);
    script.ParseXmlText(
        "<Anything x=\"1\"><Cut Name=\"b\"><Vibrate TargetFrame=\"2.5\" Target=\"v\"/></Cut>"
        "<Cut Name=\"B\"><Darkness/></Cut>"
        "<GrobalOperate><CutInfo TargetFrame=\"10\" Target=\"b\" Option=\"o\"/></GrobalOperate></Anything>");
    std::string text;
    ASSERT_TRUE(script.PrintXml(&text));
    EXPECT_EQ(text,
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
              "<RtmAppScript version=\"1.0\" platform=\"PlatformA\">\n"
              "    <GrobalOperate>\n"
              "        <CutInfo TargetFrame=\"10.000000\" Target=\"b\" Option=\"o\" />\n"
              "    </GrobalOperate>\n"
              "    <Cut Name=\"B\">\n"
              "        <Darkness TargetFrame=\"0.000000\" Target=\"\" Darkness=\"0.000000\" FadeinFrame=\"0.000000\" />\n"
              "    </Cut>\n"
              "    <Cut Name=\"b\">\n"
              "        <Vibrate TargetFrame=\"2.500000\" Target=\"v\" type=\"0\" />\n"
              "    </Cut>\n"
              "</RtmAppScript>\n");

    testsupport::RtmScriptCutSpec cut{RtmScriptName("c"), {testsupport::RtmScriptRecord(1, 0.0f, "t")}};
    const testsupport::RtmScriptFile file = BuildRtmScript({cut});
    RtmAppScriptResource compiled("RES:/a", nullptr, Rtm::kRtmScriptCompiled);
    compiled.ParseCompiled(file.bytes.data(), file.bytes.size());
    ASSERT_TRUE(compiled.PrintXml(&text));
    EXPECT_EQ(text.find("GrobalOperate"), std::string::npos);
    EXPECT_NE(text.find("<FlashLight TargetFrame=\"0.000000\" Target=\"t\" FadeinFrame=\"0.000000\" "
                        "pos_offset=\"0.000000 0.000000 0.000000\" rot_offset=\"0.000000 0.000000 0.000000\" "
                        "brightness_rate=\"1.000000\" enable_effect=\"1\" />"),
              std::string::npos)
        << "a compiled FlashLight has the defaults";
}

// "ROOT:" is the executable's folder; the test mounts it on a temporary one.
class RtmAppScriptFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.IsMounted());
        ASSERT_TRUE(System::InitializeArenas(m_root.Context()));
    }
    void TearDown() override { System::DestroyArenas(); }

    testsupport::MountedContextScope m_root{"ROOT:"};
};

TEST_F(RtmAppScriptFileTest, TheFileLandsBelowTheBinaryFolder)
{
    m_root.Folder().Write("binary/rtm/EV0101/old", "");
    std::string expected;
    {
        RtmAppScriptResource script("RES:/rtm/EV0101/Event_EV0101.rtmscript", nullptr, Rtm::kRtmScriptText);
        script.ParseXmlText("<R><Cut Name=\"a\"><Vibrate TargetFrame=\"1\"/></Cut></R>");
        ASSERT_TRUE(script.PrintXml(&expected));
        ASSERT_TRUE(script.WriteXml());
    }
    EXPECT_EQ(m_root.Folder().Read("binary/rtm/EV0101/Event_EV0101.rtmscript"),
              std::vector<uint8_t>(expected.begin(), expected.end()));
    RtmAppScriptResource outside("ROOT:/x.rtmscript", nullptr, Rtm::kRtmScriptText);
    EXPECT_FALSE(outside.WriteXml()) << "only content paths are written";
}

TEST(RtmScriptFuzzSeeds, SeedsAreWhatTheWritersMake)
{
    testsupport::RtmScriptRecordSpec timer = testsupport::RtmScriptRecord(15, 5.0f, "timer");
    AppendRtmScriptString(&timer.extra, "P_a");
    for (uint32_t v : {1u, 0u, 1u, 0x40000000u})
        AppendRtmScriptWord(&timer.extra, v);
    testsupport::RtmScriptRecordSpec unknown = testsupport::RtmScriptRecord(40, 1.0f, "skip");
    unknown.extra = {1, 2, 3};
    const testsupport::RtmScriptCutSpec cut{RtmScriptName("cut01"), {timer, unknown, testsupport::RtmScriptRecord(26, 2.0f, "b")}};
    const testsupport::RtmScriptFile compiled = BuildRtmScript({cut, {RtmScriptName("cut02"), {}}});
    testsupport::CheckOrWriteSeedCorpus("rtm_script_compiled", {{"two_cuts", compiled.bytes}});

    const std::string xml =
        "<RtmAppScript version=\"1.0\"><GrobalOperate><CutInfo TargetFrame=\"0\" Target=\"c\" Option=\"o\"/>"
        "</GrobalOperate><Cut Name=\"c\"><Vibrate TargetFrame=\"3\"/><Cut Name=\"d\"/></Cut></RtmAppScript>";
    testsupport::CheckOrWriteSeedCorpus("rtm_script_xml", {{"script", std::vector<uint8_t>(xml.begin(), xml.end())}});

    const std::string list =
        "<LoadList version=\"1\"><LoadObject Target=\"x\" BankType=\"CHARA\" BankID=\"1\"/>"
        "<LoadStage Target=\"7af45acc\"/><UnloadBankWait BankType=\"STAGE\"/><WaitFrame Target=\"120\"/></LoadList>";
    testsupport::CheckOrWriteSeedCorpus("rtm_load_list", {{"list", std::vector<uint8_t>(list.begin(), list.end())}});
}

}  // namespace
