// DOS path translation and case-insensitive name lookup.
#include "platform/paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

std::string upper_of(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = plat_ascii_upper(c);
  return out;
}

std::string lower_of(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

std::string join(const std::string& dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  if (dir.back() == '/') return dir + std::string(name);
  return dir + "/" + std::string(name);
}

// --- the names of each directory looked into ---
//
// One scan of a directory gives every later lookup in it; our own creates,
// renames and deletes keep the names in step. A hit costs no file call: a
// name that went away behind our back shows as the failed open, and the
// files layer then asks again with every cached name confirmed on disk. A
// name not in the cache is taken as missing only while the directory's
// modification time and identity stand as scanned; otherwise the directory
// is scanned again. A scan made in the same clock tick as the directory's
// last change may have missed a name that change brought: its misses scan
// again until a scan outlives the tick. A change that another process makes
// in the very tick of one of ours can go unseen until the directory changes
// again; DOS had no such rival at all.
struct DirNames {
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{};
  bool settled = false;  // misses may be trusted
  // Upper-cased name -> the names on disk that spell it, in directory order.
  std::unordered_map<std::string, std::vector<std::string>> names;
};

std::mutex g_names_mutex;
std::unordered_map<std::string, DirNames> g_dirs;

bool same_time(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool stat_dir(const std::string& dir, struct stat& st) {
  return ::stat(dir.empty() ? "." : dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool unchanged(const DirNames& d, const struct stat& st) {
  return d.dev == st.st_dev && d.ino == st.st_ino && same_time(d.mtime, st.st_mtim);
}

// Whether a scan taken at `now` may have raced a change stamped `mtime`:
// file systems with whole-second stamps round to two seconds at worst, the
// others stamp from a clock that lags by a tick.
bool scan_settled(const timespec& mtime, const timespec& now) {
  const long long margin_ns = mtime.tv_nsec != 0 ? 20000000LL : 2000000000LL;
  const long long age = (static_cast<long long>(now.tv_sec) - mtime.tv_sec) * 1000000000LL +
                        (now.tv_nsec - mtime.tv_nsec);
  return age > margin_ns;
}

// Scans the directory into the cache; false when it cannot be read.
bool scan(const std::string& dir) {
  struct stat st;
  if (!stat_dir(dir, st)) return false;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return false;
  DirNames names;
  names.dev = st.st_dev;
  names.ino = st.st_ino;
  names.mtime = st.st_mtim;
  names.settled = scan_settled(st.st_mtim, now);
  while (dirent* e = readdir(d)) {
    const std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    names.names[upper_of(n)].emplace_back(n);
  }
  closedir(d);
  g_dirs[dir] = std::move(names);
  return true;
}

// Among the names on disk that spell `name`: itself, its upper-case form,
// its lower-case form, else the first in directory order.
const std::string& choose(const std::vector<std::string>& spellings, std::string_view name) {
  const std::string upper = upper_of(name), lower = lower_of(name);
  for (const std::string_view want : {name, std::string_view(upper), std::string_view(lower)})
    for (const std::string& s : spellings)
      if (s == want) return s;
  return spellings.front();
}

// The lookup without a cache, for a directory that cannot be scanned.
std::string lookup_uncached(const std::string& dir, std::string_view name) {
  std::string given = join(dir, name);
  if (exists(given)) return given;
  for (const std::string& s : {upper_of(name), lower_of(name)})
    if (s != name && exists(join(dir, s))) return join(dir, s);
  return given;
}

std::string find_in_dir(const std::string& dir, std::string_view name, bool confirm) {
  if (name == "." || name == "..") return join(dir, name);
  const std::string given = join(dir, name);
  const std::string key = upper_of(name);
  std::lock_guard lock(g_names_mutex);
  auto it = g_dirs.find(dir);
  if (it != g_dirs.end()) {
    auto n = it->second.names.find(key);
    if (n != it->second.names.end()) {
      const std::string found = join(dir, choose(n->second, name));
      if (!confirm) {
        // The spelling asked for may have come since: it goes first.
        if (found == given || !exists(given)) return found;
        return given;
      }
      if (exists(found)) return found != given && exists(given) ? given : found;
    } else {
      struct stat st;
      if (it->second.settled && stat_dir(dir, st) && unchanged(it->second, st)) return given;
    }
  }
  if (!scan(dir)) {
    g_dirs.erase(dir);
    return lookup_uncached(dir, name);
  }
  const DirNames& d = g_dirs[dir];
  auto n = d.names.find(key);
  return n == d.names.end() ? given : join(dir, choose(n->second, name));
}

void split_host(const std::string& host_path, std::string& dir, std::string& name) {
  const size_t slash = host_path.find_last_of('/');
  if (slash == std::string::npos) {
    dir.assign(1, '.');
    name = host_path;
  } else {
    dir = host_path.substr(0, slash == 0 ? 1 : slash);
    name = host_path.substr(slash + 1);
  }
}

std::string working_dir() { return "."; }

// The directory a drive letter stands for; never "/".
std::string drive_root(char letter) {
  std::string var = "ORV_DRIVE_";
  var.push_back(plat_ascii_upper(letter));
  const char* dir = std::getenv(var.c_str());
  if (!dir || !*dir) return working_dir();
  std::string d = dir;
  while (d.size() > 1 && d.back() == '/') d.pop_back();
  if (d == "/") return working_dir();
  return d;
}

// DOS kept 8 characters of a name and 3 of its extension.
std::string cut_to_8_3(std::string_view name) {
  if (name == "." || name == "..") return std::string(name);
  size_t dot = name.find('.');
  std::string base(name.substr(0, dot));
  std::string ext = dot == std::string_view::npos ? "" : std::string(name.substr(dot + 1));
  size_t dot2 = ext.find('.');
  if (dot2 != std::string::npos) ext.resize(dot2);
  if (base.size() > 8) base.resize(8);
  if (ext.size() > 3) ext.resize(3);
  return ext.empty() && dot == std::string_view::npos ? base : base + "." + ext;
}

std::string translate(std::string_view dos, bool cut_final, bool confirm) {
  std::string p(dos);
  for (char& c : p)
    if (c == '\\') c = '/';
  std::string root;
  size_t pos = 0;
  bool rooted = false;
  if (p.size() >= 2 && p[1] == ':' &&
      ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'))) {
    root = drive_root(p[0]);
    pos = 2;
    rooted = true;
    if (pos < p.size() && p[pos] == '/') ++pos;
  } else if (!p.empty() && p[0] == '/') {
    root = drive_root('C');
    pos = 1;
    rooted = true;
  }
  std::vector<std::string> parts;
  while (pos <= p.size()) {
    size_t slash = p.find('/', pos);
    if (slash == std::string::npos) slash = p.size();
    if (slash > pos) parts.emplace_back(p.substr(pos, slash - pos));
    pos = slash + 1;
  }
  std::string out = rooted ? root : std::string();
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string part = parts[i];
    if (i + 1 == parts.size() && cut_final) part = cut_to_8_3(part);
    if (out.empty()) {
      out = find_in_dir(".", part, confirm);
      if (out.rfind("./", 0) == 0) out = out.substr(2);
    } else {
      out = find_in_dir(out, part, confirm);
    }
  }
  if (out.empty()) out = rooted ? root : working_dir();
  return out;
}

}  // namespace

std::string plat_find_in_dir(const std::string& dir, std::string_view name) {
  return find_in_dir(dir, name, false);
}

char plat_ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool plat_same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (plat_ascii_upper(a[i]) != plat_ascii_upper(b[i])) return false;
  return true;
}

std::string plat_host_path(std::string_view dos_path) { return translate(dos_path, true, false); }

std::string plat_host_dir(std::string_view dos_dir) { return translate(dos_dir, false, false); }

std::string plat_host_path_confirmed(std::string_view dos_path) {
  return translate(dos_path, true, true);
}

std::string plat_host_dir_confirmed(std::string_view dos_dir) {
  return translate(dos_dir, false, true);
}

void plat_forget_names() {
  std::lock_guard lock(g_names_mutex);
  g_dirs.clear();
}

NameChange plat_names_before_change(const std::string& host_path) {
  NameChange change;
  split_host(host_path, change.dir, change.name);
  std::lock_guard lock(g_names_mutex);
  auto it = g_dirs.find(change.dir);
  struct stat st;
  change.current = it != g_dirs.end() && stat_dir(change.dir, st) && unchanged(it->second, st);
  // Changed behind our back: scanned afresh when next needed.
  if (it != g_dirs.end() && !change.current) g_dirs.erase(it);
  return change;
}

void plat_names_after_change(const NameChange& change, bool exists_now) {
  std::lock_guard lock(g_names_mutex);
  auto it = g_dirs.find(change.dir);
  if (it == g_dirs.end()) return;
  struct stat st;
  if (!change.current || !stat_dir(change.dir, st) || st.st_dev != it->second.dev ||
      st.st_ino != it->second.ino) {
    g_dirs.erase(it);
    return;
  }
  DirNames& d = it->second;
  const std::string key = upper_of(change.name);
  std::vector<std::string>& spellings = d.names[key];
  auto at = std::find(spellings.begin(), spellings.end(), change.name);
  if (exists_now && at == spellings.end()) spellings.push_back(change.name);
  if (!exists_now && at != spellings.end()) spellings.erase(at);
  if (spellings.empty()) d.names.erase(key);
  d.mtime = st.st_mtim;
  d.settled = true;
}

bool plat_name_is_plain(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char ch : name) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 32 || c == 127 || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?') return false;
  }
  return name.find("..") == std::string_view::npos;
}

std::string plat_base_name(std::string_view path) {
  size_t slash = path.find_last_of("/\\");
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return std::string(name);
}
