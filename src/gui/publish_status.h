#pragma once

#include <QDateTime>
#include <QString>

#include "publish/station_publish.h"

namespace tarnwick::gui {

// "1 plik z 36", "2 pliki z 36", "5 plików z 36": the Polish plural form for `count`.
QString filesOutOf(int count, int total);

// What the status bar says of a publish that ended at `now`: "Opublikowano 14:05:03: 1 plik
// z 36" (the TXT files that changed); for a failure, what failed ("Brak połączenia" only when
// no connection was made or it was lost; "Serwer przerwał wysyłanie J.TXT: 426 ..." for a
// store) and, when it is tried again at `retryAt`, ", ponowię o 14:06:10"; else "Nie
// opublikowano: " and why.
QString publishStatusText(const PublishReport& report, const QDateTime& retryAt,
                          const QDateTime& now);

}  // namespace tarnwick::gui
