/*
 * Declares the options of plan and apply and reads their values from a parsed line into
 * LanInvocation and PlanInvocation. Each reader returns an error message, empty when all is well,
 * and the first non-empty one stops reading. For plan, addresses are read only with --ip-start and
 * checked in order: mask, start as host of the mask, gateway. For apply, counted options are read
 * within bounds that Bounds gives per option, and a few combinations of options are refused.
 */
#include "tools/tq7ctl/plan/plan_command_line.h"

#include <limits>
#include <utility>

#include "settings/network_values.h"
#include "tools/tq7ctl/common/address_options.h"
#include "tools/tq7ctl/common/option_reading.h"

namespace tq7ctl {

namespace option {

const cmdline::Option kIpStart{"--ip-start", "A",
                               "give the converters addresses counted up from A, in MAC\n"
                               "order; with --mask and --gateway (0.0.0.0: none)"};
const cmdline::Option kPlanDhcp{"--dhcp", "", "plan DHCP for every converter"};
const cmdline::Option kOnlyUnreachable{"--only-unreachable", "",
                                       "plan only the converters that cannot be reached where\n"
                                       "they were heard (see discover): outside the subnet of each\n"
                                       "interface that heard them, or without a usable address"};
const cmdline::Option kDryRun{"--dry-run", "", "check the plan, print what would be sent, send no change"};
const cmdline::Option kRebootEach{"--reboot", "", "reboot each changed converter and wait for its answer"};
const cmdline::Option kApplyJson{"--json", "", "each row's result as one JSON object on a line"};
const cmdline::Option kParallel{"--parallel", "N", "change up to N converters at once, 1 to 128 (default 8)"};
const cmdline::Option kCanary{"--canary", "K", "the first K rows alone; the rest once all K succeeded"};
const cmdline::Option kMaxFailures{"--max-failures", "F", "start no row once F failed (default: N); 0 never stops"};
const cmdline::Option kRebootWait{"--wait", "S", "seconds a rebooted converter may take (default 120)"};
const cmdline::Option kForce{"--force", "", "send past clashes found and rows already carried out"};
const cmdline::Option kResults{"--results", "FILE", "append each row's outcome to FILE (CSV) as it ends",
                               cmdline::kAnyFile};
const cmdline::Option kOnlyFailed{"--only-failed", "FILE", "only the rows not done by the results FILE",
                                  cmdline::kAnyFile};

}  // namespace option

namespace {

using cmdline::BadValue;

// An address option's value, checked for the dotted form; an error message when it is not.
std::string ReadAddress(const cmdline::ParsedLine& line, const cmdline::Option& option, std::uint32_t& address) {
    const auto text = line.Value(option);
    // Only reached once --ip-start is given, so a missing --mask or --gateway reads as what
    // --ip-start needs.
    if (!text) return "--ip-start needs " + std::string(option.name);
    const auto parsed = ParseIpv4(*text);
    if (!parsed) return BadValue(option.name, *text, kIpv4Expected);
    address = *parsed;
    return {};
}

// The bounds of each counted option: (smallest, largest).
std::pair<int, int> Bounds(const cmdline::Option& option) {
    // Options are told apart by address, so only the objects defined above match.
    constexpr int kMostAtOnce = 128;  // each converter under way holds sockets of its own
    if (&option == &option::kParallel) return {1, kMostAtOnce};
    if (&option == &option::kRebootWait) return {1, std::numeric_limits<int>::max()};
    // --canary and --max-failures take 0 as well.
    return {0, std::numeric_limits<int>::max()};
}

// A counted option's value, when given; an error message when it is no whole number in bounds.
std::string ReadCount(const cmdline::ParsedLine& line, const cmdline::Option& option, int& count) {
    const auto text = line.Value(option);
    // Not given: the count keeps its default and no error.
    if (!text) return {};
    const auto [least, most] = Bounds(option);
    const auto value = ParseWholeNumber(*text);
    // Example: --parallel 200 is refused as "a whole number from 1 to 128"; --wait 0 as "a whole
    // number from 1", the largest int being left unsaid.
    if (!value || *value < least || *value > most) {
        const std::string range = most == std::numeric_limits<int>::max()
                                      ? "a whole number from " + std::to_string(least)
                                      : "a whole number from " + std::to_string(least) + " to " + std::to_string(most);
        return BadValue(option.name, *text, range);
    }
    count = *value;
    return {};
}

std::string ReadPlanOptions(const cmdline::ParsedLine& line, PlanAddressing& plan) {
    // Read first, so it can be refused alongside --ip-start.
    plan.dhcp = line.Given(option::kPlanDhcp);
    const bool counted = line.Given(option::kIpStart);
    if (!counted) {
        if (line.Given(option::kMask) || line.Given(option::kGateway)) return "--mask and --gateway need --ip-start";
        return {};
    }
    if (plan.dhcp) return "--ip-start and --dhcp plan two different things: give one";
    std::uint32_t start = 0;
    // The three addresses are read in this order and the first error returned; the start stays
    // local, so ipStart is set only when every check passed.
    for (const auto& [option, address] :
         {std::pair{&option::kIpStart, &start}, {&option::kMask, &plan.subnetMask}, {&option::kGateway, &plan.gateway}})
        if (std::string error = ReadAddress(line, *option, *address); !error.empty()) return error;
    // Both checks run, but the mask's problem is returned first, as the host check depends on the
    // mask.
    for (std::string problem : {settings::MaskProblem(plan.subnetMask), settings::HostProblem(start, plan.subnetMask)})
        if (!problem.empty()) return "--ip-start: " + problem;
    if (std::string problem = settings::GatewayProblem(plan.gateway, start, plan.subnetMask); !problem.empty())
        return "--gateway: " + problem;
    plan.ipStart = start;
    return {};
}

}  // namespace

std::string ReadPlanCommandLine(const cmdline::ParsedLine& line, LanInvocation& lan, PlanInvocation& plan) {
    // Where to search is read before the plan's own options, and its errors come first.
    for (const auto read : {ReadSearchOptions, ReadTargets})
        if (std::string error = read(line, lan); !error.empty()) return error;
    plan.onlyUnreachable = line.Given(option::kOnlyUnreachable);
    return ReadPlanOptions(line, plan.addressing);
}

std::string ReadApplyCommandLine(const cmdline::ParsedLine& line, LanInvocation& lan, PlanInvocation& apply) {
    for (const auto read : {ReadSearchOptions, ReadTargets})
        if (std::string error = read(line, lan); !error.empty()) return error;
    lan.json = line.Given(option::kApplyJson);
    lan.passwordStdin = line.Given(option::kPasswordStdin);
    // at throws std::out_of_range when the line holds no operand.
    apply.file = line.operands.at(0);
    apply.dryRun = line.Given(option::kDryRun);
    apply.reboot = line.Given(option::kRebootEach);
    apply.force = line.Given(option::kForce);
    const std::pair<const cmdline::Option*, int*> counts[] = {{&option::kParallel, &apply.parallel},
                                                              {&option::kCanary, &apply.canary},
                                                              {&option::kRebootWait, &apply.waitSeconds}};
    for (const auto& [option, count] : counts)
        if (std::string error = ReadCount(line, *option, *count); !error.empty()) return error;
    // Read apart, so that without the option maxFailures stays unset, which means the parallel
    // count; 0 means never stop.
    if (line.Given(option::kMaxFailures)) {
        int failures = 0;
        if (std::string error = ReadCount(line, option::kMaxFailures, failures); !error.empty()) return error;
        apply.maxFailures = failures;
    }
    // Checked after reading, so a bad value of --wait is reported before the missing --reboot.
    if (line.Given(option::kRebootWait) && !apply.reboot) return "--wait is the wait after a reboot: it needs --reboot";
    apply.resultsFile = line.Value(option::kResults).value_or("");
    apply.onlyFailedFile = line.Value(option::kOnlyFailed).value_or("");
    // A plan read from standard input ("-") would share it with the password; a dry run reads no
    // password, so it may.
    if (apply.file == "-" && lan.passwordStdin && !apply.dryRun)
        return "the plan and the password cannot both come from standard input";
    return {};
}

}  // namespace tq7ctl
