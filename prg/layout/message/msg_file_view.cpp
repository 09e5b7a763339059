#include "layout/message/msg_file_view.h"

#include <algorithm>
#include <unordered_map>

namespace Message {
namespace {

constexpr uint64_t kCountOffset = 8;
constexpr uint64_t kFirstEntryOffset = 16;
constexpr uint64_t kEntryHeaderSize = 8;
constexpr uint64_t kEntryStepOffset = 4;

uint32_t ReadU32(const uint8_t* at)
{
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
           static_cast<uint32_t>(at[3]) << 24;
}

int32_t ReadI32(const uint8_t* at)
{
    return static_cast<int32_t>(ReadU32(at));
}

}  // namespace

MsgFileView::MsgFileView(const uint8_t* image, uint64_t size)
{
    if (image == nullptr || size < kMsgFileHeaderSize)
        return;
    m_image = image;
    m_count = std::max(ReadI32(image + kCountOffset), 0);

    // Walk the chain once. Signed 64-bit offsets: a step may go back, and no
    // sum can wrap. The next entry depends only on the current one, so the
    // walk ends at N, outside the image, or at the first entry seen twice;
    // that bounds the index by the image size however large N is.
    struct Entry {
        uint64_t text = 0;      // offset of the text
        uint32_t length = 0;    // stored length
        bool readable = false;  // the text ends inside the image, on an even offset
    };
    std::vector<Entry> entries;
    std::unordered_map<int64_t, int64_t> seen;
    const int64_t last = static_cast<int64_t>(size - kEntryHeaderSize);
    int64_t offset = ReadI32(image + kFirstEntryOffset);
    for (int32_t i = 0; i < m_count; ++i) {
        if (offset < 0 || offset > last)
            break;
        const auto [at, fresh] = seen.emplace(offset, static_cast<int64_t>(entries.size()));
        if (!fresh) {
            m_repeatFrom = at->second;
            break;
        }
        Entry entry;
        entry.text = static_cast<uint64_t>(offset) + kEntryHeaderSize;
        entry.length = ReadU32(image + offset);
        entries.push_back(entry);
        offset += ReadI32(image + offset + kEntryStepOffset);
    }

    // Find each text's null unit. Texts are read in place (images are
    // allocated 16-byte aligned and the writer keeps entries on even
    // offsets), so an odd text offset gives none. All even texts share one
    // grid of units: visit them by offset, and the first null unit at or
    // after one text serves every later text that starts before it, so the
    // image is scanned once.
    std::vector<Entry*> byOffset;
    for (Entry& entry : entries)
        if ((entry.text & 1) == 0)
            byOffset.push_back(&entry);
    std::sort(byOffset.begin(), byOffset.end(), [](const Entry* a, const Entry* b) { return a->text < b->text; });
    uint64_t nullAt = 0;
    bool found = false;
    for (Entry* entry : byOffset) {
        if (!found || nullAt < entry->text) {
            found = false;
            for (uint64_t at = entry->text; at + 2 <= size; at += 2)
                if (image[at] == 0 && image[at + 1] == 0) {
                    nullAt = at;
                    found = true;
                    break;
                }
            if (!found)
                break;  // no null unit after this text, nor after any later one
        }
        const uint64_t units = (nullAt - entry->text) / 2;
        entry->readable = true;
        entry->length = entry->length < units ? entry->length : static_cast<uint32_t>(units);
    }

    m_texts.reserve(entries.size());
    m_lengths.reserve(entries.size());
    for (const Entry& entry : entries) {
        m_texts.push_back(entry.readable ? reinterpret_cast<const char16_t*>(image + entry.text) : nullptr);
        m_lengths.push_back(entry.readable ? entry.length : 0);
    }
}

int64_t MsgFileView::RepeatedEntry(int32_t index) const
{
    const int64_t walked = static_cast<int64_t>(m_texts.size());
    if (index < walked || index >= m_count || m_repeatFrom < 0)
        return -1;
    return m_repeatFrom + (index - m_repeatFrom) % (walked - m_repeatFrom);
}

}  // namespace Message
