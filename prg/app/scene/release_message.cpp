#include "app/scene/release_message.h"

#include "game/story/secret_release/secret_release_manager.h"
#include "layout/common/layout_common_window.h"
#include "layout/message/msg_manager.h"

namespace Game {
namespace {

// An "ok" window, no automatic choice, closed at once when answered.
constexpr uint32_t kReleaseWindowMode = Layout::LayoutCommonWindow::kOk;
constexpr int32_t kReleaseNoAutoTimer = -1;
constexpr int32_t kReleaseNoHold = 0;

}  // namespace

void OpenReleaseMessage(int32_t n)
{
    const SecretRelease::SecretReleaseManager* releases = SecretRelease::SecretReleaseManager::GetInstance();
    OpenReleaseWindow(releases->GetNewSecretCategory(n), releases->GetNewSecretName(n));
}

void OpenReleaseWindow(int32_t message, int32_t name)
{
    if (message < 0)
        return;
    if (name < 0) {
        Layout::OpenCommonWindow(message, kReleaseWindowMode, kReleaseNoAutoTimer, kReleaseNoHold);
        return;
    }
    const Message::MsgManager* messages = Message::MsgManager::GetInstance();
    const char16_t* text = messages != nullptr ? messages->GetText(name) : nullptr;
    Layout::OpenCommonWindow(message, kReleaseWindowMode, kReleaseNoAutoTimer, kReleaseNoHold,
                             text != nullptr ? text : u"");
}

}  // namespace Game
