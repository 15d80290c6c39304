// The storage path of the port transfer over the storage link: a port
// message goes out as the box's port command in the request file, and an
// answer is one poll cycle of the box.
#pragma once

#include <string>
#include <string_view>

#include "control/bridge_exchange.h"
#include "control/storage_link.h"

namespace qz {

class StorageLinkChannel : public StorageChannel {
 public:
  explicit StorageLinkChannel(StorageLink& link) : link_(link) {}
  bool SendPortMessage(std::string_view port_message) override {
    return link_.SendCommandBytes(kFunPortData, port_message) == 1;
  }
  std::string PollReply() override { return link_.PollVolumeReply(0); }

 private:
  StorageLink& link_;
};

}  // namespace qz
