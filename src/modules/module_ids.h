#pragma once
// The three module classes: the ProgID each is created by, its class name and the file
// of its library in the program folder.
#include <QStringView>
#include <QtGlobal>

#include <array>

#if defined(Q_OS_WIN)
#define KAVRO_MODULE_SUFFIX u".dll"
#define KAVRO_PROGRAM_SUFFIX u".exe"
#else
#define KAVRO_MODULE_SUFFIX u".so"
#define KAVRO_PROGRAM_SUFFIX u""
#endif

namespace kavro::modules {

struct ModuleId
{
    QStringView progId;
    QStringView className;
    QStringView libraryFile;
};

inline constexpr ModuleId MsgModId{u"KavroMessage.MsgMod", u"MsgMod", u"KavroMessage" KAVRO_MODULE_SUFFIX};
inline constexpr ModuleId OrderModId{u"KavroOrder.OrderMod", u"OrderMod", u"KavroOrder" KAVRO_MODULE_SUFFIX};
inline constexpr ModuleId KeywordId{u"KavroAidClass.keyword", u"keyword", u"KavroAidClass" KAVRO_MODULE_SUFFIX};

// In the order the host creates them: phrase, order, typing aid.
inline constexpr std::array<ModuleId, 3> AllModules{MsgModId, OrderModId, KeywordId};

// The registration program, beside the host in the program folder.
inline constexpr QStringView RegsvrProgram{u"kavro-regsvr" KAVRO_PROGRAM_SUFFIX};

// Keys of a module plugin's JSON metadata.
inline constexpr QStringView ProgIdKey{u"ProgID"};
inline constexpr QStringView ClassKey{u"Class"};

} // namespace kavro::modules
