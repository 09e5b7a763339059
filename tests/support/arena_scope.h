// Holds an engine context and the game's named arenas for one test: the
// arenas are laid out (by default at full size: their regions cost only the
// pages a test touches) and destroyed again, before the context goes.
// Before the arenas go the managers are invalidated, as the application's
// shutdown does: a manager built during the test would otherwise keep
// blocks of the dead arenas and free them into the next test's.
//
// Header-only, for the game's test program.
#pragma once
#include <gtest/gtest.h>

#include "system/singleton_ptr.h"
#include "support/engine_context_scope.h"
#include "system/memory/arenas.h"

namespace testsupport {

class ArenaScope {
public:
    explicit ArenaScope(const System::ArenaSizing& sizing = System::ArenaSizing{})
    {
        m_complete = System::InitializeArenas(m_context.Get(), sizing);
    }
    ~ArenaScope()
    {
        System::InvalidateAllSingletons();
        System::DestroyArenas();
    }
    ArenaScope(const ArenaScope&) = delete;
    ArenaScope& operator=(const ArenaScope&) = delete;

    // Whether every region and arena could be laid out.
    bool IsComplete() const { return m_complete; }
    qmgl::CEngineContext* Context() const { return m_context.Get(); }

private:
    EngineContextScope m_context;
    bool m_complete = false;
};

}  // namespace testsupport
