/*
 * Checks the serial-number and information queries against the three kinds of selected device:
 * report-model boxes that answer by input report, feature-report boxes read back after a write,
 * and storage boxes that answer through request and reply files. Each test runs on BridgeBench's
 * virtual time, so waits and poll delays come out as exact tick counts. When no fitting answer
 * arrives in time, a query gives empty text rather than an earlier answer. A storage box is not
 * asked while an answer wait is in progress, but a HID box still is.
 */
#include "control/links/bridge_queries.h"

#include <gtest/gtest.h>

#include <string>

#include "control/links/bridge_protocol.h"
#include "tests/control/bridge_bench.h"

namespace qz {
namespace {

// Mixing in BridgeBench makes its boxes, loop, selection, port state, queries and discovery
// members of each test.
class QueryTest : public ::testing::Test, public test::BridgeBench {};

// ---- Report-model boxes -----------------------------------------------------------

TEST_F(QueryTest, SerialNumberComesAsTwelveHexDigits) {
  auto report = PlugReportBox();
  report->logic.serial_number = std::string("\x01\x02\x0A\xFF\x10\x00", 6);
  // The six serial bytes become twelve upper-case hex digits, two per byte, so 0x0A gives '0A' and
  // 0x00 gives '00'. The query frame itself carries no payload.
  EXPECT_EQ(queries.Get_S_N(), u"01020AFF1000");
  ASSERT_EQ(report->logic.FramesWith(kCmdSerialNumber).size(), 1u);
  EXPECT_EQ(report->logic.FramesWith(kCmdSerialNumber)[0].payload, "");
}

TEST_F(QueryTest, AnswersAreCutToTheirSizeAndShortOnesStayShort) {
  auto report = PlugReportBox();
  struct Case {
    std::string serial, information;
    std::u16string serial_text, information_text;
  };
  // Serials are cut to six bytes (twelve digits) and information to fourteen characters, so
  // 'INFORMATION TEXT LONGER' keeps 'INFORMATION TE'. A two-byte serial gives four digits, and
  // empty answers give empty text.
  const Case cases[] = {
      {"\xAB\xCD", "SHORT", u"ABCD", u"SHORT"},
      {"\x01\x02\x03\x04\x05\x06\x07\x08", "INFORMATION TEXT LONGER", u"010203040506",
       u"INFORMATION TE"},
      {"", "", u"", u""},
  };
  for (const Case& c : cases) {
    report->logic.serial_number = c.serial;
    report->logic.information = c.information;
    EXPECT_EQ(queries.Get_S_N(), c.serial_text) << c.information;
    EXPECT_EQ(queries.POS_Dev_INFO(), c.information_text) << c.information;
  }
}

TEST_F(QueryTest, InformationTextGoesThroughTheCodePage) {
  auto report = PlugReportBox();
  report->logic.information = "\xC8\xE4\xCF";  // Windows-1256
  EXPECT_EQ(queries.POS_Dev_INFO(), u"\u0628\u0646\u062F");
}

TEST_F(QueryTest, NoAnswerWithin200MsGivesNothing) {
  auto report = PlugReportBox();
  report->logic.faults.delay_ms = 500;
  const uint32_t before = loop.TickCount();
  EXPECT_EQ(queries.POS_Dev_INFO(), u"");
  // The time spent must be at least kQueryWaitMs and less than two kQueryStepMs past it, so the
  // query neither gives up early nor overruns its wait.
  const uint32_t spent = TickDiff(loop.TickCount(), before);
  EXPECT_GE(spent, kQueryWaitMs);
  EXPECT_LT(spent, kQueryWaitMs + 2 * kQueryStepMs);
}

TEST_F(QueryTest, AnEarlierBoxsAnswerIsNeverTakenForTheCurrentOne) {
  auto first = PlugReportBox(u"sim:first", u"first");
  auto second = PlugReportBox(u"sim:second", u"second");
  first->logic.serial_number = std::string("\x11\x11\x11\x11\x11\x11", 6);
  discovery.POS_Select_Device(1);
  ASSERT_EQ(queries.Get_S_N(), u"111111111111");
  EXPECT_TRUE(hid_state.LastDataReady);

  second->logic.faults.delay_ms = 1000;  // answers too late
  // Selecting the second box must drop the first box's answer; since the second box answers only
  // after 1000 ms, the query gives nothing.
  discovery.POS_Select_Device(2);
  EXPECT_EQ(queries.Get_S_N(), u"");
  // What the first box sent is still the last frame for R_Last_Data.
  int32_t cmd = 0;
  std::u16string text;
  EXPECT_TRUE(hid.R_Last_Data(cmd, text));
  // R_Last_Data still holds the first box's frame. Its text lists each payload byte as '-'
  // followed by its decimal value, so six bytes of 0x11 give '-17' six times.
  EXPECT_EQ(cmd, kCmdSerialNumber);
  EXPECT_EQ(text, u"-17-17-17-17-17-17");
}

TEST_F(QueryTest, AFrameOfAnotherCommandIsNotTheAnswer) {
  auto report = PlugReportBox();
  report->logic.faults.delay_ms = 1000;
  // The box sends something else meanwhile.
  report->SendInputReport(sim::BoxEncodeFrame(kCmdLongAnswerHeader, std::string("A\x00\x05", 3)),
                          20);
  // The unrelated frame arrives at 20 ms and becomes the last command, but only a frame carrying
  // the serial-number command answers Get_S_N.
  EXPECT_EQ(queries.Get_S_N(), u"");
  EXPECT_EQ(hid_state.LastCommand, kCmdLongAnswerHeader);
}

// ---- Feature-report boxes ------------------------------------------------------------

TEST_F(QueryTest, FeatureBoxAnswerIsReadWithinTheWindow) {
  auto feature = PlugFeatureBox();
  ASSERT_TRUE(selection.FeatureMode);
  feature->logic.faults.delay_ms = 60;  // not ready for the read right after the write
  feature->logic.information = "FEATURE BOX 01";
  EXPECT_EQ(queries.POS_Dev_INFO(), u"FEATURE BOX 01");
  // With a 60 ms delay, the first read after the write finds no answer, so the query reads again
  // inside its window; at least two gets show that.
  EXPECT_GE(feature->gets, 2);
}

TEST_F(QueryTest, FeatureBoxThatStopsAnsweringGivesNothingNotItsOldAnswer) {
  auto feature = PlugFeatureBox();
  feature->logic.serial_number = std::string("\xA0\xA1\xA2\xA3\xA4\xA5", 6);
  ASSERT_EQ(queries.Get_S_N(), u"A0A1A2A3A4A5");
  // After one good answer, a late answer and then reads that fail must each give empty text rather
  // than the kept serial.
  feature->logic.faults.delay_ms = 5000;
  EXPECT_EQ(queries.Get_S_N(), u"");
  feature->logic.faults.fail_gets = -1;
  EXPECT_EQ(queries.Get_S_N(), u"");
}

// ---- Storage boxes --------------------------------------------------------------------

class StorageQueryTest : public QueryTest {
 protected:
  // The storage box on drive E is added while the fixture is built, before SetUp runs, so SetUp's
  // search finds it and selects it.
  sim::SimStorageBox& box = AddStorageBox('E');
  void SetUp() override { discovery.POS_Search_Devices(); }
};

TEST_F(StorageQueryTest, InformationAndSerialNumberComeFromTheReplyFile) {
  const uint32_t before = loop.TickCount();
  EXPECT_EQ(queries.POS_Dev_INFO(), u"QZ STORAGE 1.0");
  // The information reply is read 300 ticks after the request. Each query writes one request with
  // payload '0' to slave 1, in the order asked.
  EXPECT_EQ(TickDiff(loop.TickCount(), before), 300u);  // one poll delay
  EXPECT_EQ(queries.Get_S_N(), u"00A1B2C3D4E5");
  ASSERT_EQ(box.requests.size(), 2u);
  EXPECT_EQ(box.requests[0].function, kFunInformation);
  EXPECT_EQ(box.requests[0].payload, "0");
  EXPECT_EQ(box.requests[0].slave, 1);
  EXPECT_EQ(box.requests[1].function, kFunSerialNumber);
  EXPECT_EQ(box.requests[1].payload, "0");
}

TEST_F(StorageQueryTest, MissingRequestFileGivesNothingNotTheOldReply) {
  ASSERT_EQ(queries.Get_S_N(), u"00A1B2C3D4E5");
  // With the request file removed, the query cannot be delivered, and the reply read for the
  // earlier query must not be returned again.
  files.Remove(box.RequestPath());
  EXPECT_EQ(queries.Get_S_N(), u"");
  EXPECT_EQ(queries.POS_Dev_INFO(), u"");
}

// From inside an answer wait the box is not asked: its reply may be the one
// the wait is about to read. A HID box still answers, its frames going to
// the link as every frame does.
TEST_F(StorageQueryTest, InsideAWaitTheBoxIsNotAsked) {
  // WaitDepth 1 puts the queries inside an answer wait. Each query gives empty text or false,
  // command-word mode stays off and no request reaches the box; at depth 0 the box answers again.
  port.WaitDepth = 1;
  EXPECT_EQ(queries.POS_Dev_INFO(), u"");
  EXPECT_EQ(queries.Get_S_N(), u"");
  EXPECT_FALSE(discovery.POS_Set_Vol(kVolumeCommandWord));
  EXPECT_FALSE(selection.CommandWordMode);
  EXPECT_TRUE(box.requests.empty());
  port.WaitDepth = 0;
  EXPECT_EQ(queries.Get_S_N(), u"00A1B2C3D4E5");
}

TEST_F(QueryTest, InsideAWaitAHidBoxIsAskedAsEver) {
  auto report = PlugReportBox();
  report->logic.serial_number = std::string("\x01\x02\x0A\xFF\x10\x00", 6);
  // A running exchange does not hold back a HID query, because the answer comes as a frame to the
  // link and not through the reply file.
  port.ExchangeRunning = true;
  EXPECT_EQ(queries.Get_S_N(), u"01020AFF1000");
}

TEST_F(StorageQueryTest, BoxWithoutValidRecordsGivesNothing) {
  box.faults.no_valid_record = true;
  // A box with no valid reply records gives nothing. An outdated box also gives nothing and leaves
  // kOutdatedBoxText in arian_last_text.
  EXPECT_EQ(queries.POS_Dev_INFO(), u"");
  box.faults.no_valid_record = false;
  box.faults.outdated = true;
  EXPECT_EQ(queries.Get_S_N(), u"");
  EXPECT_EQ(arian_last_text, kOutdatedBoxText);
}

}  // namespace
}  // namespace qz
