// The animation operations of a layout handle. Parts play their own copy
// of an animation definition, made on first use under the prefixed name
// over the part's cloned pane animations.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "layout/resource/layout_data_resource.h"
#include "layout/object/layout_object.h"
#include "layout/object/layout_look_up_report.h"
#include "qmgl/scl/animation/animation.h"
#include "qmgl/scl/animation/animation_data.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane/pane_group.h"

namespace Layout {
namespace {

using qmgl::scl::CAnimation;
using qmgl::scl::CAnimationData;
using qmgl::scl::CLayout;

constexpr float kSpeedFactor = 0.5f;         // game speeds are given at twice the runtime's rate
constexpr uint32_t kUncopiedOptionBit = 0x80;  // stays with the source definition

// A definition under `name` copied from `source`, over the layout's pane
// animations named as the source's with the part prefix; null when it
// cannot be made.
CAnimationData* CopyDefinition(CLayout* layout, const CAnimationData& source, const std::string& name,
                               int32_t index)
{
    layout->GrowAnimationResources(1);
    CAnimationData* copy = layout->CreateAnimationResource(name.c_str(), source.GetIndex(), source.GetArgument());
    if (copy == nullptr)
        return nullptr;
    copy->ReserveArrays(layout->GetStorageHolder(), source.GetGroupCount(), 0);
    copy->SetFrameRange(source.GetFirstFrame(), source.GetLastFrame());
    const uint32_t own = copy->GetOptionBits() & CAnimationData::kOptionOwnStorage;
    copy->SetOptionBits((source.GetOptionBits() & ~(kUncopiedOptionBit | CAnimationData::kOptionOwnStorage)) | own);
    copy->SetDefaultPlayMode(source.GetDefaultPlayMode());
    for (uint32_t g = 0; g < source.GetGroupCount(); ++g) {
        const std::string groupName = MakePartName(index, source.GetGroup(g)->GetName());
        if (qmgl::scl::CPaneGroup* group = layout->FindGroup(groupName.c_str()))
            copy->AddGroup(group);
        else
            ReportLookUpFailed("group", groupName.c_str(), nullptr);
    }
    return copy;
}

}  // namespace

CAnimation* LayoutObject::FindAnimationInstance(const char* fullName) const
{
    CLayout* layout = m_instance != nullptr ? m_instance->GetLayout() : nullptr;
    if (layout == nullptr || fullName == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < layout->GetAnimationCount(); ++i) {
        CAnimation* animation = layout->GetAnimation(i);
        if (animation->GetResource() != nullptr && animation->GetResource()->HasName(fullName))
            return animation;
    }
    return nullptr;
}

CAnimation* LayoutObject::MakeAnimation(const char* name) const
{
    CLayout* layout = m_instance != nullptr ? m_instance->GetLayout() : nullptr;
    if (layout == nullptr || name == nullptr)
        return nullptr;
    if (!IsPart()) {
        CAnimation* found = FindAnimationInstance(name);
        if (found == nullptr)
            found = layout->CreateAnimation(name);
        if (found == nullptr)
            ReportLookUpFailed("animation", name, StartPane());
        return found;
    }
    const std::string prefixed = MakePartName(m_partIndex, name);
    if (CAnimation* found = FindAnimationInstance(prefixed.c_str()))
        return found;
    if (layout->FindAnimationResource(prefixed.c_str()) == nullptr) {
        const CAnimationData* source = layout->FindAnimationResource(name);
        if (source == nullptr || CopyDefinition(layout, *source, prefixed, m_partIndex) == nullptr) {
            ReportLookUpFailed("animation", prefixed.c_str(), StartPane());
            return nullptr;
        }
    }
    CAnimation* made = layout->CreateAnimation(prefixed.c_str());
    if (made == nullptr)
        ReportLookUpFailed("animation", prefixed.c_str(), StartPane());
    return made;
}

void LayoutObject::PlayAnimation(const char* name, float speed, bool restart)
{
    if (m_instance == nullptr || name == nullptr)
        return;
    if (m_animationName.empty() || m_animationName != name) {
        m_animationName = name;
        if (m_currentAnimation != nullptr) {
            m_currentAnimation->ResetRange();
            m_currentAnimation->Stop();
            m_currentAnimation = nullptr;
        }
        m_currentAnimation = MakeAnimation(name);
    }
    if (m_currentAnimation == nullptr)
        return;
    const CAnimationData* definition = m_currentAnimation->GetResource();
    const int32_t mode = definition != nullptr ? definition->GetDefaultPlayMode() : 0;
    m_currentAnimation->Play(mode, speed * kSpeedFactor, restart);
}

void LayoutObject::PrepareAnimation(const char* name)
{
    if (m_instance != nullptr)
        MakeAnimation(name);
}

void LayoutObject::StopAnimation()
{
    if (m_currentAnimation == nullptr)
        return;
    m_currentAnimation->Stop();
    m_currentAnimation->SetFrame(0.0f, true);
    m_currentAnimation->Apply();
    m_currentAnimation = nullptr;
    m_animationName.clear();
}

bool LayoutObject::IsAnimationPlaying() const
{
    return m_currentAnimation != nullptr && m_currentAnimation->IsPlaying();
}

int32_t LayoutObject::GetAnimationFrameCount() const
{
    if (m_currentAnimation == nullptr)
        return 0;
    return static_cast<int32_t>(m_currentAnimation->GetLastFrame() - m_currentAnimation->GetFirstFrame());
}

void LayoutObject::ApplyAnimation()
{
    if (m_currentAnimation != nullptr)
        m_currentAnimation->Apply();
}

void LayoutObject::SetAnimationFrame(int32_t frame)
{
    SetAnimationFrameF(static_cast<float>(frame));
}

void LayoutObject::SetAnimationFrameF(float frame)
{
    if (m_currentAnimation == nullptr)
        return;
    m_currentAnimation->Stop();
    if (frame >= 0.0f)
        m_currentAnimation->SetFrame(frame, true);
}

void LayoutObject::HoldFrame(float frame)
{
    if (m_currentAnimation == nullptr)
        return;
    if (frame < 0.0f)
        m_currentAnimation->Stop();
    else
        m_currentAnimation->SetFrame(frame, true);
}

void LayoutObject::JumpAnimationFrame(int32_t frame)
{
    HoldFrame(static_cast<float>(frame));
}

void LayoutObject::StartIfIdle(const char* name)
{
    if (m_currentAnimation == nullptr || !m_currentAnimation->IsPlaying())
        PlayAnimation(name, 0.0f, true);
}

void LayoutObject::SetAnimationFrameByName(const char* name, int32_t frame)
{
    StartIfIdle(name);
    JumpAnimationFrame(frame);
}

void LayoutObject::SetAnimationOffsetByName(const char* name, int32_t offset)
{
    SetAnimationTimeByName(name, static_cast<float>(offset));
}

void LayoutObject::SetAnimationTimeByName(const char* name, float offset)
{
    StartIfIdle(name);
    if (m_currentAnimation != nullptr)
        HoldFrame(offset < 0.0f ? -1.0f : m_currentAnimation->GetFirstFrame() + offset);
}

void LayoutObject::SeekAnimation(const char* name, float position)
{
    StartIfIdle(name);
    SeekCurrentAnimation(position);
}

void LayoutObject::SeekCurrentAnimation(float position)
{
    if (m_currentAnimation == nullptr)
        return;
    const float first = m_currentAnimation->GetFirstFrame();
    const float last = m_currentAnimation->GetLastFrame();
    const float frame = std::trunc((last - first) * std::clamp(position, 0.0f, 1.0f) + first);
    m_currentAnimation->Stop();
    if (frame >= 0.0f)
        m_currentAnimation->SetFrame(frame, true);
}

}  // namespace Layout
