// Hand-assembled item-script programs: a MuddWriter with the item natives
// declared by name (each a native cell listed in name list 3, so that a
// segment makes room for it), named global cells that a test reads back
// through the context, and the few instruction patterns an item script's
// functions are made of: call a native and drop, keep or store its results.
//
// Entry functions are ordinary script functions named "<entry>::initialize"
// and "<entry>::update"; Begin opens one and drops its argument.
//
// Header-only.
#pragma once
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/script/mudd_writer.h"

namespace testsupport {

// Script cell types of the static cells.
constexpr uint16_t kItemCellInteger = 1;
constexpr uint16_t kItemCellBoolean = 2;
constexpr uint16_t kItemCellFloat = 3;
constexpr uint16_t kItemCellNative = 6;
// An array cell: its value the count, its elements the cells after it.
constexpr uint16_t kItemCellArray = 7;

inline uint32_t ItemScriptFloatBits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// A seed of the global generator whose next value is exactly 1.0 (the new
// state's top half 0xFFFF).
inline int32_t SeedForRandomOne()
{
    // The inverse of the multiplier modulo 2^32, by Newton's iteration.
    uint32_t inverse = 69069u;
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - 69069u * inverse;
    return static_cast<int32_t>((0xFFFF0000u - 1u) * inverse);
}

class ItemScriptProgram {
public:
    using Arguments = std::function<void(MuddWriter&)>;

    // The native's cell (declared on first use).
    uint16_t Native(const std::string& name)
    {
        auto found = m_natives.find(name);
        if (found != m_natives.end())
            return found->second;
        const uint16_t nameIndex = writer.Name(name);
        const uint16_t cell = writer.Cell(MuddCell{0, kItemCellNative});
        writer.Symbol(nameIndex, cell, 0).ListEntry(3, nameIndex);
        m_natives[name] = cell;
        return cell;
    }
    // A named global cell of the given type, zero to start with.
    uint16_t Global(const std::string& name, uint16_t type, uint32_t value = 0)
    {
        const uint16_t cell = writer.Cell(MuddCell{value, type});
        writer.Symbol(writer.Name(name), cell, 0);
        m_globals[name] = cell;
        return cell;
    }
    uint16_t GlobalCell(const std::string& name) const { return m_globals.at(name); }

    // Opens a function; its argument (the entry's integer, the step's dt)
    // is dropped, or with `keep` stored in the global "dt".
    ItemScriptProgram& Begin(const std::string& name, bool keep = false)
    {
        writer.BeginFunction(name);
        if (keep) {
            writer.Op(kOpPushAddr, GlobalOrMake("dt", kItemCellFloat)).Op(kOpAssign, 1);
        } else {
            writer.Op(kOpAssign, 0);
        }
        return *this;
    }
    // Calls the native with the arguments pushed by `arguments`; its
    // results are dropped.
    ItemScriptProgram& Call(const std::string& native, const Arguments& arguments = {})
    {
        writer.Op(kOpMark).Op(kOpMark);
        if (arguments)
            arguments(writer);
        writer.Op(kOpCallNative, Native(native)).Op(kOpAssign, 0);
        return *this;
    }
    // Calls the native and stores its results in the named globals.
    ItemScriptProgram& Store(const std::string& native, const std::vector<std::string>& globals,
                             const Arguments& arguments = {})
    {
        writer.Op(kOpMark).Op(kOpMark);
        if (arguments)
            arguments(writer);
        writer.Op(kOpCallNative, Native(native));
        for (const std::string& global : globals)
            writer.Op(kOpPushAddr, m_globals.at(global));
        writer.Op(kOpAssign, static_cast<uint16_t>(globals.size()));
        return *this;
    }
    // Adds 1 to an integer global.
    ItemScriptProgram& Count(const std::string& global)
    {
        const uint16_t cell = GlobalOrMake(global, kItemCellInteger);
        writer.Op(kOpMark).Op(kOpLoad, cell).Op(kOpPush1).Op(kOpAdd).Op(kOpPushAddr, cell).Op(kOpAssign1);
        return *this;
    }
    // Returns nothing, or the values `results` pushes.
    ItemScriptProgram& Return(const Arguments& results = {})
    {
        if (results)
            results(writer);
        writer.Op(kOpReturn);
        return *this;
    }

    std::vector<uint8_t> Build() const { return writer.Build(); }

    MuddWriter writer;

private:
    uint16_t GlobalOrMake(const std::string& name, uint16_t type)
    {
        auto found = m_globals.find(name);
        return found != m_globals.end() ? found->second : Global(name, type);
    }

    std::map<std::string, uint16_t> m_natives;
    std::map<std::string, uint16_t> m_globals;
};

// Argument pushers.
inline ItemScriptProgram::Arguments Floats(std::vector<float> values)
{
    return [values](MuddWriter& w) {
        for (float v : values)
            w.PushFloat(v);
    };
}
inline ItemScriptProgram::Arguments Ints(std::vector<int32_t> values)
{
    return [values](MuddWriter& w) {
        for (int32_t v : values)
            w.Op32(kOpPushInt, static_cast<uint32_t>(v));
    };
}

}  // namespace testsupport
