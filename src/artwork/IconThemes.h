#pragma once

#include <QStringList>

namespace velomar {

// Makes the system's icon themes reachable and Adwaita the theme of last resort.
// Without a desktop platform theme (offscreen, a bare X server) Qt searches no system
// folder for icon themes, and a bare X server names only "hicolor", which has no
// symbolic icons. Idempotent; call before the first theme lookup.
void prepareIconThemes();

// Makes Qt read the icon themes afresh. Qt reads a theme's folders and its icon cache once
// and keeps every lookup, the failed ones too; after this the icons folder of a data
// folder that has appeared since is searched as well, and every name is looked up again
// when next drawn. So it costs every drawn theme icon one lookup: call it when a missing
// icon is worth looking for again, not per paint.
void rereadIconThemes();

// The folders in which a new picture of the icon themes appears, at most `limit`, the most
// telling first: the data folders that have no icons folder yet, the search folders, then
// the folders of hicolor (where programs put their icons), of the current theme and of the
// fallback theme in each search folder: the theme's folder, its size folders ("48x48",
// "scalable") and their context folders ("48x48/apps"; themes laid out the other way
// round, "apps/48", alike). Only folders that exist.
QStringList iconThemeFolders(qsizetype limit);

}  // namespace velomar
