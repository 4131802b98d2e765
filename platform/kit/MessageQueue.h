#pragma once
// The window's message queue: what the back end heard, in order, for PeekMessage to take. Safe
// to post to from any thread.
#include "platform/System.h"

#include <cstddef>
#include <deque>
#include <mutex>

namespace port::kit {

class MessageQueue {
  public:
    void Post(const MSG& message) {
        std::lock_guard<std::mutex> guard(lock_);
        queue_.push_back(message);
    }

    // The oldest message, taken out; false when none is queued.
    bool Take(MSG& message) {
        std::lock_guard<std::mutex> guard(lock_);
        if (queue_.empty()) {
            return false;
        }
        message = queue_.front();
        queue_.pop_front();
        return true;
    }

  private:
    std::mutex lock_;
    std::deque<MSG> queue_;
};

} // namespace port::kit
