// A rig for the cutscene script operations: a player in state 2 and
// current, with the event objects
//   "wearer" (model "H_VOZ_A": a character whose main model and one part,
//            "H_VOZ_A_P_a", each have a cloth set),
//   "ghost"  (model "G_SIR_Bx": a ghost character, no model),
//   "item"   (model "R_HAR_B": an item, no model),
//   "light"  (model "R_LIT_A": the flashlight, no model),
//   "door"   (no model name: a character without a model),
// the collision script, and the light areas "first" (ambient 0.1, 0.2,
// 0.3) and "cut" (ambient 0.7, 0.8, 0.9). Operations are built from XML
// or compiled records and stepped over (time, step) tables.
//
// Header-only, for the game's test program.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "prg/rtm/rtm_event_rig.h"
#include "game/camera/camera_manager.h"
#include "qmgl/cloth/cloth_part.h"
#include "qmgl/cloth/cloth_part_kinds.h"
#include "qmgl/cloth/cloth_set.h"
#include "rtm/object/rtm_character_work.h"
#include "rtm/object/rtm_flashlight_work.h"
#include "rtm/object/rtm_item_work.h"
#include "rtm/object/rtm_object.h"
#include "rtm/object/rtm_object_timeline.h"
#include "rtm/rtm_event_player.h"
#include "rtm/script/rtm_app_script_resource.h"
#include "support/model/g1m_cloth_model_fixture.h"
#include "support/model/g1m_model_fixture.h"
#include "support/package_writer.h"
#include "support/recording_allocator.h"
#include "support/rtm/rtm_script_writer.h"
#include "support/loadset/stage_bank_rig.h"
#include "system/resource/model_package_resource.h"

namespace testsupport {

inline const char kRtmOperationRigLightAreas[] =
    "<LightAreaData scaling=\"1\">"
    "<Area Name=\"first\" area_ambient_color_r=\"0.1\" area_ambient_color_g=\"0.2\" area_ambient_color_b=\"0.3\"/>"
    "<Area Name=\"cut\" area_ambient_color_r=\"0.7\" area_ambient_color_g=\"0.8\" area_ambient_color_b=\"0.9\"/>"
    "</LightAreaData>";

struct RtmRigStep {
    float time;
    float step;
};

class RtmOperationRig : public StageBankRig {
protected:
    class RigStage final : public Stage::StageBase {
    public:
        using StageBase::StageBase;
        void Activate() override {}
        void Deactivate() override {}
    };
    static Stage::StageBase* MakeRigStage(Stage::StageID id, Stage::StageCreateParams&) { return new RigStage(id); }

    static RtmBlob RigObjectEntry(const char* model, const char* name, int16_t id)
    {
        RtmObjectEntrySpec spec;
        spec.modelName = model;
        spec.objectName = name;
        spec.id = id;
        return BuildRtmObjectEntry(spec).bytes;
    }

    void SetUp() override
    {
        SetUpStageBanks(4, &MakeRigStage);
        m_savedCreators = qmgl::GetClothPartCreators();
        qmgl::RegisterClothPartKinds();
        RtmEventBodySpec spec;
        spec.header.endFrame = 1000.0f;
        spec.objects = {RigObjectEntry("H_VOZ_A", "wearer", 1), RigObjectEntry("G_SIR_Bx", "ghost", 2),
                        RigObjectEntry("R_HAR_B", "item", 3), RigObjectEntry("R_LIT_A", "light", 4),
                        rtmtest::EventObjectEntry("door", 5)};
        m_files.SetUpBody(spec);
        m_files.SetUpOthers(&m_files.lightAreas);
        const std::string areas = kRtmOperationRigLightAreas;
        GiveImage(&m_files.lightAreas, &m_arena, std::vector<uint8_t>(areas.begin(), areas.end()));
        m_files.lightAreas.TrySetup();
        m_files.Hand(m_player, -1, {m_withCollisionScript, false, false});
        ASSERT_TRUE(m_player.UpdateLoading());
        ASSERT_EQ(m_player.GetState(), Rtm::RtmEventPlayer::kPlaying);
        Rtm::RtmEventPlayer::SetCurrent(&m_player);
        GiveWearerItsClothModel();
    }
    void TearDown() override
    {
        if (Rtm::RtmObjectTimeline* wearer = Timeline("wearer"); wearer != nullptr)
            wearer->HoldLoadedResources(nullptr, nullptr, nullptr);
        Rtm::RtmEventPlayer::ClearCurrent();
        // The objects' cloth holds the shapes of the operations that ran:
        // the objects go first, as an event's timelines go before its scripts.
        m_player.Unload();
        for (Rtm::RtmScriptOperateBase* operation : m_made)
            Rtm::DestroyRtmScriptOperate(operation);
        m_made.clear();
        qmgl::SetClothPartCreators(m_savedCreators);
        // An event's camera track posts the default camera as it ends: the
        // request must not outlive the test.
        Game::Camera::CameraManager::Clear();
        TearDownStageBanks();
    }

    Rtm::RtmObjectTimeline* Timeline(const char* name) const
    {
        for (const auto& [objectName, timeline] : m_player.GetObjectNames())
            if (objectName == name)
                return timeline;
        return nullptr;
    }
    Rtm::RtmObject* Object(const char* name) const { return m_player.FindObjectByName(name); }
    Rtm::RtmCharacterWork* Character(const char* name) const
    {
        Rtm::RtmObject* object = Object(name);
        return object != nullptr ? object->GetWorkAs<Rtm::RtmCharacterWork>(Rtm::kRtmCharacterWorkKind) : nullptr;
    }
    Rtm::RtmItemWork* Item() const { return Object("item")->GetWorkAs<Rtm::RtmItemWork>(Rtm::kRtmItemWorkKind); }
    Rtm::RtmFlashLightWork* FlashLight() const
    {
        return Object("light")->GetWorkAs<Rtm::RtmFlashLightWork>(Rtm::kRtmFlashLightWorkKind);
    }
    // The cloth sets of the wearer: main model, then its part.
    std::vector<qmgl::CClothSet*> WearerCloth() const
    {
        std::vector<qmgl::CClothSet*> sets;
        Rtm::RtmObject* wearer = Object("wearer");
        const Graphics::ModelObjectHandle& main = wearer->GetModel();
        sets.push_back(main.control->getClothSet(main.object));
        for (uint64_t i = 0; i < wearer->GetPartCount(); ++i) {
            const Graphics::ModelObjectHandle& part = wearer->GetPartHandle(i);
            sets.push_back(part.control->getClothSet(part.object));
        }
        return sets;
    }
    // The first cloth part of a set.
    static qmgl::CClothPart* FirstPart(qmgl::CClothSet* cloth)
    {
        for (uint32_t list = 0; list < qmgl::CClothSet::kListCount; ++list)
            if (cloth->GetCount(list) > 0)
                return cloth->GetPart(list, 0);
        return nullptr;
    }

    // The first operation of `elements` read as a cut's children; the rig
    // destroys it.
    Rtm::RtmScriptOperateBase* FromXml(const std::string& elements)
    {
        Rtm::RtmAppScriptResource script("RES:/rtm/op.rtmscript", nullptr, Rtm::kRtmScriptText);
        script.ParseXmlText(("<RtmAppScript><Cut Name=\"c\">" + elements + "</Cut></RtmAppScript>").c_str());
        const Rtm::RtmAppScriptResource::OperateList* cut = script.FindCut("c");
        if (cut == nullptr || cut->empty())
            return nullptr;
        return Keep((*cut)[0]->Clone());
    }
    // The operation of one compiled record; the rig destroys it.
    Rtm::RtmScriptOperateBase* FromRecord(const RtmScriptRecordSpec& record)
    {
        RtmScriptCutSpec cut;
        cut.name = RtmScriptName("c");
        cut.records = {record};
        const RtmScriptFile file = BuildRtmScript({cut});
        Rtm::RtmAppScriptResource script("RES:/rtm/op_prg.rtmscrbin", nullptr, Rtm::kRtmScriptCompiled);
        script.ParseCompiled(file.bytes.data(), file.bytes.size());
        const Rtm::RtmAppScriptResource::OperateList* list = script.FindCut("c");
        if (list == nullptr || list->empty())
            return nullptr;
        return Keep((*list)[0]->Clone());
    }
    Rtm::RtmScriptOperateBase* Keep(Rtm::RtmScriptOperateBase* operation)
    {
        if (operation != nullptr)
            m_made.push_back(operation);
        return operation;
    }
    // The operation's element as written, with its attributes in order.
    static std::string Written(const Rtm::RtmScriptOperateBase& operation)
    {
        Rtm::RtmAppScriptResource script("RES:/rtm/w.rtmscript", nullptr, Rtm::kRtmScriptText);
        script.GetGlobalOperations().Append(operation.Clone());
        std::string text;
        script.PrintXml(&text);
        return text;
    }

    // The operation's own element line as written ("" when none).
    static std::string WrittenLine(const Rtm::RtmScriptOperateBase& operation)
    {
        const std::string text = Written(operation);
        const size_t open = text.find(std::string("<") + operation.GetName());
        const size_t close = text.find("/>", open);
        return open == std::string::npos || close == std::string::npos ? "" : text.substr(open, close + 2 - open);
    }

    // Execute then IsFinished in every update of `steps`; the answers.
    std::vector<bool> Run(Rtm::RtmScriptOperateBase* operation, const std::vector<RtmRigStep>& steps,
                          bool withPlayer = true)
    {
        std::vector<bool> finished;
        Rtm::RtmEventPlayer* player = withPlayer ? &m_player : nullptr;
        for (const RtmRigStep& s : steps) {
            operation->Execute(player, s.time, s.step);
            finished.push_back(operation->IsFinished(player, s.time, s.step));
        }
        return finished;
    }
    // One frame per update from `first` until the update that ends at `last`.
    static std::vector<RtmRigStep> Frames(float first, float last)
    {
        std::vector<RtmRigStep> steps;
        for (float time = first; time < last; time += 1.0f)
            steps.push_back({time, 1.0f});
        return steps;
    }

    // Set before SetUp to play without the collision script.
    bool m_withCollisionScript = true;
    RecordingAllocator m_arena;
    rtmtest::RtmEventFiles m_files{&m_arena};
    Rtm::RtmEventPlayer m_player{&m_arena};

private:
    void GiveWearerItsClothModel()
    {
        ModelPackageSpec spec;
        spec.names = {"H_VOZ_A", "H_VOZ_A_P_a"};
        spec.blobs = {JointModelFile(2, &AddVertexSheetCloth)};
        spec.entries = {ModelPackageEntrySpec{-2, 0, -1, -1}, ModelPackageEntrySpec{-2, 0, -1, -1}};
        GiveImage(&m_package, System::get_character_allocator(), BuildModelPackage(spec).bytes);
        m_package.TrySetup(nullptr);
        Rtm::RtmObjectTimeline* wearer = Timeline("wearer");
        ASSERT_NE(wearer, nullptr);
        wearer->HoldLoadedResources(&m_package, nullptr, nullptr);
        ASSERT_EQ(wearer->IsReady(0.0f, 1.0f), 1);
        ASSERT_TRUE(Object("wearer")->HasModel());
    }

    System::ModelPackageResource m_package{"RES:/character/H_VOZ_A/H_VOZ_A.gmpk", System::get_character_allocator()};
    qmgl::ClothPartCreators m_savedCreators{};
    std::vector<Rtm::RtmScriptOperateBase*> m_made;
};

}  // namespace testsupport
