/*
 * Implements the recording module objects as three thin classes, one per module interface. Each
 * class forwards every call to a RecordingCore, which logs the call in the Recorder and then acts
 * like the real module unless the test told it to fail. Constructing a core logs Create with a new
 * serial number and destroying it logs Release, so the log brackets each object's life.
 * createRecordingModule checks the Recorder's factory-failure set before choosing a class by name.
 */
#include "recording_module.h"

#include "recorder.h"

#include <QWidget>

using namespace Qt::StringLiterals;

namespace kavro::recording {

namespace {

// What the three classes share: the log entries and the panel widget.
class RecordingCore
{
public:
    explicit RecordingCore(QString module)
        : module_(std::move(module))
        , object_(Recorder::instance().nextObject())
    {
        // Members initialise in declaration order, module_ and then object_, so this entry already
        // carries both the module name and the serial number.
        Recorder::instance().record(entry(CreateOp.toString()));
    }

    ~RecordingCore()
    {
        Recorder::instance().record(entry(ReleaseOp.toString()));
        // panel_ is a QPointer, so if the parent already deleted the panel, data() is null and
        // this delete does nothing.
        delete panel_.data();
    }

    bool loadMod(QWidget *i, quint32 &chatWindow, QString &name)
    {
        Call call = entry(u"LoadMod"_s);
        call.parent = i;
        call.parentAddress = i;
        call.chatWindow = chatWindow;
        call.name = name;
        // A failed call is logged with succeeded false and returns before name or the panel is
        // touched.
        if (!finish(std::move(call)))
            return false;
        auto &rec = Recorder::instance();
        // name is a reference, so the caller sees the change; for example "文具小铺:小美" comes back as
        // "文具小铺=小美".
        if (rec.rewriteName())
            name.replace(u':', u'=');
        if (rec.createChild() && i) {
            // A second LoadMod replaces the earlier panel instead of stacking a new one on top of
            // it.
            delete panel_.data();
            panel_ = new QWidget(i);
            panel_->setObjectName(module_);
            panel_->setAutoFillBackground(true);
            // The panel fills the parent at the parent's current size; after this only MoveMod
            // changes its size.
            panel_->setGeometry(0, 0, i->width(), i->height());
            panel_->show();
        }
        return true;
    }

    bool moveMod(int w, int h)
    {
        Call call = entry(u"MoveMod"_s);
        call.width = w;
        call.height = h;
        if (!finish(std::move(call)))
            return false;
        if (panel_)
            panel_->setGeometry(0, 0, w / 15, h / 15);
        return true;
    }

    bool unloadMod()
    {
        if (!finish(entry(u"UnloadMod"_s)))
            return false;
        // After the delete panel_ reads as null, so a later MoveMod has no widget to size.
        delete panel_.data();
        return true;
    }

    bool other(const QString &operation, const QString &name = {})
    {
        Call call = entry(operation);
        call.name = name;
        return finish(std::move(call));
    }

private:
    Call entry(const QString &operation) const
    {
        Call call;
        call.module = module_;
        call.operation = operation;
        call.object = object_;
        return call;
    }

    // Records the call; false when the test asked this call to fail.
    bool finish(Call call) const
    {
        // Failures are looked up by this core's module and the call's operation name.
        call.succeeded = !Recorder::instance().fails(module_, call.operation);
        const bool ok = call.succeeded;
        Recorder::instance().record(std::move(call));
        return ok;
    }

    QString module_;
    int object_;
    QPointer<QWidget> panel_;
};

class RecordingMsgMod final : public modules::Module
{
public:
    bool LoadMod(QWidget *i, quint32 &chatWindow, QString &Name) override { return core_.loadMod(i, chatWindow, Name); }
    bool MoveMod(int w, int h) override { return core_.moveMod(w, h); }
    bool UnloadMod() override { return core_.unloadMod(); }

private:
    RecordingCore core_{u"MsgMod"_s};
};

class RecordingOrderMod final : public modules::OrderModule
{
public:
    bool LoadMod(QWidget *i, quint32 &chatWindow, QString &Name) override { return core_.loadMod(i, chatWindow, Name); }
    bool MoveMod(int w, int h) override { return core_.moveMod(w, h); }
    bool UnloadMod() override { return core_.unloadMod(); }
    bool GetMaijiadingdan(QString &UserName) override { return core_.other(u"GetMaijiadingdan"_s, UserName); }

private:
    RecordingCore core_{u"OrderMod"_s};
};

class RecordingKeyword final : public modules::KeywordModule
{
public:
    bool LoadMod(QWidget *i, quint32 &chatWindow, QString &Name) override { return core_.loadMod(i, chatWindow, Name); }
    bool MoveMod(int w, int h) override { return core_.moveMod(w, h); }
    bool UnloadMod() override { return core_.unloadMod(); }
    bool LoadUserMsgData() override { return core_.other(u"LoadUserMsgData"_s); }

private:
    RecordingCore core_{u"keyword"_s};
};

} // namespace

std::unique_ptr<modules::Module> createRecordingModule(QStringView className)
{
    const QString module = className.toString();
    // A refused creation takes no serial number, so the logged Create keeps object 0, and no core
    // is built, so no Release follows it.
    if (Recorder::instance().createFails(module)) {
        Call call;
        call.module = module;
        call.operation = CreateOp.toString();
        call.succeeded = false;
        Recorder::instance().record(std::move(call));
        return nullptr;
    }
    if (className == u"MsgMod")
        return std::make_unique<RecordingMsgMod>();
    if (className == u"OrderMod")
        return std::make_unique<RecordingOrderMod>();
    if (className == u"keyword")
        return std::make_unique<RecordingKeyword>();
    // Any other class name gets null and no log entry.
    return nullptr;
}

} // namespace kavro::recording
