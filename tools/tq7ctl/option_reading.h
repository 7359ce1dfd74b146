#pragma once
// What the command-line parsers share: reading an option's value and wording their errors alike.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tq7ctl {

std::string Quoted(std::string_view text);

bool IsHelp(std::string_view arg);

// `arg` is the option `name` ("--seconds"), alone or with its value after '='.
bool NamesOption(std::string_view arg, std::string_view name);

// The value of the option `name` at args[i]: what follows its '=', or else the next argument,
// in which case `i` moves on to it. Nothing when there is none; an argument that starts with
// "--" is taken for a forgotten value, not as one.
std::optional<std::string_view> TakeOptionValue(std::span<const std::string_view> args, std::size_t& i,
                                                std::string_view name);

std::string NeedsValue(std::string_view option);
std::string BadValue(std::string_view option, std::string_view value, std::string_view expected);
std::string UnknownOption(std::string_view arg, std::string_view command);
std::string UnexpectedArgument(std::string_view arg, std::string_view command);

inline constexpr std::string_view kIpv4Expected = "four decimal octets 0-255 (a.b.c.d)";

}  // namespace tq7ctl
