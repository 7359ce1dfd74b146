/*
 * Builds the information dialog's single text block when it opens. The record's fields come first
 * as labelled lines, then the interface line. A reachability line follows only when the list finds
 * a reason the converter cannot be reached, and the caller's conflict sentence only when there is
 * one.
 */
#include "lan_dialogs/device_info.h"

#include "lan_dialogs/device_text.h"
#include "lan_list/list_fields.h"
#include "lan_list/reachability.h"

namespace {

constexpr int kTemplateId = 140;
constexpr int kDetails = 1040;

// Texts from the list code are UTF-8, unlike the converter's own fields, which go through the
// Latin-1 WireText.
QString Utf8(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

CDeviceInfo::CDeviceInfo(platform::ui::CDialog* parent) : CDialog(kTemplateId, parent) {}

void CDeviceInfo::DoDataExchange(platform::ui::DataExchange& dx) { dx.Text(kDetails, m_strDetails); }

bool CDeviceInfo::OnInitDialog() {
    CDialog::OnInitDialog();
    if (m_pDevice == nullptr) return true;
    AddpDevice& device = *m_pDevice;
    // The name is rewritten in the caller's record before it is read, so the dialog and the record
    // agree.
    lan::ApplyModelNameRule(device);
    m_strDetails =
        QStringLiteral(
            "Name: %1\nMAC Address: %2\nIP Address: %3\nSubnet Mask: %4\nGateway Address: %5\n"
            "DNS Address: %6\nDHCP Mode: %7\nFirmware Revision: %8\nRealPort Port: %9\n")
            .arg(lan::WireText(device.modelName), lan::MacText(device.mac), lan::Ipv4Text(device.ipAddress),
                 lan::Ipv4Text(device.subnetMask), lan::Ipv4Text(device.gateway), lan::Ipv4Text(device.dnsAddress),
                 Utf8(lanlist::DhcpText(device)), lan::WireText(device.firmware), QString::number(device.realPortPort));
    m_strDetails += QStringLiteral("Interface: %1\n").arg(Utf8(lanlist::InterfaceText(device)));
    if (const auto why = lanlist::WhyUnreachable(device))
        m_strDetails += QStringLiteral("Reachable: no. %1\n").arg(Utf8(*why));
    if (!m_strConflict.isEmpty()) m_strDetails += QStringLiteral("Conflict: %1\n").arg(m_strConflict);
    UpdateData(false);
    return true;
}
