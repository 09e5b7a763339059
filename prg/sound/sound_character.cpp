#include "sound/sound_character.h"

namespace Sound {
namespace {

// The references that point at a character, newest first.
SoundCharacterRef* g_linked = nullptr;

}  // namespace

SoundCharacter::~SoundCharacter()
{
    for (SoundCharacterRef* ref = g_linked; ref != nullptr;) {
        SoundCharacterRef* next = ref->m_next;
        if (ref->m_character == this)
            ref->Set(nullptr);
        ref = next;
    }
}

void SoundCharacterRef::Set(SoundCharacter* character)
{
    if (character == m_character)
        return;
    if (m_character != nullptr)
        Unlink();
    m_character = character;
    if (character != nullptr) {
        m_previous = nullptr;
        m_next = g_linked;
        if (g_linked != nullptr)
            g_linked->m_previous = this;
        g_linked = this;
    }
}

void SoundCharacterRef::Unlink()
{
    if (m_previous != nullptr)
        m_previous->m_next = m_next;
    else
        g_linked = m_next;
    if (m_next != nullptr)
        m_next->m_previous = m_previous;
    m_previous = m_next = nullptr;
    m_character = nullptr;
}

}  // namespace Sound
