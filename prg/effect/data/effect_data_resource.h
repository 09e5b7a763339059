// Effect::EffectDataResource: an effect package (".gepk") read by a resource
// loader and set up on the render thread. The package cuts into entries:
// entry 0 the effect model, entry 1 the texture set, entries 2.. the
// effects (effect k is entry k + 2), and a name index from effect names to
// effect numbers. Effect data goes ahead of the final flush at render-thread
// shutdown (AsDerived), because the effect system that refers to it stops
// first.
//
// Package header (little-endian; bytes 0-19 and 24-31 are not read):
//   20  entry count n
//   32  offset of the entry offset table (n words, from the file start)
//   36  offset of the entry size table (n words)
//   40  offset of the name index block, 0 when absent
// A table offset of 0 or an entry size of 0 means absent. Nothing is taken
// on trust: an entry or name index outside the image is absent, and a count
// whose tables do not fit gives an empty resource.
//
// Thread rules: parsed on the render thread; read-only afterwards.
#pragma once
#include <cstdint>
#include <vector>

#include "qmx/data/name_index_table.h"
#include "system/resource/file/file_backed_resource.h"

namespace qmgl {
class CEffectHandle;
class CEffectModel;
class CGraphicsDevice;
class CTextureSet;
}

namespace Effect {

class EffectDataResource final : public System::FileBackedResource<System::GraphicsResource> {
public:
    static constexpr uint64_t kHeaderBytes = 44;
    // Entries past this are a broken file.
    static constexpr uint32_t kMaxEntries = 1u << 16;

    struct Entry {
        uint64_t offset = 0;
        uint64_t size = 0;  // 0: absent
    };

    using System::FileBackedResource<System::GraphicsResource>::FileBackedResource;
    ~EffectDataResource() override;

    void Parse(System::GraphicsSetupContext* renderer) override;
    System::GraphicsResource* AsDerived() override { return this; }

    // Cuts a package image into its entries and copies its name index; with
    // a device loads the effect model (entry 0) and the texture set (entry
    // 1); then builds the effects through the engine effect system when one
    // exists, each with the texture set and bound to the model. Without
    // tables (or with tables that do not fit) the resource is empty.
    void ParseImage(const uint8_t* image, uint64_t size, qmgl::CGraphicsDevice* device = nullptr);

    // The effect prototypes (null where the engine could not build one).
    int32_t GetEffectCount() const { return static_cast<int32_t>(m_effects.size()); }
    const qmgl::CEffectHandle* GetEffect(int32_t index) const;
    // Test seam and for tools: installs a prototype at an index (one
    // reference taken), growing the list with nulls.
    void SetEffect(int32_t index, qmgl::CEffectHandle* prototype);
    // The entries as the last parse cut them (offsets into that image).
    const std::vector<Entry>& GetEntries() const { return m_entries; }
    bool HasModelEntry() const { return m_entries.size() >= 1 && m_entries[0].size != 0; }
    bool HasTextureEntry() const { return m_entries.size() >= 2 && m_entries[1].size != 0; }
    // What the last parse made of entries 0 and 1 (null without a device
    // or when the engine refused the bytes).
    qmgl::CEffectModel* GetEffectModel() const { return m_effectModel; }
    qmgl::CTextureSet* GetTextures() const { return m_textures; }

    // The effect number of a name, or -1 (also without a name index).
    int32_t FindEffect(const char* name) const;
    // Tests: told each name FindEffect is asked for, found or not, on the
    // asking thread, before the answer; null: nobody. The one look-up every
    // kind's names go through, so that a test can hold what the kinds really
    // ask for against the content. Set while no effect is being made.
    using LookUpObserver = void (*)(const EffectDataResource& data, const char* name, void* context);
    static void SetLookUpObserver(LookUpObserver observer, void* context);
    const qmx::data::NameIndexTable& GetNameIndex() const { return m_nameIndex; }

private:
    void ClearParsed();

    void LoadModelAndTextures(const uint8_t* image, qmgl::CGraphicsDevice* device);

    std::vector<Entry> m_entries;
    qmgl::CEffectModel* m_effectModel = nullptr;
    qmgl::CTextureSet* m_textures = nullptr;
    std::vector<qmgl::CEffectHandle*> m_effects;
    std::vector<uint8_t> m_nameIndexCopy;
    qmx::data::NameIndexTable m_nameIndex;
};

}  // namespace Effect
