// Damaged keyed file pairs: the input becomes an .IDX and a .DAT, then a
// fixed script of operations runs over them.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "market/keyed_file.h"
#include "market/fuzz/fuzz_workdir.h"

namespace {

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

// A sound three-level pair that patch inputs damage.
std::string base_idx, base_dat;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_enter_workdir();
  char name[] = "BASE";
  kf_call(0, 0, 'O', name, 0, nullptr, nullptr, nullptr, 0);
  for (int i = 0; i < 150; ++i) {
    std::string k = std::to_string(i * 7919 % 1000) + std::string(i % 40, 'k');
    call('S', k.c_str());
    if (i % 5 == 0) call('Q', k.c_str(), 1, k.substr(0, 8).c_str());
  }
  kf_call(0, 0, 'C', nullptr, 0, nullptr, nullptr, nullptr, 0);
  base_idx = fuzz_read("BASE.IDX");
  base_dat = fuzz_read("BASE.DAT");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size && (data[0] & 0x80)) {
    // Patch mode: (offset low, offset high, byte) triples over the sound pair.
    std::string idx = base_idx;
    for (size_t i = 1; i + 3 <= size; i += 3)
      idx[(data[i] | (data[i + 1] << 8)) % idx.size()] = static_cast<char>(data[i + 2]);
    fuzz_write("FUZZ.IDX", reinterpret_cast<const uint8_t*>(idx.data()), idx.size());
    fuzz_write("FUZZ.DAT", reinterpret_cast<const uint8_t*>(base_dat.data()), base_dat.size());
  } else {
    // Split mode: a length word, then the .IDX and the .DAT.
    size_t split = 0;
    if (size >= 2) split = (data[0] | (data[1] << 8)) % (size - 1);
    const uint8_t* rest = size >= 2 ? data + 2 : data;
    size_t rest_size = size >= 2 ? size - 2 : 0;
    split = std::min(split, rest_size);
    // Files without the signature are only re-initialised: give the index one
    // so the damaged pages are read.
    std::string idx(reinterpret_cast<const char*>(rest), split);
    if (idx.size() >= 114) idx.replace(108, 6, "\xF6\xB7\xDB\x9A\xC6\xFB");
    fuzz_write("FUZZ.IDX", reinterpret_cast<const uint8_t*>(idx.data()), idx.size());
    fuzz_write("FUZZ.DAT", rest + split, rest_size - split);
  }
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
