// Shared by the parameter-set and render-context tests: stage binding tables
// and program-set binding lists built in aligned storage, and a display list
// whose recorded words decode into commands.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "qmgl/device/display_list/display_list_test_rig.h"
#include "qmgl/shader/parameter/program_binding_table.h"
#include "support/device/display_list_decoder.h"

namespace shadertest {

// A stage binding table: program id and entries {location, key, count}.
class BindingTable {
public:
    BindingTable(uint64_t programId, const std::vector<qmgl::S_PROGRAM_BINDING_ENTRY>& entries)
        : m_words(2 + (entries.size() * sizeof(qmgl::S_PROGRAM_BINDING_ENTRY) + 7) / 8)
    {
        auto* table = reinterpret_cast<qmgl::S_PROGRAM_BINDING_TABLE*>(m_words.data());
        table->programId = programId;
        table->entryCount = static_cast<uint32_t>(entries.size());
        if (!entries.empty())
            std::memcpy(table + 1, entries.data(), entries.size() * sizeof(qmgl::S_PROGRAM_BINDING_ENTRY));
    }
    const qmgl::S_PROGRAM_BINDING_TABLE* Get() const
    {
        return reinterpret_cast<const qmgl::S_PROGRAM_BINDING_TABLE*>(m_words.data());
    }

private:
    std::vector<uint64_t> m_words;
};

// An entry whose key is the location with element count 1.
inline qmgl::S_PROGRAM_BINDING_ENTRY Entry(uint32_t slot, uint32_t offset, uint16_t count)
{
    const uint32_t location = qmgl::PackConstantHandle(slot, offset, count != 0 ? count : 1);
    return {location, qmgl::PackConstantHandle(slot, offset, 1), count, 0};
}
inline qmgl::S_PROGRAM_BINDING_ENTRY Unused() { return {0, 0, 0, 0}; }

// A program-set binding list: six counts then the entries of all stages.
class ProgramSetBindings {
public:
    ProgramSetBindings(const uint16_t counts[6], const std::vector<qmgl::S_PROGRAM_SET_BINDING_ENTRY>& entries)
        : m_words(3 + 2 * entries.size() + 1)
    {
        std::memcpy(m_words.data(), counts, 12);
        if (!entries.empty())
            std::memcpy(m_words.data() + 3, entries.data(), entries.size() * 8);
    }
    const qmgl::S_PROGRAM_SET_BINDINGS* Get() const
    {
        return reinterpret_cast<const qmgl::S_PROGRAM_SET_BINDINGS*>(m_words.data());
    }

private:
    std::vector<uint32_t> m_words;
};

// A display list on a device, and what was recorded since the last Take.
struct RecordedList {
    devicetest::ListRig list{devicetest::SmallListDesc(1 << 18, 1024)};
    const uint32_t* mark = nullptr;

    RecordedList() { mark = list.List().GetWritePosition(); }
    qmgl::CDisplayListContext& Context() { return list.List(); }
    std::vector<testsupport::DecodedCommand> Take()
    {
        const uint32_t* end = list.List().GetWritePosition();
        std::vector<testsupport::DecodedCommand> commands = testsupport::DecodeDisplayList(mark, end);
        mark = end;
        return commands;
    }
};

}  // namespace shadertest
