// Terminal requests are laid out through a checked writer: every write is
// bounded by the storage it was given (the shared message buffer or a local
// array), and a request that does not fit its storage or one of its own
// length or width fields is refused as a whole. Nothing is ever cut: after
// the first refusal the writer stays failed and writes nothing more.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qz {

// The shared request buffer: 514 one-byte slots, numbered 0 to 513. A
// provider lays its message out from slot 0 or slot 1; the feature-report
// path sends slots 0 to n, so a message has at most 513 bytes there.
struct MessageBuffer {
  static constexpr size_t kSlots = 514;
  static constexpr size_t kMaxMessage = kSlots - 1;
  std::array<uint8_t, kSlots> slot{};

  // The storage from `first` to the last slot.
  std::span<uint8_t> From(size_t first) {
    return first <= kSlots ? std::span<uint8_t>(slot).subspan(first) : std::span<uint8_t>();
  }
};

enum class Align { Left, Right };

class ByteWriter {
 public:
  explicit ByteWriter(std::span<uint8_t> storage) : out_(storage) {}

  bool ok() const { return ok_; }
  size_t size() const { return size_; }
  size_t capacity() const { return out_.size(); }
  // The bytes written so far (all of them, also after a refusal, so that a
  // caller never mistakes a refused request for a shorter one: check ok()).
  std::span<const uint8_t> bytes() const { return out_.first(size_); }
  // The written bytes as an 8-bit text; empty when the request was refused.
  std::string Text() const;

  // Refuses the request (for checks the writer cannot make itself).
  ByteWriter& Fail() {
    ok_ = false;
    return *this;
  }

  ByteWriter& Byte(uint8_t b);
  ByteWriter& Bytes(std::string_view bytes);
  ByteWriter& Bytes(std::span<const uint8_t> bytes);
  ByteWriter& Repeat(uint8_t b, size_t count);

  // `value` in a field of exactly `width` bytes, filled with `pad` on the
  // side away from `align`. A longer value refuses the request.
  ByteWriter& Field(std::string_view value, size_t width, uint8_t pad, Align align);

  // `value` filled with `pad` up to `width` bytes; a longer value goes out
  // whole (for fields whose width is only a minimum).
  ByteWriter& AtLeast(std::string_view value, size_t width, uint8_t pad, Align align);

  // `value` as exactly `digits` decimal digits with leading zeros; a value
  // with more digits refuses the request.
  ByteWriter& Decimal(uint64_t value, size_t digits);
  // `value` as `count` bytes, high byte first; a value that needs more bytes
  // refuses the request.
  ByteWriter& BigEndian(uint64_t value, size_t count);
  ByteWriter& LittleEndian(uint64_t value, size_t count);

  // Length fields written once the rest is known: Reserve leaves `count`
  // zero bytes and returns their offset; the Patch calls fill them in under
  // the same checks as Decimal and BigEndian.
  size_t Reserve(size_t count);
  void PatchDecimal(size_t at, uint64_t value, size_t digits);
  void PatchBigEndian(size_t at, uint64_t value, size_t count);

  // XOR of the written bytes at offsets [from, to). Offsets past the end
  // of the written bytes are not read.
  uint8_t Xor(size_t from, size_t to) const;

 private:
  bool Room(size_t count);

  std::span<uint8_t> out_;
  size_t size_ = 0;
  bool ok_ = true;
};

// A request built in storage of its own rather than in the shared buffer:
// a vector of at most `limit` bytes.
class BoundedRequest {
 public:
  explicit BoundedRequest(size_t limit) : storage_(limit), writer_(storage_) {}
  BoundedRequest(const BoundedRequest&) = delete;
  BoundedRequest& operator=(const BoundedRequest&) = delete;
  ByteWriter& writer() { return writer_; }

 private:
  std::vector<uint8_t> storage_;
  ByteWriter writer_;
};

}  // namespace qz
