#include "character/typed_event_handler.h"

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

}  // namespace
