// Runs a program without a shell, so no argument is ever read as shell syntax.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace quilo::test {

// Runs args[0] (looked up on PATH when it holds no slash) in the folder and waits for it; its exit
// status, or -1 when it ended otherwise.
inline int RunProgram(const std::vector<std::string> &args, const std::string &folder) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    std::vector<char *> argv;
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace quilo::test
