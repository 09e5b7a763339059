#include "game/touch/script/touchmode_script_signals.h"

#include "game/touch/touchmode_manager.h"
#include "qmx/xml/xml_element.h"
#include "sound/game_sound_manager.h"
#include "sound/se/game_se_manager.h"
#include "sound/se/se_play_param.h"

namespace Game::Touchmode {
namespace {

using Animation::ReadScriptInt;
using Animation::ReadScriptVector;
using Animation::WriteScriptInt;
using Animation::WriteScriptString;
using Animation::WriteScriptVector;

// The caller keys of the script's sounds.
constexpr int32_t kScriptSeKey = 0;

}  // namespace

using SR = ScriptResource;

// "SeRequest2D": FileId is not written back.
SR::ScriptSeRequest2DOperate::ScriptSeRequest2DOperate(const qmx::xml::CElement& element)
    : ScriptOperateBase(element)
{
    ReadScriptInt(element, "FileId", &fileId);
    ReadScriptInt(element, "SeId", &seId);
}
ScriptOperateBase* SR::ScriptSeRequest2DOperate::Clone() const
{
    return CloneOf(*this);
}
void SR::ScriptSeRequest2DOperate::Execute(ScriptOperateContext* context, float time, float step)
{
    if (!Fires(*context, time, step))
        return;
    Sound::SePlayParam param;
    param.Init();
    Sound::GameSoundManager::GetSeManager().PlaySe(fileId * kScriptSeBankStride + seId, param, kScriptSeKey,
                                                   kScriptSeKey);
}
void SR::ScriptSeRequest2DOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = BeginXml(parent);
    WriteScriptInt(element, "SeId", seId);
}

// "SeRequest3D": BaseCoordinate is neither applied nor written back.
SR::ScriptSeRequest3DOperate::ScriptSeRequest3DOperate(const qmx::xml::CElement& element)
    : ScriptOperateBase(element)
{
    ReadScriptInt(element, "FileId", &fileId);
    ReadScriptInt(element, "SeId", &seId);
    ReadScriptInt(element, "BaseCoordinate", &baseCoordinate);
    ReadScriptVector(element, "Position", &position);
}
ScriptOperateBase* SR::ScriptSeRequest3DOperate::Clone() const
{
    return CloneOf(*this);
}
void SR::ScriptSeRequest3DOperate::Execute(ScriptOperateContext* context, float time, float step)
{
    if (!Fires(*context, time, step))
        return;
    Sound::SePlayParam3D param;
    param.Init();
    param.position = position;
    Sound::GameSoundManager::GetSeManager().PlaySe3D(fileId * kScriptSeBankStride + seId, param, kScriptSeKey,
                                                     kScriptSeKey);
}
void SR::ScriptSeRequest3DOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = BeginXml(parent);
    WriteScriptInt(element, "FileId", fileId);
    WriteScriptInt(element, "SeId", seId);
    WriteScriptVector(element, "Position", position);
}

// "PauseEnd".
SR::ScriptPauseEndOperate::ScriptPauseEndOperate(const qmx::xml::CElement& element) : ScriptOperateBase(element) {}
ScriptOperateBase* SR::ScriptPauseEndOperate::Clone() const
{
    return CloneOf(*this);
}
void SR::ScriptPauseEndOperate::Execute(ScriptOperateContext* context, float time, float step)
{
    if (Fires(*context, time, step))
        TouchmodeManager::GetInstance()->PauseEnd();
}
void SR::ScriptPauseEndOperate::WriteXml(qmx::xml::CElement parent) const
{
    BeginXml(parent);
}

// "InvalidateCancel".
SR::ScriptInvalidateCancelOperate::ScriptInvalidateCancelOperate(const qmx::xml::CElement& element)
    : ScriptOperateBase(element)
{
}
ScriptOperateBase* SR::ScriptInvalidateCancelOperate::Clone() const
{
    return CloneOf(*this);
}
void SR::ScriptInvalidateCancelOperate::Execute(ScriptOperateContext* context, float time, float step)
{
    if (Fires(*context, time, step))
        context->cancelAllowed = false;
}
void SR::ScriptInvalidateCancelOperate::WriteXml(qmx::xml::CElement parent) const
{
    BeginXml(parent);
}

// "TouchmodeInfo": the only operation that writes its state and its Target.
SR::ScriptTouchmodeInfoOperate::ScriptTouchmodeInfoOperate(const qmx::xml::CElement& element)
    : ScriptOperateBase(element)
{
}
ScriptOperateBase* SR::ScriptTouchmodeInfoOperate::Clone() const
{
    return CloneOf(*this);
}
void SR::ScriptTouchmodeInfoOperate::Execute(ScriptOperateContext* /*context*/, float /*time*/, float /*step*/) {}
void SR::ScriptTouchmodeInfoOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = parent.AppendElement(GetElementName());
    if (!element)
        return;
    WriteScriptString(element, "TargetState", GetTargetState());
    Animation::WriteScriptFloat(element, "TargetFrame", GetTargetFrame());
    WriteScriptString(element, "Target", GetTarget());
}

}  // namespace Game::Touchmode
