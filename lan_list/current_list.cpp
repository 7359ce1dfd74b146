#include "lan_list/current_list.h"

#include <cstring>

namespace lanlist {

std::string RowKey(const AddpDevice& device) {
    std::string key(reinterpret_cast<const char*>(device.mac), sizeof device.mac);
    key.append(reinterpret_cast<const char*>(&device.localAddress), sizeof device.localAddress);
    key.append(device.interfaceName, strnlen(device.interfaceName, sizeof device.interfaceName));
    return key;
}

namespace {

// Records are filled field by field into zeroed storage and copied whole, so equal answers are
// equal bytes.
bool SameAnswer(const AddpDevice& a, const AddpDevice& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

CurrentList::Taken CurrentList::Take(const AddpDevice& device) {
    std::string key = RowKey(device);
    const auto known = m_rowOfKey.find(key);
    if (known == m_rowOfKey.end() && m_rows.size() >= kMaxRows) {
        ++m_notKept;
        return {0, Change::kNotKept};
    }
    const auto [place, added] = m_rowOfKey.try_emplace(std::move(key), m_rows.size());
    if (added) {
        m_rows.push_back(Row{device, 0, true, false});
        return {place->second, Change::kAppeared};
    }
    Row& row = m_rows[place->second];
    const bool wasSilent = row.silent;
    // One converter heard through the group and asked by address on the same interface is one row,
    // which keeps the address it was asked at.
    AddpDevice answer = device;
    if (answer.askedAt == 0) answer.askedAt = row.device.askedAt;
    const bool changed = !SameAnswer(row.device, answer);
    row.device = answer;
    row.missedRounds = 0;
    row.heardThisRound = true;
    row.silent = false;
    return {place->second, wasSilent ? Change::kBack : changed ? Change::kChanged : Change::kSame};
}

std::vector<std::size_t> CurrentList::EndRound() {
    std::vector<std::size_t> fellSilent;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        Row& row = m_rows[i];
        if (row.heardThisRound) {
            row.heardThisRound = false;
            continue;
        }
        if (row.silent) continue;
        if (++row.missedRounds >= kSilentAfterRounds) {
            row.silent = true;
            fellSilent.push_back(i);
        }
    }
    return fellSilent;
}

void CurrentList::Clear() {
    m_rows.clear();
    m_rowOfKey.clear();
    m_notKept = 0;
}

}  // namespace lanlist
