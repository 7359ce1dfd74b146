#include "lan_list/current_list.h"

#include <cstring>

namespace lanlist {

namespace {

// The converter and the local address it was heard through: one converter heard through two
// interfaces, or two addresses of one, is a row each, as each is its own way to reach it.
std::string KeyOf(const AddpDevice& device) {
    std::string key(reinterpret_cast<const char*>(device.mac), sizeof device.mac);
    key.append(reinterpret_cast<const char*>(&device.localAddress), sizeof device.localAddress);
    key.append(device.interfaceName, strnlen(device.interfaceName, sizeof device.interfaceName));
    return key;
}

// Records are filled field by field into zeroed storage and copied whole, so equal answers are
// equal bytes.
bool SameAnswer(const AddpDevice& a, const AddpDevice& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

CurrentList::Taken CurrentList::Take(const AddpDevice& device) {
    const auto [place, added] = m_rowOfKey.try_emplace(KeyOf(device), m_rows.size());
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
}

}  // namespace lanlist
