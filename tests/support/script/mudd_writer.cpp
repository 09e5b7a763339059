#include "support/script/mudd_writer.h"

#include <cstring>

#include "support/byte_writer.h"

namespace testsupport {
namespace {

constexpr char kStamp[] = "2011-04-29T14:26:48+0900";
constexpr uint16_t kEnter = 53;
constexpr uint16_t kFunctionKind = 1;
constexpr uint16_t kFunctionCell = 5;

}  // namespace

uint32_t MuddNameHash(std::string_view name)
{
    uint32_t hash = 0;
    for (char c : name)
        hash ^= (hash << 6) + (hash >> 2) + 0x9E3779B9u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
    return hash;
}

MuddWriter::MuddWriter() : m_stamp(kStamp) {}

MuddWriter& MuddWriter::Stamp(std::string_view bytes)
{
    m_stamp.assign(bytes);
    return *this;
}

uint16_t MuddWriter::Name(std::string_view text)
{
    return Name(text, MuddNameHash(text));
}

uint16_t MuddWriter::Name(std::string_view text, uint32_t storedHash)
{
    m_names.push_back(NameEntry{std::string(text), storedHash});
    return static_cast<uint16_t>(m_names.size() - 1);
}

MuddWriter& MuddWriter::Symbol(uint16_t nameIndex, uint16_t cellIndex, uint16_t kind)
{
    m_symbols.push_back(Entry{nameIndex, cellIndex, kind});
    return *this;
}

MuddWriter& MuddWriter::Import(uint16_t nameIndex, uint16_t expectedType)
{
    m_imports.push_back(Entry{nameIndex, expectedType, 0});
    return *this;
}

MuddWriter& MuddWriter::ListEntry(int list, uint16_t nameIndex)
{
    m_lists[list - 1].push_back(nameIndex);
    return *this;
}

MuddWriter& MuddWriter::Fixup(uint16_t nativeIndex, uint16_t cellIndex)
{
    m_fixups.push_back(Entry{nativeIndex, cellIndex, 0});
    return *this;
}

uint16_t MuddWriter::String(std::string_view text)
{
    m_strings.emplace_back(text);
    return static_cast<uint16_t>(m_strings.size() - 1);
}

uint16_t MuddWriter::Cell(const MuddCell& cell)
{
    m_cells.push_back(cell);
    return static_cast<uint16_t>(m_cells.size() - 1);
}

MuddWriter& MuddWriter::Code(uint16_t unit)
{
    m_code.push_back(unit);
    return *this;
}

uint16_t MuddWriter::Function(std::string_view name, const std::vector<uint16_t>& units)
{
    const uint16_t cell = BeginFunction(name);
    for (uint16_t unit : units)
        Code(unit);
    return cell;
}

uint16_t MuddWriter::BeginFunction(std::string_view name)
{
    const uint16_t nameIndex = Name(name);
    const uint16_t cell = Cell(MuddCell{0, kFunctionCell, 0});
    Symbol(nameIndex, cell, kFunctionKind);
    // The entry's position is known once the tables are final: at Build.
    m_entries.emplace_back(cell, static_cast<uint32_t>(m_code.size()));
    return cell;
}

MuddWriter& MuddWriter::Op(uint16_t opcode)
{
    return Code(opcode);
}

MuddWriter& MuddWriter::Op(uint16_t opcode, uint16_t operand)
{
    return Code(opcode).Code(operand);
}

MuddWriter& MuddWriter::Op32(uint16_t opcode, uint32_t operand)
{
    return Code(opcode).Code(static_cast<uint16_t>(operand)).Code(static_cast<uint16_t>(operand >> 16));
}

MuddWriter& MuddWriter::PushFloat(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return Op32(kOpPushFloat, bits);
}

MuddWriter& MuddWriter::LoadScopedSlot(uint16_t depth, uint16_t cell, uint16_t slot)
{
    return Scoped(kOpLoadScopedSlot, depth, cell).Code(slot);
}

MuddWriter& MuddWriter::Words(uint16_t opcode, const std::vector<uint32_t>& words)
{
    Op(opcode, static_cast<uint16_t>(words.size()));
    for (uint32_t word : words)
        Code(static_cast<uint16_t>(word)).Code(static_cast<uint16_t>(word >> 16));
    return *this;
}

MuddWriter& MuddWriter::Enter(const std::vector<MuddCell>& cells)
{
    Op(kOpEnter, static_cast<uint16_t>(cells.size()));
    for (const MuddCell& cell : cells) {
        Code(static_cast<uint16_t>(cell.value)).Code(static_cast<uint16_t>(cell.value >> 16));
        Code(cell.type).Code(cell.auxiliary);
    }
    return *this;
}

MuddLabel MuddWriter::NewLabel()
{
    m_labels.push_back(-1);
    return MuddLabel{static_cast<uint32_t>(m_labels.size() - 1)};
}

MuddWriter& MuddWriter::Bind(MuddLabel label)
{
    m_labels[label.id] = static_cast<int64_t>(m_code.size());
    return *this;
}

MuddWriter& MuddWriter::Jump(uint16_t opcode, MuddLabel target)
{
    m_jumps.push_back(JumpFixup{static_cast<uint32_t>(m_code.size()) + 1, target.id, opcode == kOpJumpBack});
    return Op32(opcode, 0);
}

MuddWriter& MuddWriter::Prefix(uint32_t bytes)
{
    m_prefix = bytes;
    return *this;
}

MuddWriter& MuddWriter::DeclareCodeSize(uint32_t size)
{
    m_declaredSizeSet = true;
    m_declaredSize = size;
    return *this;
}

uint32_t MuddWriter::TablesSize() const
{
    uint32_t size = 1 + static_cast<uint32_t>(m_stamp.size());
    size += 2;
    for (const NameEntry& name : m_names)
        size += 2 + 4 + static_cast<uint32_t>(name.text.size()) + 1;
    size += 2 + 6 * static_cast<uint32_t>(m_symbols.size());
    size += 2 + 4 * static_cast<uint32_t>(m_imports.size());
    for (const std::vector<uint16_t>& list : m_lists)
        size += 2 + 2 * static_cast<uint32_t>(list.size());
    size += 2 + 4 * static_cast<uint32_t>(m_fixups.size());
    size += 2;
    for (const std::string& text : m_strings)
        size += 2 + static_cast<uint32_t>(text.size()) + 1;
    return size + 4;  // the code size
}

uint32_t MuddWriter::CodeBlockOffset() const
{
    const uint32_t tables = TablesSize();
    return m_prefix + tables + (tables & 1);
}

std::vector<uint8_t> MuddWriter::Build() const
{
    ByteWriter out;
    out.Fill(m_prefix, 0xCC);
    out.U8(static_cast<uint8_t>(m_stamp.size())).Chars(m_stamp);
    out.U16(static_cast<uint16_t>(m_names.size()));
    for (const NameEntry& name : m_names)
        out.U16(static_cast<uint16_t>(name.text.size())).U32(name.hash).Chars(name.text).U8(0);
    out.U16(static_cast<uint16_t>(m_symbols.size()));
    for (const Entry& symbol : m_symbols)
        out.U16(symbol.a).U16(symbol.b).U16(symbol.c);
    out.U16(static_cast<uint16_t>(m_imports.size()));
    for (const Entry& import : m_imports)
        out.U16(import.a).U16(import.b);
    for (const std::vector<uint16_t>& list : m_lists) {
        out.U16(static_cast<uint16_t>(list.size()));
        for (uint16_t entry : list)
            out.U16(entry);
    }
    out.U16(static_cast<uint16_t>(m_fixups.size()));
    for (const Entry& fixup : m_fixups)
        out.U16(fixup.a).U16(fixup.b);
    out.U16(static_cast<uint16_t>(m_strings.size()));
    for (const std::string& text : m_strings)
        out.U16(static_cast<uint16_t>(text.size())).Chars(text).U8(0);
    const uint32_t codeSize = 4 + 8 * static_cast<uint32_t>(m_cells.size()) + 2 * static_cast<uint32_t>(m_code.size());
    out.U32(m_declaredSizeSet ? m_declaredSize : codeSize);
    // Alignment is relative to the image's start, not the buffer's.
    if (((out.Size() - m_prefix) & 1) != 0)
        out.U8(0);
    out.U16(kEnter).U16(static_cast<uint16_t>(m_cells.size()));
    std::vector<MuddCell> cells = m_cells;
    for (const auto& [cell, unit] : m_entries)
        cells[cell].value = CodeOffset() + 2 * unit;
    for (const MuddCell& cell : cells)
        out.U32(cell.value).U16(cell.type).U16(cell.auxiliary);
    // Offsets count bytes from the end of the jump's operand.
    std::vector<uint16_t> code = m_code;
    for (const JumpFixup& jump : m_jumps) {
        const int64_t after = int64_t{jump.operandUnit} + 2;
        const int64_t target = m_labels[jump.label];
        const uint32_t offset = static_cast<uint32_t>(2 * (jump.backward ? after - target : target - after));
        code[jump.operandUnit] = static_cast<uint16_t>(offset);
        code[jump.operandUnit + 1] = static_cast<uint16_t>(offset >> 16);
    }
    for (uint16_t unit : code)
        out.U16(unit);
    return out.Take();
}

}  // namespace testsupport
