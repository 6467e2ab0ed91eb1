// The dialogues named on the command line, in order: files, the regular
// files of folders in name order, standard input ("-") and inline texts.
// Folders are listed in bounded batches, so that a folder of any size costs
// the same memory.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace compare {

// One entry of the list: a dialogue to judge, or trouble to report.
struct Dialogue_Item {
  enum class Kind { File, Text, Spooled, Trouble };
  Kind What = Kind::File;
  std::string Name;       // as shown: the path, "-", or "-e N"
  std::string Path;       // File: where to read it
  std::string_view Text;  // Text: the bytes (owned by the list)
  int Fd = -1;            // Spooled: an unlinked file holding the bytes
  std::string Message;    // Trouble: what went wrong, naming the path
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
  // line, each once, before the list is walked (by several processes).
  void Read_Streams();

  // Walks the list in order.
  void For_Each(const std::function<void(const Dialogue_Item&)>& visit) const;

  bool Empty() const { return Operands_.empty(); }

  // The length of the longest name the walk gives (one listing of each folder).
  std::size_t Longest_Name() const;

 private:
  struct Operand {
    Dialogue_Item::Kind What;
    std::string Name;
    std::string Bytes;    // Text, and a small stream read whole
    int Fd = -1;          // a large stream, spooled
    std::string Message;  // Trouble found while reading the streams
  };
  std::vector<Operand> Operands_;
  int Texts_ = 0;
};

// Resolves the escapes of an inline dialogue: \n \t \r \\ \0 and \xHH.
std::string Unescape(std::string_view text);

}  // namespace compare
