#include "backends/qt/portal_tokens.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace qirvo {

namespace {

// Tokens are short printable words (GNOME and KDE give UUIDs); anything else is not one.
constexpr qsizetype kMaxTokenLength = 256;

bool plainToken(const QString& token) {
  if (token.isEmpty() || token.size() > kMaxTokenLength) return false;
  for (const QChar c : token) {
    if (c.unicode() < 0x21 || c.unicode() > 0x7E) return false;
  }
  return true;
}

QString stateFolder() {
  QString base = qEnvironmentVariable("XDG_STATE_HOME");
  // XDG base directories: a relative XDG_STATE_HOME is invalid and is ignored.
  if (base.isEmpty() || !QDir::isAbsolutePath(base)) {
    const QString home = QDir::homePath();
    if (home.isEmpty()) return {};
    base = home + QStringLiteral("/.local/state");
  }
  return base + QStringLiteral("/qirvo");
}

QString tokenPath(const QString& kind) {
  const QString folder = stateFolder();
  return folder.isEmpty() ? QString() : folder + '/' + kind + QStringLiteral(".token");
}

}  // namespace

QString readRestoreToken(const QString& kind) {
  const QString path = tokenPath(kind);
  if (path.isEmpty()) return {};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QString token = QString::fromLatin1(file.read(kMaxTokenLength + 2)).trimmed();
  return plainToken(token) ? token : QString();
}

bool writeRestoreToken(const QString& kind, const QString& token) {
  if (!plainToken(token)) return false;
  const QString folder = stateFolder();
  if (folder.isEmpty() || !QDir().mkpath(folder)) return false;
  QFile::setPermissions(folder,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  // Written aside and renamed over the old one: a crash mid-write leaves the old token or
  // the new one, never half of either.
  QSaveFile file(tokenPath(kind));
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  file.write(token.toLatin1() + '\n');
  return file.commit();
}

void addRestoreToken(QVariantMap& options, const QString& kind) {
  if (const QString token = readRestoreToken(kind); !token.isEmpty())
    options.insert(QStringLiteral("restore_token"), token);
}

void keepRestoreToken(const QVariantMap& startResults, const QString& kind) {
  const QString token = startResults.value(QStringLiteral("restore_token")).toString();
  if (!token.isEmpty()) writeRestoreToken(kind, token);
}

}  // namespace qirvo
