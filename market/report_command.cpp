// The report programs' common command line.
#include "market/report_command.h"

#include "common/frame.h"

// Fills a ReportRun from the command words and asks for the request and stage words only when the
// code is a batch code.
int rpt_is_batch_code(int code) { return code >= 912 && code <= 914; }

bool rpt_read_report_command(int argc, char** argv, ReportRun& run) {
  run = ReportRun{};
  if (!frame_args_ok(argc, argv, "TX")) return false;
  run.mode_word = argv[1];
  run.code = frame_function_code(argv[2]);
  run.code_text = std::to_string(run.code);
  run.batch = rpt_is_batch_code(run.code);
  if (!run.batch) return true;
  // argc counts the program name too, so argv[4] exists only from 5 up.
  if (argc < 5) return false;
  run.request = argv[3];
  run.stage = argv[4];
  return true;
}
