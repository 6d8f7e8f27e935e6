// Tag lists renamed line by line.
#include "programs/datamaint/tag_lists.h"

#include <filesystem>

#include "common/dos_text.h"
#include "market/params.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "programs/fundamentals/tag_lists.h"

namespace {

// Replaces one ticker by another in the tag lists of the ticker directory. dm_rename_in_tag_lists
// reads a list whole through dm_read_lines, lets dm_rename_tag_lines change the lines in memory,
// and writes the file back only when that reports a change.
bool regular_file(const std::string& dos_path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(std::filesystem::symlink_status(plat_host_path(dos_path), ec));
}

}  // namespace

std::vector<std::string> dm_read_lines(std::FILE* stream) {
  std::vector<std::string> lines;
  std::string line;
  while (dos_read_line(stream, line)) lines.push_back(line);
  return lines;
}

bool dm_rename_tag_lines(std::vector<std::string>& lines, std::string_view old_ticker,
                         std::string_view new_ticker) {
  bool found = false;
  for (const std::string& line : lines) found = found || line == old_ticker;
  if (!found) return false;
  std::vector<std::string> out;
  // With A renamed to B, the lines A, C, B, A become B, C: the first line equal to either ticker
  // turns into B, later ones are dropped.
  bool have_new = false;
  for (const std::string& line : lines) {
    if (line != old_ticker && line != new_ticker) {
      out.push_back(line);
      continue;
    }
    if (have_new) continue;
    out.emplace_back(new_ticker);
    have_new = true;
  }
  lines = std::move(out);
  return true;
}

int dm_rename_in_tag_lists(std::string_view old_ticker, std::string_view new_ticker) {
  const std::string directory = prm_directory(DIR_TICKER);
  std::vector<DosFileInfo> found;
  plat_find_files(directory + "*.LST", 0, found);
  int failed = 0;
  for (const DosFileInfo& info : found) {
    const std::string path = directory + info.name;
    // symlink_status looks at the entry itself, so a link named *.LST is passed over.
    if (!plat_name_is_plain(info.name) || !regular_file(path)) continue;
    std::FILE* f = plat_fopen(path, "rb");
    if (!f) continue;
    std::vector<std::string> lines = dm_read_lines(f);
    std::fclose(f);
    if (!dm_rename_tag_lines(lines, old_ticker, new_ticker)) continue;
    // A failed write is counted and the remaining lists are still tried.
    if (lst_write_lines(path, lines) != 0) ++failed;
  }
  return failed;
}
