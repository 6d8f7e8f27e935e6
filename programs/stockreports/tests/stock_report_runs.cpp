// End-to-end helpers of the stock report tests.
#include "programs/stockreports/tests/stock_report_runs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "common/text_format.h"
#include "platform/tables/numeric_text.h"

// Expected report content is derived here from the tables themselves, so that tests can compare it
// with the screens. dbfread_rows() loads a table through Python, ordered() filters and sorts the
// rows by order_key(), and screen_row() lays out a line in the same 78 columns that body_rows()
// cuts from a snapshot. compute() comes first in a test, since it makes the tables the others
// read.
std::vector<Row> dbfread_rows(const std::string& path, const FieldSpec* fields, int count) {
  const std::string out = path + ".rows";
  const std::string command =
      "/usr/bin/python3 -c \"import sys\nfrom dbfread import DBF\n"
      "t = DBF(sys.argv[1], encoding='latin-1')\n"
      "for r in t:\n"
      "    print('\\x1f'.join('' if v is None else (repr(v) if not isinstance(v, str) else v)"
      " for v in r.values()))\" '" + path + "' > '" + out + "'";
  // The check does not stop the function, because the fatal form needs a void return; a failed
  // command goes on with whatever rows were written.
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::vector<Row> rows;
  std::istringstream in(read_file(out));
  for (std::string line; std::getline(in, line);) {
    Row row;
    size_t at = 0;
    for (int i = 0; i < count; ++i) {
      const FieldSpec& f = fields[i];
      // The last field has no separator after it, so the search result is cut to the line's
      // length. The line must hold at least count fields: past its end, substr would throw.
      const size_t end = std::min(line.find('\x1f', at), line.size());
      std::string text = line.substr(at, end - at);
      // The full width matters to callers that cut fields by position, as order_key() does with
      // FURC, and it turns an empty field into blanks.
      if (f.type == 'C') text.resize(f.width, ' ');
      row[f.name] = text;
      at = end + 1;
    }
    rows.push_back(row);
  }
  return rows;
}

double val(const std::string& text) { return num_val(text); }
std::string str(double v, int width, int decimals) {
  // num_format's text is taken at exactly width characters, so width has to fit these 32 bytes.
  char out[32];
  num_format(v, width, decimals, out);
  return std::string(out, width);
}
// Truncation goes toward zero, so -0.4 becomes 0 and still passes a test for at least 0.
int whole(double v) { return static_cast<int>(std::trunc(v)); }
std::string percent(double v, int layout) {
  char out[kPercentTextBytes];
  // The result becomes a std::string before out goes away.
  return txt_percent_text(layout, static_cast<float>(v * 0.01), out);
}
// Reading the printed text back gives the rating as a reader sees it, after rounding; text without
// a number gives 0.
int rating(const std::string& text) { return std::atoi(percent(val(text), 0).c_str()); }
bool blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

std::string order_key(int type, const Row& r) {
  const std::string furc = r.at("FURC"), ticker = r.at("TICKER");
  // Keys sort upward as text, so a value that should run from high to low is subtracted from a
  // constant: 98 gives "  2" and 95 gives "  5". Fixed widths keep the parts aligned, and the
  // ticker settles ties.
  switch (type) {
    case 0: return str(100 - val(r.at("VT_UP")), 3, 0) + str(999 - val(furc.substr(0, 3)), 3, 0) +
                   furc.substr(3, 3) + ticker;
    case 1: return str(100 - val(r.at("VT_DN")), 3, 0) + furc.substr(0, 6) + ticker;
    case 4: return str(100 - val(r.at("VT_UP")), 6, 2) + ticker;
    case 5: return str(100 - val(r.at("VT_DN")), 6, 2) + ticker;
    case 6: return str(100 - val(r.at("VT_STWT")), 6, 2) + ticker;
    case 7: return r.at("VT_VAWT") + ticker;
    case 8: return str(200 - val(r.at("WAL_PWT")), 6, 2) + ticker;
    case 9: return r.at("S_DATE") + str(val(r.at("S_VR")), 6, 2) + ticker;
    case 10: return r.at("MV_ST") + str(200 - val(r.at("TS")), 10, 5) + ticker;
    case 11: return r.at("MV_IT") + str(200 - val(r.at("TS")), 10, 5) + ticker;
    case 12: return r.at("MV_LT") + str(200 - val(r.at("TS")), 10, 5) + ticker;
    case 13: return r.at("MV_STAT") + str(200 - val(r.at("TS")), 10, 5) + ticker;
    case 15: return r.at("BKOUT") + ticker;
    case 16: return str(999 - val(furc.substr(0, 3)), 3, 0) + furc.substr(3, 3) + ticker;
    // Type 14 arrives here, as does any type not listed above.
    default: return str(99 - val(r.at("WT_VOL")), 6, 2) + ticker;
  }
}

std::vector<Row> ordered(std::vector<Row> rows, int type, const std::function<bool(const Row&)>& keep) {
  std::vector<Row> out;
  for (const Row& r : rows)
    if (keep(r)) out.push_back(r);
  std::stable_sort(out.begin(), out.end(), [type](const Row& a, const Row& b) {
    return order_key(type, a) < order_key(type, b);
  });
  return out;
}

std::string screen_row(std::initializer_list<std::pair<int, std::string>> texts) {
  std::string row(78, ' ');
  // Columns count from 1, and text beyond column 78 is cut off.
  for (const auto& [column, text] : texts)
    for (size_t i = 0; i < text.size() && column - 1 + i < 78; ++i) row[column - 1 + i] = text[i];
  return row;
}

std::vector<std::string> body_rows(const Snapshot& s, int top, int bottom,
                                   std::initializer_list<int> rules) {
  std::vector<std::string> rows;
  for (int row = top; row <= bottom; ++row) {
    std::string cells = cells_of(s.rows[row]);
    cells.resize(80, ' ');
    // A rule is expected to read as '#'. Anything else turns into '!', so a missing rule, or text
    // written over it, makes the comparison fail.
    for (int column : rules) cells[column] = cells[column] == '#' ? ' ' : '!';
    const std::string inside = cells.substr(1, 78);
    if (inside.find_first_not_of(' ') != std::string::npos) rows.push_back(inside);
  }
  return rows;
}

std::string keys_of(const char* key, int times) {
  std::string keys;
  for (int i = 0; i < times; ++i) keys += std::string(key) + " ";
  return keys;
}

void StockReportRuns::compute(const char* code) {
  // This needs a directory without the set: QRMMOD3 then sends the run through QRMMOD3C and
  // QRMMOD3D and is started again itself, five starts with the menu. Over an existing set there
  // would be only two.
  const RunResult r = run({"T", code}, "ESC");
  ASSERT_EQ(r.exit_code, 0) << r.log;
  const std::vector<std::string> starts = start_lines(r.log);
  ASSERT_EQ(starts.size(), 5u) << r.log;
  EXPECT_EQ(starts[1], std::string("QRMMOD3C T ") + code);
  EXPECT_EQ(starts[2], std::string("QRMMOD3D T ") + code);
  EXPECT_EQ(starts[3], std::string("QRMMOD3 T ") + code);
  EXPECT_EQ(starts[4], std::string("QRM T ") + code);
}

