// Assembles compiled behaviour-script images (".mudd") byte by byte: the
// version stamp, the eight tables (names with their stored hashes, symbols,
// imports, three name lists, native fix-ups, strings), the code size, the
// alignment byte and a code block of static cells and 16-bit code units.
// Positions in the image count from its first byte, as the loader's do.
//
// It is also the assembler of test programs: every assigned opcode with its
// operands, labels for jump offsets (resolved when the image is built),
// functions whose entries follow the code wherever the tables move it, and
// ENTER scopes with their cell records.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testsupport {

// The name hash the images store beside each name, computed independently
// of the runtime's so that the two check each other.
uint32_t MuddNameHash(std::string_view name);

struct MuddCell {
    uint32_t value = 0;
    uint16_t type = 0;
    uint16_t auxiliary = 0;
};

// The interpreter's opcodes; the numbers missing here are unassigned.
enum MuddOp : uint16_t {
    kOpAssign = 1, kOpAssign1, kOpMark, kOpAdd, kOpAndJump, kOpBitAnd, kOpBitOr, kOpBitXor, kOpDiv, kOpEq,
    kOpGt, kOpGe, kOpLt, kOpLe, kOpMul, kOpNe, kOpOrJump, kOpSub, kOpMod,
    kOpPushFalse = 21, kOpPushTrue,
    kOpCall = 25,
    kOpCallNative = 27, kOpCallNativeSlot, kOpCallSlot,
    kOpCallScript = 31,
    kOpJump = 34, kOpJumpBack, kOpJumpFalse, kOpBreak, kOpBreakUnwind, kOpReturn, kOpReturnUnwind, kOpPushInt,
    kOpPush0, kOpPush1, kOpPushInts, kOpPushFloat, kOpPushFloats, kOpPushString, kOpLoop, kOpLoopTest, kOpNeg,
    kOpNot, kOpLeave, kOpEnter, kOpItof, kOpCeil, kOpFloor, kOpRound, kOpPushAddr, kOpLoad, kOpLoadSlot,
    kOpPushAddrScoped, kOpLoadScoped, kOpLoadScopedSlot, kOpPushAddrFollow, kOpLoadFollow,
    kOpPushAddrScopedFollow = 67, kOpLoadScopedFollow,
    kOpPushAddrElement = 73, kOpLoadElement,
    kOpSpread = 76, kOpPushAddrMember, kOpLoadMember,
    kOpPushSlot = 80, kOpReserveSlots, kOpYield,
};

// A jump target in the code; bound to a position once.
struct MuddLabel {
    uint32_t id;
};

class MuddWriter {
public:
    MuddWriter();

    // Replaces the stamp field's bytes (the length byte is written from them).
    MuddWriter& Stamp(std::string_view bytes);
    // A name with its true hash, or with the hash given; returns its index.
    uint16_t Name(std::string_view text);
    uint16_t Name(std::string_view text, uint32_t storedHash);
    MuddWriter& Symbol(uint16_t nameIndex, uint16_t cellIndex, uint16_t kind);
    MuddWriter& Import(uint16_t nameIndex, uint16_t expectedType);
    // Appends to name list 1, 2 or 3.
    MuddWriter& ListEntry(int list, uint16_t nameIndex);
    MuddWriter& Fixup(uint16_t nativeIndex, uint16_t cellIndex);
    uint16_t String(std::string_view text);
    // Appends a static cell; returns its index.
    uint16_t Cell(const MuddCell& cell);
    void SetCell(uint16_t index, const MuddCell& cell) { m_cells[index] = cell; }
    MuddWriter& Code(uint16_t unit);
    // A script function: a name, a function symbol and a static cell whose
    // value is the entry offset of `units` (appended to the code). Call it
    // after every table entry, since entries move the code.
    uint16_t Function(std::string_view name, const std::vector<uint16_t>& units);

    // Assembling. Each appends one instruction to the code.
    MuddWriter& Op(uint16_t opcode);
    MuddWriter& Op(uint16_t opcode, uint16_t operand);
    MuddWriter& Op32(uint16_t opcode, uint32_t operand);
    MuddWriter& PushFloat(float value);
    // Two 16-bit units as one 32-bit operand (LOAD_SLOT, CALLNATIVE_SLOT).
    MuddWriter& OpPair(uint16_t opcode, uint16_t low, uint16_t high) { return Op32(opcode, low | (uint32_t{high} << 16)); }
    // A scoped address: cell `cell` of the `depth`-th innermost scope.
    MuddWriter& Scoped(uint16_t opcode, uint16_t depth, uint16_t cell) { return OpPair(opcode, depth, cell); }
    MuddWriter& LoadScopedSlot(uint16_t depth, uint16_t cell, uint16_t slot);
    // PUSHINTS / PUSHFLOATS with their count.
    MuddWriter& Words(uint16_t opcode, const std::vector<uint32_t>& words);
    MuddWriter& Enter(const std::vector<MuddCell>& cells);
    MuddLabel NewLabel();
    // Binds the label to the position of the next instruction.
    MuddWriter& Bind(MuddLabel label);
    // A jump to a label; JUMPBACK gets the backward distance.
    MuddWriter& Jump(uint16_t opcode, MuddLabel target);
    // A script function whose entry is the next instruction; returns its cell.
    uint16_t BeginFunction(std::string_view name);
    uint32_t CodeUnits() const { return static_cast<uint32_t>(m_code.size()); }
    // The image position of a code unit, for the tables and cells added so far.
    uint32_t UnitPosition(uint32_t unit) const { return CodeOffset() + 2 * unit; }

    // Bytes that come before the image in the buffer (the loader aligns
    // relative to where the image starts).
    MuddWriter& Prefix(uint32_t bytes);
    // Replaces the code size the image declares (for malformed images).
    MuddWriter& DeclareCodeSize(uint32_t size);

    // The offset in the buffer of the code block and of the code after the
    // static cells, for the tables and cells added so far.
    uint32_t CodeBlockOffset() const;
    uint32_t CodeOffset() const { return CodeBlockOffset() + 4 + 8 * static_cast<uint32_t>(m_cells.size()); }

    std::vector<uint8_t> Build() const;

private:
    struct Entry {
        uint16_t a;
        uint16_t b;
        uint16_t c;
    };
    struct NameEntry {
        std::string text;
        uint32_t hash;
    };
    uint32_t TablesSize() const;

    std::string m_stamp;
    uint32_t m_prefix = 0;
    std::vector<NameEntry> m_names;
    std::vector<Entry> m_symbols;
    std::vector<Entry> m_imports;
    std::vector<uint16_t> m_lists[3];
    std::vector<Entry> m_fixups;
    std::vector<std::string> m_strings;
    std::vector<MuddCell> m_cells;
    std::vector<uint16_t> m_code;
    struct JumpFixup {
        uint32_t operandUnit;  // the low unit of the offset
        uint32_t label;
        bool backward;
    };
    std::vector<int64_t> m_labels;               // unit index, or -1 while unbound
    std::vector<JumpFixup> m_jumps;
    std::vector<std::pair<uint16_t, uint32_t>> m_entries;  // function cell, entry unit
    bool m_declaredSizeSet = false;
    uint32_t m_declaredSize = 0;
};

}  // namespace testsupport
