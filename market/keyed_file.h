// Keyed record files: a .DAT of fixed-length records and an .IDX of up to
// eleven B-trees of text keys, driven by operation letters on three slots.
#pragma once
#include <cstdint>
#include <string>

constexpr int KF_SLOTS = 3;
constexpr int KF_KEYS = 11;
// Longest key 'S', 'T' and 'Q' accept; keys copied into `text` are cut here.
constexpr int KF_MAX_KEY = 64;
// The `text` argument must hold at least this many bytes.
constexpr int KF_TEXT_SIZE = KF_MAX_KEY + 1;

// Letters: 'O' open (text = path without extension), 'C' close, 'F'/'L'
// first/last, 'N'/'P' next/previous, 'G'/'R' get, 'Y' get or neighbour,
// 'S' store (closes and reopens), 'T' store, 'U' write record `number`,
// 'D' delete, 'Z' remove key only, 'Q' add key `number` for the record whose
// key 0 is text, the key taken from the first listed field's buffer.
// `number` is the key number (0-10) or, for 'U', the record number.
// `buffers` and `field_numbers` are indexed from 1 (entry 0 unused); field k
// spans field_table[k] .. field_table[k+1] - 1 of the record.
// Result: record number (> 0), 0 when none, or the file layer's error code.
// 'D' removes only the key given and frees the record: 'Z' the record's other
// keys first, or they point at a freed record.
int kf_call(int slot, int number, char letter, char* text, int count, char** buffers,
            const int16_t* field_table, const int16_t* field_numbers, int record_length);

// Both <directory><name>.DAT and .IDX exist: name becomes the full path
// without extension and the result is 0; else -1.
int kf_files_exist(const std::string& directory, std::string& name);

// Closes every open slot (programs call it on their way out).
void kf_close_all();
