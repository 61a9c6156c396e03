// What the file overview and the completion screen say about a case file: the stage and state line,
// the client's address block, the tile texts and the open issues before a file is marked done.
// Plain functions over the entities, so tests reach every text without widgets.
#pragma once

#include "model/Enumerations.h"
#include "model/FileTypeCaption.h"

#include <QString>
#include <QStringList>

class TIBF_BuildingInfo;
class TIBF_ClientInfo;
class TIBF_File;

bool IsInstallationFile(TEnumFileType type);
bool IsInspectionFile(TEnumFileType type);
bool IsCallbackFile(TEnumFileType type);
// Every kind but a site assessment shows a simplified proposal: the report instead of proposals.
bool IsSimplifiedProposal(TEnumFileType type);

// The stage caption, four blanks and the state; a read-only file reads as done.
QString StageAndStateText(const TIBF_File& file, bool readOnly);

// The company of the file's client; empty without a client.
QString CompanyOf(const TIBF_File& file);

// Street, suite, city and zip, phone, two empty lines and the file id, each line ended by a line
// break; without a client only the file id block.
QString AddressBlock(const TIBF_ClientInfo* client, const QString& fileID);

// "Building Info (ok)" when anything of the building is filled in, else "Building Info (x)".
QString BuildingInfoText(const TIBF_BuildingInfo* building);
QString OperatingSchedulesText(const TIBF_File& file);
// Names the last schedule whose hours equal the file's default hours.
QString DefaultScheduleText(const TIBF_File& file);
// The item count, and after a slash the installation total where the file has full proposals.
QString ItemsText(int itemCount, bool simplifiedProposal, int totalCount);

// What is still open in the file before it is marked done: every open to-do and every utility
// without vendor or unit cost, one line each; empty when nothing is open.
QStringList OpenIssues(const TIBF_File& file);
// The completion screen's issues text for those lines.
QString IssuesText(const QStringList& openIssues);
