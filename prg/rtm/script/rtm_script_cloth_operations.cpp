#include "rtm/script/rtm_script_cloth_operations.h"

#include <cmath>

#include "game/camera/camera_manager.h"
#include "qmgl/cloth/cloth_set_aliases.h"
#include "qmgl/model/camera.h"
#include "rtm/object/rtm_character_work.h"
#include "rtm/object/rtm_object.h"
#include "rtm/object/rtm_object_timeline.h"
#include "rtm/rtm_event_origin.h"
#include "rtm/rtm_event_player.h"
#include "rtm/script/rtm_script_attributes.h"
#include "rtm/script/rtm_script_fade.h"
#include "rtm/script/rtm_script_lookup.h"
#include "rtm/script/rtm_script_operate_groups.h"

namespace Rtm {

namespace {

// What a tool's new "AddClothCollision" starts with.
constexpr Math::Vector4 kToolShapeScale{16.0f, 16.0f, 16.0f, 1.0f};
constexpr Math::Vector4 kToolShapeRotation{270.0f, 0.0f, 0.0f, 0.0f};
// The frame of its list at which "AddClothCollision" acts.
constexpr float kClothShapeFrame = 0.0f;

qmgl::CClothSet* ClothSetOf(const Graphics::ModelObjectHandle& model)
{
    return model.object != nullptr ? model.control->getClothSet(model.object) : nullptr;
}

float RaisedGustTime(float value)
{
    return value < kRtmGustTimeMinimum ? kRtmGustTimeMinimum : value;
}

}  // namespace

Math::Matrix44 BuildRtmClothShapeMatrix(const Math::Vector4& scale, const Math::Vector4& rotation,
                                        const Math::Vector4& position)
{
    const float x = rotation.x * kRtmDegreesToRadians;
    const float y = rotation.y * kRtmDegreesToRadians;
    const float z = rotation.z * kRtmDegreesToRadians;
    const float cx = std::cos(x), sx = std::sin(x);
    const float cy = std::cos(y), sy = std::sin(y);
    const float cz = std::cos(z), sz = std::sin(z);
    // R = Rz x Rx x Ry; S scales its rows and T puts the position in row 3.
    Math::Matrix44 m;
    m.r[0] = {(cz * cy + sz * sx * sy) * scale.x, sz * cx * scale.x, (sz * sx * cy - cz * sy) * scale.x, 0.0f};
    m.r[1] = {(cz * sx * sy - sz * cy) * scale.y, cz * cx * scale.y, (sz * sy + cz * sx * cy) * scale.y, 0.0f};
    m.r[2] = {cx * sy * scale.z, -sx * scale.z, cx * cy * scale.z, 0.0f};
    m.r[3] = {position.x, position.y, position.z, 1.0f};
    return m;
}

// --- AddClothCollision ---

RtmAppScriptResource::RtmScriptAddClothCollisionOperate::RtmScriptAddClothCollisionOperate(
    const qmx::xml::CElement& element)
    : RtmScriptKindBase(element)
{
    ReadRtmScriptInt(element, "Type", &m_shape.kind);
    ReadRtmScriptVector(element, "Scale", &m_shape.scale);
    ReadRtmScriptVector(element, "Rotation", &m_rotation);
    ReadRtmScriptVector(element, "Position", &m_position);
    BuildShape();
}

RtmAppScriptResource::RtmScriptAddClothCollisionOperate::RtmScriptAddClothCollisionOperate(
    qmgl::CByteArrayInputStream* cursor)
    : RtmScriptKindBase(cursor)
{
    BuildShape();
}

RtmAppScriptResource::RtmScriptAddClothCollisionOperate::RtmScriptAddClothCollisionOperate(const char* target,
                                                                                           float frame)
    : RtmScriptKindBase(target, frame), m_rotation(kToolShapeRotation)
{
    m_shape.scale = kToolShapeScale;
    if (const qmgl::CCamera* view = Game::Camera::CameraManager::GetActiveView(); view != nullptr)
        m_position = view->target;
    BuildShape();
}

void RtmAppScriptResource::RtmScriptAddClothCollisionOperate::BuildShape()
{
    const int32_t kind = m_shape.kind;
    const Math::Vector4 scale = m_shape.scale;
    m_shape = qmgl::S_CLOTH_COLLISION{};
    m_shape.kind = kind;
    m_shape.scale = scale;
    m_shape.matrix = BuildRtmClothShapeMatrix(scale, m_rotation, m_position);
}

void RtmAppScriptResource::RtmScriptAddClothCollisionOperate::AddTo(RtmObject* object,
                                                                    qmgl::IModelAttachment* attachment) const
{
    if (object == nullptr || !object->HasModel())
        return;
    const auto* source = reinterpret_cast<const uint8_t*>(&m_shape);
    if (qmgl::CClothSet* cloth = ClothSetOf(object->GetModel()); cloth != nullptr)
        qmgl::ClothSetAliases::AddCollision(cloth, source, attachment);
    for (uint64_t i = 0; i < object->GetPartCount(); ++i)
        if (qmgl::CClothSet* cloth = ClothSetOf(object->GetPartHandle(i)); cloth != nullptr)
            qmgl::ClothSetAliases::AddCollision(cloth, source, attachment);
}

void RtmAppScriptResource::RtmScriptAddClothCollisionOperate::Execute(RtmEventPlayer* player, float time, float step)
{
    if (player == nullptr || m_shape.kind == kRtmClothShapeKindNeverAdded)
        return;
    if (!IsInRtmWindow(kClothShapeFrame, time, step))
        return;
    RtmAppScriptResource* collision = player->GetCollisionScript();
    if (collision == nullptr)
        return;
    qmgl::IModelAttachment* attachment = collision->GetDummyAttachment();
    if (GetTarget()[0] == '\0') {
        for (const auto& [name, timeline] : player->GetObjectNames())
            AddTo(timeline->GetObject(), attachment);
        return;
    }
    AddTo(player->FindObjectByName(GetTarget()), attachment);
}

void RtmAppScriptResource::RtmScriptAddClothCollisionOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = WriteBaseXml(parent);
    WriteRtmScriptInt(element, "Type", m_shape.kind);
    WriteRtmScriptVector3(element, "Scale", m_shape.scale);
    WriteRtmScriptVector3(element, "Rotation", m_rotation);
    WriteRtmScriptVector3(element, "Position", m_position);
}

// --- CopyClothCollision ---

RtmAppScriptResource::RtmScriptCopyClothCollisionOperate::RtmScriptCopyClothCollisionOperate(
    const qmx::xml::CElement& element)
    : RtmScriptKindBase(element)
{
    if (const char* source = element.GetAttribute("SrcName"); source != nullptr)
        m_sourceName = source;
}

void RtmAppScriptResource::RtmScriptCopyClothCollisionOperate::Execute(RtmEventPlayer*, float time, float step)
{
    if (!Fires(time, step))
        return;
    RtmObject* object = nullptr;
    RtmCharacterWork* work = FindCurrentRtmCharacter(GetTarget(), &object);
    RtmObject* source = FindCurrentEventObjectByName(m_sourceName.c_str());
    if (work != nullptr && source != nullptr)
        work->CopyClothCollision(object, source);
}

void RtmAppScriptResource::RtmScriptCopyClothCollisionOperate::WriteXml(qmx::xml::CElement parent) const
{
    WriteBaseXml(parent).SetAttribute("SrcName", m_sourceName.c_str());
}

// --- ClothControlParam ---

RtmAppScriptResource::RtmScriptClothControlParamOperate::RtmScriptClothControlParamOperate(
    const qmx::xml::CElement& element)
    : RtmScriptKindBase(element)
{
    ReadRtmScriptVector(element, "WindRotation", &m_windRotation);
    ReadRtmScriptFloat(element, "GustPower", &m_gust[0].x);
    ReadRtmScriptFloat(element, "GustPowerRandom", &m_gust[0].y);
    ReadRtmScriptFloat(element, "GustPowerToMaxTime", &m_gust[0].z);
    ReadRtmScriptFloat(element, "GustPowerToIntervalTime", &m_gust[0].w);
    ReadRtmScriptFloat(element, "GustPowerMaxTime", &m_gust[1].x);
    ReadRtmScriptFloat(element, "GustIntervalPower", &m_gust[1].y);
    ReadRtmScriptFloat(element, "GustIntervalTime", &m_gust[1].z);
    ReadRtmScriptFloat(element, "GustIntervalTimeRandom", &m_gust[1].w);
    ReadRtmScriptVector(element, "GravityRotation", &m_gravityRotation);
    ReadRtmScriptFloat(element, "GravityPower", &m_gravityPower);
    ReadRtmScriptFloat(element, "FadeinFrame", &m_fadeinFrame);
    m_gust[0].z = RaisedGustTime(m_gust[0].z);
    m_gust[0].w = RaisedGustTime(m_gust[0].w);
    m_gust[1].x = RaisedGustTime(m_gust[1].x);
    m_gust[1].z = RaisedGustTime(m_gust[1].z);
}

void RtmAppScriptResource::RtmScriptClothControlParamOperate::Execute(RtmEventPlayer*, float time, float step)
{
    const RtmCosineFade fade = ComputeRtmCosineFade(GetTargetFrame(), m_fadeinFrame, time, step);
    if (!fade.fires && !fade.fading)
        return;
    RtmObject* object = nullptr;
    RtmCharacterWork* work = FindCurrentRtmCharacter(GetTarget(), &object);
    if (work == nullptr)
        return;
    if (fade.fires) {
        work->windAngles = m_windRotation;
        work->SetWindParams(m_gust);
        work->gravityAngles = m_gravityRotation;
        work->gravityScale = m_gravityPower;
    } else {
        work->windAngles = StepFadeAngles(work->windAngles, m_windRotation, fade.w0, fade.w1);
        const Math::Vector4* current = work->GetWindParams();
        const Math::Vector4 stepped[2] = {StepFade4(current[0], m_gust[0], fade.w0, fade.w1),
                                          StepFade4(current[1], m_gust[1], fade.w0, fade.w1)};
        work->SetWindParams(stepped);
        work->gravityAngles = StepFadeAngles(work->gravityAngles, m_gravityRotation, fade.w0, fade.w1);
        work->gravityScale = StepFade(work->gravityScale, m_gravityPower, fade.w0, fade.w1);
    }
    work->ApplyGravity(object);
}

void RtmAppScriptResource::RtmScriptClothControlParamOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = WriteBaseXml(parent);
    WriteRtmScriptFloat(element, "FadeinFrame", m_fadeinFrame);
    WriteRtmScriptVector3(element, "WindRotation", m_windRotation);
    WriteRtmScriptFloat(element, "GustPower", m_gust[0].x);
    WriteRtmScriptFloat(element, "GustPowerRandom", m_gust[0].y);
    WriteRtmScriptFloat(element, "GustPowerToMaxTime", m_gust[0].z);
    WriteRtmScriptFloat(element, "GustPowerToIntervalTime", m_gust[0].w);
    WriteRtmScriptFloat(element, "GustPowerMaxTime", m_gust[1].x);
    WriteRtmScriptFloat(element, "GustIntervalPower", m_gust[1].y);
    WriteRtmScriptFloat(element, "GustIntervalTime", m_gust[1].z);
    WriteRtmScriptFloat(element, "GustIntervalTimeRandom", m_gust[1].w);
    WriteRtmScriptVector3(element, "GravityRotation", m_gravityRotation);
    WriteRtmScriptFloat(element, "GravityPower", m_gravityPower);
}

// --- ClothHold ---

RtmAppScriptResource::RtmScriptClothHoldOperate::RtmScriptClothHoldOperate(const qmx::xml::CElement& element)
    : RtmScriptKindBase(element)
{
    ReadRtmScriptFloat(element, "HoldFrame", &m_holdFrame);
}

void RtmAppScriptResource::RtmScriptClothHoldOperate::Execute(RtmEventPlayer*, float time, float step)
{
    if (Fires(time, step))
        if (RtmCharacterWork* work = FindCurrentRtmCharacter(GetTarget()); work != nullptr)
            work->RequestClothSimulationOffAfterUpdate();
    if (IsInRtmWindow(GetTargetFrame() + m_holdFrame, time, step))
        if (RtmCharacterWork* work = FindCurrentRtmCharacter(GetTarget()); work != nullptr)
            work->RequestClothSimulationOn();
}

void RtmAppScriptResource::RtmScriptClothHoldOperate::WriteXml(qmx::xml::CElement parent) const
{
    WriteRtmScriptFloat(WriteBaseXml(parent), "HoldFrame", m_holdFrame);
}

// --- ClothIdle ---

RtmAppScriptResource::RtmScriptClothIdleOperate::RtmScriptClothIdleOperate(const qmx::xml::CElement& element)
    : RtmScriptKindBase(element)
{
    ReadRtmScriptFloat(element, "IdleTime", &m_idleTime);
}

void RtmAppScriptResource::RtmScriptClothIdleOperate::Execute(RtmEventPlayer*, float time, float step)
{
    if (Fires(time, step))
        if (RtmCharacterWork* work = FindCurrentRtmCharacter(GetTarget()); work != nullptr)
            work->RequestClothIdle(m_idleTime);
}

void RtmAppScriptResource::RtmScriptClothIdleOperate::WriteXml(qmx::xml::CElement parent) const
{
    WriteRtmScriptFloat(WriteBaseXml(parent), "IdleTime", m_idleTime);
}

bool CreateRtmScriptClothOperate(int32_t type, const qmx::xml::CElement* element,
                                 qmgl::CByteArrayInputStream* cursor, RtmScriptOperateBase** out)
{
    switch (type) {
    case 7:
        *out = MakeRtmScriptOperate<RtmAppScriptResource::RtmScriptClothControlParamOperate>(element, cursor);
        return true;
    case 8:
        *out = MakeRtmScriptOperate<RtmAppScriptResource::RtmScriptClothHoldOperate>(element, cursor);
        return true;
    case 9:
        *out = MakeRtmScriptOperate<RtmAppScriptResource::RtmScriptClothIdleOperate>(element, cursor);
        return true;
    case 10:
        *out = MakeRtmScriptOperate<RtmAppScriptResource::RtmScriptAddClothCollisionOperate>(element, cursor);
        return true;
    case 11:
        *out = MakeRtmScriptOperate<RtmAppScriptResource::RtmScriptCopyClothCollisionOperate>(element, cursor);
        return true;
    default:
        return false;
    }
}

}  // namespace Rtm
