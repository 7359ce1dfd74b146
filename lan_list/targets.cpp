/*
 * Turns target texts into the addresses one search asks by unicast. Each text is parsed into an
 * inclusive span of host-order addresses. The span is refused if it touches a reserved range or
 * holds too many addresses; otherwise it is expanded into network-order addresses. A repeated
 * address is dropped where it reappears, so each address keeps its first position. One Collector
 * carries the rules, the set of addresses seen and the result across every target, including those
 * read from @FILE. The first refusal stops the whole expansion, and ExpandTargets then returns the
 * error and no addresses.
 */
#include "lan_list/targets.h"

#include <arpa/inet.h>

#include <charconv>
#include <fstream>
#include <optional>
#include <unordered_set>

#include "text/ipv4.h"

namespace lanlist {
namespace {

// An inclusive run of addresses in host order.
struct Span {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
};

std::string Quoted(std::string_view text) {
    std::string quoted(1, '"');
    quoted.append(text).push_back('"');
    return quoted;
}

// Host order lets spans be masked, compared and counted with plain arithmetic.
std::optional<std::uint32_t> HostOrder(std::string_view text) {
    const auto address = text::ParseIpv4(text);
    if (!address) return std::nullopt;
    return ntohl(*address);
}

std::optional<int> Number(std::string_view text) {
    int value = 0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Refuses empty text, trailing characters and values that overflow an int.
    if (problem != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

std::string_view Trimmed(std::string_view text) {
    // Carriage returns are stripped too, so a file with CRLF line endings reads like one with LF
    // endings; text that is all blanks gives an empty view.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The addresses the target stands for; an error saying why it cannot be read.
std::optional<Span> SpanOf(std::string_view text, std::string& error) {
    if (const auto slash = text.find('/'); slash != std::string_view::npos) {
        const auto base = HostOrder(text.substr(0, slash));
        const auto length = Number(text.substr(slash + 1));
        if (!base || !length || *length < 16 || *length > 32) {
            error = "a block is an address, '/' and a prefix length from 16 to 32";
            return std::nullopt;
        }
        const std::uint32_t mask = *length == 32 ? 0xffffffffu : ~(0xffffffffu >> *length);
        Span block{*base & mask, (*base & mask) | ~mask};
        // The network and broadcast addresses of a block reach nobody, or everybody.
        if (*length <= 30) {
            ++block.first;
            --block.last;
        }
        return block;
    }
    if (const auto dash = text.find('-'); dash != std::string_view::npos) {
        const auto first = HostOrder(text.substr(0, dash));
        const std::string_view end = text.substr(dash + 1);
        std::optional<std::uint32_t> last = HostOrder(end);
        if (first && !last && end.find('.') == std::string_view::npos)
            if (const auto octet = Number(end); octet && *octet <= 255 && end.size() <= 3)
                last = (*first & 0xffffff00u) | static_cast<std::uint32_t>(*octet);
        if (!first || !last) {
            error = "a range is two addresses, or an address and a last octet, joined by '-'";
            return std::nullopt;
        }
        if (*last < *first) {
            error = "the range ends before it begins";
            return std::nullopt;
        }
        return Span{*first, *last};
    }
    const auto address = HostOrder(text);
    if (!address) {
        error = "expected an address, a block (A/N), a range (A-B) or @FILE";
        return std::nullopt;
    }
    return Span{*address, *address};
}

// Why nothing in the span may be asked; empty when all of it may.
std::string Refusal(const Span& span, const TargetRules& rules) {
    // Two inclusive runs overlap exactly when each one begins no later than the other ends.
    const auto meets = [&](std::uint32_t first, std::uint32_t last) {
        return span.first <= last && first <= span.last;
    };
    if (meets(0x00000000u, 0x00ffffffu)) return "0.0.0.0/8 is no address of a host";
    if (!rules.loopbackAllowed && meets(0x7f000000u, 0x7fffffffu))
        return "127.0.0.0/8 is this computer's loopback (give --loopback to ask simulated converters there)";
    if (meets(0xe0000000u, 0xefffffffu)) return "224.0.0.0/4 is multicast";
    if (meets(0xffffffffu, 0xffffffffu)) return "255.255.255.255 is the broadcast address";
    return {};
}

class Collector {
public:
    explicit Collector(const TargetRules& rules) : m_rules(rules) {}

    // False, with the error set, when the target is refused; `where` names it in the error.
    bool Take(std::string_view text, const std::string& where) {
        std::string why;
        const std::optional<Span> span = SpanOf(text, why);
        // The size test runs only when the span was read and not refused; otherwise `why` already
        // holds that error. last - first is one less than the count, so a span of 65536 addresses
        // passes and 65537 is refused.
        if (span && (why = Refusal(*span, m_rules)).empty() && span->last - span->first >= kMaxTargetAddresses)
            why = "it holds more than " + std::to_string(kMaxTargetAddresses) + " addresses";
        if (!why.empty()) {
            result.error = where + Quoted(text) + ": " + why;
            return false;
        }
        // A 64-bit counter lets the loop end after a span whose last address is 0xffffffff, where
        // a 32-bit counter would wrap to 0.
        for (std::uint64_t address = span->first; address <= span->last; ++address) {
            const std::uint32_t networkOrder = htonl(static_cast<std::uint32_t>(address));
            if (!m_seen.insert(networkOrder).second) continue;
            // Each span is within the limit by now, but several spans together can still pass it,
            // so the distinct total is checked as addresses are added.
            if (m_seen.size() > kMaxTargetAddresses) {
                result.error = "the targets hold more than " + std::to_string(kMaxTargetAddresses) +
                               " distinct addresses, the most one search asks";
                return false;
            }
            result.addresses.push_back(networkOrder);
        }
        return true;
    }

    bool TakeFile(std::string_view name) {
        std::ifstream file{std::string(name)};
        if (!file) {
            result.error = "target file " + Quoted(name) + " cannot be read";
            return false;
        }
        int number = 0;
        for (std::string line; std::getline(file, line);) {
            ++number;
            // Everything from '#' on is dropped before trimming. Blank and comment-only lines are
            // skipped but still counted, so the error names the line as the file numbers it.
            const std::string_view target = Trimmed(std::string_view(line).substr(0, line.find('#')));
            if (target.empty()) continue;
            const std::string where = std::string(name) + " line " + std::to_string(number) + ": target ";
            // Files cannot nest, so a file cannot name itself or another file.
            if (target.front() == '@') {
                result.error = where + Quoted(target) + ": a file cannot name another file";
                return false;
            }
            if (!Take(target, where)) return false;
        }
        return true;
    }

    // Public so ExpandTargets can take the error or the addresses when the collector is done.
    ExpandedTargets result;

private:
    TargetRules m_rules;
    std::unordered_set<std::uint32_t> m_seen;
};

}  // namespace

ExpandedTargets ExpandTargets(std::span<const std::string> texts, const TargetRules& rules) {
    Collector collector(rules);
    for (const std::string& text : texts) {
        // Only a leading '@' means a file. An empty text goes to Take and is refused as
        // unreadable.
        const bool taken = !text.empty() && text.front() == '@' ? collector.TakeFile(std::string_view(text).substr(1))
                                                                : collector.Take(text, "target ");
        if (!taken) return {{}, std::move(collector.result.error)};
    }
    return std::move(collector.result);
}

}  // namespace lanlist
