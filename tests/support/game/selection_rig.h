// A rig for the rows that act on a thread's selection: runs one
// instruction (or the first of an assembled program) on a thread of the
// rig's own whose selection a test gives. The thread and its code live
// until the next run or the end of the test. Over the story rig
// (SelectionRig) or any other fixture base (SelectionRigOver<Base>).
//
// Header-only, for the game's test program.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "character/character_manager.h"
#include "game/story/event_script/handler_table.h"
#include "game/story/event_script/script_thread.h"
#include "support/game/event_script_assembler.h"
#include "support/game/story_rig.h"

namespace testsupport {

template <class Base>
class SelectionRigOver : public Base {
protected:
    void TearDown() override
    {
        m_selectionThread.reset();
        Base::TearDown();
    }
    // A thread over `code` at its first instruction, its selection `keys`.
    Game::Story::EventScript::ScriptThread& Over(const EventScriptAssembler& code,
                                                 const std::vector<Game::Story::EventScript::ObjectKey>& keys = {})
    {
        m_selectionCode = code.Bytes();
        m_selectionThread = std::make_unique<Game::Story::EventScript::ScriptThread>(
            0, m_selectionCode.data(), static_cast<uint32_t>(m_selectionCode.size()), -1.0);
        m_selectionThread->Selection() = keys;
        return *m_selectionThread;
    }
    // Runs the instruction at the thread's program counter (0 for an empty entry).
    static uint32_t RunAt(Game::Story::EventScript::ScriptThread& thread)
    {
        const Game::Story::EventScript::OpcodeHandler handler =
            Game::Story::EventScript::FindOpcodeHandler(thread.OpcodeAt(thread.GetProgramCounter()));
        return handler != nullptr ? handler(&thread) : 0;
    }
    // One instruction on a thread whose selection is `keys`.
    uint32_t RunOne(uint32_t opcode, const std::vector<int32_t>& operands,
                    const std::vector<Game::Story::EventScript::ObjectKey>& keys)
    {
        EventScriptAssembler code;
        code.OpWords(static_cast<uint16_t>(opcode), operands);
        return RunAt(Over(code, keys));
    }
    // The first instruction of `code` on a thread whose selection is `keys`.
    uint32_t RunCode(const EventScriptAssembler& code, const std::vector<Game::Story::EventScript::ObjectKey>& keys)
    {
        return RunAt(Over(code, keys));
    }
    // The selection the last run left.
    const std::vector<Game::Story::EventScript::ObjectKey>& LastSelection() { return m_selectionThread->Selection(); }
    static Game::Story::EventScript::ObjectKey Key(const Character::CharacterObject* c)
    {
        return Game::Story::EventScript::ObjectKey{c->GetKey().type, 1, static_cast<int16_t>(c->GetKey().id)};
    }
    size_t Offset(const Game::Story::EventScript::ScriptThread& thread) const
    {
        return static_cast<size_t>(thread.GetProgramCounter() - m_selectionCode.data());
    }

private:
    std::vector<uint8_t> m_selectionCode;
    std::unique_ptr<Game::Story::EventScript::ScriptThread> m_selectionThread;
};

using SelectionRig = SelectionRigOver<StoryRig>;

}  // namespace testsupport
