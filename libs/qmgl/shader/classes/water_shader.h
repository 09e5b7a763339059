// Water surface shaders. The base turns a few physical inputs (refractive
// index "wtRfIdx", refraction colour "wtRfCol", depth "wtDep", the draw's
// lights and the material opacity "cDiff".w) into the colour, fade and
// Fresnel constants the water programs read, binds the water's textures at
// resource slots s+0 and s+1 (s = the sampler count) and shares one set
// ("wtDRange") with the other water shaders of a collection. The three
// classes animate their normal maps: the calm shader steps through the
// frames of a texture file, the second calm and the stream shader scroll
// texture coordinates with the render context's timer ("vTimer").
//
// State block words: 0 texture mode, 1 colour mode (<= 0 view-dependent,
// > 0 logarithmic), 2 the texture kind the textures must have (4: any), 3
// scale flag (an RGB scale other than 1).
//
// The four resource slots s .. s+3 must lie inside the sixteen sampler
// slots: a file whose sampler count leaves no room is refused at
// InitParameters rather than binding past the slot table.
//
// Thread rules: the render thread.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/shader/shader.h"

namespace qmgl {

class CTextureObject;
class CTextureSet;

// The water base table (15 parameters) and the shared "wtDRange" table.
const S_SHADER_PARAMETER_TABLE* GetWaterBaseParameterTable();
const S_SHADER_PARAMETER_TABLE* GetSharedWaterParameterTable();
// The class tables, chained to the base table from index 15.
const S_SHADER_PARAMETER_TABLE* GetCalmWaterParameterTable();
const S_SHADER_PARAMETER_TABLE* GetCalmWater2ParameterTable();
const S_SHADER_PARAMETER_TABLE* GetStreamWaterParameterTable();

// User-object kinds the water shaders take the user texture from.
constexpr int32_t kWaterUserTextureKind = 6;
constexpr int32_t kWaterFilteredTextureKind = 27;
// A state block's texture-kind word that accepts every kind.
constexpr int32_t kWaterAnyTextureKind = 4;

// One texture's entry of a water texture table (16 bytes).
struct S_WATER_TEXTURE_ENTRY {
    float rgbScale;       // > 0: the texture's scale; else 1
    int32_t textureMode;  // becomes state word 0
    uint8_t reserved[8];
};
static_assert(sizeof(S_WATER_TEXTURE_ENTRY) == 16, "water texture entries are 16 bytes");
// A texture file and one entry per texture (the entries may outnumber or
// fall short of the file's textures; both are bounded separately).
struct S_WATER_TEXTURE_TABLE {
    CTextureSet* file;
    uint32_t entryCount;
    const S_WATER_TEXTURE_ENTRY* entries;
};

// Parameter record 0 with bit 0: the RGB scale that follows; else 1.
float GetWaterTextureScale(const CGraphicsDevice* device, const S_TEXTURE* texture);
// Parameter record 3 with bit 0: the texture kind that follows; else 0.
int32_t GetWaterTextureKind(const CGraphicsDevice* device, const S_TEXTURE* texture);

class CWaterShaderBase : public CShader {
public:
    CWaterShaderBase();
    ~CWaterShaderBase() override;

    void End() override;
    void ApplyParameters() override;
    void SetUserObject(int32_t kind, const void* data, void* object) override;
    bool InitParameters() override;
    bool IsStateBlockEqual(const void* a, const void* b) const override;
    // Asked before a user texture is taken over; the engine classes say false.
    virtual bool FilterUserObject(int32_t, const void*, void*) { return false; }

    // Takes texture `index` of the table and its entry's scale and mode; a
    // null table clears the user texture. An index outside the entries
    // changes no state word, and outside the file gives a null texture.
    void SelectWaterTexture(const S_WATER_TEXTURE_TABLE* table, int32_t index);
    // Takes `texture` and a reference on its owner as the user texture;
    // unlike a user object, a null texture also resets the RGB scale to 1
    // and clears the scale flag.
    void SetReflectionSource(const S_TEXTURE* texture, CResource* owner);
    bool UpdateFresnelTerms();
    void UpdateColorParameters();
    static constexpr int32_t GetClassTextureSlot() { return 2; }
    // One reference is taken on the source; its texture is bound at s+1.
    void SetSecondTextureSource(CTextureObject* source);

    Math::Matrix44& EnvironmentMatrix() { return m_environment; }
    Math::Matrix44& TextureMatrix() { return m_textureMatrix; }
    const S_TEXTURE* GetUserTexture() const { return m_userTexture; }
    CResource* GetUserObject() const { return m_userObject; }
    CShaderParameterSet* GetSharedWaterSet() const { return m_sharedWaterSet; }
    float GetRgbScale() const { return m_rgbScale; }

protected:
    // Binds `texture` at s + `offset`.
    void BindClassTexture(int32_t offset, const S_TEXTURE* texture);
    // Current time of the render context's selectable "vTimer".
    Math::Vector4 Timer() const;
    // Word 2 of the current block, the kind textures must have.
    int32_t RequiredTextureKind() const;

private:
    void TakeUserTexture(const S_TEXTURE* texture, CResource* object);
    void SetScaleFlag(bool on);

    Math::Matrix44 m_environment;
    Math::Matrix44 m_textureMatrix{};
    CResource* m_userObject = nullptr;
    const S_TEXTURE* m_userTexture = nullptr;
    CTextureObject* m_secondSource = nullptr;
    CShaderParameterSet* m_sharedWaterSet = nullptr;
    void* m_reserved = nullptr;
    float m_rgbScale = 0.0f;
};

class CCalmWaterShader : public CWaterShaderBase {
public:
    ~CCalmWaterShader() override;
    void ApplyParameters() override;
    bool InitParameters() override;
    // One reference on the file; its frames are shown `speed` cycles a second.
    void SetTextureFile(CTextureSet* file);
    void SetAnimationSpeed(float cyclesPerSecond) { m_speed = cyclesPerSecond; }
    // The frame the last ApplyParameters bound (null without a file).
    const S_TEXTURE* GetFrameTexture() const { return m_frame; }

private:
    CTextureSet* m_file = nullptr;
    float m_speed = 0.0f;
    const S_TEXTURE* m_frame = nullptr;
};

// The two scrolling classes share their texture pair.
class CScrollingWaterShader : public CWaterShaderBase {
public:
    ~CScrollingWaterShader() override;
    // One reference on each file.
    void SetTextureFiles(CTextureSet* a, CTextureSet* b);
    void SetTextures(const S_TEXTURE* a, const S_TEXTURE* b)
    {
        m_textureA = a;
        m_textureB = b;
    }
    // The file is set and (word 2 is 4, or textures a and b both have kind
    // word 2; an index outside the file is a null texture of kind 0).
    bool MatchTexturePair(const CTextureSet* file, int32_t a, int32_t b) const;

protected:
    // Binds A at s+2 and B at s+3 when the shader's flag 6 or 8 is set.
    void BindTexturePair();
    void ReleaseTextureFiles();

    CTextureSet* m_fileA = nullptr;
    CTextureSet* m_fileB = nullptr;
    const S_TEXTURE* m_textureA = nullptr;
    const S_TEXTURE* m_textureB = nullptr;
};

class CCalmWaterShader2 : public CScrollingWaterShader {
public:
    void ApplyParameters() override;
    bool InitParameters() override;
    // Both set and both views of kind word 2 (4 is no wildcard here).
    bool MatchTargetPair(const CTextureObject* a, const CTextureObject* b) const;
    // The file is set and (word 2 is 4, or every texture has kind word 2).
    bool MatchTextureFile(const CTextureSet* file) const;
};

class CStreamWaterShader : public CScrollingWaterShader {
public:
    ~CStreamWaterShader() override;
    void ApplyParameters() override;
    bool InitParameters() override;
    // Both set and (word 2 is 4, or both views have kind word 2).
    bool MatchTargetPair(const CTextureObject* a, const CTextureObject* b) const;
    // Every resource slot that holds `old` gets `replacement`.
    void ReplaceResource(const S_TEXTURE* replacement, const S_TEXTURE* old);
};

}  // namespace qmgl
