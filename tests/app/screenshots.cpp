// Pictures of the window for a person to look at: empty, with a list, with prices, with a menu open, the
// find bar and the about box; then the list, two menus and the about box in English. Written only when TRAKDEX_SCREENSHOT_DIR names a folder; otherwise skipped.
#include "app_fixture.h"

#include "app/about_box.h"
#include "app/find_bar.h"

#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>

namespace {

using Screenshots = AppTest;

TEST_F(Screenshots, Capture)
{
    const QString folder = qEnvironmentVariable("TRAKDEX_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "set TRAKDEX_SCREENSHOT_DIR to write the pictures";
    QDir().mkpath(folder);
    auto save = [&](const QPixmap& picture, const char* name) {
        ASSERT_TRUE(picture.save(folder + QLatin1Char('/') + QLatin1String(name)));
    };
    auto settle = [] {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    };

    ASSERT_TRUE(Start());
    settle();
    save(Frame().grab(), "empty.png");

    const char* titles[] = { "사랑의 노래", "Blue Wind", "별빛 여행", "Ocean Drive", "봄날", "Night Runner", "첫눈", "Eclipse" };
    const char* artists[] = { "KT's", "Kelu", "Cuve", "Nova", "Haru", "J.K", "Mint", "Zero" };
    std::vector<ChartHeader> records;
    std::vector<RegisterDateEntry> dates;
    std::vector<PriceEntry> prices;
    std::vector<NewSongEntry> newSongs;
    for (int i = 0; i < 40; ++i) {
        ChartHeader record = MakeRecord(100 + i, Cp(titles[i % 8]), Cp(artists[i % 8]));
        record.level[0] = static_cast<std::uint16_t>(1 + i % 5);
        record.level[1] = static_cast<std::uint16_t>(4 + i % 6);
        record.level[2] = static_cast<std::uint16_t>(8 + i % 7);
        record.noteCount[0] = 200 + i * 7;
        record.noteCount[1] = 400 + i * 9;
        record.noteCount[2] = 700 + i * 11;
        record.bpm = 120.0f + static_cast<float>(i);
        record.genre = static_cast<std::uint16_t>(i % 11);
        records.push_back(record);
        dates.push_back(MakeDate(100 + i, "2005-05-05"));
        if (i % 3 == 0)
            prices.push_back({ 100 + i, 500, 2, 0 });
        if (i % 5 == 0)
            newSongs.push_back({ 100 + i, 1, 0, 0 });
    }
    const std::string list = dir / "Trakdex.dat";
    WriteFileBytes(list, ListFileImage(records, newSongs, prices, dates));
    OpenList(list);
    settle();
    save(Frame().grab(), "list.png");

    const std::string priceFile = dir / "MusicPrice.dat";
    std::vector<PriceEntry> morePrices = prices;
    morePrices.push_back({ 101, 700, 3, 1 });
    WriteFileBytes(priceFile, ListFileImage({}, newSongs, morePrices, dates, false));
    shell.openAnswers.push_back(priceFile);
    Frame().RunCommand(32776);
    settle();
    save(Frame().grab(), "prices.png");

    // A menu open, drawn over the window where it pops up, with an item highlighted.
    auto menuPicture = [&](int index, int highlighted, const char* name) {
        QMenu* menu = Frame().Menus()[static_cast<std::size_t>(index)];
        QWidget* bar = Frame().menuWidget();
        QRect title = Frame().menuBar()->actionGeometry(Frame().menuBar()->actions()[index]);
        menu->popup(bar->mapToGlobal(title.bottomLeft()));
        settle();
        menu->setActiveAction(Frame().Action(highlighted));
        settle();
        QPixmap window = Frame().grab();
        QPixmap popup = menu->grab();
        QPoint at = Frame().mapFromGlobal(menu->pos());
        QPixmap composed(std::max(window.width(), at.x() + popup.width()), std::max(window.height(), at.y() + popup.height()));
        composed.fill(Qt::darkGray);
        {
            QPainter painter(&composed);
            painter.drawPixmap(0, 0, window);
            painter.drawPixmap(at, popup);
        }
        save(composed, name);
        menu->hide();
        settle();
    };
    menuPicture(0, 57601, "menu.png");
    Frame().RunCommand(59393);   // the status bar hidden: its item loses the check mark
    menuPicture(1, 59392, "menu-view.png");
    Frame().RunCommand(59393);

    // The find bar under the grid: a search that went round the end, with its note in the status bar.
    Frame().RunCommand(32771);
    Frame().FindBar()->Field()->setText(QStringLiteral("night"));
    View().FocusCell(39, 3);
    Frame().RunCommand(32780);
    settle();
    save(Frame().grab(), "find.png");
    Frame().FindBar()->Close();

    CAboutBox about(&Frame());
    about.show();
    settle();
    save(about.grab(), "about.png");
    about.hide();

    Frame().RunCommand(59396);   // View > Language > English
    settle();
    save(Frame().grab(), "list-en.png");
    menuPicture(0, 57601, "menu-en.png");
    menuPicture(2, 59394, "menu-view-en.png");
    CAboutBox aboutInEnglish(&Frame());
    aboutInEnglish.show();
    settle();
    save(aboutInEnglish.grab(), "about-en.png");
}

} // namespace
