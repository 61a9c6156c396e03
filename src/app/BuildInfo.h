// The build label shown on the splash and in headers, and two small shared routines: the path of
// a class's value-list file and the tolerance test of the editors.
#pragma once

#include <QString>

// "Build: " followed by the build number, the fourth number of the program's version.
QString GetBuildString();

// The class's value-list (and catalogue) file in the CSV folder: "<classIdentifier>.csv". Class
// identifiers arrive from the cloud service, so one that would name a file outside the CSV folder
// (a path separator, "." or "..", or a leading ':' that Qt reads as a built-in resource) gives
// the empty path, which no file operation opens.
QString ValueListCsvPath(const QString& classIdentifier);

// True when value lies within target ± tolerance, both ends included.
bool IsWithinTolerance(double value, double target, double tolerance);
