// The characters reaching into the items above them: refused.
#include "character/character_manager.h"
#include "item/item_object.h"
#include "movie/movie_manager.h"
