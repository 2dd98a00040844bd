// printf-style front end of log_text, and the engine's standard-output trace.
#pragma once

// Formats into a 256-byte line and passes it to log_text with the flags.
void log_fmt(int flags, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// The log line that names a file and the reason a call on it failed.
void log_file_reason(const char* path, int err);

// Prints one trace line on standard output (the console trace).
void console_trace(const char* line);
