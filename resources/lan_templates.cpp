// The main window, the three LAN dialogs, the search of other networks and the progress panel.

#include "resources/templates.h"

namespace resources {
namespace {

using K = ControlKind;

// Buttons run down the left in the order they are listed and then comes the list, so Tab, with no
// tab order given, walks them as the eye does. The list's label has id -1 because nothing
// addresses it. The report list ends at x 512 (102+410) and y 179 (19+160), inside the 519 by 186
// window of kLanTemplates.
constexpr ControlTemplate kMainWindow[] = {
    {1018, K::Static, "Commands:", 7, 7, 46, 8},
    {1001, K::PushButton, "&Open Web Interface", 7, 19, 88, 14},
    {1002, K::PushButton, "&Configure IP Settings", 7, 38, 88, 14},
    {1006, K::PushButton, "Converter &Info", 7, 57, 88, 14},
    {1005, K::PushButton, "Re&boot Converter", 7, 76, 88, 14},
    {1003, K::PushButton, "&Refresh List", 7, 95, 88, 14},
    {1004, K::PushButton, "Configuration &via USB", 8, 114, 88, 14},
    {1007, K::PushButton, "&Search other networks...", 7, 133, 88, 14},
    {2, K::PushButton, "Close", 8, 165, 88, 14, kCancelButton},
    {-1, K::Static, "List of Converters:", 101, 7, 68, 8},
    {1021, K::ReportList, "", 102, 19, 410, 160, kSingleSelection | kShowSelectionAlways | kBorder},
};

// The radio buttons form one group of two: 1037 starts it, and the kGroupStart on the "IP
// Address:" label starts the next, so dropping that flag would run the group on into the fields
// below. Unlike their labels, the name and MAC values carry identifiers, so code can address them.
constexpr ControlTemplate kSetIpAddress[] = {
    {-1, K::Static,
     "Assign an IP Address, subnet mask and gateway to your TQ7W converter.  Contact your network administrator if "
     "you do not know this information.",
     7, 7, 179, 23},
    {-1, K::Static, "Name:", 13, 38, 42, 11},
    {1028, K::Static, "<product>", 94, 38, 92, 8},
    {-1, K::Static, "MAC Address:", 13, 52, 60, 11},
    {1029, K::Static, "<mac address>", 94, 51, 93, 8},
    {-1, K::GroupBox, "", 7, 81, 179, 74},
    {1037, K::RadioButton, "Automatically obtain network settings via DHCP", 13, 67, 165, 10, kGroupStart},
    {1038, K::RadioButton, "Manually configure network settings", 13, 81, 129, 10},
    {-1, K::Static, "IP Address:", 13, 99, 37, 8, kGroupStart},
    {1022, K::IpAddress, "", 79, 95, 100, 15},
    {-1, K::Static, "Subnet Mask:", 13, 118, 45, 8},
    {1023, K::IpAddress, "", 79, 113, 100, 15},
    {-1, K::Static, "Default Gateway", 13, 136, 54, 8},
    {1024, K::IpAddress, "", 79, 131, 100, 15},
    {-1, K::Static, "Password:", 13, 167, 34, 8},
    {1027, K::Edit, "", 79, 162, 101, 14, kBorder | kPassword | kAutoHScroll},
    {1, K::DefaultButton, "Apply", 35, 182, 50, 14},
    {2, K::PushButton, "Cancel", 100, 182, 50, 14, kCancelButton},
};

// The Name and MAC Address labels come last in the list though drawn at the top (y 7 and 21).
// Reboot is the default button, so Enter reaches it.
constexpr ControlTemplate kReboot[] = {
    {1035, K::Static, "<Name>", 57, 7, 67, 8},
    {1036, K::Static, "<MAC Address>", 57, 20, 66, 8},
    {-1, K::Static, "Password:", 7, 35, 34, 8},
    {1034, K::Edit, "", 57, 33, 79, 14, kBorder | kPassword | kAutoHScroll},
    // Two lines across the dialog: the wait's status carries its seconds counter.
    {1032, K::Static, "Status: Reboot", 7, 50, 129, 18},
    {1043, K::DefaultButton, "Reboot", 14, 70, 50, 14},
    {1, K::PushButton, "Close", 79, 70, 50, 14},
    {-1, K::Static, "Name:", 7, 7, 30, 11},
    {-1, K::Static, "MAC Address:", 7, 21, 49, 11},
};

constexpr ControlTemplate kDeviceInfo[] = {
    {-1, K::GroupBox, "Converter Information", 7, 7, 199, 174},
    {1040, K::Static, "Converter Details", 14, 21, 180, 158},
    {1, K::PushButton, "OK", 81, 188, 50, 14},
};

// With kAutoHScroll a long list of targets scrolls inside the 213-unit field instead of being cut
// off.
constexpr ControlTemplate kSearchOtherNetworks[] = {
    {-1, K::Static,
     "Converters beyond a router answer when they are asked at their own addresses. Give addresses (10.2.0.7), "
     "blocks (10.2.0.0/24), ranges (10.2.0.10-40) or @FILE, separated by spaces. Leave it empty to search this "
     "network only.",
     7, 7, 250, 33},
    {-1, K::Static, "Targets:", 7, 46, 34, 8},
    {1050, K::Edit, "", 44, 44, 213, 14, kBorder | kAutoHScroll},
    {1, K::DefaultButton, "Search", 143, 64, 50, 14},
    {2, K::PushButton, "Cancel", 207, 64, 50, 14, kCancelButton},
};

// No label names the bar, so its last field gives screen readers its name.
constexpr ControlTemplate kProgress[] = {
    {1084, K::ProgressBar, "", 85, 39, 80, 14, kSmooth, "Time elapsed"},
};

// The frame of every LAN dialog except the progress panel; usb_templates.cpp defines its own copy,
// so a change here does not reach those dialogs.
constexpr std::uint32_t kModalDialog = kPopup | kCaption | kSystemMenu | kModalFrame;

// The main window alone adds minimize and maximize boxes. 151 has an empty caption and kChild, so
// it has no caption bar and its accessible name stands in for one.
constexpr DialogTemplate kLanTemplates[] = {
    {102, "TQ7Config", 519, 186, "MS Sans Serif", 8, kModalDialog | kMinimizeBox | kMaximizeBox, kMainWindow},
    {138, "Set IP Address", 193, 201, "MS Sans Serif", 8, kModalDialog, kSetIpAddress},
    {139, "Reboot Converter", 143, 90, "MS Sans Serif", 8, kModalDialog, kReboot},
    {140, "TQ7 Converter Information", 213, 215, "MS Sans Serif", 8, kModalDialog, kDeviceInfo},
    {142, "Search Other Networks", 264, 85, "MS Sans Serif", 8, kModalDialog, kSearchOtherNetworks},
    {151, "", 250, 92, "MS Shell Dlg", 8, kChild | kCentred | kSystemModal | kSetForeground, kProgress,
     "Please wait: talking to the converter"},
};

}  // namespace

// FindDialogTemplate searches this table before the USB one, so a USB template that shares an
// identifier with one here would never be found.
std::span<const DialogTemplate> LanDialogTemplates() { return kLanTemplates; }

}  // namespace resources
