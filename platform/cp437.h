// Code page 437 to Unicode, all 256 codes as glyphs (0 and 255 as blanks).
#pragma once
#include <cstdint>
#include <string>

char32_t cp437_to_unicode(uint8_t code);
// UTF-8 of one code page 437 character.
void cp437_append_utf8(std::string& out, uint8_t code);
// The code page 437 code of a Unicode character; false when there is none.
bool cp437_from_unicode(char32_t ch, uint8_t& code);
