// The dialogues named on the command line, in order: files, the regular
// files of folders in name order, standard input ("-") and inline texts.
// Folders are listed in bounded batches, so that a folder of any size costs
// the same memory. The list is walked by one process, which hands the
// entries to the workers.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "compare/file_identity.hpp"

namespace compare {

// One entry of the list: a dialogue to judge, or trouble to report.
struct Dialogue_Item {
  enum class Kind {
    File,     // Path, opened when judged
    Text,     // bytes in memory
    Open,     // an open file read from Start: a spool of the tool's own or
              // standard input when it is a regular file (Watched)
    Trouble,  // Message
  };
  Kind What = Kind::File;
  std::string Name;       // as shown: the path, "-", or "-e N"
  std::string Path;       // File: where to read it
  std::string_view Text;  // Text: the bytes (owned by the list)
  int Fd = -1;            // Open
  std::int64_t Start = 0;
  bool Watched = false;  // Open: a file of the user's, which may change
  std::string Message;   // Trouble: what went wrong, naming the path
  int Operand = -1;      // the command-line operand it comes from
  // File from a folder: the device and inode it had when listed (Inode 0:
  // not listed). A file under that name that is another by then is trouble.
  dev_t Device = 0;
  ino_t Inode = 0;
};

class Dialogue_List {
 public:
  Dialogue_List() = default;
  Dialogue_List(const Dialogue_List&) = delete;
  Dialogue_List& operator=(const Dialogue_List&) = delete;
  ~Dialogue_List();

  void Add_Path(std::string path);
  void Add_Text(std::string text);  // the escapes already resolved

  // Reads standard input and the pipes and terminals named on the command
  // line, each once, before the list is walked. A stream that is not ready
  // (non-blocking) is waited for.
  void Read_Streams();

  // Walks the list in order, until visit returns false.
  void For_Each(const std::function<bool(const Dialogue_Item&)>& visit);

  // The entry of an operand that is not a path: its text or open file.
  Dialogue_Item Operand_Item(int operand) const;

  // The widest name the walk gives, by a measure of width (one listing of
  // each folder).
  std::size_t Widest_Name(const std::function<std::size_t(std::string_view)>& width) const;

  // A line of trouble for each folder that changed (entries added, removed
  // or renamed) since its walk began.
  std::vector<std::string> Changed_Folders() const;

 private:
  struct Operand {
    Dialogue_Item::Kind What;
    std::string Name;
    std::string Bytes;  // Text, and a small stream read whole
    int Fd = -1;        // Open
    std::int64_t Start = 0;
    bool Watched = false;
    bool Own_Fd = false;
    std::string Message;  // Trouble found while reading the streams
    bool Walked = false;  // a folder whose walk began
    File_Identity Folder;
  };
  void Read_Stream_Operand(Operand& o);
  void Walk_Folder(Operand& o, int operand, const std::function<bool(const Dialogue_Item&)>& visit);

  std::vector<Operand> Operands_;
  int Texts_ = 0;
};

}  // namespace compare
