#include "qmgl/scl/pane/text/text_scroller.h"

#include <cmath>
#include <new>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/text/text_style.h"

namespace qmgl::scl {
namespace {

constexpr float kScrollFrameSeconds = 1.0f / 60.0f;

bool IsHorizontalScroll(int32_t direction)
{
    return direction == 0 || direction == 1;
}

// +1 where the text moves towards smaller coordinates (left, up).
float ScrollSign(int32_t direction)
{
    return direction == 0 || direction == 2 ? 1.0f : -1.0f;
}

}  // namespace

CTextScroller* CTextScroller::Create(IMemoryAllocator* owner)
{
    if (owner == nullptr)
        return nullptr;
    void* block = owner->AllocateAligned(sizeof(CTextScroller), alignof(CTextScroller), &kLayoutTag);
    return block != nullptr ? new (block) CTextScroller(owner) : nullptr;
}

void CTextScroller::Destroy()
{
    IMemoryAllocator* owner = m_owner;
    this->~CTextScroller();
    owner->Free(this);
}

bool CTextScroller::SetDirection(int32_t direction)
{
    if (m_running != 0)
        return false;
    m_direction = direction;
    Recompute();
    return true;
}

bool CTextScroller::SetLoop(int32_t loop)
{
    if (m_running != 0)
        return false;
    m_loop = loop;
    Recompute();
    return true;
}

bool CTextScroller::SetBoxSize(int32_t width, int32_t height)
{
    if (m_running != 0)
        return false;
    m_boxWidth = width;
    m_boxHeight = height;
    Recompute();
    return true;
}

bool CTextScroller::SetTextSize(int32_t width, int32_t height)
{
    if (m_running != 0)
        return false;
    m_textWidth = width;
    m_textHeight = height;
    Recompute();
    return true;
}

void CTextScroller::SetSpeed(float speed)
{
    m_speed = std::fabs(speed);
}

void CTextScroller::Recompute()
{
    const bool horizontal = IsHorizontalScroll(m_direction);
    m_textLength = static_cast<float>(horizontal ? m_textWidth : m_textHeight);
    m_boxLength = static_cast<float>(horizontal ? m_boxWidth : m_boxHeight);
    m_travelled = m_boxLength;
    m_totalLength = m_boxLength + m_textLength;
    m_alignmentOffset = 0.0f;
    if (m_textLength <= m_boxLength)
        return;
    const float difference = m_textLength - m_boxLength;
    const uint8_t alignment = m_target != nullptr ? m_target->alignment : 0;
    const uint32_t across = alignment >> 4;   // 0 left, 1 centre, 2 right
    const uint32_t down = alignment & 0x0Fu;  // 0 top, 1 middle, 2 bottom
    switch (m_direction) {
    case 0: m_alignmentOffset = across == 2 ? difference : across == 1 ? difference * 0.5f : 0.0f; break;
    case 1: m_alignmentOffset = alignment < 16 ? -difference : across == 1 ? -difference * 0.5f : 0.0f; break;
    case 2: m_alignmentOffset = down == 2 ? difference : down == 1 ? difference * 0.5f : 0.0f; break;
    case 3: m_alignmentOffset = down == 0 ? -difference : down == 1 ? -difference * 0.5f : 0.0f; break;
    default: break;
    }
}

float CTextScroller::GetOrigin() const
{
    if (m_target == nullptr)
        return 0.0f;
    return IsHorizontalScroll(m_direction) ? m_target->originX : m_target->originY;
}

void CTextScroller::SetOrigin(float value)
{
    if (m_target == nullptr)
        return;
    if (IsHorizontalScroll(m_direction))
        m_target->originX = value;
    else
        m_target->originY = value;
}

void CTextScroller::Position()
{
    const float sign = ScrollSign(m_direction);
    switch (m_phase) {
    case 0:
        SetOrigin(m_alignmentOffset + sign * m_boxLength);
        m_travelled = 0.0f;
        break;
    case 1:
        SetOrigin(m_alignmentOffset);
        m_travelled = m_boxLength;
        break;
    case 2:
        SetOrigin(m_alignmentOffset - sign * m_textLength);
        m_travelled = m_textLength;
        break;
    case 3:
        SetOrigin(m_alignmentOffset - sign * (m_textLength + m_boxLength));
        m_travelled = m_textLength + m_boxLength;
        m_phase = 2;
        break;
    default: break;
    }
    m_passes = 0;
}

bool CTextScroller::Start(bool restart)
{
    if (m_started != 0 && !restart)
        return Begin(false);
    m_remainingDelay = m_delay;
    m_phase = 1;
    m_started = 1;
    return Begin(true);
}

bool CTextScroller::SetPhase(int32_t phase)
{
    m_phase = phase;
    return Begin(true);
}

bool CTextScroller::Begin(bool position)
{
    if (m_running != 0)
        return true;
    if (m_boxWidth == 0 || m_boxHeight == 0 || m_textWidth == 0 || m_textHeight == 0)
        return false;
    if (position)
        Position();
    if (m_lengthCheck != 0) {
        if (IsHorizontalScroll(m_direction) && m_boxWidth >= m_textWidth)
            return false;
        if ((m_direction == 2 || m_direction == 3) && m_boxHeight >= m_textHeight)
            return false;
    }
    m_running = 1;
    m_active = 1;
    return true;
}

bool CTextScroller::IsScrolledOutside() const
{
    const float span = static_cast<float>(m_gap) + m_textLength;
    return m_loop == 1 && m_gap != 0 && m_boxLength <= span && span <= m_alignmentOffset + m_travelled;
}

void CTextScroller::GetScrollOffset(float* out) const
{
    const float s = m_textLength - m_travelled + m_boxLength + static_cast<float>(m_gap);
    out[0] = 0.0f;
    out[1] = 0.0f;
    switch (m_direction) {
    case 0: out[0] = s + m_alignmentOffset; break;
    case 1: out[0] = m_alignmentOffset - s; break;
    case 2: out[1] = s + m_alignmentOffset; break;
    case 3: out[1] = m_alignmentOffset - s; break;
    default: break;
    }
}

int32_t CTextScroller::Update(float elapsed)
{
    if (m_running == 0 || m_active == 0)
        return 1;
    if (m_remainingDelay > 0) {
        --m_remainingDelay;
        return 0;
    }
    if (m_phase == 0 && m_travelled >= m_boxLength)
        m_phase = 1;
    if (m_phase == 1 && m_travelled >= m_textLength)
        m_phase = 2;
    if (m_phase == 2 && m_travelled >= m_totalLength)
        m_phase = 3;
    if (m_phase == 3) {
        if (m_loop == 0) {
            m_active = 0;
            return 0;
        }
        m_phase = 0;
    }
    if (m_loop == 1 && m_travelled >= m_totalLength) {
        const bool forward = m_direction == 0 || m_direction == 2;
        if (IsScrolledOutside()) {
            float entry[2];
            GetScrollOffset(entry);
            const float position = IsHorizontalScroll(m_direction) ? entry[0] : entry[1];
            SetOrigin(position);
            m_travelled = forward ? m_boxLength - position + m_alignmentOffset
                                  : position + m_boxLength + m_alignmentOffset;
        } else {
            SetOrigin(forward ? m_alignmentOffset + m_boxLength : m_alignmentOffset - m_boxLength);
            m_travelled = 0.0f;
        }
        ++m_passes;
    }
    const float step = elapsed / kScrollFrameSeconds * m_speed;
    const float sign = ScrollSign(m_direction);
    SetOrigin(GetOrigin() - sign * step);
    m_travelled += step;
    return 1;
}

}  // namespace qmgl::scl
