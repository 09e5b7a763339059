#include "layout/layout_common_loading.h"

namespace Layout {
namespace {

LayoutCommonLoading* g_commonLoading = nullptr;

}  // namespace

void LayoutCommonLoading::Show()
{
    if (!m_setUp)
        Setup();
    m_state = kEntering;
}

void LayoutCommonLoading::Hide(bool immediately)
{
    if (immediately) {
        m_state = kHidden;
        return;
    }
    if (m_state == kEntering || m_state == kShown)
        m_state = kLeaving;
}

void LayoutCommonLoading::Update()
{
    if (m_state == kEntering)
        m_state = kShown;
    else if (m_state == kLeaving)
        m_state = kHidden;
}

LayoutCommonLoading* GetCommonLoading() { return g_commonLoading; }

void SetCommonLoading(LayoutCommonLoading* screen) { g_commonLoading = screen; }

}  // namespace Layout
