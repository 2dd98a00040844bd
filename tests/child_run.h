// Runs a piece of a test in a child process, so that a call that blocks for
// good (an open of a pipe without a writer) fails its test instead of
// stopping the suite.
#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

// True when f ended by itself in the child, returning true, within a minute.
inline bool ends_well_in_child(const std::function<bool()>& f) {
  const pid_t pid = fork();
  if (pid == 0) _exit(f() ? 0 : 1);
  for (int i = 0; i < 6000; i++) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    usleep(10000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return false;
}
