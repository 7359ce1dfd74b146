#pragma once
// A LAN flood as benchmarks make it: valid discovery answers from one host, 20,000 at once and then
// 25,000 a second, every one from that host's one address and claiming one address. The MACs come
// from a counter: each answer a new converter, or a crowd of a given size answering again and
// again.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "sim/lan_simulator.h"

namespace bench {

// A discovery reply of a converter whose MAC ends in the three low bytes of `number`, claiming
// `address` (network order), with a name and a model as a real one has.
inline std::vector<std::uint8_t> FloodAnswer(std::uint32_t number, std::uint32_t address) {
    const auto byte = [](std::uint32_t value, int shift) { return static_cast<std::uint8_t>(value >> shift); };
    std::vector<std::uint8_t> datagram{'D', 'I', 'G', 'I', 0, 2, 0, 0};
    const auto field = [&](std::uint8_t type, const std::vector<std::uint8_t>& value) {
        datagram.push_back(type);
        datagram.push_back(static_cast<std::uint8_t>(value.size()));
        for (const std::uint8_t b : value) datagram.push_back(b);
    };
    const auto text = [](const std::string& value) { return std::vector<std::uint8_t>(value.begin(), value.end()); };
    field(1, {0x00, 0x40, 0x9d, byte(number, 16), byte(number, 8), byte(number, 0)});
    field(2, {byte(address, 0), byte(address, 8), byte(address, 16), byte(address, 24)});
    field(4, text("flood"));
    field(13, text("Digi Connect ME"));
    datagram[7] = static_cast<std::uint8_t>(datagram.size() - 8);
    return datagram;
}

// Sends the flood from the simulator's socket until destroyed, always to whoever sent the latest
// request it heard (a program asking again may ask from a new socket), so one must have come.
class Flood {
public:
    static constexpr int kAtOnce = 20'000;
    static constexpr int kPerSecond = 25'000;

    // `crowd`: how many converters the answers take turns among; 0 for a new one every answer.
    Flood(sim::LanSimulator& from, std::uint32_t claimed, std::uint32_t crowd)
        : m_thread([this, &from, claimed, crowd] {
              using namespace std::chrono_literals;
              constexpr auto kBatch = 10ms;
              std::uint32_t next = 0;
              sim::ReceivedDatagram request = from.Received().back();
              const auto send = [&] {
                  const std::uint32_t number = crowd == 0 ? next : next % crowd;
                  ++next;
                  if (from.SendRaw(FloodAnswer(number, claimed), request.sourceAddress, request.sourcePort)) ++m_sent;
              };
              for (int i = 0; i < kAtOnce; ++i) send();
              for (auto batch = std::chrono::steady_clock::now(); !m_stop; batch += kBatch) {
                  request = from.Received().back();
                  for (int i = 0; i < kPerSecond / 100; ++i) send();
                  std::this_thread::sleep_until(batch + kBatch);
              }
          }) {}
    ~Flood() {
        m_stop = true;
        m_thread.join();
    }
    Flood(const Flood&) = delete;
    Flood& operator=(const Flood&) = delete;

    int Sent() const { return m_sent; }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_sent{0};
    std::thread m_thread;
};

}  // namespace bench
