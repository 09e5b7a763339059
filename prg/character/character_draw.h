// Drawing a character into the frame record: the entry the scenes call for
// every character while they fill the record, its default draw, and the
// draw operation of the character works that draw in their own way (the
// player object, the companion's work).
//
// A work draws in its own way by overriding CharacterWork::Draw; the base
// draw is the default draw.
//
// Thread rules: update thread, while the frame record being filled belongs
// to the update side.
#pragma once

namespace Graphics {
class RenderFrame;
}

namespace Character {

class CharacterObject;

// The draw slot lives in the work itself (CharacterWork::Draw); the older
// name stays for code that says it.
class CharacterWork;
using DrawingWork = CharacterWork;

// The work's Draw when the character has a work, else DefaultDraw.
// Nothing for a null character.
void DrawCharacter(CharacterObject* character, Graphics::RenderFrame* frame);

// The default drawing: nothing without a character, frame or model, or
// while fade0 x transparency is 0 (not even shadows). Each model's frame
// record (its operation table's draw record) gets the character's light
// set (descriptor 0x9122, from the frame's allocator, filled from its local
// light placed at model joint 2, else at its world matrix), the opacity and the
// shader parameters of its shader kind. The main model and every attached
// model whose part shows then go, for a spectral type, to the ghost queue
// (opacity: all fades, or the figure opacity) with flag bit 0; otherwise to
// the shadow list (0x2000000; also the contact-shadow list with
// 0x40000000), the forward queue (0x1000000) and, with flag bit 0 and a
// visible fade1 (or figure opacity), the main queue.
void DefaultDraw(CharacterObject* character, Graphics::RenderFrame* frame);

}  // namespace Character
