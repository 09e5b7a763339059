// Movie reaching into the characters above it: refused.
#include "character/character_manager.h"
#include "movie/movie_manager.h"
