#include "app/run_control/pad_script_player.h"

#include <utility>

#include "host/pad/backend.h"

namespace Game {
namespace {

// The script plays the first player's pad.
constexpr uint32_t kScriptedGamepadUser = 0;

}  // namespace

PadScriptPlayer::PadScriptPlayer(PadScript script) : m_script(std::move(script)) {}

PadScriptPlayer::~PadScriptPlayer()
{
    Uninstall();
}

void PadScriptPlayer::Install()
{
    if (m_installed)
        return;
    m_backend.ConnectGamepad(kScriptedGamepadUser);
    m_previous = host::pad::SetBackend(&m_backend);
    m_installed = true;
}

void PadScriptPlayer::Uninstall()
{
    if (!m_installed)
        return;
    host::pad::SetBackend(m_previous);
    m_previous = nullptr;
    m_installed = false;
}

bool PadScriptPlayer::Advance(uint64_t frame)
{
    bool close = false;
    const PadScriptStep* due = nullptr;
    while (m_next < m_script.steps.size() && m_script.steps[m_next].frame <= frame) {
        due = &m_script.steps[m_next++];
        close = close || due->closeWindow;
    }
    if (due != nullptr)
        m_backend.SetGamepadInput(kScriptedGamepadUser, due->input);
    return close;
}

}  // namespace Game
