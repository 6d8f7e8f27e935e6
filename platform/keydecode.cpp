// Terminal key decoder: escape sequences, control bytes and UTF-8 to BIOS pairs.
#include "platform/keydecode.h"

#include "platform/cp437.h"

namespace {

// Turns the front of a byte buffer into at most one BIOS pair per call. decode_key sorts on the
// first byte: ESC with [ or O behind it goes to decode_sequence, bytes from 0x80 up go to
// decode_utf8, and the rest are settled on the spot. A key or a drop takes at least one byte, so a
// caller that strips the reported length moves forward. More input is asked for only on an empty
// buffer or while quiet is false.
constexpr uint8_t kEsc = 27;
// Longer runs of parameter bytes are no key; they are dropped.
constexpr size_t kMaxSequence = 32;

const uint8_t kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                 49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// An extended key's scan codes: plain, with Shift, with Ctrl, with Alt.
struct ExtendedKey {
  uint8_t plain, shift, ctrl, alt;
};

enum Extended { kUp, kDown, kRight, kLeft, kHome, kEnd, kPgUp, kPgDn, kIns, kDel, kF1 };

// Indexed by Extended, so the rows must keep its order. F2 to F12 have no enumerators and follow
// kF1 (10) directly, which puts F12 in the last row, 21.
const ExtendedKey kExtended[] = {
    {72, 72, 141, 152},  {80, 80, 145, 160},  {77, 77, 116, 157},  {75, 75, 115, 155},
    {71, 71, 119, 151},  {79, 79, 117, 159},  {73, 73, 132, 153},  {81, 81, 118, 161},
    {82, 82, 146, 162},  {83, 83, 147, 163},  {59, 84, 94, 104},   {60, 85, 95, 105},
    {61, 86, 96, 106},   {62, 87, 97, 107},   {63, 88, 98, 108},   {64, 89, 99, 109},
    {65, 90, 100, 110},  {66, 91, 101, 111},  {67, 92, 102, 112},  {68, 93, 103, 113},
    {133, 135, 137, 139}, {134, 136, 138, 140},
};
constexpr int kExtendedCount = sizeof kExtended / sizeof kExtended[0];

DecodedKey key(size_t length, BiosKey k) { return {KeyDecodeResult::kKey, length, k}; }
DecodedKey dropped(size_t length) { return {KeyDecodeResult::kDropped, length, {}}; }
DecodedKey need_more() { return {}; }

// `modifier` as terminals send it: 1 + Shift 1 + Alt 2 + Ctrl 4.
DecodedKey extended(size_t length, int index, int modifier) {
  // The -1 of tilde_key lands here, so an unknown number still uses up its whole sequence.
  if (index < 0 || index >= kExtendedCount) return dropped(length);
  const ExtendedKey& k = kExtended[index];
  // Modifier 6 gives bits 5, Ctrl and Shift; Ctrl is tested first and wins. A missing or zero
  // parameter counts as no modifier.
  int bits = modifier > 1 ? modifier - 1 : 0;
  uint8_t scan = (bits & 4) ? k.ctrl : (bits & 2) ? k.alt : (bits & 1) ? k.shift : k.plain;
  return key(length, {0, scan});
}

// The key of a "number ~" sequence (xterm, tmux/screen, rxvt, linux console).
int tilde_key(int number) {
  switch (number) {
    case 1: case 7: return kHome;
    case 2: return kIns;
    case 3: return kDel;
    case 4: case 8: return kEnd;
    case 5: return kPgUp;
    case 6: return kPgDn;
    // The numbering skips 16 and 22, hence three ranges: 15 is F5, 17 is F6 (row 15) and 23 is F11
    // (row 20).
    case 11: case 12: case 13: case 14: case 15: return kF1 + number - 11;
    case 17: case 18: case 19: case 20: case 21: return kF1 + 5 + number - 17;
    case 23: case 24: return kF1 + 10 + number - 23;
    default: return -1;
  }
}

// The key of a final letter shared by the CSI and SS3 forms.
int letter_key(uint8_t final) {
  switch (final) {
    case 'A': return kUp;
    case 'B': return kDown;
    case 'C': return kRight;
    case 'D': return kLeft;
    case 'H': return kHome;
    case 'F': return kEnd;
    case 'P': case 'Q': case 'R': case 'S': return kF1 + final - 'P';
    default: return -1;
  }
}

// ESC [ ... or ESC O ...: parameter bytes, then one final byte.
DecodedKey decode_sequence(std::string_view b, bool quiet) {
  const bool ss3 = b[1] == 'O';
  if (!ss3 && b.size() >= 3 && b[2] == '[') {  // linux console ESC [ [ A .. E
    if (b.size() == 3) return quiet ? dropped(3) : need_more();
    uint8_t c = static_cast<uint8_t>(b[3]);
    if (c >= 'A' && c <= 'E') return extended(4, kF1 + c - 'A', 1);
    // A printable byte is taken as the final one; a control or non-ASCII byte is left to start the
    // next key.
    return dropped(c >= 0x20 && c < 0x7F ? 4 : 3);
  }
  int params[2] = {0, 0};
  int count = 0;
  bool private_marker = false;
  size_t i = 2;
  for (; i < b.size(); ++i) {
    uint8_t c = static_cast<uint8_t>(b[i]);
    if (c < 0x30 || c > 0x3F) break;
    if (c >= '0' && c <= '9') {
      if (count == 0) count = 1;
      // The bound is checked before the multiplication, so a value stops at 9999 at most and
      // cannot overflow. Parameters past the second are counted but not stored.
      if (count <= 2 && params[count - 1] < 1000) params[count - 1] = params[count - 1] * 10 + (c - '0');
    } else if (c == ';' || c == ':') {
      count = (count == 0 ? 1 : count) + 1;
    } else {
      private_marker = true;
    }
  }
  const bool too_long = i - 2 > kMaxSequence;
  // An overlong run is dropped without waiting for its final byte, so a stream of digits cannot
  // keep the decoder asking for more.
  if (i == b.size()) return quiet || too_long ? dropped(i) : need_more();
  uint8_t final = static_cast<uint8_t>(b[i]);
  // A control, ESC or non-ASCII byte cuts the sequence off and starts the next key.
  if (final < 0x20 || final > 0x7E) return dropped(i);
  const size_t length = i + 1;
  if (private_marker || too_long) return dropped(length);
  // ESC [ 1 ; 5 A has two parameters, and the second, 5, gives Ctrl-Up (141). In the SS3 form a
  // single parameter is already the modifier, as in ESC O 5 A.
  int modifier = count >= 2 ? params[1] : (ss3 && count == 1 ? params[0] : 1);
  if (letter_key(final) >= 0) return extended(length, letter_key(final), modifier);
  if (ss3) {
    if (final == 'M') return key(length, {13, 28});
    // Keypad finals j to y index the 16 characters in order: p is 6 places after j and gives '0'.
    if (final >= 'j' && final <= 'y') return key(length, bios_key_for_char("*+,-./0123456789"[final - 'j']));
    if (final >= 'a' && final <= 'd') return extended(length, kUp + final - 'a', 5);  // rxvt Ctrl
    return dropped(length);
  }
  switch (final) {
    case 'Z': return key(length, {0, 15});
    case '~': return extended(length, tilde_key(params[0]), modifier);
    case '^': return extended(length, tilde_key(params[0]), 5);  // rxvt Ctrl
    case '$': return extended(length, tilde_key(params[0]), 2);  // rxvt Shift
    case '@': return extended(length, tilde_key(params[0]), 6);  // rxvt Ctrl-Shift
    default: return dropped(length);
  }
}

DecodedKey decode_utf8(std::string_view b, bool quiet) {
  const uint8_t lead = static_cast<uint8_t>(b[0]);
  // Continuation bytes, the overlong leads C0 and C1, and leads beyond U+10FFFF go one byte at a
  // time, so decoding picks up again at the next valid lead.
  if (lead < 0xC2 || lead > 0xF4) return dropped(1);
  const size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  // The shift leaves just the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
  // four.
  char32_t cp = lead & (0x7F >> need);
  for (size_t k = 1; k < need; ++k) {
    if (k >= b.size()) return quiet ? dropped(b.size()) : need_more();
    uint8_t c = static_cast<uint8_t>(b[k]);
    // Only the bytes before the offending one are dropped, as it may itself start a key.
    if ((c & 0xC0) != 0x80) return dropped(k);
    cp = (cp << 6) | (c & 0x3F);
  }
  bool overlong = (need == 3 && cp < 0x800) || (need == 4 && cp < 0x10000);
  if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return dropped(need);
  uint8_t code;
  if (!cp437_from_unicode(cp, code) || code == 0) return dropped(need);
  return key(need, {code, 0});
}

}  // namespace

BiosKey bios_key_for_char(uint8_t c) {
  BiosKey k;
  k.ch = c;
  // Both cases and the control code share one scan code: 'a', 'A' and 1 all give 30. Codes 8, 9,
  // 10 and 13 get their letter's scan here; decode_key handles those bytes earlier to give them
  // the scan of their own key.
  if (c >= 'a' && c <= 'z') k.scan = kLetterScan[c - 'a'];
  else if (c >= 'A' && c <= 'Z') k.scan = kLetterScan[c - 'A'];
  else if (c >= 1 && c <= 26) k.scan = kLetterScan[c - 1];
  else if (c == ' ') k.scan = 57;
  return k;
}

DecodedKey decode_key(std::string_view bytes, uint8_t backspace_byte, bool quiet) {
  if (bytes.empty()) return need_more();
  const uint8_t c = static_cast<uint8_t>(bytes[0]);
  if (c == kEsc) {
    if (bytes.size() == 1) return quiet ? key(1, {27, 1}) : need_more();
    if (bytes[1] == '[' || bytes[1] == 'O') return decode_sequence(bytes, quiet);
    // Only the ESC is taken, so ESC followed by x comes out as two keys.
    return key(1, {27, 1});
  }
  if (c == 8 || c == 127) {
    // Any declared byte other than 8 counts as 127. With 127 declared, byte 127 gives character 8
    // and byte 8 gives 127, both with scan 14.
    const uint8_t plain = backspace_byte == 8 ? 8 : 127;
    return key(1, {static_cast<uint8_t>(c == plain ? 8 : 127), 14});
  }
  switch (c) {
    case 0: return key(1, {0, 3});  // Ctrl-2
    case 9: return key(1, {9, 15});
    case 10: return key(1, {10, 28});  // Ctrl-Enter
    case 13: return key(1, {13, 28});
    default: break;
  }
  if (c < 0x80) return key(1, bios_key_for_char(c));
  return decode_utf8(bytes, quiet);
}
