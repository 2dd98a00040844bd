// The windowless host: records every host call, keeps the log lines, and
// answers dialogs with preset replies. Used by tests and benchmarks.
#pragma once
#include <string>
#include <vector>

struct HostCall {
  std::string name;
  std::vector<long> args;
  std::string text;
};

struct LogLine {
  std::string text;
  int flags;
};

// Copies of what has been recorded so far (safe from any thread).
std::vector<HostCall> headless_calls();
std::vector<LogLine> headless_log();
// Log texts joined in order.
std::string headless_log_text();
// Number of recorded calls of one operation.
int headless_call_count(const std::string& name);
// Forgets every recorded call and log line, restores the default replies and
// drops the call hook.
void headless_reset();
// Runs hook after each recorded call, on the thread that made it (null: none).
void headless_set_call_hook(void (*hook)(const HostCall&));

// Replies of the dialogs: confirm_bad_sets (default 0, OK) and
// confirm_overwrite (default 1, OK).
void headless_set_reply(const std::string& dialog, int value);
// Echo log lines to standard error as they arrive.
void headless_echo_log(bool on);
