/*
 * Composes the texts for a module that failed to load: the help rows with the module's title and
 * support number, their CR LF join, and the error box title and text.
 */
#include "host/placeholder_text.h"

namespace kavro::host {

QStringList placeholderRows(const QString &moduleTitle, const QString &supportNumber)
{
    // The second and third rows are one numbered step split over two lines; only the last row
    // carries the support number.
    return {
        moduleTitle + QStringLiteral("没有正确的载入,请依次尝试以下方法:"),
        QStringLiteral(
            "1、Win7/8 用户打开Kavro安装目录,【Kavro.exe】右键-兼容性,勾选【以Xp兼容性运行这个程序】."),
        QStringLiteral("    勾选【以管理员身份运行程序】。"),
        QStringLiteral("2、WinXp  用户请尝试退出所有的Kavro，卸载并重新安装。"),
        QStringLiteral("3、重新启动操作系统。"),
        QStringLiteral("4、如以上操作依然无法解决,请联系客服QQ") + supportNumber +
            QStringLiteral("远程协助解决。"),
    };
}

QString placeholderText(const QString &moduleTitle, const QString &supportNumber)
{
    return placeholderRows(moduleTitle, supportNumber).join(QStringLiteral("\r\n"));
}

QString moduleInitErrorTitle(const QString &supportNumber)
{
    return QStringLiteral("模块初始化发生错误,请联系客服QQ") + supportNumber + QStringLiteral("远程解决");
}

QString moduleInitErrorText(int number, const QString &description)
{
    // Number 5 with "x" gives "5  x".
    return QString::number(number) + QStringLiteral("  ") + description;
}

} // namespace kavro::host
