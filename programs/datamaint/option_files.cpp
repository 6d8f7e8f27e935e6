// Option records and option base data files.
#include "programs/datamaint/option_files.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "analysis/trendlines.h"
#include "common/block_file.h"
#include "common/dos_services.h"
#include "common/dialog_wait.h"
#include "common/memory.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "forms/account_reader.h"
#include "forms/entry_field.h"
#include "market/keyed_file.h"
#include "market/params.h"
#include "platform/files.h"
#include "programs/datamaint/list_files.h"
#include "programs/fundamentals/whole_file.h"

namespace {

constexpr int kOwnerOffset = kOptionOwnerOffset, kOwnerWidth = kOptionOwnerWidth;
constexpr int kCleanBytes = 488;  // bytes 0-487 of block 1

std::string text_of(const char* field) { return std::string(field, std::strlen(field)); }

// The field's number as a 16-bit value (saturated).
int16_t number16(const char* field) {
  // The fraction is dropped toward zero before the limits apply: 12.9 gives 12, and 40000 gives
  // 32767.
  const double v = std::trunc(fld_text_value(field));
  return static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0));
}

// The whole file; false when it does not exist or cannot be read.
bool read_whole(const std::string& path, std::vector<uint8_t>& bytes) {
  bytes.clear();
  std::FILE* f = plat_fopen(path, "rb");
  if (!f) return false;
  uint8_t chunk[4096];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  // fread returns 0 both at the end of the file and on an error, and only ferror tells them apart.
  // After an error the bytes read so far stay in the vector.
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

}  // namespace

// The walk runs on key 0, and each call that writes gets a copy of the key, so the walk can go on
// from the original. In mode 1 only the status is stored; in mode 0 the entry under key 1 has to
// follow the symbol.
int dm_update_option_file(int mode, std::string_view ticker, std::string_view base, int status) {
  const std::string path = ml_option_file_path(std::string(ticker));
  if (path.empty()) return -1;
  if (int rc = dm_open_list_path(kListSlot, path)) return rc;
  char key[KF_TEXT_SIZE] = {};
  OptionRecord r;
  for (int rc = ml_call(kListSlot, 0, 'F', key, r); rc > 0; rc = ml_call(kListSlot, 0, 'N', key, r)) {
    char text[KF_TEXT_SIZE];
    if (mode == 1) {
      r.status[0] = status == 1 ? 'A' : 'I';
      std::memcpy(text, key, sizeof text);
      ml_call(kListSlot, 0, 'S', text, r);
      continue;
    }
    const std::string old_symbol = text_of(r.symbol);
    // The last two characters are kept and the rest is replaced: "ABQCE" on base "XYZ" becomes
    // "XYZCE". A symbol shorter than two characters is kept whole behind the base, and the result
    // is cut to fit the field with its terminator.
    const std::string code = old_symbol.size() >= 2 ? old_symbol.substr(old_symbol.size() - 2) : old_symbol;
    const std::string new_symbol = (std::string(base) + code).substr(0, sizeof r.symbol - 1);
    // Symbols already on the base are passed over, so a run that was cut off can be repeated.
    if (new_symbol == old_symbol) continue;
    std::memset(r.symbol, 0, sizeof r.symbol);
    std::memcpy(r.symbol, new_symbol.data(), new_symbol.size());
    std::memcpy(text, key, sizeof text);
    // When the store fails, key 1 is left alone, so its entry still agrees with the old symbol in
    // the record.
    if (ml_call(kListSlot, 0, 'S', text, r) <= 0) continue;
    // Key 1 moves after the record: the old entry out, the new one in.
    std::strncpy(text, old_symbol.c_str(), KF_MAX_KEY);
    // strncpy writes no terminator when the symbol fills all KF_MAX_KEY characters.
    text[KF_MAX_KEY] = 0;
    ml_call(kListSlot, 1, 'Z', text, r);
    std::memcpy(text, key, sizeof text);
    ml_call(kListSlot, 1, 'Q', text, r);
  }
  dm_close_list(kListSlot);
  return 0;
}

int dm_write_option_base_file(const TickerListRecord& record) {
  if (!record.option_base[0] || !record.option_date[0] || !record.option_letter[0]) return 0;
  const std::string path = pft_option_data_path(text_of(record.option_base));
  if (path.empty()) return 0;
  std::vector<uint8_t> bytes;
  int16_t option_date = number16(record.option_date);
  const bool existed = read_whole(path, bytes);
  // A file shorter than one block is refused before bytes 490 to 511 are read or written.
  if (existed && bytes.size() < static_cast<size_t>(kBlockBytes)) return 1;
  if (!existed) bytes.assign(2 * kBlockBytes, 0);
  // The size is taken before the vector is reset or extended, because the test for a one-block
  // file below needs the size on disk.
  const size_t old_size = bytes.size();
  if (bytes[500] == 'H' && record.option_letter[0] == 'C') {
    // A history file of the old kind starts over.
    bytes.assign(2 * kBlockBytes, 0);
    option_date = prm_params.data_date;
  }
  // Given the refusal above, this is an existing file of exactly one block. It gets a zeroed
  // second block and the value 1 at byte 505, even when its contents were started over.
  const bool small = existed && old_size <= static_cast<size_t>(kBlockBytes);
  if (bytes.size() < 2u * kBlockBytes) bytes.resize(2 * kBlockBytes, 0);
  // The spans are taken after the last resize, which may move the vector's storage and would leave
  // earlier spans dangling.
  std::span<uint8_t> block1(bytes.data(), kBlockBytes), block2(bytes.data() + kBlockBytes, kBlockBytes);
  // The dates at 501 and 503 are set only while bytes 0-487 are all zero, as in a new file or one
  // started over; a single nonzero byte there keeps the dates already in the file.
  bool clean = true;
  for (int i = 0; i < kCleanBytes; ++i) clean = clean && block1[i] == 0;
  blk_put_coded16(block1, 490, number16(record.option_setting1));
  // The ticker's length is bounded by the field width, so a ticker that fills the field needs no
  // terminator. dm_option_base_owner reads this field back.
  blk_put_text_padded(block1, kOwnerOffset, std::string_view(record.ticker, strnlen(record.ticker, kOwnerWidth)),
                      kOwnerWidth);
  blk_put_coded16(block1, 498, number16(record.option_setting3));
  // The next call compares this byte with 'H' to decide whether the file starts over.
  block1[500] = static_cast<uint8_t>(record.option_letter[0]);
  blk_put_value24(block1, 509, static_cast<float>(std::trunc(fld_text_value(record.option_setting2))));
  if (small) blk_put_coded16(block1, 505, 1);
  if (clean) {
    blk_put_coded16(block1, 501, option_date);
    blk_put_coded16(block1, 503, option_date);
  }
  // Both bytes are cleared first, so that fewer than two characters leave nothing of the old ones
  // behind.
  block2[509] = block2[510] = 0;
  blk_put_text(block2, 509, std::string_view(record.option_chars, strnlen(record.option_chars, 2)));
  return fund_replace_file(path, bytes.data(), bytes.size());
}

bool dm_option_base_owner(std::string_view base, std::string& owner) {
  owner.clear();
  const std::string path = pft_option_data_path(base);
  if (path.empty() || !sys_file_exists(path)) return false;
  std::vector<uint8_t> bytes;
  read_whole(path, bytes);
  // The owner field must be there whole, 492 + 6 = 498 bytes; with less the owner stays "" and the
  // result is still true.
  if (bytes.size() >= static_cast<size_t>(kOwnerOffset + kOwnerWidth)) {
    const char* at = reinterpret_cast<const char*>(bytes.data() + kOwnerOffset);
    // A ticker of full width has no zero after it, so the length is limited to the field.
    owner.assign(at, strnlen(at, kOwnerWidth));
  }
  return true;
}

void dm_duplicate_option_base_box(std::string_view old_ticker, std::string_view owner,
                                  std::string_view base) {
  constexpr int kTop = 8, kLeft = 5, kBottom = 15, kRight = 75;
  auto* saved = static_cast<uint8_t*>(mem_alloc(scr_rect_bytes(kTop, kLeft, kBottom, kRight)));
  // The screen under the box is saved before the window opens and put back after the key; both
  // calls must use the same rectangle, as the buffer is sized for it.
  scr_save_rect(kTop, kLeft, kBottom, kRight, saved);
  scr_open_window(kLeft, kTop, kRight, kBottom, 4, frame_fg(), frame_bg(), frame_fg(),
                  " ERROR - Duplicate Option Base Tickers ");
  scr_scroll_window(0, text_fg(), text_bg(), kTop + 1, kLeft + 1, kBottom - 1, kRight - 1, 0);
  scr_write_at(11, 15, text_fg(), text_bg(),
               "Error - The tickers " + std::string(owner) + " and " + std::string(old_ticker) +
                   " share the same option ");
  scr_write_at(12, 8, text_fg(), text_bg(),
               " base ticker " + std::string(base) + ".  Change the option base ticker to another code.");
  scr_scroll_window(0, text_fg(), text_bg(), 24, 0, 24, 79, 0);
  scr_write_at(24, 21, prompt_fg(), prompt_bg(), "Press any key to exit help message.");
  int kind = 0;
  int16_t code = 0;
  dlg_wait_key(kind, code);
  scr_restore_rect(kTop, kLeft, kBottom, kRight, saved);
  mem_free(saved);
}
