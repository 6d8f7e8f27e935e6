// Terminal input bytes to BIOS key pairs: xterm, tmux/screen and linux
// console escape sequences, UTF-8 to code page 437, Backspace kept apart
// from Ctrl-Backspace. Pure, so it can be tested and fuzzed on its own.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/keyboard.h"

enum class KeyDecodeResult { kKey, kDropped, kNeedMore };

struct DecodedKey {
  KeyDecodeResult result = KeyDecodeResult::kNeedMore;
  size_t length = 0;  // bytes taken (0 with kNeedMore)
  BiosKey key;        // with kKey
};

// Decodes the key at the start of `bytes`. `backspace_byte` is the byte the
// terminal declares as its Backspace (8 or 127); the other one of the two is
// Ctrl-Backspace. `quiet`: no further bytes came for a while, so an
// incomplete sequence is settled now (a lone ESC is ESC, anything else cut
// off is dropped) instead of asking for more.
DecodedKey decode_key(std::string_view bytes, uint8_t backspace_byte, bool quiet);

// The BIOS pair of a typed character: the character with its key's scan code
// for letters, space and control letters, else with scan code 0.
BiosKey bios_key_for_char(uint8_t c);
