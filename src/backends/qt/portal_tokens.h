#pragma once
#include <QString>
#include <QVariantMap>

namespace qirvo {

// The desktop portal's restore tokens, kept in the user's state folder
// ($XDG_STATE_HOME/qirvo, else ~/.local/state/qirvo), one file a kind: with the token of the
// last session the desktop restores what the user allowed then (persist mode "until
// revoked"), and asks nothing. A token is used once; each granted session brings the next.
//
// The folder and files are the user's alone (0700, 0600). A file that is missing,
// unreadable, too long or not a plain token reads as none: the desktop then simply asks
// again.
QString readRestoreToken(const QString& kind);
// Replaces the kind's token; false when it could not be written (the desktop will ask again
// next time, nothing else is lost).
bool writeRestoreToken(const QString& kind, const QString& token);

// A session's SelectSources or SelectDevices options get the kind's token, when there is one.
void addRestoreToken(QVariantMap& options, const QString& kind);
// Keeps the token that a granted Start brought, when it brought one.
void keepRestoreToken(const QVariantMap& startResults, const QString& kind);

}  // namespace qirvo
