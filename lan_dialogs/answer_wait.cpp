#include "lan_dialogs/answer_wait.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <vector>

#include "engine/addp.h"
#include "platform/time.h"

namespace lan {

struct AnswerWait::Shared {
    std::mutex lock;
    bool letGo = false;
    bool done = false;

    bool LetGo() {
        const std::lock_guard guard(lock);
        return letGo;
    }
};

namespace {

// The module needs a while to come back; an unanswered query costs a whole request deadline.
constexpr int kRetries = 40;
constexpr auto kRetryPause = std::chrono::milliseconds(500);

// Waits let go of while a query was under way finish here, so that the program's end never
// comes while one of them is inside the engine.
class Stragglers {
public:
    ~Stragglers() { JoinAll(); }
    void Keep(std::thread thread) {
        const std::lock_guard lock(m_lock);
        m_threads.push_back(std::move(thread));
    }
    void JoinAll() {
        std::vector<std::thread> threads;
        {
            const std::lock_guard lock(m_lock);
            threads.swap(m_threads);
        }
        for (std::thread& thread : threads) thread.join();
    }

private:
    std::mutex m_lock;
    std::vector<std::thread> m_threads;
};

Stragglers& TheStragglers() {
    static Stragglers stragglers;
    return stragglers;
}

void Wait(const lanlist::EngineOptions& engine, std::array<std::uint8_t, 6> mac, std::uint32_t address,
          platform::WindowHandle window, unsigned message, const std::shared_ptr<AnswerWait::Shared>& shared) {
    const AddpHandle instance = lanlist::OpenEngine(engine);
    AddpSetRequestAddress(instance, address);
    bool answered = false;
    for (int attempt = 0; attempt <= kRetries && !answered && !shared->LetGo(); ++attempt) {
        if (attempt > 0) platform::SleepFor(kRetryPause);
        if (shared->LetGo()) break;
        AddpDevice answer{};
        answered = AddpQueryDevice(instance, mac.data(), &answer) == 0;
    }
    AddpClose(instance);
    // Under the lock: once the owner has let go, no outcome may reach its window.
    const std::lock_guard guard(shared->lock);
    if (!shared->letGo) platform::PostMessage(window, message, answered ? 1 : 0, 0);
    shared->done = true;
}

}  // namespace

AnswerWait::AnswerWait(const lanlist::EngineOptions& engine, const std::uint8_t mac[6], std::uint32_t address,
                       platform::WindowHandle window, unsigned message)
    : m_shared(std::make_shared<Shared>()) {
    std::array<std::uint8_t, 6> target{};
    std::copy(mac, mac + target.size(), target.begin());
    TheStragglers();  // made before the thread starts, so that it is destroyed after it ends
    m_thread = std::thread(Wait, engine, target, address, window, message, m_shared);
}

AnswerWait::~AnswerWait() {
    bool done = false;
    {
        const std::lock_guard guard(m_shared->lock);
        m_shared->letGo = true;
        done = m_shared->done;
    }
    if (done)
        m_thread.join();
    else
        TheStragglers().Keep(std::move(m_thread));
}

void AnswerWait::FinishThoseLetGo() { TheStragglers().JoinAll(); }

}  // namespace lan
