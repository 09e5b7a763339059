// Reading a shader file image: header, layout conversion, and the checks of
// every offset and list against the image.
//
// Layouts: "0001" (220-byte header), "0002" (232), "0003" (256) and the
// library format "0117" (184, 8-byte pass entries). The body of an older
// layout moves up by g = 256 - header size; the shifted offset fields gain g
// (0 stays 0), pass binding lists and their name offsets gain g once per
// list even when several pass entries share it. A library file gets a new
// 16-byte pass table behind the body.
#include <cstddef>
#include <cstring>
#include <new>

#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/file_system.h"
#include "qmgl/core/file/stream/input_stream.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/shader/shader_file.h"
#include "qmgl/shader/shader_tags.h"

namespace qmgl {
namespace {

static_assert(offsetof(S_SHADER_FILE_HEADER, parameterMask) == 64);
static_assert(offsetof(S_SHADER_FILE_HEADER, nameOffset) == 116);
static_assert(offsetof(S_SHADER_FILE_HEADER, passTable) == 148);
static_assert(offsetof(S_SHADER_FILE_HEADER, programBlockOffset) == 176);
static_assert(offsetof(S_SHADER_FILE_HEADER, hullProgramTable) == 208);
static_assert(offsetof(S_SHADER_FILE_HEADER, computeProgramTable) == 228);
static_assert(offsetof(S_SHADER_FILE_HEADER, reserved) == 232);

// Bytes every layout's header has.
constexpr uint32_t kCommonHeaderBytes = 184;
// Reserved header bytes set to all ones for files older than "0003".
constexpr uint32_t kReservedOnesBegin = 232;
constexpr uint32_t kReservedOnesEnd = 252;
// Pass entries of a library file in its body.
constexpr uint32_t kLibraryPassBytes = 8;
// Limits that keep a bad header from asking for absurd blocks: the image
// (header and body) and the pass-entry count, whose product of option
// counts would otherwise wrap.
constexpr uint64_t kMaxImageBytes = 256ull << 20;
constexpr uint64_t kMaxPassEntries = 1ull << 20;
// Alignment of the tables read in place, and of the library's new pass table.
constexpr uint32_t kShaderTableAlignment = 4;
constexpr uint64_t kLibraryTableAlignment = 16;
// Bit of the parameter mask that a kind-1 file may not set.
constexpr uint64_t kRefusedKindMaskBit = 1ull << 35;
constexpr uint16_t kRefusedKind = 1;
// Marks a binding-list name offset as visited during the shift.
constexpr uint32_t kShiftMark = 0x80000000u;
// Parameter defaults block: header bytes, and the bytes of one entry.
constexpr uint64_t kDefaultsHeaderBytes = 24;
constexpr uint64_t kDefaultsEntryBytes = 40;
// Accessory entry bytes before its attributes, and per attribute.
constexpr uint64_t kAccessoryHeadBytes = 12;
constexpr uint64_t kAccessoryAttributeBytes = 8;

uint32_t HeaderSizeOf(uint32_t magic, uint32_t version)
{
    if (magic == kShaderFileMagic) {
        switch (version) {
        case kShaderFileVersion1: return 220;
        case kShaderFileVersion2: return 232;
        case kShaderFileVersion3: return 256;
        default: return 0;
        }
    }
    if (magic == kShaderLibraryMagic && version == kShaderLibraryVersion)
        return kCommonHeaderBytes;
    return 0;
}

uint64_t PassEntryCountOf(const S_SHADER_FILE_HEADER& header)
{
    uint64_t count = header.passCount;
    for (uint32_t n : header.optionCounts) {
        count *= n != 0 ? n : 1;
        if (count > kMaxPassEntries)
            return kMaxPassEntries + 1;
    }
    return count;
}

// The body is [256, end): the header and anything behind the body are no
// place for a table.
struct BodyRange {
    uint64_t end;
    bool Holds(uint64_t offset, uint64_t bytes) const
    {
        return offset >= kShaderFileHeaderSize && offset <= end && bytes <= end - offset;
    }
    // A NUL-terminated string starting at `offset` inside the body.
    bool HoldsString(const uint8_t* image, uint64_t offset) const
    {
        return Holds(offset, 1) && std::memchr(image + offset, 0, end - offset) != nullptr;
    }
};

uint32_t ReadShaderLe32(const uint8_t* at)
{
    uint32_t value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

void Store32(uint8_t* at, uint32_t value) { std::memcpy(at, &value, sizeof(value)); }

// Program tables in stage order: (count, table offset).
void ProgramTables(const S_SHADER_FILE_HEADER& header, uint32_t counts[kShaderFileStages],
                   uint32_t tables[kShaderFileStages])
{
    const uint32_t c[kShaderFileStages] = {header.vertexProgramCount, header.pixelProgramCount,
                                           header.hullProgramCount,   header.domainProgramCount,
                                           header.geometryProgramCount, header.computeProgramCount};
    const uint32_t t[kShaderFileStages] = {header.vertexProgramTable, header.pixelProgramTable,
                                           header.hullProgramTable,   header.domainProgramTable,
                                           header.geometryProgramTable, header.computeProgramTable};
    for (uint32_t n = 0; n < kShaderFileStages; ++n) {
        counts[n] = c[n];
        tables[n] = t[n];
    }
}

// Checks of the header's extents before anything is allocated.
bool HeaderExtentsFit(const S_SHADER_FILE_HEADER& header, const BodyRange& body, uint64_t passEntries, bool library)
{
    for (uint32_t n = 0; n < kShaderOptionDimensions; ++n) {
        const uint32_t offset = header.optionTables[n];
        if (offset == 0)
            continue;
        // Only the state blocks have a size known here.
        const uint64_t bytes = n + 1 == kShaderOptionDimensions
                                   ? static_cast<uint64_t>(header.optionCounts[n] != 0 ? header.optionCounts[n] : 1) *
                                         header.stateBlockSize
                                   : 0;
        if (!body.Holds(offset, bytes))
            return false;
    }
    // Shaders index the pass and program tables in place: they must be aligned.
    if (passEntries > 0 &&
        (header.passTable % kShaderTableAlignment != 0 ||
         !body.Holds(header.passTable, passEntries * (library ? kLibraryPassBytes : sizeof(S_SHADER_PASS)))))
        return false;
    uint32_t counts[kShaderFileStages];
    uint32_t tables[kShaderFileStages];
    ProgramTables(header, counts, tables);
    for (uint32_t n = 0; n < kShaderFileStages; ++n) {
        if (counts[n] != 0 && (tables[n] % kShaderTableAlignment != 0 ||
                               !body.Holds(tables[n], static_cast<uint64_t>(counts[n]) * sizeof(S_SHADER_PROGRAM_ENTRY))))
            return false;
    }
    if (header.accessoryCount != 0 && !body.Holds(header.accessoryTable, 4ull * header.accessoryCount))
        return false;
    if (header.dataSize != 0 && !body.Holds(header.dataOffset, header.dataSize))
        return false;
    if (header.defaultsOffset != 0 && !body.Holds(header.defaultsOffset, kDefaultsHeaderBytes))
        return false;
    // Without a name string the inline name must end inside its 32 bytes.
    if (header.nameOffset == 0)
        return std::memchr(header.name, 0, sizeof(header.name)) != nullptr;
    return body.Holds(header.nameOffset, 1);
}

// Pass entries and their binding lists, before the conversion writes into
// them: every list (at its offset plus g) lies whole inside the body.
bool BindingListsFit(const uint8_t* image, const S_SHADER_FILE_HEADER& header, const BodyRange& body,
                     uint64_t passEntries, uint32_t entryBytes, uint32_t shift)
{
    for (uint64_t n = 0; n < passEntries; ++n) {
        const uint32_t list = ReadShaderLe32(image + header.passTable + n * entryBytes + 4);
        if (list == 0)
            continue;
        const uint64_t at = static_cast<uint64_t>(list) + shift;
        if (!body.Holds(at, 4))
            return false;
        uint16_t count;
        std::memcpy(&count, image + at, sizeof(count));
        if (!body.Holds(at, 4 + static_cast<uint64_t>(count) * sizeof(S_PASS_BINDING_ENTRY)))
            return false;
    }
    return true;
}

// A binding list at `list` lies whole inside the body.
bool ListFits(const uint8_t* image, const BodyRange& body, uint64_t list)
{
    if (!body.Holds(list, 4))
        return false;
    uint16_t count;
    std::memcpy(&count, image + list, sizeof(count));
    return body.Holds(list, 4 + static_cast<uint64_t>(count) * sizeof(S_PASS_BINDING_ENTRY));
}

// Every table of the converted image that later readers follow.
bool ConvertedImageFits(const uint8_t* image, const S_SHADER_FILE_HEADER& header, const BodyRange& body,
                        uint64_t passEntries)
{
    if (header.nameOffset != 0 && !body.HoldsString(image, header.nameOffset))
        return false;
    const auto* passes = reinterpret_cast<const S_SHADER_PASS*>(image + header.passTable);
    for (uint64_t n = 0; n < passEntries; ++n) {
        const uint32_t list = passes[n].bindingList;
        if (list == 0)
            continue;
        // The conversion's marks may have landed on a pass entry: check again.
        if (!ListFits(image, body, list))
            return false;
        uint16_t count;
        std::memcpy(&count, image + list, sizeof(count));
        for (uint32_t e = 0; e < count; ++e) {
            const uint32_t name = ReadShaderLe32(image + list + 4 + e * sizeof(S_PASS_BINDING_ENTRY) + 8);
            if (!body.HoldsString(image, name))
                return false;
        }
    }
    uint32_t counts[kShaderFileStages];
    uint32_t tables[kShaderFileStages];
    ProgramTables(header, counts, tables);
    for (uint32_t stage = 0; stage < kShaderFileStages; ++stage) {
        for (uint32_t n = 0; n < counts[stage]; ++n) {
            const uint8_t* entry = image + tables[stage] + n * sizeof(S_SHADER_PROGRAM_ENTRY);
            if (static_cast<uint64_t>(ReadShaderLe32(entry)) + ReadShaderLe32(entry + 4) > header.programBlockSize)
                return false;
        }
    }
    for (uint32_t n = 0; n < header.accessoryCount; ++n) {
        const uint64_t entry = static_cast<uint64_t>(header.accessoryTable) + ReadShaderLe32(image + header.accessoryTable + 4 * n);
        if (!body.Holds(entry, kAccessoryHeadBytes))
            return false;
        const uint64_t attributes = ReadShaderLe32(image + entry + 8);
        const uint64_t nameAt = entry + kAccessoryHeadBytes + attributes * kAccessoryAttributeBytes;
        if (attributes > body.end || !body.HoldsString(image, nameAt))
            return false;
    }
    if (header.defaultsOffset != 0) {
        const uint64_t block = header.defaultsOffset;
        const uint64_t count = ReadShaderLe32(image + block + 8);
        const uint64_t table = block + ReadShaderLe32(image + block + 20);
        if (count > body.end || !body.Holds(table, 4 * count))
            return false;
        for (uint64_t n = 0; n < count; ++n) {
            if (!body.Holds(table + ReadShaderLe32(image + table + 4 * n), kDefaultsEntryBytes))
                return false;
        }
    }
    return true;
}

// Moves the older layouts to the "0003" one inside the image.
void ConvertImage(uint8_t* image, S_SHADER_FILE_HEADER& header, const BodyRange& bodyRange, uint64_t passEntries,
                  uint32_t shift, bool library, uint32_t version)
{
    const uint64_t body = (static_cast<uint64_t>(header.programBlockOffset) + kLibraryTableAlignment - 1) &
                          ~(kLibraryTableAlignment - 1);
    uint8_t* oldTable = image + header.passTable;
    auto* passes = reinterpret_cast<S_SHADER_PASS*>(library ? image + body : oldTable);
    for (uint64_t n = 0; n < passEntries; ++n) {
        S_SHADER_PASS& pass = passes[n];
        if (library) {
            std::memset(&pass, 0, sizeof(pass));
            std::memcpy(&pass, oldTable + n * kLibraryPassBytes, kLibraryPassBytes);
            pass.hull = pass.domain = pass.geometry = -1;
        }
        if (library || version == kShaderFileVersion1)
            pass.compute = -1;
        if (pass.bindingList == 0)
            continue;
        // A list that no longer fits (a mark landed on its entry) is left
        // out of range, for the checks after the conversion to refuse.
        const uint64_t list = static_cast<uint64_t>(pass.bindingList) + shift;
        if (!ListFits(image, bodyRange, list)) {
            pass.bindingList = UINT32_MAX;
            continue;
        }
        pass.bindingList = static_cast<uint32_t>(list);
        // A mark may land on this very entry: work from the checked offset.
        uint16_t count;
        std::memcpy(&count, image + list, sizeof(count));
        for (uint32_t e = 0; e < count; ++e) {
            uint8_t* name = image + list + 4 + e * sizeof(S_PASS_BINDING_ENTRY) + 8;
            Store32(name, ReadShaderLe32(name) | kShiftMark);
        }
    }
    if (library)
        header.passTable = static_cast<uint32_t>(body);
    std::memset(image + kReservedOnesBegin, 0xFF, kReservedOnesEnd - kReservedOnesBegin);
    for (uint64_t n = 0; n < passEntries; ++n) {
        const uint32_t list = passes[n].bindingList;
        if (list == 0 || !ListFits(image, bodyRange, list))
            continue;
        uint16_t count;
        std::memcpy(&count, image + list, sizeof(count));
        for (uint32_t e = 0; e < count; ++e) {
            uint8_t* name = image + list + 4 + e * sizeof(S_PASS_BINDING_ENTRY) + 8;
            const uint32_t value = ReadShaderLe32(name);
            if ((value & kShiftMark) != 0)
                Store32(name, (value & ~kShiftMark) + shift);
        }
    }
    header.magic = kShaderFileMagic;
    header.version = kShaderFileVersion3;
}

// Adds the shift to a shifted field; false when it would wrap.
bool ShiftField(uint32_t& field, uint32_t shift)
{
    if (field == 0)
        return true;
    const uint64_t value = static_cast<uint64_t>(field) + shift;
    if (value > UINT32_MAX)
        return false;
    field = static_cast<uint32_t>(value);
    return true;
}

class StreamSource final : public IShaderImageSource {
public:
    explicit StreamSource(CInputStream* stream) : m_stream(stream) {}
    uint64_t Read(void* buffer, uint64_t count) override { return m_stream->Read(buffer, 0, count); }

private:
    CInputStream* m_stream;
};

class FileSource final : public IShaderImageSource {
public:
    FileSource(CFileSystem* fileSystem, uint64_t handle) : m_fileSystem(fileSystem), m_handle(handle) {}
    uint64_t Read(void* buffer, uint64_t count) override
    {
        uint64_t done = 0;
        return m_fileSystem->Read(m_handle, buffer, count, &done, false) == 0 ? done : 0;
    }

private:
    CFileSystem* m_fileSystem;
    uint64_t m_handle;
};

}  // namespace

CShaderFile* CShaderFile::ReadImage(IShaderImageSource& source, IMemoryAllocator* allocator)
{
    auto read = [&source](void* buffer, uint64_t count) { return source.Read(buffer, count); };
    if (allocator == nullptr) {
        CEngineContext* context = GetEngineContext();
        allocator = context != nullptr ? context->GetAllocator() : nullptr;
        if (allocator == nullptr)
            return nullptr;
    }
    S_SHADER_FILE_HEADER header;
    std::memset(&header, 0, sizeof(header));
    auto* raw = reinterpret_cast<uint8_t*>(&header);
    if (read(raw, kCommonHeaderBytes) != kCommonHeaderBytes)
        return nullptr;
    const uint32_t headerSize = HeaderSizeOf(header.magic, header.version);
    if (headerSize == 0)
        return nullptr;
    if (headerSize > kCommonHeaderBytes &&
        read(raw + kCommonHeaderBytes, headerSize - kCommonHeaderBytes) != headerSize - kCommonHeaderBytes)
        return nullptr;
    const bool library = header.magic == kShaderLibraryMagic;
    const uint32_t version = header.version;
    const uint32_t shift = kShaderFileHeaderSize - headerSize;
    if (shift != 0) {
        uint32_t* shifted[] = {&header.totalSize,      &header.nameOffset,       &header.passTable,
                               &header.vertexProgramTable, &header.pixelProgramTable, &header.accessoryTable,
                               &header.dataOffset,     &header.defaultsOffset,   &header.programBlockOffset};
        for (uint32_t* field : shifted) {
            if (!ShiftField(*field, shift))
                return nullptr;
        }
        for (uint32_t& table : header.optionTables) {
            if (!ShiftField(table, shift))
                return nullptr;
        }
    }
    const uint64_t blockOffset = header.programBlockOffset;
    if (blockOffset <= kShaderFileHeaderSize || blockOffset + header.programBlockSize != header.totalSize)
        return nullptr;
    const uint64_t passEntries = PassEntryCountOf(header);
    if (passEntries > kMaxPassEntries)
        return nullptr;
    // A library file's converted pass table goes right behind the body,
    // aligned for in-place use.
    const uint64_t libraryTable = (blockOffset + kLibraryTableAlignment - 1) & ~(kLibraryTableAlignment - 1);
    const uint64_t imageSize = library ? libraryTable + passEntries * sizeof(S_SHADER_PASS) : blockOffset;
    if (imageSize > kMaxImageBytes)
        return nullptr;
    const BodyRange body{blockOffset};
    if (!HeaderExtentsFit(header, body, passEntries, library))
        return nullptr;

    void* block = allocator->Allocate(sizeof(CShaderFile) - kShaderFileHeaderSize + imageSize, &kShaderTag);
    if (block == nullptr)
        return nullptr;
    CShaderFile* file = new (block) CShaderFile;
    file->m_allocator = allocator;
    file->m_imageSize = imageSize;
    file->m_programBlockInFile = blockOffset - shift;
    auto* image = const_cast<uint8_t*>(file->GetImage());
    std::memcpy(image, &header, sizeof(header));
    const uint64_t bodyBytes = blockOffset - kShaderFileHeaderSize;
    auto& fileHeader = *reinterpret_cast<S_SHADER_FILE_HEADER*>(image);
    const bool fits = read(image + kShaderFileHeaderSize, bodyBytes) == bodyBytes &&
                      BindingListsFit(image, fileHeader, body, passEntries,
                                      library ? kLibraryPassBytes : sizeof(S_SHADER_PASS), shift);
    if (fits && shift != 0)
        ConvertImage(image, fileHeader, body, passEntries, shift, library, version);
    if (!fits || !ConvertedImageFits(image, fileHeader, body, passEntries) ||
        (fileHeader.kind == kRefusedKind && (fileHeader.parameterMask & kRefusedKindMaskBit) != 0)) {
        file->~CShaderFile();
        allocator->Free(block);
        return nullptr;
    }
    file->AddReference();
    return file;
}

CShaderFile* CShaderFile::ReadFromStream(CInputStream* stream, IMemoryAllocator* allocator)
{
    if (stream == nullptr)
        return nullptr;
    StreamSource source(stream);
    return ReadImage(source, allocator);
}

CShaderFile* CShaderFile::ReadFromFile(CFileSystem* fileSystem, uint64_t handle, IMemoryAllocator* allocator)
{
    if (fileSystem == nullptr || handle == 0)
        return nullptr;
    FileSource source(fileSystem, handle);
    return ReadImage(source, allocator);
}

}  // namespace qmgl
