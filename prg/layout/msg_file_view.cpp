#include "layout/msg_file_view.h"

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
    if (image != nullptr && size >= kMsgFileHeaderSize) {
        m_image = image;
        m_size = size;
    }
}

int32_t MsgFileView::GetCount() const
{
    if (m_image == nullptr)
        return 0;
    const int32_t count = ReadI32(m_image + kCountOffset);
    return count > 0 ? count : 0;
}

bool MsgFileView::FindEntry(int32_t index, Entry* out) const
{
    if (m_image == nullptr || index < 0 || index >= GetCount())
        return false;
    // Signed 64-bit walk: a step may go back, and no sum can wrap.
    int64_t offset = ReadI32(m_image + kFirstEntryOffset);
    const int64_t size = static_cast<int64_t>(m_size);
    for (int32_t i = 0;; ++i) {
        if (offset < 0 || offset > size - static_cast<int64_t>(kEntryHeaderSize))
            return false;
        if (i == index)
            break;
        offset += ReadI32(m_image + offset + kEntryStepOffset);
    }
    const uint64_t text = static_cast<uint64_t>(offset) + kEntryHeaderSize;
    // The text ends at its null unit, which must lie inside the image.
    uint64_t units = 0;
    for (;; ++units) {
        const uint64_t at = text + units * 2;
        if (at + 2 > m_size)
            return false;
        if (m_image[at] == 0 && m_image[at + 1] == 0)
            break;
    }
    out->offset = static_cast<uint64_t>(offset);
    out->length = ReadU32(m_image + offset);
    out->units = units;
    return true;
}

const char16_t* MsgFileView::GetText(int32_t index) const
{
    Entry entry;
    if (!FindEntry(index, &entry))
        return nullptr;
    // Texts are read in place; images are allocated 16-byte aligned and
    // the writer keeps entries on even offsets, so an odd offset gives none.
    const uint64_t text = entry.offset + kEntryHeaderSize;
    if ((text & 1) != 0)
        return nullptr;
    return reinterpret_cast<const char16_t*>(m_image + text);
}

uint32_t MsgFileView::GetTextLength(int32_t index) const
{
    Entry entry;
    if (!FindEntry(index, &entry) || ((entry.offset + kEntryHeaderSize) & 1) != 0)
        return 0;
    return entry.length < entry.units ? entry.length : static_cast<uint32_t>(entry.units);
}

}  // namespace Message
