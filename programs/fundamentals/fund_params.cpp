// FPARMS.IDX: its codec, reader, writer and defaults.
#include "programs/fundamentals/fund_params.h"

#include <fcntl.h>

#include <cstring>
#include <span>
#include <string>

#include "common/block_file.h"
#include "common/dos_services.h"
#include "common/message_pager.h"
#include "market/params.h"
#include "market/ticker_name.h"
#include "platform/files.h"

namespace {

// A place in the 110 bytes. The decoder and the encoder share these offsets, so a field moved here
// moves for both.
struct Text {
  int offset, width;
};
// The path fills its whole width, so a 34-character path has no zero after it in the file. The
// other texts are read and written one byte short of the widths given here (sector 5 of 6,
// description 35 of 36), which leaves their last byte as the terminator.
constexpr Text kPath{1, 34}, kSector{35, 6}, kTagName{43, 9}, kGroupTicker{56, 6},
    kDescription{62, 36}, kPrefix{102, 4};
constexpr int kTagFlag = 41, kTagMode = 52, kGroupFlag = 54, kGroupDate = 98, kUrcFlag = 100,
              kOverwrite = 106, kTagOrder = 108;

template <size_t N>
void get(std::span<const uint8_t> b, Text t, char (&out)[N]) {
  static_assert(N > 0);
  std::memset(out, 0, N);
  // Asking for at most N - 1 characters leaves the zeroed last byte of the array as terminator,
  // even for a path that fills its field.
  blk_get_text(b, t.offset, std::min<int>(t.width, N - 1), out);
}

// Names of files must pass the ticker check, else they read as empty.
template <size_t N>
void get_name(std::span<const uint8_t> b, Text t, char (&out)[N]) {
  get(b, t, out);
  if (!px_ticker_is_valid(out)) std::memset(out, 0, N);
}

int16_t flag(std::span<const uint8_t> b, int offset) { return blk_get_coded16(b, offset) == 1 ? 1 : 0; }

void put(std::span<uint8_t> b, Text t, const char* text) {
  // strnlen stops at the field's width, so a longer text is cut and cannot run into the next
  // field.
  blk_put_text(b, t.offset, std::string_view(text, strnlen(text, t.width)));
}

}  // namespace

FundParamsRecord fund_params_decode(const uint8_t* bytes, int size) {
  // The copy goes into a zeroed buffer of full size, so a short file can be decoded at every
  // offset; bytes past 110 are ignored.
  uint8_t all[kFundParamsBytes] = {};
  if (bytes && size > 0) std::memcpy(all, bytes, std::min(size, kFundParamsBytes));
  std::span<const uint8_t> b(all, kFundParamsBytes);
  FundParamsRecord r;
  // strchr also finds the terminating zero of "DTI@", so a zero byte needs the second test to
  // become 'D'.
  r.service = std::strchr("DTI@", all[0]) && all[0] ? static_cast<char>(all[0]) : 'D';
  get(b, kPath, r.scan_path);
  get_name(b, {kSector.offset, 5}, r.master_sector);
  r.tag_list_flag = flag(b, kTagFlag);
  get_name(b, {kTagName.offset, 8}, r.tag_list_name);
  r.tag_list_mode = flag(b, kTagMode);
  r.tag_list_order = flag(b, kTagOrder);
  r.group_flag = flag(b, kGroupFlag);
  get_name(b, {kGroupTicker.offset, 5}, r.group_ticker);
  r.group_first_date = blk_get_coded16(b, kGroupDate);
  get(b, {kDescription.offset, 35}, r.group_description);
  r.urc_flag = flag(b, kUrcFlag);
  get(b, {kPrefix.offset, 3}, r.urc_prefix);
  r.overwrite_flag = flag(b, kOverwrite);
  return r;
}

void fund_params_encode(const FundParamsRecord& r, uint8_t bytes[kFundParamsBytes]) {
  // Clearing first gives the texts their zero padding and terminators, since put writes only the
  // characters present.
  std::memset(bytes, 0, kFundParamsBytes);
  std::span<uint8_t> b(bytes, kFundParamsBytes);
  bytes[0] = static_cast<uint8_t>(r.service);
  put(b, kPath, r.scan_path);
  put(b, {kSector.offset, 5}, r.master_sector);
  blk_put_coded16(b, kTagFlag, r.tag_list_flag);
  put(b, {kTagName.offset, 8}, r.tag_list_name);
  blk_put_coded16(b, kTagMode, r.tag_list_mode);
  blk_put_coded16(b, kGroupFlag, r.group_flag);
  put(b, {kGroupTicker.offset, 5}, r.group_ticker);
  put(b, {kDescription.offset, 35}, r.group_description);
  blk_put_coded16(b, kGroupDate, r.group_first_date);
  blk_put_coded16(b, kUrcFlag, r.urc_flag);
  put(b, {kPrefix.offset, 3}, r.urc_prefix);
  blk_put_coded16(b, kOverwrite, r.overwrite_flag);
  blk_put_coded16(b, kTagOrder, r.tag_list_order);
}

int fund_read_params(FundParamsRecord& record) {
  const int fd = plat_open(kFundParamsFile, O_RDONLY);
  if (fd < 0) return -1;
  uint8_t bytes[kFundParamsBytes] = {};
  const long n = plat_read_full(fd, bytes, sizeof bytes);
  plat_close(fd);
  record = fund_params_decode(bytes, n > 0 ? static_cast<int>(n) : 0);
  return 1;
}

int fund_params_write(const FundParamsRecord& record) {
  uint8_t bytes[kFundParamsBytes];
  fund_params_encode(record, bytes);
  // Opened without O_TRUNC, so the old bytes stay until the write replaces them.
  const int fd = plat_open(kFundParamsFile, O_RDWR | O_CREAT, 0666);
  if (fd < 0) {
    msg_show(3);
    return -1;
  }
  const bool written = plat_seek(fd, 0) == 0 && plat_write_full(fd, bytes, sizeof bytes) == kFundParamsBytes;
  // The close stands outside the write test so that the descriptor is released after a failed
  // write too; an error reported only at the close also counts as a failure.
  const bool closed = plat_close(fd) == 0;
  if (!written || !closed) {
    msg_show(3);
    return -1;
  }
  return 0;
}

FundParamsRecord fund_default_params() {
  FundParamsRecord r;
  // The order is the preference: the first symbol with a group file wins. With none found the
  // master sector stays empty, which fund_rank_fields logs and reports instead of walking.
  for (const char* symbol : {"ORVI", "ZALL", "ALL-I", "ALL-X"}) {
    if (sys_file_exists(px_file_name(prm_directory(DIR_GROUP), symbol, ".IDD"))) {
      std::strcpy(r.master_sector, symbol);
      break;
    }
  }
  return r;
}
