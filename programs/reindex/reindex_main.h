// The shape the three index rebuilders share: command line, start-up, the
// indexing window around the family's build, and the chain to the program
// that outputs the reports (or back to the batch driver or the menu).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/report_criteria.h"
#include "market/report_command.h"

// What a rebuilder run was asked for.
using ReindexRun = ReportRun;

enum ReindexFamilyKind { REINDEX_STOCK, REINDEX_GROUP, REINDEX_FUND };

struct ReindexFamily {
  ReindexFamilyKind kind;
  const char* target;  // the report program the run goes on to
  // The report table of the run.
  std::string (*table_path)(const ReindexRun& run);
  // Builds the indexes on the open table; 0 or the first error.
  int16_t (*build)(const ReindexRun& run, int table, const ReportCriteria& criteria);
};

// The command line of the family: false when the run must be refused.
bool reindex_parse_command(ReindexFamilyKind kind, int argc, char** argv, ReindexRun& run);

// The whole run after the start of the platform; never returns.
[[noreturn]] void reindex_run(const ReindexFamily& family, int argc, char** argv);
