#include "rtm/script/rtm_script_cloth_operations.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "rtm/script/rtm_app_script_timeline.h"
#include "rtm/script/rtm_script_cut_info.h"
#include "support/rtm/rtm_operation_rig.h"

namespace {

using Rtm::RtmAppScriptResource;
using testsupport::RtmRigStep;

class RtmClothOperations : public testsupport::RtmOperationRig {
protected:
    const uint8_t* ShapeOf(const Rtm::RtmScriptOperateBase* operation)
    {
        const auto* add = dynamic_cast<const RtmAppScriptResource::RtmScriptAddClothCollisionOperate*>(operation);
        return add != nullptr ? reinterpret_cast<const uint8_t*>(&add->GetShape()) : nullptr;
    }
    qmgl::IModelAttachment* Dummy() { return m_files.collisionScript.GetDummyAttachment(); }
    // How many of the wearer's cloth sets hold the shape (main model, part).
    int SetsHolding(const uint8_t* shape)
    {
        int holding = 0;
        for (qmgl::CClothSet* cloth : WearerCloth())
            if (qmgl::CClothPart* part = FirstPart(cloth); part != nullptr && part->HasShape(shape, Dummy()))
                ++holding;
        return holding;
    }
};

TEST_F(RtmClothOperations, AddClothCollisionActsAtFrameZeroOfItsListWhateverItsFrame)
{
    struct Case {
        const char* name;
        std::string xml;
        RtmRigStep step;
        bool withPlayer;
        int holding;
    };
    const Case cases[] = {
        {"window holds 0", "<AddClothCollision TargetFrame=\"50\" Target=\"wearer\" Type=\"1\"/>", {-0.5f, 1.0f}, true, 2},
        {"window past 0", "<AddClothCollision TargetFrame=\"50\" Target=\"wearer\" Type=\"1\"/>", {0.0f, 1.0f}, true, 0},
        {"its own frame", "<AddClothCollision TargetFrame=\"50\" Target=\"wearer\" Type=\"1\"/>", {49.5f, 1.0f}, true, 0},
        {"kind 2", "<AddClothCollision Target=\"wearer\" Type=\"2\"/>", {-0.5f, 1.0f}, true, 0},
        {"no player", "<AddClothCollision Target=\"wearer\" Type=\"1\"/>", {-0.5f, 1.0f}, false, 0},
        {"unknown target", "<AddClothCollision Target=\"nobody\" Type=\"1\"/>", {-0.5f, 1.0f}, true, 0},
        {"empty target", "<AddClothCollision Type=\"1\"/>", {-0.5f, 1.0f}, true, 2},
    };
    for (const Case& c : cases) {
        Rtm::RtmScriptOperateBase* add = FromXml(c.xml);
        ASSERT_NE(add, nullptr) << c.name;
        Run(add, {c.step}, c.withPlayer);
        EXPECT_EQ(SetsHolding(ShapeOf(add)), c.holding) << c.name;
    }
}

TEST_F(RtmClothOperations, AddClothCollisionKeepsOneEntryPerPartAcrossCutStarts)
{
    Rtm::RtmScriptOperateBase* add = FromXml("<AddClothCollision Type=\"1\"/>");
    qmgl::CClothPart* part = FirstPart(WearerCloth()[1]);
    const uint32_t before = part->GetShapeCount();
    Run(add, {{-0.5f, 1.0f}, {-0.5f, 1.0f}});
    EXPECT_EQ(part->GetShapeCount(), before + 1) << "a shape already held is not added twice";
    m_player.Begin();
    EXPECT_EQ(SetsHolding(ShapeOf(add)), 0) << "a cut start takes the collision script's shapes";
    Run(add, {{-0.5f, 1.0f}});
    EXPECT_EQ(SetsHolding(ShapeOf(add)), 2);
    EXPECT_EQ(part->GetShapeCount(), before + 1);
}

class RtmClothWithoutCollisionScript : public RtmClothOperations {
protected:
    RtmClothWithoutCollisionScript() { m_withCollisionScript = false; }
};

TEST_F(RtmClothWithoutCollisionScript, AddClothCollisionAddsNothing)
{
    Rtm::RtmScriptOperateBase* add = FromXml("<AddClothCollision Target=\"wearer\" Type=\"1\"/>");
    Run(add, {{-0.5f, 1.0f}});
    EXPECT_EQ(SetsHolding(ShapeOf(add)), 0);
}

TEST_F(RtmClothOperations, TheShapeIsScaledTurnedAndMoved)
{
    struct Case {
        Math::Vector4 rotation;
        int row;
        Math::Vector4 expected;
    };
    const Case cases[] = {
        {{0.0f, 90.0f, 0.0f, 0.0f}, 0, {0.0f, 0.0f, -1.0f, 0.0f}},  // x onto -z
        {{90.0f, 0.0f, 0.0f, 0.0f}, 1, {0.0f, 0.0f, 1.0f, 0.0f}},   // y onto +z
        {{0.0f, 0.0f, 90.0f, 0.0f}, 0, {0.0f, 1.0f, 0.0f, 0.0f}},   // roll: x onto +y
    };
    for (const Case& c : cases) {
        const Math::Matrix44 m = Rtm::BuildRtmClothShapeMatrix({1.0f, 1.0f, 1.0f, 1.0f}, c.rotation, {});
        EXPECT_NEAR(m.r[c.row].x, c.expected.x, 1e-6f) << c.rotation.x << " " << c.rotation.y;
        EXPECT_NEAR(m.r[c.row].y, c.expected.y, 1e-6f) << c.rotation.x << " " << c.rotation.y;
        EXPECT_NEAR(m.r[c.row].z, c.expected.z, 1e-6f) << c.rotation.x << " " << c.rotation.y;
    }
    Rtm::RtmScriptOperateBase* add = FromXml(
        "<AddClothCollision Type=\"3\" Scale=\"2 3 4\" Rotation=\"0 0 0 9\" Position=\"5 6 7 8\"/>");
    const auto& shape = dynamic_cast<RtmAppScriptResource::RtmScriptAddClothCollisionOperate*>(add)->GetShape();
    EXPECT_EQ(shape.kind, 3);
    EXPECT_EQ(shape.joint, -1);
    EXPECT_EQ(shape.joint2, -1);
    EXPECT_EQ(shape.scale.w, 0.0f) << "three numbers leave the fourth at 0";
    EXPECT_EQ(shape.matrix.r[1].y, 3.0f);
    EXPECT_EQ(shape.matrix.r[3].x, 5.0f);
    EXPECT_EQ(shape.matrix.r[3].w, 1.0f);
    Rtm::RtmScriptOperateBase* copy = Keep(add->Clone());
    EXPECT_NE(ShapeOf(copy), ShapeOf(add)) << "a clone has a record of its own";
    EXPECT_EQ(std::memcmp(ShapeOf(copy), ShapeOf(add), qmgl::kClothShapeRecordBytes), 0);
    const std::string text = Written(*add);
    EXPECT_NE(text.find("Type=\"3\" Scale=\"2.000000 3.000000 4.000000\" Rotation=\"0.000000 0.000000 0.000000\" "
                        "Position=\"5.000000 6.000000 7.000000\""),
              std::string::npos)
        << text;
}

TEST_F(RtmClothOperations, ToolShapesStartFromTheToolDefaults)
{
    RtmAppScriptResource::RtmScriptAddClothCollisionOperate add("wearer", 3.0f);
    EXPECT_EQ(add.GetShape().scale.x, 16.0f);
    EXPECT_EQ(add.GetShape().scale.w, 1.0f);
    EXPECT_EQ(add.GetRotation().x, 270.0f);
    EXPECT_EQ(add.GetPosition().x, 0.0f) << "no camera view";
    RtmAppScriptResource::RtmScriptCopyClothCollisionOperate copy("wearer");
    EXPECT_EQ(copy.GetTargetFrame(), 0.0f);
    EXPECT_TRUE(copy.GetSourceName().empty());
}

TEST_F(RtmClothOperations, LargeVectorsAreWrittenWholeAndReadBack)
{
    Rtm::RtmScriptOperateBase* add =
        FromXml("<AddClothCollision Type=\"1\" Scale=\"3.4e38 -3.4e38 1\"/>");
    const std::string text = Written(*add);
    Rtm::RtmAppScriptResource script("RES:/rtm/r.rtmscript", nullptr, Rtm::kRtmScriptText);
    script.ParseXmlText(text.c_str());
    ASSERT_EQ(script.GetGlobalOperations().size(), 1u);
    const auto* back = dynamic_cast<const RtmAppScriptResource::RtmScriptAddClothCollisionOperate*>(
        script.GetGlobalOperations()[0]);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetShape().scale.x, 3.4e38f);
    EXPECT_EQ(back->GetShape().scale.y, -3.4e38f);
    EXPECT_EQ(back->GetShape().scale.z, 1.0f);
}

TEST_F(RtmClothOperations, ClothControlParamRaisesGustTimesAndFiresItsValues)
{
    Rtm::RtmScriptOperateBase* control = FromXml(
        "<ClothControlParam TargetFrame=\"5\" Target=\"wearer\" GustPowerToMaxTime=\"0\" GustPower=\"2\" "
        "GustIntervalTime=\"-3\" GustIntervalTimeRandom=\"-3\" WindRotation=\"0 45 0 7\" GravityPower=\"2\"/>");
    const auto* typed = dynamic_cast<RtmAppScriptResource::RtmScriptClothControlParamOperate*>(control);
    EXPECT_EQ(typed->GetGust()[0].z, 0.01f);
    EXPECT_EQ(typed->GetGust()[1].z, 0.01f);
    EXPECT_EQ(typed->GetGust()[1].w, -3.0f) << "the random part has no limit";
    const std::string text = Written(*control);
    EXPECT_NE(text.find("GustPowerToMaxTime=\"0.010000\""), std::string::npos) << text;
    EXPECT_LT(text.find("FadeinFrame="), text.find("WindRotation=\"0.000000 45.000000 0.000000\"")) << text;
    EXPECT_LT(text.find("GustIntervalTimeRandom="), text.find("GravityRotation=")) << text;

    Run(control, {{4.5f, 1.0f}});
    Rtm::RtmCharacterWork* work = Character("wearer");
    EXPECT_EQ(work->windAngles.y, 45.0f);
    EXPECT_EQ(work->windAngles.w, 7.0f) << "all four components when it fires";
    EXPECT_EQ(work->GetWindParams()[0].x, 2.0f);
    EXPECT_EQ(work->gravityScale, 2.0f);
    EXPECT_FLOAT_EQ(FirstPart(WearerCloth()[0])->GetGravity().y, -1960.0f) << "gravity applied at once";
}

TEST_F(RtmClothOperations, ACompiledClothControlParamSetsTheDefaults)
{
    Rtm::RtmScriptOperateBase* control = FromRecord(testsupport::RtmScriptRecord(7, 2.0f, "wearer"));
    ASSERT_NE(control, nullptr);
    Rtm::RtmCharacterWork* work = Character("wearer");
    work->windAngles = {10.0f, 20.0f, 30.0f, 0.0f};
    work->gravityScale = 3.0f;
    Run(control, {{1.5f, 1.0f}});
    EXPECT_EQ(work->windAngles.x, 0.0f);
    EXPECT_EQ(work->windAngles.y, 0.0f);
    EXPECT_EQ(work->GetWindParams()[0].x, 0.0f);
    EXPECT_EQ(work->GetWindParams()[0].z, 1.0f);
    EXPECT_EQ(work->gravityScale, 1.0f);
    const Math::Vector4 gravity = FirstPart(WearerCloth()[0])->GetGravity();
    EXPECT_NEAR(gravity.x, 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(gravity.y, -980.0f);
    EXPECT_NEAR(gravity.z, 0.0f, 1e-3f);
}

TEST_F(RtmClothOperations, ClothControlParamFadesTheShorterWayRound)
{
    Rtm::RtmScriptOperateBase* control = FromXml(
        "<ClothControlParam TargetFrame=\"20\" FadeinFrame=\"10\" Target=\"wearer\" WindRotation=\"0 10 0\" "
        "GravityPower=\"2\"/>");
    Rtm::RtmCharacterWork* work = Character("wearer");
    work->windAngles = {0.0f, 350.0f, 0.0f, 0.0f};
    Run(control, testsupport::RtmOperationRig::Frames(5.0f, 10.0f));
    EXPECT_EQ(work->gravityScale, 1.0f) << "nothing up to the update from 9 to 10";
    Run(control, {{10.0f, 1.0f}});
    EXPECT_NEAR(work->gravityScale, 1.0245f, 1e-4f);
    Run(control, testsupport::RtmOperationRig::Frames(11.0f, 15.0f));
    EXPECT_NEAR(work->windAngles.y, 0.0f, 1e-3f) << "halfway from 350 to 10 is 0";
    Run(control, testsupport::RtmOperationRig::Frames(15.0f, 20.0f));
    EXPECT_EQ(work->gravityScale, 2.0f);
    EXPECT_EQ(work->windAngles.y, 10.0f);
}

TEST_F(RtmClothOperations, ClothHoldOfNoFramesEndsWithTheClothOff)
{
    Rtm::RtmScriptOperateBase* hold = FromXml("<ClothHold TargetFrame=\"3\" Target=\"wearer\" HoldFrame=\"0\"/>");
    Rtm::RtmCharacterWork* work = Character("wearer");
    Run(hold, {{2.5f, 1.0f}});
    EXPECT_TRUE(work->IsSimulationOnPending()) << "both requests in one update";
    work->Update(1.0f / 30.0f, Object("wearer"));
    for (qmgl::CClothSet* cloth : WearerCloth())
        EXPECT_NE(FirstPart(cloth)->GetFlags() & qmgl::ClothPartFlag::kHeld, 0u) << "switched on, then off";
    EXPECT_NE(Written(*hold).find("HoldFrame=\"0.000000\""), std::string::npos);

    Rtm::RtmScriptOperateBase* release = FromXml("<ClothHold TargetFrame=\"3\" Target=\"wearer\" HoldFrame=\"4\"/>");
    Run(release, {{6.5f, 1.0f}});
    EXPECT_TRUE(work->IsSimulationOnPending()) << "released at TargetFrame + HoldFrame";
    work->Update(1.0f / 30.0f, Object("wearer"));
    for (qmgl::CClothSet* cloth : WearerCloth())
        EXPECT_EQ(FirstPart(cloth)->GetFlags() & qmgl::ClothPartFlag::kHeld, 0u);
}

TEST_F(RtmClothOperations, ClothIdleRequestsItsTimeOnce)
{
    Rtm::RtmScriptOperateBase* idle = FromXml("<ClothIdle TargetFrame=\"3\" Target=\"wearer\" IdleTime=\"0.05\"/>");
    Rtm::RtmCharacterWork* work = Character("wearer");
    Run(idle, {{1.5f, 1.0f}, {2.5f, 1.0f}});
    EXPECT_TRUE(work->IsClothIdlePending());
    EXPECT_FLOAT_EQ(work->clothIdleTime, 0.05f);
    EXPECT_TRUE(idle->IsSkippedOnCutRestart());
    EXPECT_NE(Written(*idle).find("IdleTime=\"0.050000\""), std::string::npos);
    // A target that is not a character, and no current event, do nothing.
    Rtm::RtmScriptOperateBase* onItem = FromXml("<ClothIdle TargetFrame=\"3\" Target=\"item\"/>");
    Run(onItem, {{2.5f, 1.0f}});
    Rtm::RtmEventPlayer::ClearCurrent();
    Run(idle, {{2.5f, 1.0f}});
}

TEST_F(RtmClothOperations, ClothIdleIsPassedOverWhenACutIsReplayed)
{
    RtmAppScriptResource script("RES:/rtm/i.rtmscript", nullptr, Rtm::kRtmScriptText);
    script.ParseXmlText("<R><Cut Name=\"c\"><ClothIdle TargetFrame=\"0\" Target=\"wearer\" IdleTime=\"0.5\"/></Cut></R>");
    RtmAppScriptResource::RtmScriptCutInfoOperate cut("c", 0.0f, "");
    Rtm::RtmAppScriptTimeline timeline(nullptr, &m_player);
    const Rtm::RtmAppScriptResource::RtmScriptCutInfoOperate* before = m_player.GetCurrentCut();
    m_player.SetCurrentCut(&cut);
    timeline.SetScript(&script);
    timeline.SetRestartFlag(true);
    timeline.Update(-1.0f, 2.0f);
    EXPECT_FALSE(Character("wearer")->IsClothIdlePending()) << "the replay's first update skips it";
    timeline.Update(-1.0f, 2.0f);
    EXPECT_TRUE(Character("wearer")->IsClothIdlePending());
    m_player.SetCurrentCut(before);
    timeline.SetScript(nullptr);
}

TEST_F(RtmClothOperations, CopyClothCollisionNeedsACharacterAndASourcePackage)
{
    Rtm::RtmScriptOperateBase* copy =
        FromXml("<CopyClothCollision TargetFrame=\"2\" Target=\"wearer\" SrcName=\"item\"/>");
    qmgl::CClothPart* part = FirstPart(WearerCloth()[0]);
    const uint32_t before = part->GetShapeCount();
    Run(copy, {{1.5f, 1.0f}});
    EXPECT_EQ(part->GetShapeCount(), before) << "the item has no model package";
    EXPECT_NE(Written(*copy).find("SrcName=\"item\""), std::string::npos);
    Rtm::RtmScriptOperateBase* clone = Keep(copy->Clone());
    EXPECT_EQ(dynamic_cast<RtmAppScriptResource::RtmScriptCopyClothCollisionOperate*>(clone)->GetSourceName(), "item");
}

}  // namespace
