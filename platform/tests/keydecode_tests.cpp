// The terminal key decoder: byte sequences of the common terminals to BIOS pairs.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/keydecode.h"

namespace {

using Keys = std::vector<std::pair<int, int>>;  // (character, scan code)

// Decodes everything, settling the end as the terminal backend does after quiet.
Keys decode_all(std::string_view bytes, uint8_t backspace = 127) {
  Keys keys;
  while (!bytes.empty()) {
    DecodedKey d = decode_key(bytes, backspace, false);
    if (d.result == KeyDecodeResult::kNeedMore) d = decode_key(bytes, backspace, true);
    EXPECT_GE(d.length, 1u);
    EXPECT_LE(d.length, bytes.size());
    if (d.length < 1 || d.length > bytes.size()) break;
    if (d.result == KeyDecodeResult::kKey) keys.emplace_back(d.key.ch, d.key.scan);
    bytes.remove_prefix(d.length);
  }
  return keys;
}

struct Case {
  const char* bytes;
  Keys keys;
};

TEST(KeyDecode, TerminalSequencesGiveBiosPairs) {
  const Case cases[] = {
      // xterm, CSI and SS3 forms
      {"\x1b[A", {{0, 72}}}, {"\x1b[B", {{0, 80}}}, {"\x1b[D", {{0, 75}}}, {"\x1b[C", {{0, 77}}},
      {"\x1bOA", {{0, 72}}}, {"\x1bOB", {{0, 80}}}, {"\x1b[H", {{0, 71}}}, {"\x1b[F", {{0, 79}}},
      {"\x1bOH", {{0, 71}}}, {"\x1bOF", {{0, 79}}}, {"\x1b[5~", {{0, 73}}}, {"\x1b[6~", {{0, 81}}},
      {"\x1b[2~", {{0, 82}}}, {"\x1b[3~", {{0, 83}}}, {"\x1b[Z", {{0, 15}}},
      {"\x1bOP", {{0, 59}}}, {"\x1bOS", {{0, 62}}}, {"\x1b[15~", {{0, 63}}},
      {"\x1b[17~", {{0, 64}}}, {"\x1b[21~", {{0, 68}}}, {"\x1b[24~", {{0, 134}}},
      // xterm modifiers
      {"\x1b[1;5D", {{0, 115}}}, {"\x1b[1;5C", {{0, 116}}}, {"\x1b[1;5F", {{0, 117}}},
      {"\x1b[6;5~", {{0, 118}}}, {"\x1b[1;5H", {{0, 119}}}, {"\x1b[5;5~", {{0, 132}}},
      {"\x1b[1;2A", {{0, 72}}}, {"\x1b[1;2P", {{0, 84}}}, {"\x1b[15;5~", {{0, 98}}},
      {"\x1b[1;3B", {{0, 160}}}, {"\x1bO5D", {{0, 115}}},
      // tmux/screen and rxvt
      {"\x1b[1~", {{0, 71}}}, {"\x1b[4~", {{0, 79}}}, {"\x1b[7~", {{0, 71}}}, {"\x1b[8~", {{0, 79}}},
      {"\x1b[11~", {{0, 59}}}, {"\x1b[14~", {{0, 62}}}, {"\x1b[5^", {{0, 132}}}, {"\x1bOd", {{0, 115}}},
      // linux console
      {"\x1b[[A", {{0, 59}}}, {"\x1b[[B", {{0, 60}}}, {"\x1b[[E", {{0, 63}}},
      // keypad in application mode
      {"\x1bOM", {{13, 28}}}, {"\x1bOq", {{'1', 0}}},
      // single bytes
      {"\r", {{13, 28}}}, {"\t", {{9, 15}}}, {"\x1b", {{27, 1}}}, {"\x03", {{3, 46}}},
      {"\n", {{10, 28}}}, {"a", {{'a', 30}}}, {"Q", {{'Q', 16}}}, {" ", {{' ', 57}}},
      {"7", {{'7', 0}}},
  };
  for (const Case& c : cases) EXPECT_EQ(decode_all(c.bytes), c.keys) << testing::PrintToString(c.bytes);
  EXPECT_EQ(decode_all(std::string_view("\0", 1)), (Keys{{0, 3}}));
}

TEST(KeyDecode, DeclaredBackspaceIsBackspaceTheOtherByteCtrlBackspace) {
  EXPECT_EQ(decode_all("\x7f", 127), (Keys{{8, 14}}));
  EXPECT_EQ(decode_all("\x08", 127), (Keys{{127, 14}}));
  EXPECT_EQ(decode_all("\x08", 8), (Keys{{8, 14}}));
  EXPECT_EQ(decode_all("\x7f", 8), (Keys{{127, 14}}));
}

TEST(KeyDecode, UnknownAndCutOffSequencesKeepTheKeysAfterThem) {
  const Case cases[] = {
      {"\x1b[1;5\x1b[A", {{0, 72}}},         // cut off by the next sequence
      {"\x1b[1;\r", {{13, 28}}},             // cut off by a control byte
      {"\x1b[99~x", {{'x', 45}}},            // unknown number
      {"\x1b[<0;3;4Mq", {{'q', 16}}},        // mouse report
      {"\x1b[[Zb", {{'b', 48}}},             // unknown console key
      {"\x1b[E\x1bOA", {{0, 72}}},           // keypad 5
      {"\x1bx", {{27, 1}, {'x', 45}}},       // ESC, then a letter
      {"\x1b\x1b[B", {{27, 1}, {0, 80}}},
      {"\x1b[\xc3\xa9", {{130, 0}}},         // cut off by UTF-8
      {"\x1b[1;5", {}},                      // cut off at the end
      {"\x1bO", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(decode_all(c.bytes), c.keys) << testing::PrintToString(c.bytes);
  std::string long_run = "\x1b[" + std::string(60, '1') + "~a";
  EXPECT_EQ(decode_all(long_run), (Keys{{'a', 30}}));
}

TEST(KeyDecode, Utf8MapsToCodePage437OrIsDropped) {
  const Case cases[] = {
      {"\xc3\xa9", {{130, 0}}},               // e acute
      {"\xe2\x94\x80", {{196, 0}}},           // box horizontal
      {"\xc2\xa0", {{255, 0}}},               // no-break space
      {"\xe2\x82\xac" "a", {{'a', 30}}},      // euro sign: none in the code page
      {"\xf0\x9f\x98\x80" "b", {{'b', 48}}},  // emoji
      {"\xe2\x94" "c", {{'c', 46}}},          // cut off
      {"\xff\x80\xc0\xaf" "d", {{'d', 32}}},  // invalid bytes
      {"\xe0\x80\xaf" "e", {{'e', 18}}},      // overlong
  };
  for (const Case& c : cases) EXPECT_EQ(decode_all(c.bytes), c.keys) << testing::PrintToString(c.bytes);
}

TEST(KeyDecode, IncompleteInputWaitsUntilQuiet) {
  for (const char* partial : {"\x1b", "\x1b[", "\x1b[1;5", "\x1bO", "\x1b[[", "\xe2\x94"}) {
    DecodedKey d = decode_key(partial, 127, false);
    EXPECT_EQ(d.result, KeyDecodeResult::kNeedMore) << testing::PrintToString(partial);
    d = decode_key(partial, 127, true);
    EXPECT_NE(d.result, KeyDecodeResult::kNeedMore);
    EXPECT_EQ(d.length, std::string_view(partial).size());
  }
  DecodedKey esc = decode_key("\x1b", 127, true);
  EXPECT_EQ(esc.result, KeyDecodeResult::kKey);
  EXPECT_EQ(esc.key.ch, 27);
  EXPECT_EQ(decode_key("", 127, true).result, KeyDecodeResult::kNeedMore);
}

}  // namespace
