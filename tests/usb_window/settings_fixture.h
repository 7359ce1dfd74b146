#pragma once
// The Configuration via USB window's settings as the user reaches them: the lists picked from
// their popups, the File menu, and the files it saves and loads.

#include <QAbstractItemView>
#include <QAction>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/ui/combo_box_widget.h"
#include "platform/ui/ip_address_field.h"
#include "tests/usb_window/window_fixture.h"

class UsbWindowSettingsTest : public UsbWindowTest {
public:
    void SetUp() override {
        UsbWindowTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        platform::ui::SetFileDialogHandler(
            [this](platform::ui::FileDialogKind, const QString&, const QString&) -> std::optional<QString> {
                ++m_fileDialogs;
                return m_chosen;
            });
    }

    std::string PathOf(const char* name) const { return m_dir.filePath(name).toStdString(); }
    static std::string ReadFile(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    // File > item, as the user picks it from the window's menu bar.
    void Menu(const char* item) const {
        for (QAction* action : Window()->findChild<QMenuBar*>()->findChildren<QAction*>())
            if (QString(action->text()).remove(u'&') == item) {
                ASSERT_TRUE(action->isEnabled()) << item << " is disabled";
                action->trigger();
                return;
            }
        FAIL() << "no menu item " << item;
    }
    void LoadFromFile(const std::string& bytes) {
        m_chosen = QString::fromStdString(PathOf("chosen.txt"));
        std::ofstream(m_chosen->toStdString(), std::ios::binary) << bytes;
        Menu("Load from file");
    }
    std::string SaveToFile() {
        m_chosen = QString::fromStdString(PathOf("saved.txt"));
        std::remove(m_chosen->toStdString().c_str());
        Menu("Save to file");
        return ReadFile(m_chosen->toStdString());
    }

    QWidget* Window() const { return m_window.GetDlgItem(kIdStatus)->window(); }
    platform::ui::ComboBoxWidget* List(int id) const {
        return qobject_cast<platform::ui::ComboBoxWidget*>(m_window.GetDlgItem(id));
    }
    platform::ui::IpAddressField* Address(int id) const {
        return qobject_cast<platform::ui::IpAddressField*>(m_window.GetDlgItem(id));
    }
    QString Shown(int id) const { return List(id)->currentText(); }
    int Selected(int id) const { return List(id)->SelectedPosition(); }

    // The window must be the active one for clicks to move the focus, as a window manager makes
    // it when the user clicks into it; the progress panel and message boxes take that away.
    void Activate() const {
        Window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window()));
    }
    // A click into the list's edit field, and one into the first address field: the focus comes
    // and goes as the user's mouse moves it.
    void ClickIntoAndOut(int listId) const {
        Activate();
        QTest::mouseClick(List(listId)->lineEdit(), Qt::LeftButton);
        ASSERT_TRUE(List(listId)->lineEdit()->hasFocus());
        QTest::mouseClick(Address(kIdIpAddress)->Field(0), Qt::LeftButton);
        ASSERT_FALSE(List(listId)->lineEdit()->hasFocus());
    }
    // The user opens the list and clicks the entry.
    void Pick(int listId, int position) const {
        platform::ui::ComboBoxWidget* list = List(listId);
        list->showPopup();
        QAbstractItemView* view = list->view();
        ASSERT_TRUE(testsupport::ProcessEventsUntil([view] { return view->isVisible(); }));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(position, 0)).center());
        ASSERT_EQ(Selected(listId), position);
    }

    QTemporaryDir m_dir;
    std::optional<QString> m_chosen;
    int m_fileDialogs = 0;
};
