// Fuzz target: the entry-field editor fed key pairs from the input, then
// ESC, in every field type; the value stays within its width - 1
// characters and the editor never waits past the keys it was given.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/memory.h"
#include "forms/entry_field.h"
#include "market/fuzz/fuzz_workdir.h"
#include "platform/runtime_state.h"

// Builds an entry field and a key script from the input and runs the editor on them once per type
// letter. Three leading bytes give the width, the flags and the length of the initial text; the
// bytes after that text are taken in pairs as keys. The script is rebuilt each round, so every
// type meets the same keys.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3 || size > 4096) return 0;
  fuzz_enter_workdir();
  // Widths run from 1, which leaves no cell at all, to 40.
  const int width = 1 + data[0] % 40;
  const uint8_t flags = data[1];
  const size_t initial_length = data[2] % 12;
  data += 3;
  size -= 3;
  std::string initial;
  for (size_t i = 0; i < initial_length && i < size; ++i)
    if (data[i]) initial += static_cast<char>(data[i]);
  data += std::min(initial_length, size);
  size -= std::min(initial_length, size);

  for (const char type : std::string("ABCDEIMNPRTU")) {
    PlatformState& st = plat_state();
    st.script.clear();
    st.script_position = 0;
    for (size_t i = 0; i + 1 < size; i += 2) {
      BiosKey key;
      if (data[i] & 1) key.scan = data[i + 1];
      else key.ch = data[i + 1];
      st.script.push_back({key, (data[i] & 2) != 0});
    }
    for (int i = 0; i < 3; ++i) st.script.push_back({BiosKey{27, 1}, false});

    EntryField f;
    f.row = 20;
    f.column = 79 - width < 0 ? 0 : 79 - width;
    f.type = type;
    f.width = static_cast<uint16_t>(width);
    f.required = flags & 1;
    f.allowed = "YN1";
    f.mask = type == 'P' ? "  -  /  " : nullptr;
    f.position_types = "UU-II-AT";
    f.maximum = flags & 2 ? "999" : nullptr;
    f.minimum = flags & 4 ? "-5" : nullptr;
    // Taken before the field's buffers exist, so the comparison below covers them and the editor's
    // own.
    const long outstanding = mem_outstanding();
    fld_alloc_buffers(&f, 1);
    // Copies at most width - 1 characters, so the last zeroed byte stays as terminator.
    std::strncpy(f.initial, initial.c_str(), static_cast<size_t>(width) - 1);
    int16_t code = 0;
    fld_edit_field(f, code);
    if (std::strlen(f.value) > static_cast<size_t>(width) - 1) std::abort();
    fld_free_buffers(&f, 1);
    if (mem_outstanding() != outstanding) std::abort();
  }
  return 0;
}
