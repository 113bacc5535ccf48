/*
 * Resolves named settings from an INI file, loaded once into a process-wide store guarded by a
 * mutex, and falls back to built-in defaults. In those defaults, "{Key}" references are expanded
 * through setting() itself. setting() answers ProgramFolder first, then looks at the INI values,
 * then at kDefaults. reloadSettings() reads the path and the file again. programFolder() resolves
 * a relative configured folder against the INI file's folder.
 */
#include "settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSettings>
#include <QStringList>

namespace kavro::web {

namespace {

struct Default {
    QLatin1String key;
    const char16_t *value;
};

// "{Key}" in a default stands for that key's current value, so moving the maker's site
// in the INI moves its pages with it.
constexpr Default kDefaults[] = {
    {keys::TradeHost, u"trade.taobao.com"},
    {keys::MallTradeHost, u"trade.tmall.com"},
    {keys::LoginHost, u"login.taobao.com"},
    {keys::LogisticsHost, u"wuliu.taobao.com"},
    {keys::FavoriteHost, u"favorite.taobao.com"},
    {keys::ItemHost, u"item.taobao.com"},
    {keys::StatusHost, u"amos.im.alisoft.com"},
    {keys::ImLinkHost, u"amos.im.alisoft.com"},
    {keys::DescHost, u"dsc.taobaocdn.com"},
    {keys::MallSiteHost, u"www.tmall.com"},
    {keys::EServiceHost, u"wangwang.taobao.com"},
    {keys::TrackingHost, u"www.kuaidi100.com"},
    {keys::CreditHost, u"credit.kavro.example"},
    {keys::MakerServer, u"https://service.kavro.example"},
    {keys::MakerSite, u"https://www.kavro.example"},
    {keys::HelpPage, u"{MakerSite}/help.html"},
    {keys::VersionHistoryPage, u"{MakerSite}/Ver.html"},
    {keys::RobotHelpPage, u"{MakerSite}/Shuruhelp.html?Robot"},
    {keys::SupportNumber, u"800012345"},
    {keys::SupportLink, u"https://wpa.qq.com/msgrd?v=3&uin={SupportNumber}&site=qq&menu=yes"},
    {keys::ClientDownloadLink, u"https://share.kavro.example/AliIM2012_7.20.08T.exe"},
    {keys::RobotDataPassword, u"qomri"},
};

// file and values are replaced together by loadLocked; loaded stays false until the first load.
struct Store {
    QMutex mutex;
    bool loaded = false;
    QString file;
    QHash<QString, QString> values;
};

Store &store()
{
    static Store s;
    return s;
}

QString iniPath()
{
    // An empty KAVRO_INI counts as unset; a relative one is made absolute against the current
    // working directory at load time.
    const QString named = qEnvironmentVariable("KAVRO_INI");
    if (!named.isEmpty())
        return QFileInfo(named).absoluteFilePath();
    return QCoreApplication::applicationDirPath() + u"/Kavro.ini";
}

// The INI reader turns an unquoted "a,b" into a list; give the text back.
QString asText(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QStringList)
        return value.toStringList().join(u',');
    return value.toString();
}

void loadLocked(Store &s)
{
    s.file = iniPath();
    s.values.clear();
    // A missing file leaves values empty, so every key falls to its default. loaded is still set,
    // so the file is not looked for again until reloadSettings().
    if (QFileInfo::exists(s.file)) {
        const QSettings ini(s.file, QSettings::IniFormat);
        for (const QString &key : ini.childKeys())
            s.values.insert(key, asText(ini.value(key)));
    }
    s.loaded = true;
}

Store &loadedStore()
{
    Store &s = store();
    // The lock only guards the first load and a reload; values are read-only otherwise.
    QMutexLocker lock(&s.mutex);
    if (!s.loaded)
        loadLocked(s);
    return s;
}

std::optional<QString> iniValue(const QString &name)
{
    Store &s = loadedStore();
    // loadedStore's lock is released when it returns, so the lookup locks again; a reload in
    // between only changes which values are read here.
    QMutexLocker lock(&s.mutex);
    const auto it = s.values.constFind(name);
    if (it == s.values.constEnd())
        return std::nullopt;
    return *it;
}

const Default *findDefault(const QString &name)
{
    // Names compare case-sensitively, so "tradehost" finds no default.
    for (const Default &d : kDefaults) {
        if (name == d.key)
            return &d;
    }
    return nullptr;
}

QString expandDefault(const QString &value)
{
    static const QRegularExpression reference(QStringLiteral("\\{([A-Za-z]+)\\}"));
    QString out;
    qsizetype last = 0;
    for (const QRegularExpressionMatch &m : reference.globalMatch(value)) {
        out += QStringView(value).mid(last, m.capturedStart() - last);
        out += setting(m.captured(1));
        last = m.capturedEnd();
    }
    out += QStringView(value).mid(last);
    return out;
}

} // namespace

QString setting(const QString &name)
{
    // ProgramFolder is answered before the INI lookup, so its raw INI text is never returned;
    // programFolder() interprets it instead.
    if (name == keys::ProgramFolder)
        return programFolder();
    if (std::optional<QString> value = iniValue(name))
        return *value;
    // An INI key holding empty text still wins over the default, since iniValue tells a missing
    // key from an empty one.
    if (const Default *d = findDefault(name))
        return expandDefault(QString::fromUtf16(d->value));
    return {};
}

QString programFolder()
{
    const std::optional<QString> configured = iniValue(keys::ProgramFolder);
    if (configured && !configured->isEmpty()) {
        // E.g. "bin" with the INI at "/opt/k/Kavro.ini" gives "/opt/k/bin". An absolute value is
        // kept, and cleanPath drops "." and ".." parts and any trailing separator.
        const QDir iniFolder = QFileInfo(settingsFile()).absoluteDir();
        return QDir::cleanPath(iniFolder.absoluteFilePath(*configured));
    }
    return QDir::cleanPath(QCoreApplication::applicationDirPath());
}

void reloadSettings()
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    // The clear and refill both happen under the lock, so a reader sees the old values or the new
    // ones, never a half-filled hash.
    loadLocked(s);
}

QString settingsFile()
{
    Store &s = loadedStore();
    QMutexLocker lock(&s.mutex);
    return s.file;
}

} // namespace kavro::web
