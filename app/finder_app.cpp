/*
 * Runs the main window modally with the given engine options.
 */
#include "app/finder_app.h"

#include "app/finder_dlg.h"

CFinderApp theApp;

int CFinderApp::InitInstance(const lanlist::EngineOptions& engine) {
    CFinderDlg dialog(engine);
    dialog.DoModal();
    return 0;
}
