#include "tools/tq7ctl/plan/plan_command_line.h"

#include "lan_list/subnet.h"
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
const cmdline::Option kDryRun{"--dry-run", "", "check the plan and print what would be sent; send nothing"};
const cmdline::Option kRebootEach{"--reboot", "",
                                  "reboot each converter its change was accepted by and wait\n"
                                  "until it answers again before asking it"};
const cmdline::Option kApplyJson{"--json", "", "each row's result as one JSON object on a line"};

}  // namespace option

namespace {

using cmdline::BadValue;

// An address option's value, checked for the dotted form; an error message when it is not.
std::string ReadAddress(const cmdline::ParsedLine& line, const cmdline::Option& option, std::uint32_t& address) {
    const auto text = line.Value(option);
    if (!text) return "--ip-start needs " + std::string(option.name);
    const auto parsed = ParseIpv4(*text);
    if (!parsed) return BadValue(option.name, *text, kIpv4Expected);
    address = *parsed;
    return {};
}

std::string ReadPlanOptions(const cmdline::ParsedLine& line, PlanAddressing& plan) {
    plan.dhcp = line.Given(option::kPlanDhcp);
    const bool counted = line.Given(option::kIpStart);
    if (!counted) {
        if (line.Given(option::kMask) || line.Given(option::kGateway)) return "--mask and --gateway need --ip-start";
        return {};
    }
    if (plan.dhcp) return "--ip-start and --dhcp plan two different things: give one";
    std::uint32_t start = 0;
    for (const auto& [option, address] :
         {std::pair{&option::kIpStart, &start}, {&option::kMask, &plan.subnetMask}, {&option::kGateway, &plan.gateway}})
        if (std::string error = ReadAddress(line, *option, *address); !error.empty()) return error;
    for (std::string problem : {lanlist::MaskProblem(plan.subnetMask), lanlist::HostProblem(start, plan.subnetMask)})
        if (!problem.empty()) return "--ip-start: " + problem;
    if (std::string problem = lanlist::GatewayProblem(plan.gateway, start, plan.subnetMask); !problem.empty())
        return "--gateway: " + problem;
    plan.ipStart = start;
    return {};
}

}  // namespace

std::string ReadPlanCommandLine(const cmdline::ParsedLine& line, LanInvocation& lan, PlanInvocation& plan) {
    for (const auto read : {ReadSearchOptions, ReadTargets})
        if (std::string error = read(line, lan); !error.empty()) return error;
    plan.onlyUnreachable = line.Given(option::kOnlyUnreachable);
    return ReadPlanOptions(line, plan.addressing);
}

std::string ReadApplyCommandLine(const cmdline::ParsedLine& line, LanInvocation& lan, PlanInvocation& apply) {
    if (std::string error = ReadSearchOptions(line, lan); !error.empty()) return error;
    lan.json = line.Given(option::kApplyJson);
    lan.passwordStdin = line.Given(option::kPasswordStdin);
    apply.file = line.operands.at(0);
    apply.dryRun = line.Given(option::kDryRun);
    apply.reboot = line.Given(option::kRebootEach);
    if (apply.file == "-" && lan.passwordStdin && !apply.dryRun)
        return "the plan and the password cannot both come from standard input";
    return {};
}

}  // namespace tq7ctl
