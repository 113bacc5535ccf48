#pragma once
// Keeps a window's geometry and its model rectangle in step both ways.
//
// The window system answers a geometry request later, with one notification per request,
// and the model may have moved on by then (the host restores a maximised window and moves
// it in one go). So a notification that only reports a geometry we asked for is
// acknowledged, never written back; anything else is the window system's or the user's
// own move and goes to the model. Likewise only a real change of the model moves the
// window: a model that is merely behind the window (its update still queued) does not
// pull the window back.
#include <QList>
#include <QRect>

#include <optional>

namespace kavro::demo {

class GeometrySync {
public:
    // A request the window system has not answered within this time is dropped, so a
    // request it refused or changed never holds back the user's own moves for long.
    static constexpr qint64 kRequestLifetimeMs = 1000;

    // The model's rectangle is `model`; whether the window (now at `window`) must be
    // given that geometry. A true answer counts as a request made at `nowMs`.
    bool modelChanged(const QRect &model, const QRect &window, qint64 nowMs);

    // The window reports its geometry `window`; the rectangle the model must take, if
    // any. The caller writes it to the model.
    std::optional<QRect> windowChanged(const QRect &window, qint64 nowMs);

    // The window took the model's rectangle without asking the window system (it was
    // not shown yet).
    void reset(const QRect &model);
    // Whatever the window reported or was asked: the next model rectangle counts as new.
    void forget();

    bool waiting() const { return !m_requests.isEmpty(); }

private:
    struct Request {
        QRect rect;
        qint64 madeMs = 0;
    };
    void expire(qint64 nowMs);

    std::optional<QRect> m_model; // as last seen or written
    QList<Request> m_requests;    // oldest first
};

} // namespace kavro::demo
