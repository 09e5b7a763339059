#include "qmgl/cloth/cloth_part_kinds.h"

#include "qmgl/cloth/part/cloth_nuno1_part.h"
#include "qmgl/cloth/part/cloth_nuno2_part.h"
#include "qmgl/cloth/part/cloth_nuns_part.h"
#include "qmgl/cloth/part/cloth_nunv_part.h"
#include "qmgl/cloth/solver/cloth_solver_part.h"
#include "qmgl/cloth/strand/strand_part.h"

namespace qmgl {

ClothPartCreators GetDefaultClothPartCreators()
{
    ClothPartCreators creators;
    creators.nuno1 = &CClothNuno1Part::Create;
    creators.nuno2 = &CClothNuno2Part::Create;
    creators.nunv = &CClothNunvPart::Create;
    creators.nuns = &CClothNunsPart::Create;
    creators.nuno3 = &CClothNuno3Part::CreateFromNuno3;
    creators.nuno5 = &CClothNuno3Part::CreateFromNuno5;
    creators.strand = &CStrandPart::CreateForSet;
    return creators;
}

void RegisterClothPartKinds()
{
    ClothPartCreators creators = GetClothPartCreators();
    const ClothPartCreators defaults = GetDefaultClothPartCreators();
    creators.nuno1 = defaults.nuno1;
    creators.nuno2 = defaults.nuno2;
    creators.nunv = defaults.nunv;
    creators.nuns = defaults.nuns;
    creators.nuno3 = defaults.nuno3;
    creators.nuno5 = defaults.nuno5;
    creators.strand = defaults.strand;
    SetClothPartCreators(creators);
}

}  // namespace qmgl
