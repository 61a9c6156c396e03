// The page files a report page posted for signing that no stored document names yet, listed beside
// the store before they are written, so that the pages of a dialog the program never closed (it
// was killed) are found and removed at the next start.
#pragma once

#include <QString>
#include <vector>

// Adds the pages (bare file names of the photos folder) to the list; throws when the list cannot
// be written, so that no page is ever written unlisted.
void ListPostedPages(const std::vector<QString>& pages);
// Takes the pages off the list once they are stored or removed; a list that cannot be written is
// logged (the next start passes over pages the store names).
void UnlistPostedPages(const std::vector<QString>& pages);
// At start: removes every listed page that no file of the store names and empties the list. When
// some file's notes or documents cannot be read, nothing is removed and the list waits for a later
// start. Never throws.
void RemoveAbandonedPostedPages();
