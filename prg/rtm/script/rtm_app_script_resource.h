// Rtm::RtmAppScriptResource: one cutscene script, read from its XML text
// (".rtmscript", form 1) or its compiled form ("_prg.rtmscrbin", form 0):
// cuts by name (byte-wise order), each an ordered list of operations, the
// global operations ("GrobalOperate", spelled so in the files) and the
// cut-info operations in file order. The lists own their operations; the
// cut-info list only points into them.
//
// XML: below the root, "Cut" (attribute "Name") and "GrobalOperate" hold
// operations; both are recognised at any depth, a nested one acting as a
// top-level one; an operation directly below the root, an unknown element
// and the children of an operation are ignored. A repeated cut name
// replaces the earlier cut's operations.
//
// Thread rules: parsed, run, written and destroyed on the update thread.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "qmgl/model/model_attachment.h"
#include "qmx/xml/xml_element.h"
#include "rtm/script/rtm_script_operations.h"
#include "system/resource/file/file_backed_resource.h"

namespace Rtm {

// Forms of a script resource.
constexpr int32_t kRtmScriptCompiled = 0;
constexpr int32_t kRtmScriptText = 1;

class RtmAppScriptResource final : public System::FileBackedResource<System::NonGraphicsResource> {
public:
    class RtmScriptCutInfoOperate;

    // Owns its operations (destroyed into the game arena).
    class OperateList {
    public:
        OperateList() = default;
        ~OperateList() { Clear(); }
        OperateList(const OperateList&) = delete;
        OperateList& operator=(const OperateList&) = delete;
        void Append(RtmScriptOperateBase* operation) { m_items.push_back(operation); }
        void Clear();
        bool empty() const { return m_items.empty(); }
        size_t size() const { return m_items.size(); }
        RtmScriptOperateBase* operator[](size_t i) const { return m_items[i]; }
        auto begin() const { return m_items.begin(); }
        auto end() const { return m_items.end(); }

    private:
        std::vector<RtmScriptOperateBase*> m_items;
    };

    // What the collision script's cloth shapes hang from: identity
    // matrices, so a shape is placed by its own transform, and removing the
    // shapes of this attachment leaves every other shape in place.
    class Dummy_Attachment final : public qmgl::IModelAttachment {
    public:
        void GetMatrix(int32_t, Math::Matrix44* out) const override;
        void GetInverseMatrix(int32_t, Math::Matrix44* out) const override;
        void MultiplyMatrix(int32_t, Math::Matrix44* out, const Math::Matrix44& in) const override { *out = in; }
        void GetTransform(int32_t, Math::Matrix44* out) const override;
        const Math::Matrix44* GetMatrixPointer(int32_t) const override { return nullptr; }
    };

    // The kinds by group; a group's file defines its classes.
    // Cloth (rtm_script_cloth_operations.h).
    class RtmScriptClothControlParamOperate;
    class RtmScriptClothHoldOperate;
    class RtmScriptClothIdleOperate;
    class RtmScriptAddClothCollisionOperate;
    class RtmScriptCopyClothCollisionOperate;
    // Lights (rtm_script_light_operations.h).
    class RtmScriptLocalLightOperate;
    class RtmScriptFlashLightOperate;
    class RtmScriptTransLightAreaOperate;
    class RtmScriptDarknessOperate;
    // Weather, water and stage (rtm_script_stage_operations.h).
    class RtmScriptWetRateOperate;
    class RtmScriptParticleRainOperate;
    class RtmScriptWaterShaderOperate;
    class RtmScriptStageEffectOperate;

    // Screen filters and fades (rtm_script_filter_operations.h).
    class RtmScriptNoiseFilterOperate;
    class RtmScriptVignettingFilterOperate;
    class RtmScriptGhostFilterOperate;
    class RtmScriptDepthMapRangeOperate;
    class RtmScriptTransparencyOperate;
    class RtmScriptConstantFadeOperate;
    class RtmScriptFeedbackBlurOperate;

    // Movies (rtm_script_movie_operations.h).
    class RtmScriptPasteMovieOperate;
    class RtmScriptPlayMovieOperate;
    class RtmScriptPreloadMovieOperate;
    class RtmScriptStopMovieOperate;

    // Timing, objects and presentation (rtm_script_presentation_operations.h).
    class RtmScriptLocalTimerOperate;
    class RtmScriptTimeScaleOperate;
    class RtmScriptPartsVisibleOperate;
    class RtmScriptSubTitleOperate;
    class RtmScriptTitleLogoOperate;
    class RtmScriptVibrateOperate;
    class RtmScriptStaffRollOperate;

    // `form`: kRtmScriptText reads the image as zero-terminated XML text.
    RtmAppScriptResource(const char* path, qmgl::IMemoryAllocator* allocator, int32_t form);
    ~RtmAppScriptResource() override;

    int32_t GetForm() const { return m_form; }
    // Parses the loaded image by its form, then lets the image go.
    void Load();
    void Parse() override { Load(); }

    // Builds operations from `element` and its following siblings into
    // `list` (null at the top level, where operations are ignored).
    void ParseXmlElement(qmx::xml::CElement element, OperateList* list);
    // Builds the cuts from a compiled image; what was read before a damaged
    // part stays.
    void ParseCompiled(const uint8_t* image, uint64_t size);
    // Parses a zero-terminated XML text; a text that does not parse or has
    // no root gives nothing.
    void ParseXmlText(const char* text);

    // The script as XML text (4-space indent, "\n").
    bool PrintXml(std::string* text) const;
    // Writes PrintXml below "ROOT:" + "/binary" + the path after its "RES:";
    // false when the path is not a content path or the file cannot be written.
    bool WriteXml() const;

    const OperateList* FindCut(const char* name) const;
    // The same for editing; null when the cut does not exist.
    OperateList* FindCut(const char* name);
    OperateList& GetGlobalOperations() { return m_global; }
    const OperateList& GetGlobalOperations() const { return m_global; }
    const std::vector<RtmScriptCutInfoOperate*>& GetCutInfos() const { return m_cutInfos; }
    const std::map<std::string, OperateList>& GetCuts() const { return m_cuts; }
    qmgl::IModelAttachment* GetDummyAttachment() { return &m_dummy; }

private:
    OperateList& CutList(const std::string& name);
    void AppendOperation(qmx::xml::CElement element, OperateList* list);
    void ClearAll();

    int32_t m_form;
    std::map<std::string, OperateList> m_cuts;
    OperateList m_global;
    std::vector<RtmScriptCutInfoOperate*> m_cutInfos;
    Dummy_Attachment m_dummy;
};

}  // namespace Rtm
