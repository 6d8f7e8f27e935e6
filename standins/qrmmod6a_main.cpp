// QRMMOD6A: the stand-in for the portfolio report program outside the
// system. In step 7 of a report batch it computes and prints nothing: the
// recompute stage writes the portfolio control table anew for the batch's
// trading day (totals 0), the output stage keeps it, and both start the
// batch driver again after the step.
#include <string>

#include "common/date_texts.h"
#include "common/dialog_wait.h"
#include "common/file_error.h"
#include "common/frame.h"
#include "market/comm_settings.h"
#include "market/params.h"
#include "market/report_fields.h"
#include "platform/runtime.h"
#include "platform/tables/tables.h"
#include "programs/batchdriver/portfolio_tables.h"

namespace {

// The control record a complete computation leaves; 0 or the first error.
int write_control() {
  DayNumber e = 0, p = 0;
  int intraday = 0;
  cfg_expected_data_day(prm_params.data_date, e, p, intraday);
  if (tbl_init(1, 1, 12, 3000, 0) != 0) mem_fatal_exit();
  const std::string path = pft_file_path(PFT_FILE_CONTROL);
  const int control = rpt_create_table(path, kPortfolioSummaryFields, kPortfolioSummaryFieldCount);
  int result = ferr_check_negative_handle(control, path);
  if (result == 0) {
    pft_bind_control_fields();
    result = tbl_append_blank();
    if (result == 0) {
      tbl_put_date(pft_control_refs.rpt_date, dt_serial_to_layout_text(4, e));
      tbl_put_logical(pft_control_refs.intraday, intraday != 0);
      tbl_put_number(pft_control_refs.pft_cost, 0);
      tbl_put_number(pft_control_refs.pft_pft, 0);
    }
  }
  const int shut = tbl_shutdown();
  return result != 0 ? result : shut;
}

}  // namespace

int main(int argc, char** argv) {
  frame_start(argc, argv);
  if (!frame_args_ok(argc, argv, "TX") || argc < 5) frame_refuse_start();
  const int code = frame_function_code(argv[2]);
  const std::string stage = argv[4];
  if (code < 912 || code > 914 || (stage != "7" && stage != "8")) frame_refuse_start();
  sys_batch_run = 1;
  prm_read_params(0);
  if (stage == "7") write_control();
  run_chain_program("QRMMOD3B.EXE", {argv[1], argv[2], "8"});
  plat_exit(0);
}
