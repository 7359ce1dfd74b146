#pragma once
// "Search Other Networks": the targets the window asks by address, beyond the routers that stop
// the group, besides its own links. They are checked whole before the dialog closes, so that a
// typing error is named at once and nothing of a bad line is sent.

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/dialog.h"

class CSearchDlg : public platform::ui::CDialog {
public:
    explicit CSearchDlg(platform::ui::CDialog* parent = nullptr);

    // The targets shown when the dialog opens; after OK, those typed (none: this network only).
    std::vector<std::string> m_targets;
    // After OK: the addresses the targets name, each once.
    std::vector<std::uint32_t> m_addresses;

protected:
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    QString m_strTargets;
};
