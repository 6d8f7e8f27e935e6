// DOS and BIOS services, the clock, timed waits and the speaker.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// DS, ES, SI, DI, AH, AL, BH, BL, CH, CL, DH, DL; 8-bit registers use the low byte.
struct RegisterBlock {
  uint16_t ds = 0, es = 0, si = 0, di = 0;
  uint16_t ah = 0, al = 0, bh = 0, bl = 0, ch = 0, cl = 0, dh = 0, dl = 0;
};

// Generic software interrupt. Served: int 10h (00h-03h, 0Fh), 11h, 12h,
// 16h (00h, 01h), 17h (02h), 21h (2Ah, 2Ch, 30h, 36h). Others fail with
// AX = 1 (invalid function). Result 0 with carry clear, else AX (99 for 0).
int sys_interrupt(int number, const RegisterBlock& in, RegisterBlock& out);

void sys_equipment(int& printers, int& game_adapter, int& serial_ports, int& diskette_drives,
                   int& color_display, int& memory_kb);
void sys_get_time(int16_t& hours, int16_t& minutes, int16_t& seconds, int16_t& hundredths);
void sys_get_date(int16_t& year, int16_t& month, int16_t& day, int16_t& weekday);

// File services on DOS paths; results are DOS error codes.
int sys_delete_file(std::string_view path);
int sys_rename_file(std::string_view old_path, std::string_view new_path);

// The DOS search record: attribute at 21, time 22, date 24, size 26 (32 bits),
// name 30 (13 bytes); bytes 0-20 hold the search position for find-next.
constexpr int kFindBufferBytes = 43;
int sys_find_first(std::string_view path, int attributes, uint8_t* buffer);
int sys_find_next(uint8_t* buffer);
uint8_t* sys_get_dta();
int sys_set_dta(uint8_t* address);
// 1 when the name is an existing file (not a directory), its name matched
// regardless of case; a name with '*' or '?' never exists.
int sys_file_exists(std::string_view path);
int sys_file_size(std::string_view path, int32_t& size);
int sys_dos_version(int& major, int& minor);
// Free bytes of the drive holding the path (0 current directory).
int sys_disk_free(std::string_view path, uint64_t& bytes);
// Runs a program of the working directory and waits: its exit code, or -1.
int sys_spawn_wait(std::string_view program, const std::vector<std::string>& words);

void sys_far_copy(int count, const void* source, void* destination);
// Byte at segment:offset: the BIOS data area (0040h) and text video memory
// (B800h, B000h); 0 elsewhere.
uint8_t sys_peek_byte(uint16_t segment, uint16_t offset);

void snd_speaker(int divisor);
void snd_tone(int frequency, int ticks);
void snd_beep();
void snd_error_beep();

const double* dt_elapsed(int sh, int sm, int ss, int shs, int eh, int em, int es, int ehs,
                         int& hours, int& minutes, int& seconds, int& hundredths);
int dt_wait(int hours, int minutes, int seconds, int hundredths);
