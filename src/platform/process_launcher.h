#pragma once
#include <string>
#include <vector>

// Starting outside programs. Every start is detached: the program runs on after this one ends,
// and nothing waits for it.

// Starts `program` with `arguments` (each passed as one argument, no shell). False, with the
// reason in *error when given, when the program could not be started.
bool StartDetached(const std::string& program, const std::vector<std::string>& arguments,
                   std::string* error = nullptr);

// Opens `path` in the desktop's default application for its kind of file.
bool OpenWithDesktop(const std::string& path, std::string* error = nullptr);

// Opens `filePath` for editing: with `editorProgram` set, that program gets the path as its one
// argument; with it empty, the desktop's default application opens the file.
bool OpenInEditor(const std::string& editorProgram, const std::string& filePath,
                  std::string* error = nullptr);
