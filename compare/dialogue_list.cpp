#include "compare/dialogue_list.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <queue>

#include "compare/write_all.hpp"

namespace compare {

namespace {

// Names of a folder taken into memory at a time.
constexpr std::size_t Batch_Size = 4096;
// A stream up to this size stays in memory; a longer one is spooled.
constexpr std::size_t Small_Stream = 1 << 16;

std::string Trouble_Text(std::string_view path, int error) { return std::string(path) + ": " + std::strerror(error); }

int Open_Spool() {
  const char* dir = std::getenv("TMPDIR");
  if (dir == nullptr || *dir == '\0') dir = "/tmp";
  int fd = ::open(dir, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  std::string name = std::string(dir) + "/quorvel-compare.XXXXXX";
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) ::unlink(name.c_str());
  return fd;
}

// Reads a stream to its end: into bytes when it is small, else into a spool
// file whose descriptor is returned in fd. Returns 0 or an errno value.
int Read_Stream(int in, std::string& bytes, int& fd) {
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    if (fd < 0 && bytes.size() + static_cast<std::size_t>(n) <= Small_Stream) {
      bytes.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (fd < 0) {
      fd = Open_Spool();
      if (fd < 0) return errno;
      if (!Write_All(fd, bytes)) return errno;
      bytes.clear();
      bytes.shrink_to_fit();
    }
    if (!Write_All(fd, std::string_view(buffer, static_cast<std::size_t>(n)))) return errno;
  }
}

// Lists the regular files of a folder in name order, Batch_Size names at a
// time: each batch is the smallest names after the last one taken.
void Walk_Folder(const std::string& folder, const std::function<void(const Dialogue_Item&)>& visit) {
  std::string prefix = folder;
  if (prefix.back() != '/') prefix += '/';
  std::string after;
  bool first = true;
  for (;;) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
      Dialogue_Item item;
      item.What = Dialogue_Item::Kind::Trouble;
      item.Message = Trouble_Text(folder, errno);
      visit(item);
      return;
    }
    std::priority_queue<std::string> smallest;  // the largest on top
    while (const dirent* e = ::readdir(dir)) {
      std::string_view name = e->d_name;
      if (name == "." || name == "..") continue;
      if (!first && name <= after) continue;
      if (smallest.size() == Batch_Size) {
        if (name >= smallest.top()) continue;
        smallest.pop();
      }
      smallest.emplace(name);
    }
    ::closedir(dir);
    if (smallest.empty()) return;
    std::vector<std::string> batch;
    batch.reserve(smallest.size());
    while (!smallest.empty()) {
      batch.push_back(smallest.top());
      smallest.pop();
    }
    std::reverse(batch.begin(), batch.end());
    for (const std::string& name : batch) {
      Dialogue_Item item;
      item.Path = prefix + name;
      item.Name = item.Path;
      struct stat st {};
      if (::stat(item.Path.c_str(), &st) != 0) {
        item.What = Dialogue_Item::Kind::Trouble;
        item.Message = Trouble_Text(item.Path, errno);
      } else if (!S_ISREG(st.st_mode)) {
        continue;  // subfolders, devices and pipes are not dialogues of a folder
      }
      visit(item);
    }
    after = batch.back();
    first = false;
  }
}

}  // namespace

Dialogue_List::~Dialogue_List() {
  for (const Operand& o : Operands_) {
    if (o.Fd >= 0) ::close(o.Fd);
  }
}

void Dialogue_List::Add_Path(std::string path) {
  Operands_.push_back({Dialogue_Item::Kind::File, std::move(path), {}, -1, {}});
}

void Dialogue_List::Add_Text(std::string text) {
  Operands_.push_back({Dialogue_Item::Kind::Text, "-e " + std::to_string(++Texts_), std::move(text), -1, {}});
}

void Dialogue_List::Read_Streams() {
  for (Operand& o : Operands_) {
    if (o.What != Dialogue_Item::Kind::File) continue;
    int in = 0;
    bool own = false;
    if (o.Name != "-") {
      struct stat st {};
      if (::stat(o.Name.c_str(), &st) != 0) continue;  // reported when walked
      if (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) continue;
      if (S_ISBLK(st.st_mode) || S_ISCHR(st.st_mode)) {
        // A device gives no end (or no dialogue); a terminal does.
        in = ::open(o.Name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        if (in >= 0 && ::isatty(in) == 0) {
          ::close(in);
          o.What = Dialogue_Item::Kind::Trouble;
          o.Message = o.Name + ": a device, not a dialogue file";
          continue;
        }
      } else {
        in = ::open(o.Name.c_str(), O_RDONLY | O_CLOEXEC);
      }
      if (in < 0) {
        o.What = Dialogue_Item::Kind::Trouble;
        o.Message = Trouble_Text(o.Name, errno);
        continue;
      }
      own = true;
    } else {
      struct stat st {};
      if (::fstat(0, &st) == 0 && (S_ISBLK(st.st_mode) || S_ISCHR(st.st_mode)) && ::isatty(0) == 0) {
        o.What = Dialogue_Item::Kind::Trouble;
        o.Message = "-: standard input is a device, not a dialogue";
        continue;
      }
    }
    int error = Read_Stream(in, o.Bytes, o.Fd);
    if (own) ::close(in);
    if (error != 0) {
      o.What = Dialogue_Item::Kind::Trouble;
      o.Message = Trouble_Text(o.Name, error);
      continue;
    }
    o.What = o.Fd >= 0 ? Dialogue_Item::Kind::Spooled : Dialogue_Item::Kind::Text;
  }
}

void Dialogue_List::For_Each(const std::function<void(const Dialogue_Item&)>& visit) const {
  for (const Operand& o : Operands_) {
    Dialogue_Item item;
    item.Name = o.Name;
    switch (o.What) {
      case Dialogue_Item::Kind::Text:
        item.What = Dialogue_Item::Kind::Text;
        item.Text = o.Bytes;
        visit(item);
        break;
      case Dialogue_Item::Kind::Spooled:
        item.What = Dialogue_Item::Kind::Spooled;
        item.Fd = o.Fd;
        visit(item);
        break;
      case Dialogue_Item::Kind::Trouble:
        item.What = Dialogue_Item::Kind::Trouble;
        item.Message = o.Message;
        visit(item);
        break;
      case Dialogue_Item::Kind::File: {
        struct stat st {};
        if (::stat(o.Name.c_str(), &st) != 0) {
          item.What = Dialogue_Item::Kind::Trouble;
          item.Message = Trouble_Text(o.Name, errno);
          visit(item);
        } else if (S_ISDIR(st.st_mode)) {
          Walk_Folder(o.Name, visit);
        } else {
          item.What = Dialogue_Item::Kind::File;
          item.Path = o.Name;
          visit(item);
        }
        break;
      }
    }
  }
}

std::size_t Dialogue_List::Longest_Name() const {
  std::size_t longest = 0;
  for (const Operand& o : Operands_) {
    std::size_t length = o.Name.size();
    struct stat st {};
    if (o.What == Dialogue_Item::Kind::File && ::stat(o.Name.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      std::size_t entry = 0;
      if (DIR* dir = ::opendir(o.Name.c_str())) {
        while (const dirent* e = ::readdir(dir)) entry = std::max(entry, std::strlen(e->d_name));
        ::closedir(dir);
      }
      length += entry + (o.Name.back() == '/' ? 0 : 1);
    }
    longest = std::max(longest, length);
  }
  return longest;
}

std::string Unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '\\' || i + 1 == text.size()) {
      out += c;
      continue;
    }
    char e = text[++i];
    switch (e) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case '0': out += '\0'; break;
      case '\\': out += '\\'; break;
      case 'x': {
        auto hex = [](char h) {
          if (h >= '0' && h <= '9') return h - '0';
          if (h >= 'a' && h <= 'f') return h - 'a' + 10;
          if (h >= 'A' && h <= 'F') return h - 'A' + 10;
          return -1;
        };
        int hi = i + 1 < text.size() ? hex(text[i + 1]) : -1;
        int lo = i + 2 < text.size() ? hex(text[i + 2]) : -1;
        if (hi < 0 || lo < 0) {
          out += "\\x";
        } else {
          out += static_cast<char>(hi * 16 + lo);
          i += 2;
        }
        break;
      }
      default: out += '\\'; out += e;
    }
  }
  return out;
}

}  // namespace compare
