/*
 * Turns a configuration request's engine result into a line and an exit code: a negative result
 * means no answer, zero means accepted, and anything else means refused.
 */
#include "tools/tq7ctl/lan/outcome.h"

#include "text/mac.h"
#include "tools/tq7ctl/lan/device_format.h"

namespace tq7ctl {

std::string ResultText(int result, int statusCode, std::string_view message) {
    return "result flag " + std::to_string(result) + ", error code " + std::to_string(statusCode) +
           ", message: " + std::string(message);
}

void ReportNoAnswer(const Mac& mac, std::ostream& err) {
    // A MAC that addresses every converter gets its own line, because no request was sent to it.
    if (IsEveryModule(mac)) {
        err << "tq7ctl: " << text::MacText(mac)
            << " addresses every converter, not one: no request was sent and nothing answered\n";
        return;
    }
    err << "tq7ctl: no answer from " << text::MacText(mac) << " before the deadline\n";
}

ExitCode ReportConfigurationResult(const Mac& mac, int result, int statusCode, std::string_view statusText,
                                   std::ostream& out, std::ostream& err, std::string_view what) {
    // Without a reply, the status text is not printed, since it would be the engine's own status
    // rather than the converter's.
    if (result < 0) {
        ReportNoAnswer(mac, err);
        return kExitNoAnswer;
    }
    out << text::MacText(mac) << (result == 0 ? " accepted " : " refused ") << what << ": "
        << ResultText(result, statusCode, PlainText(statusText)) << '\n';
    // For example, a result of 2 prints "… refused the request: result flag 2, …" and returns
    // kExitRefused.
    return result == 0 ? kExitOk : kExitRefused;
}

}  // namespace tq7ctl
