#include <cstring>
#include <string>

#include "layout/resource/layout_data_resource.h"
#include "qmgl/core/file/load_report.h"
#include "qmgl/scl/animation/animation_bindings.h"
#include "qmgl/scl/animation/animation_data.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/animation/pane_set_animation.h"

namespace Layout {
namespace {

// The one pane an animation instance moves, null when it moves a group or
// several panes.
const qmgl::scl::CPane* BoundPane(const qmgl::scl::CAnimation* animation)
{
    if (const auto* binding = dynamic_cast<const qmgl::scl::CPaneAnimation*>(animation))
        return binding->GetPane();
    if (const auto* set = dynamic_cast<const qmgl::scl::CPaneSetAnimation*>(animation))
        return set->GetPaneCount() == 1 ? set->GetPane(0) : nullptr;
    return nullptr;
}

}  // namespace

qmgl::scl::CAnimation* LayoutInstance::CreateAnimation(const char* name, const char* pane) const
{
    if (m_layout == nullptr || name == nullptr || pane == nullptr)
        return nullptr;
    qmgl::scl::CAnimation* made = m_layout->CreatePaneAnimation(name, pane);
    if (made == nullptr)
        qmgl::ReportLookUpFailed("animation", name, (std::string("pane \"") + pane + "\"").c_str());
    return made;
}

qmgl::scl::CAnimation* LayoutInstance::FindIdleAnimation(const char* name, const char* pane) const
{
    if (m_layout == nullptr || name == nullptr || pane == nullptr)
        return nullptr;
    const qmgl::scl::CPane* target = m_layout->FindPane(pane);
    if (target == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < m_layout->GetAnimationCount(); ++i) {
        qmgl::scl::CAnimation* animation = m_layout->GetAnimation(i);
        if (animation == nullptr || animation->IsPlaying() || BoundPane(animation) != target)
            continue;
        const qmgl::scl::CAnimationData* record = animation->GetResource();
        if (record != nullptr && record->HasName(name))
            return animation;
    }
    return nullptr;
}

qmgl::scl::CAnimation* LayoutInstance::FindOrCreateAnimation(const char* name, const char* pane) const
{
    if (qmgl::scl::CAnimation* idle = FindIdleAnimation(name, pane))
        return idle;
    return CreateAnimation(name, pane);
}

void LayoutInstance::ResetAnimation(qmgl::scl::CAnimation* animation)
{
    if (animation != nullptr)
        animation->Rewind();
}

void LayoutInstance::AdvanceFrame() const
{
    if (m_layout == nullptr)
        return;
    m_layout->AdvanceAnimations(0.0f);
    m_layout->UpdatePanes(nullptr, kLayoutFrameStep);
}

}  // namespace Layout
