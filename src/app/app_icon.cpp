#include "app/app_icon.h"

#include <QPixmap>

QIcon ApplicationIcon()
{
    // The resources live in a static library: register them before the first use.
    Q_INIT_RESOURCE(trakdex);
    QIcon icon;
    for (const char* size : { "16", "32", "48" })
        icon.addPixmap(QPixmap(QStringLiteral(":/trakdex/trakdex-%1.xpm").arg(QLatin1String(size))));
    return icon;
}
