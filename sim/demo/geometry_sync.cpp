#include "demo/geometry_sync.h"

namespace kavro::demo {

namespace {

constexpr qsizetype kMaxRequests = 16;

} // namespace

bool GeometrySync::modelChanged(const QRect &model, const QRect &window, qint64 nowMs)
{
    expire(nowMs);
    if (m_model == model)
        return false;
    m_model = model;
    // With requests outstanding the window's geometry may already be our last request
    // while an older answer is still on its way: ask again so the last word is ours.
    if (model == window && m_requests.isEmpty())
        return false;
    if (m_requests.size() >= kMaxRequests)
        m_requests.removeFirst();
    m_requests.append({model, nowMs});
    return true;
}

std::optional<QRect> GeometrySync::windowChanged(const QRect &window, qint64 nowMs)
{
    expire(nowMs);
    for (qsizetype i = 0; i < m_requests.size(); ++i) {
        if (m_requests.at(i).rect == window) {
            // Answers come in order: everything asked before this one is answered too.
            m_requests.remove(0, i + 1);
            return std::nullopt;
        }
    }
    if (window == m_model) {
        m_requests.clear();
        return std::nullopt;
    }
    // Between our requests the window may pass through a geometry that is none of them;
    // the last answer settles it.
    if (!m_requests.isEmpty())
        return std::nullopt;
    m_model = window;
    return window;
}

void GeometrySync::reset(const QRect &model)
{
    m_model = model;
    m_requests.clear();
}

void GeometrySync::forget()
{
    m_model.reset();
    m_requests.clear();
}

void GeometrySync::expire(qint64 nowMs)
{
    while (!m_requests.isEmpty() && nowMs - m_requests.constFirst().madeMs > kRequestLifetimeMs)
        m_requests.removeFirst();
}

} // namespace kavro::demo
