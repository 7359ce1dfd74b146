#pragma once
// The main window: the converters found on the LAN, one row per converter and interface that
// heard it, kept current while the window is open, and the commands on the selected one. It owns
// one engine instance for its whole life; each row points at its converter's record, which the
// window's list of converters keeps. Its instance and those its dialogs open send alike, as the
// program was told.

#include <QPoint>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/converter_rows.h"
#include "engine/addp.h"
#include "lan_list/engine_options.h"
#include "platform/ui/dialog.h"
#include "platform/ui/list_ctrl.h"

class CFinderDlg : public platform::ui::CDialog {
public:
    static constexpr unsigned kStartMessage = platform::kWmApp + 1;
    static constexpr unsigned kCollectMessage = platform::kWmApp + 2;
    // How often the window asks again, in program time: each time ends a round of the list. With
    // other networks to search, the pause begins when the round's last datagram to them has left,
    // so that rounds never overlap and the last converters asked have as long to answer.
    static constexpr unsigned kAskAgainMilliseconds = 5000;

    explicit CFinderDlg(lanlist::EngineOptions engine = {}, platform::ui::CDialog* parent = nullptr);

    // The engine instance while the window exists; nullptr when opening it failed.
    AddpHandle Engine() const { return m_hAddp; }

protected:
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    bool OnInitDialog() override;
    void OnDestroy() override;
    void OnTimer(int id) override;

private:
    void OnOpenWebInterface();
    void OnConfigureIp();
    void OnConverterInfo();
    void OnReboot();
    void OnRefreshList();
    void OnConfigurationViaUsb();
    void OnSearchOtherNetworks();
    void OnStartDiscovery();
    void OnCollect();
    // Has the clashes judged once the answers coming now have settled.
    void JudgeSoon();
    // Shows a slice of the rows whose marks changed, judging the clashes first when asked to; once
    // all are shown, sorts the changed rows into place.
    void OnSettled();
    void OnSweepDone();
    // The addresses of the targets remembered from the last run; a file that went bad since is named.
    void TakeRememberedTargets();
    void OnCopyRows();
    void OnCopyField(bool mac);
    void OnSaveList();
    void OnListMenu(const QPoint& position);
    void SetUpList();

    // The record of the first selected row; nullptr for a status row or no selection.
    AddpDevice* SelectedRecord() const;
    std::optional<std::size_t> SelectedRow() const;
    // The dialog's result; Cancel when no converter row is selected.
    template <typename Dialog>
    int RunOnSelected(const std::function<void(Dialog&, std::size_t row)>& prepare = {});
    void AppendRow(std::size_t row);
    // Shows the row's texts and marks in the list's row that points at its record.
    void ShowRow(std::size_t row);
    void ShowTexts(int item, const AddpDevice& record);
    void ShowMarks(int item, std::size_t row);
    void ShowConflicts();
    // The title says when the list is full and more converters answered than it shows.
    void ShowWhetherFull();
    // Tells a screen reader what the list holds now: searching, or how many converters.
    void SayCount();
    // The status row alone ("Searching..." or nothing found), or nothing when converters are listed.
    void ShowStatus(const QString& text);

    platform::ui::CListCtrl m_list;
    const lanlist::EngineOptions m_engineOptions;
    AddpHandle m_hAddp = nullptr;
    ConverterRows m_rows;
    bool m_firstRoundEnded = false;
    bool m_settling = false;                // the settle timer runs
    bool m_judgePending = false;            // answers changed rows whose clashes are still to be judged
    std::vector<std::size_t> m_rowsToShow;  // their marks changed; shown from the back
    // The addresses asked beyond the routers each round, besides the links the group reaches.
    std::vector<std::uint32_t> m_targets;
    // Told to the engine with each run, so that the notices of a run stopped before are told apart.
    std::uint32_t m_run = 0;
    QString m_title;
    // After Refresh List: the row of the converter that was chosen, until it answers again.
    std::optional<std::string> m_choiceToFind;
};
