// The engine's model objects that own a cloth set: a plain and an
// expressive model object, each with the model link the set reads on every
// update and the set built from its model data. The object is the set's
// attachment: the parts read their root and shape joints through the model
// object's own matrix queries.
//
// Threads: the owner builds, steps and drops the set on the thread that
// updates the model object; nothing here is locked.
#pragma once
#include <cstdint>

#include "qmgl/cloth/cloth_set.h"
#include "qmgl/model/model_object.h"

namespace qmgl {

class IMemoryAllocator;

// How a model object builds its set.
struct ClothSetOptions {
    IMemoryAllocator* allocator = nullptr;  // null: the engine's
    int32_t extraShapeSlots = 0;
    bool doubleBuffering = false;
    bool registerMasks = true;
    bool gpuPath = false;
};

// The resources a model object holds beside its model data.
struct ClothModelResources {
    CResource* resourceA = nullptr;
    CLightSet* lightSet = nullptr;
    CInstanceStreamSet* resourceB = nullptr;
};

template <class Base>
class CClothModelObjectTemplate : public Base {
public:
    // The link, the set and the index start cleared (index -1).
    CClothModelObjectTemplate() = default;
    // Drops the set before the model object lets go of the model data.
    ~CClothModelObjectTemplate() override;

    // Destroys the old set and builds one from the bound model data with the
    // registered part creators. True without a set when the model has no
    // cloth sections; false (and no set) when a build fails.
    bool RebuildClothSet(IMemoryAllocator* allocator, int32_t extraShapeSlots, bool doubleBuffering,
                         bool registerMasks, bool gpuPath);
    void DestroyClothSet();
    // Copies the variant, the model data and the joint matrices of the
    // model object into the link (the parent link is kept).
    void SyncClothLink();
    // SyncClothLink, then one update of the set (nothing without one).
    void UpdateCloth(float dt);

    CClothSet* GetClothSet() const { return m_clothSet; }
    ClothModelLink* GetClothLink() { return &m_clothLink; }
    const ClothModelLink* GetClothLink() const { return &m_clothLink; }
    int32_t GetClothIndex() const { return m_clothIndex; }
    void SetClothIndex(int32_t index) { m_clothIndex = index; }

protected:
    // The shared body of SetModelData: false when a rebuild was needed and
    // failed.
    bool BindClothModel(CG1MModel* modelData, const ClothModelResources& resources,
                        CClothModelObjectTemplate* parent, const ClothSetOptions& options);

private:
    ClothModelLink m_clothLink;
    CClothSet* m_clothSet = nullptr;
    int32_t m_clothIndex = -1;
};

extern template class CClothModelObjectTemplate<CModelObject>;
extern template class CClothModelObjectTemplate<CExpressiveModelObject>;

class CClothModelObject : public CClothModelObjectTemplate<CModelObject> {
public:
    using CModelObject::SetModelData;
    // With the model data already bound only the resources are rebound;
    // otherwise the set is dropped, everything is bound, the parent link
    // follows `parent` and the set is rebuilt. A failed rebuild releases the
    // model object's resources.
    bool SetModelData(CG1MModel* modelData, const ClothModelResources& resources, CClothModelObject* parent,
                      const ClothSetOptions& options);
};

class CClothExpressiveModelObject : public CClothModelObjectTemplate<CExpressiveModelObject> {
public:
    using CModelObject::SetModelData;
    // As CClothModelObject::SetModelData, but a failed rebuild keeps the
    // resources bound.
    bool SetModelData(CG1MModel* modelData, const ClothModelResources& resources,
                      CClothExpressiveModelObject* parent, const ClothSetOptions& options);
};

}  // namespace qmgl
