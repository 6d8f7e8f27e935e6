// Fuzz target: key expression text parsed and, when it parses, evaluated.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/tables/key_expr.h"

// Runs the parser over the input against four fixed fields, then evaluates what parsed according
// to its result type. The fields are set up on the first call and kept for later ones.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ExprField fields[4];
  static bool ready = false;
  if (!ready) {
    const char* names[] = {"TICKER", "VT_UP", "TS", "FURC"};
    const char types[] = {'C', 'C', 'N', 'C'};
    const int widths[] = {8, 6, 11, 120};
    int offset = 1;
    // The offsets come out as 1, 9, 15 and 26, which makes the record 146 bytes long.
    for (int i = 0; i < 4; ++i) {
      std::strcpy(fields[i].name, names[i]);
      fields[i].type = types[i];
      fields[i].offset = offset;
      fields[i].width = widths[i];
      offset += widths[i];
    }
    ready = true;
  }
  std::string record(1 + 8 + 6 + 11 + 120, ' ');
  // The input doubles as the record's content; bytes it does not reach stay blank.
  for (size_t i = 0; i < record.size() && i < size; ++i) record[i] = static_cast<char>(data[i]);
  KeyExpr expr;
  if (!key_expr_parse(std::string_view(reinterpret_cast<const char*>(data), size), fields, 4,
                      expr))
    return 0;
  if (expr.text) {
    std::string out(expr.length, '\0');
    key_expr_text(expr, record.data(), out.data());
  } else {
    volatile double n = key_expr_number(expr, record.data());
    (void)n;
  }
  return 0;
}
