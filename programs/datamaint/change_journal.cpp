// Writing, reading and parsing the symbol change journal.
#include "programs/datamaint/change_journal.h"

#include <cerrno>
#include <cstdio>
#include <vector>

#include "common/dos_services.h"
#include "common/file_error.h"
#include "market/ticker_name.h"
#include "platform/files.h"

namespace {

// Keeps one symbol change in a small text file: a signature line, then one line for each key in
// fixed order, all ended by CR LF. dm_write_journal builds the text and replaces the file in one
// call. dm_read_journal gives back a change only if dm_parse_journal accepts the whole text, so a
// missing, oversized or damaged file looks the same to the caller as no journal.
constexpr const char* kSignature = "ORV SYMBOL CHANGE";
constexpr const char* kKeys[] = {"STEP", "OLD", "NEW", "OLDBASE", "NEWBASE", "NAME", "MARKET"};
constexpr size_t kNameWidth = 35, kMarketWidth = 2, kBaseWidth = 3;
constexpr long kMaxJournalBytes = 4096;

// The cast keeps bytes above 127 acceptable; as negative chars they would count as control
// characters.
bool printable(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) < ' ' || c == 127) return false;
  return true;
}

bool base_ok(std::string_view base) {
  return base.empty() || (base.size() <= kBaseWidth && px_ticker_is_valid(base));
}

}  // namespace

bool dm_is_index_ticker(std::string_view ticker) {
  return ticker == "INDU" || ticker == "NYA" || ticker == "SPX";
}

std::string dm_journal_text(const SymbolChange& c) {
  const std::string values[] = {std::to_string(c.step), c.old_ticker, c.new_ticker, c.old_base,
                                c.new_base, c.name, c.market};
  std::string out = std::string(kSignature) + "\r\n";
  for (size_t i = 0; i < std::size(kKeys); ++i) out += std::string(kKeys[i]) + " " + values[i] + "\r\n";
  return out;
}

bool dm_parse_journal(std::string_view text, SymbolChange& change) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find("\r\n");
    // The last line needs its CR LF too, so a text cut off in the middle of a line is refused.
    if (end == std::string_view::npos) return false;
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + 2);
  }
  if (lines.size() != std::size(kKeys) + 1 || lines[0] != kSignature) return false;
  std::string values[std::size(kKeys)];
  for (size_t i = 0; i < std::size(kKeys); ++i) {
    // The space belongs to the prefix, so an empty value is still written and read as the key and
    // one space.
    const std::string prefix = std::string(kKeys[i]) + " ";
    if (lines[i + 1].substr(0, prefix.size()) != prefix) return false;
    values[i] = std::string(lines[i + 1].substr(prefix.size()));
    if (!printable(values[i])) return false;
  }
  SymbolChange c;
  const std::string& step = values[0];
  // One or two digits and nothing else, so std::stoi below cannot throw.
  if (step.empty() || step.size() > 2 || step.find_first_not_of("0123456789") != std::string::npos)
    return false;
  c.step = std::stoi(step);
  c.old_ticker = values[1];
  c.new_ticker = values[2];
  c.old_base = values[3];
  c.new_base = values[4];
  c.name = values[5];
  c.market = values[6];
  if (c.step < STEP_LIST || c.step >= STEP_END) return false;
  if (!px_ticker_is_valid(c.old_ticker) || !px_ticker_is_valid(c.new_ticker)) return false;
  if (dm_is_index_ticker(c.old_ticker) || c.old_ticker == c.new_ticker) return false;
  if (!base_ok(c.old_base) || !base_ok(c.new_base)) return false;
  // The two bases are either both given or both empty.
  if (c.old_base.empty() != c.new_base.empty()) return false;
  if (c.name.size() > kNameWidth || c.market.size() > kMarketWidth) return false;
  // Assigned after the last check, so a refused text leaves the caller's change as it was.
  change = c;
  return true;
}

int dm_write_journal(const SymbolChange& change) {
  const std::string text = dm_journal_text(change);
  const int rc = plat_replace_file(kJournalPath, text.data(), text.size());
  return rc ? ferr_check_replace(rc, kJournalPath) : 0;
}

bool dm_read_journal(SymbolChange& change) {
  if (!sys_file_exists(kJournalPath)) return false;
  std::FILE* f = plat_fopen(kJournalPath, "rb");
  if (!f) return false;
  // One byte more than the limit: reading 4097 bytes shows that the file is too long without
  // asking for its size.
  std::string text(kMaxJournalBytes + 1, '\0');
  const size_t got = std::fread(text.data(), 1, text.size(), f);
  std::fclose(f);
  if (got > static_cast<size_t>(kMaxJournalBytes)) return false;
  text.resize(got);
  return dm_parse_journal(text, change);
}

void dm_delete_journal() { sys_delete_file(kJournalPath); }
