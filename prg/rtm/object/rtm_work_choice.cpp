#include "rtm/object/rtm_work_choice.h"

#include "rtm/object/rtm_object.h"

namespace Rtm {

namespace {

struct EventCharacterRow {
    const char* fragment;
    int32_t type;
};

// Searched in order: "H_VUD_C" must come before "H_VUD_".
// The hanging and falling ghosts' rows and G_MIS_A's read as the
// characters' own trees, the face table and the character sets do
// (G_KBK_A 52, G_KBG_A 53, G_TBK_A 54, G_TBG_A 55, G_MIN_A 58, G_MIS_A 59);
// the cutscenes' own list of these rows gives each pair the other way round
// and G_MIS_A as 58, which would put a cutscene's ghost on the other kind's
// type, so the characters' reading holds here.
constexpr EventCharacterRow kEventCharacterTypeTable[] = {
    {"H_VUD_C", 0},  {"H_VOZ_", 1},   {"H_ZID_", 2},   {"H_DIZ_", 3},   {"H_VUD_", 4},   {"H_ZAV_", 5},
    {"H_DAV_", 6},   {"H_DUD_", 10},  {"H_DIR_A", 11}, {"G_KAG_A", 28}, {"G_TRI_A", 30}, {"G_TRC_A", 31},
    {"G_TRK_A", 32}, {"G_TRD_A", 33}, {"G_TRF_A", 34}, {"G_KIL_A", 36}, {"G_HAK_A", 37}, {"G_BOX_A", 38},
    {"G_JKO_A", 39}, {"G_JSH_A", 40}, {"G_NRE_A", 42}, {"G_NRB_A", 43}, {"G_NRC_A", 44}, {"G_MSW_A", 48},
    {"G_MSB_A", 49}, {"G_KBG_A", 53}, {"G_KBK_A", 52}, {"G_TBG_A", 55}, {"G_TBK_A", 54}, {"G_JIK_A", 56},
    {"G_JIG_A", 57}, {"G_MIS_A", 59}, {"G_SIR_A", 60}, {"G_SIR_B", 60}, {"G_KDA_A", 62}, {"G_KDB_A", 63},
    {"G_KDC_A", 64}, {"G_KAS_A", 67}, {"G_TAL_A", 68}, {"G_BOS_A", 69}, {"G_BOB_A", 69}, {"H_BOS_A", 69},
};
static_assert(sizeof(kEventCharacterTypeTable) / sizeof(kEventCharacterTypeTable[0]) == 42, "42 rows");

bool BeginsWith(std::string_view name, std::string_view prefix)
{
    return name.substr(0, prefix.size()) == prefix;
}

}  // namespace

int32_t FindEventCharacterType(std::string_view name)
{
    for (const EventCharacterRow& row : kEventCharacterTypeTable)
        if (name.find(row.fragment) != std::string_view::npos)
            return row.type;
    return 0;
}

RtmObjectChoice ChooseRtmObject(std::string_view modelName)
{
    RtmObjectChoice choice;
    if (modelName == "R_LIT_A") {
        choice.work = RtmWorkChoice::kFlashLight;
        choice.objectClass = kRtmObjectClassProp;
        return choice;
    }
    if (BeginsWith(modelName, "R_HAR")) {
        choice.work = RtmWorkChoice::kItem;
        choice.objectClass = kRtmObjectClassProp;
        return choice;
    }
    choice.characterType = FindEventCharacterType(modelName);
    choice.isGhost = BeginsWith(modelName, "G_") ? 1 : 0;
    return choice;
}

}  // namespace Rtm
