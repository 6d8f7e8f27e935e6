// A tag list of any bytes renamed from ABC to ABD: lines read as DOS text;
// only lines equal to the old or the new ticker change, the new one kept
// once where the first of them stood, every other line in its order.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "programs/datamaint/tag_lists.h"

namespace {

std::vector<std::string> others(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& l : lines)
    if (l != "ABC" && l != "ABD") out.push_back(l);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::FILE* f = fmemopen(bytes.data(), bytes.size() ? bytes.size() : 1, "rb");
  if (!f) return 0;
  const std::vector<std::string> lines = size ? dm_read_lines(f) : std::vector<std::string>{};
  std::fclose(f);
  std::vector<std::string> renamed = lines;
  const bool changed = dm_rename_tag_lines(renamed, "ABC", "ABD");
  bool had_old = false;
  size_t first = lines.size(), kept_before = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    had_old = had_old || lines[i] == "ABC";
    if ((lines[i] == "ABC" || lines[i] == "ABD") && first == lines.size()) first = i;
    if (first == lines.size() && lines[i] != "ABC" && lines[i] != "ABD") ++kept_before;
  }
  if (changed != had_old) __builtin_trap();
  if (!changed) {
    if (renamed != lines) __builtin_trap();
    return 0;
  }
  if (others(renamed) != others(lines)) __builtin_trap();
  size_t news = 0;
  for (const std::string& l : renamed) news += l == "ABD";
  if (news != 1 || renamed.size() <= kept_before || renamed[kept_before] != "ABD") __builtin_trap();
  for (const std::string& l : renamed)
    if (l == "ABC") __builtin_trap();
  return 0;
}
