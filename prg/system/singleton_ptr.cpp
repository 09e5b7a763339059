#include "singleton_ptr.h"

namespace System {

void RaiseSingletonInvalidateEvent(const SingletonInvalidateEvent& event)
{
    stxx::typed_event_handler<SingletonInvalidateEvent>::raise(event);
}

void InvalidateAllSingletons()
{
    RaiseSingletonInvalidateEvent(SingletonInvalidateEvent{});
}

}  // namespace System
