// The compiled script form ("_prg.rtmscrbin"): little-endian, packed.
//
//   i32 cut count (<= 0: none), then the cuts back to back;
//   cut: 20-byte name (text up to the first NUL in the first 16 bytes,
//        15 characters at most; bytes 16-19 unread), i32 record count
//        (<= 0: none), then the records back to back;
//   record: i32 type, i32 payload size (used only to skip an unknown
//        type), f32 TargetFrame, compiled string Target, then the type's
//        further fields.
//   compiled string: i32 n (the text's bytes with its NUL), n bytes; the
//        text is cut at its NUL and at 126 characters.
//
// Every read goes through a bounded cursor over (image, size): a string
// length under 1 or past the image, a payload skip or a field past the
// end, or a record that starts past the end, fails the cursor.
#pragma once
#include <cstdint>
#include <string>

namespace qmgl {
class CByteArrayInputStream;
}

namespace Rtm {

// The buffer compiled strings are copied through, with its NUL.
constexpr int32_t kRtmCompiledStringBuffer = 128;
constexpr uint64_t kRtmCompiledCutNameField = 20;
constexpr uint64_t kRtmCompiledCutNameText = 16;

// Reads one compiled string; the bytes consumed (n + 4), or -1 with the
// cursor failed when n is under 1 or the bytes are not there.
int64_t ReadCompiledString(qmgl::CByteArrayInputStream* cursor, std::string* out);

}  // namespace Rtm
