/*
 * Holds the toolbar's pictures as XPM text compiled into the program and turns one into a QPixmap
 * on request. Each array starts with a line giving width, height, number of colours and characters
 * per pixel, followed by one line per colour and then the pixel rows. The blank page's "16 15 3 1"
 * thus means 3 colour lines and 15 rows of 16 characters, 19 strings in all. A table of the arrays
 * gives the index callers use, and both functions work from that table.
 */
#include "app/toolbar_images.h"

#include <QPixmap>

#include <iterator>

// The eight 16 x 15 button images of the toolbar, in 16 colours, drawn for this editor.
namespace {

// 0: blank page
const char* const kImage0[] = {
    "16 15 3 1",
    ". c None",
    "# c #000000",
    "w c #FFFFFF",
    "................",
    "..#######.......",
    "..#wwwww##......",
    "..#wwwww#w#.....",
    "..#wwwww####....",
    "..#wwwwwwww#....",
    "..#wwwwwwww#....",
    "..#wwwwwwww#....",
    "..#wwwwwwww#....",
    "..#wwwwwwww#....",
    "..#wwwwwwww#....",
    "..#wwwwwwww#....",
    "..#wwwwwwww#....",
    "..##########....",
    "................",
};

// 1: open folder
const char* const kImage1[] = {
    "16 15 4 1",
    ". c None",
    "# c #000000",
    "y c #FFFF00",
    "o c #808000",
    "................",
    "................",
    "................",
    ".####...........",
    "#oooo#..........",
    "#ooooo#######...",
    "#oooooooooooo#..",
    "#ooo###########.",
    "#oo#yyyyyyyyyyy#",
    "#o#yyyyyyyyyyy#.",
    "##yyyyyyyyyyy#..",
    "#yyyyyyyyyyy#...",
    "#############...",
    "................",
    "................",
};

// 2: floppy disk
const char* const kImage2[] = {
    "16 15 5 1",
    ". c None",
    "# c #000000",
    "w c #FFFFFF",
    "s c #C0C0C0",
    "n c #000080",
    "................",
    ".#############..",
    ".#n#wwwwwww#n#..",
    ".#n#wwwwwww#n#..",
    ".#n#wwwwwww#n#..",
    ".#n#wwwwwww#n#..",
    ".#n#########n#..",
    ".#nnnnnnnnnnn#..",
    ".#nn#######nn#..",
    ".#nn#ss#ss#nn#..",
    ".#nn#ss#ss#nn#..",
    ".#nn#sssss#nn#..",
    ".#############..",
    "................",
    "................",
};

// 3: scissors
const char* const kImage3[] = {
    "16 15 3 1",
    ". c None",
    "# c #000000",
    "n c #000080",
    "................",
    "....#.....#.....",
    "....#.....#.....",
    "....#.....#.....",
    "....##...##.....",
    ".....#...#......",
    ".....##.##......",
    "......#.#.......",
    ".......#........",
    "......n.n.......",
    "....nnn.nnn.....",
    "...n..n.n..n....",
    "...n..n.n..n....",
    "...n..n.n..n....",
    "....nn...nn.....",
};

// 4: two pages
const char* const kImage4[] = {
    "16 15 4 1",
    ". c None",
    "# c #000000",
    "w c #FFFFFF",
    "n c #000080",
    "................",
    "#######.........",
    "#wwwww##........",
    "#wwwww#w#.......",
    "#ww#######......",
    "#ww#wwwww##.....",
    "#ww#wwwww#w#....",
    "#ww#wwwww####...",
    "#ww#wnnnnnnw#...",
    "####wwwwwwww#...",
    "...#wnnnnnnw#...",
    "...#wwwwwwww#...",
    "...#wnnnnnnw#...",
    "...##########...",
    "................",
};

// 5: clipboard
const char* const kImage5[] = {
    "16 15 6 1",
    ". c None",
    "# c #000000",
    "w c #FFFFFF",
    "s c #C0C0C0",
    "o c #808000",
    "n c #000080",
    "................",
    "....######......",
    ".###ssssss###...",
    ".#oo######oo#...",
    ".#oooooooooo#...",
    ".#oowwwwwwoo#...",
    ".#oownnnnwoo#...",
    ".#oowwwwwwoo#...",
    ".#oownnnnwoo#...",
    ".#oowwwwwwoo#...",
    ".#oownnnnwoo#...",
    ".#oowwwwwwoo#...",
    ".#oooooooooo#...",
    ".############...",
    "................",
};

// 6: printer
const char* const kImage6[] = {
    "16 15 7 1",
    ". c None",
    "# c #000000",
    "w c #FFFFFF",
    "g c #808080",
    "s c #C0C0C0",
    "y c #FFFF00",
    "n c #000080",
    "................",
    "....#######.....",
    "....#wwwww#.....",
    "....#wnnnw#.....",
    "....#wwwww#.....",
    "..###########...",
    ".#sssssssssss#..",
    ".#sssssssssss#..",
    ".#sssssssssys#..",
    ".#ggggggggggg#..",
    ".#############..",
    "...#wwwwwww#....",
    "...#wwwwwww#....",
    "...#########....",
    "................",
};

// 7: question mark
const char* const kImage7[] = {
    "16 15 2 1",
    ". c None",
    "n c #000080",
    "................",
    "......nnnn......",
    ".....nn..nn.....",
    "....nn....nn....",
    "....nn....nn....",
    "..........nn....",
    ".........nn.....",
    "........nn......",
    ".......nn.......",
    ".......nn.......",
    ".......nn.......",
    "................",
    ".......nn.......",
    ".......nn.......",
    "................",
};

// The position here is the index ToolbarImage takes, so the order must follow the button order
// given in the header. The entries are bare pointers because the arrays differ in length: the
// printer has 7 colours and so 23 strings, the question mark 2 colours and so 18. No length is
// kept; the reader goes by each array's first line, which must therefore match the strings after
// it.
const char* const* const kImages[] = { kImage0, kImage1, kImage2, kImage3, kImage4, kImage5, kImage6, kImage7 };

} // namespace

// Taken from the table's size, so an added image is counted without a second edit; the cast gives
// the signed type that indexes use.
int ToolbarImageCount()
{
    return static_cast<int>(std::size(kImages));
}

QPixmap ToolbarImage(int index)
{
    // A negative index or one past the last, such as 8 with these eight images, gives a null
    // pixmap instead of a read outside the table.
    if (index < 0 || index >= ToolbarImageCount())
        return QPixmap();
    // Parses the XPM text anew at each call. QPixmap needs the GUI application object to exist, so
    // this must not run during static initialisation.
    return QPixmap(kImages[index]);
}
