#include "game/stage/stage_classes.h"

#include <new>

#include "game/stage/content_stage.h"
#include "game/stage/stage_class_effects.h"
#include "game/stage/stage_factory_table.h"
#include "game/stage/stage_table.h"

namespace Stage {
namespace {

// A stage with behaviour of its own: on the way in and out it does what the
// plain stage does, then starts or stops the effects of its row of the table
// of stages. It adds no data, so it is exactly a ContentStage in size.
template <StageID Id>
class StageClass final : public ContentStage {
public:
    static constexpr StageID kId = Id;

    StageClass(StageID id, qmgl::IMemoryAllocator* arena) : ContentStage(id, arena) {}

    void Activate() override
    {
        ContentStage::Activate();
        if (const StageTableRow* row = Row())
            StartStageClassEffects(*row);
    }
    void Deactivate() override
    {
        ContentStage::Deactivate();
        if (const StageTableRow* row = Row())
            StopStageClassEffects(*row);
    }

    static StageBase* Create(StageCreateParams& params)
    {
        return BuildContentStage(Id, params, &Construct, sizeof(StageClass), alignof(StageClass));
    }

private:
    static const StageTableRow* Row()
    {
        static const StageTableRow* const row = FindStageTableRow(Id);
        return row;
    }
    static ContentStage* Construct(void* memory, StageID id, qmgl::IMemoryAllocator* arena)
    {
        return new (memory) StageClass(id, arena);
    }
};

using StageMUGEA00 = StageClass<2370415>;  // MUGEA_00
using StageRYOKA00 = StageClass<2711356>;  // RYOKA_00
using StageJYUKA00 = StageClass<2720012>;  // JYUKA_00
using StageMUGEB00 = StageClass<4455551>;  // MUGEB_00
using StageRYOKE00 = StageClass<11051900>;  // RYOKE_00
using StageZARNE00 = StageClass<11219944>;  // ZARNE_00
using StageKOTTE00 = StageClass<11552581>;  // KOTTE_00
using StageCLIFF00 = StageClass<12853503>;  // CLIFF_00
using StageVILAG00 = StageClass<14668516>;  // VILAG_00
using StageBOCHI00 = StageClass<19210104>;  // BOCHI_00
using StageTNNEL00 = StageClass<25316760>;  // TNNEL_00
using StageMYIGL00 = StageClass<25419695>;  // MYIGL_00
using StageTEMPL00 = StageClass<25918566>;  // TEMPL_00
using StageYAMAM00 = StageClass<27180475>;  // YAMAM_00
using StageMYIGM00 = StageClass<27504831>;  // MYIGM_00
using StageOIRAN = StageClass<29273125>;  // OIRAN_00
using StageHITAN00 = StageClass<29276006>;  // HITAN_00
using StageSUIJO00 = StageClass<31839573>;  // SUIJO_00
using StageRENNO00 = StageClass<32065672>;  // RENNO_00
using StageKOTTO00 = StageClass<32403941>;  // KOTTO_00
using StageCBCAR00 = StageClass<37591731>;  // CBCAR_00
using StageWATER00 = StageClass<37835749>;  // WATER_00
using StageKOYAS00 = StageClass<39709137>;  // KOYAS_00
using StageMYIGS00 = StageClass<40015647>;  // MYIGS_00
using StageMAGAT00 = StageClass<41767751>;  // MAGAT_00
using StageRYOKA01 = StageClass<81946524>;  // RYOKA_01
using StageJYUKA01 = StageClass<81955180>;  // JYUKA_01
using StageRYOKE01 = StageClass<90287068>;  // RYOKE_01
using StageZARNE01 = StageClass<90455112>;  // ZARNE_01
using StageKOTTE01 = StageClass<90787749>;  // KOTTE_01
using StageTNNEL01 = StageClass<104551928>;  // TNNEL_01
using StageMYIGL01 = StageClass<104654863>;  // MYIGL_01
using StageYAMAM01 = StageClass<106415643>;  // YAMAM_01
using StageMYIGM01 = StageClass<106739999>;  // MYIGM_01
using StageOIRAN01 = StageClass<108508293>;  // OIRAN_01
using StageSUIJO01 = StageClass<111074741>;  // SUIJO_01
using StageKOTTO01 = StageClass<111639109>;  // KOTTO_01
using StageCBCAR01 = StageClass<116826899>;  // CBCAR_01
using StageKOYAS01 = StageClass<118944305>;  // KOYAS_01
using StageNINGY01 = StageClass<131768244>;  // NINGY_01
using StageZARNE02 = StageClass<169690280>;  // ZARNE_02
using StageKOTTE02 = StageClass<170022917>;  // KOTTE_02
using StageTNNEL02 = StageClass<183787096>;  // TNNEL_02
using StageMYIGL02 = StageClass<183890031>;  // MYIGL_02
using StageMYIGM02 = StageClass<185975167>;  // MYIGM_02
using StageOIRAN02 = StageClass<187743461>;  // OIRAN_02
using StageSUIJO02 = StageClass<190309909>;  // SUIJO_02
using StageKOTTO02 = StageClass<190874277>;  // KOTTO_02
using StageCBCAR02 = StageClass<196062067>;  // CBCAR_02
using StageKOYAS02 = StageClass<198179473>;  // KOYAS_02
using StageNINGY02 = StageClass<211003412>;  // NINGY_02
using StageRYOKA03 = StageClass<240416860>;  // RYOKA_03
using StageRYOKE03 = StageClass<248757404>;  // RYOKE_03
using StageKOTTE03 = StageClass<249258085>;  // KOTTE_03
using StageMYIGL03 = StageClass<263125199>;  // MYIGL_03
using StageMYIGM03 = StageClass<265210335>;  // MYIGM_03
using StageKOTTO03 = StageClass<270109445>;  // KOTTO_03
using StageCBCAR03 = StageClass<275297235>;  // CBCAR_03
using StageKOYAS03 = StageClass<277414641>;  // KOYAS_03
using StageNINGY03 = StageClass<290238580>;  // NINGY_03
using StageRYOKA04 = StageClass<319652028>;  // RYOKA_04
using StageRYOKE04 = StageClass<327992572>;  // RYOKE_04
using StageKOTTE04 = StageClass<328493253>;  // KOTTE_04
using StageMYIGL04 = StageClass<342360367>;  // MYIGL_04
using StageMYIGM04 = StageClass<344445503>;  // MYIGM_04
using StageKOTTO04 = StageClass<349344613>;  // KOTTO_04
using StageCBCAR04 = StageClass<354532403>;  // CBCAR_04
using StageKOYAS04 = StageClass<356649809>;  // KOYAS_04
using StageNINGY04 = StageClass<369473748>;  // NINGY_04
using StageRYOKA05 = StageClass<398887196>;  // RYOKA_05
using StageRYOKE05 = StageClass<407227740>;  // RYOKE_05
using StageKOTTE05 = StageClass<407728421>;  // KOTTE_05
using StageMYIGL05 = StageClass<421595535>;  // MYIGL_05
using StageKOTTO05 = StageClass<428579781>;  // KOTTO_05
using StageCBCAR05 = StageClass<433767571>;  // CBCAR_05
using StageKOYAS05 = StageClass<435884977>;  // KOYAS_05
using StageNINGY05 = StageClass<448708916>;  // NINGY_05
using StageRYOKA06 = StageClass<478122364>;  // RYOKA_06
using StageRYOKE06 = StageClass<486462908>;  // RYOKE_06
using StageKOTTE06 = StageClass<486963589>;  // KOTTE_06
using StageMYIGL06 = StageClass<500830703>;  // MYIGL_06
using StageKOYAS06 = StageClass<515120145>;  // KOYAS_06
using StageRYOKA07 = StageClass<557357532>;  // RYOKA_07
using StageRYOKE07 = StageClass<565698076>;  // RYOKE_07
using StageKOYAS07 = StageClass<594355313>;  // KOYAS_07
using StageRYOKA08 = StageClass<636592700>;  // RYOKA_08
using StageRYOKE08 = StageClass<644933244>;  // RYOKE_08
using StageKOYAS08 = StageClass<673590481>;  // KOYAS_08
using StageKOYAS09 = StageClass<752825649>;  // KOYAS_09
using StageSUIJO10 = StageClass<824191253>;  // SUIJO_10
using StageKOYAS10 = StageClass<832060817>;  // KOYAS_10
using StageRYOKA20 = StageClass<1587414716>;  // RYOKA_20
using StageRYOKE20 = StageClass<1595755260>;  // RYOKE_20
using StageKOYAS20 = StageClass<1624412497>;  // KOYAS_20

// Every stage class's factory, in the order of the table of stages.
constexpr StageFactoryEntry kClassFactories[] = {
    {StageMUGEA00::kId, 0, &StageMUGEA00::Create},
    {StageRYOKA00::kId, 0, &StageRYOKA00::Create},
    {StageJYUKA00::kId, 0, &StageJYUKA00::Create},
    {StageMUGEB00::kId, 0, &StageMUGEB00::Create},
    {StageRYOKE00::kId, 0, &StageRYOKE00::Create},
    {StageZARNE00::kId, 0, &StageZARNE00::Create},
    {StageKOTTE00::kId, 0, &StageKOTTE00::Create},
    {StageCLIFF00::kId, 0, &StageCLIFF00::Create},
    {StageVILAG00::kId, 0, &StageVILAG00::Create},
    {StageBOCHI00::kId, 0, &StageBOCHI00::Create},
    {StageTNNEL00::kId, 0, &StageTNNEL00::Create},
    {StageMYIGL00::kId, 0, &StageMYIGL00::Create},
    {StageTEMPL00::kId, 0, &StageTEMPL00::Create},
    {StageYAMAM00::kId, 0, &StageYAMAM00::Create},
    {StageMYIGM00::kId, 0, &StageMYIGM00::Create},
    {StageOIRAN::kId, 0, &StageOIRAN::Create},
    {StageHITAN00::kId, 0, &StageHITAN00::Create},
    {StageSUIJO00::kId, 0, &StageSUIJO00::Create},
    {StageRENNO00::kId, 0, &StageRENNO00::Create},
    {StageKOTTO00::kId, 0, &StageKOTTO00::Create},
    {StageCBCAR00::kId, 0, &StageCBCAR00::Create},
    {StageWATER00::kId, 0, &StageWATER00::Create},
    {StageKOYAS00::kId, 0, &StageKOYAS00::Create},
    {StageMYIGS00::kId, 0, &StageMYIGS00::Create},
    {StageMAGAT00::kId, 0, &StageMAGAT00::Create},
    {StageRYOKA01::kId, 0, &StageRYOKA01::Create},
    {StageJYUKA01::kId, 0, &StageJYUKA01::Create},
    {StageRYOKE01::kId, 0, &StageRYOKE01::Create},
    {StageZARNE01::kId, 0, &StageZARNE01::Create},
    {StageKOTTE01::kId, 0, &StageKOTTE01::Create},
    {StageTNNEL01::kId, 0, &StageTNNEL01::Create},
    {StageMYIGL01::kId, 0, &StageMYIGL01::Create},
    {StageYAMAM01::kId, 0, &StageYAMAM01::Create},
    {StageMYIGM01::kId, 0, &StageMYIGM01::Create},
    {StageOIRAN01::kId, 0, &StageOIRAN01::Create},
    {StageSUIJO01::kId, 0, &StageSUIJO01::Create},
    {StageKOTTO01::kId, 0, &StageKOTTO01::Create},
    {StageCBCAR01::kId, 0, &StageCBCAR01::Create},
    {StageKOYAS01::kId, 0, &StageKOYAS01::Create},
    {StageNINGY01::kId, 0, &StageNINGY01::Create},
    {StageZARNE02::kId, 0, &StageZARNE02::Create},
    {StageKOTTE02::kId, 0, &StageKOTTE02::Create},
    {StageTNNEL02::kId, 0, &StageTNNEL02::Create},
    {StageMYIGL02::kId, 0, &StageMYIGL02::Create},
    {StageMYIGM02::kId, 0, &StageMYIGM02::Create},
    {StageOIRAN02::kId, 0, &StageOIRAN02::Create},
    {StageSUIJO02::kId, 0, &StageSUIJO02::Create},
    {StageKOTTO02::kId, 0, &StageKOTTO02::Create},
    {StageCBCAR02::kId, 0, &StageCBCAR02::Create},
    {StageKOYAS02::kId, 0, &StageKOYAS02::Create},
    {StageNINGY02::kId, 0, &StageNINGY02::Create},
    {StageRYOKA03::kId, 0, &StageRYOKA03::Create},
    {StageRYOKE03::kId, 0, &StageRYOKE03::Create},
    {StageKOTTE03::kId, 0, &StageKOTTE03::Create},
    {StageMYIGL03::kId, 0, &StageMYIGL03::Create},
    {StageMYIGM03::kId, 0, &StageMYIGM03::Create},
    {StageKOTTO03::kId, 0, &StageKOTTO03::Create},
    {StageCBCAR03::kId, 0, &StageCBCAR03::Create},
    {StageKOYAS03::kId, 0, &StageKOYAS03::Create},
    {StageNINGY03::kId, 0, &StageNINGY03::Create},
    {StageRYOKA04::kId, 0, &StageRYOKA04::Create},
    {StageRYOKE04::kId, 0, &StageRYOKE04::Create},
    {StageKOTTE04::kId, 0, &StageKOTTE04::Create},
    {StageMYIGL04::kId, 0, &StageMYIGL04::Create},
    {StageMYIGM04::kId, 0, &StageMYIGM04::Create},
    {StageKOTTO04::kId, 0, &StageKOTTO04::Create},
    {StageCBCAR04::kId, 0, &StageCBCAR04::Create},
    {StageKOYAS04::kId, 0, &StageKOYAS04::Create},
    {StageNINGY04::kId, 0, &StageNINGY04::Create},
    {StageRYOKA05::kId, 0, &StageRYOKA05::Create},
    {StageRYOKE05::kId, 0, &StageRYOKE05::Create},
    {StageKOTTE05::kId, 0, &StageKOTTE05::Create},
    {StageMYIGL05::kId, 0, &StageMYIGL05::Create},
    {StageKOTTO05::kId, 0, &StageKOTTO05::Create},
    {StageCBCAR05::kId, 0, &StageCBCAR05::Create},
    {StageKOYAS05::kId, 0, &StageKOYAS05::Create},
    {StageNINGY05::kId, 0, &StageNINGY05::Create},
    {StageRYOKA06::kId, 0, &StageRYOKA06::Create},
    {StageRYOKE06::kId, 0, &StageRYOKE06::Create},
    {StageKOTTE06::kId, 0, &StageKOTTE06::Create},
    {StageMYIGL06::kId, 0, &StageMYIGL06::Create},
    {StageKOYAS06::kId, 0, &StageKOYAS06::Create},
    {StageRYOKA07::kId, 0, &StageRYOKA07::Create},
    {StageRYOKE07::kId, 0, &StageRYOKE07::Create},
    {StageKOYAS07::kId, 0, &StageKOYAS07::Create},
    {StageRYOKA08::kId, 0, &StageRYOKA08::Create},
    {StageRYOKE08::kId, 0, &StageRYOKE08::Create},
    {StageKOYAS08::kId, 0, &StageKOYAS08::Create},
    {StageKOYAS09::kId, 0, &StageKOYAS09::Create},
    {StageSUIJO10::kId, 0, &StageSUIJO10::Create},
    {StageKOYAS10::kId, 0, &StageKOYAS10::Create},
    {StageRYOKA20::kId, 0, &StageRYOKA20::Create},
    {StageRYOKE20::kId, 0, &StageRYOKE20::Create},
    {StageKOYAS20::kId, 0, &StageKOYAS20::Create},
};
static_assert(sizeof(kClassFactories) / sizeof(kClassFactories[0]) == kStageClassCount);

}  // namespace

const StageFactoryEntry* GetStageClassFactories()
{
    return kClassFactories;
}

void RegisterStageClasses()
{
    for (const StageFactoryEntry& entry : kClassFactories)
        RegisterStageFactory(entry.id, entry.factory);
}

}  // namespace Stage
