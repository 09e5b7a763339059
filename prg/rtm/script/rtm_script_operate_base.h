// Rtm::RtmScriptOperateBase: one timed operation of a cutscene script. It
// carries what every operation has, the object or cut it acts on
// ("Target") and the frame it fires at ("TargetFrame"), relative to its
// cut's start inside a cut and absolute among the global operations. Each
// kind answers four constant class questions; only IsSkippedOnCutRestart
// is used (by the script timeline when a cut is replayed).
//
// Built from an XML element (attributes "TargetFrame" as "%f" and
// "Target"), from a compiled record (see rtm_script_compiled.h) or from a
// target and a frame.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <new>
#include <string>

#include "qmx/xml/xml_element.h"
#include "rtm/rtm_timeline_base.h"

namespace qmgl {
class CByteArrayInputStream;
}

namespace Rtm {

class RtmEventPlayer;

class RtmScriptOperateBase {
public:
    RtmScriptOperateBase() = default;
    explicit RtmScriptOperateBase(const qmx::xml::CElement& element);
    // Reads the frame and the target text; a bad string length fails the
    // cursor (the caller checks it).
    explicit RtmScriptOperateBase(qmgl::CByteArrayInputStream* cursor);
    RtmScriptOperateBase(const char* target, float frame) : m_target(target != nullptr ? target : ""), m_targetFrame(frame) {}
    virtual ~RtmScriptOperateBase() = default;
    RtmScriptOperateBase& operator=(const RtmScriptOperateBase&) = delete;

    // A copy from the game arena; null when the arena refuses.
    virtual RtmScriptOperateBase* Clone() const { return nullptr; }
    // `player` is null when the scene's pre-render runs the "global" cut.
    virtual void Execute(RtmEventPlayer* player, float time, float step) = 0;
    // False holds the event before it takes the step.
    virtual bool IsFinished(RtmEventPlayer* /*player*/, float /*time*/, float /*step*/) { return true; }
    // Appends the operation's element to `parent`.
    virtual void WriteXml(qmx::xml::CElement parent) const = 0;
    virtual const char* GetName() const = 0;
    virtual bool ClassFlag1() const = 0;
    virtual bool ClassFlag2() const = 0;
    virtual bool ClassFlag3() const = 0;
    virtual bool IsSkippedOnCutRestart() const = 0;

    const char* GetTarget() const { return m_target.c_str(); }
    float GetTargetFrame() const { return m_targetFrame; }
    void SetTarget(const char* target) { m_target = target != nullptr ? target : ""; }
    void SetTargetFrame(float frame) { m_targetFrame = frame; }

    // The firing test: the update (time, step) whose window holds the frame.
    bool Fires(float time, float step) const { return IsInRtmWindow(m_targetFrame, time, step); }

protected:
    RtmScriptOperateBase(const RtmScriptOperateBase&) = default;
    // The element named GetName with "TargetFrame" (six decimals) and,
    // unless `withTarget` is false, "Target", appended to `parent`.
    qmx::xml::CElement WriteBaseXml(qmx::xml::CElement parent, bool withTarget = true) const;

private:
    std::string m_target;
    float m_targetFrame = 0.0f;
};

// Operations live in the game arena (tag 48): these make and destroy them.
void* AllocateRtmScriptOperate(uint64_t size, uint64_t alignment);
void DestroyRtmScriptOperate(RtmScriptOperateBase* operation);

template <class T>
T* CloneRtmScriptOperate(const T& from)
{
    void* memory = AllocateRtmScriptOperate(sizeof(T), alignof(T));
    return memory != nullptr ? ::new (memory) T(from) : nullptr;
}

}  // namespace Rtm
