// Error log lines of the fundamentals programs.
#include "programs/fundamentals/fund_log.h"

#include "common/error_log.h"
#include "market/params.h"

int fund_log(std::string_view message) {
  return log_append(kFundLogSource, 0, "", prm_params.data_date, message);
}
