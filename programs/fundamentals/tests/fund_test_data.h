// Fields, blocks and scan files for the import and ranking tests.
#pragma once
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "programs/fundamentals/fund_block.h"
#include "programs/fundamentals/fund_fields.h"
#include "programs/fundamentals/tests/fund_fixture.h"

// Builds ranking fields and block entries, encodes them into the 512 bytes of block 2, and patches
// or reads that block in a stock's price file under T. A test usually goes from entries through
// the encoder to the file, lets the ranking code run, then reads the block back decoded or as hex.
inline FundField fund_field(const std::string& name, int order, char rank = 'N', char source = 'D',
                            char direction = 'D', int weight = 0) {
  FundField f;
  std::strncpy(f.record.name, name.c_str(), 10);
  f.record.display_order = static_cast<int16_t>(order);
  f.record.rank_flag = rank;
  f.record.rank_source = source;
  f.record.rank_order = direction;
  f.record.weight = static_cast<int16_t>(weight);
  return f;
}

// The defaults give an entry not yet ranked: rank -1 with blank source and order.
inline FundamentalEntry fund_entry(const std::string& name, float value, int16_t rank = -1, char source = ' ',
                                   char order = ' ') {
  FundamentalEntry e;
  e.set_name(name);
  e.value = value;
  e.rank = rank;
  e.rank_source = source;
  e.rank_order = order;
  return e;
}

// Block 2 bytes of the entries.
inline std::string fund_block_bytes(const FundEntryList& entries, DayNumber effective, SplitRecord split = {}) {
  FundamentalsBlock b;
  b.count = static_cast<uint16_t>(entries.size());
  b.effective_date = effective;
  b.entries = entries;
  b.split = split;
  uint8_t bytes[kBlockBytes];
  fund_block_encode(b, bytes);
  return std::string(reinterpret_cast<char*>(bytes), kBlockBytes);
}

inline std::string stock_path(const std::string& ticker) { return "T/" + ticker + ".DTA"; }
inline std::string block2(const std::string& ticker) { return read_file(stock_path(ticker)).substr(512, 512); }
inline FundamentalsBlock read_block2(const std::string& ticker) {
  const std::string b = block2(ticker);
  return fund_block_decode(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(b.data()), b.size()));
}
// Rewrites the whole price file, so the file must exist already. The block has to be 512 bytes
// long, or what follows it would shift.
inline void put_block2(const std::string& ticker, const std::string& block) {
  std::string image = read_file(stock_path(ticker));
  image.replace(512, 512, block);
  write_file(stock_path(ticker), image);
}

inline std::string hex(const std::string& bytes) {
  std::string out;
  // Room for a blank, two hex digits and the closing zero; the first byte gets no blank.
  char b[4];
  for (unsigned char c : bytes) {
    std::snprintf(b, sizeof b, "%s%02X", out.empty() ? "" : " ", c);
    out += b;
  }
  return out;
}
