/*
 * Small helpers the command parsers share. They spot help and named options, take an option's
 * value from after '=' or from the next argument, and word usage errors with the offending text in
 * single quotes.
 */
#include "tools/tq7ctl/option_reading.h"

namespace tq7ctl {

// Built by appending: for "'" + std::string(text), GCC 12 at -O3 reports an overlapping copy that
// cannot happen (-Wrestrict).
std::string Quoted(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted.append(1, '\'').append(text).append(1, '\'');
    return quoted;
}

bool IsHelp(std::string_view arg) {
    return arg == "--help" || arg == "-h";
}

bool NamesOption(std::string_view arg, std::string_view name) {
    // The '=' check keeps a longer option from matching a shorter name: "--secondsx" does not name
    // "--seconds", while "--seconds=5" does.
    return arg.starts_with(name) && (arg.size() == name.size() || arg[name.size()] == '=');
}

std::optional<std::string_view> TakeOptionValue(std::span<const std::string_view> args, std::size_t& i,
                                                std::string_view name) {
    const std::string_view arg = args[i];
    // This is only sound after NamesOption matched, so a longer arg has '=' right after the name.
    // "--seconds=5" gives "5", and "--seconds=" gives an empty value rather than nothing.
    if (arg.size() > name.size()) return arg.substr(name.size() + 1);
    if (i + 1 >= args.size() || args[i + 1].starts_with("--")) return std::nullopt;
    return args[++i];
}

std::string NeedsValue(std::string_view option) {
    return std::string(option) + " needs a value";
}

std::string BadValue(std::string_view option, std::string_view value, std::string_view expected) {
    return "bad value for " + std::string(option) + " " + Quoted(value) + ": expected " +
           std::string(expected);
}

std::string UnknownOption(std::string_view arg, std::string_view command) {
    return "unknown option " + Quoted(arg) + " for " + std::string(command);
}

std::string UnexpectedArgument(std::string_view arg, std::string_view command) {
    return "unexpected argument " + Quoted(arg) + " for " + std::string(command);
}

}  // namespace tq7ctl
