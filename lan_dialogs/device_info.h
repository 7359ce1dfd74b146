#pragma once
// "TQ7 Converter Information": what the last discovery learned about one converter, as one block
// of text, with the interface that heard it and why it cannot be reached there, if it cannot.
// Nothing is sent to the converter.

#include <QString>

#include "engine/addp.h"
#include "platform/ui/dialog.h"

class CDeviceInfo : public platform::ui::CDialog {
public:
    explicit CDeviceInfo(platform::ui::CDialog* parent = nullptr);

    // The caller's record; set before showing. The caller keeps owning it.
    AddpDevice* m_pDevice = nullptr;
    // The clash the caller's list found for this converter, in one sentence; empty when none.
    QString m_strConflict;

protected:
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    bool OnInitDialog() override;

private:
    QString m_strDetails;
};
