// Price files by symbol, group list records and case folding.
#include "programs/groupmaint/group_files.h"

#include <fcntl.h>

#include <cctype>
#include <cstring>

#include "market/keyed_file.h"
#include "platform/files.h"

// Answers questions about a symbol for the other group maintenance code. The existence checks open
// the price file through a freshly named handle and close it at once, while grp_get_record needs
// the group list to be open on its slot already.
std::string grp_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string grp_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

void grp_name_file(PriceFile& file, std::string_view symbol) {
  // The reset clears what an earlier use left, as the copy below writes only the symbol's own
  // bytes.
  file = PriceFile{};
  std::memcpy(file.ticker, symbol.data(), std::min<size_t>(symbol.size(), 8));
}

bool grp_group_file_exists(std::string_view symbol) {
  PriceFile f;
  grp_name_file(f, symbol);
  if (px_open(f, 1, PX_GROUP_ONLY) != 0) return false;
  px_close(f, 0, 0);
  return true;
}

bool grp_stock_file_exists(std::string_view symbol) {
  PriceFile f;
  grp_name_file(f, symbol);
  if (px_open_stock_header(f, 1) != 0) return false;
  px_close(f, 0, 0);
  return true;
}

bool grp_path_exists(const std::string& path) {
  const int fd = plat_open(path, O_RDONLY);
  if (fd < 0) return false;
  plat_close(fd);
  return true;
}

int grp_get_record(std::string_view symbol, GroupListRecord& record) {
  char key[KF_TEXT_SIZE] = {};
  std::memcpy(key, symbol.data(), std::min<size_t>(symbol.size(), KF_MAX_KEY));
  // An empty symbol returns 0 with the caller's record untouched; past this point the record is
  // cleared before the search.
  if (!key[0]) return 0;
  record = GroupListRecord{};
  return ml_call(kGroupListSlot, 0, 'G', key, record);
}
