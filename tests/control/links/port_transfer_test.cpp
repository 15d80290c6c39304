/*
 * Checks the byte layouts the port-transfer helpers produce. A port message is a 9-byte header
 * followed by the message text. The header holds a 16-bit length, the port number, a 32-bit rate
 * taken from a PortBaud table, and two single bytes. Building refuses bad ports, buffers that are
 * too small, and lengths that do not fit in 16 bits. The file also checks the feature-report slot
 * layout and the text of a test log line.
 */
#include "control/links/port_transfer.h"

#include <gtest/gtest.h>

namespace qz {
namespace {

using std::string_literals::operator""s;

TEST(PortTransfer, PortMessageCarriesLengthPortAndRate) {
  // A fresh PortBaud already has a rate for port 1, because Of(1) is dereferenced before any Set
  // call.
  PortBaud baud;
  std::array<uint8_t, 600> store{};
  {
    ByteWriter w(store);
    const std::string message(20, 'm');
    ASSERT_TRUE(BuildPortMessage(w, 1, *baud.Of(1), 0, 0, message));
    // The first two bytes give the length big-endian: 0x1D is 29, which is the 9-byte header plus
    // the 20 message bytes.
    EXPECT_EQ(w.Text(), "\x00\x1D\x01\x00\x01\xC2\x00\x00\x00"s + message);
  }
  // Set takes the rates of ports 1, 2 and 3 in that order.
  EXPECT_TRUE(baud.Set(9600, 19200, 0));
  {
    ByteWriter w(store);
    ASSERT_TRUE(BuildPortMessage(w, 2, *baud.Of(2), 7, 9, "ab"));
    // Port 2 now sends 19200, written big-endian as 00 00 4B 00, and the length is 0x0B, which is
    // 11, or 9 + 2.
    EXPECT_EQ(w.Text(),
              "\x00\x0B\x02\x00\x00\x4B\x00\x07\x09"
              "ab"s);
  }
  EXPECT_EQ(baud.Of(3), 0);
  EXPECT_EQ(baud.Of(1), 9600);
  baud.Set(-1, 0, 0);  // stored unchanged, sent as its 32 bits
  ByteWriter w(store);
  ASSERT_TRUE(BuildPortMessage(w, 1, *baud.Of(1), 0, 0, ""));
  // Bytes 3 to 6 are the rate, so the -1 shows up as four 0xFF bytes.
  EXPECT_EQ(w.Text().substr(3, 4), "\xFF\xFF\xFF\xFF"s);
}

TEST(PortTransfer, MessagesThatCannotGoAreRefused) {
  PortBaud baud;
  EXPECT_FALSE(baud.Of(0).has_value());
  EXPECT_FALSE(baud.Of(4).has_value());
  std::array<uint8_t, 64> store{};
  // Only ports 1 to 3 are accepted; 0, 4 and 255 are refused even though the rate and buffer are
  // fine.
  for (uint8_t port : {0, 4, 255}) {
    ByteWriter w(store);
    EXPECT_FALSE(BuildPortMessage(w, port, 115200, 0, 0, "x")) << int(port);
  }
  ByteWriter small(store);
  EXPECT_FALSE(BuildPortMessage(small, 1, 115200, 0, 0, std::string(56, 'x')));  // 65 bytes in 64
  std::vector<uint8_t> big(70000);
  ByteWriter huge(big);
  EXPECT_FALSE(
      BuildPortMessage(huge, 1, 115200, 0, 0, std::string(65527, 'x')));  // length over 16 bits
  ByteWriter most(big);
  // 65526 + 9 is 65535, the largest length that fits.
  EXPECT_TRUE(BuildPortMessage(most, 1, 115200, 0, 0, std::string(65526, 'x')));
}

TEST(PortTransfer, FeatureReportLayout) {
  MessageBuffer b;
  b.slot.fill(0xAA);
  // Slot 0 is set to zero and the text goes from slot 1 onward.
  ASSERT_TRUE(LayOutForFeatureReport(b, "abc"));
  EXPECT_EQ(b.slot[0], 0);
  EXPECT_EQ(b.slot[1], 'a');
  EXPECT_EQ(b.slot[3], 'c');
  EXPECT_EQ(b.slot[4], 0xAA);  // older contents stay
  // 513 bytes of text fill slots 1 to 513.
  ASSERT_TRUE(LayOutForFeatureReport(b, std::string(513, 'z')));
  EXPECT_EQ(b.slot[513], 'z');
  b.slot[0] = 5;
  // 514 bytes do not fit, so nothing is written, not even slot 0.
  EXPECT_FALSE(LayOutForFeatureReport(b, std::string(514, 'y')));
  EXPECT_EQ(b.slot[0], 5);
  EXPECT_EQ(b.slot[1], 'z');
}

TEST(PortTransfer, TestLogLine) {
  EXPECT_EQ(TestLogLine("SADAD",
                        "\x02"
                        "0\x03"),
            "Company=SADAD -Return = \x02"
            "0\x03"
            "Data=2-48-3- \r\n");
  EXPECT_EQ(TestLogLine("X", ""), "Company=X -Return = Data= \r\n");
  // After the raw text, "Data=" lists each byte as an unsigned decimal followed by '-', so 0xFF
  // prints as 255. An embedded zero byte is kept in both parts.
  EXPECT_EQ(TestLogLine("X", "\xFF\x00"s),
            "Company=X -Return = \xFF\x00"
            "Data=255-0- \r\n"s);
}

}  // namespace
}  // namespace qz
