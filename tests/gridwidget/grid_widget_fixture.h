// A grid with a window made through the installed factory, in a parent window of a known size, with a
// palette whose colours tell the drawn parts apart.
#pragma once

#include "framework/code_page.h"
#include "grid/grid_ctrl.h"
#include "gridwidget/grid_widget.h"
#include "test_access.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

inline std::string Cp(const char* utf8)
{
    // FromUtf8 gives an optional; value() throws when a literal does not fit the code page, so a
    // bad test text cannot pass unnoticed.
    return codepage::FromUtf8(utf8).value();
}

class GridWidgetFixture : public ::testing::Test {
protected:
    // Pixel checks build on this width: with every column at 60, column 2 starts at x = 120.
    static constexpr int kColumnWidth = 60;
    static const QColor kFixed, kLight, kShadow, kGridLine, kEmpty;

    void SetUp() override
    {
        // Has to come before CreateGridWindow, which gets its widget from the installed factory.
        InstallGridWidgetFactory();
        parent = std::make_unique<QWidget>();
        parent->resize(800, 400);
        parent->setWindowTitle(QStringLiteral("Untitled - Trakdex"));
        ASSERT_TRUE(grid.CreateGridWindow(GridRect { 0, 0, 800, 400 }, parent.get(), 103,
                                          WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP));
        widget = GridWidgetOf(grid);
        ASSERT_NE(widget, nullptr);
        // Stands in for the application's handler (the view's operation for typed text).
        widget->SetCommitHandler([this](int row, int column, const std::string& utf8) -> CommitResult {
            const std::optional<std::string> bytes = codepage::FromUtf8(utf8);
            if (!bytes)
                return { CommitVerdict::Refused, "not in the code page" };
            // By now the text fits the code page; a cell that does not take it gives Dropped,
            // which closes the editor, while Refused keeps it open.
            return TestAccess::EditCell(grid, row, column, *bytes) ? CommitVerdict::Stored : CommitVerdict::Dropped;
        });
        // And for its sort, which the view's goes through to the grid's.
        widget->SetHeaderClickHandler([this](int row, int column) { grid.OnHeaderClick(row, column); });
        QPalette pal = widget->palette();
        // Both groups get the same colours, so pixel checks do not depend on whether the test
        // window is active.
        for (auto group : { QPalette::Active, QPalette::Inactive }) {
            pal.setColor(group, QPalette::Button, kFixed);
            pal.setColor(group, QPalette::Light, kLight);
            pal.setColor(group, QPalette::Shadow, kShadow);
            pal.setColor(group, QPalette::Mid, kGridLine);
            pal.setColor(group, QPalette::Window, kEmpty);
            pal.setColor(group, QPalette::ButtonText, Qt::black);
        }
        widget->setPalette(pal);
        parent->show();
    }

    // rows x columns, one fixed row and one fixed column, every column kColumnWidth wide.
    void Shape(int rows, int columns)
    {
        grid.SetRows(rows);
        grid.SetColumns(columns);
        grid.SetFixedRows(1);
        grid.SetFixedColumns(1);
        for (int c = 0; c < columns; ++c) {
            grid.SetColumnPixels(c, kColumnWidth);
            TestAccess::SetCellText(grid, 0, c, "H" + std::to_string(c));
            grid.SetCellState(0, c, CGridCtrl::CellReadOnly);
            grid.SetCellFormat(0, c, CGridCtrl::FormatCentred);
        }
        for (int r = 1; r < rows; ++r) {
            TestAccess::SetCellText(grid, r, 0, std::to_string(r));
            grid.SetCellState(r, 0, CGridCtrl::CellReadOnly);
            // Each data cell holds its own address, such as "5,2", so a test can tell from the
            // text which cell it got.
            for (int c = 1; c < columns; ++c)
                TestAccess::SetCellText(grid, r, c, std::to_string(r) + "," + std::to_string(c));
        }
        grid.Redraw();
        Settle();
    }

    void Settle()
    {
        // Pending events run first, then the layout is brought up to date at once, so cell
        // rectangles and scroll positions can be read right after.
        QCoreApplication::processEvents();
        widget->Relayout();
    }

    QImage Shot()
    {
        Settle();
        // The image covers the viewport only, so CellRect coordinates serve as pixel positions in
        // it.
        return widget->viewport()->grab().toImage();
    }

    // The cell has to be on screen: a hidden row has an empty rectangle, whose centre is no place
    // to click.
    QPoint CellCentre(int row, int column) { return widget->CellRect(row, column).center(); }

    // Declared before the grid and so destroyed after it: the grid takes its widget away while the
    // parent still exists.
    std::unique_ptr<QWidget> parent;
    CGridCtrl grid;
    // Not owned here; it is set in SetUp and dangles once the grid or the parent is gone.
    CGridWidget* widget = nullptr;
};

inline const QColor GridWidgetFixture::kFixed { 200, 220, 240 };
inline const QColor GridWidgetFixture::kLight { 255, 255, 255 };
// Its channels add up to 160, which counts as dark where tests look for text below 300, so areas
// searched for ink must leave the shadow edges out.
inline const QColor GridWidgetFixture::kShadow { 20, 20, 120 };
inline const QColor GridWidgetFixture::kGridLine { 150, 150, 150 };
inline const QColor GridWidgetFixture::kEmpty { 90, 90, 90 };
