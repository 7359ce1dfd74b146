#pragma once
// What one simulated converter keeps over a restart, when more than one road reaches it (its
// module on the LAN and its console over USB). A change accepted on any road is stored here at
// once; every road shows the stored settings only once the converter has restarted, whichever
// road restarted it, as a converter does with settings that take effect at boot.
//
// Every member may be called from any thread. The store's lock is taken last: a road may call
// in while holding its own lock.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "platform/time.h"

namespace sim {

// The IP settings, the addresses dotted as the console's "set network" takes them.
struct StoredNetwork {
    bool dhcp = false;
    std::string ipAddress;
    std::string submask;
    std::string gateway;

    bool operator==(const StoredNetwork&) const = default;
};

struct Boot {
    std::uint64_t number = 0;  // 0 until the first restart
    platform::Clock::time_point at{};
};

class StoredConfiguration {
public:
    explicit StoredConfiguration(StoredNetwork network) : m_network(std::move(network)) {}

    StoredNetwork Network() const;
    // Applies `change` to the stored settings, as one step against changes from other roads.
    void Change(const std::function<void(StoredNetwork&)>& change);

    // The converter restarts at `at` (program time): every road takes the stored settings. Returns
    // the restart's number, which the restarting road has then followed already.
    std::uint64_t Reboot(platform::Clock::time_point at);
    Boot LastBoot() const;

    // `wake` runs after every restart, under the store's lock: it must do no more than wake the
    // road's own thread, which then follows the restart. Returns a number for Unwatch.
    std::size_t WatchBoots(std::function<void()> wake);
    // Once it returns, the watch's `wake` is not running and never runs again.
    void Unwatch(std::size_t watch);

private:
    mutable std::mutex m_lock;
    StoredNetwork m_network;
    Boot m_lastBoot;
    std::map<std::size_t, std::function<void()>> m_watches;
    std::size_t m_nextWatch = 0;
};

}  // namespace sim
