// The two questions a control asks the selected bridge box about itself:
// its information text and its serial number. A box answered through HID
// frames gets a link command and its answer frame is awaited for up to
// 200 ms; a storage box gets a function-numbered file frame and its reply
// file is read after one poll delay. Asked from inside an answer wait, a
// storage box is not asked at all: its reply may be the one the wait is
// about to read, which the box hands out once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "control/event_loop.h"
#include "control/links/hid_link.h"
#include "control/links/port_transfer.h"
#include "control/links/selection_state.h"
#include "control/links/storage_link.h"
#include "seams/codepage.h"

namespace qz {

// How long a HID query waits for its answer frame, and its step.
inline constexpr uint32_t kQueryWaitMs = 200;
inline constexpr uint32_t kQueryStepMs = 10;
// The data of a storage box's query.
inline constexpr char16_t kQueryData[] = u"0";

class BridgeQueries {
 public:
  // `port`: the answer waits and exchanges; none: none ever runs.
  BridgeQueries(SelectionState& selection, HidLink& hid, StorageLink& storage, EventLoop& loop,
                CodePage& codepage, const PortState* port)
      : selection_(selection),
        hid_(hid),
        storage_(storage),
        loop_(loop),
        codepage_(codepage),
        port_(port) {}

  // The box's information text (14 characters at most); empty when no
  // answer came.
  std::u16string POS_Dev_INFO();
  // The box's serial number as 12 uppercase hexadecimal digits (fewer for a
  // shorter answer); empty when no answer came.
  std::u16string Get_S_N();

 private:
  // Sends `command` and waits for a frame carrying it that came in after the
  // send. The frame's payload, or none.
  std::optional<std::string> AskHid(uint8_t command);
  // Sends the query as a file frame and reads the reply.
  std::u16string AskStorage(uint8_t function);

  SelectionState& selection_;
  HidLink& hid_;
  StorageLink& storage_;
  EventLoop& loop_;
  CodePage& codepage_;
  const PortState* port_;
};

}  // namespace qz
