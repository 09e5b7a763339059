#include "qmgl/scl/pane/text/text_box_objects.h"

#include <cmath>

#include "qmgl/scl/pane/text/text_box_pane.h"
#include "qmgl/scl/pane/text/text_scroller.h"

namespace qmgl::scl {

// ---- object 0: the scroller ----

bool CTextBoxScrollerAccess::Create()
{
    return m_pane->CreateTextObject(CTextBoxPane::kObjectScroller);
}

void CTextBoxScrollerAccess::Destroy()
{
    m_pane->DestroyTextObject(CTextBoxPane::kObjectScroller);
}

bool CTextBoxScrollerAccess::Exists() const
{
    return m_pane->GetScroller() != nullptr;
}

bool CTextBoxScrollerAccess::Start()
{
    CTextScroller* scroller = m_pane->GetScroller();
    return scroller != nullptr && scroller->Start(true);
}

bool CTextBoxScrollerAccess::SetPhase(int32_t phase)
{
    CTextScroller* scroller = m_pane->GetScroller();
    return scroller != nullptr && scroller->SetPhase(phase);
}

void CTextBoxScrollerAccess::Stop()
{
    if (CTextScroller* scroller = m_pane->GetScroller())
        scroller->Stop();
}

bool CTextBoxScrollerAccess::IsMoving() const
{
    const CTextScroller* scroller = m_pane->GetScroller();
    return scroller != nullptr && scroller->IsMoving(true);
}

void CTextBoxScrollerAccess::SetSpeed(float speed)
{
    if (CTextScroller* scroller = m_pane->GetScroller())
        scroller->SetSpeed(speed);
}

float CTextBoxScrollerAccess::GetSpeed() const
{
    const CTextScroller* scroller = m_pane->GetScroller();
    return scroller != nullptr ? scroller->GetSpeed() : 0.0f;
}

bool CTextBoxScrollerAccess::SetLoop(int32_t loop)
{
    CTextScroller* scroller = m_pane->GetScroller();
    return scroller != nullptr && scroller->SetLoop(loop);
}

int32_t CTextBoxScrollerAccess::GetLoop() const
{
    const CTextScroller* scroller = m_pane->GetScroller();
    return scroller != nullptr ? scroller->GetLoop() : 0;
}

bool CTextBoxScrollerAccess::SetDirection(int32_t direction)
{
    CTextScroller* scroller = m_pane->GetScroller();
    return scroller != nullptr && scroller->SetDirection(direction);
}

int32_t CTextBoxScrollerAccess::GetDirection() const
{
    const CTextScroller* scroller = m_pane->GetScroller();
    return scroller != nullptr ? scroller->GetDirection() : 2;
}

int32_t CTextBoxScrollerAccess::GetPhase() const
{
    const CTextScroller* scroller = m_pane->GetScroller();
    return scroller != nullptr ? scroller->GetPhase() : 0;
}

int32_t CTextBoxScrollerAccess::GetPassCount() const
{
    const CTextScroller* scroller = m_pane->GetScroller();
    return scroller != nullptr ? scroller->GetPassCount() : 0;
}

void CTextBoxScrollerAccess::SetDelay(uint16_t updates)
{
    if (CTextScroller* scroller = m_pane->GetScroller())
        scroller->SetDelay(updates);
}

uint16_t CTextBoxScrollerAccess::GetDelay() const
{
    const CTextScroller* scroller = m_pane->GetScroller();
    return scroller != nullptr ? scroller->GetDelay() : 0;
}

void CTextBoxScrollerAccess::SetGap(uint16_t gap)
{
    if (CTextScroller* scroller = m_pane->GetScroller())
        scroller->SetGap(gap);
}

uint16_t CTextBoxScrollerAccess::GetGap() const
{
    const CTextScroller* scroller = m_pane->GetScroller();
    return scroller != nullptr ? scroller->GetGap() : 0;
}

void CTextBoxScrollerAccess::SetLengthCheck(uint8_t on)
{
    if (CTextScroller* scroller = m_pane->GetScroller())
        scroller->SetLengthCheck(on);
}

uint8_t CTextBoxScrollerAccess::GetLengthCheck() const
{
    const CTextScroller* scroller = m_pane->GetScroller();
    return scroller != nullptr ? scroller->GetLengthCheck() : 0;
}

// ---- object 1: the text extent ----

bool CTextBoxExtentAccess::Create()
{
    return m_pane->CreateTextObject(CTextBoxPane::kObjectExtent);
}

void CTextBoxExtentAccess::Destroy()
{
    m_pane->DestroyTextObject(CTextBoxPane::kObjectExtent);
}

bool CTextBoxExtentAccess::Exists() const
{
    return m_pane->GetExtent() != nullptr;
}

bool CTextBoxExtentAccess::GetPaneSize(int32_t out[2]) const
{
    const S_TEXT_EXTENT* extent = m_pane->GetExtent();
    if (extent == nullptr)
        return false;
    out[0] = extent->paneSize[0];
    out[1] = extent->paneSize[1];
    return true;
}

bool CTextBoxExtentAccess::GetTextExtent(int32_t out[2]) const
{
    const S_TEXT_EXTENT* extent = m_pane->GetExtent();
    if (extent == nullptr)
        return false;
    out[0] = extent->textExtent[0];
    out[1] = extent->textExtent[1];
    return true;
}

uint32_t CTextBoxExtentAccess::GetLineHeight() const
{
    const S_TEXT_EXTENT* extent = m_pane->GetExtent();
    return extent != nullptr ? extent->lineHeight : 0;
}

int32_t CTextBoxExtentAccess::GetExtentWidth() const
{
    const S_TEXT_EXTENT* extent = m_pane->GetExtent();
    return extent != nullptr ? extent->extentWidth : 0;
}

// ---- object 2: the fit-or-scroll rule ----

bool CTextBoxFitAccess::Create()
{
    return m_pane->CreateTextObject(CTextBoxPane::kObjectFitOrScroll);
}

void CTextBoxFitAccess::Destroy()
{
    m_pane->DestroyTextObject(CTextBoxPane::kObjectFitOrScroll);
}

bool CTextBoxFitAccess::Exists() const
{
    return m_pane->GetFitRule() != nullptr;
}

int32_t CTextBoxFitAccess::GetFitTextMode() const
{
    const S_FIT_OR_SCROLL* rule = m_pane->GetFitRule();
    return rule != nullptr ? rule->fitMode : 0;
}

void CTextBoxFitAccess::SetFitTextMode(int8_t mode)
{
    if (S_FIT_OR_SCROLL* rule = m_pane->GetFitRule()) {
        rule->fitMode = mode;
        m_pane->RequestFit();
    }
}

float CTextBoxFitAccess::GetSpeed() const
{
    const CTextScroller* scroller = m_pane->GetFitRule() != nullptr ? m_pane->GetScroller() : nullptr;
    return scroller != nullptr ? scroller->GetSpeed() : 0.0f;
}

void CTextBoxFitAccess::SetSpeed(float speed)
{
    CTextScroller* scroller = m_pane->GetFitRule() != nullptr ? m_pane->GetScroller() : nullptr;
    if (scroller != nullptr) {
        scroller->SetSpeed(std::fabs(speed));
        m_pane->RequestFit();
    }
}

int32_t CTextBoxFitAccess::GetThreshold() const
{
    const S_FIT_OR_SCROLL* rule = m_pane->GetFitRule();
    return rule != nullptr ? rule->threshold : 0;
}

void CTextBoxFitAccess::SetThreshold(int16_t threshold)
{
    if (S_FIT_OR_SCROLL* rule = m_pane->GetFitRule()) {
        rule->threshold = threshold;
        m_pane->RequestFit();
    }
}

}  // namespace qmgl::scl
