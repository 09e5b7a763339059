// Post-effect functors: the code that runs one entry of a pass of a package
// instance each frame. A functor lives inside its instance's memory block,
// so destroying it never frees memory; the instance binds it to its texture
// table, pass and entry, its option bytes and its four arguments.
//
// CPostEffectFunctorDefault draws its entry the standard way (begin, target
// size, parameters, textures, rectangles, commit, draw, end); derived
// functors override PreRender, Render or PostRender.
//
// Thread rules: render thread only; counts are plain integers.
#pragma once
#include <climits>
#include <cstdint>

#include "qmgl/core/resource.h"

namespace qmgl {

class CGraphicsDevice;
class CPostEffectInstance;
class CPostEffectPackage;
class CPostEffectParameterSet;
class CPostEffectTargetPool;
class CPostEffectTextureTable;

// Pass and entry index of a functor the instance has not bound yet.
constexpr int32_t kUnboundFunctorIndex = INT_MAX;
// An option byte that keeps the functor's default.
constexpr uint8_t kKeepFunctorOption = 0xFF;

class CPostEffectFunctor : public CResource {
public:
    CPostEffectFunctor() = default;
    ~CPostEffectFunctor() override;

    // Runs the destructor in place; the memory belongs to the instance.
    void Destroy() override;

    // Runs the functor for one frame.
    virtual bool Execute(CPostEffectParameterSet* parameters, CGraphicsDevice* device,
                         CPostEffectPackage* package) = 0;
    // Once for every functor after the instance acquired its targets; false
    // fails the instance's target set-up.
    virtual bool Initialize(CPostEffectInstance* instance, CPostEffectPackage* package, CPostEffectTargetPool* pool,
                            CGraphicsDevice* device);
    virtual int32_t Notify(CPostEffectInstance* instance, CPostEffectPackage* package, CPostEffectTargetPool* pool,
                           CGraphicsDevice* device, int32_t argument, int32_t value);
    // The reset hook the owner of a loaded package calls with 0.
    virtual void OnHook(int32_t argument);
    // The four arguments of the functor's entry-state record.
    virtual void SetArguments(const float* arguments);

    // Takes a reference on `table` (null allowed) and releases the old one.
    void SetTextureTable(CPostEffectTextureTable* table);
    CPostEffectTextureTable* GetTextureTable() const { return m_textureTable; }
    void SetIndices(int32_t pass, int32_t entry)
    {
        m_passIndex = pass;
        m_entryIndex = entry;
    }
    int32_t GetPassIndex() const { return m_passIndex; }
    int32_t GetEntryIndex() const { return m_entryIndex; }
    uint8_t GetOption(uint32_t index) const { return index < 4 ? m_options[index] : kKeepFunctorOption; }
    void SetOption(uint32_t index, uint8_t value)
    {
        if (index < 4)
            m_options[index] = value;
    }

private:
    CPostEffectTextureTable* m_textureTable = nullptr;  // one reference, or null
    int32_t m_passIndex = kUnboundFunctorIndex;
    int32_t m_entryIndex = kUnboundFunctorIndex;
    uint8_t m_options[4] = {kKeepFunctorOption, kKeepFunctorOption, kKeepFunctorOption, kKeepFunctorOption};
};

class CPostEffectFunctorDefault : public CPostEffectFunctor {
public:
    // PreRender, then Render, then PostRender, stopping at the first false;
    // the result is that of the last call made.
    bool Execute(CPostEffectParameterSet* parameters, CGraphicsDevice* device, CPostEffectPackage* package) override;
    // Draws the functor's own entry; false when it cannot begin or an end
    // step fails.
    virtual bool Render(CPostEffectParameterSet* parameters, CGraphicsDevice* device, CPostEffectPackage* package);
    virtual bool PreRender(CPostEffectParameterSet* parameters, CGraphicsDevice* device, CPostEffectPackage* package);
    virtual bool PostRender(CPostEffectParameterSet* parameters, CGraphicsDevice* device,
                            CPostEffectPackage* package);

    // For functors that draw by hand after beginning their entry: hands the
    // entry's target size to the package.
    void SetTargets(CPostEffectParameterSet* parameters, CGraphicsDevice* device, CPostEffectPackage* package);
    // The size of the texture the table holds for the entry's target, else
    // the device's output size through the package's size override.
    void GetTargetSize(CGraphicsDevice* device, CPostEffectPackage* package, int32_t* width, int32_t* height) const;
};

}  // namespace qmgl
