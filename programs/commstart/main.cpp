// commstart: runs the communications program and returns to the menu with
// the follow-up function code its outcome calls for.
#include <string>
#include <vector>

#include "common/dos_services.h"
#include "common/frame.h"
#include "platform/runtime.h"
#include "programs/commstart/followup.h"

int main(int argc, char** argv) {
  frame_start(argc, argv);
  // Fewer than two words: nothing to do, and no mode letter is tested.
  if (argc < 3) plat_exit(0);
  const std::string mode_word = argv[1];
  const std::string code_word = argv[2];
  int exit_code = sys_spawn_wait("QRMCOMM.EXE", {mode_word, code_word, "0", "0", "0", "0"});
  std::vector<std::string> words{mode_word};
  for (std::string& w : comm_followup(mode_word, code_word, exit_code)) words.push_back(w);
  run_chain_program("QRM.EXE", words);
  plat_exit(0);
}
