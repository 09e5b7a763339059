#include "support/layout/fmsg_writer.h"

#include "support/byte_writer.h"

namespace testsupport {
namespace {

constexpr uint32_t kHeaderSize = 20;

uint32_t EntrySize(const FmsgEntry& entry)
{
    const uint32_t units = static_cast<uint32_t>(entry.text.size()) + (entry.terminated ? 1 : 0);
    return (8 + units * 2 + 3) & ~3u;
}

}  // namespace

std::vector<uint32_t> FmsgEntryOffsets(const FmsgSpec& spec)
{
    std::vector<uint32_t> offsets;
    uint32_t at = kHeaderSize;
    for (const FmsgEntry& entry : spec.entries) {
        offsets.push_back(at);
        at += EntrySize(entry);
    }
    return offsets;
}

std::vector<uint8_t> BuildFmsg(const FmsgSpec& spec)
{
    ByteWriter w;
    w.Chars("FMSG").U32(0);
    w.I32(spec.count.value_or(static_cast<int32_t>(spec.entries.size())));
    const size_t labels = w.Placeholder32();
    w.I32(spec.firstOffset.value_or(static_cast<int32_t>(kHeaderSize)));
    for (const FmsgEntry& entry : spec.entries) {
        const size_t start = w.Size();
        w.U32(entry.storedLength.value_or(static_cast<uint32_t>(entry.text.size())));
        w.I32(entry.step.value_or(static_cast<int32_t>(EntrySize(entry))));
        for (char16_t unit : entry.text)
            w.U16(unit);
        if (entry.terminated)
            w.U16(0);
        w.Fill(start + EntrySize(entry) - w.Size(), 0xCD);
    }
    w.PatchHere(labels);
    if (spec.labelTable)
        for (size_t i = 0; i < spec.entries.size(); ++i)
            w.U32(static_cast<uint32_t>(i));
    return w.Take();
}

std::vector<uint8_t> BuildFmsg(const std::vector<std::u16string>& texts)
{
    FmsgSpec spec;
    for (const std::u16string& text : texts)
        spec.entries.push_back(FmsgEntry{text});
    return BuildFmsg(spec);
}

}  // namespace testsupport
