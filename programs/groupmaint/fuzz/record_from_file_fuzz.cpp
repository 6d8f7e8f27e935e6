// A group file's block 1 from the input: the record rebuilt from it holds
// terminated fields, type and status of capitals only, and the file's
// member list written back sorted.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "market/fuzz/fuzz_workdir.h"
#include "market/params.h"
#include "programs/groupmaint/group_members.h"
#include "programs/groupmaint/group_reorganize.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_enter_workdir();
  prm_params = SystemParams{};
  fuzz_write("FZ.IDD", data, size);
  GroupListRecord r;
  const int rc = grp_record_from_file("FZ", r);
  if (rc == 0) {
    if (std::strlen(r.type) > 1 || std::strlen(r.status) > 1) __builtin_trap();
    for (const char* t : {r.type, r.status})
      if (*t && (*t < 'A' || *t > 'Z')) __builtin_trap();
    if (std::strlen(r.name) > 35 || std::strcmp(r.symbol, "FZ") != 0) __builtin_trap();
    const int n = grp_member_count(r.members);
    for (int i = 1; i < n; ++i)
      if (std::memcmp(r.members + (i - 1) * 8, r.members + i * 8, 8) > 0) __builtin_trap();
    GroupListRecord again;
    if (grp_record_from_file("FZ", again) != 0 ||
        std::memcmp(again.members, r.members, sizeof r.members) != 0)
      __builtin_trap();
  }
  std::remove("FZ.IDD");
  return 0;
}
