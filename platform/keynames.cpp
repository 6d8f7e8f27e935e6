// Parsing of scripted key names into BIOS (character, scan code) pairs.
#include "platform/keynames.h"

#include <cstring>

#include "platform/keydecode.h"

namespace {

// Parses a key script in one pass from left to right. parse_key_script splits it at blanks and
// quotes, takes a leading ! as the typed-ahead mark of what follows, and hands each unquoted word
// to parse_name. Keys are appended to out as they are found and out is not cleared first, so after
// a failure it still holds the keys before the bad one.
struct NamedKey {
  const char* name;
  uint8_t ch, scan;
};

const NamedKey kNamed[] = {
    {"ENTER", 13, 28},      {"ESC", 27, 1},          {"TAB", 9, 15},
    {"SHIFT-TAB", 0, 15},   {"BKSP", 8, 14},         {"CTRL-BKSP", 127, 14},
    {"SPACE", 32, 57},      {"UP", 0, 72},           {"DOWN", 0, 80},
    {"LEFT", 0, 75},        {"RIGHT", 0, 77},        {"PGUP", 0, 73},
    {"PGDN", 0, 81},        {"HOME", 0, 71},         {"END", 0, 79},
    {"INS", 0, 82},         {"DEL", 0, 83},          {"CTRL-LEFT", 0, 115},
    {"CTRL-RIGHT", 0, 116}, {"CTRL-HOME", 0, 119},   {"CTRL-END", 0, 117},
    {"CTRL-PGUP", 0, 132},  {"CTRL-PGDN", 0, 118},   {"CTRL-ENTER", 10, 28},
    {"CTRL-BREAK", 0, 0},
};

bool parse_name(std::string_view name, BiosKey& key) {
  // Comes first, so a lone F is the letter and not a function key without a number.
  if (name.size() == 1 && static_cast<uint8_t>(name[0]) > 32) {
    key = bios_key_for_char(static_cast<uint8_t>(name[0]));
    return true;
  }
  for (const NamedKey& n : kNamed) {
    if (name == n.name) {
      key = {n.ch, n.scan};
      return true;
    }
  }
  if (name.size() >= 2 && name[0] == 'F') {
    int n = 0;
    for (size_t i = 1; i < name.size(); ++i) {
      if (name[i] < '0' || name[i] > '9') return false;
      n = n * 10 + (name[i] - '0');
      // Checked at each digit, so a long number cannot overflow: F12 reaches 12 and is refused.
      // F10 gives scan 68.
      if (n > 10) return false;
    }
    if (n < 1) return false;
    key = {0, static_cast<uint8_t>(58 + n)};
    return true;
  }
  if (name.size() == 6 && name.substr(0, 5) == "CTRL-" && name[5] >= 'A' && name[5] <= 'Z') {
    // CTRL-C becomes character 3 with the scan code of C, 46.
    key = bios_key_for_char(static_cast<uint8_t>(name[5] - 'A' + 1));
    return true;
  }
  return false;
}

}  // namespace

bool parse_key_script(std::string_view script, std::vector<ScriptedKey>& out,
                      std::string& error) {
  size_t i = 0;
  while (i < script.size()) {
    if (script[i] == ' ' || script[i] == '\t' || script[i] == '\n' || script[i] == '\r') {
      ++i;
      continue;
    }
    bool ahead = false;
    // Before a space or at the end of the script, ! is not a mark but the character itself.
    if (script[i] == '!' && i + 1 < script.size() && script[i + 1] != ' ') {
      ahead = true;
      ++i;
    }
    if (script[i] == '"') {
      // There is no escape, so quoted text cannot hold a quote; empty quotes add no key.
      size_t end = script.find('"', i + 1);
      if (end == std::string_view::npos) {
        error = "unterminated text in key script";
        return false;
      }
      // Each character becomes its own entry, blanks included, and all carry the same typed-ahead
      // mark.
      for (size_t j = i + 1; j < end; ++j) {
        ScriptedKey k;
        k.key = bios_key_for_char(static_cast<uint8_t>(script[j]));
        k.typed_ahead = ahead;
        out.push_back(k);
      }
      i = end + 1;
      continue;
    }
    size_t end = i;
    while (end < script.size() && script[end] != ' ' && script[end] != '\t' &&
           script[end] != '\n' && script[end] != '\r')
      ++end;
    std::string_view name = script.substr(i, end - i);
    ScriptedKey k;
    if (!parse_name(name, k.key)) {
      error = "unknown key name '" + std::string(name) + "' in key script";
      return false;
    }
    k.typed_ahead = ahead;
    out.push_back(k);
    i = end;
  }
  return true;
}
