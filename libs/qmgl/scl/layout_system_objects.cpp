#include "qmgl/scl/layout_system_objects.h"

#include "qmgl/scl/layout_system.h"
#include "qmgl/scl/draw/mask_element.h"
#include "qmgl/scl/scroll_list.h"
#include "qmgl/scl/scroll_view.h"

namespace qmgl::scl {

CMaskElement* CreateMaskElement(CLayoutSystem* system)
{
    CMaskElement* element = system != nullptr ? CMaskElement::Create(system->GetObjectAllocator()) : nullptr;
    if (element != nullptr)
        element->AddReference();  // made with none
    return element;
}

CScrollView* CreateScrollView(CLayoutSystem* system)
{
    return system != nullptr ? CScrollView::Create(system->GetObjectAllocator()) : nullptr;
}

CScrollList* CreateScrollList(CLayoutSystem* system)
{
    if (system == nullptr)
        return nullptr;
    return CScrollList::Create(system->GetObjectAllocator(), system->GetInstanceFactory(),
                               system->GetDefaultHolder());
}

}  // namespace qmgl::scl
