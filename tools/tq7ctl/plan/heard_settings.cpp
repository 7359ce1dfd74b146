#include "tools/tq7ctl/plan/heard_settings.h"

#include <algorithm>
#include <chrono>

#include "platform/message_queue.h"
#include "platform/time.h"
#include "tools/tq7ctl/lan/commands.h"
#include "tools/tq7ctl/lan/heard.h"

namespace tq7ctl {
namespace {

// As often as the engine's worker looks for answers.
constexpr std::chrono::milliseconds kLookAgain{200};

}  // namespace

std::optional<std::map<Mac, NetworkSettings>> HeardSettings(AddpHandle handle, std::span<const PlanRow> rows,
                                                            int seconds, std::ostream& err) {
    platform::MessageQueue window;
    if (AddpStartDiscovery(handle, window.Handle(), kDiscoveryMessage, 0) != 0) {
        err << "tq7ctl: the discovery could not be started\n";
        return std::nullopt;
    }
    std::map<Mac, NetworkSettings> heard;
    const auto heardAll = [&] {
        return std::ranges::all_of(rows, [&](const PlanRow& row) { return heard.contains(row.mac); });
    };
    const auto deadline = platform::DeadlineAfter(std::chrono::seconds(seconds));
    do {
        platform::SleepFor(kLookAgain);
        for (const AddpDevice& device : TakeWaiting(handle)) {
            Mac mac;
            std::copy(std::begin(device.mac), std::end(device.mac), mac.begin());
            heard.emplace(mac, SettingsOf(device));  // one heard through two interfaces: its first answer
        }
    } while (!heardAll() && platform::Clock::now() < deadline);
    AddpStopDiscovery(handle);
    return heard;
}

std::optional<NetworkSettings> HeardOf(const std::map<Mac, NetworkSettings>& heard, const Mac& mac) {
    const auto found = heard.find(mac);
    if (found == heard.end()) return std::nullopt;
    return found->second;
}

}  // namespace tq7ctl
