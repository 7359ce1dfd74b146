/*
 * Runs the main window: the converter list, the discovery runs that fill it, and the commands that
 * act on the selected converter. A refresh clears everything and posts a start message. The engine
 * then posts collect messages, and each one reads a slice of answers into ConverterRows and adds
 * or redraws view items. Each item holds its record's pointer, which links the sorted view back to
 * rows. Clash judging and batch redrawing wait for the settle timer, while the ask-again timer
 * ends each round and asks the converters again.
 */
#include "app/finder_dlg.h"

#include <QApplication>
#include <QClipboard>
#include <QIcon>
#include <QShortcut>
#include <QStyle>
#include <QTreeWidget>
#include <utility>

#include "app/app_icon.h"
#include "app/list_export.h"
#include "app/list_menu.h"
#include "app/search_dlg.h"
#include "app/search_targets.h"
#include "app/spoken_row.h"
#include "app/window_size.h"
#include "lan_dialogs/asked_where.h"
#include "lan_dialogs/config_ip.h"
#include "lan_dialogs/device_info.h"
#include "lan_dialogs/device_text.h"
#include "lan_dialogs/reboot.h"
#include "lan_list/list_fields.h"
#include "platform/ui/busy_wait.h"
#include "platform/ui/seams.h"
#include "resources/string_table.h"
#include "usb_window/usb_window.h"

namespace {

constexpr int kTemplate = 102;
constexpr int kList = 1021;
constexpr int kSearching = 1;
constexpr int kNothingSelected = 7;
constexpr int kInternalError = 8;
constexpr int kAskAgainTimer = 1;
// Answers come in bursts, a flood in thousands. The rows they change are judged and sorted once
// the burst has settled this long, not once per answer, and the window takes them and shows what
// changed a slice per turn of its loop, so that keys and signals get their turn in between.
constexpr int kSettleTimer = 2;
constexpr unsigned kSettleMilliseconds = 100;
// At most this many answers are read, and this many rows redrawn, per turn of the loop.
constexpr std::size_t kAnswersPerTurn = 256;
constexpr std::size_t kRowsPerTurn = 256;
// Shown when a run found nothing; it has no entry in the string table.
const char* const kNoConverters = "Nie znaleziono urz\u0105dze\u0144";

QString Text(int id) {
    const auto text = resources::LoadString(id);
    return text ? QString::fromUtf8(text->data(), static_cast<qsizetype>(text->size())) : QString();
}

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

// Each mark an icon of its own; the row's tooltip says what it means.
QIcon MarkIcon(ConverterRows::Mark mark) {
    const QStyle* style = QApplication::style();
    switch (mark) {
        case ConverterRows::Mark::kNone: return {};
        case ConverterRows::Mark::kClash: return style->standardIcon(QStyle::SP_MessageBoxCritical);
        case ConverterRows::Mark::kUnreachable: return style->standardIcon(QStyle::SP_MessageBoxWarning);
        case ConverterRows::Mark::kSilent: return style->standardIcon(QStyle::SP_MediaVolumeMuted);
    }
    return {};
}

}  // namespace

CFinderDlg::CFinderDlg(lanlist::EngineOptions engine, platform::ui::CDialog* parent)
    : CDialog(kTemplate, parent), m_engineOptions(std::move(engine)) {
    // Each command id is tied to its handler; the row menu sends the same ids through
    // ExecuteCommand.
    OnCommand(1001, [this] { OnOpenWebInterface(); });
    OnCommand(1002, [this] { OnConfigureIp(); });
    OnCommand(1006, [this] { OnConverterInfo(); });
    OnCommand(1005, [this] { OnReboot(); });
    OnCommand(1003, [this] { OnRefreshList(); });
    OnCommand(1004, [this] { OnConfigurationViaUsb(); });
    OnCommand(1007, [this] { OnSearchOtherNetworks(); });
    OnMessage(kStartMessage, [this](std::uintptr_t, std::intptr_t) { OnStartDiscovery(); });
    OnMessage(kCollectMessage, [this](std::uintptr_t what, std::intptr_t run) {
        // The notification kind says whether answers wait or a sweep ended. A sweep end counts
        // only for the current run, so one from a run that a refresh replaced does not start a
        // pause.
        if (what != AddpNotifySweepDone)
            OnCollect();
        else if (static_cast<std::uint32_t>(run) == m_run)
            OnSweepDone();
    });
}

void CFinderDlg::DoDataExchange(platform::ui::DataExchange& dx) { dx.Control(kList, m_list); }

bool CFinderDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    Window()->setWindowIcon(AppIcon());
    m_title = Window()->windowTitle();
    int column = 0;
    // Columns come from the same field table that ShowTexts fills them from, so their order
    // matches.
    for (const lanlist::RecordField* field : lanlist::Columns(lanlist::kInWindow))
        m_list.InsertColumn(column++, Utf8(std::string(field->title)), field->windowWidth);
    UpdateData(false);
    SetUpList();
    RestoreWindowSize(*Window());

    // Without an engine, the error is shown and initialisation reports failure.
    m_hAddp = lanlist::OpenEngine(m_engineOptions);
    if (m_hAddp == nullptr) {
        platform::ui::MessageBox(Text(kInternalError));
        return false;
    }
    // Remembered targets are taken before the first refresh, so its run already searches them.
    TakeRememberedTargets();
    OnRefreshList();
    return true;
}

void CFinderDlg::TakeRememberedTargets() {
    const std::vector<std::string> remembered = RememberedTargets();
    lanlist::ExpandedTargets expanded = ExpandSearchTargets(remembered);
    // When the remembered targets cannot be expanded, the user is told and m_targets keeps what it
    // held.
    if (!expanded.error.empty()) {
        platform::ui::MessageBox(
            QStringLiteral("The other networks searched last time are not searched: %1.\nChoose them again with "
                           "Search other networks.")
                .arg(Utf8(expanded.error)));
        return;
    }
    m_targets = std::move(expanded.addresses);
}

void CFinderDlg::SetUpList() {
    m_list.EnableHeaderSorting();
    m_list.FitColumnsToWidth();
    m_list.ReserveRoomForMarks();
    auto* list = qobject_cast<QTreeWidget*>(GetDlgItem(kList));
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    // A right-click goes to OnListMenu with the position in the list's coordinates.
    QObject::connect(list, &QWidget::customContextMenuRequested, list,
                     [this](const QPoint& position) { OnListMenu(position); });
    // Enter on a row and a double-click open Converter Info.
    QObject::connect(list, &QAbstractItemView::activated, list, [this] {
        if (SelectedRecord() != nullptr) OnConverterInfo();
    });
    TakeKey(*list, QKeySequence::Copy, [this] { OnCopyRows(); });
    // The menu key and Shift+F10 open the row menu on the current row, as a right-click would.
    const auto menuOnCurrentRow = [this, list] {
        const QTreeWidgetItem* current = list->currentItem();
        OnListMenu(current != nullptr ? list->visualItemRect(current).center() : QPoint());
    };
    TakeKey(*list, QKeyCombination(Qt::Key_Menu), menuOnCurrentRow);
    TakeKey(*list, QKeyCombination(Qt::ShiftModifier, Qt::Key_F10), menuOnCurrentRow);
    auto* save = new QShortcut(QKeySequence::Save, Window());
    QObject::connect(save, &QShortcut::activated, save, [this] { OnSaveList(); });
}

void CFinderDlg::OnDestroy() {
    RememberWindowSize(*Window());
    // Timers are stopped and discovery ended before the engine is closed, so no later tick or
    // notification uses the closed handle.
    KillTimer(kAskAgainTimer);
    KillTimer(kSettleTimer);
    AddpStopDiscovery(m_hAddp);
    AddpClose(m_hAddp);
    m_hAddp = nullptr;
    // View items hold pointers into the records, so the items are deleted before the records are
    // cleared.
    m_list.DeleteAllItems();
    m_rows.Clear();
}

void CFinderDlg::OnRefreshList() {
    if (m_hAddp == nullptr) {
        platform::ui::MessageBox(Text(kInternalError));
        return;
    }
    KillTimer(kAskAgainTimer);
    // The running discovery is stopped before the list it fills is cleared.
    AddpStopDiscovery(m_hAddp);
    // The converter the user had chosen is chosen again when it answers, and nothing before.
    if (const AddpDevice* chosen = SelectedRecord()) m_choiceToFind = lanlist::RowKey(*chosen);
    // Redraw is off while the view is emptied and the status row put in, so one paint shows the
    // result.
    m_list.SetRedraw(false);
    m_list.DeleteAllItems();
    m_rows.Clear();
    m_rowsToShow.clear();  // rows of the list just cleared
    ShowWhetherFull();
    m_firstRoundEnded = false;
    m_list.SpanItem(m_list.InsertItem(0, Text(kSearching)));
    m_list.SetRedraw(true);
    SayCount();
    // The run starts when the window comes back to its loop, so "Searching..." is painted first.
    platform::PostMessage(GetSafeHwnd(), kStartMessage, 0, 0);
}

void CFinderDlg::OnStartDiscovery() {
    if (m_hAddp == nullptr) {
        platform::ui::MessageBox(Text(kInternalError));
        return;
    }
    AddpSetDiscoveryTargets(m_hAddp, m_targets.data(), static_cast<int>(m_targets.size()), kAddpDefaultTargetRate, 1);
    // A second start, posted by a second Refresh before the first ran, finds the run going and
    // must leave it its number, or the end of its sweeps would go unheard.
    if (AddpStartDiscovery(m_hAddp, GetSafeHwnd(), kCollectMessage, m_run + 1) == 0) ++m_run;
    // With targets, the round's pause begins when its sweep has ended.
    if (m_targets.empty()) SetTimer(kAskAgainTimer, kAskAgainMilliseconds);
}

void CFinderDlg::OnSweepDone() { SetTimer(kAskAgainTimer, kAskAgainMilliseconds); }

void CFinderDlg::OnCollect() {
    bool moved = false;
    AddpDevice answer;
    std::size_t taken = 0;
    for (; taken < kAnswersPerTurn && AddpGetDevices(m_hAddp, &answer, 1) == 1; ++taken) {
        const lanlist::CurrentList::Taken filed = m_rows.Take(answer);
        if (filed.change == lanlist::Change::kAppeared) {
            // Row 0 appearing means the list was empty, so the status text item is removed first.
            if (filed.row == 0) m_list.DeleteAllItems();  // the status row
            AppendRow(filed.row);
            moved = true;
            // The converter chosen before a refresh is selected again when its key answers, and is
            // then forgotten.
            if (m_choiceToFind && *m_choiceToFind == lanlist::RowKey(answer)) {
                m_list.SelectItem(m_list.GetItemCount() - 1);
                m_choiceToFind.reset();
            }
        } else if (filed.change != lanlist::Change::kSame && filed.change != lanlist::Change::kNotKept) {
            // kSame changes nothing shown, and a kNotKept answer has no row, so only the title
            // tells of it, below.
            ShowRow(filed.row);
            moved = true;
        }
    }
    // The rest of a flood waits for the next turn, behind the keys and signals that came meanwhile.
    if (taken == kAnswersPerTurn && AddpGetDeviceCount(m_hAddp) > 0)
        platform::PostMessage(GetSafeHwnd(), kCollectMessage, AddpNotifyRecords, m_run);
    ShowWhetherFull();
    if (!moved) return;
    // Later answers never move the user's choice; the first row is chosen only while none is and
    // none waits to be chosen again.
    if (!m_choiceToFind && m_list.GetFirstSelectedItem() < 0) m_list.SelectItem(0);
    SayCount();
    // Clashes and sort order are left to the settle timer rather than judged per answer.
    JudgeSoon();
}

void CFinderDlg::JudgeSoon() {
    // The first call in a quiet spell arms the timer. Calls while it runs only mark that judging
    // is owed, so a burst of answers leads to one judgement.
    m_judgePending = true;
    if (m_settling) return;
    m_settling = true;
    SetTimer(kSettleTimer, kSettleMilliseconds);
}

void CFinderDlg::OnSettled() {
    KillTimer(kSettleTimer);
    m_settling = false;
    // A new judgement waits until the rows already queued are shown, so their list is not
    // overwritten; it runs on a later tick.
    if (m_rowsToShow.empty() && m_judgePending) {
        m_judgePending = false;
        m_rowsToShow = m_rows.JudgeConflicts();
    }
    const std::size_t slice = std::min(m_rowsToShow.size(), kRowsPerTurn);
    // Rows are taken from the back, so the vector shrinks by resize. For example, 600 queued rows
    // are shown as 256, 256 and 88 on three ticks.
    for (std::size_t i = 0; i < slice; ++i) ShowRow(m_rowsToShow[m_rowsToShow.size() - 1 - i]);
    m_rowsToShow.resize(m_rowsToShow.size() - slice);
    if (!m_rowsToShow.empty() || m_judgePending) {
        m_settling = true;
        SetTimer(kSettleTimer, 0);  // the next slice, after what waits meanwhile
        return;
    }
    // Sorting waits until all queued rows are shown and no judgement is owed.
    m_list.SortAgain();
}

void CFinderDlg::OnTimer(int id) {
    if (id == kSettleTimer) OnSettled();
    if (id != kAskAgainTimer) return;
    // Rows that fell silent are queued to be redrawn grey, and clashes are judged again, since
    // silent rows are left out of the judging.
    const std::vector<std::size_t> fellSilent = m_rows.EndRound();
    m_rowsToShow.insert(m_rowsToShow.end(), fellSilent.begin(), fellSilent.end());
    JudgeSoon();
    // The no-converters text replaces the status row only at the end of a refresh's first round;
    // later empty rounds leave the view as it is.
    if (!m_firstRoundEnded && m_rows.Count() == 0) ShowStatus(QString::fromUtf8(kNoConverters));
    m_firstRoundEnded = true;
    SayCount();
    AddpAskAgain(m_hAddp);
    // The next round's sweep starts the pause again when it ends.
    if (!m_targets.empty()) KillTimer(kAskAgainTimer);
}

void CFinderDlg::ShowConflicts() {
    // Judges and redraws at once, without the settle timer, for use right after the user has
    // changed a converter.
    for (const std::size_t row : m_rows.JudgeConflicts()) ShowRow(row);
}

void CFinderDlg::ShowWhetherFull() {
    // The title gains the count note while any answer was not kept, and is set only when it
    // differs.
    const QString title =
        m_rows.NotKept() == 0
            ? m_title
            : m_title + QStringLiteral(" - %1 converters listed, more answered").arg(lanlist::CurrentList::kMaxRows);
    if (Window()->windowTitle() != title) Window()->setWindowTitle(title);
}

void CFinderDlg::ShowStatus(const QString& text) {
    m_list.DeleteAllItems();
    m_list.SpanItem(m_list.InsertItem(0, text));
}

void CFinderDlg::AppendRow(std::size_t row) {
    const int item = m_list.InsertItem(m_list.GetItemCount(), QString());
    // The item keeps its record's pointer, which stays valid until the rows are cleared and finds
    // the row again however the view was sorted.
    m_list.SetItemData(item, reinterpret_cast<std::uintptr_t>(m_rows.Record(row)));
    ShowTexts(item, *m_rows.Record(row));
    ShowMarks(item, row);
}

void CFinderDlg::ShowRow(std::size_t row) {
    const int item = m_list.FindItem(reinterpret_cast<std::uintptr_t>(m_rows.Record(row)));
    if (item < 0) return;
    ShowTexts(item, *m_rows.Record(row));
    ShowMarks(item, row);
}

void CFinderDlg::ShowTexts(int item, const AddpDevice& record) {
    // The texts are built from the record alone; silence and clashes are shown by ShowMarks
    // instead.
    const lanlist::JudgedRow row{record};
    int column = 0;
    for (const lanlist::RecordField* field : lanlist::Columns(lanlist::kInWindow)) {
        m_list.SetItemText(item, column, Utf8(field->text(row)));
        if (field->sortKey) m_list.SetItemSortKey(item, column, Utf8(field->sortKey(row)).toCaseFolded());
        ++column;
    }
}

void CFinderDlg::ShowMarks(int item, std::size_t row) {
    m_list.SetItemIcon(item, MarkIcon(m_rows.MarkOf(row)));
    m_list.SetItemToolTip(item, Utf8(m_rows.Note(row)));
    m_list.SetItemGrayed(item, m_rows.Silent(row));
    m_list.SetItemSpokenText(item, SpokenRow(*m_rows.Record(row), m_rows.Note(row)));
}

void CFinderDlg::SayCount() {
    QWidget* list = GetDlgItem(kList);
    std::size_t silent = 0;
    for (std::size_t row = 0; row < m_rows.Count(); ++row) silent += m_rows.Silent(row) ? 1 : 0;
    // With no converter listed, the status row says it.
    const QString said = m_rows.Count() == 0 ? m_list.GetItemText(0, 0) : SpokenCount(m_rows.Count(), silent);
    // Qt announces every change of the description, so only a change is made.
    if (list->accessibleDescription() != said) list->setAccessibleDescription(said);
}

std::optional<std::size_t> CFinderDlg::SelectedRow() const { return m_rows.RowOf(SelectedRecord()); }

AddpDevice* CFinderDlg::SelectedRecord() const {
    const int row = m_list.GetFirstSelectedItem();
    return row < 0 ? nullptr : reinterpret_cast<AddpDevice*>(m_list.GetItemData(row));
}

void CFinderDlg::OnOpenWebInterface() {
    const AddpDevice* record = SelectedRecord();
    if (record == nullptr) {
        platform::ui::MessageBox(Text(kNothingSelected));
        return;
    }
    // At an address the converter cannot be reached at, the page would never load, so setting a
    // new address is offered instead.
    if (const auto why = m_rows.WhyNotReached(*m_rows.RowOf(record))) {
        const QString question = QStringLiteral("The web page of %1 will not load. %2\n\nSet its IP address now?")
                                     .arg(lan::Ipv4Text(record->ipAddress), Utf8(*why));
        if (platform::ui::AskYesNo(question) == platform::ui::kIdYes) OnConfigureIp();
        return;
    }
    const QString url = QStringLiteral("http://%1").arg(lan::Ipv4Text(lan::AddressToReach(*record)));
    if (!platform::ui::OpenUrl(url))
        platform::ui::MessageBox(QStringLiteral("No web browser could be started for %1.\nOpen that address in a "
                                                "browser yourself.")
                                     .arg(url));
}

template <typename Dialog>
int CFinderDlg::RunOnSelected(const std::function<void(Dialog&, std::size_t row)>& prepare) {
    AddpDevice* record = SelectedRecord();
    if (record == nullptr) {
        platform::ui::MessageBox(Text(kNothingSelected));
        // Returns Cancel, so a caller checking for OK treats nothing selected as not confirmed.
        return platform::ui::kIdCancel;
    }
    Dialog dialog(this);
    dialog.m_pDevice = record;
    if (prepare) prepare(dialog, *m_rows.RowOf(record));
    return dialog.DoModal();
}

// A converter that took new settings is asked what it now holds, so that its row, and what Open
// Web Interface and the other commands use, is what the converter reports.
void CFinderDlg::OnConfigureIp() {
    const auto prepare = [this](CConfigIP& dialog, std::size_t row) {
        dialog.m_engineOptions = m_engineOptions;
        // The dialog is given the addresses already used by this computer and by the other
        // converters, with who holds each.
        dialog.m_addressesInUse = m_rows.AddressesInUseBesides(row);
    };
    if (RunOnSelected<CConfigIP>(prepare) != platform::ui::kIdOk) return;
    // The selection is read again after the dialog closes; with none, the row is left as it was.
    const AddpDevice* record = SelectedRecord();
    if (record == nullptr) return;
    AddpDevice answer{};
    {
        // The busy cursor lasts while the converter is found again and asked; a failed query
        // leaves the row unchanged.
        const platform::ui::BusyWait busy;
        lan::AskWhereFound(m_hAddp, *record);
        if (AddpQueryDevice(m_hAddp, record->mac, &answer) != 0) return;
    }
    // The answer is filed as new settings: a new row is appended and a kept one is redrawn.
    const lanlist::CurrentList::Taken taken = m_rows.TakeNewSettings(answer);
    if (taken.change == lanlist::Change::kAppeared)
        AppendRow(taken.row);
    else if (taken.change != lanlist::Change::kNotKept)
        ShowRow(taken.row);
    // A changed address can make or end clashes and move the row in an address sort, so both are
    // redone at once.
    ShowConflicts();
    m_list.SortAgain();
}

void CFinderDlg::OnConverterInfo() {
    RunOnSelected<CDeviceInfo>(
        [this](CDeviceInfo& dialog, std::size_t row) { dialog.m_strConflict = Utf8(m_rows.ConflictText(row)); });
}

void CFinderDlg::OnReboot() {
    RunOnSelected<CReboot>([this](CReboot& dialog, std::size_t) { dialog.m_engineOptions = m_engineOptions; });
}

void CFinderDlg::OnSearchOtherNetworks() {
    CSearchDlg dialog(this);
    // The dialog starts from the target texts remembered last, and on OK it hands back both those
    // texts and the addresses they expand to.
    dialog.m_targets = RememberedTargets();
    if (dialog.DoModal() != platform::ui::kIdOk) return;
    RememberTargets(dialog.m_targets);
    m_targets = std::move(dialog.m_addresses);
    OnRefreshList();
}

void CFinderDlg::OnConfigurationViaUsb() {
    CWLan window;
    window.DoModal();
}

void CFinderDlg::OnCopyRows() {
    std::vector<lanlist::JudgedRow> rows;
    // Items whose data matches no record are skipped.
    for (const int item : m_list.GetSelectedItems())
        if (const auto row = m_rows.RowOf(reinterpret_cast<const AddpDevice*>(m_list.GetItemData(item))))
            rows.push_back(m_rows.Judged(*row));
    if (!rows.empty()) QApplication::clipboard()->setText(Utf8(RowsAsTabText(rows)));
}

void CFinderDlg::OnCopyField(bool mac) {
    if (const AddpDevice* record = SelectedRecord())
        QApplication::clipboard()->setText(mac ? lan::MacText(record->mac) : lan::Ipv4Text(record->ipAddress));
}

void CFinderDlg::OnSaveList() {
    const auto path = platform::ui::AskForFile(platform::ui::FileDialogKind::Save, QStringLiteral("converters.csv"),
                                               QStringLiteral("CSV files (*.csv);;All files (*)"));
    if (!path) return;
    std::vector<lanlist::JudgedRow> rows;
    // Every item is written in the order the view shows, so the file follows the current sort.
    for (int item = 0; item < m_list.GetItemCount(); ++item)
        if (const auto row = m_rows.RowOf(reinterpret_cast<const AddpDevice*>(m_list.GetItemData(item))))
            rows.push_back(m_rows.Judged(*row));
    QString error;
    if (!WriteTextFile(*path, RowsAsCsv(rows), error))
        platform::ui::MessageBox(QStringLiteral("The list could not be saved to %1: %2").arg(*path, error));
}

void CFinderDlg::OnListMenu(const QPoint& position) {
    auto* list = qobject_cast<QTreeWidget*>(GetDlgItem(kList));
    // The row under the pointer becomes the selected one, as the commands act on it.
    if (QTreeWidgetItem* item = list->itemAt(position)) m_list.SelectItem(list->indexOfTopLevelItem(item));
    // Converter commands are enabled only when a converter is selected; Save list always is.
    const bool converter = SelectedRecord() != nullptr;
    // The four converter entries go through ExecuteCommand with the constructor's ids, so they run
    // the same handlers.
    const auto command = [this](int id) { return [this, id] { ExecuteCommand(id); }; };
    const std::vector<ListMenuEntry> entries = {
        {QStringLiteral("&Open Web Interface"), command(1001), converter},
        {QStringLiteral("&Configure IP Settings"), command(1002), converter},
        {QStringLiteral("Converter &Info"), command(1006), converter},
        {QStringLiteral("Re&boot Converter"), command(1005), converter},
        {},
        {QStringLiteral("Copy &MAC"), [this] { OnCopyField(true); }, converter},
        {QStringLiteral("Copy I&P"), [this] { OnCopyField(false); }, converter},
        {QStringLiteral("Cop&y Row"), [this] { OnCopyRows(); }, converter, QKeySequence::Copy},
        {},
        {QStringLiteral("&Save list..."), [this] { OnSaveList(); }, true, QKeySequence::Save},
    };
    ShowListMenu(*list, list->viewport()->mapToGlobal(position), entries);
}
