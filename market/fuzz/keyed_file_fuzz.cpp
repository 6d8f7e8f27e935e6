// Damaged keyed file pairs: the input becomes an .IDX and a .DAT, then a
// fixed script of operations runs over them.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "market/keyed_file.h"

namespace {

void write_whole(const char* name, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(name, "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

char field[9];
char* buffers[2] = {nullptr, field};
int16_t table[3] = {0, 0, 8};
int16_t numbers[2] = {0, 1};

int call(char letter, const char* key = "", int number = 0, const char* value = "") {
  char text[KF_TEXT_SIZE] = {};
  std::strncpy(text, key, KF_MAX_KEY);
  std::memset(field, 0, sizeof field);
  std::strncpy(field, value, 8);
  return kf_call(0, number, letter, text, 1, buffers, table, numbers, 128);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char dir[] = "/tmp/kf_fuzz_XXXXXX";
  if (!mkdtemp(dir) || chdir(dir) != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t split = 0;
  if (size >= 2) split = (data[0] | (data[1] << 8)) % (size - 1);
  const uint8_t* rest = size >= 2 ? data + 2 : data;
  size_t rest_size = size >= 2 ? size - 2 : 0;
  split = std::min(split, rest_size);
  write_whole("FUZZ.IDX", rest, split);
  write_whole("FUZZ.DAT", rest + split, rest_size - split);
  char name[] = "FUZZ";
  if (kf_call(0, 0, 'O', name, 0, nullptr, nullptr, nullptr, 0) != 0) return 0;
  for (int r = call('F'), n = 0; r && n < 5000; r = call('N'), ++n) {
  }
  for (int r = call('L'), n = 0; r && n < 5000; r = call('P'), ++n) {
  }
  call('G', "IBM");
  call('Y', "M");
  call('G', "A", 1);
  const char* keys[] = {"IBM", "GE", "AAPL", "ZZZZZZZZ", "A"};
  for (const char* k : keys) call('S', k);
  call('T', "MSFT");
  call('D', "GE");
  call('Q', "IBM", 1, "IB1");
  call('Z', "IB1", 1);
  call('D', "A");
  call('N');
  call('P');
  call('U', "", 2, "REC2");
  call('C');
  return 0;
}
