// Service mode: the device handed to another account. What the wipe would lose (the work not yet
// sent, and whose it is), and the wipe itself: every case file, program and definition
// of the store, the photos and catalogue files, and every trace of the previous user, leaving the
// settings of an account that has not had its first synchronisation.
#pragma once

#include "app/DeviceClear.h"
#include "cloud/UnsentWork.h"

#include <QString>

// The access code of service mode when the configuration names none.
inline const QString kDefaultServiceAccessCode = QStringLiteral("qzvk");
// The access code of service mode, compared exactly: key "accesscode" of section "service" in the
// device's configuration file ("config.xml" in the documents folder), else the default.
QString ServiceAccessCode();

// The work on the device the next synchronisation would send, and whose it is.
TUnsentWork FindUnsentWork();

// Wipes the device for the account (see DeviceClear.h), once the search index load has stopped and
// no file is open.
void EnterServiceMode(const TClearedAccount& account);
