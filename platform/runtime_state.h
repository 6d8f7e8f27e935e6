// Internal: the platform's process-wide state, and what of it is handed to
// the next program across a chain or spawn.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/video.h"

struct ScriptedKey {
  BiosKey key;
  bool typed_ahead = false;  // "!NAME": seen as waiting by polls too
};

struct PlatformState {
  // Handed over.
  uint8_t video[kVideoMemoryBytes];
  BiosDataArea bios;
  int snapshot_number = 0;
  size_t script_position = 0;
  double clock_offset = 0;    // seconds the virtual clock has moved
  double clock_epoch = 0;     // real time at the start of the run (ORV_CLOCK on a terminal)
  std::string pending_input;  // terminal bytes read but not yet decoded

  // Per process.
  bool headless = true;
  bool terminal = false;
  bool started = false;
  bool video_changed = true;
  std::string program_name;
  std::string screen_log_path;
  std::vector<ScriptedKey> script;
  bool clock_fixed = false;
  int handover_fd = -1;
};

PlatformState& plat_state();

// Handover: serialise the handed-over fields to a descriptor and back.
bool handover_write(int fd);
bool handover_read(int fd);
// Environment variable naming the inherited handover descriptor.
inline constexpr const char* kHandoverEnv = "ORV_HANDOVER_FD";
