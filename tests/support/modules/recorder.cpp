/*
 * Keeps the process-wide log of module calls, together with the switches that make recording
 * modules fail or change how they behave. The recording modules append entries through record and
 * query the switches, while tests read the log back and call reset between cases.
 */
#include "recorder.h"

using namespace Qt::StringLiterals;

namespace kavro::recording {

namespace {

// Joins the two parts as "module.operation", for example "OrderMod.LoadMod". failOn, fails and
// operations all use this one form, so stored failures match their lookups.
QString key(const QString &module, const QString &operation)
{
    return module + u'.' + operation;
}

} // namespace

Recorder &Recorder::instance()
{
    // One log for the process: the test and every copy of every plugin share this library.
    static Recorder recorder;
    return recorder;
}

void Recorder::reset()
{
    calls_.clear();
    failing_.clear();
    failCreate_.clear();
    rewriteName_ = true;
    createChild_ = true;
    // Object serial numbers start again from 1 after a reset.
    objects_ = 0;
}

QStringList Recorder::operations() const
{
    QStringList result;
    for (const Call &call : calls_)
        result.append(key(call.module, call.operation));
    return result;
}

QList<Call> Recorder::callsOf(const QString &module) const
{
    QList<Call> result;
    for (const Call &call : calls_) {
        if (call.module == module)
            result.append(call);
    }
    return result;
}

void Recorder::failOn(const QString &module, const QString &operation)
{
    failing_.insert(key(module, operation));
}

void Recorder::failCreate(const QString &module)
{
    failCreate_.insert(module);
}

bool Recorder::fails(const QString &module, const QString &operation) const
{
    return failing_.contains(key(module, operation));
}

} // namespace kavro::recording
