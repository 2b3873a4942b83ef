// The editor's icon, drawn for this project, in 16, 32 and 48 pixels.
#pragma once

#include <QIcon>

QIcon ApplicationIcon();
