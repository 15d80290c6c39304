// Building and decoding the bridge protocol's frames.
#include <benchmark/benchmark.h>

#include <string>

#include "control/links/frame_codec.h"

namespace {

// Each byte is i * 37 + 11, cut to a char: 11, 48, 85 and so on, wrapping past 255, so index 7
// (270) gives 14.
std::string Payload(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>(i * 37 + 11);
  return s;
}

// CRC speed over 64-, 514- and 4096-byte inputs, reported as throughput.
void BM_Crc16Modbus(benchmark::State& state) {
  const std::string data = Payload(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(qz::Crc16Modbus(data));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Crc16Modbus)->Arg(64)->Arg(514)->Arg(4096);

void BM_BuildHidFrame(benchmark::State& state) {
  const std::string payload = Payload(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(qz::BuildHidFrame(qz::kCmdDataChunk, payload));
}
BENCHMARK(BM_BuildHidFrame)->Arg(0)->Arg(52);

void BM_DecodeHidFrame(benchmark::State& state) {
  // The frame is padded with zeros to kMaxLinkFrame, so the decoder is handed a full-size report.
  std::string report = *qz::BuildHidFrame(qz::kCmdLongAnswerChunk,
                                          Payload(static_cast<std::size_t>(state.range(0))));
  report.resize(qz::kMaxLinkFrame, '\0');
  for (auto _ : state) benchmark::DoNotOptimize(qz::DecodeHidFrame(report));
}
BENCHMARK(BM_DecodeHidFrame)->Arg(0)->Arg(52);

void BM_BuildFileFrame(benchmark::State& state) {
  const std::string payload = Payload(static_cast<std::size_t>(state.range(0)));
  // One random source, built outside the loop, is reused by each BuildFileFrame call.
  qz::SystemRandomSource random;
  for (auto _ : state)
    benchmark::DoNotOptimize(qz::BuildFileFrame(1, qz::kFunPortData, payload, random));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BuildFileFrame)->Arg(1)->Arg(514);

// A reply file of `range(0)` records of 100 bytes each, one record in four
// failing its check.
void BM_ParseReplyRecords(benchmark::State& state) {
  std::string text;
  for (int k = 0; k < state.range(0); ++k) {
    std::string record =
        *qz::BuildFileFrameWithSeed(1, qz::kFunPortData, Payload(100), static_cast<uint8_t>(k));
    // Turn the file frame into a reply record: length high byte first, check low byte then 0.
    std::swap(record[3], record[4]);
    // Records with k = 3, 7, 11 and so on get a nonzero last byte, so they fail their check.
    record.back() = (k % 4 == 3) ? '\x01' : '\0';
    text += record;
  }
  // For 88 records, 22 fail and 66 are expected; for one record, k is 0 and it passes.
  const int expected = static_cast<int>(state.range(0)) - static_cast<int>(state.range(0)) / 4;
  qz::ReplyRecordTable table;
  // The count is checked once before timing, so the loop only times a parse that matches the built
  // text.
  if (table.ParseReplyRecords(text) != expected)
    state.SkipWithError("reply text not parsed as built");
  for (auto _ : state) benchmark::DoNotOptimize(table.ParseReplyRecords(text));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseReplyRecords)->Arg(1)->Arg(88);

}  // namespace

BENCHMARK_MAIN();
