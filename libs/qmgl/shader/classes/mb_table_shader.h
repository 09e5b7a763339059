// A material shader that blends up to four entries of the MB table carried
// in its shader file (the file's data block; its defaults-block field, when
// set, says the table carries names). The material picks entries by index
// ("MBIdx", four ints; "MBNum" of them, at most 4) or by name ("MBName",
// lines of text that replace indices when the table knows them). Selected
// entries fill the caller-owned arrays "MBOff", "MBSiz", "MBsc", "MBAmb";
// the table's texture goes to the sampler slot of binding id 130.
//
// State block: {count, blend, flag, word 3, word 4, flag 2}.
// Thread rules: the render thread.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/shader/shader.h"

namespace qmgl {

class CMBTable;

const S_SHADER_PARAMETER_TABLE* GetMBTableParameterTable();
// Entries blended at once, and the binding id of the table's texture.
constexpr int32_t kMBMaxSelected = 4;
constexpr int32_t kMBTableTextureBinding = 130;

class CMBTableShader : public CShader {
public:
    void Destroy() override;
    void ApplyParameters() override;
    int32_t GetOptionCount(const uint8_t* entry) const override;
    int32_t GetOptionName(char* buffer, uint32_t capacity, const uint8_t* entry, int32_t index) const override;
    void BindParameterList(S_SHADER_PARAMETER_LIST* list) override;
    bool InitParameters() override;
    void RegisterBindings(S_SHADER_BINDING_TABLE* table) override;
    bool IsStateBlockEqual(const void* a, const void* b) const override;

    // A reference on the new table; the previous one is released.
    void SetTable(CMBTable* table);
    CMBTable* GetTable() const { return m_table; }
    void SetBlend(int32_t value);
    void SetFlag(int32_t value);
    // Words of the current block: 0, 0 and -1 without one.
    int32_t GetSelectedCount() const;
    int32_t GetFlag() const;
    int32_t GetBlend() const;
    int32_t GetTextureSlot() const { return m_textureSlot; }
    // Fills the selected slots from "MBNum" and "MBIdx" when a table is
    // loaded and either changed; an index outside the table (negative
    // included) gives size 0, scale (0, 0, 0, 1) and ambient 0.
    void SelectEntries();
    const Math::Vector4& GetSelectedSize(int32_t k) const { return m_size[k & 3]; }
    const Math::Vector4& GetSelectedScale(int32_t k) const { return m_scale[k & 3]; }
    const Math::Vector4& GetSelectedAmbient(int32_t k) const { return m_ambient[k & 3]; }
    const Math::Vector4& GetSelectedOffset(int32_t k) const { return m_offset[k & 3]; }

private:
    bool IsEntryIndexOption(const uint8_t* entry) const;

    Math::Vector4 m_size[kMBMaxSelected] = {};
    Math::Vector4 m_scale[kMBMaxSelected] = {};
    Math::Vector4 m_ambient[kMBMaxSelected] = {};
    Math::Vector4 m_offset[kMBMaxSelected] = {};
    CMBTable* m_table = nullptr;
    int32_t m_textureSlot = -1;
};

}  // namespace qmgl
