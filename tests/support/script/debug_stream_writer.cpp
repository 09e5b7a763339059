#include "support/script/debug_stream_writer.h"

#include "support/byte_writer.h"
#include "support/script/mudd_writer.h"

namespace testsupport {
namespace {

void WriteText(ByteWriter* out, const std::string& text, uint32_t hash)
{
    out->U16(static_cast<uint16_t>(text.size())).U32(hash).Chars(text).U8(0);
}

}  // namespace

DebugStreamWriter& DebugStreamWriter::File(std::string_view name)
{
    m_files.push_back(Text{std::string(name), MuddNameHash(name)});
    return *this;
}

DebugStreamWriter& DebugStreamWriter::Line(uint32_t position, uint16_t fileIndex, uint16_t line)
{
    m_lines.push_back(LineEntry{position, fileIndex, line});
    return *this;
}

DebugStreamWriter& DebugStreamWriter::Name(std::string_view text)
{
    return Name(text, MuddNameHash(text));
}

DebugStreamWriter& DebugStreamWriter::Name(std::string_view text, uint32_t hash)
{
    m_names.push_back(Text{std::string(text), hash});
    return *this;
}

DebugStreamWriter& DebugStreamWriter::FileCount(uint16_t count)
{
    m_fileCount = count;
    return *this;
}

DebugStreamWriter& DebugStreamWriter::LineCount(uint32_t count)
{
    m_lineCount = count;
    return *this;
}

DebugStreamWriter& DebugStreamWriter::NameCount(uint16_t count)
{
    m_nameCount = count;
    return *this;
}

std::vector<uint8_t> DebugStreamWriter::Build() const
{
    ByteWriter out;
    out.U16(m_fileCount.value_or(static_cast<uint16_t>(m_files.size())));
    for (const Text& file : m_files)
        WriteText(&out, file.text, file.hash);
    out.U32(m_lineCount.value_or(static_cast<uint32_t>(m_lines.size())));
    for (const LineEntry& entry : m_lines)
        out.U32(entry.position).U16(entry.fileIndex).U16(entry.line);
    out.U16(m_nameCount.value_or(static_cast<uint16_t>(m_names.size())));
    for (const Text& name : m_names)
        WriteText(&out, name.text, name.hash);
    return out.Take();
}

}  // namespace testsupport
