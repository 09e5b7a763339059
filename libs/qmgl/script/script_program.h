// The version stamp that opens every compiled script image: one length byte,
// then the stamp text. Readers compare the text up to its first zero byte.
#pragma once
#include <cstdint>

namespace qmgl {

class COutputStream;
class CScriptInputStream;
class CScriptTextView;
class IMemoryAllocator;

// The only stamp a program may carry.
inline constexpr char kScriptVersionStamp[] = "2011-04-29T14:26:48+0900";
constexpr uint32_t kScriptVersionStampLength = sizeof(kScriptVersionStamp) - 1;
// A stamp field longer than this is refused before anything is allocated.
constexpr uint32_t kScriptMaximumStampLength = 128;

class CScriptProgram {
public:
    // Reads the stamp section; true when its text matches. The temporary
    // buffer comes from `allocator` and is freed in every case.
    static bool CheckVersionStamp(IMemoryAllocator* allocator, CScriptInputStream* stream);
    // Writes the length byte and the stamp; true when all of it was written.
    static bool WriteVersionStamp(IMemoryAllocator* allocator, COutputStream* stream);
    // Bytes the stamp section takes in a well-formed image (25).
    static uint32_t GetVersionStampSize() { return 1 + kScriptVersionStampLength; }
    static bool GetVersionStamp(CScriptTextView* view);
};

}  // namespace qmgl
