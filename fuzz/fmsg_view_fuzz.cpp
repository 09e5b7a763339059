// Fuzzes the message file view: the whole input is a message file image.
// Every entry the view offers must lie inside the image with its null unit,
// and its length must not pass that unit.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_check.h"
#include "layout/message/msg_file_view.h"

namespace {

using fuzz::Check;

// Lookups past this cost a walk each; the ids of the game stop at 999.
constexpr int32_t kIndicesTried = 1000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the input's size, aligned as loaded images are.
    std::vector<uint16_t> aligned((size + 1) / 2);
    uint8_t* image = reinterpret_cast<uint8_t*>(aligned.data());
    for (size_t i = 0; i < size; ++i)
        image[i] = data[i];
    const Message::MsgFileView view(image, size);
    const int32_t count = view.GetCount();
    for (int32_t i = -1; i <= count && i < kIndicesTried; ++i) {
        const char16_t* text = view.GetText(i);
        const uint32_t length = view.GetTextLength(i);
        if (text == nullptr) {
            Check(length == 0);
            continue;
        }
        const uint8_t* at = reinterpret_cast<const uint8_t*>(text);
        Check(at >= image + 8 && at < image + size);
        uint64_t units = 0;
        while (text[units] != 0)
            ++units;
        Check(at + (units + 1) * 2 <= image + size);
        Check(length <= units);
    }
    return 0;
}
