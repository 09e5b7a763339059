#include "rtm/script/rtm_script_light_operations.h"

#include <cstdint>

#include "character/environment/area_states.h"
#include "game/environment/light/light_area_object.h"
#include "game/environment/light/local_light_data.h"
#include "rtm/object/rtm_character_work.h"
#include "rtm/object/rtm_flashlight_work.h"
#include "rtm/object/rtm_item_work.h"
#include "rtm/object/rtm_object.h"
#include "rtm/rtm_event_player.h"
#include "rtm/script/rtm_script_attributes.h"
#include "rtm/script/rtm_script_operate_groups.h"

namespace Rtm {

namespace {

static_assert(sizeof(RtmLocalLightBlock) == sizeof(Game::Light::LocalLightEntry), "one block layout");

// Which rows an enable byte governs: rotation and colour rows.
constexpr int kHemisphereRows[] = {4, 5, 6};
constexpr int kParallelRows[2][2] = {{0, 1}, {2, 3}};
// The most "Parallel" children a "LocalLight" uses.
constexpr int kParallelLights = 2;
constexpr Math::Vector4 kNoRotation{0.0f, 0.0f, 0.0f, 0.0f};
constexpr Math::Vector4 kNoColour{0.0f, 0.0f, 0.0f, 1.0f};

// The flag is the first byte of row 7.
RtmLocalLightBlock BlockOf(const Game::Light::LocalLightEntry& entry)
{
    RtmLocalLightBlock block{};
    block.rows[0] = entry.parallel[0].rotation;
    block.rows[1] = entry.parallel[0].color;
    block.rows[2] = entry.parallel[1].rotation;
    block.rows[3] = entry.parallel[1].color;
    block.rows[4] = entry.hemisphereRotation;
    block.rows[5] = entry.skyColor;
    block.rows[6] = entry.groundColor;
    reinterpret_cast<uint8_t*>(&block.rows[7])[0] = entry.flag;
    return block;
}

Game::Light::LocalLightEntry EntryOf(const RtmLocalLightBlock& block)
{
    Game::Light::LocalLightEntry entry;
    entry.parallel[0] = {block.rows[0], block.rows[1]};
    entry.parallel[1] = {block.rows[2], block.rows[3]};
    entry.hemisphereRotation = block.rows[4];
    entry.skyColor = block.rows[5];
    entry.groundColor = block.rows[6];
    entry.flag = reinterpret_cast<const uint8_t*>(&block.rows[7])[0];
    return entry;
}

RtmLocalLightBlock InitialBlock()
{
    Game::Light::LocalLightEntry entry;
    Game::Light::InitLocalLightBlock(&entry);
    return BlockOf(entry);
}

Game::LightArea::LightAreaObject* Slot(const Game::LightArea::LightAreaState* state, int32_t slot)
{
    return state->slots[slot];
}

}  // namespace

// --- LocalLight ---

RtmAppScriptResource::RtmScriptLocalLightOperate::RtmScriptLocalLightOperate(const qmx::xml::CElement& element)
    : RtmScriptKindBase(element), m_block(InitialBlock())
{
    ReadRtmScriptFloat(element, "FadeinFrame", &m_fadeinFrame);
    ReadRtmScriptVector(element, "rotation", &m_block.rows[4]);
    ReadRtmScriptVector(element, "ground_color", &m_block.rows[6]);
    ReadRtmScriptVector(element, "sky_color", &m_block.rows[5]);
    for (int row : kHemisphereRows)
        m_block.rows[row].w = 0.0f;
    int light = 0;
    for (qmx::xml::CElement child = element.FirstChildElement("Parallel"); child && light < kParallelLights;
         child = child.NextSiblingElement("Parallel"), ++light) {
        Math::Vector4& rotation = m_block.rows[kParallelRows[light][0]];
        Math::Vector4& colour = m_block.rows[kParallelRows[light][1]];
        ReadRtmScriptVector(child, "rotation", &rotation);
        ReadRtmScriptVector(child, "color", &colour);
        rotation.w = 0.0f;
        colour.w = 0.0f;
    }
}

RtmAppScriptResource::RtmScriptLocalLightOperate::RtmScriptLocalLightOperate(qmgl::CByteArrayInputStream* cursor)
    : RtmScriptKindBase(cursor), m_block(InitialBlock())
{
}

RtmAppScriptResource::RtmScriptLocalLightOperate::RtmScriptLocalLightOperate(const char* target, float frame)
    : RtmScriptKindBase(target, frame), m_block(InitialBlock())
{
    const RtmObject* object = FindCurrentEventObjectByName(GetTarget());
    uint32_t key = kRtmLocalLightDefaultKey;
    if (object != nullptr) {
        if (const auto* work = object->GetWorkAs<RtmCharacterWork>(kRtmCharacterWorkKind); work != nullptr)
            key = work->isGhost != 0 ? kRtmLocalLightGhostKey : kRtmLocalLightDefaultKey;
        else if (object->GetWorkAs<RtmItemWork>(kRtmItemWorkKind) == nullptr)
            return;  // another kind of work keeps the initial block
    }
    m_block = BlockOf(*Game::Light::LocalLightDataResource::FindOrDefault(key, nullptr));
}

RtmLocalLightBlock RtmAppScriptResource::RtmScriptLocalLightOperate::TargetBlock() const
{
    RtmLocalLightBlock block = m_block;
    if (m_enabled[0] == 0) {
        block.rows[4] = kNoRotation;
        block.rows[5] = kNoColour;
        block.rows[6] = kNoColour;
    }
    for (int light = 0; light < kParallelLights; ++light) {
        if (m_enabled[1 + light] == 0) {
            block.rows[kParallelRows[light][0]] = kNoRotation;
            block.rows[kParallelRows[light][1]] = kNoColour;
        }
    }
    return block;
}

void RtmAppScriptResource::RtmScriptLocalLightOperate::Execute(RtmEventPlayer*, float time, float step)
{
    const RtmCosineFade fade = ComputeRtmCosineFade(GetTargetFrame(), m_fadeinFrame, time, step, true);
    if (!fade.fires && !fade.fading)
        return;
    const RtmObject* object = FindCurrentEventObjectByName(GetTarget());
    if (object == nullptr)
        return;
    const RtmLocalLightBlock target = TargetBlock();
    if (auto* work = object->GetWorkAs<RtmCharacterWork>(kRtmCharacterWorkKind); work != nullptr)
        work->SetLocalLightParams(
            EntryOf(fade.fires ? target
                               : StepLocalLightFade(BlockOf(work->GetLocalLightParams()), target, fade.w0, fade.w1)));
    if (auto* work = object->GetWorkAs<RtmItemWork>(kRtmItemWorkKind); work != nullptr)
        work->SetLocalLightParams(
            EntryOf(fade.fires ? target
                               : StepLocalLightFade(BlockOf(work->GetLocalLightParams()), target, fade.w0, fade.w1)));
}

void RtmAppScriptResource::RtmScriptLocalLightOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = WriteBaseXml(parent);
    WriteRtmScriptFloat(element, "FadeinFrame", m_fadeinFrame);
    WriteRtmScriptVector3(element, "rotation", m_block.rows[4]);
    WriteRtmScriptVector3(element, "ground_color", m_block.rows[6]);
    WriteRtmScriptVector3(element, "sky_color", m_block.rows[5]);
    for (int light = 0; light < kParallelLights; ++light) {
        qmx::xml::CElement parallel = element.AppendElement("Parallel");
        WriteRtmScriptVector3(parallel, "rotation", m_block.rows[kParallelRows[light][0]]);
        WriteRtmScriptVector3(parallel, "color", m_block.rows[kParallelRows[light][1]]);
    }
}

// --- FlashLight ---

RtmAppScriptResource::RtmScriptFlashLightOperate::RtmScriptFlashLightOperate(const qmx::xml::CElement& element)
    : RtmScriptKindBase(element)
{
    ReadRtmScriptFloat(element, "FadeinFrame", &m_fadeinFrame);
    ReadRtmScriptVector(element, "pos_offset", &m_positionOffset);
    ReadRtmScriptVector(element, "rot_offset", &m_rotationOffset);
    ReadRtmScriptFloat(element, "brightness_rate", &m_brightnessRate);
    ReadRtmScriptInt(element, "enable_effect", &m_enableEffect);
    m_positionOffset.w = 0.0f;
    m_rotationOffset.w = 0.0f;
}

void RtmAppScriptResource::RtmScriptFlashLightOperate::Execute(RtmEventPlayer*, float time, float step)
{
    const RtmCosineFade fade = ComputeRtmCosineFade(GetTargetFrame(), m_fadeinFrame, time, step);
    if (!fade.fires && !fade.fading)
        return;
    const RtmObject* object = FindCurrentEventObjectByName(GetTarget());
    auto* work = object != nullptr ? object->GetWorkAs<RtmFlashLightWork>(kRtmFlashLightWorkKind) : nullptr;
    if (work == nullptr)
        return;
    if (fade.fires) {
        work->positionOffset = m_positionOffset;
        work->angles = m_rotationOffset;
        work->intensity = m_brightnessRate;
        work->effectVisible = m_enableEffect != 0 ? 1 : 0;
        return;
    }
    work->positionOffset = StepFade4(work->positionOffset, m_positionOffset, fade.w0, fade.w1);
    work->angles = StepFade4(work->angles, m_rotationOffset, fade.w0, fade.w1);
    work->intensity = StepFade(work->intensity, m_brightnessRate, fade.w0, fade.w1);
}

void RtmAppScriptResource::RtmScriptFlashLightOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = WriteBaseXml(parent);
    WriteRtmScriptFloat(element, "FadeinFrame", m_fadeinFrame);
    WriteRtmScriptVector3(element, "pos_offset", m_positionOffset);
    WriteRtmScriptVector3(element, "rot_offset", m_rotationOffset);
    WriteRtmScriptFloat(element, "brightness_rate", m_brightnessRate);
    WriteRtmScriptInt(element, "enable_effect", m_enableEffect);
}

// --- TransLightArea ---

RtmAppScriptResource::RtmScriptTransLightAreaOperate::RtmScriptTransLightAreaOperate(
    const qmx::xml::CElement& element)
    : RtmScriptKindBase(element)
{
    ReadRtmScriptFloat(element, "FadeinFrame", &m_fadeinFrame);
}

void RtmAppScriptResource::RtmScriptTransLightAreaOperate::Execute(RtmEventPlayer* player, float time, float step)
{
    Game::LightArea::LightAreaState* state = player != nullptr ? player->GetLightAreaState() : nullptr;
    if (state == nullptr)
        return;
    const float target = GetTargetFrame();
    const float begin = target - m_fadeinFrame > 0.0f ? target - m_fadeinFrame : 0.0f;
    if (IsInRtmWindow(begin, time, step)) {
        player->SetCutLightArea(GetTarget());
        state->blend = 0.0f;
        if (const Game::LightArea::LightAreaObject* shown = Slot(state, 0); shown != nullptr)
            state->colour = shown->ambient;
    }
    Game::LightArea::LightAreaObject* next = Slot(state, 1);
    if (next == nullptr)
        return;
    const RtmCosineFade fade = ComputeRtmCosineFade(target, m_fadeinFrame, time, step);
    if (fade.fires) {
        state->AssignSlot(0, next);
        state->blend = 0.0f;
        state->colour = next->ambient;
        return;
    }
    if (!fade.fading)
        return;
    state->blend = StepFade(state->blend, 1.0f, fade.w0, fade.w1);
    const Game::LightArea::LightAreaObject* shown = Slot(state, 0);
    if (shown == nullptr || shown == next) {
        state->colour = next->ambient;
        return;
    }
    const float b = state->blend;
    const Math::Vector4& a = shown->ambient;
    const Math::Vector4& c = next->ambient;
    state->colour = {a.x * (1.0f - b) + c.x * b, a.y * (1.0f - b) + c.y * b, a.z * (1.0f - b) + c.z * b, a.w};
}

void RtmAppScriptResource::RtmScriptTransLightAreaOperate::WriteXml(qmx::xml::CElement parent) const
{
    WriteRtmScriptFloat(WriteBaseXml(parent), "FadeinFrame", m_fadeinFrame);
}

// --- Darkness ---

RtmAppScriptResource::RtmScriptDarknessOperate::RtmScriptDarknessOperate(const qmx::xml::CElement& element)
    : RtmScriptKindBase(element)
{
    ReadRtmScriptFloat(element, "Darkness", &m_darkness);
    ReadRtmScriptFloat(element, "FadeinFrame", &m_fadeinFrame);
}

void RtmAppScriptResource::RtmScriptDarknessOperate::Execute(RtmEventPlayer*, float time, float step)
{
    const RtmCosineFade fade = ComputeRtmCosineFade(GetTargetFrame(), m_fadeinFrame, time, step);
    if (!fade.fires && !fade.fading)
        return;
    RtmObject* object = FindCurrentEventObjectByName(GetTarget());
    if (object == nullptr)
        return;
    object->SetDarkness(fade.fires ? m_darkness : StepFade(object->GetDarkness(), m_darkness, fade.w0, fade.w1));
}

void RtmAppScriptResource::RtmScriptDarknessOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = WriteBaseXml(parent);
    WriteRtmScriptFloat(element, "Darkness", m_darkness);
    WriteRtmScriptFloat(element, "FadeinFrame", m_fadeinFrame);
}

bool CreateRtmScriptLightOperate(int32_t type, const qmx::xml::CElement* element,
                                 qmgl::CByteArrayInputStream* cursor, RtmScriptOperateBase** out)
{
    switch (type) {
    case 0:
        *out = MakeRtmScriptOperate<RtmAppScriptResource::RtmScriptLocalLightOperate>(element, cursor);
        return true;
    case 1:
        *out = MakeRtmScriptOperate<RtmAppScriptResource::RtmScriptFlashLightOperate>(element, cursor);
        return true;
    case 2:
        *out = MakeRtmScriptOperate<RtmAppScriptResource::RtmScriptTransLightAreaOperate>(element, cursor);
        return true;
    case 27:
        *out = MakeRtmScriptOperate<RtmAppScriptResource::RtmScriptDarknessOperate>(element, cursor);
        return true;
    default:
        return false;
    }
}

}  // namespace Rtm
