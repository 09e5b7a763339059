// MoviePasteTarget: the texture slot of a model that receives the movie
// texture while a movie is pasted onto it. The movie manager writes it on
// the render thread; whoever owns the slot keeps it alive while the
// manager may still name it (MovieManager::SetPasteTarget takes a counted
// reference to that owner).
#pragma once

namespace qmgl {
class CTexture;
}

struct MoviePasteTarget {
    qmgl::CTexture* texture = nullptr;
};
