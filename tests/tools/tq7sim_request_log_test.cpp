// tq7sim's request log: each datagram named as it reached the modules, and never the password.

#include <gtest/gtest.h>

#include "engine/addp.h"
#include "engine/frames.h"
#include "tools/tq7sim/request_log.h"

namespace tq7sim {
namespace {

// A single module's address, printed in the log with colons and lower-case hex.
constexpr std::uint8_t kMac[6] = {0x00, 0x40, 0x9d, 0x01, 0x02, 0x03};
// The all-ones address, which the log line prints as it is, like any other target.
constexpr std::uint8_t kEveryModule[6] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff};

sim::ReceivedDatagram From10001(std::vector<std::uint8_t> bytes) {
    return {std::move(bytes), *sim::ParseIpv4("10.0.0.1"), 40000, {}};
}

// The datagrams are built by the same ADDP builders a client would use. DHCP value 1 is logged as
// 'on' and 0 as 'off'. A datagram built with a magic value other than the one RequestLogLine is
// given is logged only by its size (23 bytes), as is a 3-byte fragment.
TEST(Tq7simRequestLog, NamesEachRequestItsTargetSettingsAndSender) {
    const std::uint32_t ip = *sim::ParseIpv4("10.0.0.5");
    const std::uint32_t mask = *sim::ParseIpv4("255.255.255.0");
    const std::uint32_t gateway = *sim::ParseIpv4("10.0.0.254");
    const struct {
        std::vector<std::uint8_t> datagram;
        std::string_view line;
    } cases[] = {
        {AddpBuildDiscoveryRequest(kAddpMagicDigi, kEveryModule), "request discovery ff:ff:ff:ff:ff:ff from 10.0.0.1"},
        {AddpBuildDiscoveryRequest(kAddpMagicDigi, kMac), "request discovery 00:40:9d:01:02:03 from 10.0.0.1"},
        {AddpBuildNetworkRequest(kAddpMagicDigi, kMac, ip, mask, gateway, "Secret-7"),
         "request network 00:40:9d:01:02:03 10.0.0.5 255.255.255.0 10.0.0.254 from 10.0.0.1"},
        {AddpBuildRebootRequest(kAddpMagicDigi, kMac, "Secret-7"), "request reboot 00:40:9d:01:02:03 from 10.0.0.1"},
        {AddpBuildDhcpRequest(kAddpMagicDigi, kMac, 1, "Secret-7"), "request dhcp 00:40:9d:01:02:03 on from 10.0.0.1"},
        {AddpBuildDhcpRequest(kAddpMagicDigi, kMac, 0, "Secret-7"), "request dhcp 00:40:9d:01:02:03 off from 10.0.0.1"},
        {AddpBuildRebootRequest(0x41424344, kMac, "Secret-7"), "datagram of 23 bytes, no request, from 10.0.0.1"},
        {{'D', 'I', 'G'}, "datagram of 3 bytes, no request, from 10.0.0.1"},
    };
    for (const auto& c : cases) {
        const std::string line = RequestLogLine(kAddpMagicDigi, From10001(c.datagram));
        EXPECT_EQ(line, c.line);
        // Every request with a password carries "Secret-7", and no logged line may contain any
        // part of it.
        EXPECT_EQ(line.find("Secret"), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace tq7sim
