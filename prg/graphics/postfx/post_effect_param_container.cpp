#include "graphics/postfx/post_effect_param_container.h"

#include <cstring>

#include "system/singleton_ptr.h"
#include "graphics/game_graphics_services.h"
#include "qmgl/core/memory_allocator.h"
#include "system/memory/arenas.h"

namespace Graphics {

namespace {

constexpr uint64_t kChunkHeader = 16;

constexpr uint32_t Tag(const char (&text)[5])
{
    return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 | uint32_t(uint8_t(text[2])) << 16 |
           uint32_t(uint8_t(text[3])) << 24;
}

struct Category {
    uint32_t tag;
    uint32_t setSize;
};
constexpr Category kCategories[kPsfTableCount] = {
    {Tag("NOIS"), 24}, {Tag("RABL"), 84}, {Tag("CMFL"), 36}, {Tag("DMEF"), 32},
    {Tag("DOF "), 16}, {Tag("VIGN"), 4},  {Tag("CRFA"), 32}, {Tag("FBBL"), 48},
    {Tag("HDRR"), 28}, {Tag("CLCR"), 48}, {Tag("CCTV"), 128}, {Tag("GSTB"), kPsfGhostSetSize},
};

// Where each group of pointers starts in the block.
constexpr uint32_t kBodies = 0;
constexpr uint32_t kSets = kPsfTableCount;
constexpr uint32_t kGhostBodies = 2 * kPsfTableCount;
constexpr uint32_t kGhostCounts = kGhostBodies + kPsfGhostTypes;
constexpr uint32_t kGhostSets = kGhostCounts + kPsfGhostTypes;

uint32_t Word(const uint8_t* bytes)
{
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

// The end of the chunk at `at` (header and body), or 0 when it crosses `end`.
uint64_t ChunkEnd(const uint8_t* image, uint64_t at, uint64_t end)
{
    if (at > end || end - at < kChunkHeader)
        return 0;
    const uint64_t body = Word(image + at + 4);
    return body <= end - at - kChunkHeader ? at + kChunkHeader + body : 0;
}

}  // namespace

PostEffectParamContainer* PostEffectParamContainer::GetInstance()
{
    return System::SingletonPtr<PostEffectParamContainer>::GetInstance();
}

PostEffectParamContainer::~PostEffectParamContainer()
{
    Release();
}

void PostEffectParamContainer::Release()
{
    if (m_block != nullptr)
        m_allocator->Free(m_block);
    m_block = nullptr;
}

bool PostEffectParamContainer::Load(uint8_t* image, uint64_t length)
{
    Release();
    m_allocator = System::get_game_allocator();
    static constexpr qmgl::S_ALLOCATION_TAG kTag{};
    void* block = m_allocator != nullptr ? m_allocator->AllocateAligned(kPsfBlockSize, 8, &kTag) : nullptr;
    if (block == nullptr)
        return false;
    std::memset(block, 0, kPsfBlockSize);
    m_block = static_cast<const uint8_t**>(block);
    if (image != nullptr && !Parse(image, length)) {
        Release();
        return false;
    }
    return true;
}

bool PostEffectParamContainer::Parse(uint8_t* image, uint64_t length)
{
    uint64_t at = 0;
    uint64_t next = ChunkEnd(image, at, length);
    if (next != 0 && Word(image) == Tag(".PSF"))
        at = next;
    // A chunk that crosses the end of the image ends the parse.
    while ((next = ChunkEnd(image, at, length)) != 0) {
        const uint32_t tag = Word(image + at);
        if (tag == Tag("ENDE"))
            break;
        for (uint32_t t = 0; t < kPsfTableCount; ++t) {
            if (tag != kCategories[t].tag || next - at < 24)
                continue;
            // A later chunk of a category replaces the earlier one whole: the
            // count and the sets it hands out come from one chunk.
            m_block[kBodies + t] = image + at + kChunkHeader;
            m_block[kSets + t] = nullptr;
            if (t == kPsfGhostTable) {
                if (!ParseGhostTable(image, at + 32, next))
                    return false;
                break;
            }
            // The count promises its sets: each must lie inside the chunk.
            const uint64_t count = Word(image + at + 20);
            if (count == 0)
                break;
            if (next - at < 48 || Word(image + at + 32) != Tag("ELEM") ||
                count * kCategories[t].setSize > next - at - 48)
                return false;
            m_block[kSets + t] = image + at + 48;
            break;
        }
        at = next;
    }
    return true;
}

bool PostEffectParamContainer::ParseGhostTable(uint8_t* image, uint64_t at, uint64_t end)
{
    uint64_t next = 0;
    while ((next = ChunkEnd(image, at, end)) != 0) {
        const uint32_t tag = Word(image + at);
        if (tag == Tag("ENDE"))
            break;
        if (tag == Tag("GHTY") && next - at >= 24) {
            uint32_t type = Word(image + at + 16);
            uint64_t name = at + 24;
            uint64_t ghpeEnd = 0;
            if ((ghpeEnd = ChunkEnd(image, name, next)) != 0 && Word(image + name) == Tag("GHPE"))
                name = ghpeEnd;
            else
                ghpeEnd = 0;
            // The name files the sets: a type id that disagrees with it is
            // corrected, where the game tells the types' names.
            const GameGraphicsServices& names = GetGameGraphicsServices();
            const uint64_t nameEnd = ChunkEnd(image, name, next);
            if (names.characterTypeName != nullptr && names.findCharacterType != nullptr && nameEnd != 0 &&
                Word(image + name) == Tag("NAME") && nameEnd - name > kChunkHeader + 1) {
                const char* text = reinterpret_cast<const char*>(image + name + kChunkHeader + 1);
                const uint64_t room = nameEnd - name - kChunkHeader - 1;
                if (std::memchr(text, 0, room) != nullptr) {
                    size_t length = 0;
                    const char* own = type < kPsfGhostTypes ? names.characterTypeName(type, &length) : nullptr;
                    if (own == nullptr || std::strcmp(own, text) != 0) {
                        const uint32_t found = names.findCharacterType(text, std::strlen(text));
                        type = found < kPsfGhostTypes ? found : 0;
                        image[at + 16] = uint8_t(type);
                        image[at + 17] = image[at + 18] = image[at + 19] = 0;
                    }
                }
            }
            if (type < kPsfGhostTypes) {
                // As with the categories, a type's later "GHTY" replaces its earlier one.
                m_block[kGhostBodies + type] = image + at + kChunkHeader;
                m_block[kGhostCounts + type] = nullptr;
                m_block[kGhostSets + type] = nullptr;
                if (ghpeEnd != 0 && ghpeEnd - at >= 48) {
                    const uint64_t count = Word(image + at + 40);
                    if (count * kPsfGhostSetSize > ghpeEnd - at - 48)
                        return false;
                    m_block[kGhostCounts + type] = image + at + 40;
                    if (count != 0)
                        m_block[kGhostSets + type] = image + at + 48;
                }
            }
        }
        at = next;
    }
    return true;
}

uint32_t PostEffectParamContainer::GetSetSize(uint32_t table)
{
    return table < kPsfTableCount ? kCategories[table].setSize : 0;
}

uint32_t PostEffectParamContainer::GetCount(uint32_t table) const
{
    if (m_block == nullptr || table >= kPsfTableCount || m_block[kBodies + table] == nullptr)
        return 0;
    return Word(m_block[kBodies + table] + 4);
}

const uint8_t* PostEffectParamContainer::GetSet(uint32_t table, uint32_t id) const
{
    if (m_block == nullptr || table >= kPsfTableCount || m_block[kSets + table] == nullptr || id >= GetCount(table))
        return nullptr;
    return m_block[kSets + table] + uint64_t{id} * kCategories[table].setSize;
}

const uint8_t* PostEffectParamContainer::GetGhostParams(uint32_t type, uint32_t n) const
{
    if (m_block == nullptr || type >= kPsfGhostTypes || m_block[kGhostSets + type] == nullptr ||
        n >= Word(m_block[kGhostCounts + type]))
        return nullptr;
    return m_block[kGhostSets + type] + uint64_t{n} * kPsfGhostSetSize;
}

const uint8_t* PostEffectParamContainer::GetGhostTypeBody(uint32_t type) const
{
    return m_block != nullptr && type < kPsfGhostTypes ? m_block[kGhostBodies + type] : nullptr;
}

}  // namespace Graphics
