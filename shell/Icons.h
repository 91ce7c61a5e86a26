#pragma once

#include <QIcon>
#include <QString>

// The program's pictures by name ("oeffnen", "kalender", ...), in every size they are shown in.
QIcon NotaroIcon(const QString& name);
