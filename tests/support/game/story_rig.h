// The story's rig for event-script conditions: the touch rig's game input
// (pad 0 connected), character manager and player maker; the event-script
// control over a code table; the mission's story data parsed from an
// SpdWriter image; a running camera of a chosen mode whose view-projection
// the test sets; the global generator seeded. Everything is put back around
// each test.
//
// Test(c, {...}) runs condition c's test form on a testing instruction with
// those own operands (operand 2 on); TestCandidate(k, candidate, {...})
// runs candidate k on a candidate instruction (operand 2 on). Both use a
// thread of the rig's own (Thread()), whose selection a test may fill.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "character/character_manager.h"
#include "game/camera/camera_manager.h"
#include "character/camera/camera_request.h"
#include "game/story/story_data/data_manage.h"
#include "game/story/event_script/conditions/condition_install.h"
#include "game/story/event_script/handler_table.h"
#include "game/story/event_script/script_thread.h"
#include "qmx/math/random.h"
#include "support/arena_scope.h"
#include "support/game/event_script_assembler.h"
#include "support/game/event_script_rig.h"
#include "support/game/recording_camera.h"
#include "support/game/spd_writer.h"
#include "support/game/touch_rig.h"

namespace testsupport {

// A running camera of one mode; its view-projection starts as the identity
// (a point is then on screen where |x| and |y| are below 1 and w is 1).
class StoryCameraFake {
public:
    explicit StoryCameraFake(int32_t mode = Game::Camera::kCameraModeFixed) { SetMode(mode); }
    ~StoryCameraFake() { Game::Camera::CameraManager::Clear(); }
    StoryCameraFake(const StoryCameraFake&) = delete;
    StoryCameraFake& operator=(const StoryCameraFake&) = delete;

    // Makes a camera of `mode` the running one (the view-projection kept).
    void SetMode(int32_t mode)
    {
        const Math::Matrix44 kept = m_camera != nullptr ? m_camera->view.viewProjection : Identity();
        Game::Camera::CameraManager::Clear();
        m_scope.reset();
        m_camera = std::make_unique<RecordingCamera>(mode);
        m_scope = std::make_unique<ModeCameraScope>(mode, m_camera.get());
        EnterCamera(Game::Camera::CameraRequest(mode));
        m_camera->view.viewProjection = kept;
    }
    void SetViewProjection(const Math::Matrix44& m) { m_camera->view.viewProjection = m; }
    RecordingCamera& Camera() { return *m_camera; }

    static Math::Matrix44 Identity() { return Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}; }

private:
    std::unique_ptr<RecordingCamera> m_camera;
    std::unique_ptr<ModeCameraScope> m_scope;
};

class StoryRig : public TouchRig {
protected:
    // The game's arenas, laid out before and destroyed after the rest.
    ArenaScope arenas;

    // The seed the global generator starts each test with.
    static constexpr int32_t kRandomSeed = 1;

    void SetUp() override
    {
        TouchRig::SetUp();
        qmx::math::SetRandomSeed(kRandomSeed);
        Game::Story::DataManage::GetInstance()->Reset();
        m_control = std::make_unique<EventScriptControlRig>(&codes);
    }
    void TearDown() override
    {
        m_control.reset();
        m_thread.reset();
        Game::Story::DataManage::GetInstance()->Reset();
        // A Finder raised or lowered by a script sets the process-wide
        // camera's clip range: the next test finds the default.
        Game::Camera::CameraManager::ResetClipRange();
        TouchRig::TearDown();
    }

    // The mission's story data from a built file.
    void LoadStory(const SpdWriter& file)
    {
        ASSERT_TRUE(Game::Story::DataManage::GetInstance()->Parse(file.Bytes().data(), file.Bytes().size()));
    }
    // A character of `type` and `id` with its state flag word and life.
    Character::CharacterObject* MakeCharacter(int32_t type, uint16_t id, uint32_t flags = 0, int32_t hitPoints = 600,
                                              int32_t maxHitPoints = 600)
    {
        Character::CharacterObject* c = Character::CharacterManager::CreateCharacter(type, id, 0);
        EXPECT_NE(c, nullptr);
        if (c != nullptr) {
            c->flags = flags;
            c->hitPoints = hitPoints;
            c->maxHitPoints = maxHitPoints;
        }
        return c;
    }
    // Puts a character at a position (its world translation).
    static void Place(Character::CharacterObject* c, float x, float y, float z)
    {
        Math::Matrix44 m = c->GetWorldMatrix();
        m.r[3] = Math::Vector4{x, y, z, 1.0f};
        c->PlaceWorldMatrix(m);
    }

    // The rig's thread (made on first use, over an empty program).
    Game::Story::EventScript::ScriptThread& Thread()
    {
        if (m_thread == nullptr) {
            m_threadCode.assign(4, 0);
            m_thread = std::make_unique<Game::Story::EventScript::ScriptThread>(
                0, m_threadCode.data(), static_cast<uint32_t>(m_threadCode.size()), -1.0);
        }
        return *m_thread;
    }

    // Condition `condition` through its test form with own operands `own`.
    bool Test(int32_t condition, const std::vector<int32_t>& own = {})
    {
        EventScriptAssembler code;
        code.TestWords(condition, own);
        return Run(code, condition, [&](const uint8_t** pc, Game::Story::EventScript::ScriptThread* thread) {
            const Game::Story::EventScript::ConditionHandler handler =
                Game::Story::EventScript::FindConditionHandler(condition);
            return handler != nullptr && handler(thread, pc);
        });
    }
    // Candidate k on `candidate` with operands 2 on `own`.
    bool TestCandidate(int32_t k, const Game::Story::EventScript::Candidate& candidate,
                       const std::vector<int32_t>& own = {})
    {
        EventScriptAssembler code;
        code.CandidateWords(k, own);
        return Run(code, k, [&](const uint8_t** pc, Game::Story::EventScript::ScriptThread* thread) {
            return Game::Story::EventScript::TestCandidateCondition(k, thread, candidate, pc);
        });
    }

    EventCodeTable codes;

private:
    template <class Call>
    bool Run(const EventScriptAssembler& code, int32_t tag, Call call)
    {
        // The instruction is the thread's code, so that operand reads stay
        // inside it; the selection carries over.
        Game::Story::EventScript::ScriptThread& old = Thread();
        m_instruction = code.Bytes();
        Game::Story::EventScript::ScriptThread thread(old.GetEventId(), m_instruction.data(),
                                                      static_cast<uint32_t>(m_instruction.size()), -1.0);
        thread.Selection() = old.Selection();
        thread.SetClock(old.GetClock());
        thread.SetFlags(old.GetFlags());
        for (int32_t bit = 0; bit < 8; ++bit)
            thread.SetLocalFlag(bit, old.GetLocalFlag(bit));
        const uint8_t* pc = m_instruction.data();
        const bool result = call(&pc, &thread);
        EXPECT_EQ(pc, m_instruction.data()) << "condition " << tag << " moved the counter";
        return result;
    }

    std::unique_ptr<EventScriptControlRig> m_control;
    std::vector<uint8_t> m_threadCode;
    std::unique_ptr<Game::Story::EventScript::ScriptThread> m_thread;
    std::vector<uint8_t> m_instruction;
};

}  // namespace testsupport
