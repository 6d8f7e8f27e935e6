// FS_FILE.TXT and scan file names.
#include "programs/fundamentals/scan_name.h"

#include <cstdio>

#include "common/dos_services.h"
#include "common/dos_text.h"
#include "common/message_pager.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "programs/fundamentals/whole_file.h"

// Checks scan file names against the DOS 8.3 shape, completes typed ones, and keeps the last one
// in a small file of its own. Completing a name and reading the stored one both apply the same
// check. A name that fails it makes the completion return 0 and reads back from the file as empty.
// Writing stores the name as given.
int fund_scan_name_is_valid(std::string_view name) {
  if (!plat_name_is_plain(name)) return 0;
  const size_t dot = name.find('.');
  if (dot == std::string_view::npos) return name.size() <= 8 ? 1 : 0;
  const std::string_view ext = name.substr(dot + 1);
  return dot >= 1 && dot <= 8 && ext.size() <= 3 && ext.find('.') == std::string_view::npos ? 1 : 0;
}

int fund_complete_scan_name(std::string& name, char service, std::string_view scan_path, int quiet) {
  const std::string extension = service == '@' ? ".DAT" : ".TXT";
  if (name.find('.') == std::string::npos) {
    if (!fund_scan_name_is_valid(name)) {
      if (!quiet) msg_show(31);
      return 0;
    }
    name += extension;
  } else if (name.size() < extension.size() ||
             name.compare(name.size() - extension.size(), extension.size(), extension) != 0) {
    return 0;
  }
  // A name typed with a '.' has had nothing but its ending compared so far, so its shape is tested
  // here: ".TXT" gets this far and fails for want of a name before the dot.
  if (!fund_scan_name_is_valid(name) || !sys_file_exists(std::string(scan_path) + name)) {
    if (!quiet) msg_show(31);
    return 0;
  }
  return 1;
}

int fund_read_scan_name(std::string& name) {
  name.clear();
  std::FILE* f = plat_fopen(kScanNameFile, "rb");
  if (!f) return -1;
  // Room for a longer line, so that it is refused rather than cut.
  char line[kScanNameMax + 3];
  const int n = blk_read_text_line(line, sizeof line, f);
  std::fclose(f);
  // An empty file is no error: the name stays empty and 0 is returned.
  if (n <= 0) return 0;
  std::string_view text(line, static_cast<size_t>(n));
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  if (fund_scan_name_is_valid(text)) name = text;
  return 0;
}

int fund_write_scan_name(std::string_view name) {
  return fund_replace_file(kScanNameFile, name.data(), name.size());
}

char fund_service_from_code(int code) {
  if (code == 0) return 'D';
  if (code == 3) return 'I';
  return 'T';
}
