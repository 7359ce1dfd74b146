#pragma once
// Waiting for a converter to answer again after a reboot, without holding the window: a thread of
// its own asks the converter for its description at once and then after each pause, until it
// answers or the retries run out, and posts the outcome to a window. Letting go of the wait sends
// nothing more; a query already under way ends on its own within one request deadline.

#include <array>
#include <cstdint>
#include <memory>
#include <thread>

#include "lan_list/engine_options.h"
#include "platform/window_messages.h"

namespace lan {

class AnswerWait {
public:
    // Asks through an engine instance set as `engine` says. Posts `message` to `window` once the
    // wait ends: first parameter 1 when the converter answered, 0 when every retry went unanswered.
    // The converter is asked at `address` (network order), or through the group when it is 0.
    AnswerWait(const lanlist::EngineOptions& engine, const std::uint8_t mac[6], std::uint32_t address,
               platform::WindowHandle window, unsigned message);
    // Lets go: nothing is posted and nothing more is sent after this returns.
    ~AnswerWait();
    AnswerWait(const AnswerWait&) = delete;
    // Returns once every wait let go of has ended: a query it had under way when it was let go of
    // (sent just before, or unanswered) is over, each within one request deadline.
    static void FinishThoseLetGo();
    AnswerWait& operator=(const AnswerWait&) = delete;

    // What the waiting thread and its owner share; it lives as long as either of them.
    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
};

}  // namespace lan
