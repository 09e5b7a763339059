// The model objects that own a cloth set.
#include "qmgl/cloth/cloth_model_object.h"

namespace qmgl {

template <class Base>
CClothModelObjectTemplate<Base>::~CClothModelObjectTemplate()
{
    DestroyClothSet();
}

template <class Base>
void CClothModelObjectTemplate<Base>::DestroyClothSet()
{
    CClothSet::Destroy(m_clothSet);
    m_clothSet = nullptr;
}

template <class Base>
void CClothModelObjectTemplate<Base>::SyncClothLink()
{
    m_clothLink.variant = static_cast<uint32_t>(this->skeletonIndex);
    m_clothLink.modelData = this->modelData;
    m_clothLink.jointMatrices = this->jointMatrices;
}

template <class Base>
bool CClothModelObjectTemplate<Base>::RebuildClothSet(IMemoryAllocator* allocator, int32_t extraShapeSlots,
                                                      bool doubleBuffering, bool registerMasks, bool gpuPath)
{
    DestroyClothSet();
    SyncClothLink();
    m_clothSet = CClothSet::Create(&m_clothLink, this, allocator, extraShapeSlots, doubleBuffering, registerMasks,
                                   gpuPath);
    // A model without cloth sections needs no set: that is no failure, or
    // binding such a model would drop its resources.
    return m_clothSet != nullptr || !CClothSet::HasCloth(this->modelData);
}

template <class Base>
void CClothModelObjectTemplate<Base>::UpdateCloth(float dt)
{
    if (m_clothSet == nullptr)
        return;
    SyncClothLink();
    m_clothSet->Update(dt);
}

template <class Base>
bool CClothModelObjectTemplate<Base>::BindClothModel(CG1MModel* newModelData, const ClothModelResources& resources,
                                                     CClothModelObjectTemplate* parent,
                                                     const ClothSetOptions& options)
{
    if (newModelData != nullptr && newModelData == this->modelData) {
        S_MODEL_OBJECT* attachParent = this->attachParent;
        this->SetResources(newModelData, resources.resourceA, resources.lightSet, resources.resourceB);
        this->attachParent = attachParent;
        return true;
    }
    DestroyClothSet();
    this->SetResources(newModelData, resources.resourceA, resources.lightSet, resources.resourceB);
    this->attachParent = parent;
    m_clothLink.parent = parent != nullptr ? &parent->m_clothLink : nullptr;
    return RebuildClothSet(options.allocator, options.extraShapeSlots, options.doubleBuffering,
                           options.registerMasks, options.gpuPath);
}

template class CClothModelObjectTemplate<CModelObject>;
template class CClothModelObjectTemplate<CExpressiveModelObject>;

bool CClothModelObject::SetModelData(CG1MModel* newModelData, const ClothModelResources& resources,
                                     CClothModelObject* parent, const ClothSetOptions& options)
{
    if (BindClothModel(newModelData, resources, parent, options))
        return true;
    ReleaseResources();
    return false;
}

bool CClothExpressiveModelObject::SetModelData(CG1MModel* newModelData, const ClothModelResources& resources,
                                               CClothExpressiveModelObject* parent,
                                               const ClothSetOptions& options)
{
    return BindClothModel(newModelData, resources, parent, options);
}

}  // namespace qmgl
