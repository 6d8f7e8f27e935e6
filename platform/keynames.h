// Key names of the ORV_KEYS script ("ENTER", "F1", "!ESC", "\"text\"", ...).
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime_state.h"

// Parses a whole script; false with `error` naming the bad key name.
bool parse_key_script(std::string_view script, std::vector<ScriptedKey>& out,
                      std::string& error);
