// The hashed, sorted index over a program's symbol records. The records are
// sorted in place into buckets by (stored name hash AND mask), and within a
// bucket by name in descending order; the bucket table holds mask + 2
// pointers into the records, entry b being the start of bucket b and the last
// the end of the array, which is also the not-found answer.
//
// Buckets use the hash stored in the image beside each name, lookups the hash
// of the name looked for: a stored hash that does not match its name makes
// the symbol unfindable. The index is built once per load and then only read.
#pragma once
#include <cstdint>

#include "qmgl/script/script_vector.h"
#include "qmgl/script/module/script_text_view.h"

namespace qmgl {

// Kind of a symbol that names a function.
constexpr uint32_t kScriptSymbolFunction = 1;

struct S_SCRIPT_SYMBOL {
    uint32_t kind;
    uint16_t cellIndex;
    uint16_t nameIndex;
};
static_assert(sizeof(S_SCRIPT_SYMBOL) == 8);

// A name of the image: its text (zero-terminated in the image), its length
// and the hash stored beside it.
struct S_SCRIPT_NAME {
    const char* text;
    uint64_t length;
    uint32_t hash;
};

class CScriptNameIndex {
public:
    explicit CScriptNameIndex(IMemoryAllocator* allocator) : m_buckets(allocator) {}

    // Sorts the records and fills the bucket table. False when the table
    // cannot be allocated or a record names no name (the index is then empty).
    bool Build(S_SCRIPT_SYMBOL* symbols, uint64_t symbolCount, const S_SCRIPT_NAME* names,
               uint64_t nameCount);
    // The record named `name`, End() when it is not in the index, or null
    // while nothing has been built.
    const S_SCRIPT_SYMBOL* Find(uint32_t hash, CScriptTextView name, const S_SCRIPT_NAME* names) const;

    uint32_t GetMask() const { return m_mask; }
    uint64_t GetTableSize() const { return m_buckets.Size(); }
    const S_SCRIPT_SYMBOL* End() const { return m_buckets.Empty() ? nullptr : m_buckets[m_buckets.Size() - 1]; }
    void Release();

private:
    uint32_t m_mask = 0;
    CScriptVector<S_SCRIPT_SYMBOL*> m_buckets;
};

}  // namespace qmgl
