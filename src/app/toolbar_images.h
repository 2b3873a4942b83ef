// The toolbar's button images, one per button in button order (separators take none):
// blank page, open folder, floppy disk, scissors, two pages, clipboard, printer, question mark.
#pragma once

class QPixmap;

constexpr int kToolbarImageWidth = 16;
constexpr int kToolbarImageHeight = 15;

int ToolbarImageCount();
QPixmap ToolbarImage(int index);
