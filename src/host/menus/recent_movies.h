// The nine movies that the user opened last, newest first. The list lives only in a file of the user's
// configuration folder, which all running players share.
#pragma once

#include <QStringList>

namespace lirra::RecentMovies {

QStringList List();
// Puts the location first; if it was listed, it leaves its old place.
void Record(const QString& location);

}  // namespace lirra::RecentMovies
