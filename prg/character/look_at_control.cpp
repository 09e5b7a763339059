#include "character/look_at_control.h"

namespace Character {
namespace {

void SetLookHandle(CharacterHandle* handle, CharacterObject* character)
{
    if (handle->character != nullptr)
        CharacterHandle::Unlink(handle);
    handle->character = character;
    if (character != nullptr)
        CharacterHandle::Link(handle);
}

}  // namespace

LookAtControl::~LookAtControl()
{
    SetLookHandle(&m_target, nullptr);
    SetLookHandle(&m_savedTarget, nullptr);
}

void LookAtControl::SetTarget(CharacterObject* character, uint8_t kind)
{
    SetLookHandle(&m_target, character);
    m_targetKind = kind;
    active = 1;
}

void LookAtControl::ClearTarget(int32_t, int32_t)
{
    SetLookHandle(&m_target, nullptr);
    m_targetKind = 0;
    active = 0;
}

void LookAtControl::SetTargetPoint(const Math::Vector4& point, int32_t)
{
    m_targetPoint = point;
    active = 1;
}

void LookAtControl::Suspend(bool on)
{
    if ((m_suspended != 0) == on)
        return;
    m_suspended = on ? 1 : 0;
    if (on) {
        SetLookHandle(&m_savedTarget, m_target.character);
        m_savedTargetKind = m_targetKind;
        SetLookHandle(&m_target, nullptr);
        m_targetKind = 0;
    } else {
        SetLookHandle(&m_target, m_savedTarget.character);
        m_targetKind = m_savedTargetKind;
        SetLookHandle(&m_savedTarget, nullptr);
    }
}

}  // namespace Character
