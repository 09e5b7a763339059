#include "qmsl/stream/stream_command.h"

#include <algorithm>

namespace qmsl {

void CopyStreamCommand(StreamCommand* to, const StreamCommand& from)
{
    if (to == &from)
        return;
    *to = from;
    if (from.play.parts == from.partStorage) {
        to->play.parts = to->partStorage;
        to->play.partCount = std::min(from.play.partCount, kStreamParts);
    }
}

}  // namespace qmsl
