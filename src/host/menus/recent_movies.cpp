#include "host/menus/recent_movies.h"

#include <QSettings>

#include "host/qt_types.h"
#include "platform/platform_file.h"
#include "platform/platform_paths.h"

namespace lirra::RecentMovies {
namespace {

constexpr int kRecentCount = 9;

// Empty when the user has no configuration folder; nothing is remembered then.
QString ListFile() {
  const std::string folder = PlatformPaths::Current().config;
  return folder.empty() ? QString() : ToQt(JoinPath(folder, "Corvantine/LirraPlayer.ini"));
}

QString KeyOf(qsizetype index) { return "RecentMovie" + QString::number(index + 1); }

}  // namespace

QStringList List() {
  const QSettings file(ListFile(), QSettings::IniFormat);
  QStringList locations;
  while (locations.size() < kRecentCount && file.contains(KeyOf(locations.size()))) {
    locations.push_back(file.value(KeyOf(locations.size())).toString());
  }
  return locations;
}

void Record(const QString& location) {
  QStringList locations = List();
  if (locations.indexOf(location) == 0) return;
  locations.removeAll(location);
  locations.push_front(location);
  QSettings file(ListFile(), QSettings::IniFormat);
  for (qsizetype i = 0; i < locations.size() && i < kRecentCount; ++i) file.setValue(KeyOf(i), locations[i]);
}

}  // namespace lirra::RecentMovies
