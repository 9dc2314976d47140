#include "mount/port/wire_log.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>

namespace orv {

std::string PrintableBytes(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size());
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b >= 0x20 && b < 0x7F && b != '\\') {
      out += ch;
    } else {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 0x0F];
    }
  }
  return out;
}

std::string WireTimeText(double secondsOfDay) {
  auto ms = static_cast<long long>(std::floor(secondsOfDay * 1000.0));
  ms %= 86'400'000LL;
  if (ms < 0) ms += 86'400'000LL;
  char text[16];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%03lld", ms / 3'600'000, ms / 60'000 % 60,
                ms / 1000 % 60, ms % 1000);
  return text;
}

double WireLog::LocalTimeOfDay() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto sinceSecond = now - std::chrono::system_clock::from_time_t(seconds);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
         std::chrono::duration<double>(sinceSecond).count();
}

std::unique_ptr<WireLog> WireLog::Open(const std::string& path, std::string& error, TimeSource timeOfDay) {
  std::FILE* file = std::fopen(path.c_str(), "a");
  if (!file) {
    error = "cannot write the wire log " + path + ": " + std::strerror(errno) +
            "; give a writable file with --wire-log";
    return nullptr;
  }
  return std::unique_ptr<WireLog>(new WireLog(file, std::move(timeOfDay)));
}

WireLog::WireLog(std::FILE* file, TimeSource timeOfDay) : file_(file), timeOfDay_(std::move(timeOfDay)) {}

WireLog::~WireLog() {
  {
    std::lock_guard lock(mutex_);
    endReceivedLine();
  }
  flush();
  std::fclose(file_);
}

void WireLog::sent(std::string_view bytes) {
  const double now = timeOfDay_();
  std::lock_guard lock(mutex_);
  endReceivedLine();
  pending_ += WireTimeText(now) + " -> " + PrintableBytes(bytes) + "\n";
}

void WireLog::received(std::string_view bytes) {
  const double now = timeOfDay_();
  std::lock_guard lock(mutex_);
  for (const char ch : bytes) {
    if (receivedLine_.empty()) receivedStart_ = now;
    receivedLine_ += ch;
    if (ch == '#') endReceivedLine();
  }
  receivedLast_ = now;
}

void WireLog::note(std::string_view text) {
  const double now = timeOfDay_();
  std::lock_guard lock(mutex_);
  endReceivedLine();
  pending_ += WireTimeText(now) + " -- " + std::string(text) + "\n";
}

void WireLog::quiet(double quietSeconds) {
  const double now = timeOfDay_();
  std::lock_guard lock(mutex_);
  // A time of day runs backwards at midnight; treat that as quiet too.
  if (!receivedLine_.empty() && (now - receivedLast_ >= quietSeconds || now < receivedLast_))
    endReceivedLine();
}

void WireLog::endReceivedLine() {
  if (receivedLine_.empty()) return;
  pending_ += WireTimeText(receivedStart_) + " <- " + PrintableBytes(receivedLine_) + "\n";
  receivedLine_.clear();
}

void WireLog::flush() {
  std::string lines;
  {
    std::lock_guard lock(mutex_);
    lines.swap(pending_);
  }
  if (lines.empty()) return;
  std::fwrite(lines.data(), 1, lines.size(), file_);
  std::fflush(file_);
}

}  // namespace orv
