#include "tools/tq7ctl/provision/provision_log.h"

namespace tq7ctl {
namespace {

constexpr std::string_view kLogColumns[] = {"time", "serial", "tty", "address", "result"};

}  // namespace

ProvisionLog::ProvisionLog(const std::string& path) : m_log(path, kLogColumns, {"log", "provisioning log"}) {
    for (const text::CsvRow& row : m_log.Earlier())
        if (const std::vector<std::string>& record = row.fields;
            record.size() == std::size(kLogColumns) && record[4] == kUnitDone) {
            m_given.insert(record[3]);
            if (!record[1].empty()) m_doneUnits[record[1]] = record[3];
        }
}

bool ProvisionLog::Append(const ProvisionRow& row) {
    const std::vector<std::string> fields{row.time, row.serial, row.tty, row.address, row.result};
    return m_log.Append(fields);
}

}  // namespace tq7ctl
