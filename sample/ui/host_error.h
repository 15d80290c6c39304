// An error the host shows in its error box, as the class library shows an
// exception that leaves an event handler: a text that is not a number, a
// number outside its parameter, a failing control call.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace qz::orvalin {

class HostError : public std::runtime_error {
 public:
  explicit HostError(std::u16string text)
      : std::runtime_error("host error"), text_(std::move(text)) {}
  const std::u16string& Text() const { return text_; }

 private:
  std::u16string text_;
};

}  // namespace qz::orvalin
