// Drawing a character into the frame record: the entry the scenes call for
// every character while they fill the record, its default draw, and the
// draw operation of the character works that draw in their own way (the
// player object, the companion's work).
//
// A work draws in its own way by deriving from DrawingWork beside
// CharacterWork; a work that does not gets the default draw, as the base
// work's draw would give it.
//
// Thread rules: update thread, while the frame record being filled belongs
// to the update side.
#pragma once

namespace Graphics {
class RenderFrame;
}

namespace Character {

class CharacterObject;

// The draw operation of a character work.
class DrawingWork {
public:
    virtual void Draw(Graphics::RenderFrame* frame, CharacterObject* character) = 0;

protected:
    ~DrawingWork() = default;
};

// The work's Draw when the character's work draws in its own way, else
// DefaultDraw. Nothing for a null character.
void DrawCharacter(CharacterObject* character, Graphics::RenderFrame* frame);

// The main-pass share of the default draw: nothing without a character,
// frame or model, with an opacity of 0 or less, or with flag bit 0 clear;
// else the model and every attached model whose part is visible go to the
// frame's main queues. Shadows, the forward pass, ghosts and light sets
// come with the character renderer.
void DefaultDraw(CharacterObject* character, Graphics::RenderFrame* frame);

}  // namespace Character
