// Price-file reduction through the ORVTEM work file.
#include "programs/groupmaint/file_reduction.h"

#include <cstring>
#include <string>

#include "common/block_file.h"
#include "common/date_texts.h"
#include "common/dos_services.h"
#include "common/market_calendar.h"
#include "forms/entry_keys.h"
#include "market/params.h"
#include "market/price_history.h"
#include "market/ticker_name.h"
#include "programs/groupmaint/gm_screen.h"

namespace {

constexpr const char* kWorkName = "ORVTEM";
constexpr int kStockDateTextOffset = 56, kStockDateTextWidth = 8;

// Copies blocks 1 and 2 of the old file with the new first day, then the
// days. 0 or the failing step's error.
int copy_into(PriceFile& old, PriceFile& fresh, bool group, DayNumber new_first, int row,
              int date_column) {
  uint8_t block1[kBlockBytes], block2[kBlockBytes] = {};
  std::memcpy(block1, old.header, kBlockBytes);
  std::span<uint8_t> b1(block1, kBlockBytes);
  const int days = group ? kGroupDaysOffset : kStockDaysOffset;
  blk_put_coded16(b1, days, new_first);
  // A first day past the old data leaves a file without days, not one whose
  // last day lies before its first.
  if (new_first > old.last_day) {
    blk_put_coded16(b1, days + 2, new_first);
    blk_put_coded16(b1, days + 4, new_first);
  }
  if (!group)
    blk_put_text_padded(b1, kStockDateTextOffset, std::to_string(new_first), kStockDateTextWidth);
  if (blk_read_block(old.fd, 2, block2) < 0) return 1;
  if (int rc = blk_write_block(fresh.fd, 1, block1)) return rc;
  if (int rc = blk_write_block(fresh.fd, 2, block2)) return rc;
  // The records keep the old file's layout.
  fresh.first_day = new_first;
  fresh.security_type = old.security_type;
  fresh.price_format = old.price_format;
  bool force = true;
  for (long d = new_first; d <= old.last_day; ++d) {
    const DayNumber day = static_cast<DayNumber>(d);
    if (dt_market_weekday(day) > 4) continue;
    gm_value(row, date_column, dt_serial_to_text(day));
    PriceDay pd;
    if (int rc = px_read_day(1, &old, day, pd)) return rc;
    const int rc = group ? px_write_group_day(&fresh, force, day, pd)
                         : px_write_day(&fresh, force, day, pd);
    if (rc) return rc;
    force = false;
  }
  return 0;
}

}  // namespace

int grp_reduce_data_file(int row, int column, int date_column, DayNumber new_first_day,
                         int group_flag, const HeaderFieldTexts& texts) {
  const bool group = group_flag != 0;
  const char* text = texts.text[1] ? texts.text[1] : "";
  const std::string symbol(text, strnlen(text, group ? kGroupSymbolLength : kTickerMaxLength));
  if (!px_ticker_is_valid(symbol)) return 1;
  gm_value(row, column, symbol);
  const std::string directory = prm_directory(group ? DIR_GROUP : DIR_TICKER);
  const char* extension = group ? ".IDD" : ".DTA";
  const std::string path = px_file_name(directory, symbol, extension);
  const std::string work = px_file_name(directory, kWorkName, extension);
  // Refused when ORVTEM exists: never over the only copy of old data.
  if (sys_rename_file(path, work) != 0) return 1;

  PriceFile old;
  std::memcpy(old.ticker, kWorkName, std::strlen(kWorkName));
  int rc = group ? px_open(old, 0, PX_GROUP_ONLY) : px_open_stock_header(old, 0);
  PriceFile fresh;
  bool created = false;
  if (!rc) {
    rc = group ? px_create_group_file(fresh, texts)
               : px_create_stock_file(1, fresh, directory.c_str(), new_first_day, texts);
    created = rc == 0;
  }
  if (!rc) rc = copy_into(old, fresh, group, new_first_day, row, date_column);
  if (created) {
    const int closed = px_close(fresh, 0, 0);
    if (!rc) rc = closed;
  }
  px_close(old, 0, 0);
  PriceDay unused;
  px_read_day(0, nullptr, 0, unused);
  px_write_group_day(nullptr, 0, 0, unused);
  px_write_day(nullptr, 0, 0, unused);
  if (rc) {
    // The new file goes, the old one comes back under its name.
    const int gone = sys_delete_file(path);
    if (gone != 0 && gone != 2) return 1;
    sys_rename_file(work, path);
    return 1;
  }
  // The file is reduced either way; a work file that cannot go stays, and
  // the next reduction of its directory refuses to move a file over it.
  sys_delete_file(work);
  return 0;
}

void grp_record_texts(const GroupListRecord& record, HeaderFieldTexts& texts) {
  texts = HeaderFieldTexts{};
  texts.text[1] = record.symbol;
  texts.text[2] = record.name;
  texts.text[3] = record.type;
  texts.text[4] = record.status;
  texts.text[5] = record.first_date;
  texts.text[7] = record.members;
}

int grp_ask_reduce(DayNumber new_first_day, const GroupListRecord& record) {
  GmDialog d;
  gm_dialog_open(d, 6, 3, 14, 76, " REDUCE GROUP DATA FILE ");
  const bool sector = record.type[0] == 'S' || record.type[0] == 'A';
  gm_dialog_text(8, 6, std::string("Data exists for ") + (sector ? "sector " : "group ") +
                           record.symbol + " and the first data date has been changed.");
  gm_dialog_text(10, 8, "Do you want to reduce the size of the group data file Y/N?");
  gm_show_answer(10, 67, 0);
  int answer = kbd_yes_no_or_key(1, 0, 13);
  if (answer >= 0) gm_show_answer(10, 67, answer);
  if (answer == 1) {
    HeaderFieldTexts texts;
    grp_record_texts(record, texts);
    // Yes stands only for a file that was reduced.
    if (grp_reduce_data_file(12, 18, 55, new_first_day, 1, texts) != 0) answer = 0;
  }
  gm_dialog_close(d);
  return answer;
}
