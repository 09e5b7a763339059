// The touch-mode manager's frame: the running touch's tick with its turned
// sticks and its result, or the search over the entries, and the prompt.
#include <cmath>

#include "character/character_manager.h"
#include "game/camera/camera_manager.h"
#include "game/event2d/layout_handle.h"
#include "game/ghost/ghost_manager.h"
#include "game/player/player_object.h"
#include "game/story/search/search_object.h"
#include "game/touch/control/flow_control.h"
#include "game/touch/touch_kinds.h"
#include "game/touch/touch_machine.h"
#include "game/touch/touchmode_manager.h"
#include "qmgl/core/math/trig.h"
#include "qmgl/model/camera.h"
#include "qmx/io/virtual_pad.h"
#include "system/input/input.h"
#include "system/input/input_actions.h"
#include "system/milestone_report.h"

namespace Game::Touchmode {
namespace {

// A running touch always steps by one frame of 60, whatever the frame's step.
constexpr float kTouchTickSeconds = 1.0f / 60.0f;
// Horizontal vectors shorter than this (squared) give no yaw.
constexpr float kShortSquared = 1.1920929e-5f;
// The touch frame turns in quarter turns.
constexpr float kQuarterTurn = Math::kPi * 0.5f;
// Panel states in which the manager may show the prompt itself.
constexpr int32_t kPanelClosingA = 10;
constexpr int32_t kPanelClosingB = 11;

float HorizontalSquared(const Math::Vector4& v) { return v.x * v.x + v.z * v.z; }

float CameraYaw()
{
    const qmgl::CCamera* view = Camera::CameraManager::GetActiveView();
    if (view == nullptr)
        return 0.0f;
    const Math::Vector4 d{view->target.x - view->eye.x, 0.0f, view->target.z - view->eye.z, 0.0f};
    return HorizontalSquared(d) > kShortSquared ? std::atan2(d.x, d.z) : 0.0f;
}

float PlayerYaw()
{
    const Character::CharacterObject* player = Player::GetPlayerCharacter();
    if (player == nullptr)
        return 0.0f;
    const Math::Matrix44& world = player->GetWorldMatrix();
    for (const Math::Vector4& row : {world.r[2], world.r[1]}) {
        if (!(HorizontalSquared(row) < kShortSquared))
            return std::atan2(row.x, row.z);
    }
    return 0.0f;
}

// Both sticks turned from the camera's frame into the player's, by the
// quarter turns between their yaws.
TickContext MakeTickContext()
{
    TickContext context;
    context.dt = kTouchTickSeconds;
    context.pad = System::Input::GetPad(0);
    const float turns = std::floor((PlayerYaw() - CameraYaw()) / kQuarterTurn + 0.5f);
    const float angle = turns * kQuarterTurn;
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    for (int32_t stick = 0; stick < 2; ++stick) {
        const System::Input::StickVector v = System::Input::GetStickVector(context.pad, stick);
        context.stick[stick][0] = c * v.x + s * v.y;
        context.stick[stick][1] = -s * v.x + c * v.y;
    }
    return context;
}

bool WasPressed(const System::Input::PadEntry* pad, int32_t action)
{
    if (pad == nullptr || pad->pad == nullptr || !System::Input::IsActionEnabled(pad, action))
        return false;
    return System::Input::IsButtonInMask(pad->pad->GetTriggeredMask(), System::Input::GetActionButton(pad, action));
}

// The player may look for a touch: Finder down, no joint act, no motion of
// kinds 5-10, 13 or 14, no input lock.
bool SearchAllowed()
{
    const Player::PlayerObject* object = Player::GetPlayerObject();
    Character::CharacterObject* player = Player::GetPlayerCharacter();
    if (object == nullptr || object->IsFinderRaised() || player == nullptr)
        return false;
    const Character::ActLink& link = player->GetActLink();
    if (link.linked != 0 || link.holding != 0)
        return false;
    const Animation::AnimationObject& motion = player->animation;
    if (motion.IsMotionKind10() || motion.IsMotionKind8To9Or14() || motion.IsMotionKind6To8Or13To14() ||
        motion.IsMotionKind5())
        return false;
    return !System::Input::IsAnyInputLocked();
}

}  // namespace

void TouchmodeManager::Update(float dt)
{
    if (dt == 0.0f)
        return;
    if (m_runner == nullptr) {
        m_promptShown = false;
        return;
    }
    if (m_runner->IsRunning()) {
        TickRunningTouch(dt);
        return;
    }
    const int32_t oldCandidate = m_candidate;
    bool found = false;
    bool started = false;
    int32_t promptText = 0;
    int32_t promptMode = 0;
    if (SearchAllowed())
        SearchEntries(&found, &started, &promptText, &promptMode);
    UpdatePrompt(oldCandidate, found && !started, promptText, promptMode);
}

void TouchmodeManager::TickRunningTouch(float dt)
{
    TickContext context = MakeTickContext();
    TouchRunner::TickResult out;
    m_runner->Tick(context, &out);
    if (out.result == kFlowRunning) {
        m_promptShown = false;
        m_touchTime += dt;
        return;
    }
    const int64_t e = m_runner->GetEntry();
    if (e >= 0 && static_cast<uint64_t>(e) < m_entries.size() && HasEntries()) {
        TouchEntryState& entry = m_entries[static_cast<std::size_t>(e)];
        if (out.helperAppeared)
            entry.helperAllowed = false;
        if (out.result == kFlowSucceeded && (m_tables.entryDefs[e].flags & kTouchFlagGhost) == 0)
            entry.state = kEntryDone;
        else if (out.result == kFlowCancelled)
            ++entry.cancelCount;
    }
    System::ReportMilestone("touch: entry %lld ends, %s after %.2f s", static_cast<long long>(e),
                            out.result == kFlowSucceeded ? "succeeded" : "cancelled", m_touchTime);
    RecordTouch(static_cast<int32_t>(e), m_touchTime);
    m_touchTime = 0.0f;
    m_promptShown = false;
}

void TouchmodeManager::SearchEntries(bool* found, bool* started, int32_t* promptText, int32_t* promptMode)
{
    ReleaseTouchable();
    UpdateTouchableCharacter();
    const SearchFrame frame =
        TakeSearchFrame(Player::GetPlayerCharacter()->animation.IsMotionKind2(), SearchObject::HasBlockingTarget());
    const System::Input::PadEntry* pad = System::Input::GetPad(0);
    const int32_t count = GetEntryCount();
    // Every entry is tested: a later one replaces the prompt, and the start,
    // of an earlier one.
    for (int32_t i = 0; i < count; ++i) {
        if (!CanStartEntryIn(frame, i))
            continue;
        const TouchEntryDef& definition = m_tables.entryDefs[i];
        *promptText = definition.promptText;
        *promptMode = definition.promptMode;
        *found = true;
        const bool pressed = WasPressed(pad, kTouchAction) ||
                             (TakesSecondTouchAction(definition.kind) && WasPressed(pad, kSecondTouchAction));
        if (!pressed || !IsKindIn(definition.kind, 1, 30) || !StartEntry(i))
            continue;
        m_runner->SetEntry(i);
        System::ReportMilestone("touch: entry %d begins, kind %d", i, definition.kind);
        m_touchTime = 0.0f;
        Ghost::GhostManager::GetInstance()->ReleaseSpawnSlot();
        *started = true;
    }
}

void TouchmodeManager::UpdatePrompt(int32_t oldCandidate, bool show, int32_t promptText, int32_t promptMode)
{
    Event2D::LayoutHandle* panel = Event2D::LayoutHandle::GetInstance();
    if (m_candidate != oldCandidate)
        panel->HideUnderWordPanel();
    const int32_t state = panel->GetUnderWordPanelState();
    const bool drivable = state < 0 || state == kPanelClosingA || state == kPanelClosingB;
    if (show) {
        // In any other state the panel is busy and left alone.
        if (drivable) {
            panel->ShowUnderWordPanel(promptText, promptMode, 0);
            // Without the system layout's captions the panel shows nothing.
            if (panel->GetHeldSystemLayout() != nullptr && panel->GetCaptionKind() == promptText)
                System::ReportMilestone("touch: entry %d shows its prompt, caption kind %d", m_candidate, promptText);
        }
        m_promptShown = true;
        return;
    }
    if (m_promptShown)
        panel->HideUnderWordPanel();
    m_promptShown = false;
}

}  // namespace Game::Touchmode
