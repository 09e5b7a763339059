// Character::ActNameList: a kind's list of behaviour modes or act macros.
// The trees address the list's entries by index; the blackboard holds
// global ids (positions in the name tables) between tree runs. The list
// keeps each entry's id and the indices ordered by id, and converts:
//   ToLocal(id):     the index of the id; -1 stays -1; an id the list
//                    lacks gives -id - 2 (a distinct negative number)
//   ToGlobal(index): the id at the index; index < 0 gives -index - 2
//                    (undoing ToLocal), an index past the end -1.
// ActModeList and ActMacroList build from the mode and macro tables.
//
// The two arrays come from the allocator given to Assign; a list whose
// arrays cannot be had is empty. Update thread only.
#pragma once
#include <cstdint>

#include "character/act/act_name_tables.h"

namespace qmgl {
class IMemoryAllocator;
}

namespace Character {

class ActNameList {
public:
    using FindIdFunction = int32_t (*)(const ActNameView& name);

    ActNameList() = default;
    ~ActNameList() { Clear(); }
    ActNameList(const ActNameList&) = delete;
    ActNameList& operator=(const ActNameList&) = delete;

    // Rebuilds the list from names [first, end) looked up with findId.
    void Build(const ActNameView* first, const ActNameView* end, qmgl::IMemoryAllocator* allocator, FindIdFunction findId);
    // Frees the arrays; the list is empty.
    void Clear();

    static int32_t ToLocal(const ActNameList& list, int32_t id);
    static int32_t ToGlobal(const ActNameList& list, int32_t index);

    uint64_t GetCount() const { return m_count; }
    // The global id at an index (-1 when the table lacks the name).
    int32_t GetId(uint64_t index) const { return m_ids[index]; }

private:
    qmgl::IMemoryAllocator* m_allocator = nullptr;
    uint64_t m_count = 0;
    int32_t* m_ids = nullptr;
    int32_t* m_order = nullptr;
};

class ActModeList : public ActNameList {
public:
    void Assign(const ActNameView* first, const ActNameView* end, qmgl::IMemoryAllocator* allocator)
    {
        Build(first, end, allocator, &ActModeNameTable::FindId);
    }
};

class ActMacroList : public ActNameList {
public:
    void Assign(const ActNameView* first, const ActNameView* end, qmgl::IMemoryAllocator* allocator)
    {
        Build(first, end, allocator, &ActMacroNameTable::FindId);
    }
};

}  // namespace Character
