// A bounded view of a terminal's answer. Every read is checked against the
// bytes that actually arrived: a read past the end yields nothing (or only
// what is there, for the *UpTo forms) and never moves past the end, so the
// parsers built on it need no exceptions and cannot overrun.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qz {

// Up to `count` bytes of `s` from offset `at`: what it has of them, nothing
// when `at` is at or past its end.
inline std::string_view SliceUpTo(std::string_view s, size_t at, size_t count) {
  return at < s.size() ? s.substr(at, count) : std::string_view();
}

class AnswerReader {
 public:
  static constexpr size_t npos = std::string_view::npos;

  explicit AnswerReader(std::string_view answer) : data_(answer) {}

  std::string_view data() const { return data_; }
  size_t size() const { return data_.size(); }
  size_t pos() const { return pos_; }
  size_t remaining() const { return data_.size() - pos_; }
  bool AtEnd() const { return pos_ >= data_.size(); }

  // The byte at absolute offset `index` (from 0), if the answer has it.
  std::optional<uint8_t> At(size_t index) const {
    if (index >= data_.size()) return std::nullopt;
    return static_cast<uint8_t>(data_[index]);
  }
  // The byte `ahead` places after the current position, if there is one.
  std::optional<uint8_t> Peek(size_t ahead = 0) const {
    if (ahead >= remaining()) return std::nullopt;
    return At(pos_ + ahead);
  }

  std::optional<uint8_t> ReadByte() {
    auto b = Peek();
    if (b) ++pos_;
    return b;
  }
  // Exactly `count` bytes, or nothing (and the position stays).
  std::optional<std::string_view> Read(size_t count) {
    if (count > remaining()) return std::nullopt;
    std::string_view v = data_.substr(pos_, count);
    pos_ += count;
    return v;
  }
  // At most `count` bytes: what the answer still has of them.
  std::string_view ReadUpTo(size_t count) {
    std::string_view v = data_.substr(pos_, count < remaining() ? count : remaining());
    pos_ += v.size();
    return v;
  }
  // The bytes up to the next `separator` (or the end), at most `limit` of
  // them; the separator itself is not part of the value and is not passed.
  std::string_view ReadUntil(char separator, size_t limit = npos) {
    size_t end = data_.find(separator, pos_);
    if (end == npos) end = data_.size();
    if (limit != npos && end - pos_ > limit) end = pos_ + limit;
    std::string_view v = data_.substr(pos_, end - pos_);
    pos_ = end;
    return v;
  }

  void Skip(size_t count) { pos_ += count < remaining() ? count : remaining(); }
  void Seek(size_t to) { pos_ = to < data_.size() ? to : data_.size(); }

  // Absolute offset of the first `b` / `text` at or after `from`, or npos.
  size_t Find(char b, size_t from = 0) const {
    return from >= data_.size() ? npos : data_.find(b, from);
  }
  size_t Find(std::string_view text, size_t from = 0) const {
    return from > data_.size() ? npos : data_.find(text, from);
  }

  std::string_view Rest() const { return data_.substr(pos_); }

  // `count` bytes at `at` as a big-endian number (count at most 8).
  std::optional<uint64_t> BigEndianAt(size_t at, size_t count) const {
    if (count > 8 || at > data_.size() || count > data_.size() - at) return std::nullopt;
    uint64_t v = 0;
    for (size_t i = 0; i < count; ++i) v = (v << 8) | static_cast<uint8_t>(data_[at + i]);
    return v;
  }

 private:
  std::string_view data_;
  size_t pos_ = 0;
};

}  // namespace qz
