// Tag lists (<name>.LST in the ticker data directory, one ticker a line,
// CR LF) and the name ring in which tickers are collected once each.
#pragma once
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

constexpr const char* kTagListExtension = ".LST";
// Most tickers of a list written in rating order, or in scan order while no
// ranked field has a weight.
constexpr int kTagListLimit = 200;

struct NameRingNode {
  std::string name;    // up to 8 characters
  std::string number;  // its position 1..n, or the stock's rating while sorting
};

// In ring order from the head; each name once (names compare exactly).
struct NameRing {
  std::vector<NameRingNode> nodes;
  std::unordered_set<std::string> names;
};

// Puts the name after the last node unless the ring holds it already; the
// nodes are numbered 1..n in ring order. 1 added, 0 already there.
int lst_ring_add_name(NameRing& ring, std::string_view name);

// Rewrites the file whole with the lines, each ended by CR LF, so that it is
// the old file or the new one. 0, or the error after the file error dialog.
int lst_write_lines(std::string_view path, const std::vector<std::string>& lines);

// Adds the list's tickers to the ring, in file order: lines of 1-8
// characters that name a file, kept when the ticker has a .DTA file in the
// ticker data directory or an .IDD file in the group directory. A missing
// list adds nothing. The number of names added.
int lst_load_tag_list(NameRing& ring, std::string_view path);

// The path of a tag list: <ticker data directory><name>.LST ("XX" after a
// device name, as for price files).
std::string lst_tag_list_path(std::string_view name);
