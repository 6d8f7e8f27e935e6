// Follow-up codes after a communications run.
#include "programs/commstart/followup.h"

#include "common/frame.h"

namespace {

// Picks the follow-up words by comparing the first letter of the mode word, the number read from
// the code word and the exit code with a fixed table. A full match returns the row's one or two
// words; otherwise the code word itself is handed back.
struct FollowupRow {
  char mode;
  int code;
  int exit_code;
  const char* code_word;
  const char* second_word;
};

const FollowupRow kRows[] = {
    {'T', 1296, 50, "1719", "1"}, {'T', 1312, 50, "1720", "1"}, {'T', 1392, 51, "1721", "1"},
    {'T', 1392, 50, "1722", "1"}, {'T', 1392, 1, "1392", nullptr}, {'T', 1296, 0, "913", "1"},
    {'T', 1392, 0, "914", "1"},   {'T', 1440, 0, "1718", "1"},    {'S', 1296, 0, "913", "1"},
    {'S', 1392, 0, "914", "1"},
};

}  // namespace

std::vector<std::string> comm_followup(const std::string& mode_word, const std::string& code_word,
                                       int exit_code) {
  // An empty mode word becomes a zero character, which matches no row.
  const char mode = mode_word.empty() ? '\0' : mode_word[0];
  const int code = frame_function_code(code_word);
  for (const FollowupRow& row : kRows) {
    if (row.mode == mode && row.code == code && row.exit_code == exit_code) {
      std::vector<std::string> words{row.code_word};
      if (row.second_word) words.emplace_back(row.second_word);
      return words;
    }
  }
  std::vector<std::string> words{code_word};
  // Without a matching row these three codes still get a second word, so an unlisted exit code for
  // 1392 gives the code word and "0".
  if (code == 1296 || code == 1392 || code == 1440) words.emplace_back("0");
  return words;
}
