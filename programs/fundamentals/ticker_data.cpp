// Clearing fundamentals, stock header texts and group member tickers.
#include "programs/fundamentals/ticker_data.h"

#include <fcntl.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <string>

#include "common/block_file.h"
#include "common/file_error.h"
#include "market/block_growth.h"
#include "market/group_members.h"
#include "market/keyed_file.h"
#include "market/master_lists.h"
#include "market/params.h"
#include "market/price_history.h"
#include "market/ticker_name.h"
#include "platform/files.h"
#include "programs/fundamentals/fund_log.h"
#include "programs/fundamentals/scan_tickers.h"

namespace {

constexpr int kFundamentalsBlock = 2;
// Both bounds are inclusive: fund_clear_block zeroes bytes 0 to 501 and everything from 509 on, so
// the seven bytes between survive.
constexpr int kSplitFirst = 502, kSplitLast = 508;
constexpr int kMembersOffset = 90;
constexpr int kGroupTypeOffset = 40;

// The price readers and writers cache blocks by handle: a new handle may
// carry an old number.
void forget_cached_blocks() {
  // The day read or written here is a throwaway; the three calls are made only for their effect on
  // the cached blocks.
  PriceDay unused;
  px_read_day(0, nullptr, 0, unused);
  px_write_day(nullptr, 0, 0, unused);
  px_write_group_day(nullptr, 0, 0, unused);
}

// Opens the ticker's .DTA for update: the handle, or -1 after the dialog
// with `rc` -1 for a ticker that cannot name a file, else the open error.
int open_stock_file(std::string_view ticker, int& rc) {
  // Tested before a path is built, so a ticker that cannot name a file never reaches the open
  // call.
  if (!px_ticker_is_valid(ticker)) {
    ferr_show_dialog(FERR_NOT_FOUND, "FILE OPEN ERROR - " + std::string(ticker));
    rc = -1;
    return -1;
  }
  const std::string path = px_file_name(prm_directory(DIR_TICKER), ticker, ".DTA");
  int fd = plat_open(path, O_RDWR);
  if ((rc = ferr_check_open_handle(fd, path, 0)) != 0) return -1;
  // Runs after the open has succeeded and before a caller touches the file. Otherwise a block
  // cached under the same handle number could be taken for this file's.
  forget_cached_blocks();
  return fd;
}

}  // namespace

int fund_clear_block(std::string_view ticker, int log) {
  int rc = 0;
  const int fd = open_stock_file(ticker, rc);
  if (fd < 0) {
    if (log) fund_log(std::string(ticker) + " - cannot open file.");
    return -1;
  }
  uint8_t block[kBlockBytes];
  // The block is read first because the kept bytes have to go back unchanged. A failed read skips
  // the write, and either failure ends as -2.
  rc = blk_read_block_growing(fd, kFundamentalsBlock, block, true);
  if (rc == 0) {
    std::memset(block, 0, kSplitFirst);
    std::memset(block + kSplitLast + 1, 0, kBlockBytes - kSplitLast - 1);
    rc = blk_write_block(fd, kFundamentalsBlock, block);
  }
  // Closed before rc is examined, so the failure return does not leave the handle open.
  blk_close_file(fd);
  if (rc != 0) {
    if (log) fund_log(std::string(ticker) + " - cannot write to file.");
    return -2;
  }
  return 1;
}

int px_update_stock_header(const HeaderFieldTexts& texts) {
  // A null ticker text becomes an empty one, because a string_view cannot be built from a null
  // pointer.
  const char* ticker = texts.text[1] ? texts.text[1] : "";
  int rc = 0;
  const int fd = open_stock_file(ticker, rc);
  if (fd < 0) return rc;
  uint8_t block[kBlockBytes] = {};
  // A failed read is returned as 1, which keeps it apart from the -1 of a ticker that cannot name
  // a file.
  rc = blk_read_block(fd, 1, block) < 0 ? 1 : 0;
  if (rc == 0) {
    std::span<uint8_t> header(block, kBlockBytes);
    // Texts and field places are both counted from 1; entry 0 is not used here.
    for (int i = 1; i <= 11; ++i) {
      const HeaderFieldPlace f = px_stock_header_fields[i];
      // A null text leaves its field as it was read, while an empty text zeroes it. strnlen stops
      // at the field width, so a record field filled to its last byte needs no terminator.
      if (texts.text[i])
        blk_put_text_padded(header, f.offset, std::string_view(texts.text[i], strnlen(texts.text[i], f.width)),
                            f.width);
    }
    rc = blk_write_block(fd, 1, block);
  }
  const int closed = blk_close_file(fd);
  // A read or write error takes precedence over the result of the close.
  return rc ? rc : closed;
}

int grp_read_member_tickers(std::string_view symbol, std::vector<std::string>& tickers, int quiet) {
  tickers.clear();
  PriceFile group;
  std::memcpy(group.ticker, symbol.data(), std::min(symbol.size(), sizeof group.ticker - 1));
  // The list was emptied above, so a group that does not open leaves no tickers from an earlier
  // call.
  if (int rc = px_open_group_header(group, quiet)) return rc;
  const char type = static_cast<char>(group.header[kGroupTypeOffset]);
  // The slots are copied out so that the group can be closed before its members are opened one at
  // a time.
  char slots[GROUP_MEMBER_SLOTS * GROUP_MEMBER_WIDTH];
  std::memcpy(slots, group.header + kMembersOffset, sizeof slots);
  px_close(group, 0, 0);
  const int lookup = type == 'S' || type == 'A' ? PX_GROUP_ONLY : PX_STOCK_FIRST;
  for (const std::string& member : rpt_group_member_symbols('G', slots)) {
    PriceFile file;
    std::memcpy(file.ticker, member.data(), member.size());
    // A member that does not open is passed over without ending the loop, so a result of 0 with an
    // empty list is possible.
    if (px_open(file, 1, lookup) != 0) continue;
    px_close(file, 0, 0);
    tickers.push_back(member);
  }
  return 0;
}

HeaderFieldTexts fund_record_header_texts(const TickerListRecord& r) {
  HeaderFieldTexts t;
  const char* const fields[] = {r.ticker,      r.name,         r.type,       r.price_format,
                                r.third_letter, r.exchange,     r.report_code, r.option_flag,
                                r.status,       r.first_date,   r.option_base};
  // The texts point into the record instead of copying it, so the record must outlive the result.
  // The order of the list above is the header's field order: the ticker goes to text[1], the
  // option base to text[11].
  for (int i = 1; i <= 11; ++i) t.text[i] = fields[i - 1];
  return t;
}

void fund_clear_report_code(TickerListRecord& r) {
  // Emptied before both writes, since the master list and the stock header are each filled from
  // this record. The empty code is still a non-null text, so px_update_stock_header zeroes the
  // field and does not skip it.
  std::memset(r.report_code, 0, sizeof r.report_code);
  char key[KF_TEXT_SIZE] = {};
  std::memcpy(key, r.ticker, strnlen(r.ticker, sizeof r.ticker));
  ml_call(kFundListSlot, 0, 'S', key, r);
  px_update_stock_header(fund_record_header_texts(r));
}

bool fund_open_list(int slot, int directory, const char* list) {
  std::string name = list;
  // A name must be shorter than KF_TEXT_SIZE so that the zeroed path buffer below keeps a closing
  // zero.
  if (kf_files_exist(prm_directory(directory), name) != 0 || name.size() >= KF_TEXT_SIZE) return false;
  char path[KF_TEXT_SIZE] = {};
  std::memcpy(path, name.data(), name.size());
  return kf_call(slot, 0, 'O', path, 0, nullptr, nullptr, nullptr, 0) == 0;
}

bool fund_get_listed(std::string_view ticker, TickerListRecord& r) {
  char key[KF_TEXT_SIZE] = {};
  std::memcpy(key, ticker.data(), std::min<size_t>(ticker.size(), KF_MAX_KEY));
  // Only a positive result counts as found; zero and negative results both give false.
  return ml_call(kFundListSlot, 0, 'G', key, r) > 0;
}
