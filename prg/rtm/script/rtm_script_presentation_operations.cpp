#include "rtm/script/rtm_script_presentation_operations.h"

#include "graphics/model/game_model_object.h"
#include "layout/cutscene/layout_prologue_logo.h"
#include "layout/cutscene/layout_staff_credit.h"
#include "layout/ingame_window/layout_ingame_window.h"
#include "layout/layout_manager.h"
#include "character/option/option_manager.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "rtm/object/rtm_object.h"
#include "rtm/rtm_event_player.h"
#include "rtm/script/rtm_script_attributes.h"
#include "rtm/script/rtm_script_compiled.h"
#include "rtm/script/rtm_script_fade.h"
#include "rtm/script/rtm_script_lookup.h"
#include "rtm/script/rtm_script_operate_groups.h"
#include "system/input/vibrate_manager.h"

namespace Rtm {

namespace {

// Whether the voice language option lets a subtitle of `voiceLanguage` show.
bool SubtitleVoiceMatches(int32_t voiceLanguage)
{
    if (voiceLanguage != kRtmSubtitleJapaneseOnly && voiceLanguage != kRtmSubtitleEnglishOnly)
        return true;
    Menu::OptionManager* options = Menu::OptionManager::GetInstance();
    const int32_t voices = options != nullptr ? options->GetVoiceLanguage() : 0;
    return voices == voiceLanguage;
}

}  // namespace

// --- TimeScale ---

RtmAppScriptResource::RtmScriptTimeScaleOperate::RtmScriptTimeScaleOperate(const qmx::xml::CElement& element)
    : RtmScriptKindBase(element)
{
    ReadRtmScriptFloat(element, "timescale", &m_timeScale);
    ReadRtmScriptFloat(element, "FadeinFrame", &m_fadeinFrame);
}

RtmAppScriptResource::RtmScriptTimeScaleOperate::RtmScriptTimeScaleOperate(qmgl::CByteArrayInputStream* cursor)
    : RtmScriptKindBase(cursor)
{
    m_fadeinFrame = cursor->ReadF32();
    m_timeScale = cursor->ReadF32();
}

void RtmAppScriptResource::RtmScriptTimeScaleOperate::Execute(RtmEventPlayer* player, float time, float step)
{
    if (player == nullptr)
        return;
    const RtmCosineFade fade = ComputeRtmCosineFade(GetTargetFrame(), m_fadeinFrame, time, step);
    if (fade.fires || fade.fading)
        player->timeScale = FadedRtmValue(fade, player->timeScale, m_timeScale);
}

void RtmAppScriptResource::RtmScriptTimeScaleOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = WriteBaseXml(parent, false);
    WriteRtmScriptFloat(element, "FadeinFrame", m_fadeinFrame);
    WriteRtmScriptFloat(element, "timescale", m_timeScale);
}

// --- LocalTimer ---

RtmAppScriptResource::RtmScriptLocalTimerOperate::RtmScriptLocalTimerOperate(const qmx::xml::CElement& element)
    : RtmScriptKindBase(element)
{
    if (const char* parts = element.GetAttribute("Parts"); parts != nullptr)
        m_parts = parts;
    ReadRtmScriptInt(element, "Enable", &m_enable);
    ReadRtmScriptInt(element, "Play", &m_play);
    ReadRtmScriptInt(element, "Reset", &m_reset);
    ReadRtmScriptFloat(element, "Speed", &m_speed);
}

RtmAppScriptResource::RtmScriptLocalTimerOperate::RtmScriptLocalTimerOperate(qmgl::CByteArrayInputStream* cursor)
    : RtmScriptKindBase(cursor)
{
    ReadCompiledString(cursor, &m_parts);
    m_enable = cursor->ReadI32();
    m_play = cursor->ReadI32();
    m_reset = cursor->ReadI32();
    m_speed = cursor->ReadF32();
}

void RtmAppScriptResource::RtmScriptLocalTimerOperate::Execute(RtmEventPlayer* player, float time, float step)
{
    if (player == nullptr || !Fires(time, step))
        return;
    RtmObject* object = FindModelledRtmObject(player, GetTarget());
    if (object == nullptr)
        return;
    // An unknown or empty part name means the main model.
    const int32_t part = object->FindPartIndex(m_parts.c_str());
    const Graphics::ModelObjectHandle& model =
        part == -1 ? object->GetModel() : object->GetPartHandle(static_cast<uint64_t>(part));
    Graphics::TimerOperator* timer = Graphics::GetTimerOperator(model.object);
    if (timer == nullptr)
        return;
    timer->enabled = m_enable != 0;
    timer->running = m_play != 0;
    if (m_reset != 0)
        timer->time = 0.0f;
    timer->speed = m_speed;
}

void RtmAppScriptResource::RtmScriptLocalTimerOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = WriteBaseXml(parent);
    element.SetAttribute("Parts", m_parts.c_str());
    WriteRtmScriptInt(element, "Enable", m_enable);
    WriteRtmScriptInt(element, "Play", m_play);
    WriteRtmScriptInt(element, "Reset", m_reset);
    WriteRtmScriptFloat(element, "Speed", m_speed);
}

// --- PartsVisible ---

RtmAppScriptResource::RtmScriptPartsVisibleOperate::RtmScriptPartsVisibleOperate(const qmx::xml::CElement& element)
    : RtmScriptKindBase(element)
{
    if (const char* parts = element.GetAttribute("Parts"); parts != nullptr)
        m_parts = parts;
    ReadRtmScriptInt(element, "Visible", &m_visible);
}

RtmAppScriptResource::RtmScriptPartsVisibleOperate::RtmScriptPartsVisibleOperate(
    qmgl::CByteArrayInputStream* cursor)
    : RtmScriptKindBase(cursor)
{
    ReadCompiledString(cursor, &m_parts);
    m_visible = cursor->ReadI32();
}

void RtmAppScriptResource::RtmScriptPartsVisibleOperate::Execute(RtmEventPlayer* player, float time, float step)
{
    if (player == nullptr || !Fires(time, step))
        return;
    RtmObject* object = FindModelledRtmObject(player, GetTarget());
    if (object == nullptr)
        return;
    const int32_t part = object->FindPartIndex(m_parts.c_str());
    if (part < 0 || static_cast<size_t>(part) >= object->PartScriptValue().size())
        return;
    object->PartScriptValue()[static_cast<size_t>(part)] = m_visible != 0 ? 1 : 0;
    if (static_cast<size_t>(part) < object->PartScriptOverride().size())
        object->PartScriptOverride()[static_cast<size_t>(part)] = 1;
}

void RtmAppScriptResource::RtmScriptPartsVisibleOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = WriteBaseXml(parent);
    element.SetAttribute("Parts", m_parts.c_str());
    WriteRtmScriptInt(element, "Visible", m_visible);
}

// --- SubTitle ---

RtmAppScriptResource::RtmScriptSubTitleOperate::RtmScriptSubTitleOperate(qmgl::CByteArrayInputStream* cursor)
    : RtmScriptKindBase(cursor)
{
    m_messageId = cursor->ReadI32();
    m_voiceLanguage = cursor->ReadI32();
}

void RtmAppScriptResource::RtmScriptSubTitleOperate::Execute(RtmEventPlayer*, float time, float step)
{
    // The cheap firing test first: the option lookup runs only on a firing.
    if (!Fires(time, step) || !(time + step < GetTargetFrame() + kRtmSubtitleCatchUp))
        return;
    if (!SubtitleVoiceMatches(m_voiceLanguage))
        return;
    const Layout::LayoutManager* layouts = Layout::LayoutManager::GetInstance();
    const bool outgame = layouts != nullptr && layouts->GetDrawContextKind() == kRtmOutgameDrawContext;
    Layout::LayoutIngameWindow* window = outgame ? Layout::GetOutgameTextWindow() : Layout::GetIngameTextWindow();
    if (window != nullptr)
        window->ShowSubtitle(m_messageId);
}

// --- TitleLogo ---

void RtmAppScriptResource::RtmScriptTitleLogoOperate::Execute(RtmEventPlayer*, float time, float step)
{
    if (!Fires(time, step))
        return;
    if (Layout::LayoutPrologueLogo* logo = Layout::GetPrologueLogo(); logo != nullptr)
        logo->Show();
}

// --- StaffRoll ---

// Written scripts keep their roll length: the XML form reads it too.
RtmAppScriptResource::RtmScriptStaffRollOperate::RtmScriptStaffRollOperate(const qmx::xml::CElement& element)
    : RtmScriptKindBase(element)
{
    ReadRtmScriptInt(element, "framelength", &m_frameLength);
}

RtmAppScriptResource::RtmScriptStaffRollOperate::RtmScriptStaffRollOperate(qmgl::CByteArrayInputStream* cursor)
    : RtmScriptKindBase(cursor)
{
    m_frameLength = cursor->ReadI32();
}

void RtmAppScriptResource::RtmScriptStaffRollOperate::Execute(RtmEventPlayer*, float time, float step)
{
    if (!Fires(time, step))
        return;
    if (Layout::LayoutStaffCredtit* credits = Layout::GetStaffCreditLayout(); credits != nullptr)
        credits->Start(m_frameLength);
}

void RtmAppScriptResource::RtmScriptStaffRollOperate::WriteXml(qmx::xml::CElement parent) const
{
    WriteRtmScriptInt(WriteBaseXml(parent), "framelength", m_frameLength);
}

// --- Vibrate ---

RtmAppScriptResource::RtmScriptVibrateOperate::RtmScriptVibrateOperate(const qmx::xml::CElement& element)
    : RtmScriptKindBase(element)
{
    ReadRtmScriptInt(element, "type", &m_type);
}

RtmAppScriptResource::RtmScriptVibrateOperate::RtmScriptVibrateOperate(qmgl::CByteArrayInputStream* cursor)
    : RtmScriptKindBase(cursor)
{
    m_type = cursor->ReadI32();
}

void RtmAppScriptResource::RtmScriptVibrateOperate::Execute(RtmEventPlayer*, float time, float step)
{
    if (!Fires(time, step) || m_type < 0 || m_type > kRtmLastVibratePattern)
        return;
    if (System::Vibrate::VibrateManager* vibrate = System::Vibrate::VibrateManager::GetInstance(); vibrate != nullptr)
        vibrate->StartPatternById(m_type, kRtmVibratePriority, kRtmVibrateChannel);
}

void RtmAppScriptResource::RtmScriptVibrateOperate::WriteXml(qmx::xml::CElement parent) const
{
    WriteRtmScriptInt(WriteBaseXml(parent), "type", m_type);
}

bool CreateRtmScriptPresentationOperate(int32_t type, const qmx::xml::CElement* element,
                                        qmgl::CByteArrayInputStream* cursor, RtmScriptOperateBase** out)
{
    using R = RtmAppScriptResource;
    switch (type) {
    case 15:
        *out = MakeRtmScriptOperate<R::RtmScriptLocalTimerOperate>(element, cursor);
        return true;
    case 16:
        *out = MakeRtmScriptOperate<R::RtmScriptTimeScaleOperate>(element, cursor);
        return true;
    case 17:
        *out = MakeRtmScriptOperate<R::RtmScriptPartsVisibleOperate>(element, cursor);
        return true;
    case 24:
        *out = MakeRtmScriptOperate<R::RtmScriptSubTitleOperate>(element, cursor);
        return true;
    case 28:
        *out = MakeRtmScriptOperate<R::RtmScriptTitleLogoOperate>(element, cursor);
        return true;
    case 29:
        *out = MakeRtmScriptOperate<R::RtmScriptVibrateOperate>(element, cursor);
        return true;
    case 30:
        *out = MakeRtmScriptOperate<R::RtmScriptStaffRollOperate>(element, cursor);
        return true;
    default:
        return false;
    }
}

}  // namespace Rtm
