// DOS and BIOS services on the platform layer.
#include "common/dos_services.h"

#include <sys/stat.h>

#include <cstring>
#include <map>

#include "common/keyboard.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/paths.h"
#include "platform/printer.h"
#include "platform/process.h"
#include "platform/speaker.h"
#include "platform/video.h"

namespace {

// Answers DOS and BIOS style requests from the platform layer: interrupts, clock, files, memory
// bytes, speaker and timed waits. A file search has two stages: sys_find_first collects the
// matches at once in g_searches and writes an id into the caller's record, and sys_find_next uses
// that id to hand out one match a call. sys_file_size reads its answer from the same record. The
// search table, the transfer address and the speaker divisor are shared globals without a lock, so
// calls that change them must not overlap.
uint8_t g_default_dta[128];
// Holds an address, not a copy: a buffer given to sys_set_dta must live for as long as it is set
// here.
uint8_t* g_dta = g_default_dta;

// Searches in progress, by the id kept in the first bytes of the record.
struct Search {
  std::vector<DosFileInfo> found;
  // Index of the match to hand out next; equal to found.size() once all have been given.
  size_t next = 0;
};
std::map<uint32_t, Search> g_searches;
uint32_t g_next_search = 1;
// Tells a record filled by sys_find_first from other memory, so that next_match answers 18 for a
// foreign or zeroed record instead of looking up a meaningless id.
const uint8_t kSearchMark[4] = {'O', 'R', 'V', 'S'};

void fill_record(uint8_t* buffer, const DosFileInfo& f) {
  // Clearing starts at 21 because bytes 0-20 carry the mark and the id that the next call needs.
  std::memset(buffer + 21, 0, kFindBufferBytes - 21);
  buffer[21] = f.attributes;
  buffer[22] = f.dos_time & 0xFF;
  buffer[23] = f.dos_time >> 8;
  buffer[24] = f.dos_date & 0xFF;
  buffer[25] = f.dos_date >> 8;
  // Low byte first: a size of 70000 (0x11170) is stored as 70, 11, 01, 00 in hex.
  for (int i = 0; i < 4; ++i) buffer[26 + i] = static_cast<uint8_t>(f.size >> (8 * i));
  // Twelve characters at 30 end at 41, which leaves byte 42 as the terminating zero.
  size_t n = f.name.size() < 12 ? f.name.size() : 12;
  std::memcpy(buffer + 30, f.name.data(), n);
}

int next_match(uint8_t* buffer) {
  if (std::memcmp(buffer, kSearchMark, 4) != 0) return 18;
  uint32_t id = buffer[4] | (buffer[5] << 8) | (buffer[6] << 16) | (static_cast<uint32_t>(buffer[7]) << 24);
  auto it = g_searches.find(id);
  if (it == g_searches.end()) return 18;
  Search& s = it->second;
  if (s.next >= s.found.size()) {
    // Dropping the entry frees its list, and a further call with the same record still gets 18
    // because the id is no longer found.
    g_searches.erase(it);
    return 18;
  }
  fill_record(buffer, s.found[s.next++]);
  return 0;
}

}  // namespace

int sys_interrupt(int number, const RegisterBlock& in, RegisterBlock& out) {
  if (number == 0) return 0;
  // Work goes on in a copy and out is written at the end, so in and out may be the same block, as
  // in sys_dos_version. Interrupt 0 returns before this and leaves out untouched.
  RegisterBlock r = in;
  bool carry = false;
  auto set_ax = [&](int ax) {
    r.ah = (ax >> 8) & 0xFF;
    r.al = ax & 0xFF;
  };
  const int ah = in.ah & 0xFF;
  // Carry is set for an unlisted interrupt number or an unlisted function of 21h. An unlisted AH
  // under 10h, 16h or 17h returns 0 with the registers as they came in.
  switch (number) {
    case 0x10:
      if (ah == 0x00) bios_set_mode(in.al & 0xFF);
      else if (ah == 0x01) bios_set_cursor_type(in.ch & 0xFF, in.cl & 0xFF);
      else if (ah == 0x02) bios_set_cursor_pos(in.bh & 0xFF, in.dh & 0xFF, in.dl & 0xFF);
      else if (ah == 0x03) {
        int row, col;
        bios_get_cursor_pos(in.bh & 0xFF, row, col);
        r.dh = static_cast<uint16_t>(row);
        r.dl = static_cast<uint16_t>(col);
        r.ch = bios_data().cursor_start;
        r.cl = bios_data().cursor_end;
      } else if (ah == 0x0F) {
        int mode, cols, page;
        bios_video_state(mode, cols, page);
        r.al = static_cast<uint16_t>(mode);
        r.ah = static_cast<uint16_t>(cols);
        r.bh = static_cast<uint16_t>(page);
      }
      break;
    case 0x11: set_ax(bios_data().equipment_word); break;
    case 0x12: set_ax(bios_data().memory_kb); break;
    case 0x16:
      if (ah == 0x00) {
        BiosKey k = bios_read_key();
        r.al = k.ch;
        r.ah = k.scan;
      } else if (ah == 0x01) {
        // Zero flag has no word here: AX is 0 when no key waits.
        if (!bios_key_ready()) set_ax(0);
      }
      break;
    case 0x17:
      if (ah == 0x02) r.ah = plat_printer_status();
      break;
    case 0x21:
      switch (ah) {
        case 0x2A: {
          // The year is split over two registers: 2024 gives CH 7 and CL 232, and the caller joins
          // them as CH * 256 + CL.
          DosDateTime t = plat_clock_now();
          r.ch = static_cast<uint16_t>(t.year >> 8);
          r.cl = static_cast<uint16_t>(t.year & 0xFF);
          r.dh = static_cast<uint16_t>(t.month);
          r.dl = static_cast<uint16_t>(t.day);
          r.al = static_cast<uint16_t>(t.weekday);
          break;
        }
        case 0x2C: {
          DosDateTime t = plat_clock_now();
          r.ch = static_cast<uint16_t>(t.hour);
          r.cl = static_cast<uint16_t>(t.minute);
          r.dh = static_cast<uint16_t>(t.second);
          r.dl = static_cast<uint16_t>(t.hundredths);
          break;
        }
        case 0x30: r.al = 3; r.ah = 30; break;
        case 0x36: {
          uint64_t free_bytes = 0;
          if (plat_disk_free(".", free_bytes) != 0) {
            // A failed query shows in AX alone: carry stays clear, so the result is still 0 and
            // the caller must compare AX with FFFF.
            set_ax(0xFFFF);
            break;
          }
          // 512-byte sectors, 64 sectors a cluster, clusters capped at 65535.
          uint64_t clusters = free_bytes / (512 * 64);
          if (clusters > 65535) clusters = 65535;
          set_ax(64);
          r.bh = static_cast<uint16_t>(clusters >> 8);
          r.bl = static_cast<uint16_t>(clusters & 0xFF);
          r.ch = 512 >> 8;
          r.cl = 0;
          r.dh = 0xFF;
          r.dl = 0xFF;
          break;
        }
        default: carry = true; set_ax(1);
      }
      break;
    default: carry = true; set_ax(1);
  }
  out = RegisterBlock{};
  out = r;
  if (!carry) return 0;
  int ax = ((out.ah & 0xFF) << 8) | (out.al & 0xFF);
  // A failure with AX 0 would read as success, hence the substitute 99.
  return ax == 0 ? 99 : ax;
}

void sys_equipment(int& printers, int& game_adapter, int& serial_ports, int& diskette_drives,
                   int& color_display, int& memory_kb) {
  uint16_t w = bios_data().equipment_word;
  printers = (w >> 14) & 3;
  game_adapter = (w >> 12) & 1;
  serial_ports = (w >> 9) & 7;
  // Bit 0 says whether there are drives at all, and bits 6-7 hold their number less one. A word of
  // 0x4221 gives one printer, one serial port, one drive and a color display.
  diskette_drives = (w & 1) ? ((w >> 6) & 3) + 1 : 0;
  color_display = ((w & 0x30) != 0x30) ? 1 : 0;
  memory_kb = bios_data().memory_kb;
}

void sys_get_time(int16_t& hours, int16_t& minutes, int16_t& seconds, int16_t& hundredths) {
  // One reading fills all the fields; separate readings could straddle a second and mix two
  // moments.
  DosDateTime t = plat_clock_now();
  hours = static_cast<int16_t>(t.hour);
  minutes = static_cast<int16_t>(t.minute);
  seconds = static_cast<int16_t>(t.second);
  hundredths = static_cast<int16_t>(t.hundredths);
}

void sys_get_date(int16_t& year, int16_t& month, int16_t& day, int16_t& weekday) {
  DosDateTime t = plat_clock_now();
  year = static_cast<int16_t>(t.year);
  month = static_cast<int16_t>(t.month);
  day = static_cast<int16_t>(t.day);
  weekday = static_cast<int16_t>(t.weekday);
}

int sys_delete_file(std::string_view path) { return plat_delete(path); }

int sys_rename_file(std::string_view old_path, std::string_view new_path) {
  return plat_rename(old_path, new_path);
}

int sys_find_first(std::string_view path, int attributes, uint8_t* buffer) {
  // The search uses the caller's record; the transfer area is left as it was.
  uint8_t* kept = g_dta;
  std::vector<DosFileInfo> found;
  int rc = plat_find_files(path, attributes, found);
  // A first search that matches nothing reports 2, file not found; 18 is left for a search that
  // has run out.
  if (rc == 18) rc = 2;
  if (rc == 0) {
    uint32_t id = g_next_search++;
    std::memcpy(buffer, kSearchMark, 4);
    for (int i = 0; i < 4; ++i) buffer[4 + i] = static_cast<uint8_t>(id >> (8 * i));
    std::memset(buffer + 8, 0, 13);
    // The list must be in the table before next_match runs, since that looks it up by the id just
    // written. On an error the record is left unchanged.
    g_searches[id] = Search{std::move(found), 0};
    rc = next_match(buffer);
  }
  g_dta = kept;
  return rc;
}

int sys_find_next(uint8_t* buffer) { return next_match(buffer); }

uint8_t* sys_get_dta() { return g_dta; }

int sys_set_dta(uint8_t* address) {
  // Null goes back to the built-in area, so the address is not null at any time.
  g_dta = address ? address : g_default_dta;
  return 0;
}

int sys_file_exists(std::string_view path) {
  // A find-first would take a wildcard as any name.
  if (path.empty() || path.find_first_of("*?") != std::string_view::npos) return 0;
  struct stat st;
  // The second lookup runs when the first finds nothing; st then holds the result of whichever
  // succeeded and is read just in that case.
  const bool found = ::stat(plat_host_path(path).c_str(), &st) == 0 ||
                     ::stat(plat_host_path_confirmed(path).c_str(), &st) == 0;
  return found && S_ISREG(st.st_mode) ? 1 : 0;
}

int sys_file_size(std::string_view path, int32_t& size) {
  uint8_t record[kFindBufferBytes] = {};
  // The size comes from the first match, and on an error the caller's size keeps its value.
  int rc = sys_find_first(path, 39, record);
  if (rc != 0) return rc;
  uint32_t s = record[26] | (record[27] << 8) | (record[28] << 16) | (static_cast<uint32_t>(record[29]) << 24);
  size = static_cast<int32_t>(s);
  return 0;
}

int sys_dos_version(int& major, int& minor) {
  RegisterBlock r;
  r.ah = 0x30;
  int rc = sys_interrupt(0x21, r, r);
  major = r.al;
  minor = r.ah;
  return rc;
}

int sys_disk_free(std::string_view path, uint64_t& bytes) {
  return plat_disk_free(path.empty() ? std::string_view(".") : path, bytes);
}

int sys_spawn_wait(std::string_view program, const std::vector<std::string>& words) {
  return plat_spawn_wait(program, words);
}

void sys_far_copy(int count, const void* source, void* destination) {
  auto* s = static_cast<const uint8_t*>(source);
  auto* d = static_cast<uint8_t*>(destination);
  // Copies upwards byte by byte: overlapping blocks come out right when the destination lies below
  // the source, but repeat bytes when it lies above. A count of 0 or less copies nothing.
  for (int i = 0; i < count; ++i) d[i] = s[i];
}

uint8_t sys_peek_byte(uint16_t segment, uint16_t offset) {
  // The segment counts in steps of 16 bytes: B800:0010 is B8010, byte 16 of video memory.
  // Different pairs can name the same byte.
  uint32_t linear = (static_cast<uint32_t>(segment) << 4) + offset;
  if (linear >= 0x400 && linear < 0x500) return bios_data_byte(static_cast<int>(linear - 0x400));
  if (linear >= 0xB8000 && linear < 0xB8000u + kVideoMemoryBytes) return video_memory()[linear - 0xB8000];
  // The B000h window shows the start of the same video memory, limited to one page.
  if (linear >= 0xB0000 && linear < 0xB0000u + kVideoPageBytes) return video_memory()[linear - 0xB0000];
  return 0;
}

namespace {
int g_speaker_divisor = 0;
}

void snd_speaker(int divisor) { g_speaker_divisor = divisor; }

void snd_tone(int frequency, int ticks) {
  // A frequency of 500 gives 1193180 / 500 = 2386; zero or less gives 0 and avoids the division.
  snd_speaker(frequency > 0 ? 1193180 / frequency : 0);
  plat_tone(frequency, ticks);
  snd_speaker(0);
}

void snd_beep() { snd_tone(500, 4); }

void snd_error_beep() { snd_tone(500, 2); }

const double* dt_elapsed(int sh, int sm, int ss, int shs, int eh, int em, int es, int ehs,
                         int& hours, int& minutes, int& seconds, int& hundredths) {
  // The returned pointer leads here, so the next call on the same thread overwrites the value.
  thread_local double result;
  int h = ehs - shs, borrow = 0;
  if (h < 0) {
    h += 100;
    borrow = 1;
  }
  int s = es - ss - borrow;
  borrow = 0;
  if (s < 0) {
    s += 60;
    borrow = 1;
  }
  int m = em - sm - borrow;
  borrow = 0;
  if (m < 0) {
    m += 60;
    borrow = 1;
  }
  int hr = eh - sh - borrow;
  // A negative hour means that the end lies past midnight. From 23:59:50.00 to 00:00:05.50 the
  // borrows leave -24 hours, which becomes 0, and the result is 15.5 seconds. Equal times give 0,
  // not a full day.
  if (hr < 0) hr += 24;
  hours = hr;
  minutes = m;
  seconds = s;
  hundredths = h;
  result = h / 100.0 + s + m * 60.0 + hr * 3600.0;
  return &result;
}

int dt_wait(int hours, int minutes, int seconds, int hundredths) {
  if (hours < 0 || hours > 23) return -1;
  if (minutes < 0 || minutes > 59) return -2;
  if (seconds < 0 || seconds > 59) return -3;
  if (hundredths < 0 || hundredths > 99) return -4;
  double target = hours * 3600.0 + minutes * 60.0 + seconds + hundredths / 100.0;
  // The fields become one number of seconds, so one minute is 60.0. The result is 0 however the
  // wait ended, which is why dlg_wait_key tests for a key afterwards.
  plat_wait_for_key(target);
  return 0;
}
