/*
 * The dialog edits the search targets as a single line. When it opens, the kept targets are joined
 * with spaces. On OK the line is split and expanded to addresses, and both are kept only when the
 * whole line expands without an error.
 */
#include "app/search_dlg.h"

#include <QWidget>

#include "app/search_targets.h"
#include "platform/ui/seams.h"

namespace {

constexpr int kTemplateId = 142;
constexpr int kTargets = 1050;

}  // namespace

CSearchDlg::CSearchDlg(platform::ui::CDialog* parent) : CDialog(kTemplateId, parent) {}

void CSearchDlg::DoDataExchange(platform::ui::DataExchange& dx) { dx.Text(kTargets, m_strTargets); }

bool CSearchDlg::OnInitDialog() {
    m_strTargets = JoinTargets(m_targets);
    return CDialog::OnInitDialog();
}

void CSearchDlg::OnOK() {
    if (!UpdateData(true)) return;
    std::vector<std::string> targets = SplitTargets(m_strTargets);
    lanlist::ExpandedTargets expanded = ExpandSearchTargets(targets);
    // On an error the dialog stays open with the focus back in the field, and m_targets and
    // m_addresses keep their earlier values.
    if (!expanded.error.empty()) {
        platform::ui::MessageBox(
            QStringLiteral("Nothing was searched: %1.").arg(QString::fromStdString(expanded.error)));
        GetDlgItem(kTargets)->setFocus();
        return;
    }
    m_targets = std::move(targets);
    m_addresses = std::move(expanded.addresses);
    EndDialog(platform::ui::kIdOk);
}
