// DOS path translation and case-insensitive name lookup.
#include "platform/paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace {

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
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

std::string join(const std::string& dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  if (dir.back() == '/') return dir + std::string(name);
  return dir + "/" + std::string(name);
}

std::string translate(std::string_view dos, bool cut_final) {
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
      out = plat_find_in_dir(".", part);
      if (out.rfind("./", 0) == 0) out = out.substr(2);
    } else {
      out = plat_find_in_dir(out, part);
    }
  }
  if (out.empty()) out = rooted ? root : working_dir();
  return out;
}

}  // namespace

std::string plat_find_in_dir(const std::string& dir, std::string_view name) {
  if (name == "." || name == "..") return join(dir, name);
  std::string given = join(dir, name);
  if (exists(given)) return given;
  std::string upper(name), lower(name);
  for (char& c : upper) c = plat_ascii_upper(c);
  for (char& c : lower) c = ascii_lower(c);
  if (upper != name && exists(join(dir, upper))) return join(dir, upper);
  if (lower != name && exists(join(dir, lower))) return join(dir, lower);
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return given;
  std::string found;
  while (dirent* e = readdir(d)) {
    if (plat_same_name(e->d_name, name)) {
      found = e->d_name;
      break;
    }
  }
  closedir(d);
  return found.empty() ? given : join(dir, found);
}

char plat_ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool plat_same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (plat_ascii_upper(a[i]) != plat_ascii_upper(b[i])) return false;
  return true;
}

std::string plat_host_path(std::string_view dos_path) { return translate(dos_path, true); }

std::string plat_host_dir(std::string_view dos_dir) { return translate(dos_dir, false); }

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
