#pragma once
// IPv4 addresses as text: dotted decimal, four numbers of 0 to 255 ("192.168.1.10").

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace text {

// Whether a number of the address may carry leading zeros.
enum class LeadingZeros {
    kRefused,  // "010" reads as 8 to some tools and 10 to others, so it names no one address
    kDropped,  // "010" is 10: how an address field that holds four numbers reads a text put into it
};

// The address in network order (first octet first in memory); nothing unless the text is four
// numbers of one to three digits, each 0 to 255, joined by single dots, with nothing around them.
std::optional<std::uint32_t> ParseIpv4(std::string_view text, LeadingZeros leadingZeros = LeadingZeros::kRefused);

// An address held in network order as dotted decimal, without leading zeros.
std::string Ipv4Text(std::uint32_t networkOrder);

}  // namespace text
