// The name ring, the tag list reader and the one writer of .LST files.
#include "programs/fundamentals/tag_lists.h"

#include <cstdio>

#include "common/dos_services.h"
#include "common/dos_text.h"
#include "market/params.h"
#include "market/ticker_name.h"
#include "platform/files.h"
#include "programs/fundamentals/whole_file.h"

int lst_ring_add_name(NameRing& ring, std::string_view name) {
  if (!ring.names.emplace(name).second) return 0;
  ring.nodes.push_back({std::string(name), std::to_string(ring.nodes.size() + 1)});
  return 1;
}

int lst_write_lines(std::string_view path, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return fund_replace_file(path, text.data(), text.size());
}

int lst_load_tag_list(NameRing& ring, std::string_view path) {
  std::FILE* f = plat_fopen(path, "rb");
  if (f == nullptr) return 0;
  int added = 0;
  for (std::string line; dos_read_line(f, line);) {
    // Longer lines were never a ticker of ours; a list from elsewhere may
    // hold anything.
    if (line.size() > kTickerMaxLength || !px_ticker_is_valid(line)) continue;
    if (sys_file_exists(px_file_name(prm_directory(DIR_TICKER), line, ".DTA")) ||
        sys_file_exists(px_file_name(prm_directory(DIR_GROUP), line, ".IDD")))
      added += lst_ring_add_name(ring, line);
  }
  std::fclose(f);
  return added;
}

std::string lst_tag_list_path(std::string_view name) {
  return px_file_name(prm_directory(DIR_TICKER), name, kTagListExtension);
}
