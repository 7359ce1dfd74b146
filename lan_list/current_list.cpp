#include "lan_list/current_list.h"

#include <algorithm>
#include <cstring>
#include <optional>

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

// Whether an answer from `address`, which the row does not show, only marks the row: the change
// then, or nothing when the row is to show it.
std::optional<Change> MarkOf(Row& row, std::uint32_t address) {
    // Without an address a converter is on its way to one: nothing to mark.
    if (address == 0 || row.device.ipAddress == 0) return std::nullopt;
    if (address == row.leftThisRound) return Change::kSame;
    const auto known = std::ranges::find(row.otherAddresses, address, &OtherAddress::address);
    if (known != row.otherAddresses.end()) {
        if (row.shownMissedRounds == 0) {
            known->heardThisRound = true;
            known->missedRounds = 0;
            return Change::kSame;
        }
        // The address shown missed the last round: the one still answering takes its place.
        *known = {row.device.ipAddress, row.shownMissedRounds, false};
        return std::nullopt;
    }
    // Not heard from where it was this round (yet): the converter moved.
    if (!row.shownHeardThisRound) return std::nullopt;
    if (row.otherAddresses.size() >= CurrentList::kOtherAddressesKept) return Change::kSame;
    row.otherAddresses.push_back({address});
    return Change::kChanged;
}

}  // namespace

CurrentList::Taken CurrentList::Take(const AddpDevice& device) { return Take(device, Authority::kRound); }

CurrentList::Taken CurrentList::TakeNewSettings(const AddpDevice& device) {
    return Take(device, Authority::kNewSettings);
}

CurrentList::Taken CurrentList::Take(const AddpDevice& device, Authority authority) {
    std::string key = RowKey(device);
    const auto known = m_rowOfKey.find(key);
    if (known == m_rowOfKey.end() && m_rows.size() >= kMaxRows) {
        ++m_notKept;
        return {0, Change::kNotKept};
    }
    const auto [place, added] = m_rowOfKey.try_emplace(std::move(key), m_rows.size());
    if (added) {
        m_rows.push_back(Row{.device = device, .heardThisRound = true, .shownHeardThisRound = true});
        return {place->second, Change::kAppeared};
    }
    const std::size_t index = place->second;
    Row& row = m_rows[index];
    const bool wasSilent = row.silent;
    row.missedRounds = 0;
    row.heardThisRound = true;
    row.silent = false;
    const auto taken = [&](Change change) { return Taken{index, wasSilent ? Change::kBack : change}; };
    if (device.ipAddress != row.device.ipAddress) {
        if (authority == Authority::kRound) {
            if (const std::optional<Change> marked = MarkOf(row, device.ipAddress)) return taken(*marked);
        } else {
            std::erase_if(row.otherAddresses,
                          [&](const OtherAddress& other) { return other.address == device.ipAddress; });
            row.leftThisRound = row.device.ipAddress;
        }
    }
    // One converter heard through the group and asked by address on the same interface is one row,
    // which keeps the address it was asked at.
    AddpDevice answer = device;
    if (answer.askedAt == 0) answer.askedAt = row.device.askedAt;
    const bool changed = !SameAnswer(row.device, answer);
    row.device = answer;
    row.shownMissedRounds = 0;
    row.shownHeardThisRound = true;
    return taken(changed ? Change::kChanged : Change::kSame);
}

std::vector<std::size_t> CurrentList::EndRound() {
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        Row& row = m_rows[i];
        for (OtherAddress& other : row.otherAddresses) {
            other.missedRounds = other.heardThisRound ? 0 : other.missedRounds + 1;
            other.heardThisRound = false;
        }
        bool rowChanged = std::erase_if(row.otherAddresses, [](const OtherAddress& other) {
                              return other.missedRounds >= kSilentAfterRounds;
                          }) > 0;
        row.shownMissedRounds = row.shownHeardThisRound ? 0 : row.shownMissedRounds + 1;
        row.shownHeardThisRound = false;
        row.leftThisRound = 0;
        if (row.heardThisRound) {
            row.heardThisRound = false;
        } else if (!row.silent && ++row.missedRounds >= kSilentAfterRounds) {
            row.silent = true;
            rowChanged = true;
        }
        if (rowChanged) changed.push_back(i);
    }
    return changed;
}

void CurrentList::Clear() {
    m_rows.clear();
    m_rowOfKey.clear();
    m_notKept = 0;
}

}  // namespace lanlist
