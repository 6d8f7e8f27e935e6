// Menu follow-up of the report programs.
#include "market/menu_followup.h"

std::vector<std::string> rpt_menu_followup(int code) {
  switch (code) {
    case 912:
      return {"912", "0"};
    case 913:
      return {"1296", "0"};
    case 914:
      return {"1392", "0"};
    default:
      return {std::to_string(code)};
  }
}
