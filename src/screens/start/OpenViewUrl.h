// Opening links with the operating system: any address, and driving directions to a client's
// address on an outside maps service.
#pragma once

#include <QString>
#include <QUrl>
#include <functional>

class TIBF_ClientInfo;

// Hands the link to the system; when nothing opens it the user is told and the answer is false.
bool OpenURL(const QUrl& url);
// The maps query of the client's street, city, zip and state, each percent-encoded and joined by "+".
QUrl DirectionsUrl(const TIBF_ClientInfo& clientInfo);
bool OpenDirections(const TIBF_ClientInfo& clientInfo);

// Replaces the system's opener (tests); an empty opener restores it.
void SetUrlOpener(std::function<bool(const QUrl&)> opener);
