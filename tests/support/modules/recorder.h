#pragma once
// Recording stand-ins for the three module plugins, for tests of the module host.
//
// The plugins KavroMessage, KavroOrder and KavroAidClass built from this folder carry
// the real ProgIDs and file names (into build/tests/modules, not the program folder).
// Their module objects write every call, in order, into the one process-wide Recorder,
// and behave like the real modules unless told otherwise:
//   - LoadMod rewrites ":" to "=" in the caller's name and puts a child widget, named
//     after the class ("MsgMod", "OrderMod", "keyword"), at 0,0 of the parent, filling it;
//   - MoveMod sizes that widget to w / 15 × h / 15 pixels at 0,0;
//   - UnloadMod deletes the widget.
//
//   auto &rec = kavro::recording::Recorder::instance();
//   rec.reset();                                     // empty log, default behaviour
//   rec.failOn(u"OrderMod"_s, u"LoadMod"_s);          // that call returns false
//   ... drive the host ...
//   EXPECT_EQ(rec.operations(), (QStringList{u"keyword.LoadMod"_s, ...}));
//   rec.calls()[0].name                               // the name as LoadMod received it
//
// TestProgramFolder (program_folder.h) copies the plugins and kavro-regsvr into a
// temporary program folder with its own component registry.
#include "test_recorder_export.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace kavro::recording {

// Operations recorded besides the contract's own: the factory made an object, and the
// host deleted it.
inline constexpr QStringView CreateOp{u"Create"};
inline constexpr QStringView ReleaseOp{u"Release"};

struct Call
{
    QString module;      // "MsgMod", "OrderMod" or "keyword"
    QString operation;   // "LoadMod", "MoveMod", "UnloadMod", "LoadUserMsgData",
                         // "GetMaijiadingdan", "Create" or "Release"
    int object = 0;      // serial number of the module object, from 1 in creation order
    QPointer<QWidget> parent;
    QWidget *parentAddress = nullptr; // identity, even after the parent has gone
    quint32 chatWindow = 0;
    QString name;        // LoadMod's Name / GetMaijiadingdan's UserName as received
    int width = 0;       // MoveMod, twips
    int height = 0;
    bool succeeded = true;
};

class TEST_RECORDER_EXPORT Recorder
{
public:
    static Recorder &instance();

    // Empties the log and restores the default behaviour.
    void reset();

    QList<Call> calls() const { return calls_; }
    // "module.operation" for each call, in order.
    QStringList operations() const;
    // The calls of one module.
    QList<Call> callsOf(const QString &module) const;

    // Makes module's operation return false (doing nothing else) from now on.
    void failOn(const QString &module, const QString &operation);
    // Makes module's factory return no object.
    void failCreate(const QString &module);
    void setRewriteName(bool rewrite) { rewriteName_ = rewrite; }
    void setCreateChild(bool create) { createChild_ = create; }

    // Used by the recording modules.
    int nextObject() { return ++objects_; }
    void record(Call call) { calls_.append(std::move(call)); }
    bool fails(const QString &module, const QString &operation) const;
    bool createFails(const QString &module) const { return failCreate_.contains(module); }
    bool rewriteName() const { return rewriteName_; }
    bool createChild() const { return createChild_; }

private:
    Recorder() = default;

    QList<Call> calls_;
    QSet<QString> failing_;
    QSet<QString> failCreate_;
    bool rewriteName_ = true;
    bool createChild_ = true;
    int objects_ = 0;
};

} // namespace kavro::recording
