#include "compare/dialogue_list.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "compare/file_set.hpp"
#include "compare/sorted_names.hpp"
#include "compare/wait_ready.hpp"
#include "compare/write_all.hpp"

namespace compare {

namespace {

// A stream up to this size stays in memory; a longer one is spooled.
constexpr std::size_t Small_Stream = 1 << 16;

std::string Trouble_Text(std::string_view path, int error) { return std::string(path) + ": " + std::strerror(error); }

std::string Spool_Folder() {
  const char* dir = std::getenv("TMPDIR");
  return dir == nullptr || *dir == '\0' ? "/tmp" : dir;
}

// An unlinked file of the tool's own in the temporary folder; -1 and errno
// when none can be made.
int Open_Spool(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  std::string name = dir + "/quorvel-compare.XXXXXX";
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) ::unlink(name.c_str());
  return fd;
}

// Reads a stream to its end: into bytes when it is small, else into a spool
// file whose descriptor is returned in fd. Returns an empty text, or what
// went wrong.
std::string Read_Stream(int in, std::string& bytes, int& fd) {
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && Would_Block(errno) && Wait_Ready(in, true)) continue;
    if (n < 0) return std::strerror(errno);
    if (n == 0) return {};
    if (fd < 0 && bytes.size() + static_cast<std::size_t>(n) <= Small_Stream) {
      bytes.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (fd < 0) {
      const std::string dir = Spool_Folder();
      fd = Open_Spool(dir);
      if (fd < 0) return "cannot make a temporary file in " + dir + ": " + std::strerror(errno);
      if (!Write_All(fd, bytes)) return "cannot write a temporary file in " + dir + ": " + std::strerror(errno);
      bytes.clear();
      bytes.shrink_to_fit();
    }
    if (!Write_All(fd, std::string_view(buffer, static_cast<std::size_t>(n)))) {
      return "cannot write a temporary file in " + Spool_Folder() + ": " + std::strerror(errno);
    }
  }
}

bool Is_Device(const struct stat& st) { return S_ISBLK(st.st_mode) || S_ISCHR(st.st_mode); }

Dialogue_Item Trouble_Item(std::string message) {
  Dialogue_Item item;
  item.What = Dialogue_Item::Kind::Trouble;
  item.Message = std::move(message);
  return item;
}

}  // namespace

Dialogue_List::~Dialogue_List() {
  for (const Operand& o : Operands_) {
    if (o.Own_Fd) ::close(o.Fd);
  }
}

void Dialogue_List::Add_Path(std::string path) {
  Operand o{};
  o.What = Dialogue_Item::Kind::File;
  o.Name = std::move(path);
  Operands_.push_back(std::move(o));
}

void Dialogue_List::Add_Text(std::string text) {
  Operand o{};
  o.What = Dialogue_Item::Kind::Text;
  o.Name = "-e " + std::to_string(++Texts_);
  o.Bytes = std::move(text);
  Operands_.push_back(std::move(o));
}

void Dialogue_List::Read_Stream_Operand(Operand& o) {
  auto trouble = [&o](std::string message) {
    o.What = Dialogue_Item::Kind::Trouble;
    o.Message = std::move(message);
  };
  int in = 0;
  struct stat st {};
  if (o.Name == "-") {
    int mode = ::fcntl(0, F_GETFL);
    if (mode < 0 || (mode & O_ACCMODE) == O_WRONLY) return trouble(Trouble_Text(o.Name, EBADF));
    if (::fstat(0, &st) != 0) return trouble(Trouble_Text(o.Name, errno));
    if (S_ISREG(st.st_mode)) {
      // A regular file is read in place, from where standard input stands.
      off_t start = ::lseek(0, 0, SEEK_CUR);
      o.Start = start > 0 ? start : 0;
      if (st.st_size - o.Start > static_cast<std::int64_t>(Small_Stream)) {
        o.What = Dialogue_Item::Kind::Open;
        o.Fd = 0;
        o.Watched = true;
        return;
      }
      o.Bytes.resize(static_cast<std::size_t>(std::max<std::int64_t>(st.st_size - o.Start, 0)));
      ssize_t n = ::pread(0, o.Bytes.data(), o.Bytes.size(), o.Start);
      if (n < 0) return trouble(Trouble_Text(o.Name, errno));
      o.Bytes.resize(static_cast<std::size_t>(n));
      o.What = Dialogue_Item::Kind::Text;
      return;
    }
    if (Is_Device(st) && ::isatty(0) == 0) return trouble("-: standard input is a device, not a dialogue");
  } else {
    if (::stat(o.Name.c_str(), &st) != 0) return;  // reported when walked
    if (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) return;
    in = ::open(o.Name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (in < 0) return trouble(Trouble_Text(o.Name, errno));
    // A device gives no end (or no dialogue); a terminal does.
    if (Is_Device(st) && ::isatty(in) == 0) {
      ::close(in);
      return trouble(o.Name + ": a device, not a dialogue file");
    }
  }
  std::string error = Read_Stream(in, o.Bytes, o.Fd);
  if (in != 0) ::close(in);
  if (!error.empty()) {
    if (o.Fd >= 0) ::close(o.Fd);
    o.Fd = -1;
    return trouble(o.Name + ": " + error);
  }
  o.Own_Fd = o.Fd >= 0;
  o.What = o.Fd >= 0 ? Dialogue_Item::Kind::Open : Dialogue_Item::Kind::Text;
}

void Dialogue_List::Read_Streams() {
  for (Operand& o : Operands_) {
    if (o.What == Dialogue_Item::Kind::File) Read_Stream_Operand(o);
  }
}

// Lists the regular files of a folder in name order (Sorted_Names). A file is
// taken once, by its device and inode: one renamed while the folder is
// walked comes again in a later batch under its new name, and a link to one
// taken already names the same dialogue.
void Dialogue_List::Walk_Folder(Operand& o, int operand, const std::function<bool(const Dialogue_Item&)>& visit) {
  const std::string& folder = o.Name;
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
  if (dir == nullptr) {
    int error = errno;
    if (fd >= 0) ::close(fd);
    visit(Trouble_Item(Trouble_Text(folder, error)));
    return;
  }
  o.Walked = Identify(fd, o.Folder);
  File_Set taken(o.Folder.Device);
  std::string prefix = folder;
  if (prefix.back() != '/') prefix += '/';
  Sorted_Names names(dir);
  for (std::string name; names.Next(name);) {
    Dialogue_Item item;
    item.Path = prefix + name;
    item.Name = item.Path;
    item.Operand = operand;
    struct stat st {};
    if (::fstatat(::dirfd(dir), name.c_str(), &st, 0) != 0) {
      item = Trouble_Item(Trouble_Text(item.Path, errno));
    } else if (!S_ISREG(st.st_mode) || !taken.Add(st.st_dev, st.st_ino)) {
      // Subfolders, devices and pipes are not dialogues of a folder, and
      // a file taken already under another name is not taken again.
      continue;
    } else {
      item.Device = st.st_dev;
      item.Inode = st.st_ino;
    }
    if (!visit(item)) break;
  }
  ::closedir(dir);
}

void Dialogue_List::For_Each(const std::function<bool(const Dialogue_Item&)>& visit) {
  for (std::size_t i = 0; i < Operands_.size(); ++i) {
    Operand& o = Operands_[i];
    const int operand = static_cast<int>(i);
    if (o.What != Dialogue_Item::Kind::File) {
      if (!visit(Operand_Item(operand))) return;
      continue;
    }
    struct stat st {};
    Dialogue_Item item;
    item.Name = o.Name;
    item.Operand = operand;
    if (::stat(o.Name.c_str(), &st) != 0) {
      item = Trouble_Item(Trouble_Text(o.Name, errno));
    } else if (S_ISDIR(st.st_mode)) {
      Walk_Folder(o, operand, visit);
      continue;
    } else {
      item.Path = o.Name;
    }
    if (!visit(item)) return;
  }
}

Dialogue_Item Dialogue_List::Operand_Item(int operand) const {
  const Operand& o = Operands_[static_cast<std::size_t>(operand)];
  Dialogue_Item item;
  item.What = o.What;
  item.Name = o.Name;
  item.Operand = operand;
  item.Text = o.Bytes;
  item.Fd = o.Fd;
  item.Start = o.Start;
  item.Watched = o.Watched;
  item.Message = o.Message;
  return item;
}

std::size_t Dialogue_List::Widest_Name(const std::function<std::size_t(std::string_view)>& width) const {
  std::size_t widest = 0;
  for (const Operand& o : Operands_) {
    struct stat st {};
    if (o.What == Dialogue_Item::Kind::File && ::stat(o.Name.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      const std::string prefix = o.Name.back() == '/' ? o.Name : o.Name + "/";
      if (DIR* dir = ::opendir(o.Name.c_str())) {
        while (const dirent* e = ::readdir(dir)) widest = std::max(widest, width(prefix + e->d_name));
        ::closedir(dir);
      }
    } else {
      widest = std::max(widest, width(o.Name));
    }
  }
  return widest;
}

std::vector<std::string> Dialogue_List::Changed_Folders() const {
  std::vector<std::string> changed;
  for (const Operand& o : Operands_) {
    if (!o.Walked) continue;
    File_Identity now;
    int fd = ::open(o.Name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool same = fd >= 0 && Identify(fd, now) && now == o.Folder;
    if (fd >= 0) ::close(fd);
    if (!same) changed.push_back(o.Name + ": the folder changed while it was judged");
  }
  return changed;
}

}  // namespace compare
