// The name cache of the path translator: files that another process adds,
// renames and deletes behind our back, and our own changes, are found as a
// lookup without the cache finds them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <functional>
#include <iterator>
#include <thread>
#include <tuple>

#include "platform/files.h"
#include "platform/paths.h"
#include "testsupport/testsupport.h"

namespace {

// What the DOS name opens to: the file's bytes, or "-" when nothing opens.
std::string open_text(const std::string& dos_name) {
  const int fd = plat_open(dos_name, O_RDONLY);
  if (fd < 0) return "-";
  char buffer[64];
  const long n = plat_read_full(fd, buffer, sizeof buffer);
  plat_close(fd);
  return std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0);
}

std::string fopen_text(const std::string& dos_name) {
  std::FILE* f = plat_fopen(dos_name, "rb");
  if (!f) return "-";
  char buffer[64];
  const size_t n = std::fread(buffer, 1, sizeof buffer, f);
  std::fclose(f);
  return std::string(buffer, n);
}

// Runs `change` in another process and waits for it.
void in_other_process(const std::function<void()>& change) {
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    change();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

struct Expect {
  const char* dos_name;
  const char* text;  // "-": nothing opens
};

// The directory changed in the scan's own clock tick or long after it; the
// changed names met first by plat_open or by plat_fopen.
class NameCache : public ::testing::TestWithParam<std::tuple<bool, bool>> {};

TEST_P(NameCache, FilesChangedByAnotherProcessAreFoundAsWithoutTheCache) {
  const auto [settled, by_stream] = GetParam();
  TempDir dir;
  ScopedCwd cwd(dir.path);
  // B holds one name whose spelling on disk differs from the one asked for:
  // met first, after the change, as a cached name that has gone.
  for (const char* d : {"A", "B"}) std::filesystem::create_directory(d);
  for (const auto& [name, text] : {std::pair{"A/KEEP.DTA", "keep"}, {"A/gone.dta", "gone"},
                                   {"A/OLD.DTA", "old"}, {"A/TWICE.DTA", "2"}, {"B/Mixed.Dta", "mixed"}})
    write_file(name, text);
  if (settled) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Every name looked up once: hits, and misses for names still to come.
  for (const char* name : {"A\\KEEP.DTA", "A\\GONE.DTA", "A\\OLD.DTA", "A\\NEW.DTA", "A\\LATE.DTA",
                           "A\\FRESH.DTA", "A\\TWICE.DTA", "B\\MIXED.DTA"})
    open_text(name);

  in_other_process([] {
    write_file("A/NEW.DTA", "new");
    write_file("A/late.dta", "late");
    std::rename("A/OLD.DTA", "A/fresh.dta");
    std::remove("A/gone.dta");
    std::remove("A/TWICE.DTA");
    write_file("A/twice.dta", "lower");
    std::remove("B/Mixed.Dta");
    write_file("B/mixeD.dtA", "mixed again");
  });
  // The cached names that have gone first, before any lookup scans afresh.
  const Expect expects[] = {{"A\\TWICE.DTA", "lower"}, {"B\\MIXED.DTA", "mixed again"},
                            {"A\\KEEP.DTA", "keep"},   {"A\\NEW.DTA", "new"},
                            {"A\\LATE.DTA", "late"},   {"A\\late.dta", "late"},
                            {"A\\FRESH.DTA", "old"},   {"A\\OLD.DTA", "-"},
                            {"A\\GONE.DTA", "-"},      {"B\\Mixed.Dta", "mixed again"}};
  auto first = by_stream ? fopen_text : open_text, second = by_stream ? open_text : fopen_text;
  for (const Expect& e : expects) {
    EXPECT_EQ(first(e.dos_name), e.text) << e.dos_name;
    EXPECT_EQ(second(e.dos_name), e.text) << e.dos_name;
    // Once looked up afresh, the cache gives the new name.
    EXPECT_EQ(plat_host_path(e.dos_name), plat_host_path_confirmed(e.dos_name)) << e.dos_name;
  }
  std::vector<DosFileInfo> found;
  EXPECT_EQ(plat_find_files("A\\*.DTA", 0, found), 0);
  EXPECT_EQ(found.size(), 5u);
}

INSTANTIATE_TEST_SUITE_P(TimingAndOpen, NameCache,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool()));

TEST(NameCacheOwnChanges, CreatesRenamesDeletesAndReplacesAreSeenAtOnce) {
  TempDir dir;
  ScopedCwd cwd(dir.path);
  std::filesystem::create_directory("DATA");
  write_file("DATA/A.DTA", "a");
  EXPECT_EQ(open_text("DATA\\A.DTA"), "a");
  EXPECT_EQ(open_text("DATA\\B.DTA"), "-");

  const int fd = plat_open("DATA\\b.dta", O_WRONLY | O_CREAT | O_EXCL, 0644);
  ASSERT_GE(fd, 0);
  plat_write_full(fd, "b", 1);
  plat_close(fd);
  EXPECT_EQ(open_text("DATA\\B.DTA"), "b");
  // The new file is found under its own spelling, not made a second time.
  EXPECT_LT(plat_open("DATA\\B.DTA", O_WRONLY | O_CREAT | O_EXCL, 0644), 0);

  EXPECT_EQ(plat_rename("DATA\\A.DTA", "DATA\\c.dta"), 0);
  EXPECT_EQ(open_text("DATA\\A.DTA"), "-");
  EXPECT_EQ(open_text("DATA\\C.DTA"), "a");
  EXPECT_EQ(plat_rename("DATA\\B.DTA", "DATA\\C.DTA"), 5);

  EXPECT_EQ(plat_delete("DATA\\B.DTA"), 0);
  EXPECT_EQ(open_text("DATA\\b.dta"), "-");
  EXPECT_EQ(plat_delete("DATA\\B.DTA"), 2);

  EXPECT_EQ(plat_replace_file("DATA\\D.DTA", "d", 1), 0);
  EXPECT_EQ(open_text("DATA\\d.dta"), "d");
  EXPECT_EQ(plat_replace_file("DATA\\d.dta", "dd", 2), 0);
  EXPECT_EQ(open_text("DATA\\D.DTA"), "dd");

  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator("DATA")) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"D.DTA", "c.dta"}));
}

}  // namespace
