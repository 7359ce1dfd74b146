// How the list shows what it found, as painted: rows of one height with their marks inside them,
// a mark of its own for each thing wrong with a converter, each column's text starting at one place,
// every text whole, and a window that grows with its list and keeps its size.

#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <algorithm>
#include <map>

#include "app/finder_dlg.h"
#include "sim/lan_simulator.h"
#include "tests/app/list_fixture.h"
#include "tests/support/modal.h"
#include "tests/support/text_fit.h"

namespace {

using findertest::Converter;
using findertest::FinderListOnTwoLinks;
using testsupport::ProcessEventsUntil;
using testsupport::RunModal;

enum class Mark { kNone, kClash, kUnreachable, kSilent };

// What each converter of FinderMarks is marked with, by the last byte of its MAC.
const std::map<std::uint8_t, Mark> kMarks = {{1, Mark::kNone},        {2, Mark::kClash}, {3, Mark::kClash},
                                             {4, Mark::kUnreachable}, {5, Mark::kNone},  {6, Mark::kSilent},
                                             {7, Mark::kNone}};

// One row as painted: where its mark goes, whether ink is there, and where its first column's
// text begins.
struct PaintedRow {
    int height;
    QImage markRoom;
    bool markInked;
    int textStart;  // in pixels from the cell's left; -1 for no text
};

class ListPainting {
public:
    explicit ListPainting(QTreeWidget& list) : m_list(list), m_image(list.viewport()->grab().toImage()) {}

    PaintedRow Row(QTreeWidgetItem* item) const {
        const QRect cell = m_list.visualRect(m_list.indexFromItem(item, 0));
        const int margin = m_list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &m_list) + 1;
        const QRect mark(cell.left() + margin, cell.top(), m_list.iconSize().width(), cell.height());
        const QRgb background = Pixel(cell.right() - 2, cell.center().y());
        PaintedRow row{cell.height(), Crop(mark), Inked(mark, background), -1};
        // The text's first ink after the mark's room in a marked row, anywhere in the cell otherwise.
        const int from = row.markInked ? mark.right() + 1 : cell.left();
        for (int x = from; x < cell.right() - 2 && row.textStart < 0; ++x)
            if (Inked(QRect(x, cell.top(), 1, cell.height()), background)) row.textStart = x - cell.left();
        return row;
    }

private:
    QRgb Pixel(int x, int y) const {
        const qreal ratio = m_image.devicePixelRatio();
        return m_image.pixel(int(x * ratio), int(y * ratio));
    }
    QImage Crop(const QRect& area) const {
        const qreal ratio = m_image.devicePixelRatio();
        return m_image.copy(QRect(area.topLeft() * ratio, area.size() * ratio));
    }
    bool Inked(const QRect& area, QRgb background) const {
        const QImage part = Crop(area);
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width(); ++x)
                if (part.pixel(x, y) != background) return true;
        return false;
    }

    QTreeWidget& m_list;
    QImage m_image;
};

class FinderMarks : public FinderListOnTwoLinks {
protected:
    // Fine rows between marked ones, whichever way the list is sorted.
    void StartConverters() {
        onA = StartIn(*lanA, "10.77.1.2",
                      {Converter(1, "10.77.1.50", "fine-a"), Converter(2, "10.77.1.60", "twin-a"),
                       Converter(3, "10.77.1.60", "twin-b"), Converter(5, "10.77.1.70", "fine-b"),
                       Converter(6, "10.77.1.80", "quiet")});
        onB = StartIn(*lanB, "198.51.100.2",
                      {Converter(4, "10.20.30.40", "elsewhere"), Converter(7, "198.51.100.9", "fine-c")});
    }
    // Once every converter is listed, the fifth on the first card stops answering.
    void SilenceOne() { onA->SetFaults(4, {.silent = true}); }
    bool AllListed() { return List()->topLevelItemCount() == 7 && RowOf(6) != nullptr; }
    bool AllShown() { return AllListed() && ToolTip(RowOf(6)).contains("Silent"); }

    // Every row as high as every other and as its mark; a mark's ink inside its own row, and one
    // image per kind of mark; each first column's text starting at one place after the mark's room.
    void ExpectRowsReadStraight(const char* when) {
        SCOPED_TRACE(when);
        // Neither a selected row's colours nor the current row's focus frame in the picture.
        List()->clearSelection();
        List()->setCurrentItem(nullptr);
        const ListPainting painting(*List());
        std::map<Mark, QImage> markImages;
        std::vector<int> starts;
        const int height = painting.Row(List()->topLevelItem(0)).height;
        EXPECT_GE(height, List()->iconSize().height());
        for (const auto& [macEnd, mark] : kMarks) {
            SCOPED_TRACE(macEnd);
            const PaintedRow row = painting.Row(RowOf(macEnd));
            EXPECT_EQ(row.height, height);
            EXPECT_EQ(row.markInked, mark != Mark::kNone) << "the mark's room of a row holds someone's ink";
            if (mark != Mark::kNone) {
                const auto [known, added] = markImages.emplace(mark, row.markRoom);
                EXPECT_TRUE(added || known->second == row.markRoom) << "one kind of mark drawn two ways";
            }
            starts.push_back(row.textStart);
        }
        EXPECT_EQ(markImages.size(), 3u);
        for (const auto& [one, image] : markImages)
            for (const auto& [other, otherImage] : markImages)
                EXPECT_TRUE(one == other || image != otherImage) << "two kinds of mark look alike";
        const auto [first, last] = std::minmax_element(starts.begin(), starts.end());
        EXPECT_GE(*first, List()->iconSize().width()) << "a text starts where a mark goes";
        EXPECT_LE(*last - *first, 2) << "the first column's texts start at different places";
        testsupport::ExpectTextsFit(*window.Window());
    }
};

TEST_F(FinderMarks, RowsKeepOneHeightAndTheirMarksAfterSortingAndRefreshing) {
    StartConverters();
    RunModal(
        window,
        [&] {
            ASSERT_TRUE(ProcessEventsUntil([&] { return AllListed(); }, 20000));
            SilenceOne();
            ASSERT_TRUE(ProcessEventsUntil([&] { return AllShown(); }, 20000));
            ExpectRowsReadStraight("as found");
            for (const int column : {0, 2}) {
                ClickHeader(column);
                ExpectRowsReadStraight("sorted");
            }
            EXPECT_TRUE(ToolTip(RowOf(2)).startsWith("Conflict: ")) << ToolTip(RowOf(2)).toStdString();
            EXPECT_TRUE(ToolTip(RowOf(4)).startsWith("Not reachable: ")) << ToolTip(RowOf(4)).toStdString();
            EXPECT_TRUE(ToolTip(RowOf(6)).startsWith("Silent: ")) << ToolTip(RowOf(6)).toStdString();

            onA->SetFaults(4, {});
            window.ExecuteCommand(1003);  // Refresh List
            ASSERT_TRUE(ProcessEventsUntil([&] { return AllListed(); }, 20000));
            SilenceOne();
            ASSERT_TRUE(ProcessEventsUntil([&] { return AllShown(); }, 20000));
            ExpectRowsReadStraight("refreshed");
            window.EndDialog(0);
        },
        120000);
}

// The window grows and shrinks with its list taking the room, can be maximised, and opens again
// at the size it was left at.
TEST_F(FinderMarks, TheWindowGrowsWithItsListAndKeepsItsSize) {
    QSize left;
    RunModal(window, [&] {
        QDialog& shown = *window.Window();
        EXPECT_TRUE(shown.windowFlags() & Qt::WindowMaximizeButtonHint);
        const QSize first = shown.size();
        const QSize list = List()->size();
        const QWidget& client = *List()->parentWidget();
        const QSize room = client.size();
        const QPoint close = window.GetDlgItem(2)->pos();
        // As far as the screen lets it: on a small one the window is as wide as the screen already.
        const QSize screen = shown.screen()->availableGeometry().size() - QSize(40, 60);
        shown.resize((first + QSize(300, 200)).boundedTo(screen));
        ASSERT_TRUE(ProcessEventsUntil([&] { return client.size() != room; }));
        const QSize gained = client.size() - room;
        EXPECT_GE(gained.width(), 0);
        EXPECT_GT(gained.height(), 0);
        EXPECT_EQ(List()->size(), list + gained);
        EXPECT_EQ(window.GetDlgItem(2)->pos(), close) << "Close moved";
        left = shown.size();
        window.EndDialog(0);
    });
    CFinderDlg again;
    RunModal(again, [&] {
        EXPECT_EQ(again.Window()->size(), left);
        again.EndDialog(0);
    });
}

// Nobody answers: the list says so, whole.
TEST_F(FinderMarks, TheEmptyListSaysSoWhole) {
    RunModal(window, [&] {
        ASSERT_TRUE(ProcessEventsUntil(
            [&] { return List()->topLevelItemCount() == 1 && List()->topLevelItem(0)->text(0).startsWith("Nie"); }));
        EXPECT_TRUE(List()->topLevelItem(0)->isFirstColumnSpanned());
        testsupport::ExpectTextsFit(*window.Window());
        window.EndDialog(0);
    });
}

// A converter at an address of this computer cannot be reached there either: its web page would
// be this computer's.
TEST_F(FinderMarks, OpenWebInterfaceAsksForAConverterAtThisComputersAddress) {
    onA = StartIn(*lanA, "10.77.1.2", {Converter(1, "10.77.1.1", "squatter")});
    RunModal(window, [&] {
        ASSERT_TRUE(ProcessEventsUntil([&] { return RowOf(1) != nullptr && !RowOf(1)->icon(0).isNull(); }));
        Select(RowOf(1));
        window.ExecuteCommand(1001);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].contains("10.77.1.1 is an address of this computer")) << boxes[0].toStdString();
        EXPECT_TRUE(boxes[0].contains("Set its IP address")) << boxes[0].toStdString();
        EXPECT_TRUE(urls.empty());
        window.EndDialog(0);
    });
}

}  // namespace
