// The storage path of the port transfer over the storage link: a port
// message goes out as the box's port command in the request file, and an
// answer is one poll delay and then one poll cycle of the box (the delay
// leaves the box time to read what was just written before a poll replaces
// the request file's content).
#pragma once

#include <string>
#include <string_view>

#include "control/exchange/bridge_exchange.h"
#include "control/links/storage_link.h"

namespace qz {

class StorageLinkChannel : public StorageChannel {
 public:
  explicit StorageLinkChannel(StorageLink& link) : link_(link) {}
  bool SendPortMessage(std::string_view port_message) override {
    return link_.SendCommandBytes(kFunPortData, port_message) == 1;
  }
  std::string PollReply() override {
    link_.WaitPollDelay();
    return link_.PollVolumeReply(0);
  }

 private:
  StorageLink& link_;
};

}  // namespace qz
