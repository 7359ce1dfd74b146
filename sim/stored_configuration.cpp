/*
 * Keeps one converter's stored network settings, its boot count and its boot watchers behind a
 * single mutex, so each member is one step against all the others.
 */
#include "sim/stored_configuration.h"

namespace sim {

StoredNetwork StoredConfiguration::Network() const {
    std::lock_guard guard(m_lock);
    return m_network;
}

void StoredConfiguration::Change(const std::function<void(StoredNetwork&)>& change) {
    std::lock_guard guard(m_lock);
    change(m_network);
}

std::uint64_t StoredConfiguration::Reboot(platform::Clock::time_point at) {
    std::lock_guard guard(m_lock);
    m_lastBoot = {m_lastBoot.number + 1, at};
    // Watchers are woken under the lock and after the new boot is recorded, so a woken road that
    // calls LastBoot sees this restart. Because the lock is held, Unwatch cannot return while a
    // wake is running.
    for (const auto& [watch, wake] : m_watches) wake();
    return m_lastBoot.number;
}

Boot StoredConfiguration::LastBoot() const {
    std::lock_guard guard(m_lock);
    return m_lastBoot;
}

std::size_t StoredConfiguration::WatchBoots(std::function<void()> wake) {
    std::lock_guard guard(m_lock);
    m_watches.emplace(m_nextWatch, std::move(wake));
    return m_nextWatch++;
}

void StoredConfiguration::Unwatch(std::size_t watch) {
    std::lock_guard guard(m_lock);
    m_watches.erase(watch);
}

}  // namespace sim
