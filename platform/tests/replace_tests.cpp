// Whole-file replace and the rename that never replaces: races, planted
// links, rights and failures at every step.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <set>
#include <thread>

#include "platform/files.h"
#include "testsupport/testsupport.h"

namespace fs = std::filesystem;

namespace {

// Gives each test an empty current directory. cwd is declared after dir, so it is destroyed first.
// The fault settings outlive a single call, so TearDown lifts them all, even after a failed
// ASSERT, or they would disturb the next test.
class ReplaceAndRename : public ::testing::Test {
 protected:
  TempDir dir;
  ScopedCwd cwd{dir.path};
  void TearDown() override {
    plat_test_fail_replace(ReplaceFault::none);
    plat_test_replace_temp_names({});
    plat_test_rename_seam({}, false);
    plat_test_fail_rename(-1);
  }
  // Lists the whole directory, so a temporary file left behind shows up whatever its name.
  static std::set<std::string> names_in(const std::string& path) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(path)) names.insert(entry.path().filename().string());
    return names;
  }
  // Returns 0 or an errno value, unlike plat_rename, which returns DOS codes.
  static int replace(const std::string& name, const std::string& text) {
    return plat_replace_file(name, text.data(), text.size());
  }
};

TEST_F(ReplaceAndRename, WritersAtTheSameTimeLeaveOneWholeFile) {
  // The two texts differ in letter and length, so a mixture, a cut-off file or an empty one equals
  // neither of them.
  const std::string a(300000, 'a'), b(200000, 'b');
  write_file("LIST.DAT", "old");
  std::atomic<bool> done{false};
  std::atomic<int> torn{0};
  // Reads without pause while the writers run. Each read must give one of the three whole texts;
  // anything else counts as torn.
  std::thread reader([&] {
    while (!done) {
      const std::string now = read_file("LIST.DAT");
      if (now != "old" && now != a && now != b) ++torn;
    }
  });
  auto writer = [&](const std::string& text) {
    for (int i = 0; i < 20; ++i) EXPECT_EQ(replace("LIST.DAT", text), 0);
  };
  std::thread first(writer, a), second(writer, b);
  first.join();
  second.join();
  // Set only after both writers have ended, so the reader covers all forty replacements.
  done = true;
  reader.join();
  EXPECT_EQ(torn, 0);
  const std::string last = read_file("LIST.DAT");
  // Either writer may come last; only a whole text is promised.
  EXPECT_TRUE(last == a || last == b);
  EXPECT_EQ(names_in("."), std::set<std::string>{"LIST.DAT"});
}

TEST_F(ReplaceAndRename, PlantedLinksAreNeverWrittenThrough) {
  fs::create_directory("outside");
  write_file("outside/victim", "victim");
  write_file("LIST.DAT", "old");
  const std::vector<std::string> names = {"t1", "t2", "t3"};
  // Fixes the names tried for the temporary file, so the test can occupy them beforehand.
  plat_test_replace_temp_names(names);
  // Links to a file and to a name that does not exist yet (O_CREAT would make it).
  fs::create_symlink("outside/victim", "t1");
  fs::create_symlink("outside/made", "t2");
  struct Case {
    bool last_free;
    int result;
    const char* content;
  } cases[] = {{false, EEXIST, "old"}, {true, 0, "new"}};
  for (const Case& c : cases) {
    std::error_code ignored;
    // Removes the link itself, not the file it points to. In the second round this is what frees
    // t3.
    fs::remove("t3", ignored);
    if (!c.last_free) fs::create_symlink("outside/victim", "t3");
    EXPECT_EQ(replace("LIST.DAT", "new"), c.result) << c.last_free;
    EXPECT_EQ(read_file("LIST.DAT"), c.content);
    EXPECT_EQ(read_file("outside/victim"), "victim");
    EXPECT_FALSE(fs::exists("outside/made"));
    EXPECT_TRUE(fs::is_symlink("t1") && fs::is_symlink("t2"));
    // Renaming a planted link into place would leave LIST.DAT as a link, and reading it alone
    // might not show that.
    EXPECT_FALSE(fs::is_symlink("LIST.DAT"));
  }
}

TEST_F(ReplaceAndRename, KeepsModeAndRefusesReadOnlyTargets) {
  // The mode of a new file depends on the umask, so it is fixed here: 0666 without 022 gives the
  // 0644 expected when there is no old file.
  const mode_t old_umask = ::umask(022);
  struct Case {
    int mode;  // -1: no old file
    int result;
    int mode_after;
  } cases[] = {{0640, 0, 0640}, {0604, 0, 0604}, {0755, 0, 0755}, {-1, 0, 0644}, {0444, EACCES, 0444}};
  for (const Case& c : cases) {
    std::error_code ignored;
    fs::remove("SET.IDX", ignored);
    if (c.mode >= 0) {
      write_file("SET.IDX", "old");
      ASSERT_EQ(::chmod("SET.IDX", static_cast<mode_t>(c.mode)), 0);
    }
    const int result = replace("SET.IDX", "new");
    EXPECT_EQ(result, c.result) << c.mode;
    EXPECT_EQ(read_file("SET.IDX"), result == 0 ? "new" : "old") << c.mode;
    struct stat st;
    ASSERT_EQ(::stat("SET.IDX", &st), 0);
    EXPECT_EQ(static_cast<int>(st.st_mode & 0777), c.mode_after) << c.mode;
  }
  ::umask(old_umask);
  // The DOS services know the refusal as access denied; a directory is refused too.
  EXPECT_EQ(plat_dos_error_of_errno(EACCES), 5);
  fs::create_directory("SUBDIR");
  // A directory gives EACCES, so the DOS side reports it as access denied too.
  EXPECT_EQ(replace("SUBDIR", "x"), EACCES);
  EXPECT_EQ(replace("NODIR\\X.DAT", "x"), ENOENT);
}

TEST_F(ReplaceAndRename, AFailedStepKeepsTheOldFileAndLeavesNoTemporary) {
  std::string old(10000, 'o');
  // Line ends and the DOS end-of-file byte must survive as well, so a text-mode copy of the old
  // file would be noticed.
  old += "\r\n\x1a";
  struct Case {
    ReplaceFault fault;
    int result;
  } cases[] = {{ReplaceFault::write, ENOSPC}, {ReplaceFault::fsync, EIO}, {ReplaceFault::rename, EIO}};
  // Each round breaks one step of the replace: writing the temporary, syncing it, or renaming it
  // over the target. The target must stay untouched up to the last of them.
  for (const Case& c : cases) {
    write_file("LOG.DAT", old);
    plat_test_fail_replace(c.fault);
    EXPECT_EQ(replace("LOG.DAT", std::string(20000, 'n')), c.result) << static_cast<int>(c.fault);
    EXPECT_EQ(read_file("LOG.DAT"), old) << static_cast<int>(c.fault);
    EXPECT_EQ(names_in("."), std::set<std::string>{"LOG.DAT"}) << static_cast<int>(c.fault);
  }
  // Calls before the `after` count go through; later ones fail until lifted.
  plat_test_fail_replace(ReplaceFault::write, 1);
  EXPECT_EQ(replace("LOG.DAT", "first"), 0);
  // With a count of 1 the first call has used up the allowance, so this one and the next both
  // fail.
  EXPECT_EQ(replace("LOG.DAT", "second"), ENOSPC);
  EXPECT_EQ(replace("LOG.DAT", "third"), ENOSPC);
  plat_test_fail_replace(ReplaceFault::none);
  EXPECT_EQ(replace("LOG.DAT", "fourth"), 0);
  EXPECT_EQ(read_file("LOG.DAT"), "fourth");
}

TEST_F(ReplaceAndRename, RenameNeverReplacesATargetThatAppearsAfterTheCheck) {
  // Both settings of the flag must give the same results.
  for (bool without_noreplace : {false, true}) {
    write_file("A.DTA", "mine");
    // The hook creates B.DTA only once the rename is under way. Had it existed before, the early
    // check alone would give the 5, and the race would go untested.
    plat_test_rename_seam([] { write_file("B.DTA", "rival"); }, without_noreplace);
    EXPECT_EQ(plat_rename("A.DTA", "B.DTA"), 5) << without_noreplace;
    EXPECT_EQ(read_file("B.DTA"), "rival");
    EXPECT_EQ(read_file("A.DTA"), "mine");
    // Drops the hook but keeps the flag, so the plain success is tried in the same mode.
    plat_test_rename_seam({}, without_noreplace);
    EXPECT_EQ(plat_rename("A.DTA", "C.DTA"), 0) << without_noreplace;
    EXPECT_EQ(read_file("C.DTA"), "mine");
    EXPECT_FALSE(fs::exists("A.DTA"));
    // The next round needs B.DTA and C.DTA to be absent again.
    fs::remove("B.DTA");
    fs::remove("C.DTA");
  }
}

TEST_F(ReplaceAndRename, RenameFailureSeamDeniesTheNthCallOnly) {
  write_file("A.DTA", "mine");
  // The count is of calls let through first: with 1, the first rename works, the second is denied
  // and the third works again. Unlike the replace fault, it does not last until lifted.
  plat_test_fail_rename(1);
  EXPECT_EQ(plat_rename("A.DTA", "B.DTA"), 0);
  EXPECT_EQ(plat_rename("B.DTA", "C.DTA"), 5);
  // The denied call must leave the source in place, so the same rename can be repeated below.
  EXPECT_EQ(read_file("B.DTA"), "mine");
  EXPECT_FALSE(fs::exists("C.DTA"));
  EXPECT_EQ(plat_rename("B.DTA", "C.DTA"), 0);
  EXPECT_EQ(read_file("C.DTA"), "mine");
}

}  // namespace
