#pragma once
// What the simulated console knows of its converter: the stored settings and who it is.

#include <string>

namespace sim::console {

// The converter's stored settings, in the words its "set" commands take.
struct ConsoleSettings {
    std::string ipAddress = "192.168.1.50";
    std::string submask = "255.255.255.0";
    std::string gateway = "192.168.1.1";
    bool dhcp = false;
    std::string speed = "auto";           // "auto", "10" or "100"
    std::string profile = "tcp_sockets";  // as "set profile profile=" names it

    bool operator==(const ConsoleSettings&) const = default;
};

struct ConsoleIdentity {
    std::string model = "TQ7 Converter";
    std::string name = "TQ7";
    std::string mac = "02:00:00:00:00:01";
    std::string firmware = "1.0 (simulated)";
};

}  // namespace sim::console
