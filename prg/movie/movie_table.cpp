#include "movie/movie_manager.h"

namespace {

// Row n is movie id n; rows 3, 4 and 5 play the same file.
const char* const kMovieTable[kMovieTableRows] = {
    "RES:/movie/EV0101.wmv",       "RES:/movie/EV0103.wmv",       "RES:/movie/EV0104.wmv",
    "RES:/movie/EV0301.wmv",       "RES:/movie/EV0301.wmv",       "RES:/movie/EV0301.wmv",
    "RES:/movie/EV0606pre1.wmv",   "RES:/movie/EV0606pre2.wmv",   "RES:/movie/EV1001pre1.wmv",
    "RES:/movie/EV1001pre2.wmv",   "RES:/movie/EV1001pre3.wmv",   "RES:/movie/EV1002pre1.wmv",
    "RES:/movie/EV1002pre2.wmv",   "RES:/movie/EV1002pre3_5.wmv", "RES:/movie/EV1601.wmv",
    "RES:/movie/EV1603.wmv",       "RES:/movie/EV1710.wmv",       "RES:/movie/EV1711pre.wmv",
    "RES:/movie/EV1713.wmv",       "RES:/movie/EV1714.wmv",       "RES:/movie/EV2202.wmv",
    "RES:/movie/EV9011.wmv",       "RES:/movie/EV9012.wmv",       "RES:/movie/EV9013_9053.wmv",
    "RES:/movie/EV9014.wmv",       "RES:/movie/EV9015.wmv",       "RES:/movie/EV9016.wmv",
    "RES:/movie/EV9017_9111.wmv",  "RES:/movie/EV9021.wmv",       "RES:/movie/EV9022.wmv",
    "RES:/movie/EV9023.wmv",       "RES:/movie/EV9024.wmv",       "RES:/movie/EV9041.wmv",
    "RES:/movie/EV9042.wmv",       "RES:/movie/EV9051.wmv",       "RES:/movie/EV9052.wmv",
    "RES:/movie/EV9054.wmv",       "RES:/movie/EV9061.wmv",       "RES:/movie/EV9071.wmv",
    "RES:/movie/EV9091.wmv",       "RES:/movie/EV9101.wmv",       "RES:/movie/EV9121.wmv",
    "RES:/movie/EV9131.wmv",       "RES:/movie/EV9141.wmv",       "RES:/movie/EV9151.wmv",
    "RES:/movie/EV9161.wmv",       "RES:/movie/EV9171.wmv",       "RES:/movie/EV9181.wmv",
    "RES:/movie/EV9211.wmv",       "RES:/movie/EV9221.wmv",       "RES:/movie/EV9231.wmv",
    "RES:/movie/EV9241.wmv",       "RES:/movie/EV9251.wmv",       "RES:/movie/EV9261.wmv",
    "RES:/movie/EV9271.wmv",       "RES:/movie/EV9272.wmv",       "RES:/movie/EV9281.wmv",
    "RES:/movie/EV9301.wmv",       "RES:/movie/EV9311.wmv",       "RES:/movie/EV9321_9331.wmv",
    "RES:/movie/EV9322.wmv",       "RES:/movie/EV9323.wmv",       "RES:/movie/EV9332_9341.wmv",
    "RES:/movie/EV9342.wmv",       "RES:/movie/EV9351.wmv",       "RES:/movie/EV9361.wmv",
    "RES:/movie/EV9371.wmv",       "RES:/movie/EV9381.wmv",       "RES:/movie/EV9431.wmv",
    "RES:/movie/EV9451.wmv",       "RES:/movie/titleback_01.wmv", "RES:/movie/titleback_02.wmv",
    "RES:/movie/titleback_03.wmv",
};

}  // namespace

const char* GetMovieTablePath(int32_t id)
{
    if (id < 0 || id >= kMovieTableRows)
        return nullptr;
    return kMovieTable[id];
}
