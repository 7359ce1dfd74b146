#pragma once
// "Set IP Address": switches one converter to DHCP, or gives it a fixed address, mask and
// gateway. Each Apply sends one request through an engine instance of its own; a failure is
// shown and the dialog stays for another try, a success closes it without a word. Values the
// converter could not work with are refused, and an address already in use is given only when the
// user says so.

#include <QString>
#include <cstdint>
#include <map>
#include <string>

#include "engine/addp.h"
#include "lan_list/engine_options.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"

class CConfigIP : public platform::ui::CDialog {
public:
    explicit CConfigIP(platform::ui::CDialog* parent = nullptr);

    // The caller's record; set before showing. The caller keeps owning it; its model name may
    // be rewritten to the name the user knows.
    AddpDevice* m_pDevice = nullptr;
    // How the dialog's own engine instances send. Set before showing.
    lanlist::EngineOptions m_engineOptions;
    // Addresses already in use (network order) and whose each is, as people read it: this
    // computer's own and those other listed converters answer with. Set before showing.
    std::map<std::uint32_t, std::string> m_addressesInUse;

protected:
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    // Puts the record's values back into every control, in DHCP (0) or manual (1) mode.
    void FillFromDevice(int mode);
    // Sends the request with what the controls hold; false, once the user has been told why,
    // when it was not sent or not accepted.
    bool Apply(AddpHandle instance);
    // False, once the user has been told which, when a manual address is partly blank.
    bool AddressesAreWhole() const;
    // False, once the user has been told why, when the converter could not work with the manual
    // address, mask and gateway.
    bool AddressesCanWork() const;
    // False when the manual address is in use and the user would rather not give it.
    bool AddressMayBeGiven() const;
    int SendRequest(AddpHandle instance, const std::string& password);

    platform::ui::CIPAddressCtrl m_ipAddress;
    platform::ui::CIPAddressCtrl m_ipGateway;
    platform::ui::CIPAddressCtrl m_ipMask;
    QString m_strPassword;
    QString m_strMac;
    QString m_strName;
    int m_nMode = -1;  // 0 DHCP, 1 manual, -1 neither radio checked
};
