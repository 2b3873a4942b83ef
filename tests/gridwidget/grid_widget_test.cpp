#include "grid_widget_fixture.h"

#include "gridwidget/grid_painter.h"
#include "gridwidget/qt_text_metrics.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <utility>
#include <vector>

namespace {

bool Dark(const QColor& c)
{
    return c.red() + c.green() + c.blue() < 300;
}

// The horizontal extent of dark (text) pixels inside a rectangle of the image.
struct Ink {
    int left = INT_MAX, right = -1;
    bool Any() const { return right >= 0; }
    double Centre() const { return (left + right) / 2.0; }
    int Width() const { return right - left + 1; }
};

Ink InkIn(const QImage& image, const QRect& area)
{
    Ink ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (Dark(image.pixelColor(x, y))) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
            }
    return ink;
}

}   // namespace

// ---- Column-group bands

class GroupBandTest : public GridWidgetFixture {
protected:
    void SetUp() override
    {
        GridWidgetFixture::SetUp();
        Shape(10, 20);   // wider than the window: it scrolls sideways
        const int group[] = { 2, 3, 4 };
        grid.AddColumnGroup(group, 3, "Grp");
        Settle();
    }
};

TEST_F(GroupBandTest, HeaderOf28PixelsSplitsAt13)
{
    grid.SetRowPixels(0, 28);
    const QImage img = Shot();
    // Band: columns 2..4 (x 120..299), y 0..13; the cells' own drawing y 14..27.
    EXPECT_EQ(img.pixelColor(200, 0), kLight);     // band top edge
    EXPECT_EQ(img.pixelColor(120, 6), kLight);     // band left edge
    EXPECT_EQ(img.pixelColor(299, 6), kShadow);    // band right edge
    EXPECT_EQ(img.pixelColor(200, 13), kShadow);   // band bottom edge
    EXPECT_EQ(img.pixelColor(125, 3), kFixed);     // not filled: the fixed background shows
    EXPECT_EQ(img.pixelColor(179, 6), kFixed);     // no cell edge or grid line cuts through the band
    EXPECT_EQ(img.pixelColor(200, 14), kLight);    // top edge of the cell's own part
    EXPECT_EQ(img.pixelColor(200, 27), kShadow);   // its bottom edge
    EXPECT_EQ(img.pixelColor(179, 20), kShadow);   // column 2's own right edge below the band
    // An ungrouped header cell keeps its whole height.
    EXPECT_EQ(img.pixelColor(90, 0), kLight);
    EXPECT_EQ(img.pixelColor(90, 13), kFixed);
    // Grid lines of the scrolled area start below the header.
    EXPECT_EQ(img.pixelColor(179, 28), kGridLine);

    // The title, centred in the band, in the base font.
    const Ink ink = InkIn(img, QRect(QPoint(121, 1), QPoint(298, 12)));
    ASSERT_TRUE(ink.Any());
    EXPECT_NEAR(ink.Centre(), (120 + 299) / 2.0, 2.0);
    EXPECT_LE(ink.Width(), QFontMetrics(widget->font()).horizontalAdvance(QStringLiteral("Grp")) + 1);
}

TEST_F(GroupBandTest, HeaderOf27PixelsLeavesRow13ToTheBackground)
{
    grid.SetRowPixels(0, 27);
    const QImage img = Shot();
    EXPECT_EQ(img.pixelColor(200, 0), kLight);
    EXPECT_EQ(img.pixelColor(200, 12), kShadow);   // band bottom
    for (int x : { 121, 150, 179, 180, 250, 298 })
        EXPECT_EQ(img.pixelColor(x, 13), kFixed) << "x=" << x;   // neither band nor cell
    EXPECT_EQ(img.pixelColor(200, 14), kLight);    // the cell's own part starts at 14
    EXPECT_EQ(img.pixelColor(200, 26), kShadow);
}

TEST_F(GroupBandTest, GroupScrolledPartlyOutStartsAtTheScrollingEdge)
{
    grid.SetRowPixels(0, 28);
    const Ink full = InkIn(Shot(), QRect(QPoint(121, 1), QPoint(298, 12)));
    widget->ScrollTo(1, 3);   // columns 3 and 4 of the group in view, from x = 60
    ASSERT_EQ(widget->FirstScrolledColumn(), 3);
    const QImage img = Shot();
    EXPECT_EQ(img.pixelColor(59, 6), kShadow);   // the fixed column's own right edge
    EXPECT_EQ(img.pixelColor(60, 6), kLight);    // band left edge at the scrolling edge
    EXPECT_EQ(img.pixelColor(100, 0), kLight);
    EXPECT_EQ(img.pixelColor(179, 6), kShadow);  // band right edge at column 4
    EXPECT_EQ(img.pixelColor(100, 13), kShadow);
    // The whole title, centred in the visible band.
    const Ink ink = InkIn(img, QRect(QPoint(61, 1), QPoint(178, 12)));
    ASSERT_TRUE(ink.Any());
    EXPECT_NEAR(ink.Centre(), (60 + 179) / 2.0, 2.0);
    EXPECT_EQ(ink.Width(), full.Width());
}

TEST_F(GroupBandTest, EdgeColoursFollowThePalette)
{
    grid.SetRowPixels(0, 28);
    QPalette pal = widget->palette();
    const QColor light(250, 240, 10), shadow(120, 10, 10);
    pal.setColor(QPalette::Light, light);
    pal.setColor(QPalette::Shadow, shadow);
    widget->setPalette(pal);
    const QImage img = Shot();
    EXPECT_EQ(img.pixelColor(200, 0), light);
    EXPECT_EQ(img.pixelColor(120, 6), light);
    EXPECT_EQ(img.pixelColor(299, 6), shadow);
    EXPECT_EQ(img.pixelColor(200, 13), shadow);
}

// Which band a header cell draws: the first group listing the column wins; groups without columns and
// cleared groups draw none; declaring the same groups again changes nothing.
TEST_F(GroupBandTest, BandOfEachHeaderCell)
{
    grid.SetRowPixels(0, 28);
    const int empty[] = { 0 };
    grid.AddColumnGroup(empty, 0, "Empty");
    const int second[] = { 4, 5 };
    grid.AddColumnGroup(second, 2, "Second");
    Settle();
    const QRect first(QPoint(120, 0), QPoint(299, 13));
    const QRect later(QPoint(240, 0), QPoint(359, 13));
    struct Case {
        int column;
        QRect band;
        const char* title;
    };
    const std::vector<Case> cases = {
        { 1, QRect(), "" }, { 2, first, "Grp" }, { 3, first, "Grp" }, { 4, first, "Grp" }, { 5, later, "Second" }, { 6, QRect(), "" },
    };
    auto check = [&](const char* when) {
        GridGeometry geo;
        geo.Rebuild(grid);
        const GridView current(geo, widget->FirstScrolledRow(), widget->FirstScrolledColumn());
        for (const Case& c : cases) {
            QString title;
            const QRect band = GroupBandRect(grid, current, 0, c.column, current.CellRect(0, c.column), &title);
            EXPECT_EQ(band, c.band) << when << " column " << c.column;
            if (!c.band.isNull()) {
                EXPECT_EQ(title, QString::fromUtf8(c.title)) << when << " column " << c.column;
            }
        }
    };
    check("first declaration");
    const int group[] = { 2, 3, 4 };
    grid.AddColumnGroup(group, 3, "Grp");
    grid.AddColumnGroup(second, 2, "Second");
    check("declared again");

    const QImage before = Shot();
    grid.ClearGrid();
    Shape(10, 20);
    grid.SetRowPixels(0, 28);
    const QImage after = Shot();
    EXPECT_EQ(after.pixelColor(200, 0), kLight);   // the cell's own top edge, whole height again
    EXPECT_EQ(after.pixelColor(200, 13), kFixed);
    EXPECT_EQ(after.pixelColor(200, 14), kFixed);
    EXPECT_NE(before.pixelColor(200, 13), after.pixelColor(200, 13));
}

// ---- Editing

class GridEditTest : public GridWidgetFixture {
protected:
    void SetUp() override
    {
        GridWidgetFixture::SetUp();
        Shape(20, 6);
        grid.AllowEditing(true);
        grid.SetRowSelectMode(true);
        QApplication::setActiveWindow(parent.get());
        widget->setFocus();
    }
    void DoubleClick(int row, int column)
    {
        QTest::mouseDClick(widget->viewport(), Qt::LeftButton, {}, CellCentre(row, column));
    }
    void Click(int row, int column, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(widget->viewport(), Qt::LeftButton, modifiers, CellCentre(row, column));
    }
};

TEST_F(GridEditTest, ReadOnlyAndHeaderCellsNeverOpenAnEditor)
{
    grid.SetCellState(3, 2, CGridCtrl::CellReadOnly);
    DoubleClick(3, 0);   // column 0 of a data row is read-only
    EXPECT_FALSE(widget->IsEditing());
    DoubleClick(0, 2);   // header
    EXPECT_FALSE(widget->IsEditing());
    DoubleClick(3, 2);   // a read-only data cell
    EXPECT_FALSE(widget->IsEditing());
    QTest::keyClick(widget, Qt::Key_F2);
    EXPECT_FALSE(widget->IsEditing());
    QTest::keyClick(widget, Qt::Key_X);
    EXPECT_FALSE(widget->IsEditing());
    EXPECT_EQ(grid.GetCellText(3, 2), "3,2");
    EXPECT_FALSE(widget->OpenEditor(0, 3));
    EXPECT_FALSE(widget->OpenEditor(3, 0));
}

TEST_F(GridEditTest, DoubleClickEditsAndEnterCommits)
{
    DoubleClick(4, 3);
    ASSERT_TRUE(widget->IsEditing());
    EXPECT_EQ(widget->EditRow(), 4);
    EXPECT_EQ(widget->EditColumn(), 3);
    QLineEdit* editor = widget->Editor();
    EXPECT_EQ(editor->text(), QStringLiteral("4,3"));
    EXPECT_EQ(editor->geometry(), widget->CellRect(4, 3).adjusted(0, 0, -1, -1));
    editor->selectAll();
    QTest::keyClicks(editor, "new");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(widget->IsEditing());
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(grid.GetCellText(4, 3), "new");
}

TEST_F(GridEditTest, EscapeCancels)
{
    DoubleClick(4, 3);
    ASSERT_TRUE(widget->IsEditing());
    QTest::keyClicks(widget->Editor(), "zzz");
    QTest::keyClick(widget->Editor(), Qt::Key_Escape);
    EXPECT_FALSE(widget->IsEditing());
    EXPECT_EQ(grid.GetCellText(4, 3), "4,3");
}

TEST_F(GridEditTest, TypingStartsTheEditorWithTheTypedCharacter)
{
    Click(5, 2);
    ASSERT_EQ(grid.GetFocusRow(), 5);
    ASSERT_EQ(grid.GetFocusColumn(), 2);
    QTest::keyClick(widget, Qt::Key_Q);
    ASSERT_TRUE(widget->IsEditing());
    EXPECT_EQ(widget->Editor()->text(), QStringLiteral("q"));
    QTest::keyClicks(widget->Editor(), "rs");
    QTest::keyClick(widget->Editor(), Qt::Key_Enter);
    EXPECT_EQ(grid.GetCellText(5, 2), "qrs");
}

TEST_F(GridEditTest, F2EditsTheFocusCellAndCommitEditorStoresTheText)
{
    Click(6, 4);
    QTest::keyClick(widget, Qt::Key_F2);
    ASSERT_TRUE(widget->IsEditing());
    EXPECT_EQ(widget->Editor()->text(), QStringLiteral("6,4"));
    widget->Editor()->setText(QString::fromUtf8("한글 제목"));
    EXPECT_TRUE(widget->CommitEditor());
    EXPECT_FALSE(widget->IsEditing());
    EXPECT_EQ(grid.GetCellText(6, 4), Cp("한글 제목"));
    EXPECT_TRUE(widget->CommitEditor());   // nothing open: nothing to do
}

TEST_F(GridEditTest, TextOutsideTheCodePageIsRefusedAndStaysInTheEditor)
{
    QSignalSpy refused(widget, &CGridWidget::editRefused);
    DoubleClick(4, 3);
    ASSERT_TRUE(widget->IsEditing());
    widget->Editor()->setText(QString::fromUtf8("a\u0E01b"));   // a Thai letter: not in CP949
    QTest::keyClick(widget->Editor(), Qt::Key_Return);
    EXPECT_TRUE(widget->IsEditing());
    EXPECT_EQ(widget->Editor()->text(), QString::fromUtf8("a\u0E01b"));
    EXPECT_EQ(grid.GetCellText(4, 3), "4,3");
    EXPECT_EQ(refused.count(), 1);
    EXPECT_FALSE(widget->CommitEditor());
    EXPECT_TRUE(widget->IsEditing());

    // A click elsewhere does not lose the text either.
    Click(8, 2);
    EXPECT_TRUE(widget->IsEditing());
    EXPECT_EQ(widget->EditRow(), 4);

    widget->Editor()->setText(QString::fromUtf8("ab"));
    QTest::keyClick(widget->Editor(), Qt::Key_Return);
    EXPECT_FALSE(widget->IsEditing());
    EXPECT_EQ(grid.GetCellText(4, 3), "ab");
}

TEST_F(GridEditTest, WithoutACommitHandlerTheGridIsShownOnly)
{
    widget->SetCommitHandler({});
    DoubleClick(4, 3);
    EXPECT_FALSE(widget->IsEditing());
    Click(5, 2);
    QTest::keyClick(widget, Qt::Key_Q);
    QTest::keyClick(widget, Qt::Key_F2);
    EXPECT_FALSE(widget->IsEditing());
    EXPECT_EQ(grid.GetCellText(5, 2), "5,2");
}

TEST_F(GridEditTest, TheHandlerDecidesWhatACommitStores)
{
    // The handler is asked once per commit with the cell and the typed text; a cell that takes no text
    // closes the editor and drops the text.
    std::vector<std::string> asked;
    widget->SetCommitHandler([&](int row, int column, const std::string& utf8) {
        asked.push_back(std::to_string(row) + "," + std::to_string(column) + ":" + utf8);
        return CommitVerdict::Dropped;
    });
    DoubleClick(4, 3);
    ASSERT_TRUE(widget->IsEditing());
    widget->Editor()->setText(QString::fromUtf8("새"));
    QTest::keyClick(widget->Editor(), Qt::Key_Return);
    EXPECT_FALSE(widget->IsEditing());
    EXPECT_EQ(grid.GetCellText(4, 3), "4,3");
    EXPECT_EQ(asked, std::vector<std::string> { "4,3:새" });
}

TEST_F(GridEditTest, InputMethodCommitOpensTheEditorWithItsText)
{
    Click(7, 3);
    QInputMethodEvent first;
    first.setCommitString(QString::fromUtf8("한"));
    QApplication::sendEvent(widget, &first);
    ASSERT_TRUE(widget->IsEditing());
    EXPECT_EQ(widget->Editor()->text(), QString::fromUtf8("한"));
    QInputMethodEvent second;
    second.setCommitString(QString::fromUtf8("글"));
    QApplication::sendEvent(widget->Editor(), &second);
    QTest::keyClick(widget->Editor(), Qt::Key_Return);
    EXPECT_EQ(grid.GetCellText(7, 3), Cp("한글"));
}

TEST_F(GridEditTest, CompositionStartedWithoutAnEditorKeepsItsFirstCharacter)
{
    Click(7, 3);
    // The composition begins while the grid has the focus; it goes on in the editor.
    QInputMethodEvent preedit(QString::fromUtf8("ㅎ"), { { QInputMethodEvent::Cursor, 1, 1, QVariant() } });
    QApplication::sendEvent(widget, &preedit);
    ASSERT_TRUE(widget->IsEditing());
    QInputMethodEvent more(QString::fromUtf8("하"), { { QInputMethodEvent::Cursor, 1, 1, QVariant() } });
    QApplication::sendEvent(widget, &more);
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("한"));
    QApplication::sendEvent(widget, &commit);
    EXPECT_EQ(widget->Editor()->text(), QString::fromUtf8("한"));
    EXPECT_TRUE(widget->CommitEditor());
    EXPECT_EQ(grid.GetCellText(7, 3), Cp("한"));
}

TEST_F(GridEditTest, InputMethodOnAReadOnlyCellIsIgnored)
{
    Click(7, 0);
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("한"));
    QApplication::sendEvent(widget, &commit);
    EXPECT_FALSE(widget->IsEditing());
    EXPECT_EQ(grid.GetCellText(7, 0), "7");
}

TEST_F(GridEditTest, FocusLeavingTheEditorCommits)
{
    auto* other = new QLineEdit(parent.get());
    other->setGeometry(0, 380, 100, 20);
    other->show();
    DoubleClick(4, 3);
    ASSERT_TRUE(widget->IsEditing());
    ASSERT_TRUE(widget->Editor()->hasFocus());
    widget->Editor()->setText(QStringLiteral("kept"));
    other->setFocus();
    EXPECT_FALSE(widget->IsEditing());
    EXPECT_EQ(grid.GetCellText(4, 3), "kept");
}

TEST_F(GridEditTest, ArrowInTheEditorCommitsAndMoves)
{
    DoubleClick(4, 3);
    widget->Editor()->setText(QStringLiteral("down"));
    QTest::keyClick(widget->Editor(), Qt::Key_Down);
    EXPECT_FALSE(widget->IsEditing());
    EXPECT_EQ(grid.GetCellText(4, 3), "down");
    EXPECT_EQ(grid.GetFocusRow(), 5);
    EXPECT_EQ(grid.GetFocusColumn(), 3);
}

TEST_F(GridEditTest, ScrollingTheCellOutOfSightCommits)
{
    grid.SetRows(200);
    Settle();
    DoubleClick(2, 3);
    widget->Editor()->setText(QStringLiteral("scrolled"));
    widget->ScrollTo(50, 1);
    EXPECT_FALSE(widget->IsEditing());
    EXPECT_EQ(grid.GetCellText(2, 3), "scrolled");
    EXPECT_TRUE(widget->hasFocus());

    // Text the code page cannot hold waits, hidden, until its cell comes back.
    widget->ScrollTo(1, 1);
    DoubleClick(2, 3);
    widget->Editor()->setText(QString::fromUtf8("\u0E01"));
    widget->ScrollTo(50, 1);
    EXPECT_TRUE(widget->IsEditing());
    EXPECT_TRUE(widget->Editor()->isHidden());
    EXPECT_TRUE(widget->hasFocus());
    widget->ScrollTo(1, 1);
    EXPECT_FALSE(widget->Editor()->isHidden());
    EXPECT_EQ(widget->Editor()->text(), QString::fromUtf8("\u0E01"));
    EXPECT_EQ(grid.GetCellText(2, 3), "scrolled");
}

// ---- Selection, keyboard, scrolling

using Rows = std::vector<int>;
using Block = std::optional<CellBlock>;

TEST_F(GridEditTest, AClickOrAKeySelectsOneCellAndTheRowNumbersWholeRows)
{
    Click(3, 4);
    EXPECT_EQ(grid.SelectedBlock(), (Block { { 3, 4, 1, 1 } }));
    EXPECT_TRUE(grid.SelectedRows().empty());
    Click(3, 0);
    EXPECT_EQ(grid.SelectedRows(), (Rows { 3 }));
    Click(5, 0, Qt::ShiftModifier);
    EXPECT_EQ(grid.SelectedRows(), (Rows { 3, 4, 5 }));
    EXPECT_EQ(grid.GetFocusRow(), 5);

    struct Step {
        int key;
        Qt::KeyboardModifiers modifiers;
        int row, column;
    };
    Click(5, 2);
    const std::vector<Step> steps = {
        { Qt::Key_Down, {}, 6, 2 },      { Qt::Key_Right, {}, 6, 3 },     { Qt::Key_Up, {}, 5, 3 },
        { Qt::Key_Home, {}, 5, 1 },      { Qt::Key_Left, {}, 5, 1 },      { Qt::Key_End, {}, 5, 5 },
        { Qt::Key_End, Qt::ControlModifier, 19, 5 }, { Qt::Key_Down, {}, 19, 5 },
        { Qt::Key_Home, Qt::ControlModifier, 1, 1 }, { Qt::Key_Up, {}, 1, 1 },
    };
    for (const Step& s : steps) {
        QTest::keyClick(widget, Qt::Key(s.key), s.modifiers);
        EXPECT_EQ(grid.GetFocusRow(), s.row) << "key " << s.key;
        EXPECT_EQ(grid.GetFocusColumn(), s.column) << "key " << s.key;
        EXPECT_EQ(grid.SelectedBlock(), (Block { { s.row, s.column, 1, 1 } })) << "key " << s.key;
    }
    // On the row numbers the keys go on selecting whole rows.
    Click(5, 0);
    QTest::keyClick(widget, Qt::Key_Down);
    EXPECT_EQ(grid.SelectedRows(), (Rows { 6 }));
    QTest::keyClick(widget, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(grid.SelectedRows(), (Rows { 6, 7 }));
    EXPECT_EQ(grid.GetFocusColumn(), 0);
}

// Shift with a click, an arrow, a page key or Ctrl+Home/End extends a block from its anchor; Ctrl with a
// click or an arrow adds whole rows, as Shift does on the row numbers.
TEST_F(GridEditTest, ShiftExtendsABlockAndCtrlAddsWholeRows)
{
    struct Step {
        const char* what;
        std::function<void()> act;
        CellBlock block;
        CellPos anchor;
    };
    const int page = std::max(widget->verticalScrollBar()->pageStep(), 1);
    const CellPos first { 2, 2 };
    const std::vector<Step> steps = {
        { "a click", [&] { Click(2, 2); }, { 2, 2, 1, 1 }, first },
        { "Shift+Down twice", [&] { for (int i = 0; i < 2; ++i) QTest::keyClick(widget, Qt::Key_Down, Qt::ShiftModifier); }, { 2, 2, 3, 1 }, first },
        { "Shift+Right", [&] { QTest::keyClick(widget, Qt::Key_Right, Qt::ShiftModifier); }, { 2, 2, 3, 2 }, first },
        { "Shift with a click", [&] { Click(6, 4, Qt::ShiftModifier); }, { 2, 2, 5, 3 }, first },
        { "Shift with a click above and left of the anchor", [&] { Click(1, 1, Qt::ShiftModifier); }, { 1, 1, 2, 2 }, first },
        { "Shift+Ctrl+End", [&] { QTest::keyClick(widget, Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier); }, { 2, 2, 18, 4 }, first },
        { "Shift+Ctrl+Home", [&] { QTest::keyClick(widget, Qt::Key_Home, Qt::ShiftModifier | Qt::ControlModifier); }, { 1, 1, 2, 2 }, first },
        { "Shift+Page Down", [&] { QTest::keyClick(widget, Qt::Key_PageDown, Qt::ShiftModifier); }, { 2, 1, page, 2 }, first },
        { "a click starts again", [&] { Click(5, 3); }, { 5, 3, 1, 1 }, { 5, 3 } },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(grid.SelectedBlock(), Block { s.block });
        EXPECT_EQ((CellPos { grid.GetAnchorRow(), grid.GetAnchorColumn() }), s.anchor);
    }

    widget->ScrollTo(1, 1);
    Click(2, 0);
    QTest::keyClick(widget, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(widget, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(grid.SelectedRows(), (Rows { 2, 3, 4 }));
    Click(7, 2, Qt::ControlModifier);   // a separate row joins
    EXPECT_EQ(grid.SelectedRows(), (Rows { 2, 3, 4, 7 }));
    EXPECT_EQ(grid.GetFocusRow(), 7);
    QTest::keyClick(widget, Qt::Key_Down, Qt::ControlModifier);   // Ctrl with an arrow adds the next row
    EXPECT_EQ(grid.SelectedRows(), (Rows { 2, 3, 4, 7, 8 }));
    Click(3, 2, Qt::ControlModifier);   // and Ctrl with a click on a selected row takes it out
    EXPECT_EQ(grid.SelectedRows(), (Rows { 2, 4, 7, 8 }));
    Click(10, 2, Qt::ControlModifier | Qt::ShiftModifier);   // Ctrl+Shift adds the rows from the last one
    EXPECT_EQ(grid.SelectedRows(), (Rows { 2, 3, 4, 5, 6, 7, 8, 9, 10 }));
    Click(5, 0);   // a plain click starts again
    EXPECT_EQ(grid.SelectedRows(), (Rows { 5 }));
    Click(6, 3);
    Click(8, 3, Qt::ControlModifier);   // Ctrl with a click after a block: rows from then on
    EXPECT_EQ(grid.SelectedRows(), (Rows { 8 }));
}

TEST_F(GridEditTest, DraggingOverCellsSelectsTheBlockUnderThePointer)
{
    auto move = [&](const QPoint& pos) {
        QMouseEvent event(QEvent::MouseMove, pos, widget->viewport()->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget->viewport(), &event);
    };
    QTest::mousePress(widget->viewport(), Qt::LeftButton, {}, CellCentre(2, 2));
    move(CellCentre(3, 3));
    move(CellCentre(4, 4));
    EXPECT_EQ(grid.SelectedBlock(), (Block { { 2, 2, 3, 3 } }));
    move(CellCentre(3, 1));   // back over the anchor and left of it
    EXPECT_EQ(grid.SelectedBlock(), (Block { { 2, 1, 2, 2 } }));
    move(CellCentre(3, 0));   // over the row numbers: the first data column
    EXPECT_EQ(grid.SelectedBlock(), (Block { { 2, 1, 2, 2 } }));
    // Past the bottom edge the rows scroll into view, one at a time.
    const int firstBefore = widget->FirstScrolledRow();
    for (int i = 0; i < 30; ++i)
        move(QPoint(CellCentre(2, 2).x(), widget->viewport()->height() + 20));
    QTest::mouseRelease(widget->viewport(), Qt::LeftButton, {}, QPoint(CellCentre(2, 2).x(), widget->viewport()->height() - 1));
    EXPECT_EQ(grid.SelectedBlock(), (Block { { 2, 2, 18, 1 } }));
    EXPECT_GT(widget->FirstScrolledRow(), firstBefore);
    // After the release a move selects nothing.
    move(CellCentre(5, 4));
    EXPECT_EQ(grid.SelectedBlock(), (Block { { 2, 2, 18, 1 } }));
    // The block is drawn as one: its cells in the selection colour, the cells around it as they were.
    widget->ScrollTo(1, 1);
    Click(2, 2);
    Click(3, 3, Qt::ShiftModifier);
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Active, QPalette::Highlight, QColor(10, 200, 30));
    pal.setColor(QPalette::Inactive, QPalette::Highlight, QColor(10, 200, 30));
    pal.setColor(QPalette::Active, QPalette::Base, QColor(250, 250, 250));
    pal.setColor(QPalette::Inactive, QPalette::Base, QColor(250, 250, 250));
    widget->setPalette(pal);
    const QImage img = Shot();
    auto colourIn = [&](int row, int column) { return img.pixelColor(widget->CellRect(row, column).topLeft() + QPoint(2, 2)); };
    for (auto [row, column] : { std::pair { 2, 2 }, { 2, 3 }, { 3, 2 }, { 3, 3 } })
        EXPECT_EQ(colourIn(row, column), QColor(10, 200, 30)) << row << "," << column;
    for (auto [row, column] : { std::pair { 1, 2 }, { 2, 1 }, { 2, 4 }, { 4, 3 } })
        EXPECT_EQ(colourIn(row, column), QColor(250, 250, 250)) << row << "," << column;
    // A drag over the row numbers selects whole rows, as ever.
    widget->ScrollTo(1, 1);
    QTest::mousePress(widget->viewport(), Qt::LeftButton, {}, CellCentre(3, 0));
    move(CellCentre(5, 0));
    QTest::mouseRelease(widget->viewport(), Qt::LeftButton, {}, CellCentre(5, 0));
    EXPECT_EQ(grid.SelectedRows(), (Rows { 3, 4, 5 }));
}

TEST_F(GridEditTest, AFocusMovedFromOutsideAnchorsTheNextShiftSelection)
{
    // Each way the focus moves without the widget (find, a line of the check's list, undo, the view's
    // focus operation) sets the focus; Shift then extends from there.
    const std::vector<std::pair<const char*, std::function<void()>>> extensions = {
        { "Shift+Down", [&] { QTest::keyClick(widget, Qt::Key_Down, Qt::ShiftModifier); } },
        { "Shift with a click", [&] { Click(13, 2, Qt::ShiftModifier); } },
    };
    for (const auto& [what, extend] : extensions) {
        SCOPED_TRACE(what);
        Click(2, 2);
        QTest::keyClick(widget, Qt::Key_Down, Qt::ShiftModifier);
        ASSERT_EQ(grid.SelectedBlock(), (Block { { 2, 2, 2, 1 } }));

        grid.SetFocusCell(12, 2);
        grid.SelectBlock(12, 2, 12, 2);
        extend();
        EXPECT_EQ(grid.SelectedBlock(), (Block { { 12, 2, 2, 1 } }));
        EXPECT_EQ(grid.GetFocusRow(), 13);
    }
    // A sort forgets the anchor with the focus: Shift with a click then starts at the clicked cell.
    grid.AllowHeaderSort(true);
    Click(2, 2);
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, CellCentre(0, 3));
    ASSERT_EQ(grid.GetSortColumn(), 3);
    Click(5, 2, Qt::ShiftModifier);
    EXPECT_EQ(grid.SelectedBlock(), (Block { { 5, 2, 1, 1 } }));
}

TEST_F(GridEditTest, KeepsTheFocusRowInViewAndPagesByWholeScreens)
{
    grid.SetRows(500);
    Settle();
    Click(1, 1);
    const int viewportHeight = widget->viewport()->height();
    QTest::keyClick(widget, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid.GetFocusRow(), 499);
    QRect last = widget->CellRect(499, 5);
    EXPECT_LE(last.bottom(), viewportHeight - 1);
    EXPECT_GE(last.top(), widget->CellRect(0, 0).bottom() + 1);

    QTest::keyClick(widget, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(widget->FirstScrolledRow(), 1);
    const int perPage = (viewportHeight - grid.GetRowPixels(0)) / grid.GetRowPixels(1);
    QTest::keyClick(widget, Qt::Key_PageDown);
    EXPECT_EQ(grid.GetFocusRow(), 1 + perPage);
    EXPECT_EQ(widget->FirstScrolledRow(), 1 + perPage);
    QTest::keyClick(widget, Qt::Key_PageUp);
    EXPECT_EQ(grid.GetFocusRow(), 1);
    EXPECT_EQ(widget->FirstScrolledRow(), 1);

    // The furthest scroll still fills the view with the last rows.
    widget->ScrollTo(10000, 1);
    EXPECT_EQ(widget->verticalScrollBar()->value(), widget->verticalScrollBar()->maximum());
    EXPECT_LE(widget->CellRect(499, 1).bottom(), viewportHeight - 1);
    EXPECT_GT(widget->CellRect(499, 1).bottom() + grid.GetRowPixels(1), viewportHeight - 1);
}

TEST_F(GridEditTest, HeaderClickSortsAndRepaints)
{
    grid.AllowHeaderSort(true);
    const std::vector<std::string> texts = { "b", "10", "9", "a", "", "\xB0\xA1" };
    grid.SetRows(static_cast<int>(texts.size()) + 1);
    for (std::size_t i = 0; i < texts.size(); ++i)
        TestAccess::SetCellText(grid, static_cast<int>(i) + 1, 2, texts[i]);
    Settle();
    const QImage before = Shot();
    auto column = [&] {
        std::vector<std::string> out;
        for (int r = 1; r < grid.GetRows(); ++r)
            out.push_back(grid.GetCellText(r, 2));
        return out;
    };
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, CellCentre(0, 2));
    EXPECT_EQ(column(), (std::vector<std::string> { "", "10", "9", "a", "b", "\xB0\xA1" }));
    const QImage after = Shot();
    EXPECT_NE(before, after);
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, CellCentre(0, 2));
    EXPECT_EQ(column(), (std::vector<std::string> { "\xB0\xA1", "b", "a", "9", "10", "" }));

    // A press on one header and a release on another sorts nothing.
    QTest::mousePress(widget->viewport(), Qt::LeftButton, {}, CellCentre(0, 2));
    QTest::mouseRelease(widget->viewport(), Qt::LeftButton, {}, CellCentre(0, 3));
    EXPECT_EQ(grid.GetSortColumn(), 2);
    EXPECT_EQ(column(), (std::vector<std::string> { "\xB0\xA1", "b", "a", "9", "10", "" }));

    // The sort is the owner's: without its handler a click sorts nothing.
    widget->SetHeaderClickHandler({});
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, CellCentre(0, 2));
    EXPECT_FALSE(grid.IsSortAscending());
    EXPECT_EQ(column(), (std::vector<std::string> { "\xB0\xA1", "b", "a", "9", "10", "" }));
}

TEST_F(GridEditTest, HeaderClickCommitsAnOpenEditorFirst)
{
    grid.AllowHeaderSort(true);
    DoubleClick(2, 3);
    widget->Editor()->setText(QStringLiteral("0 first"));
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, CellCentre(0, 3));
    EXPECT_FALSE(widget->IsEditing());
    EXPECT_EQ(grid.GetCellText(1, 3), "0 first");
}

// ---- Keys that commit and move, and keys that leave the grid

// Each key that leaves the editor, from the editor on cell (4,3) of a grid of 20 rows and columns 1 to 5
// after the fixed one: what the cell then holds and where the focus goes.
TEST_F(GridEditTest, KeysThatLeaveTheEditorCommitAndMove)
{
    struct Case {
        const char* what;
        int key;
        Qt::KeyboardModifiers modifiers;
        int fromColumn;
        bool stored;
        int row, column;   // the focus afterwards
    };
    const std::vector<Case> cases = {
        { "Enter: down", Qt::Key_Return, {}, 3, true, 5, 3 },
        { "keypad Enter: down", Qt::Key_Enter, Qt::KeypadModifier, 3, true, 5, 3 },
        { "Shift+Enter: up", Qt::Key_Return, Qt::ShiftModifier, 3, true, 3, 3 },
        { "Tab: right", Qt::Key_Tab, {}, 3, true, 4, 4 },
        { "Tab on the last column: the next row's first", Qt::Key_Tab, {}, 5, true, 5, 1 },
        { "Shift+Tab: left", Qt::Key_Backtab, Qt::ShiftModifier, 3, true, 4, 2 },
        { "Shift+Tab on the first column: the row above's last", Qt::Key_Backtab, Qt::ShiftModifier, 1, true, 3, 5 },
        { "Tab with Shift as some keyboards send it", Qt::Key_Tab, Qt::ShiftModifier, 3, true, 4, 2 },
        { "Escape: cancelled, stays", Qt::Key_Escape, {}, 3, false, 4, 3 },
        { "Down: down", Qt::Key_Down, {}, 3, true, 5, 3 },
        { "Up: up", Qt::Key_Up, {}, 3, true, 3, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = grid.GetCellText(4, c.fromColumn);
        Click(4, c.fromColumn);
        QTest::keyClick(widget, Qt::Key_F2);
        ASSERT_TRUE(widget->IsEditing());
        widget->Editor()->setText(QStringLiteral("typed"));
        QTest::keyClick(widget->Editor(), Qt::Key(c.key), c.modifiers);
        EXPECT_FALSE(widget->IsEditing());
        EXPECT_EQ(grid.GetCellText(4, c.fromColumn), c.stored ? "typed" : before);
        EXPECT_EQ(grid.GetFocusRow(), c.row);
        EXPECT_EQ(grid.GetFocusColumn(), c.column);
        EXPECT_TRUE(widget->hasFocus());
        TestAccess::SetCellText(grid, 4, c.fromColumn, before);
    }
}

TEST_F(GridEditTest, EnterAndTabMoveWithoutAnEditorToo)
{
    struct Step {
        int key;
        Qt::KeyboardModifiers modifiers;
        int row, column;
    };
    Click(3, 4);
    const std::vector<Step> steps = {
        { Qt::Key_Return, {}, 4, 4 },           { Qt::Key_Return, Qt::ShiftModifier, 3, 4 },
        { Qt::Key_Tab, {}, 3, 5 },              { Qt::Key_Tab, {}, 4, 1 },
        { Qt::Key_Backtab, Qt::ShiftModifier, 3, 5 }, { Qt::Key_Enter, Qt::KeypadModifier, 4, 5 },
        { Qt::Key_End, Qt::ControlModifier, 19, 5 },
        { Qt::Key_Return, {}, 19, 5 },          { Qt::Key_Tab, {}, 19, 5 },   // the last cell stops both
    };
    for (const Step& s : steps) {
        QTest::keyClick(widget, Qt::Key(s.key), s.modifiers);
        EXPECT_EQ(grid.GetFocusRow(), s.row) << "key " << s.key;
        EXPECT_EQ(grid.GetFocusColumn(), s.column) << "key " << s.key;
        EXPECT_TRUE(widget->hasFocus()) << "Tab keeps the focus in the grid";
        EXPECT_FALSE(widget->IsEditing());
    }
}

// Ctrl+Tab and Ctrl+Shift+Tab take the focus to the widgets around the grid, from the grid and from its
// editor (whose text goes into the cell first), so that the keyboard is never trapped in the grid.
TEST_F(GridEditTest, CtrlTabLeavesTheGrid)
{
    auto* before = new QLineEdit(parent.get());
    before->setObjectName(QStringLiteral("before"));
    auto* after = new QLineEdit(parent.get());
    after->setObjectName(QStringLiteral("after"));
    QWidget::setTabOrder(before, widget);
    QWidget::setTabOrder(widget, after);
    before->show();
    after->show();
    struct Case {
        const char* what;
        bool editing;
        int key;
        Qt::KeyboardModifiers modifiers;
        QLineEdit* to;
    };
    const std::vector<Case> cases = {
        { "Ctrl+Tab", false, Qt::Key_Tab, Qt::ControlModifier, after },
        { "Ctrl+Shift+Tab", false, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, before },
        { "Ctrl+Tab in the editor", true, Qt::Key_Tab, Qt::ControlModifier, after },
        { "Ctrl+Shift+Tab in the editor", true, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, before },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        widget->setFocus();
        Click(6, 2);
        QWidget* target = widget;
        if (c.editing) {
            QTest::keyClick(widget, Qt::Key_F2);
            widget->Editor()->setText(QStringLiteral("kept"));
            target = widget->Editor();
        }
        QTest::keyClick(target, Qt::Key(c.key), c.modifiers);
        EXPECT_TRUE(c.to->hasFocus()) << "focus on " << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
        EXPECT_FALSE(widget->IsEditing());
        EXPECT_EQ(grid.GetCellText(6, 2), c.editing ? "kept" : "6,2");
        EXPECT_EQ(grid.GetFocusRow(), 6);   // the grid keeps its cell for the way back
        TestAccess::SetCellText(grid, 6, 2, "6,2");
    }
}

// Ctrl+Enter hands the editor's text to the owner's fill of the block; a refusal keeps the editor open
// with the text, as a refused commit does; without a fill the text is committed to its cell.
TEST_F(GridEditTest, CtrlEnterHandsTheTextToTheBlockFill)
{
    std::vector<std::string> filled;
    CommitVerdict answer = CommitVerdict::Stored;
    widget->SetBlockFillHandler([&](const std::string& utf8) -> CommitResult {
        filled.push_back(utf8);
        return { answer, answer == CommitVerdict::Refused ? "no" : "" };
    });
    QSignalSpy refused(widget, &CGridWidget::editRefused);
    Click(4, 3);
    QTest::keyClick(widget, Qt::Key_F2);
    widget->Editor()->setText(QString::fromUtf8("전부"));
    QTest::keyClick(widget->Editor(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(filled, std::vector<std::string> { "전부" });
    EXPECT_FALSE(widget->IsEditing());
    EXPECT_EQ(grid.GetCellText(4, 3), "4,3");   // the owner's fill writes the cells, not the commit
    EXPECT_EQ(grid.GetFocusRow(), 4);           // and the focus stays with the block

    answer = CommitVerdict::Refused;
    QTest::keyClick(widget, Qt::Key_F2);
    widget->Editor()->setText(QStringLiteral("bad"));
    QTest::keyClick(widget->Editor(), Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_TRUE(widget->IsEditing());
    EXPECT_EQ(widget->Editor()->text(), QStringLiteral("bad"));
    EXPECT_EQ(refused.count(), 1);
    QTest::keyClick(widget->Editor(), Qt::Key_Escape);

    widget->SetBlockFillHandler({});
    QTest::keyClick(widget, Qt::Key_F2);
    widget->Editor()->setText(QStringLiteral("one"));
    QTest::keyClick(widget->Editor(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(widget->IsEditing());
    EXPECT_EQ(grid.GetCellText(4, 3), "one");
    EXPECT_EQ(grid.GetFocusRow(), 4);
}

// ---- Context menus

TEST_F(GridEditTest, RightClickAsksTheOwnerForTheMenuOfTheCellOrHeader)
{
    std::vector<std::pair<int, int>> asked;
    QPoint where;
    widget->SetContextMenuHandler([&](int row, int column, const QPoint& at) {
        asked.emplace_back(row, column);
        where = at;
    });
    auto rightClick = [&](int row, int column) {
        const QPoint pos = CellCentre(row, column);
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, widget->viewport()->mapToGlobal(pos));
        QApplication::sendEvent(widget->viewport(), &event);
    };
    Click(3, 2);
    QTest::keyClick(widget, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(widget, Qt::Key_Right, Qt::ShiftModifier);
    rightClick(4, 3);   // inside the selection: it stays
    EXPECT_EQ(grid.SelectedBlock(), (Block { { 3, 2, 2, 2 } }));
    rightClick(9, 4);   // outside: the cell is selected first, as a click selects it
    EXPECT_EQ(grid.SelectedBlock(), (Block { { 9, 4, 1, 1 } }));
    EXPECT_EQ(grid.GetFocusColumn(), 4);
    rightClick(0, 5);   // a header: its column, the selection as it was
    EXPECT_EQ(grid.SelectedBlock(), (Block { { 9, 4, 1, 1 } }));
    EXPECT_EQ(where, widget->viewport()->mapToGlobal(CellCentre(0, 5)));
    // The menu key: the focused cell's menu, at the cell.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(0, 0));
    QApplication::sendEvent(widget, &key);
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>> { { 4, 3 }, { 9, 4 }, { 0, 5 }, { 9, 4 } }));
    EXPECT_TRUE(widget->viewport()->mapFromGlobal(where).y() >= widget->CellRect(9, 4).bottom());

    // A right click commits an open editor first.
    DoubleClick(2, 2);
    widget->Editor()->setText(QStringLiteral("first"));
    rightClick(5, 5);
    EXPECT_FALSE(widget->IsEditing());
    EXPECT_EQ(grid.GetCellText(2, 2), "first");
}

// ---- Column widths

class ColumnWidthTest : public GridEditTest {
protected:
    void SetUp() override
    {
        GridEditTest::SetUp();
        grid.AllowHeaderSort(true);
        grid.AllowColumnSizing(true);
    }
    // The point on column c's right border in the header (or `dx` pixels beside it).
    QPoint Border(int column, int dx = 0) { return QPoint(widget->CellRect(0, column).right() + dx, widget->CellRect(0, column).center().y()); }
    void Move(const QPoint& pos, Qt::MouseButtons buttons)
    {
        QMouseEvent event(QEvent::MouseMove, pos, widget->viewport()->mapToGlobal(pos), Qt::NoButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(widget->viewport(), &event);
    }
    void Drag(const QPoint& from, const QPoint& to)
    {
        QTest::mousePress(widget->viewport(), Qt::LeftButton, {}, from);
        Move(to, Qt::LeftButton);
        QTest::mouseRelease(widget->viewport(), Qt::LeftButton, {}, to);
    }
    std::vector<std::string> Column(int c)
    {
        std::vector<std::string> out;
        for (int r = 1; r < grid.GetRows(); ++r)
            out.push_back(grid.GetCellText(r, c));
        return out;
    }
};

TEST_F(ColumnWidthTest, DraggingAHeaderBorderResizesTheColumnAndSortsNothing)
{
    const std::vector<std::string> order = Column(2);
    struct Case {
        const char* what;
        int column, grabAt, by;
        int width;
    };
    const std::vector<Case> cases = {
        { "wider", 2, 0, 40, kColumnWidth + 40 },
        { "grabbed a little left of the border", 3, -2, 25, kColumnWidth + 25 },
        { "grabbed a little right of it", 3, 2, -20, kColumnWidth + 25 - 20 },
        { "narrower, never below the least width", 4, 0, -500, CGridCtrl::kMinColumnPixels },
        { "the fixed column too", 0, 0, 30, kColumnWidth + 30 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QPoint from = Border(c.column, c.grabAt);
        ASSERT_EQ(widget->ColumnBorderAt(from), c.column);
        Move(from, Qt::NoButton);
        EXPECT_EQ(widget->viewport()->cursor().shape(), Qt::SplitHCursor);
        Drag(from, from + QPoint(c.by, 0));
        EXPECT_EQ(grid.GetColumnPixels(c.column), c.width);
        EXPECT_TRUE(grid.IsUserColumnWidth(c.column));
        Settle();
    }
    EXPECT_EQ(grid.GetSortColumn(), -1);
    EXPECT_EQ(Column(2), order);
    // Away from a border the cursor is the usual one, and the header sorts as ever.
    Move(widget->CellRect(0, 2).center(), Qt::NoButton);
    EXPECT_EQ(widget->viewport()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(widget->ColumnBorderAt(widget->CellRect(0, 2).center()), -1);
    EXPECT_EQ(widget->ColumnBorderAt(Border(2) + QPoint(0, widget->CellRect(0, 2).height())), -1);   // a data row
    // A grid that does not allow sizing has no borders to drag.
    grid.AllowColumnSizing(false);
    EXPECT_EQ(widget->ColumnBorderAt(Border(2)), -1);
}

TEST_F(ColumnWidthTest, DoubleClickOnABorderFitsTheColumnAndDoesNotSort)
{
    TestAccess::SetCellText(grid, 7, 2, "a text much wider than sixty pixels");
    grid.SetUserColumnPixels(2, 30);
    Settle();
    const std::vector<std::string> order = Column(2);
    const QPoint border = Border(2);
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, border);
    QTest::mouseDClick(widget->viewport(), Qt::LeftButton, {}, border);
    QTest::mouseRelease(widget->viewport(), Qt::LeftButton, {}, border);
    const QFontMetrics fm(widget->font());
    const int fitted = fm.horizontalAdvance(QStringLiteral("a text much wider than sixty pixels")) + 4 * fm.horizontalAdvance(QLatin1Char(' '));
    EXPECT_GE(grid.GetColumnPixels(2), fitted);
    EXPECT_LE(grid.GetColumnPixels(2), fitted + 1);
    EXPECT_FALSE(grid.IsUserColumnWidth(2));   // it follows its texts again
    EXPECT_EQ(grid.GetSortColumn(), -1);
    EXPECT_EQ(Column(2), order);
    EXPECT_EQ(grid.GetColumnPixels(1), kColumnWidth);   // its neighbours as they were
    EXPECT_EQ(grid.GetColumnPixels(3), kColumnWidth);
}

// The border between the fixed column and the first scrolled one, when the columns are scrolled: the
// fixed column's (the scrolled-out columns' borders are not on screen).
TEST_F(ColumnWidthTest, TheBorderAfterTheFixedColumnIsItsOwnWhenScrolled)
{
    grid.SetColumns(30);
    for (int c = 6; c < 30; ++c)
        grid.SetColumnPixels(c, kColumnWidth);
    Settle();
    widget->ScrollTo(1, 10);
    ASSERT_EQ(widget->FirstScrolledColumn(), 10);
    EXPECT_EQ(widget->ColumnBorderAt(Border(0)), 0);
    EXPECT_EQ(widget->ColumnBorderAt(Border(0, 2)), 0);
    EXPECT_EQ(widget->ColumnBorderAt(Border(10)), 10);
}

// ---- Sort arrow

TEST_F(ColumnWidthTest, TheSortedColumnShowsAnArrowThatTurnsWithTheOrder)
{
    // The arrow's ink: the rows of dark pixels at the right of the header cell, top to bottom.
    auto arrowRows = [&](int column) {
        const QImage img = Shot();
        const QRect cell = widget->CellRect(0, column);
        std::vector<int> widths;
        for (int y = cell.top() + 2; y < cell.bottom() - 1; ++y) {
            const Ink ink = InkIn(img, QRect(QPoint(cell.right() - 25, y), QPoint(cell.right() - 2, y)));
            if (ink.Any())
                widths.push_back(ink.Width());
        }
        return widths;
    };
    grid.SetRowPixels(0, 30);
    for (int c = 1; c < 6; ++c)
        TestAccess::SetCellText(grid, 0, c, "");   // no title ink beside the arrow
    Settle();
    EXPECT_TRUE(arrowRows(2).empty());
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, CellCentre(0, 2));
    const std::vector<int> up = arrowRows(2);
    ASSERT_GE(up.size(), 3u);
    EXPECT_LT(up.front(), up.back());   // ascending: the point at the top
    EXPECT_TRUE(arrowRows(3).empty());
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, CellCentre(0, 2));
    const std::vector<int> down = arrowRows(2);
    ASSERT_GE(down.size(), 3u);
    EXPECT_GT(down.front(), down.back());
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, CellCentre(0, 3));
    EXPECT_TRUE(arrowRows(2).empty());
    EXPECT_FALSE(arrowRows(3).empty());

    // A column too narrow for its title and the arrow side by side: the title stays whole where it was,
    // and a small arrow sits above it.
    TestAccess::SetCellText(grid, 0, 4, "WW");
    grid.SetColumnPixels(4, QFontMetrics(widget->font()).horizontalAdvance(QStringLiteral("WW")) + 10);
    const QImage unsorted = Shot();
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, CellCentre(0, 4));
    const QImage sorted = Shot();
    const QRect cell = widget->CellRect(0, 4);
    const QRect title(QPoint(cell.left() + 1, cell.top() + 8), QPoint(cell.right() - 1, cell.bottom() - 2));
    EXPECT_EQ(sorted.copy(title), unsorted.copy(title));
    EXPECT_FALSE(InkIn(unsorted, QRect(QPoint(cell.left() + 1, cell.top() + 1), QPoint(cell.right() - 1, cell.top() + 6))).Any());
    EXPECT_TRUE(InkIn(sorted, QRect(QPoint(cell.left() + 1, cell.top() + 1), QPoint(cell.right() - 1, cell.top() + 6))).Any());
}

// ---- Painting

TEST_F(GridWidgetFixture, CellsShowTheConfiguredBackgroundAndDecodedText)
{
    Shape(6, 4);
    // Without a configured background the cells take the palette's base colour.
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Base, QColor(1, 2, 3));
    widget->setPalette(pal);
    ASSERT_FALSE(grid.HasCellBackground());
    EXPECT_EQ(Shot().pixelColor(widget->CellRect(1, 1).topLeft() + QPoint(2, 2)), QColor(1, 2, 3));

    grid.SetCellBackground(0x00E0FFFF);
    grid.SetColumnPixels(2, 200);
    TestAccess::SetCellText(grid, 2, 2, Cp("가나다라"));
    grid.SetCellFormat(2, 2, CGridCtrl::FormatRight);
    const QImage img = Shot();
    const QRect cell = widget->CellRect(2, 2);
    EXPECT_EQ(img.pixelColor(cell.left() + 2, cell.top() + 2), QColor(255, 255, 224));
    EXPECT_EQ(img.pixelColor(cell.right(), cell.center().y()), kGridLine);
    EXPECT_EQ(img.pixelColor(cell.center().x(), cell.bottom()), kGridLine);
    // Right-aligned: the ink ends near the right margin and is as wide as the decoded text.
    const QFontMetrics fm(widget->font());
    const Ink ink = InkIn(img, cell.adjusted(1, 1, -2, -2));
    ASSERT_TRUE(ink.Any());
    const int advance = fm.horizontalAdvance(QString::fromUtf8("가나다라"));
    EXPECT_GT(ink.right, cell.right() - 2 - fm.horizontalAdvance(QLatin1Char(' ')) - 4);
    EXPECT_NEAR(ink.Width(), advance, advance / 8 + 2);
    // Beyond the last column and row: the empty area.
    EXPECT_EQ(img.pixelColor(img.width() - 2, img.height() - 2), kEmpty);
}

// ---- Metrics

TEST_F(GridWidgetFixture, MetricsComeFromTheWidgetFont)
{
    const QFontMetrics fm(widget->font());
    QFont semiboldFont = widget->font();
    semiboldFont.setWeight(QFont::DemiBold);
    const QFontMetrics semibold(semiboldFont);
    const int space = fm.horizontalAdvance(QLatin1Char(' '));
    EXPECT_EQ(grid.Metrics().SpaceWidth(), space);
    EXPECT_EQ(grid.Metrics().LineHeight(), fm.height() + std::max(fm.leading(), 0));
    grid.SetRows(3);
    grid.SetColumns(3);
    EXPECT_EQ(grid.GetRowPixels(1), fm.height() + std::max(fm.leading(), 0) + 2 * space);

    grid.SetFixedRows(1);
    grid.SetFixedColumns(1);
    TestAccess::SetCellText(grid, 0, 1, "1234567");
    TestAccess::SetCellText(grid, 1, 1, "12");
    TestAccess::SetCellText(grid, 1, 2, "1234567890");
    TestAccess::SetCellText(grid, 2, 2, Cp("한국어 제목"));
    grid.FitColumnWidths();
    // Header cells are measured semibold; widths may round up by a pixel.
    const int header = semibold.horizontalAdvance(QStringLiteral("1234567")) + 4 * space;
    EXPECT_GE(grid.GetColumnPixels(1), header);
    EXPECT_LE(grid.GetColumnPixels(1), header + 1);
    const int widest = std::max(fm.horizontalAdvance(QStringLiteral("1234567890")),
                                fm.horizontalAdvance(QString::fromUtf8("한국어 제목"))) + 4 * space;
    EXPECT_GE(grid.GetColumnPixels(2), widest);
    EXPECT_LE(grid.GetColumnPixels(2), widest + 1);
}

// Summing advances per character may only overestimate what shaping the text gives, and by little.
TEST(QtTextMetricsTest, FastWidthsNeverFallShortOfShapedWidths)
{
    QtTextMetrics metrics(QApplication::font());
    const char* texts[] = { "0123456789", "AVATAR Toy Wave", "Tollgarden", "vt00001.qnt", "Soul / R&B",
                            "\xC7\xD1\xB1\xDB \xC1\xA6\xB8\xF1", "Mx.Quillbottoms", "a\tb", "\x80\xFF" };
    for (const char* text : texts)
        for (bool semibold : { false, true }) {
            const int fast = metrics.TextWidth(text, semibold);
            const int exact = metrics.ExactTextWidth(text, semibold);
            EXPECT_GE(fast, exact) << text;
            EXPECT_LE(fast, exact + exact / 10 + 1) << text;
        }
}

// ---- Window ownership

TEST(GridWindowOwnershipTest, EitherSideMayGoFirst)
{
    InstallGridWidgetFactory();
    {
        auto parent = std::make_unique<QWidget>();
        CGridCtrl grid;
        ASSERT_TRUE(grid.CreateGridWindow(GridRect { 0, 0, 100, 100 }, parent.get(), 103, WS_CHILD | WS_VISIBLE));
        EXPECT_EQ(GridWidgetOf(grid)->parentWidget(), parent.get());
        EXPECT_EQ(GridWidgetOf(grid)->objectName(), QStringLiteral("MFCGridCtrl"));
        parent.reset();   // Qt deletes the widget with its parent
        EXPECT_EQ(GridWidgetOf(grid), nullptr);
        grid.SetRows(2);  // the grid goes on without a window
        grid.PrintGrid();
        EXPECT_EQ(grid.GetRows(), 2);
    }
    {
        QWidget parent;
        {
            CGridCtrl grid;
            ASSERT_TRUE(grid.CreateGridWindow(GridRect { 0, 0, 100, 100 }, &parent, 103, WS_CHILD | WS_VISIBLE));
            grid.MoveWindow(5, 6, 70, 80);
            EXPECT_EQ(GridWidgetOf(grid)->geometry(), QRect(5, 6, 70, 80));
        }
        EXPECT_TRUE(parent.findChildren<CGridWidget*>().isEmpty());
    }
}

// The view asks the grid (not the widget) to bring a cell into view, after an undo or when a finding is
// activated; the window the factory made must do it.
TEST(GridWindowOwnershipTest, TheGridAsksItsWindowToScroll)
{
    InstallGridWidgetFactory();
    QWidget parent;
    parent.resize(300, 200);
    CGridCtrl grid;
    ASSERT_TRUE(grid.CreateGridWindow(GridRect { 0, 0, 300, 200 }, &parent, 103, WS_CHILD | WS_VISIBLE));
    grid.SetRows(500);
    grid.SetColumns(3);
    grid.SetFixedRows(1);
    parent.show();
    CGridWidget* widget = GridWidgetOf(grid);
    ASSERT_NE(widget, nullptr);
    ASSERT_EQ(widget->FirstScrolledRow(), 1);
    grid.EnsureVisible(400, 1);
    EXPECT_GT(widget->FirstScrolledRow(), 1);
    EXPECT_LE(widget->FirstScrolledRow(), 400);
    EXPECT_LE(widget->CellRect(400, 1).bottom(), widget->viewport()->height() - 1);
}
