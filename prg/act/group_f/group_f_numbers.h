// The numbers group F's nodes use: per kind, the positions of its acts (in
// its act list: the tree's and the movement's are the same list), of its
// modes (in its tree mode list; the move mode list holds the same names
// but the event mode) and of its act macros (in its act macro list).
//
// Immutable data; any thread may read.
#pragma once
#include "act/group_f/group_f_numbers_hakome.h"
#include "act/group_f/group_f_numbers_jishou.h"
#include "act/group_f/group_f_numbers_kubitsuri.h"
#include "act/group_f/group_f_numbers_tobiori.h"
#include "act/group_f/group_f_numbers_yuukon.h"
