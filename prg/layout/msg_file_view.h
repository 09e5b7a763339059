// Message::MsgFileView: lookups in one loaded message file image (".fmsg",
// little-endian):
//   0   8 bytes   not read
//   8   int32     entry count N
//   12  int32     offset of the label table (not read)
//   16  int32     offset of entry 0
// Entry: uint32 stored text length (UTF-16 units), int32 step (bytes from
// this entry to the next; may be negative), then the UTF-16LE text up to a
// null unit. Entry i is reached only by walking the chain from entry 0.
//
// The image is untrusted: an entry whose header or text (up to its null
// unit) does not lie inside the image gives no text, and a length is never
// beyond the text's null unit.
//
// Thread rules: a view only reads; any thread while the image lives.
#pragma once
#include <cstdint>

namespace Message {

// Smallest image that holds the header.
constexpr uint64_t kMsgFileHeaderSize = 20;

class MsgFileView {
public:
    // No view (every lookup yields nothing) for a null image or one under
    // the header size.
    MsgFileView(const uint8_t* image, uint64_t size);

    bool IsValid() const { return m_image != nullptr; }
    // N, or 0 without a view or for a negative count.
    int32_t GetCount() const;
    // Entry i's text, or null (i outside 0..N-1, or the chain leaves the
    // image, or the text has no null unit inside it).
    const char16_t* GetText(int32_t index) const;
    // Entry i's stored length, at most its text's length; 0 where GetText
    // gives null.
    uint32_t GetTextLength(int32_t index) const;

private:
    struct Entry {
        uint64_t offset;    // of the entry header
        uint32_t length;    // stored length
        uint64_t units;     // units before the null unit
    };
    bool FindEntry(int32_t index, Entry* out) const;

    const uint8_t* m_image = nullptr;
    uint64_t m_size = 0;
};

}  // namespace Message
