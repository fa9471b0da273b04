/*
 * Collects log lines in memory and optionally echoes them to standard error. Info, Warning and
 * Error all go through Write, which escapes the text and then prints and stores it under one lock,
 * so echoed lines keep the stored order. Readers either take that lock or, through Lines, get a
 * direct reference to the live list.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <mutex>

namespace engine::Log {
namespace {
// Worker threads (downloads) may log; the lock keeps the list whole.
std::mutex& Mutex() {
  static std::mutex m;
  return m;
}
std::vector<LogLine>& Store() {
  static std::vector<LogLine> lines;
  return lines;
}
bool g_echo = true;
}  // namespace

std::string Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative, pass the < 0x20 test and
    // index hex out of range.
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\t')
      out += "\\t";
    else if (c < 0x20 || c == 0x7f) {
      static const char* hex = "0123456789abcdef";
      // Two digits, high half first: byte 0x1b becomes \x1b.
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

void Write(LogLevel level, std::string_view text) {
  std::string line = Escape(text);
  std::lock_guard lock(Mutex());
  if (g_echo) {
    const char* tag = level == LogLevel::Info ? "info" : level == LogLevel::Warning ? "warning" : "error";
    std::fprintf(stderr, "[%s] %s\n", tag, line.c_str());
  }
  // The move comes last because the echo above still reads line.
  Store().push_back({level, std::move(line)});
}
void Info(std::string_view text) { Write(LogLevel::Info, text); }
void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Error(std::string_view text) { Write(LogLevel::Error, text); }

const std::vector<LogLine>& Lines() { return Store(); }

std::vector<std::string> TextsSince(size_t& cursor) {
  std::lock_guard lock(Mutex());
  const auto& lines = Store();
  if (cursor > lines.size()) cursor = 0;
  std::vector<std::string> out;
  // Texts are copied under the lock, so the result stays valid when the list later grows or is
  // cleared.
  for (size_t i = cursor; i < lines.size(); ++i) out.push_back(lines[i].text);
  cursor = lines.size();
  return out;
}

bool Contains(std::string_view part) {
  std::lock_guard lock(Mutex());
  for (const auto& l : Store())
    if (l.text.find(part) != std::string::npos) return true;
  return false;
}
void Clear() {
  std::lock_guard lock(Mutex());
  Store().clear();
}
void SetEcho(bool echo) { g_echo = echo; }
}  // namespace engine::Log
