// The program storage of a shader file (in memory, from file, created), the
// three loaders, the stage getters and the table look-ups.
#include "qmgl/shader/shader_file.h"

#include <cstring>

#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/file_system.h"
#include "qmgl/core/file/stream/input_stream.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/shader_program.h"
#include "qmgl/shader/shader_tags.h"

namespace qmgl {
namespace {

// Seek origin: from the start of the file.
constexpr int32_t kSeekFromStart = 0;

uint32_t OptionCount(uint32_t count) { return count != 0 ? count : 1; }

CShaderProgram* CreateStageProgram(CGraphicsDevice* device, uint32_t stage, const void* bytecode, size_t size)
{
    switch (stage) {
    case 0: return device->CreateVertexShader(bytecode, size);
    case 1: return device->CreatePixelShader(bytecode, size);
    case 2: return device->CreateHullShader(bytecode, size);
    case 3: return device->CreateDomainShader(bytecode, size);
    case 4: return device->CreateGeometryShader(bytecode, size);
    case 5: return device->CreateComputeShader(bytecode, size);
    default: return nullptr;
    }
}

// Reads the program block behind the image; null (nothing held) on a failed
// allocation or a short read.
void* ReadProgramBlock(CInputStream* stream, const S_SHADER_FILE_HEADER& header, IMemoryAllocator* allocator)
{
    const uint64_t size = header.programBlockSize;
    void* block = allocator->Allocate(size != 0 ? size : 1, &kShaderTag);
    if (block == nullptr)
        return nullptr;
    if (stream->Read(block, 0, size) != size) {
        allocator->Free(block);
        return nullptr;
    }
    return block;
}

IMemoryAllocator* OrDefaultAllocator(IMemoryAllocator* allocator)
{
    if (allocator != nullptr)
        return allocator;
    CEngineContext* context = GetEngineContext();
    return context != nullptr ? context->GetAllocator() : nullptr;
}

}  // namespace

const char* CShaderFile::GetName() const
{
    if (m_header.nameOffset != 0)
        return reinterpret_cast<const char*>(GetImage() + m_header.nameOffset);
    return m_header.name;
}

uint64_t CShaderFile::GetPassEntryCount() const
{
    uint64_t count = m_header.passCount;
    for (uint32_t n : m_header.optionCounts)
        count *= OptionCount(n);
    return count;
}

uint32_t CShaderFile::ComputeOptionIndex(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e, uint32_t f) const
{
    const uint32_t* n = m_header.optionCounts;
    const uint64_t inner = e + static_cast<uint64_t>(OptionCount(n[6])) *
                                   (d + static_cast<uint64_t>(OptionCount(n[5])) *
                                            (c + static_cast<uint64_t>(OptionCount(n[4])) *
                                                     (b + static_cast<uint64_t>(OptionCount(n[3])) * a)));
    return static_cast<uint32_t>(f + m_header.passCount * inner);
}

const S_SHADER_PASS* CShaderFile::GetPassEntries() const
{
    return reinterpret_cast<const S_SHADER_PASS*>(GetImage() + m_header.passTable);
}

const S_SHADER_PASS* CShaderFile::GetProgram(const uint32_t indices[kShaderOptionDimensions]) const
{
    // Indices outside the counts would address beyond the table.
    uint64_t first = 0;
    for (uint32_t n = 0; n < kShaderOptionDimensions; ++n) {
        const uint32_t count = OptionCount(m_header.optionCounts[n]);
        if (indices[n] >= count)
            return nullptr;
        first = first * count + indices[n];
    }
    if (m_header.passCount == 0)
        return nullptr;
    return GetPassEntries() + first * m_header.passCount;
}

uint32_t CShaderFile::GetProgramCount(uint32_t stage) const
{
    const uint32_t counts[kShaderFileStages] = {m_header.vertexProgramCount, m_header.pixelProgramCount,
                                                m_header.hullProgramCount,   m_header.domainProgramCount,
                                                m_header.geometryProgramCount, m_header.computeProgramCount};
    return stage < kShaderFileStages ? counts[stage] : 0;
}

const S_SHADER_PROGRAM_ENTRY* CShaderFile::ProgramEntry(uint32_t stage, uint32_t index) const
{
    const uint32_t tables[kShaderFileStages] = {m_header.vertexProgramTable, m_header.pixelProgramTable,
                                                m_header.hullProgramTable,   m_header.domainProgramTable,
                                                m_header.geometryProgramTable, m_header.computeProgramTable};
    if (stage >= kShaderFileStages || index >= GetProgramCount(stage))
        return nullptr;
    return reinterpret_cast<const S_SHADER_PROGRAM_ENTRY*>(GetImage() + tables[stage]) + index;
}

CShaderProgram** CShaderFile::CreatedTable(uint32_t stage) const
{
    return static_cast<CShaderProgram***>(m_storage)[stage];
}

CShaderProgram* CShaderFile::AcquireProgram(CGraphicsDevice* device, uint32_t stage, uint32_t index)
{
    if (HasCreatedPrograms()) {
        if (index >= GetProgramCount(stage))
            return nullptr;
        CShaderProgram* program = CreatedTable(stage)[index];
        if (program != nullptr)
            program->AddReference();
        return program;
    }
    const S_SHADER_PROGRAM_ENTRY* entry = ProgramEntry(stage, index);
    if (m_storage == nullptr || entry == nullptr || device == nullptr)
        return nullptr;
    if (m_fileHandle != 0) {
        // The entry was checked against the program block at load, and the
        // scratch buffer holds the largest program.
        if (entry->size > m_scratchSize)
            return nullptr;
        // The block's position in the file: an older layout's shifted header
        // offset would land that many bytes into the block.
        const int64_t at = static_cast<int64_t>(m_programBlockInFile) + entry->offset;
        uint64_t position = 0;
        uint64_t done = 0;
        if (m_fileSystem->Seek(m_fileHandle, at, kSeekFromStart, &position, false) != 0 ||
            m_fileSystem->Read(m_fileHandle, m_storage, entry->size, &done, false) != 0 || done != entry->size)
            return nullptr;
        return CreateStageProgram(device, stage, m_storage, entry->size);
    }
    return CreateStageProgram(device, stage, static_cast<const uint8_t*>(m_storage) + entry->offset, entry->size);
}

CVertexProgram* CShaderFile::GetVertexProgram(CGraphicsDevice* device, uint32_t index)
{
    return static_cast<CVertexProgram*>(AcquireProgram(device, 0, index));
}
CPixelProgram* CShaderFile::GetPixelProgram(CGraphicsDevice* device, uint32_t index)
{
    return static_cast<CPixelProgram*>(AcquireProgram(device, 1, index));
}
CHullProgram* CShaderFile::GetHullProgram(CGraphicsDevice* device, uint32_t index)
{
    return static_cast<CHullProgram*>(AcquireProgram(device, 2, index));
}
CDomainProgram* CShaderFile::GetDomainProgram(CGraphicsDevice* device, uint32_t index)
{
    return static_cast<CDomainProgram*>(AcquireProgram(device, 3, index));
}
CGeometryProgram* CShaderFile::GetGeometryProgram(CGraphicsDevice* device, uint32_t index)
{
    return static_cast<CGeometryProgram*>(AcquireProgram(device, 4, index));
}
CComputeProgram* CShaderFile::GetComputeProgram(CGraphicsDevice* device, uint32_t index)
{
    return static_cast<CComputeProgram*>(AcquireProgram(device, 5, index));
}

void CShaderFile::ReleasePrograms()
{
    if (m_fileHandle != 0 && m_fileSystem != nullptr)
        m_fileSystem->Close(&m_fileHandle, false);
    m_fileHandle = 0;
    if (m_storage != nullptr) {
        if (m_storageAllocator != nullptr) {
            m_storageAllocator->Free(m_storage);
        } else {
            for (uint32_t stage = 0; stage < kShaderFileStages; ++stage) {
                CShaderProgram** programs = CreatedTable(stage);
                for (uint32_t n = 0; n < GetProgramCount(stage); ++n) {
                    if (programs[n] != nullptr)
                        programs[n]->ReleaseReference();
                    programs[n] = nullptr;
                }
            }
            m_allocator->Free(m_storage);
        }
    }
    m_storage = nullptr;
    m_storageAllocator = nullptr;
    m_scratchSize = 0;
}

void CShaderFile::Destroy()
{
    ReleasePrograms();
    IMemoryAllocator* allocator = m_allocator;
    this->~CShaderFile();
    allocator->Free(this);
}

CShaderFile* LoadShaderFile(CInputStream* stream, IMemoryAllocator* fileAllocator, IMemoryAllocator* programAllocator)
{
    programAllocator = OrDefaultAllocator(programAllocator);
    if (programAllocator == nullptr)
        return nullptr;
    CShaderFile* file = CShaderFile::ReadFromStream(stream, fileAllocator);
    if (file == nullptr)
        return nullptr;
    void* block = ReadProgramBlock(stream, file->GetHeader(), programAllocator);
    if (block == nullptr) {
        file->ReleaseReference();
        return nullptr;
    }
    file->m_storage = block;
    file->m_storageAllocator = programAllocator;
    return file;
}

CShaderFile* LoadShaderFileFromHandle(uint64_t handle, IMemoryAllocator* fileAllocator,
                                      IMemoryAllocator* scratchAllocator, CFileSystem* fileSystem)
{
    if (fileSystem == nullptr) {
        CEngineContext* context = GetEngineContext();
        fileSystem = context != nullptr ? context->GetFileSystem() : nullptr;
        if (fileSystem == nullptr)
            return nullptr;
    }
    scratchAllocator = OrDefaultAllocator(scratchAllocator);
    CShaderFile* file = scratchAllocator != nullptr ? CShaderFile::ReadFromFile(fileSystem, handle, fileAllocator)
                                                    : nullptr;
    if (file == nullptr) {
        fileSystem->Close(&handle, false);
        return nullptr;
    }
    file->m_fileSystem = fileSystem;
    file->m_fileHandle = handle;
    uint64_t largest = 0;
    for (uint32_t stage = 0; stage < kShaderFileStages; ++stage) {
        for (uint32_t n = 0; n < file->GetProgramCount(stage); ++n) {
            const uint64_t size = file->ProgramEntry(stage, n)->size;
            largest = size > largest ? size : largest;
        }
    }
    if (largest == 0) {
        file->ReleasePrograms();
        return file;
    }
    void* scratch = scratchAllocator->Allocate(largest, &kShaderTag);
    if (scratch == nullptr) {
        file->ReleaseReference();
        return nullptr;
    }
    file->m_storage = scratch;
    file->m_storageAllocator = scratchAllocator;
    file->m_scratchSize = largest;
    return file;
}

CShaderFile* LoadShaderFileWithPrograms(CGraphicsDevice* device, CInputStream* stream,
                                        IMemoryAllocator* fileAllocator, IMemoryAllocator* programAllocator)
{
    programAllocator = OrDefaultAllocator(programAllocator);
    if (device == nullptr || programAllocator == nullptr)
        return nullptr;
    CShaderFile* file = CShaderFile::ReadFromStream(stream, fileAllocator);
    if (file == nullptr)
        return nullptr;
    void* block = ReadProgramBlock(stream, file->GetHeader(), programAllocator);
    if (block == nullptr) {
        file->ReleaseReference();
        return nullptr;
    }
    uint64_t total = 0;
    for (uint32_t stage = 0; stage < kShaderFileStages; ++stage)
        total += file->GetProgramCount(stage);
    const uint64_t bytes = (kShaderFileStages + total) * sizeof(CShaderProgram*);
    void* table = file->m_allocator->Allocate(bytes, &kShaderTag);
    if (table == nullptr) {
        programAllocator->Free(block);
        file->ReleaseReference();
        return nullptr;
    }
    std::memset(table, 0, bytes);
    auto** arrays = static_cast<CShaderProgram***>(table);
    auto** slots = reinterpret_cast<CShaderProgram**>(arrays + kShaderFileStages);
    bool complete = true;
    for (uint32_t stage = 0; stage < kShaderFileStages; ++stage) {
        arrays[stage] = slots;
        for (uint32_t n = 0; n < file->GetProgramCount(stage); ++n) {
            const S_SHADER_PROGRAM_ENTRY* entry = file->ProgramEntry(stage, n);
            slots[n] = CreateStageProgram(device, stage, static_cast<const uint8_t*>(block) + entry->offset,
                                          entry->size);
            complete = complete && slots[n] != nullptr;
        }
        slots += file->GetProgramCount(stage);
    }
    programAllocator->Free(block);
    file->m_storage = table;
    file->m_storageAllocator = nullptr;
    if (!complete) {
        file->ReleaseReference();
        return nullptr;
    }
    return file;
}

}  // namespace qmgl
