/*
 * Decides how a simulated module answers one request. Discovery requests are answered when
 * IsEveryModule accepts their target or the target is the module's MAC; configuration requests are
 * answered only when aimed at its MAC. ReplyTypeFor pairs each configuration request type with its
 * reply type. Judge settles acceptance and outcome from the module's outcome mode. Apply writes an
 * accepted change into the module before the reply is built.
 */
#include "sim/behaviour.h"

#include "engine/frames.h"

namespace sim {
namespace {

// Zero marks a request type that has no configuration reply, and AnswerRequest then drops the
// request.
std::uint16_t ReplyTypeFor(std::uint16_t requestType) {
    switch (requestType) {
        case AddpNetworkRequest: return AddpNetworkReply;
        case AddpRebootRequest: return AddpRebootReply;
        case AddpDhcpRequest: return AddpDhcpReply;
        default: return 0;
    }
}

// Whether to carry out the request, and the outcome fields the reply carries (none when omitted).
struct Verdict {
    bool accepted = false;
    std::optional<ReplyOutcome> outcome;
};

Verdict Judge(const ModuleDescription& module, const Request& request) {
    const bool passwordRight = request.password == module.password;
    switch (module.outcomeMode) {
        // Forced mode ignores the password: the request counts as accepted exactly when the forced
        // result flag is zero, and that outcome is sent unchanged.
        case OutcomeMode::Forced: return {module.forcedOutcome.resultFlag == 0, module.forcedOutcome};
        case OutcomeMode::Omitted: return {passwordRight, std::nullopt};
        case OutcomeMode::Judged: break;
    }
    return {passwordRight, passwordRight ? kAccepted : kWrongPassword};
}

void Apply(ModuleDescription& module, const Request& request) {
    switch (request.type) {
        case AddpNetworkRequest:
            module.ipAddress = request.ipAddress;
            module.subnetMask = request.subnetMask;
            module.gateway = request.gateway;
            // Setting a fixed address switches DHCP off.
            module.dhcpEnabled = false;
            break;
        // Any flag but 1 turns DHCP off.
        case AddpDhcpRequest: module.dhcpEnabled = request.dhcpFlag == 1; break;
        default: break;
    }
}

}  // namespace

std::optional<Answer> AnswerRequest(ModuleDescription& module, const Request& request) {
    if (request.type == AddpDiscoveryRequest) {
        if (!IsEveryModule(request.target) && request.target != module.mac) return std::nullopt;
        return Answer{{AddpDiscoveryReply, DiscoveryReplyFields(module)}, false};
    }
    const std::uint16_t replyType = ReplyTypeFor(request.type);
    // Configuration requests need this module's exact MAC; unlike discovery, no catch-all target
    // is taken.
    if (replyType == 0 || request.target != module.mac) return std::nullopt;

    const Verdict verdict = Judge(module, request);
    if (verdict.accepted) Apply(module, request);
    // A refused request still gets a reply carrying its outcome; rebooting is reported only for an
    // accepted reboot request.
    return Answer{{replyType, ConfigurationReplyFields(module.mac, verdict.outcome)},
                  verdict.accepted && request.type == AddpRebootRequest,
                  verdict.accepted};
}

}  // namespace sim
