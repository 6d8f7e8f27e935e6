// End-to-end helpers of the stock report tests: the tables read back by
// dbfread, the report orders by their keys, screen body rows, and runs
// over a set computed through the real chain.
#pragma once
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "market/report_fields.h"
#include "programs/stockreports/tests/stockreports_test_env.h"

using Row = std::map<std::string, std::string>;  // field name -> text at its width

// A table's records as dbfread reads them, each character field given back
// its width (dbfread drops trailing blanks).
std::vector<Row> dbfread_rows(const std::string& path, const FieldSpec* fields = kStockReportFields,
                              int count = kStockReportFieldCount);

double val(const std::string& text);
std::string str(double v, int width, int decimals);
int whole(double v);
// The whole-percent text of v x 0.01.
std::string percent(double v, int layout);
int rating(const std::string& text);
bool blank(const std::string& text);

// A record's key in the order of an index type.
std::string order_key(int type, const Row& r);
// The records kept, in the order of an index type.
std::vector<Row> ordered(std::vector<Row> rows, int type, const std::function<bool(const Row&)>& keep);

// A screen body row, columns 1-78, from the texts at their columns.
std::string screen_row(std::initializer_list<std::pair<int, std::string>> texts);
// The body rows shown on a snapshot, columns 1-78, blank rows dropped.
// Rule columns given are read as blanks.
std::vector<std::string> body_rows(const Snapshot& s, int top, int bottom,
                                   std::initializer_list<int> rules = {});
std::string keys_of(const char* key, int times);

class StockReportRuns : public StockReportsEnv {
 protected:
  // Computes the daily (or weekly) set through the real chain, the viewer
  // left at once.
  void compute(const char* code = "17");
};
