#include "control/links/byte_writer.h"

#include <algorithm>

namespace qz {

std::string ByteWriter::Text() const {
  if (!ok_) return {};
  return std::string(reinterpret_cast<const char*>(out_.data()), size_);
}

bool ByteWriter::Room(size_t count) {
  if (!ok_) return false;
  if (count > out_.size() - size_) {
    ok_ = false;
    return false;
  }
  return true;
}

ByteWriter& ByteWriter::Byte(uint8_t b) {
  if (Room(1)) out_[size_++] = b;
  return *this;
}

ByteWriter& ByteWriter::Bytes(std::string_view bytes) {
  if (Room(bytes.size())) {
    for (char c : bytes) out_[size_++] = static_cast<uint8_t>(c);
  }
  return *this;
}

ByteWriter& ByteWriter::Bytes(std::span<const uint8_t> bytes) {
  if (Room(bytes.size())) {
    std::copy(bytes.begin(), bytes.end(), out_.begin() + static_cast<ptrdiff_t>(size_));
    size_ += bytes.size();
  }
  return *this;
}

ByteWriter& ByteWriter::Repeat(uint8_t b, size_t count) {
  if (Room(count)) {
    std::fill_n(out_.begin() + static_cast<ptrdiff_t>(size_), count, b);
    size_ += count;
  }
  return *this;
}

ByteWriter& ByteWriter::Field(std::string_view value, size_t width, uint8_t pad, Align align) {
  if (value.size() > width) return Fail();
  if (!Room(width)) return *this;
  const size_t fill = width - value.size();
  if (align == Align::Right) Repeat(pad, fill);
  Bytes(value);
  if (align == Align::Left) Repeat(pad, fill);
  return *this;
}

ByteWriter& ByteWriter::AtLeast(std::string_view value, size_t width, uint8_t pad, Align align) {
  return Field(value, value.size() > width ? value.size() : width, pad, align);
}

namespace {

// The decimal digits of `value`, or nothing when it needs more than `digits`.
bool DecimalDigits(uint64_t value, size_t digits, std::string& out) {
  out.assign(digits, '0');
  for (size_t i = digits; i-- > 0;) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return value == 0;
}

bool FitsBytes(uint64_t value, size_t count) { return count >= 8 || (value >> (8 * count)) == 0; }

}  // namespace

ByteWriter& ByteWriter::Decimal(uint64_t value, size_t digits) {
  std::string text;
  if (!DecimalDigits(value, digits, text)) return Fail();
  return Bytes(text);
}

ByteWriter& ByteWriter::BigEndian(uint64_t value, size_t count) {
  if (!FitsBytes(value, count)) return Fail();
  if (!Room(count)) return *this;
  for (size_t i = count; i-- > 0;)
    out_[size_++] = i < 8 ? static_cast<uint8_t>(value >> (8 * i)) : 0;
  return *this;
}

ByteWriter& ByteWriter::LittleEndian(uint64_t value, size_t count) {
  if (!FitsBytes(value, count)) return Fail();
  if (!Room(count)) return *this;
  for (size_t i = 0; i < count; ++i)
    out_[size_++] = i < 8 ? static_cast<uint8_t>(value >> (8 * i)) : 0;
  return *this;
}

size_t ByteWriter::Reserve(size_t count) {
  const size_t at = size_;
  Repeat(0, count);
  return at;
}

void ByteWriter::PatchDecimal(size_t at, uint64_t value, size_t digits) {
  std::string text;
  if (!ok_ || at > size_ || digits > size_ - at || !DecimalDigits(value, digits, text)) {
    ok_ = false;
    return;
  }
  std::copy(text.begin(), text.end(), out_.begin() + static_cast<ptrdiff_t>(at));
}

void ByteWriter::PatchBigEndian(size_t at, uint64_t value, size_t count) {
  if (!ok_ || at > size_ || count > size_ - at || !FitsBytes(value, count)) {
    ok_ = false;
    return;
  }
  for (size_t i = 0; i < count; ++i) {
    const size_t shift = count - 1 - i;
    out_[at + i] = shift < 8 ? static_cast<uint8_t>(value >> (8 * shift)) : 0;
  }
}

uint8_t ByteWriter::Xor(size_t from, size_t to) const {
  uint8_t x = 0;
  for (size_t i = from; i < to && i < size_; ++i) x ^= out_[i];
  return x;
}

}  // namespace qz
