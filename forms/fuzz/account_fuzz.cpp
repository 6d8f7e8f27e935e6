// Fuzz target: position and account records of any bytes through their
// decoders, each within its 108 or 128 bytes; the names they give stay
// plain names of their directory.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "forms/account_reader.h"
#include "market/fuzz/fuzz_workdir.h"
#include "market/master_lists.h"
#include "platform/paths.h"

namespace {

void check_name(const std::string& name, const char* prefix) {
  if (name.empty()) return;
  const size_t n = std::strlen(prefix);
  if (name.compare(0, n, prefix) != 0 || name.size() < n + 1 || name.size() > n + 5 ||
      !plat_name_is_plain(name) || name.back() == ' ')
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_enter_workdir();
  // The position record: exactly its 108 bytes on the heap, so a read past
  // them is caught.
  auto* position = new PositionRecord;
  std::memset(position->bytes, 0, kPositionRecordBytes);
  std::memcpy(position->bytes, data, std::min<size_t>(size, kPositionRecordBytes));
  std::string symbol = pft_position_symbol(*position);
  if (symbol.size() > 9 || (!symbol.empty() && symbol.back() == ' ') ||
      symbol.find('\0') != std::string::npos)
    std::abort();
  pft_position_date(*position);
  pft_position_is_short(*position);
  pft_position_kind(*position);
  pft_position_shares(*position);
  pft_set_position_symbol(*position, symbol + symbol);
  delete position;

  // The account record as the engine delivers its 128 bytes: each field
  // its width and a terminator.
  const uint8_t* at = size > kPositionRecordBytes ? data + kPositionRecordBytes : data;
  const size_t left = size > kPositionRecordBytes ? size - kPositionRecordBytes : size;
  uint8_t raw[128] = {};
  std::memcpy(raw, at, std::min<size_t>(left, sizeof raw));
  auto* account = new AccountRecord;
  char* field = account->account;
  for (int k = 1; k <= account_layout.fields; ++k) {
    const int width = account_layout.starts[k + 1] - account_layout.starts[k];
    std::memcpy(field, raw + account_layout.starts[k], width);
    field[width] = '\0';
    field += width + 1;
  }
  std::string number = pft_account_number(*account);
  check_name(pft_position_file_name(false, number), "PFT");
  check_name(pft_position_file_name(true, account->account), "CLS");
  check_name(pft_portfolio_symbol(number), "$");
  // Raw bytes too, not only the terminated field.
  check_name(pft_position_file_name(false, std::string_view(reinterpret_cast<const char*>(raw), 5)),
             "PFT");
  pft_hundredths(account->number4);
  pft_hundredths(account->number8);
  delete account;
  return 0;
}
