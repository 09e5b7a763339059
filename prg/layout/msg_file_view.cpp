#include "layout/msg_file_view.h"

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
    std::unordered_map<int64_t, int64_t> seen;
    const int64_t last = static_cast<int64_t>(size - kEntryHeaderSize);
    int64_t offset = ReadI32(image + kFirstEntryOffset);
    for (int32_t i = 0; i < m_count; ++i) {
        if (offset < 0 || offset > last)
            break;
        const auto [at, fresh] = seen.emplace(offset, static_cast<int64_t>(m_entries.size()));
        if (!fresh) {
            m_repeatFrom = at->second;
            break;
        }
        Entry entry;
        entry.text = static_cast<uint64_t>(offset) + kEntryHeaderSize;
        entry.length = ReadU32(image + offset);
        m_entries.push_back(entry);
        offset += ReadI32(image + offset + kEntryStepOffset);
    }

    // Find each text's null unit. Texts are read in place (images are
    // allocated 16-byte aligned and the writer keeps entries on even
    // offsets), so an odd text offset gives none. All even texts share one
    // grid of units: visit them by offset, and the first null unit at or
    // after one text serves every later text that starts before it, so the
    // image is scanned once.
    std::vector<Entry*> byOffset;
    for (Entry& entry : m_entries)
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
}

const MsgFileView::Entry* MsgFileView::FindEntry(int32_t index) const
{
    if (index < 0 || index >= m_count)
        return nullptr;
    const int64_t walked = static_cast<int64_t>(m_entries.size());
    int64_t at = index;
    if (at >= walked) {
        if (m_repeatFrom < 0)
            return nullptr;
        at = m_repeatFrom + (at - m_repeatFrom) % (walked - m_repeatFrom);
    }
    const Entry& entry = m_entries[static_cast<size_t>(at)];
    return entry.readable ? &entry : nullptr;
}

const char16_t* MsgFileView::GetText(int32_t index) const
{
    const Entry* entry = FindEntry(index);
    return entry != nullptr ? reinterpret_cast<const char16_t*>(m_image + entry->text) : nullptr;
}

uint32_t MsgFileView::GetTextLength(int32_t index) const
{
    const Entry* entry = FindEntry(index);
    return entry != nullptr ? entry->length : 0;
}

}  // namespace Message
