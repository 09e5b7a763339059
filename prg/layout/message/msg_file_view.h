// Message::MsgFileView: lookups in one loaded message file image (".fmsg",
// little-endian):
//   0   8 bytes   not read
//   8   int32     entry count N
//   12  int32     offset of the label table (not read)
//   16  int32     offset of entry 0
// Entry: uint32 stored text length (UTF-16 units), int32 step (bytes from
// this entry to the next; may be negative), then the UTF-16LE text up to a
// null unit. Entry i is the one reached by walking the chain from entry 0.
//
// The chain is walked once, when the view is made, into an index of the
// entries it reaches; a lookup reads the index. The image is untrusted: an
// entry whose header or text (up to its null unit) does not lie inside the
// image gives no text, and a length is never beyond the text's null unit.
//
// Thread rules: made on one thread; afterwards it only reads, from any
// thread while the image lives.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Message {

// Smallest image that holds the header.
constexpr uint64_t kMsgFileHeaderSize = 20;

class MsgFileView {
public:
    // No view: every lookup yields nothing.
    MsgFileView() = default;
    // No view for a null image or one under the header size.
    MsgFileView(const uint8_t* image, uint64_t size);

    bool IsValid() const { return m_image != nullptr; }
    // N, or 0 without a view or for a negative count.
    int32_t GetCount() const { return m_count; }
    // Entry i's text, or null (i outside 0..N-1, or the chain leaves the
    // image, or the text has no null unit inside it). Inline: the index of
    // the walked entries answers most lookups with one read.
    const char16_t* GetText(int32_t index) const
    {
        if (static_cast<uint32_t>(index) < m_texts.size())
            return m_texts[static_cast<uint32_t>(index)];
        const int64_t at = RepeatedEntry(index);
        return at >= 0 ? m_texts[static_cast<size_t>(at)] : nullptr;
    }
    // Entry i's stored length, at most its text's length; 0 where GetText
    // gives null.
    uint32_t GetTextLength(int32_t index) const
    {
        if (static_cast<uint32_t>(index) < m_lengths.size())
            return m_lengths[static_cast<uint32_t>(index)];
        const int64_t at = RepeatedEntry(index);
        return at >= 0 ? m_lengths[static_cast<size_t>(at)] : 0;
    }

private:
    // The walked entry that entry `index` (past the walked ones) repeats, or
    // -1 (i outside 0..N-1, or the chain has no cycle).
    int64_t RepeatedEntry(int32_t index) const;

    const uint8_t* m_image = nullptr;
    int32_t m_count = 0;
    // The distinct entries of the chain in walk order (never more than N).
    // A chain that comes back to an entry repeats from there: entries from
    // m_repeatFrom on form its cycle (-1: the chain ends, or leaves the
    // image, after them).
    std::vector<const char16_t*> m_texts;  // null: no null unit inside the image
    std::vector<uint32_t> m_lengths;       // stored length, capped at the text's units
    int64_t m_repeatFrom = -1;
};

}  // namespace Message
