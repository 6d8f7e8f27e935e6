// Opening existing keyed lists, and the whole ticker list record.
#include "programs/datamaint/list_files.h"

#include <cstring>

#include "market/keyed_file.h"
#include "market/params.h"
#include "platform/paths.h"

namespace {

// Entry k holds k, matching the buffers in dm_ticker_call, which are filled from index 1.
const int16_t kFieldNumbers[19] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};

}  // namespace

int dm_open_list(int slot, int directory, const std::string& name) {
  std::string path = name;
  if (kf_files_exist(prm_directory(directory), path) != 0) return -1;
  // The zeroed buffer is longer than KF_MAX_KEY, so the text stays terminated even when strncpy
  // cuts a long path.
  char text[KF_TEXT_SIZE] = {};
  std::strncpy(text, path.c_str(), KF_MAX_KEY);
  return kf_call(slot, 0, 'O', text, 0, nullptr, nullptr, nullptr, 0);
}

int dm_open_list_path(int slot, const std::string& path) {
  // The separator stays with the directory: "C:\DATA\ABCOPT" splits into "C:\DATA\" and "ABCOPT".
  // A path ending in a separator has no name and gives -1.
  const size_t cut = path.find_last_of("\\/:");
  const std::string directory = cut == std::string::npos ? "" : path.substr(0, cut + 1);
  std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
  if (name.empty() || kf_files_exist(directory, name) != 0) return -1;
  char text[KF_TEXT_SIZE] = {};
  std::strncpy(text, name.c_str(), KF_MAX_KEY);
  return kf_call(slot, 0, 'O', text, 0, nullptr, nullptr, nullptr, 0);
}

void dm_close_list(int slot) { kf_call(slot, 0, 'C', nullptr, 0, nullptr, nullptr, nullptr, 0); }

int dm_ticker_call(int slot, char letter, char* text, WholeTickerRecord& record) {
  const FieldLayout& layout = ticker_list_layout;
  char* buffers[19] = {};
  char* at = record.fields.ticker;
  // Each field takes its width in the file, the distance between two starts, plus one byte. The
  // members of TickerListRecord must therefore follow each other from ticker on in file order,
  // without gaps.
  for (int k = 1; k <= layout.fields; ++k) {
    buffers[k] = at;
    at += layout.starts[k + 1] - layout.starts[k] + 1;
  }
  buffers[18] = record.carried;
  return kf_call(slot, 0, letter, text, 18, buffers, layout.starts, kFieldNumbers,
                 layout.record_length);
}
