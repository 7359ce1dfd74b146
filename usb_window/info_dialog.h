#pragma once
// "Informacje": the converter's diagnostic reports over the open USB link, one button each, the
// reply listed line by line. A failed exchange closes the dialog and leaves the failure flag up,
// which tells the owner that the link is lost.

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/ftdi.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"

class CInfo : public platform::ui::CDialog {
public:
    explicit CInfo(platform::ui::CDialog* parent = nullptr);

    // The link's open handle and its driver, borrowed: set just before showing, never opened or
    // closed here.
    void SetDevice(platform::FtdiDriver& driver, platform::FtdiHandle device) {
        m_driver = &driver;
        m_hDevice = device;
    }
    // 1 after a failed command, 0 after one that worked; a showing without commands keeps it.
    std::int32_t HasFailed() const { return m_bFailed; }

protected:
    void DoDataExchange(platform::ui::DataExchange& dx) override;

private:
    // One of kConsoleReports. Blocks the user-interface thread for the exchange: up to about two
    // and a quarter seconds.
    void RunReport(std::size_t report);
    void EnableButtons(bool enable);

    platform::ui::CListBox m_list;
    std::int32_t m_bFailed = 0;
    platform::FtdiDriver* m_driver;
    platform::FtdiHandle m_hDevice = platform::kNoFtdiHandle;
    std::array<platform::ui::CButton, 5> m_buttons;
};
