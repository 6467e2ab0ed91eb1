/*
 * Walks a class folder and each student's folder through open descriptors, taking entries in name
 * order from Sorted_Names. List_Class and Student_Of make the Student_Folder records. Walk_Student
 * builds a Walker holding the student's real path and descends with fstatat and openat relative to
 * each open parent. It hands every regular file, and every entry it cannot read, to visit, and it
 * writes odd entries into notes as warnings. A visit that returns false stops the whole walk at
 * once.
 */
#include "compare/class_walk.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "compare/sorted_names.hpp"

namespace compare {

namespace {

// An open folder, closed when it goes.
class Open_Folder {
 public:
  // fdopendir takes over fd when it succeeds; when it fails, fd is closed here and errno is
  // restored, so the caller's strerror still names the fdopendir failure.
  explicit Open_Folder(int fd) : Dir_(fd < 0 ? nullptr : ::fdopendir(fd)) {
    if (Dir_ == nullptr && fd >= 0) {
      const int error = errno;
      ::close(fd);
      errno = error;
    }
  }
  ~Open_Folder() {
    if (Dir_ != nullptr) ::closedir(Dir_);
  }
  Open_Folder(const Open_Folder&) = delete;
  Open_Folder& operator=(const Open_Folder&) = delete;
  DIR* Dir() const { return Dir_; }
  // Only meaningful while Dir() is not null.
  int Fd() const { return ::dirfd(Dir_); }

 private:
  DIR* Dir_;
};

// ("a", "b") and ("a/", "b") both give "a/b"; ("", "b") gives "b".
std::string Joined_Path(const std::string& folder, const std::string& name) {
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string Kind_Of(mode_t mode) {
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "neither a file nor a folder";
}

// An empty string means the real path is unknown; callers must treat it as such.
std::string Real_Path(const std::string& path) {
  char real[PATH_MAX];
  return ::realpath(path.c_str(), real) == nullptr ? std::string() : std::string(real);
}

class Walker {
 public:
  Walker(engine::Student_Notes& notes, const std::function<bool(const Student_File&)>& visit, std::string real)
      : Notes_(notes), Visit_(visit), Real_(std::move(real)) {}

  bool Any() const { return Any_; }

  // The folder open at fd, found at path, named within the student's folder
  // as within (ending with '/', or "" for the student's folder itself).
  bool Folder(int fd, const std::string& path, const std::string& within, int depth) {
    Open_Folder folder(fd);
    // A failed open arrives as fd -1, with errno left by that open; the student's folder itself is
    // reported as ".".
    if (folder.Dir() == nullptr) return Trouble(path, within.empty() ? "." : within, std::strerror(errno));
    Sorted_Names names(folder.Dir());
    std::string name;
    while (names.Next(name)) {
      // A false from Entry, whether from visit or deeper down, ends this folder and every folder
      // above it.
      if (!Entry(folder.Fd(), path, within, name, depth)) return false;
    }
    return true;
  }

 private:
  bool Entry(int dir, const std::string& path, const std::string& within, const std::string& name, int depth) {
    const std::string full = Joined_Path(path, name);
    const std::string inner = within + name;
    // Hidden entries are neither judged nor descended into.
    if (name[0] == '.') {
      Notes_.Warn({engine::Warning_Kind::Hidden, inner, ""});
      return true;
    }
    struct stat st {};
    // The link itself is examined, so a link to a folder is never descended into.
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return Trouble(full, inner, std::strerror(errno));
    if (S_ISDIR(st.st_mode)) {
      // The student's folder is depth 0. With a limit of 2, "a/b/" is walked, while "a/b/c/" is
      // only warned about.
      if (depth + 1 > engine::Deepest_Folder) {
        Notes_.Warn({engine::Warning_Kind::Too_Deep, inner, ""});
        return true;
      }
      // O_NOFOLLOW keeps the walk from following a link swapped in after the fstatat above.
      const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (fd < 0) return Trouble(full, inner, std::strerror(errno));
      return Folder(fd, full, inner + "/", depth + 1);
    }
    if (S_ISLNK(st.st_mode)) {
      std::string target(PATH_MAX, '\0');
      const ssize_t n = ::readlinkat(dir, name.c_str(), target.data(), target.size());
      // readlinkat does not terminate the text; a failed read leaves the target empty.
      target.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
      // This follows the link, so from here on st describes its target, and the checks below judge
      // what the link points at.
      if (::fstatat(dir, name.c_str(), &st, 0) != 0) {
        Notes_.Warn({engine::Warning_Kind::Broken_Link, inner, target});
        return true;
      }
      if (S_ISDIR(st.st_mode)) {
        Notes_.Warn({engine::Warning_Kind::Folder_Link, inner, target});
        return true;
      }
      if (S_ISREG(st.st_mode)) {
        const std::string real = Real_Path(full);
        // The trailing '/' keeps "/x/ab" from passing as inside "/x/a". An unknown real path warns
        // on every link. The file is still judged either way.
        if (Real_.empty() || real.compare(0, Real_.size() + 1, Real_ + "/") != 0) {
          Notes_.Warn({engine::Warning_Kind::Link_Outside, inner, target});
        }
      }
    }
    if (!S_ISREG(st.st_mode)) {
      Notes_.Warn({engine::Warning_Kind::Special_File, inner, Kind_Of(st.st_mode)});
      return true;
    }
    // Too large is only a warning; the file still goes to visit.
    if (static_cast<std::uint64_t>(st.st_size) > engine::Page_Dialogue_Bytes) {
      Notes_.Warn({engine::Warning_Kind::Too_Large, inner, std::to_string(st.st_size)});
    }
    // Trouble also counts, so No_Dialogues means nothing at all was visited.
    Any_ = true;
    Student_File file;
    file.Path = full;
    file.Name = inner;
    return Visit_(file);
  }

  bool Trouble(const std::string& path, const std::string& name, const char* reason) {
    Any_ = true;
    Student_File file;
    file.Path = path;
    file.Name = name;
    file.Trouble = true;
    file.Reason = reason;
    return Visit_(file);
  }

  engine::Student_Notes& Notes_;
  // Held by reference: the Walker must not outlive the function Walk_Student was given.
  const std::function<bool(const Student_File&)>& Visit_;
  std::string Real_;
  bool Any_ = false;
};

}  // namespace

bool List_Class(const std::string& folder, std::vector<Student_Folder>& students, std::vector<std::string>& left_out,
                std::string& error) {
  Open_Folder dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Dir() == nullptr) {
    error = folder + ": " + std::strerror(errno);
    return false;
  }
  Sorted_Names names(dir.Dir());
  std::string name;
  while (names.Next(name)) {
    const std::string path = Joined_Path(folder, name);
    struct stat st {};
    if (name[0] == '.') {
      left_out.push_back(path + ": its name begins with a dot; left out");
    } else if (::fstatat(dir.Fd(), name.c_str(), &st, 0) != 0 || !S_ISDIR(st.st_mode)) {
      left_out.push_back(path + ": not a folder, so no student's; left out");
    } else {
      students.push_back({name, path});
    }
  }
  return true;
}

bool Student_Of(const std::string& path, Student_Folder& student, std::string& error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    error = path + ": not a folder";
    return false;
  }
  std::string name = path;
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  name = name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1);
  // Also the case for "/", whose last part is empty. A real path of "/" or "" is used as it
  // stands.
  if (name.empty() || name == "." || name == "..") {
    const std::string real = Real_Path(path);
    name = real.size() <= 1 ? real : real.substr(real.rfind('/') + 1);
  }
  student = {name, path};
  return true;
}

bool Holds_Only_Folders(const std::string& folder) {
  Open_Folder dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Dir() == nullptr) return false;
  bool folders = false;
  // Order does not matter here, so plain readdir suffices. Entries that cannot be examined are
  // skipped, and an empty folder gives false.
  while (const dirent* e = ::readdir(dir.Dir())) {
    std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    if (::fstatat(dir.Fd(), e->d_name, &st, 0) != 0) continue;
    if (S_ISREG(st.st_mode)) return false;
    folders = folders || S_ISDIR(st.st_mode);
  }
  return folders;
}

bool Walk_Student(const Student_Folder& student, engine::Student_Notes& notes,
                  const std::function<bool(const Student_File&)>& visit) {
  // The real path is taken before the open, so the open's errno reaches Folder.
  Walker walker(notes, visit, Real_Path(student.Path));
  const int fd = ::open(student.Path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool going = walker.Folder(fd, student.Path, "", 0);
  if (!walker.Any()) {
    // The warning goes first. When the list grows past the kept count, its last entry is dropped,
    // while Warning_Count still counts every warning.
    notes.Warnings.insert(notes.Warnings.begin(), {engine::Warning_Kind::No_Dialogues, "", ""});
    if (notes.Warnings.size() > engine::Kept_Warnings) notes.Warnings.pop_back();
    ++notes.Warning_Count;
  }
  return going;
}

}  // namespace compare
