// The public program handle {allocator, module}: created for a machine,
// loaded once from a compiled image, then asked for functions and name lists.
// Also the version stamp that opens every compiled script image: one length
// byte, then the stamp text. Readers compare the text up to its first zero byte.
#pragma once
#include <cstdint>

namespace qmgl {

class COutputStream;
class CScriptInputStream;
class CScriptMachine;
class CScriptModule;
class CScriptSymbol;
class CScriptTextView;
class IMemoryAllocator;

struct S_SCRIPT_PROGRAM_PARAMETERS {
    IMemoryAllocator* allocator;
    const CScriptMachine* machine;
    IMemoryAllocator* secondAllocator = nullptr;  // none: the first
    uint64_t reserved[2] = {0, 0};                // passed through to the module
    uint8_t growable = 0;                         // bit 0
    // The script allocator and the default machine (none is ever set).
    S_SCRIPT_PROGRAM_PARAMETERS();
    explicit S_SCRIPT_PROGRAM_PARAMETERS(const CScriptMachine* from);
};

// The only stamp a program may carry.
inline constexpr char kScriptVersionStamp[] = "2011-04-29T14:26:48+0900";
constexpr uint32_t kScriptVersionStampLength = sizeof(kScriptVersionStamp) - 1;
// A stamp field longer than this is refused before anything is allocated.
constexpr uint32_t kScriptMaximumStampLength = 128;

class CScriptProgram {
public:
    explicit CScriptProgram(IMemoryAllocator* allocator) : m_allocator(allocator) {}

    // Null when the parameters name no machine or the body cannot be built.
    static CScriptProgram* Create(const S_SCRIPT_PROGRAM_PARAMETERS& parameters);
    // The default parameters: null, since no default machine exists.
    static CScriptProgram* Create();
    // Builds a body into an empty handle with the parameters' allocator.
    static bool Initialize(CScriptProgram* program, const S_SCRIPT_PROGRAM_PARAMETERS& parameters);
    static void Release(CScriptProgram* program);
    static void Destroy(CScriptProgram* program);

    // Reads a compiled image through the stream into the body.
    bool Load(CScriptInputStream* stream);
    // A function symbol whose cell lies among the static cells; marked valid.
    bool FindFunction(CScriptSymbol* symbol, const char* name) const;
    bool FindFunction(CScriptSymbol* symbol, const char* name, uint32_t hash) const;
    bool LookupFunction(CScriptSymbol* symbol, const char* name) const { return FindFunction(symbol, name); }
    bool LookupFunction(CScriptSymbol* symbol, const char* name, uint32_t hash) const
    {
        return FindFunction(symbol, name, hash);
    }
    uint16_t GetStaticCellCount() const;
    // Views into the loaded image; the caller sizes the array by the count.
    void GetNameList1(CScriptTextView* views) const;
    void GetNameList2(CScriptTextView* views) const;
    void GetNameList3(CScriptTextView* views) const;
    uint64_t GetNameList1Count() const;
    uint64_t GetNameList2Count() const;
    uint64_t GetNameList3Count() const;
    void GetUnresolvedImports(const char** names) const;
    uint64_t GetUnresolvedImportCount() const;

    CScriptModule* GetBody() const { return m_body; }
    IMemoryAllocator* GetAllocator() const { return m_allocator; }

    // Reads the stamp section; true when its text matches. The temporary
    // buffer comes from `allocator` and is freed in every case.
    static bool CheckVersionStamp(IMemoryAllocator* allocator, CScriptInputStream* stream);
    // Writes the length byte and the stamp; true when all of it was written.
    static bool WriteVersionStamp(IMemoryAllocator* allocator, COutputStream* stream);
    // Bytes the stamp section takes in a well-formed image (25).
    static uint32_t GetVersionStampSize() { return 1 + kScriptVersionStampLength; }
    static bool GetVersionStamp(CScriptTextView* view);

private:
    IMemoryAllocator* m_allocator;
    CScriptModule* m_body = nullptr;
};

}  // namespace qmgl
