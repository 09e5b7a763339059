#include "qmgl/script/script_variable_cell.h"

#include <cstring>

#include "qmgl/script/script_execution_context.h"
#include "qmgl/script/script_value.h"
#include "qmgl/script/script_variable.h"

namespace qmgl {
namespace {

uint32_t CellFloatBits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

float BitsFloat(uint32_t bits)
{
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

bool IsAggregate(uint16_t type)
{
    return type == kScriptCellArray || type == kScriptCellStructure;
}

}  // namespace

bool CScriptVariableCell::GetStackInt(const S_SCRIPT_CELL& cell, int32_t* value)
{
    if (cell.type != kScriptTagInteger)
        return false;
    *value = static_cast<int32_t>(cell.value);
    return true;
}

bool CScriptVariableCell::GetStackFloat(const S_SCRIPT_CELL& cell, float* value)
{
    if (cell.type != kScriptTagFloat)
        return false;
    *value = BitsFloat(cell.value);
    return true;
}

bool CScriptVariableCell::GetStackBool(const S_SCRIPT_CELL& cell, uint8_t* value)
{
    if (cell.type != kScriptTagBoolean)
        return false;
    *value = static_cast<uint8_t>(cell.value);
    return true;
}

void CScriptVariableCell::SetStackInt(S_SCRIPT_CELL* cell, int32_t value)
{
    cell->value = static_cast<uint32_t>(value);
    cell->type = kScriptTagInteger;
}

void CScriptVariableCell::SetStackFloat(S_SCRIPT_CELL* cell, float value)
{
    cell->value = CellFloatBits(value);
    cell->type = kScriptTagFloat;
}

void CScriptVariableCell::SetStackBool(S_SCRIPT_CELL* cell, uint8_t value)
{
    cell->value = (cell->value & 0xFFFFFF00u) | value;
    cell->type = kScriptTagBoolean;
}

bool CScriptVariableCell::GetInt(const S_SCRIPT_CELL& cell, int32_t* value)
{
    if (cell.type != kScriptCellInteger)
        return false;
    *value = static_cast<int32_t>(cell.value);
    return true;
}

bool CScriptVariableCell::GetBool(const S_SCRIPT_CELL& cell, uint8_t* value)
{
    if (cell.type != kScriptCellBoolean)
        return false;
    *value = static_cast<uint8_t>(cell.value);
    return true;
}

bool CScriptVariableCell::GetFloat(const S_SCRIPT_CELL& cell, float* value)
{
    if (cell.type != kScriptCellFloat)
        return false;
    *value = BitsFloat(cell.value);
    return true;
}

bool CScriptVariableCell::GetArrayCount(const S_SCRIPT_CELL& cell, uint16_t* count)
{
    if (cell.type != kScriptCellArray)
        return false;
    *count = static_cast<uint16_t>(cell.value);
    return true;
}

bool CScriptVariableCell::GetStructSize(const S_SCRIPT_CELL& cell, uint16_t* size)
{
    if (cell.type != kScriptCellStructure)
        return false;
    *size = static_cast<uint16_t>(cell.value);
    return true;
}

bool CScriptVariableCell::SetInt(S_SCRIPT_CELL* cell, int32_t value)
{
    if (cell->type != kScriptCellInteger)
        return false;
    cell->value = static_cast<uint32_t>(value);
    return true;
}

bool CScriptVariableCell::SetBool(S_SCRIPT_CELL* cell, uint8_t value)
{
    if (cell->type != kScriptCellBoolean)
        return false;
    cell->value = (cell->value & 0xFFFFFF00u) | value;
    return true;
}

bool CScriptVariableCell::SetFloat(S_SCRIPT_CELL* cell, float value)
{
    if (cell->type != kScriptCellFloat)
        return false;
    cell->value = CellFloatBits(value);
    return true;
}

void CScriptVariableCell::MakeNativeFunction(S_SCRIPT_CELL* cell, uint16_t space, uint16_t nativeIndex)
{
    cell->value = MakeScriptAddress(space, nativeIndex);
    cell->type = kScriptCellNativeFunction;
}

bool CScriptVariableCell::Load(const S_SCRIPT_CELL& variable, uint32_t address, S_SCRIPT_CELL* stackCell)
{
    S_SCRIPT_CELL cell{variable.value, 0, 0};
    switch (variable.type) {
    case kScriptCellInteger:
        cell.type = kScriptTagInteger;
        break;
    case kScriptCellBoolean:
        cell.value = variable.value & 0xFF;
        cell.type = kScriptTagBoolean;
        break;
    case kScriptCellFloat:
        cell.type = kScriptTagFloat;
        break;
    case kScriptCellString:
        cell.type = kScriptTagString;
        break;
    case kScriptCellFunction:
        cell.type = kScriptTagFunction;
        break;
    case kScriptCellNativeFunction:
        // The native index is numbered in the space the variable lies in.
        cell.value = (variable.value & 0xFFFF0000u) | ScriptAddressSpace(address);
        cell.type = kScriptTagNative;
        break;
    case kScriptCellArray:
    case kScriptCellStructure:
        cell.value = address;
        cell.type = kScriptTagAddress;
        break;
    default:
        return false;
    }
    *stackCell = cell;
    return true;
}

bool CScriptVariableCell::Store(S_SCRIPT_CELL* destination, const S_SCRIPT_STORE_RECORD& record)
{
    return StoreAt(destination, record, 0);
}

bool CScriptVariableCell::StoreAt(S_SCRIPT_CELL* destination, const S_SCRIPT_STORE_RECORD& record, uint32_t depth)
{
    S_SCRIPT_CELL stored = *destination;
    const S_SCRIPT_CELL& cell = record.cell;
    switch (destination->type) {
    case kScriptCellInteger:
        if (cell.type != kScriptTagInteger)
            return false;
        stored.value = cell.value;
        break;
    case kScriptCellBoolean:
        if (cell.type != kScriptTagBoolean)
            return false;
        stored.value = cell.value;
        break;
    case kScriptCellFloat:
        if (cell.type != kScriptTagFloat)
            return false;
        stored.value = cell.value;
        break;
    case kScriptCellString:
        if (cell.type != kScriptTagString)
            return false;
        // The string keeps its index and is renumbered to the producing space.
        stored.value = (cell.value & 0xFFFF0000u) | record.originSpace;
        break;
    case kScriptCellFunction:
        if (cell.type != kScriptTagFunction)
            return false;
        stored.value = cell.value;
        break;
    case kScriptCellNativeFunction:
        if (cell.type != kScriptTagNative)
            return false;
        stored.value = cell.value;
        break;
    case kScriptCellReferenceSlot:
    case kScriptCellIndirectSlot:
        if (cell.type != kScriptTagAddress)
            return false;
        stored.value = cell.value;
        stored.type = destination->type == kScriptCellReferenceSlot ? kScriptCellRelative : kScriptCellIndirect;
        break;
    case kScriptCellStructure:
        if (!AssignStructAt(destination, record, depth))
            return false;
        break;
    default:
        return false;
    }
    if (record.context == nullptr || !record.context->StoreReference(stored, record.address))
        return false;
    *destination = stored;
    return true;
}

bool CScriptVariableCell::AssignStruct(S_SCRIPT_CELL* destination, const S_SCRIPT_STORE_RECORD& record)
{
    return AssignStructAt(destination, record, 0);
}

bool CScriptVariableCell::AssignStructAt(S_SCRIPT_CELL* destination, const S_SCRIPT_STORE_RECORD& record,
                                         uint32_t depth)
{
    CScriptExecutionContext* context = record.context;
    // Structures inside structures recurse; a nesting deeper than any
    // program needs is refused instead of exhausting the thread's stack.
    if (context == nullptr || depth >= kScriptStructNestingLimit || record.cell.type != kScriptTagAddress)
        return false;
    const uint32_t sourceAddress = record.cell.value;
    S_SCRIPT_CELL source{};
    uint16_t sourceSize = 0;
    uint16_t destinationSize = 0;
    if (!context->ResolveReference(sourceAddress, &source) || !GetStructSize(source, &sourceSize) ||
        !GetStructSize(*destination, &destinationSize))
        return false;
    uint32_t i = 0;
    uint32_t j = 0;
    while (j < sourceSize && i < destinationSize) {
        S_SCRIPT_CELL member{};
        uint32_t memberAddress = 0;
        if (!Member(context, *destination, record.address, static_cast<uint16_t>(i), &member, &memberAddress))
            return false;
        const uint32_t occupation = Occupation(member);
        if (IsScriptReferenceType(member.type) &&
            !Follow(context, member, memberAddress, &member, &memberAddress))
            return false;
        S_SCRIPT_CELL from{};
        uint32_t fromAddress = 0;
        if (!Member(context, source, sourceAddress, static_cast<uint16_t>(j), &from, &fromAddress))
            return false;
        S_SCRIPT_CELL value{};
        if (!Load(from, fromAddress, &value))
            return false;
        const S_SCRIPT_STORE_RECORD memberRecord{value, context, memberAddress, ScriptAddressSpace(fromAddress)};
        if (!StoreAt(&member, memberRecord, depth + 1))
            return false;
        i += occupation;
        j += Occupation(from);
    }
    return true;
}

bool CScriptVariableCell::Follow(CScriptExecutionContext* context, const S_SCRIPT_CELL& cell, uint32_t address,
                                 S_SCRIPT_CELL* finalCell, uint32_t* finalAddress)
{
    S_SCRIPT_CELL current = cell;
    uint32_t at = address;
    // Iterative and bounded: a self-reference or a long chain in a program
    // file fails the operation instead of looping or recursing for ever.
    for (uint32_t step = 0; step <= kScriptFollowLimit; ++step) {
        S_SCRIPT_CELL next{};
        uint32_t nextAddress = 0;
        switch (current.type) {
        case kScriptCellExternal:
            if (context == nullptr ||
                !context->ResolveImport(ScriptAddressSpace(at), static_cast<uint16_t>(current.value), &next,
                                        &nextAddress))
                return false;
            break;
        case kScriptCellRelative: {
            uint16_t space = 0;
            if (context == nullptr || !context->ResolveReferenceFrom(ScriptAddressSpace(at), current.value, &next, &space))
                return false;
            nextAddress = MakeScriptAddress(space, ScriptAddressIndex(current.value));
            break;
        }
        case kScriptCellIndirect:
            if (context == nullptr || !context->ResolveReference(current.value, &next))
                return false;
            nextAddress = current.value;
            break;
        default:
            *finalCell = current;
            *finalAddress = at;
            return true;
        }
        current = next;
        at = nextAddress;
    }
    return false;
}

bool CScriptVariableCell::ElementAddress(const S_SCRIPT_CELL& array, uint32_t arrayAddress, uint16_t index,
                                         uint32_t* address)
{
    uint16_t count = 0;
    if (!GetArrayCount(array, &count) || index >= count || ScriptAddressIndex(arrayAddress) == kScriptNoIndex)
        return false;
    *address = MakeScriptAddress(ScriptAddressSpace(arrayAddress),
                                 static_cast<uint16_t>(ScriptAddressIndex(arrayAddress) + index + 1));
    return true;
}

bool CScriptVariableCell::Element(CScriptExecutionContext* context, const S_SCRIPT_CELL& array,
                                  uint32_t arrayAddress, uint16_t index, S_SCRIPT_CELL* element, uint32_t* address)
{
    uint32_t at = 0;
    S_SCRIPT_CELL cell{};
    if (!ElementAddress(array, arrayAddress, index, &at) || context == nullptr || !context->ResolveReference(at, &cell))
        return false;
    *element = cell;
    *address = at;
    return true;
}

bool CScriptVariableCell::MemberAddress(const S_SCRIPT_CELL& structure, uint32_t structAddress, uint16_t offset,
                                        uint32_t* address)
{
    uint16_t size = 0;
    if (!GetStructSize(structure, &size) || offset >= size || ScriptAddressIndex(structAddress) == kScriptNoIndex)
        return false;
    *address = MakeScriptAddress(ScriptAddressSpace(structAddress),
                                 static_cast<uint16_t>(ScriptAddressIndex(structAddress) + offset + 1));
    return true;
}

bool CScriptVariableCell::Member(CScriptExecutionContext* context, const S_SCRIPT_CELL& structure,
                                 uint32_t structAddress, uint16_t offset, S_SCRIPT_CELL* member, uint32_t* address)
{
    uint32_t at = 0;
    S_SCRIPT_CELL cell{};
    if (!MemberAddress(structure, structAddress, offset, &at) || context == nullptr ||
        !context->ResolveReference(at, &cell))
        return false;
    *member = cell;
    *address = at;
    return true;
}

uint32_t CScriptVariableCell::Occupation(const S_SCRIPT_CELL& member)
{
    return IsAggregate(member.type) ? (member.value & 0xFFFF) + 1 : 1;
}

bool CScriptVariableCell::VariableToValue(CScriptExecutionContext* context, const S_SCRIPT_CELL& variable,
                                          uint32_t address, CScriptValue* value)
{
    switch (variable.type) {
    case kScriptCellInteger:
        value->SetInt(static_cast<int32_t>(variable.value));
        return true;
    case kScriptCellBoolean:
        value->SetBool(static_cast<uint8_t>(variable.value));
        return true;
    case kScriptCellFloat:
        value->SetFloat(BitsFloat(variable.value));
        return true;
    case kScriptCellString: {
        const S_SCRIPT_STRING* record = context != nullptr ? context->GetStringRecord(variable.value) : nullptr;
        if (record == nullptr)
            return false;
        value->SetString(record);
        return true;
    }
    case kScriptCellArray:
    case kScriptCellStructure:
        value->SetAddress(&address);
        return true;
    default:
        return false;
    }
}

bool CScriptVariableCell::StackCellToValue(CScriptExecutionContext* context, const S_SCRIPT_CELL& cell,
                                           CScriptValue* value)
{
    switch (cell.type) {
    case kScriptTagInteger:
        value->SetInt(static_cast<int32_t>(cell.value));
        return true;
    case kScriptTagFloat:
        value->SetFloat(BitsFloat(cell.value));
        return true;
    case kScriptTagBoolean:
        value->SetBool(static_cast<uint8_t>(cell.value));
        return true;
    case kScriptTagString: {
        const S_SCRIPT_STRING* record = context != nullptr ? context->GetStringRecord(cell.value) : nullptr;
        if (record == nullptr)
            return false;
        value->SetString(record);
        return true;
    }
    case kScriptTagAddress: {
        S_SCRIPT_CELL variable{};
        if (context == nullptr || !context->ResolveReference(cell.value, &variable))
            return false;
        S_SCRIPT_CELL target{};
        uint32_t targetAddress = 0;
        switch (variable.type) {
        case kScriptCellExternal:
            return Follow(context, variable, cell.value, &target, &targetAddress) &&
                   VariableToValue(context, target, targetAddress, value);
        case kScriptCellRelative:
        case kScriptCellIndirect:
            if (!Follow(context, variable, cell.value, &target, &targetAddress))
                return false;
            value->SetAddress(&targetAddress);
            return true;
        default:
            return VariableToValue(context, variable, cell.value, value);
        }
    }
    default:
        return false;
    }
}

bool CScriptVariableCell::StructToValues(CScriptExecutionContext* context, const S_SCRIPT_CELL& structure,
                                         uint32_t address, CScriptValue* values)
{
    uint16_t size = 0;
    if (!GetStructSize(structure, &size) || ScriptAddressIndex(address) == kScriptNoIndex)
        return false;
    uint32_t written = 0;
    for (uint32_t offset = 0; offset < size;) {
        S_SCRIPT_CELL member{};
        uint32_t memberAddress = 0;
        if (!Member(context, structure, address, static_cast<uint16_t>(offset), &member, &memberAddress) ||
            !VariableToValue(context, member, memberAddress, &values[written]))
            return false;
        ++written;
        offset += Occupation(member);
    }
    return true;
}

bool CScriptVariableCell::StructToVariables(CScriptExecutionContext* context, const S_SCRIPT_CELL& structure,
                                            uint32_t address, CScriptVariable* variables)
{
    uint16_t size = 0;
    if (!GetStructSize(structure, &size) || ScriptAddressIndex(address) == kScriptNoIndex)
        return false;
    uint32_t written = 0;
    for (uint32_t offset = 0; offset < size;) {
        S_SCRIPT_CELL member{};
        uint32_t memberAddress = 0;
        if (!Member(context, structure, address, static_cast<uint16_t>(offset), &member, &memberAddress))
            return false;
        variables[written++] = CScriptVariable(memberAddress, context);
        offset += Occupation(member);
    }
    return true;
}

uint16_t CScriptVariableCell::StructMemberCount(CScriptExecutionContext* context, const S_SCRIPT_CELL& structure,
                                                uint32_t address)
{
    uint16_t size = 0;
    if (!GetStructSize(structure, &size))
        return 0;
    uint16_t count = 0;
    for (uint32_t offset = 0; offset < size;) {
        S_SCRIPT_CELL member{};
        uint32_t memberAddress = 0;
        if (!Member(context, structure, address, static_cast<uint16_t>(offset), &member, &memberAddress))
            return 0;
        ++count;
        offset += Occupation(member);
    }
    return count;
}

bool CScriptVariableCell::VariableToHandle(CScriptExecutionContext* context, const S_SCRIPT_CELL& variable,
                                           uint32_t address, CScriptVariable* handle)
{
    const CScriptVariable made(address, context);
    bool written = true;
    switch (variable.type) {
    case kScriptCellInteger:
        written = made.SetInt(static_cast<int32_t>(variable.value));
        break;
    case kScriptCellBoolean:
        written = made.SetBool(static_cast<uint8_t>(variable.value));
        break;
    case kScriptCellFloat:
        written = made.SetFloat(BitsFloat(variable.value));
        break;
    case kScriptCellArray:
    case kScriptCellStructure:
        break;
    default:
        return false;
    }
    if (!written)
        return false;
    *handle = made;
    return true;
}

bool CScriptVariableCell::MatchesImport(CScriptExecutionContext* context, uint16_t expectedType,
                                        const S_SCRIPT_CELL& candidate, uint32_t address)
{
    S_SCRIPT_CELL cell = candidate;
    uint32_t at = address;
    if (IsScriptReferenceType(cell.type) && !Follow(context, candidate, address, &cell, &at))
        return false;
    switch (expectedType) {
    case kScriptCellInteger:
    case kScriptCellBoolean:
    case kScriptCellFloat:
    case kScriptCellString:
    case kScriptCellArray:
    case kScriptCellStructure:
        return cell.type == expectedType;
    case kScriptCellNativeFunction:
        return cell.type == kScriptCellFunction || cell.type == kScriptCellNativeFunction;
    default:
        return false;
    }
}

}  // namespace qmgl
