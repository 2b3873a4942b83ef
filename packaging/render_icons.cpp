// Renders the application icon for the hicolor theme: OUTDIR/NxN/apps/trakdex.png for each size asked.
// A size that has a bitmap drawn for it ("16=trakdex-16.xpm") takes that bitmap pixel for pixel, as the
// window's own icon does; the others are rendered from the SVG. Only images are drawn (the icon has no
// text), so the tool needs no application object and no display.
//
//   trakdex_render_icons SVG OUTDIR SIZE[=BITMAP]...
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s SVG OUTDIR SIZE[=BITMAP]...\n", argv[0]);
        return 2;
    }
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QString outDir = QString::fromLocal8Bit(argv[2]);
    for (int i = 3; i < argc; ++i) {
        const QString request = QString::fromLocal8Bit(argv[i]);
        const QString sizeText = request.section(QLatin1Char('='), 0, 0);
        const QString bitmap = request.section(QLatin1Char('='), 1);
        bool ok = false;
        const int size = sizeText.toInt(&ok);
        if (!ok || size <= 0) {
            std::fprintf(stderr, "not a size: %s\n", argv[i]);
            return 2;
        }
        QImage image;
        if (!bitmap.isEmpty()) {
            image = QImage(bitmap).convertToFormat(QImage::Format_ARGB32);
            if (image.size() != QSize(size, size)) {
                std::fprintf(stderr, "%s is not a %dx%d bitmap\n", qPrintable(bitmap), size, size);
                return 1;
            }
        } else {
            image = QImage(size, size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            svg.render(&painter);
        }
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(outDir).arg(size);
        const QString file = folder + QStringLiteral("/trakdex.png");
        if (!QDir().mkpath(folder) || !image.save(file, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
