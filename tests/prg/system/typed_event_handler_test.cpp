#include "system/typed_event_handler.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct PingEvent {
    std::string* log;
};

class Receiver final : public stxx::typed_event_handler<PingEvent> {
public:
    explicit Receiver(char name) : m_name(name) {}
    void Handle(const PingEvent& event) override { event.log->push_back(m_name); }

private:
    char m_name;
};

std::string Raise()
{
    std::string log;
    stxx::typed_event_handler<PingEvent>::raise(PingEvent{&log});
    return log;
}

TEST(TypedEventHandler, NoReceiversDoesNothing)
{
    EXPECT_EQ(Raise(), "");
}

TEST(TypedEventHandler, NewestReceiverIsCalledFirst)
{
    Receiver a('A'), b('B'), c('C');
    EXPECT_EQ(Raise(), "CBA");
}

TEST(TypedEventHandler, UnlinkingTheMiddleKeepsTheOthersInOrder)
{
    Receiver a('A');
    {
        Receiver b('B');
        Receiver c('C');
        b.unlink();
        EXPECT_FALSE(b.is_linked());
        EXPECT_EQ(Raise(), "CA");
        b.unlink();  // twice: the list stays as it is
        EXPECT_EQ(Raise(), "CA");
    }
    EXPECT_EQ(Raise(), "A");
}

// A receiver that takes itself off the list in its own Handle, as a
// character's partner does when the character it follows is released.
class OneShot final : public stxx::typed_event_handler<PingEvent> {
public:
    explicit OneShot(char name) : m_name(name) {}
    void Handle(const PingEvent& event) override
    {
        event.log->push_back(m_name);
        unlink();
    }

private:
    char m_name;
};

TEST(TypedEventHandler, AReceiverMayUnlinkItselfWhileCalled)
{
    Receiver a('A');
    OneShot b('B');
    Receiver c('C');
    EXPECT_EQ(Raise(), "CBA");
    EXPECT_FALSE(b.is_linked());
    EXPECT_EQ(Raise(), "CA");
}

TEST(TypedEventHandler, AReceiverMayDestroyItselfWhileCalled)
{
    struct SelfDestroying final : stxx::typed_event_handler<PingEvent> {
        void Handle(const PingEvent& event) override
        {
            event.log->push_back('S');
            delete this;
        }
    };
    Receiver a('A');
    new SelfDestroying;
    Receiver c('C');
    EXPECT_EQ(Raise(), "CSA");  // under ASan a read of the freed link would fail here
    EXPECT_EQ(Raise(), "CA");
}

}  // namespace
