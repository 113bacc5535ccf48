#pragma once
// Runs a coroutine to completion inside a test, with the event loop turning meanwhile.
#include <QCoro/QCoroTask>

#include <utility>

namespace kavro::test {

template <class T>
T runTask(QCoro::Task<T> &&task)
{
    return QCoro::waitFor(std::move(task));
}

inline void runTask(QCoro::Task<> &&task)
{
    QCoro::waitFor(std::move(task));
}

} // namespace kavro::test
