// A keyed file pair on one slot for the tests: record length 128, one field
// (bytes 0-7) per record, in a temporary working directory.
#pragma once
#include <cstring>
#include <string>

#include "market/keyed_file.h"
#include "testsupport/testsupport.h"

struct TestPair {
  TempDir dir;
  ScopedCwd cwd{dir.path};
  int slot = 0;
  char text[KF_TEXT_SIZE] = {};
  char field[9] = {};
  char* buffers[2] = {nullptr, field};
  int16_t table[3] = {0, 0, 8};
  int16_t numbers[2] = {0, 1};

  TestPair() { reset_platform({{"ORV_CLOCK", "1993-01-02 10:11:12"}}); }
  ~TestPair() { kf_close_all(); }

  int open(const std::string& name = "PAIR") { return call('O', name); }
  // The field written with a store is the key cut to 8, or `value`.
  int call(char letter, const std::string& key = "", int number = 0, const char* value = nullptr) {
    std::memset(field, 0, sizeof field);
    std::string v = value ? value : key.substr(0, 8);
    std::memcpy(field, v.data(), std::min<size_t>(v.size(), 8));
    // A key longer than the engine takes goes in a buffer of its own.
    big = key;
    std::memset(text, 0, sizeof text);
    std::memcpy(text, key.data(), std::min<size_t>(key.size(), KF_MAX_KEY));
    char* t = key.size() > KF_MAX_KEY ? big.data() : text;
    return kf_call(slot, number, letter, t, 1, buffers, table, numbers, 128);
  }
  std::string idx() const { return read_file(dir.file("PAIR.IDX")); }
  std::string dat() const { return read_file(dir.file("PAIR.DAT")); }
  std::string big;
};
