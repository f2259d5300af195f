#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "tools/quilo-run/RunnerCommands.h"

extern char **environ;

namespace {

struct TreeRun {
  int status = -1;
  std::string out;
};

// Runs "quilo-run --tree EXPR" without a shell, so the expression needs no quoting.
TreeRun RunTree(const std::string &expr) {
  TreeRun r;
  int fds[2];
  if (::pipe(fds) != 0) return r;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  const std::string bin = std::string(QUILO_BIN_DIR) + "/quilo-run";
  std::vector<char *> argv = {const_cast<char *>(bin.c_str()), const_cast<char *>("--tree"),
                              const_cast<char *>(expr.c_str()), nullptr};
  pid_t pid = 0;
  const int rc = ::posix_spawn(&pid, bin.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (rc != 0) {
    ::close(fds[0]);
    return r;
  }
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fds[0], buf, sizeof buf)) > 0) r.out.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  int st = 0;
  ::waitpid(pid, &st, 0);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

struct Case {
  const char *expr;
  const char *out;
};

TEST(QuiloRunTree, PrintsTreesAndParseErrors) {
  const Case cases[] = {
      {"a+b*c", "(+ a (* b c))\n"},
      {"x:=-1", "(:= x (- ~ 1))\n"},
      {"f(x, y)", "(function f (, x y))\n"},
      {"a[i] := x++", "(:= (array a i) !++:x)\n"},
      {"--x", "--!:x\n"},
      {"s.t", "(structure s t)\n"},
      {"!!a", "(! _ (! _ a))\n"},
      {"10-2-3", "(- (- 10 2) 3)\n"},
      {"3*-1+2", "(+ (* 3 (- ~ 1)) 2)\n"},
      {"", "~\n"},
      {"a !b + c", "(+ (! _ _) Blad)\nparse error at 3 length 1\n"},
      {"Sin (0.5)", "Blad\nparse error at 6 length 1\n"},
      {"x := 'żółw' + ŻABA", "(:= x (+ 'żółw' ŻABA))\n"},  // code page 1250 letters survive both ways
      // statements: the keyword chain with each item's expression on the right
      {"write x", "(write:x _ x)\n"},
      {"write 'a', b+1", "(write:b+1 (write:'a' _ 'a') (+ b 1))\n"},
      {"read n", "(read:n _ n)\n"},
      {"dim t[3]", "(dim:t _ _)\n"},
  };
  // The command itself, in-process: a process per case would cost more than the cases.
  for (const Case &c : cases) {
    std::ostringstream out;
    EXPECT_EQ(quilo::runner::PrintTree(c.expr, out), 0) << c.expr;
    EXPECT_EQ(out.str(), c.out) << c.expr;
  }
  // And once from the command line, with letters of the code page.
  const TreeRun r = RunTree("x := 'żółw' + ŻABA");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "(:= x (+ 'żółw' ŻABA))\n");
}

}  // namespace
