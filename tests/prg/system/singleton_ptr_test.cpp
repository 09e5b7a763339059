#include "system/singleton_ptr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game/ghost/ghost_manager.h"
#include "support/engine_context_scope.h"
#include "system/memory/arenas.h"

namespace {

std::string g_singletonPtrLog;

template <char Name>
class Manager : public stxx::singleton<Manager<Name>, System::SingletonPolicy>,
                public System::SingletonPolicy::context<Manager<Name>> {
public:
    Manager() : generation(++s_built) { g_singletonPtrLog += std::string("+") + Name; }
    ~Manager() { g_singletonPtrLog += std::string("-") + Name; }
    static Manager* GetInstance() { return System::SingletonPtr<Manager>::GetInstance(); }
    int generation;
    static inline int s_built = 0;
};

using First = Manager<'a'>;
using Second = Manager<'b'>;

TEST(SingletonPtr, InvalidateDestroysNewestFirstThenNothing)
{
    g_singletonPtrLog.clear();
    First* a = First::GetInstance();
    ASSERT_NE(Second::GetInstance(), nullptr);
    EXPECT_EQ(First::GetInstance(), a) << "one instance per holder";
    EXPECT_EQ(g_singletonPtrLog, "+a+b");

    System::InvalidateAllSingletons();
    EXPECT_EQ(g_singletonPtrLog, "+a+b-b-a");
    EXPECT_FALSE(System::SingletonPtr<First>::Holder());
    EXPECT_TRUE(System::SingletonPtr<First>::Holder().is_linked()) << "the holder stays linked";

    System::InvalidateAllSingletons();
    EXPECT_EQ(g_singletonPtrLog, "+a+b-b-a") << "a second raise destroys nothing";

    const int before = First::s_built;
    First* fresh = First::GetInstance();
    EXPECT_EQ(fresh, a) << "rebuilt in the same storage";
    EXPECT_EQ(fresh->generation, before + 1) << "a freshly constructed instance";
    EXPECT_EQ(g_singletonPtrLog, "+a+b-b-a+a");
    System::InvalidateAllSingletons();
}

// A manager whose destructor must not run at exit: it would touch what the
// exit has already torn down.
class ExitSensitive : public stxx::singleton<ExitSensitive, System::SingletonPolicy>,
                      public System::SingletonPolicy::context<ExitSensitive> {
public:
    ~ExitSensitive() { std::abort(); }
    static ExitSensitive* GetInstance() { return System::SingletonPtr<ExitSensitive>::GetInstance(); }
};

TEST(SingletonPtrDeathTest, LiveManagersAtExitAreNotDestroyedAgainstTheirDeadSurroundings)
{
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    // Exit with live managers, as a failed start-up or a failing test does.
    EXPECT_EXIT(
        {
            ExitSensitive::GetInstance();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    // The ghost manager's parts live in the game arena; the arenas go before
    // the static holders do, so its destructor would free parts of a dead
    // arena.
    EXPECT_EXIT(
        {
            static testsupport::EngineContextScope context;
            if (!System::InitializeArenas(context.Get(), System::ArenaSizing{}))
                std::exit(3);
            Game::Ghost::GhostManager::GetInstance();
            System::DestroyArenas();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
