// Engine log: every line is kept (level and text) so tests and the console can
// read it back; lines are echoed to standard error unless echo is switched off.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

namespace Log {
void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
void Write(LogLevel level, std::string_view text);

// Every line since start (or the last Clear); main thread only (see TextsSince).
const std::vector<LogLine>& Lines();
// Texts of the lines after `cursor` (a count of lines), moving it to the end; safe while other
// threads log. A cursor past the end (the log was cleared) starts again from the first line.
std::vector<std::string> TextsSince(size_t& cursor);
// True when some line so far contains `part` (at any level).
bool Contains(std::string_view part);
void Clear();
// Echo to standard error (default on). Console mode keeps standard output clean anyway.
void SetEcho(bool echo);
// `text` with control characters written as \n, \r, \t or \xNN, so that
// outside text (a URL, a file name) cannot forge or break log lines. Every line is stored escaped.
std::string Escape(std::string_view text);
}  // namespace Log

}  // namespace engine
