#include "graphics/renderer.h"

#include <chrono>
#include <thread>

#include "qmgl/core/engine_context.h"

namespace Graphics {
namespace {

// The refresh rate a device-less present stands in for.
constexpr int64_t kStandInRefreshRate = 60;

}  // namespace

Renderer::Renderer(qmgl::CEngineContext* context, host::os::WindowHandle window)
    : m_context(context), m_window(window)
{
    m_presentInterval = qmgl::GetTimerTickRate() / kStandInRefreshRate;
}

Renderer::~Renderer() = default;

void Renderer::SetViewport()
{
}

void Renderer::RestoreOutputTargets()
{
}

bool Renderer::ClearTarget(uint32_t /*mask*/, uint32_t /*colour*/, float /*depth*/,
                           uint8_t /*stencil*/)
{
    return CanDraw();
}

void Renderer::EndFrame()
{
}

void Renderer::PresentWithSound()
{
    ++m_presents;
    if (m_presentInterval <= 0)
        return;
    const int64_t rate = qmgl::GetTimerTickRate();
    const int64_t now = qmgl::GetTimerTicks();
    const int64_t due = m_lastPresent + m_presentInterval;
    if (m_lastPresent != 0 && now < due && rate > 0) {
        const int64_t wait = due - now;
        std::this_thread::sleep_for(std::chrono::microseconds(wait * 1000000 / rate));
    }
    m_lastPresent = qmgl::GetTimerTicks();
}

void Renderer::Resize()
{
}

}  // namespace Graphics
