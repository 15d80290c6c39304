#include "tests/sim/iconv_codepage.h"

#include <iconv.h>

#include <stdexcept>
#include <vector>

namespace qz::sim {

namespace {

class Converter {
 public:
  Converter(const std::string& to, const std::string& from) {
    cd_ = iconv_open(to.c_str(), from.c_str());
    if (cd_ == reinterpret_cast<iconv_t>(-1))
      throw std::runtime_error("iconv_open " + from + " -> " + to);
  }
  ~Converter() { iconv_close(cd_); }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

}  // namespace

// Windows converts some characters a page lacks to a near one ("best fit");
// these are the ones Persian text meets on page 1256.
char IconvCodePage::BestFit(char16_t ch) const {
  if (page_ == "CP1256") {
    if (ch == 0x06CC) return static_cast<char>(0xED);  // Persian yeh -> Arabic yeh
    if (ch >= 0x0660 && ch <= 0x0669) return static_cast<char>('0' + (ch - 0x0660));
    if (ch >= 0x06F0 && ch <= 0x06F9) return static_cast<char>('0' + (ch - 0x06F0));
  }
  return '?';
}

std::u16string IconvCodePage::ToUnicode(std::string_view bytes) {
  Converter cv("UTF-16LE", page_);
  std::u16string out;
  for (unsigned char c : bytes) {
    char in[1] = {static_cast<char>(c)};
    char buf[8];
    char* ip = in;
    size_t il = 1;
    char* op = buf;
    size_t ol = sizeof buf;
    if (iconv(cv.get(), &ip, &il, &op, &ol) == static_cast<size_t>(-1)) {
      // Bytes the page leaves undefined map to the same code point, as Windows does.
      out.push_back(static_cast<char16_t>(c));
      iconv(cv.get(), nullptr, nullptr, nullptr, nullptr);
      continue;
    }
    for (char* p = buf; p + 1 < op; p += 2)
      out.push_back(static_cast<char16_t>(static_cast<unsigned char>(p[0]) |
                                          (static_cast<unsigned char>(p[1]) << 8)));
  }
  return out;
}

std::string IconvCodePage::FromUnicode(std::u16string_view text) {
  Converter cv(page_, "UTF-16LE");
  std::string out;
  for (char16_t ch : text) {
    char in[2] = {static_cast<char>(ch & 0xFF), static_cast<char>(ch >> 8)};
    char buf[8];
    char* ip = in;
    size_t il = 2;
    char* op = buf;
    size_t ol = sizeof buf;
    if (iconv(cv.get(), &ip, &il, &op, &ol) == static_cast<size_t>(-1)) {
      out.push_back(BestFit(ch));
      iconv(cv.get(), nullptr, nullptr, nullptr, nullptr);
      continue;
    }
    out.append(buf, op);
  }
  return out;
}

}  // namespace qz::sim
