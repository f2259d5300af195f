// The runner's commands, one file each; main.cpp only reads the command line.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace quilo::runner {

// Prints the expression tree of a UTF-8 expression; returns the exit status.
int PrintTree(const std::string &exprUtf8, std::ostream &out);

// Prints the blocks of a document; returns the exit status (3 when it cannot be read).
int PrintDump(const std::string &path, std::ostream &out, std::ostream &err);

// Exit statuses of a run.
inline constexpr int kExitOk = 0;
inline constexpr int kExitCompileFailed = 1;
inline constexpr int kExitRunTimeError = 2;
inline constexpr int kExitUnreadable = 3;
inline constexpr int kExitInputEnded = 4;   // a read found standard input ended
inline constexpr int kExitStreamFailed = 5;  // reading standard input or writing standard output failed

struct RunOptions {
  std::string document;  // empty: the program of a start and an end block
  bool vars = false;
  bool listing = false;
  bool events = false;
  std::vector<std::string> evals;   // UTF-8
  std::vector<std::string> breaks;  // "B:L[:COND]", UTF-8
  bool dynamicArrays = true;
  bool caseSensitive = true;
  char decimalSeparator = '.';
  std::string programDir;
};

// Reads, compiles and runs the document as the options say, the reads taking the lines of `in`;
// returns the exit status.
int RunDocument(const RunOptions &options, std::istream &in, std::ostream &out, std::ostream &err);

// Memory ran out outside a step of the run: "Out of memory." on err, and the status of a
// run-time error.
int OutOfMemory(std::ostream &err);

}  // namespace quilo::runner
