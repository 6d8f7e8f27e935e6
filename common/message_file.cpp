// Message file reader and writer over 512-byte blocks.
#include "common/message_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "common/block_file.h"
#include "common/memory.h"

namespace {

// Turns numbered messages into linked 512-byte blocks and back. Index blocks, chained from block
// 1, map a number to a text chain, and each text block starts with the number of the next one.
// Reading goes from msg_lookup through ChainReader, which hides the block joins, to an array of
// lines that the caller releases with msg_free_text. Writing plans the whole change in BlockCache,
// with Allocator handing out blocks, and touches the file only in the final flush, so a refusal
// before that leaves it unchanged.
constexpr int kNextIndexOffset = 510;
// The words at 506 and 508 are used in block 1 only; the link at 510 is in each index block. The
// 63 entries of 8 bytes end at 504, so they never reach these words.
constexpr int kHighestOffset = 506;
constexpr int kFreeOffset = 508;
// Block numbers are passed on as int16_t, so a larger one would turn negative.
constexpr int kMaxBlocks = 32767;

// Block numbers are unsigned 16-bit words.
int get_u16(const uint8_t* p) {
  return static_cast<uint16_t>(blk_get_i16(std::span<const uint8_t>(p, 2), 0));
}
void put_u16(uint8_t* p, int v) {
  blk_put_u16(std::span<uint8_t>(p, 2), 0, static_cast<uint16_t>(v));
}

// Whole blocks the file holds.
int file_blocks(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return 0;
  // A partial last block does not count: 1300 bytes give 2 blocks.
  long long blocks = st.st_size / kMsgBlockBytes;
  return static_cast<int>(std::min<long long>(blocks, kMaxBlocks));
}

// Bytes read of block n (512 when whole).
long read_block(int fd, int n, uint8_t* buffer) {
  return blk_read_block(fd, static_cast<int16_t>(n), buffer);
}

int write_block(int fd, int n, const uint8_t* buffer) {
  return blk_write_block(fd, static_cast<int16_t>(n), buffer);
}

// The bytes of a text chain, block after block from offset 2.
struct ChainReader {
  int fd;
  int limit;  // blocks the file holds: a longer chain loops
  int visited = 0;
  int pos = kMsgBlockBytes;
  bool alive = true;
  uint8_t block[kMsgBlockBytes];

  ChainReader(int handle, int first) : fd(handle), limit(file_blocks(handle)) { alive = load(first); }

  bool load(int n) {
    // Link 0 ends a chain. The visit count stops a damaged file whose links form a ring: no chain
    // can have more blocks than the file.
    if (n < 1 || n > limit || visited >= limit) return false;
    if (read_block(fd, n, block) != kMsgBlockBytes) return false;
    ++visited;
    pos = 2;
    return true;
  }

  int next() {
    if (!alive) return -1;
    // The link is taken from the block just used up, before load overwrites it; after a failed
    // load each later call returns -1 too.
    if (pos >= kMsgBlockBytes && !(alive = load(get_u16(block)))) return -1;
    return block[pos++];
  }
};

bool is_line_control(int c) {
  return c == kMsgLineGoesOn || c == kMsgPageEnd || c == kMsgOneLinePage;
}

// The index block holding message n's entry, or 0.
int index_block_of(int fd, int n, uint8_t* block) {
  const int limit = file_blocks(fd);
  int current = 1;
  if (limit < 1 || read_block(fd, 1, block) != kMsgBlockBytes) return 0;
  // Message 130 follows 129 / 63 = 2 links and then sits in slot 129 % 63 = 3, at byte 24.
  for (int step = 0; step < (n - 1) / kMsgEntriesPerBlock; ++step) {
    current = get_u16(block + kNextIndexOffset);
    if (current < 1 || current > limit) return 0;
    if (read_block(fd, current, block) != kMsgBlockBytes) return 0;
  }
  return current;
}

void get_entry(const uint8_t* p, MessageIndexEntry& e) {
  e.first_block = static_cast<uint16_t>(get_u16(p));
  e.lines = p[2];
  e.top = p[3];
  e.bottom = p[4];
  e.left = p[5];
  e.right = p[6];
  e.style = p[7];
}

void put_entry(uint8_t* p, const MessageIndexEntry& e) {
  put_u16(p, e.first_block);
  p[2] = e.lines;
  p[3] = e.top;
  p[4] = e.bottom;
  p[5] = e.left;
  p[6] = e.right;
  p[7] = e.style;
}

// Blocks the writer has read or changed, written out together at the end.
struct BlockCache {
  int fd;
  std::map<int, std::vector<uint8_t>> blocks;
  std::map<int, bool> dirty;

  // Pointers handed out stay valid while other blocks are loaded, since map nodes do not move and
  // the vectors keep their size. A block that cannot be read whole counts as all zeros.
  uint8_t* get(int n) {
    auto it = blocks.find(n);
    if (it != blocks.end()) return it->second.data();
    std::vector<uint8_t> data(kMsgBlockBytes, 0);
    if (read_block(fd, n, data.data()) != kMsgBlockBytes) std::fill(data.begin(), data.end(), 0);
    return (blocks[n] = std::move(data)).data();
  }
  uint8_t* change(int n) {
    dirty[n] = true;
    return get(n);
  }
  // Gives a zeroed block without reading the file; earlier contents, links included, are lost, so
  // read them first.
  uint8_t* fresh(int n) {
    dirty[n] = true;
    blocks[n].assign(kMsgBlockBytes, 0);
    return blocks[n].data();
  }
  int flush() {
    for (const auto& [n, changed] : dirty)
      if (int rc = write_block(fd, n, blocks[n].data())) return rc;
    return 0;
  }
};

struct Allocator {
  BlockCache& cache;
  int highest;
  int free_head;

  // Next block for text or index: free chain first, else a new one.
  int take() {
    // Block 1 is the first index block and cannot be free, hence > 1. A head out of range drops
    // the whole free chain and the file grows instead.
    if (free_head > 1 && free_head <= highest) {
      int n = free_head;
      free_head = get_u16(cache.get(n));
      if (free_head == n) free_head = 0;
      return n;
    }
    free_head = 0;
    // 0 tells the caller that the file has reached its limit.
    return highest < kMaxBlocks ? ++highest : 0;
  }
};

// Builds the byte stream: a control byte, a length byte and the text for each line, header first,
// then the end mark. Lengths must fit a byte, which the checks in msg_write_message ensure.
std::vector<uint8_t> line_records(int n, std::string_view title,
                                  const std::vector<std::string>& lines, int page_height) {
  char number[24];
  std::snprintf(number, sizeof number, "Message %d", n);
  std::string header = number;
  header.resize(kMsgTitleStart, ' ');
  header += title;
  size_t bytes = 3 + header.size();
  for (const std::string& line : lines) bytes += 2 + line.size();
  std::vector<uint8_t> out;
  out.reserve(bytes);
  auto add = [&out](uint8_t control, std::string_view text) {
    out.push_back(control);
    out.push_back(static_cast<uint8_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
  };
  add(kMsgLineGoesOn, header);
  const int count = static_cast<int>(lines.size());
  for (int i = 0; i < count; ++i) {
    const int in_page = i % page_height + 1;
    const bool page_end = in_page == page_height || i == count - 1;
    // With 3 lines a page, 4 lines get '^', '^', '\' and '|': the last one is alone on its page.
    add(!page_end ? kMsgLineGoesOn : in_page == 1 ? kMsgOneLinePage : kMsgPageEnd, lines[i]);
  }
  out.push_back(kMsgEnd);
  return out;
}

}  // namespace

int msg_lookup(int handle, int n, MessageIndexEntry& entry) {
  entry = MessageIndexEntry{};
  if (n < 1) return 0;
  uint8_t block[kMsgBlockBytes];
  if (index_block_of(handle, n, block) == 0) return 0;
  get_entry(block + ((n - 1) % kMsgEntriesPerBlock) * 8, entry);
  return entry.first_block != 0;
}

// Lines still held by `text` must be released first, as the pointer to them is overwritten here.
int msg_read_text(int handle, int n, MessageText& text) {
  text = MessageText{};
  if (!msg_lookup(handle, n, text.entry)) return 0;
  ChainReader chain(handle, text.entry.first_block);
  const int capacity = kMsgMaxLines + 1;
  text.lines = static_cast<MessageLine*>(mem_alloc_zeroed(capacity, sizeof(MessageLine)));
  while (text.line_count < capacity) {
    const int control = chain.next();
    if (!is_line_control(control)) break;  // end mark, unknown byte or end of chain
    const int length = chain.next();
    if (length < 0) break;
    MessageLine& line = text.lines[text.line_count];
    bool whole = true;
    for (int i = 0; i < length && whole; ++i) {
      // Characters past the 84th are still read, or the next record would start in the middle of
      // this one.
      const int c = chain.next();
      if (c < 0) whole = false;
      else if (i < kMsgLineMax) line.text[line.length++] = static_cast<char>(c);
    }
    if (!whole) break;
    line.control = static_cast<uint8_t>(control);
    ++text.line_count;
  }
  if (text.line_count == 0) {
    msg_free_text(text);
    return 0;
  }
  const MessageLine& header = text.lines[0];
  if (header.length > kMsgTitleStart) {
    int length = std::min<int>(header.length - kMsgTitleStart, kMsgTitleMax);
    while (length > 0 && header.text[kMsgTitleStart + length - 1] == ' ') --length;
    std::memcpy(text.title, header.text + kMsgTitleStart, length);
    text.title[length] = '\0';
  }
  return 1;
}

void msg_free_text(MessageText& text) {
  mem_free(text.lines);
  text.lines = nullptr;
  text.line_count = 0;
}

int msg_write_message(int handle, int n, const MessageIndexEntry& window, std::string_view title,
                      const std::vector<std::string>& lines) {
  if (n < 1 || n > kMsgEntriesPerBlock * 500 || lines.size() > kMsgMaxLines ||
      title.size() > kMsgTitleMax)
    return -1;
  for (const std::string& line : lines)
    if (line.size() > kMsgLineMax) return -1;

  BlockCache cache{handle, {}, {}};
  const bool fresh_file = file_blocks(handle) < 1;
  uint8_t* first = fresh_file ? cache.fresh(1) : cache.get(1);
  // A fresh file has 0 here; max counts block 1 as taken, so the first new block is 2.
  Allocator blocks{cache, std::max(1, get_u16(first + kHighestOffset)),
                   get_u16(first + kFreeOffset)};

  // The index block of the entry, adding index blocks as needed.
  int index = 1;
  for (int step = 0; step < (n - 1) / kMsgEntriesPerBlock; ++step) {
    int next = get_u16(cache.get(index) + kNextIndexOffset);
    if (next < 2 || next > blocks.highest) {
      next = blocks.take();
      if (next == 0) return -1;
      cache.fresh(next);
      put_u16(cache.change(index) + kNextIndexOffset, next);
    }
    index = next;
  }
  uint8_t* entry_bytes = cache.get(index) + ((n - 1) % kMsgEntriesPerBlock) * 8;
  MessageIndexEntry old;
  get_entry(entry_bytes, old);

  std::vector<int> old_chain;
  for (int b = old.first_block; b > 1 && b <= blocks.highest &&
                                static_cast<int>(old_chain.size()) < blocks.highest;
       b = get_u16(cache.get(b))) {
    if (std::find(old_chain.begin(), old_chain.end(), b) != old_chain.end()) break;
    old_chain.push_back(b);
  }

  const int page_height = std::max(1, window.bottom - window.top - 1);
  const std::vector<uint8_t> stream = line_records(n, title, lines, page_height);
  const int per_block = kMsgBlockBytes - 2;
  // Rounded up: 510 bytes fill one block, 511 need two.
  const int needed = static_cast<int>((stream.size() + per_block - 1) / per_block);
  std::vector<int> chosen;
  // All blocks are picked before the first is filled, since each one stores the number of the
  // next.
  for (int i = 0; i < needed; ++i) {
    int b = i < static_cast<int>(old_chain.size()) ? old_chain[i] : blocks.take();
    if (b == 0) return -1;
    chosen.push_back(b);
  }
  for (int i = 0; i < needed; ++i) {
    uint8_t* block = cache.fresh(chosen[i]);
    put_u16(block, i + 1 < needed ? chosen[i + 1] : 0);
    const size_t start = static_cast<size_t>(i) * per_block;
    const size_t count = std::min<size_t>(per_block, stream.size() - start);
    std::memcpy(block + 2, stream.data() + start, count);
  }
  // The old chain's unused tail goes to the head of the free chain.
  if (needed < static_cast<int>(old_chain.size())) {
    // The tail's inner links already hold, so only its last block is changed. Old chain 4, 7, 9
    // with one block needed: 9 points to the former free head and 7 becomes the new one.
    put_u16(cache.change(old_chain.back()), blocks.free_head);
    blocks.free_head = old_chain[needed];
  }

  MessageIndexEntry entry = window;
  entry.first_block = static_cast<uint16_t>(chosen[0]);
  entry.lines = static_cast<uint8_t>(lines.size());
  put_entry(cache.change(index) + ((n - 1) % kMsgEntriesPerBlock) * 8, entry);
  // This is the same buffer as the index when that is block 1, so the entry just stored is kept.
  first = cache.change(1);
  put_u16(first + kHighestOffset, blocks.highest);
  put_u16(first + kFreeOffset, blocks.free_head);
  return cache.flush();
}
