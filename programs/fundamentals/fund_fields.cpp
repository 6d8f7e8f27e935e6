// FFIELDS.IDX and FDESC.IDX: record codec, readers, writers and the list's
// tidying.
#include "programs/fundamentals/fund_fields.h"

#include <fcntl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

#include "common/block_file.h"
#include "common/dos_services.h"
#include "common/message_pager.h"
#include "platform/files.h"
#include "programs/fundamentals/whole_file.h"

namespace {

// Loads and stores the field list as two files: fixed-size binary records, and a text of
// descriptions matched to the fields by name. fund_read_fields clears and fills the list, so it
// must run before fund_read_descriptions, which only adds to fields already there. The marks '|'
// and '^' delimit the description text, so names holding them are kept out of it. Each file is
// built whole in memory before it replaces the old one.
constexpr int kName = 2, kNameBytes = 11, kRankFlag = 13, kRankOrder = 14, kRankSource = 15,
              kWeight = 16, kPrefix = 18, kPrefixBytes = 4, kOverwrite = 23, kCode = 28;

// The first `limit` bytes of a file opened read-only; empty when missing.
std::string read_head(const char* path, size_t limit) {
  std::string data;
  const int fd = plat_open(path, O_RDONLY);
  if (fd < 0) return data;
  data.resize(limit);
  const long n = plat_read_full(fd, data.data(), limit);
  plat_close(fd);
  // Cut to what was really read, so callers can judge a short file by its size; a failed read
  // gives an empty string.
  data.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return data;
}

std::string_view text_of(const char* field, size_t size) { return {field, strnlen(field, size)}; }

}  // namespace

FundFieldRecord fund_field_decode(const uint8_t* bytes) {
  FundFieldRecord r;
  // The raw record is kept beside the decoded members so that fund_field_encode can write back
  // bytes that have no member, such as 22 and 24 to 27.
  std::memcpy(r.bytes, bytes, kFundFieldBytes);
  // Forces a closing zero, which limits a name to 10 characters and the prefix to 3; later code
  // uses the name as a C string.
  r.bytes[kName + kNameBytes - 1] = 0;
  r.bytes[kPrefix + kPrefixBytes - 1] = 0;
  std::span<const uint8_t> b(r.bytes, kFundFieldBytes);
  r.display_order = blk_get_i16(b, 0);
  std::memcpy(r.name, r.bytes + kName, kNameBytes);
  r.rank_flag = static_cast<char>(r.bytes[kRankFlag]);
  r.rank_order = static_cast<char>(r.bytes[kRankOrder]);
  r.rank_source = static_cast<char>(r.bytes[kRankSource]);
  r.weight = blk_get_i16(b, kWeight);
  std::memcpy(r.urc_prefix, r.bytes + kPrefix, kPrefixBytes);
  r.overwrite = static_cast<char>(r.bytes[kOverwrite]);
  const uint32_t bits = blk_get_u32(b, kCode);
  std::memcpy(&r.code, &bits, sizeof bits);
  if (!std::isfinite(r.code)) r.code = 0;
  return r;
}

void fund_field_encode(const FundFieldRecord& r, uint8_t* bytes) {
  // The raw bytes go first and the members over them; the other way round, changed members would
  // be lost.
  std::memcpy(bytes, r.bytes, kFundFieldBytes);
  std::span<uint8_t> b(bytes, kFundFieldBytes);
  blk_put_u16(b, 0, static_cast<uint16_t>(r.display_order));
  blk_put_text_padded(b, kName, text_of(r.name, kNameBytes - 1), kNameBytes);
  bytes[kRankFlag] = static_cast<uint8_t>(r.rank_flag);
  bytes[kRankOrder] = static_cast<uint8_t>(r.rank_order);
  bytes[kRankSource] = static_cast<uint8_t>(r.rank_source);
  blk_put_u16(b, kWeight, static_cast<uint16_t>(r.weight));
  blk_put_text_padded(b, kPrefix, text_of(r.urc_prefix, kPrefixBytes - 1), kPrefixBytes);
  bytes[kOverwrite] = static_cast<uint8_t>(r.overwrite);
  uint32_t bits;
  std::memcpy(&bits, &r.code, sizeof bits);
  blk_put_u32(b, kCode, bits);
}

int fund_text_has_marks(std::string_view text) {
  return text.find_first_of("|^") != std::string_view::npos ? 1 : 0;
}

std::string fund_without_marks(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != '|' && c != '^') out.push_back(c);
  return out;
}

void fund_read_fields(FundFieldList& list) {
  list.clear();
  const std::string data = read_head(kFundFieldsFile, kFundFieldsFileBytes);
  if (data.size() < 2) return;
  const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
  int count = blk_get_i16(std::span<const uint8_t>(bytes, data.size()), 0);
  count = std::clamp(count, 0, kFundFieldsMax);
  // A cut-off file may promise more records than it holds, so the count is limited to the whole
  // records after the two-byte count word.
  count = std::min<int>(count, static_cast<int>((data.size() - 2) / kFundFieldBytes));
  for (int i = 0; i < count; ++i) {
    FundField f;
    f.record = fund_field_decode(bytes + 2 + i * kFundFieldBytes);
    if (fund_text_has_marks(f.record.name)) continue;
    list.push_back(f);
  }
}

void fund_read_descriptions(FundFieldList& list) {
  const std::string text = read_head(kFundDescFile, kFundDescMax);
  if (text.empty()) return;
  for (FundField& f : list) {
    // Both delimiters belong to the search text, so a field AB looks for "|AB^" and cannot match
    // the start of "|ABC^".
    std::string mark = "|";
    mark += f.record.name;
    mark += '^';
    const size_t at = text.find(mark);
    if (at == std::string::npos) continue;
    const size_t from = at + mark.size();
    const size_t end = text.find('|', from);
    // Cleared only once the name is found: a field missing from the text keeps its description,
    // while one whose text is unterminated or too long ends up empty.
    std::memset(f.description, 0, sizeof f.description);
    if (end == std::string::npos || end - from >= sizeof f.description) continue;
    std::memcpy(f.description, text.data() + from, end - from);
  }
}

std::string fund_fields_image(const FundFieldList& list) {
  std::string image(kFundFieldsFileBytes, '\0');
  auto* bytes = reinterpret_cast<uint8_t*>(image.data());
  const int count = std::min<int>(static_cast<int>(list.size()), kFundFieldsMax);
  blk_put_u16(std::span<uint8_t>(bytes, image.size()), 0, static_cast<uint16_t>(count));
  for (int i = 0; i < count; ++i) fund_field_encode(list[i].record, bytes + 2 + i * kFundFieldBytes);
  return image;
}

std::string fund_descriptions_image(const FundFieldList& list) {
  const size_t count = std::min<size_t>(list.size(), kFundFieldsMax);
  std::vector<std::string> names, descriptions;
  // names and descriptions stay parallel, so a field with a mark in its name is skipped in both.
  for (size_t i = 0; i < count; ++i) {
    if (fund_text_has_marks(list[i].record.name)) continue;
    names.emplace_back(list[i].record.name);
    descriptions.push_back(fund_without_marks(text_of(list[i].description, sizeof list[i].description - 1)));
  }
  auto build = [&] {
    std::string text = "|";
    // The '|' that closes one item also opens the next, as in "|A^x|B^y|", which is the form the
    // reader searches for.
    for (size_t i = 0; i < names.size(); ++i) text += names[i] + "^" + descriptions[i] + "|";
    return text;
  };
  std::string text = build();
  // When the text is too long, descriptions are emptied from the last field backwards until it
  // fits; the names stay.
  for (size_t i = names.size(); i-- > 0 && text.size() > static_cast<size_t>(kFundDescMax);) {
    descriptions[i].clear();
    text = build();
  }
  return text;
}

int fund_write_fields(const FundFieldList& list) {
  if (list.empty()) {
    // The description file is left in place; with no fields in the list nothing is looked up in
    // it.
    sys_delete_file(kFundFieldsFile);
    return 0;
  }
  const std::string fields = fund_fields_image(list);
  // The fields go first: if this fails the descriptions are untouched, but if the second
  // replacement fails the new fields file already stands.
  if (int rc = fund_replace_file(kFundFieldsFile, fields.data(), fields.size())) {
    msg_show(70);
    return rc;
  }
  const std::string descriptions = fund_descriptions_image(list);
  if (int rc = fund_replace_file(kFundDescFile, descriptions.data(), descriptions.size())) {
    msg_show(52);
    return rc;
  }
  return 0;
}

void fund_tidy_fields(FundFieldList& list) {
  // Of equal names the one earliest in the list survives, so this must come before the sort. After
  // an erase j stays, since the next field has moved into its place.
  for (size_t i = 0; i < list.size(); ++i)
    for (size_t j = i + 1; j < list.size();) {
      if (std::strcmp(list[i].record.name, list[j].record.name) == 0)
        list.erase(list.begin() + static_cast<long>(j));
      else
        ++j;
    }
  // Newly loaded fields with order 0 come ahead of numbered ones.
  for (size_t i = 0; i < list.size(); ++i)
    for (size_t j = i + 1; j < list.size(); ++j)
      if (list[j].record.display_order < list[i].record.display_order) std::swap(list[i], list[j]);
  // Cutting after the sort drops the fields with the highest display numbers. Renumbering then
  // closes the gaps: orders 0, 5 and 9 become 1, 2 and 3.
  if (list.size() > static_cast<size_t>(kFundFieldsMax)) list.resize(kFundFieldsMax);
  for (size_t i = 0; i < list.size(); ++i) list[i].record.display_order = static_cast<int16_t>(i + 1);
}
