// The stock reports' test environment: a generated working directory with
// the programs linked, fixture sets and criteria written into it, runs of
// the programs, the printer's bytes, and the paper a test composes itself.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "programs/stockreports/tests/fixture/stock_report_fixture.h"
#include "testsupport/testsupport.h"

// The generated data's date (a Thursday) and a clock after its close.
inline const char kDataDate[] = "19950105";
inline const char kDateText[] = "01/05/95";
inline const char kClock[] = "1995-01-05 18:00:00";
inline const char kRefusal[] = "Please type CQRM <CR> to Start ORV Lodestock\n";

// A request with 'Y' at the positions.
std::string request_with(std::initializer_list<int> positions);

class StockReportsEnv : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;

  TempDir tmp;
  std::string dir;  // the working directory
  RunOptions options;

  // A fixture set in the working directory's report directory.
  void write_set(int weekly, const std::vector<StockFieldTexts>& records,
                 const StockFieldTexts& summary, const std::string& code1 = "SP",
                 const std::string& code2 = "DJ");
  void write_set(int weekly, const std::vector<StockFieldTexts>& records);
  // The criteria file: the defaults with the positions given replaced.
  void write_criteria(int weekly, const std::map<int, std::string>& changed);
  // ORVPARMS.IDX's printer type and check option.
  void set_printer(const std::string& type, bool check);
  // The stand-in recorder under each name.
  void recorders(std::initializer_list<const char*> names);

  RunResult run(const std::vector<std::string>& words, const std::string& keys = "",
                const char* program = "QRMMOD3");
  std::string printed() const;
  // Prints the one report at the request position in a daily (or weekly)
  // batch: what the printer got.
  std::string print_report(int position, int weekly = 0);
  // The snapshots of an interactive run's key waits, and its beeps.
  static std::vector<Snapshot> waits(const RunResult& r);
  static int beeps(const RunResult& r);
  void clear_printer() const;
  std::string report_file(const std::string& name) const { return dir + "/REPORTS/" + name; }
};

// The paper a test expects, written from the report's columns: every line
// 79 columns and CR LF.
struct Paper {
  std::string bytes;
  std::string line = std::string(79, ' ');
  Paper& put(int column, const std::string& text);
  Paper& end();
  Paper& blank() { return end(); }
  Paper& centred(const std::string& text);
  Paper& title(int page);
  Paper& raw(const std::string& text) {
    bytes += text;
    return *this;
  }
};

inline const char kLaserSetup[] =
    "\x1b&l0O\x1b(8U\x1b(s0P\x1b(s10H\x1b(s12V\x1b(s0S\x1b(s0B\x1b(s3T\x1b&l8C\x1b&l6D\x1b&k12H";

// The screen cells of a logged row as single bytes (a non-ASCII glyph '#').
std::string cells_of(const std::string& row);
// Printed pages split at form feeds (the bytes after the last one dropped),
// each into its lines without CR LF.
std::vector<std::vector<std::string>> pages_of(const std::string& printed);
int count_of(const std::string& text, const std::string& what);
