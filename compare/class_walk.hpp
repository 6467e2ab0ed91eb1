// The folders of a class: the students (each subfolder of the class
// folder, or each folder named), and the files of a student's suite, its
// regular files in its folder and the folders below, each folder's entries
// in the byte order of their names. Nothing is left out without a word:
// what is not judged, and what is judged but odd, is a warning of the
// student's (engine/analysis/gradebook.hpp).
//
// Folders are listed in bounded batches, as the dialogue list does, so
// that a folder of any size costs the same memory.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/analysis/gradebook.hpp"

namespace compare {

struct Student_Folder {
  std::string Name;  // the folder's own name
  std::string Path;  // where to find it
};

// The subfolders of a class folder, in name order (a symbolic link to a
// folder is one). left_out: a line for each entry that is not a folder, or
// whose name begins with a dot. False, and what went wrong in error, when
// the folder cannot be listed.
bool List_Class(const std::string& folder, std::vector<Student_Folder>& students, std::vector<std::string>& left_out,
                std::string& error);

// A folder named as a student's: its name is its last part (of its real
// path for "." and the like). False, and what went wrong, when it is not a
// folder.
bool Student_Of(const std::string& path, Student_Folder& student, std::string& error);

// Whether a folder holds subfolders and no regular file: a class, given
// where a suite was expected.
bool Holds_Only_Folders(const std::string& folder);

// A file of a student's suite.
struct Student_File {
  std::string Path;  // to open
  std::string Name;  // within the student's folder
  // Trouble: the file cannot be judged (Reason says why) and is not judged.
  bool Trouble = false;
  std::string Reason;
};

// Walks a student's folder in order: each file to judge, or trouble, to
// visit (false: stop, and Walk_Student returns false); each warning into
// notes.
bool Walk_Student(const Student_Folder& student, engine::Student_Notes& notes,
                  const std::function<bool(const Student_File&)>& visit);

}  // namespace compare
