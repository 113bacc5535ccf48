#pragma once
// What a module's panel says when the module did not load, and the error box title of
// the module set-up.
#include <QString>
#include <QStringList>

namespace kavro::host {

inline const QString kPhraseModuleTitle = QStringLiteral("短语模块");
inline const QString kOrderModuleTitle = QStringLiteral("订单模块");
inline const QString kAidModuleTitle = QStringLiteral("辅助输入模块");

// The rows of the placeholder for a module ("短语模块" ...), with the support number.
QStringList placeholderRows(const QString &moduleTitle, const QString &supportNumber);
// The rows joined with CR LF.
QString placeholderText(const QString &moduleTitle, const QString &supportNumber);

QString moduleInitErrorTitle(const QString &supportNumber);
// The error number, two blanks and the description.
QString moduleInitErrorText(int number, const QString &description);

} // namespace kavro::host
